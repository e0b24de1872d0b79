#pragma once
// How a DXF file writes its texts: the encoding its header names, and the codes inside a TEXT's
// or an MTEXT's string.
#include <QString>
#include <QStringDecoder>
#include <QStringList>

#include <cstddef>
#include <optional>
#include <string>

namespace render {

// The control codes of DXF texts, read from the left: "%%%" is '%', "%%d", "%%p" and "%%c" the
// degree, plus-minus and diameter signs, "%%u"/"%%o" (under/overline switches) are dropped; any
// other "%%" stays as written.
QString DxfText(const QString& s);

// The lines an MTEXT shows: its paragraphs ("\P"; a column break "\N" and the dimension texts'
// "\X" also begin a line), without the codes that only format them (fonts, colours, heights,
// alignment, widths, under- and overlines, braces), a stacked fraction "\S1^2;" as 1/2, "\~" as a
// blank and "\\", "\{", "\}" as themselves. An unknown code stays as written.
QStringList MTextLines(const QString& s);

// The encoding of a file's texts, as its header tells it.
class DxfEncoding {
public:
    // A header variable: the version ($ACADVER) and the code page ($DWGCODEPAGE) tell it.
    void SetVariable(const std::string& key, const std::string& value);
    // A text of the file in the file's encoding: UTF-8 from R2007 on, before that the code page
    // its header names (CP932 when it names none). Bytes that are no character of it are shown as
    // U+FFFD, marked.
    QString Decode(const std::string& raw);
    // A text held bytes that are no character of the encoding.
    bool BadBytes() const { return m_badBytes; }
    // The encoding the texts are read in.
    QString Name() const;
    // The bytes of `text` up to `room` that end before a character the room would split.
    std::size_t CutLength(const std::string& text, std::size_t room) const;

private:
    bool IsUtf8() const;
    // A code page other than ours that the header names ("ANSI_1252" is windows-1252), when the
    // system knows it.
    std::optional<QStringDecoder> OtherCodePage() const;

    bool m_utf8 = false;    // R2007 and later
    std::string m_codepage; // as the header names it, upper case
    bool m_badBytes = false;
};

} // namespace render
