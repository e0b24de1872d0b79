#pragma once
// The report document read into a flat list of blocks. Text is UTF-8 (decoded from CP932 line by
// line). Nothing is dropped: a line that cannot be understood becomes an Unknown block carrying the
// line itself, and every block records the problems met while reading it.
#include <atomic>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace markup {

// "Name=Value" pairs in file order.
struct Keys {
    std::vector<std::pair<std::string, std::string>> items;

    const std::string* Find(std::string_view name) const;
    bool Has(std::string_view name) const { return Find(name) != nullptr; }
    std::string Text(std::string_view name, std::string_view fallback = {}) const;
    // The number of the value; a leading "+" (a relative position) is accepted. nullopt when the
    // key is missing or its value is no number.
    std::optional<double> Number(std::string_view name) const;
    double Number(std::string_view name, double fallback) const { return Number(name).value_or(fallback); }
    // The number cut into lo..hi before it becomes an int (fractions dropped); `fallback` when it
    // is missing or no number.
    int Int(std::string_view name, int fallback, int lo, int hi) const;
    // True when the value starts with "+".
    bool IsRelative(std::string_view name) const;
};

struct Cell {
    std::string text;       // without its placement suffix
    int hSpan = 1;
    int vSpan = 1;
    char hAlign = 0;        // 'l' 'c' 'r' 'e' or 0 when not given
    char vAlign = 0;        // 't' 'c' 'b' 'e' or 0
    bool covered = false;   // inside another cell's span: its text is ignored
};

struct Row {
    int borderType = 0;
    std::vector<int> hiddenBorders; // border type 4: the borders not drawn
    std::vector<Cell> cells;        // always exactly the table's column count
    bool groupEnd = false;          // "@&": ends a paging group
};

struct Table {
    int columns = 0;
    std::vector<double> widths;
    std::string switchValue;
    std::vector<std::string> switchList;
    std::vector<Row> rows;
};

enum class BlockKind {
    Contents,   // keys, head, sections[0..2]
    PageBreak,
    PageSetup,  // keys
    Text,       // "@Font;": keys, text
    Title,      // keys, text, level
    Plain,      // indent (columns), text
    Blank,
    Figure,     // file, keys
    Table,      // keys, table
    Equation,   // keys, lines
    TextBlock,  // keys, lines
    Include,    // file (as written)
    Unknown,    // text: the line as read
};

struct Block {
    BlockKind kind = BlockKind::Unknown;
    int line = 0;   // 1-based line number of the block's first line
    Keys keys;
    std::string text;
    std::string file;
    int level = 0;
    int indent = 0;
    std::string head;
    std::vector<Keys> sections;
    std::vector<std::string> lines;
    Table table;
    std::vector<std::string> problems; // what could not be read, shown in place
};

struct Document {
    std::vector<Block> blocks;
    std::filesystem::path folder; // where figure files and included documents are looked up
    std::string cut;              // past the bytes a document may take: what was left unread, told on opening
};

// Splits CP932 bytes into lines (CR LF or LF) and decodes each; a line that is not valid CP932 is
// decoded lossily and listed in `badLines` (1-based).
std::vector<std::string> DecodeLines(std::string_view cp932, std::vector<int>* badLines = nullptr);

// Parses decoded lines.
Document Parse(const std::vector<std::string>& lines);

// What a load on another thread shares with the thread that waits for it.
struct LoadControl {
    std::atomic<bool> stop{false}; // set: the load ends within a line or an include, giving nullopt
    std::atomic<int> read{0};      // how far the load has gone, in thousandths
};

// The font sizes (points) a document may give: from a footnote's to a title's many times over.
// Another is refused where it stands, marked.
constexpr double kMinFontPoints = 1, kMaxFontPoints = 200;

// Reads and parses a document file; "@ADD" includes are taken in at their place (a missing,
// recursive or refused include becomes an Unknown block). nullopt, with `error`, when the file
// cannot be read at all or is no CP932 text (UTF-16, binary), or when `control` stopped it.
std::optional<Document> Load(const std::filesystem::path& path, std::string* error = nullptr,
                             LoadControl* control = nullptr);

// A side file (include, table texts) named in a document: only a plain name of a file inside the
// document's own folder; nullopt for anything else (a folder, "..", a link leading out).
std::optional<std::filesystem::path> ResolveSideFile(const std::filesystem::path& folder, std::string_view name);

// Splits at ';' outside braces. The piece after the last ';' is returned too (possibly empty).
std::vector<std::string> SplitTopLevel(std::string_view s);

// Splits a cell's placement suffix off its end; false (cell untouched) when it has none.
bool SplitCellSuffix(std::string_view raw, Cell& cell);

// A figure named in a document: the file of that name in the document's own folder (a folder the
// name carries, as written on another system, is dropped); nullopt for an absolute name, or a
// file or link leading out of the folder.
std::optional<std::filesystem::path> ResolveFigure(const std::filesystem::path& folder, std::string_view name);

// Resolves a figure or include name beside the document, case-insensitively as a fallback.
std::filesystem::path ResolveFile(const std::filesystem::path& folder, std::string_view name);

// Whether a file a name resolved to stands there as no regular file and no link: a folder, a
// FIFO, a device. Such a name is refused as no file to read, not as one leading out.
bool IsSpecialFile(const std::filesystem::path& file);

} // namespace markup
