#pragma once
// Inline markup of texts, cells, captions and equation lines read into a small tree: runs of text,
// super- and subscripts, fractions, sums with limits, roots, large brackets, line breaks, figures
// inside cells and highlighted runs. Both the "@^{" and the "^{" forms are read everywhere.
// There is no escape: an "@" that starts nothing known stays text. A group whose closing brace is
// missing becomes a Bad run holding the rest of the text, so it is shown, marked, never lost.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace markup {

struct Inline;
using InlineList = std::vector<Inline>;

struct Inline {
    enum class Kind {
        Text,       // text
        Sup,        // args[0]
        Sub,        // args[0]
        Frac,       // args[0] over args[1]
        Sum,        // args[0] lower limit, args[1] upper limit, args[2] term
        Sqrt,       // args[0]
        Bracket,    // text: the opening bracket "(" "[" "{"; args[0] the enclosed part
        Break,      // "@n"
        Figure,     // text: file name
        Highlight,  // text: background colour name; underline; args[0]
        Bad,        // text: the literal that could not be read
    };
    Kind kind = Kind::Text;
    std::string text;
    bool underline = false;
    std::vector<InlineList> args;
};

InlineList ParseInline(std::string_view s);

// Reads a text a few lines at a time, so that a text of a million line breaks is read and laid
// out a part at a time: each part is the nodes of whole lines (the breaks between them kept, the
// one ending the part not). The parts joined by breaks are what ParseInline gives. The text must
// outlive the reader.
class InlineLines {
public:
    explicit InlineLines(std::string_view s);
    ~InlineLines();
    InlineLines(const InlineLines&) = delete;
    InlineLines& operator=(const InlineLines&) = delete;

    bool Done() const;
    // The next part: up to `lines` lines (at least one).
    InlineList Next(std::size_t lines);

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

// Plain text of a tree (markup dropped, breaks as '\n'), for searching and tests.
std::string PlainText(const InlineList& list);

} // namespace markup
