/*
 * Turns the raw bytes of a drawing's texts into the characters to show, in steps that callers
 * chain. The header's variables go to SetVariable first, because Decode, Name and CutLength choose
 * the encoding from them at each call. Decode converts the bytes and expands the escapes for
 * single characters. An MTEXT's result then goes through MTextLines, and each of its lines through
 * DxfText; other texts go to DxfText directly. The mark for bad bytes is shared by all texts of a
 * file: once set, it stays.
 */
#include "viewer/render/DxfEncoding.h"

#include "platform/text/Cp932.h"

#include <algorithm>

namespace render {

namespace {

// "\U+65E5" is the character U+65E5, and "\M+1838E" the CP932 character 0x838E: how programs write
// a character that the file's code page lacks. Any other backslash stays for MTEXT to read.
QString Unescaped(const QString& s)
{
    if (!s.contains(u'\\'))
        return s;
    // Exactly four hexadecimal digits at `at`.
    auto hex = [&s](qsizetype at) -> std::optional<uint> {
        uint v = 0;
        for (qsizetype k = at; k < at + 4; ++k) {
            // Past the end a blank stands in, which is no digit, so a code cut off by the end of
            // the text is refused.
            const char16_t c = k < s.size() ? s[k].unicode() : u' ';
            const int d = c >= u'0' && c <= u'9' ? c - u'0' : c >= u'a' && c <= u'f' ? c - u'a' + 10 : c >= u'A' && c <= u'F' ? c - u'A' + 10 : -1;
            if (d < 0)
                return std::nullopt;
            v = v * 16 + static_cast<uint>(d);
        }
        return v;
    };
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QStringView rest = QStringView(s).mid(i);
        if (rest.startsWith(u"\\U+")) {
            // Zero and the surrogates (D800 to DFFF), which are no characters by themselves, leave
            // the code as written.
            if (const auto u = hex(i + 3); u && *u != 0 && (*u < 0xD800 || *u > 0xDFFF)) {
                out += QChar(static_cast<char16_t>(*u));
                // Seven characters are used up, as in "\U+65E5": six here and one by the loop's
                // own step.
                i += 6;
                continue;
            }
        } else if (rest.startsWith(u"\\M+1")) {
            if (const auto c = hex(i + 4); c && text::IsLeadByte(static_cast<unsigned char>(*c >> 8))) {
                const char bytes[] = {static_cast<char>(*c >> 8), static_cast<char>(*c & 0xFF)};
                if (const auto u = text::ToUtf8(std::string_view(bytes, 2))) {
                    out += QString::fromStdString(*u);
                    i += 7;
                    continue;
                }
            }
        }
        // A code refused above also arrives here: its backslash is copied, and the rest follows as
        // plain characters.
        out += s[i];
    }
    return out;
}

} // namespace

QString DxfText(const QString& s)
{
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        // Two signs at the very end have no third character to name a code, so they stay.
        if (s[i] != u'%' || i + 2 >= s.size() || s[i + 1] != u'%') {
            out += s[i];
            continue;
        }
        switch (s[i + 2].toLower().unicode()) {
        case u'%': out += u'%'; break;
        case u'd': out += QStringLiteral("°"); break;
        case u'p': out += QStringLiteral("±"); break;
        case u'c': out += QStringLiteral("φ"); break;
        case u'u':
        case u'o': break;
        // Continues the loop, not just the switch: one sign is copied and the step of two below is
        // skipped.
        default: out += s[i]; continue;
        }
        i += 2;
    }
    return out;
}


QStringList MTextLines(const QString& s)
{
    // Starts with one empty line, so that back() is valid from the start; an empty text gives one
    // empty line.
    QStringList lines(QString{});
    // Where the next ';' stands at or after a place: found once for each, so that a text of many
    // codes without one is read in linear time.
    qsizetype semicolon = -2;
    auto semicolonFrom = [&](qsizetype from) {
        if (semicolon != -1 && semicolon < from)
            semicolon = s.indexOf(u';', from);
        return semicolon;
    };
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == u'{' || c == u'}')
            continue;
        if (c != u'\\' || i + 1 >= s.size()) {
            lines.back() += c;
            continue;
        }
        const QChar code = s[i + 1];
        // Case matters here: "\P" begins a line, while "\p" is a format code that runs to its ';'.
        switch (code.unicode()) {
        case u'P':
        case u'N':
        case u'X':
            lines.append(QString{});
            ++i;
            break;
        case u'~':
            lines.back() += u' ';
            ++i;
            break;
        case u'\\':
        case u'{':
        case u'}':
            lines.back() += code;
            ++i;
            break;
        case u'L':
        case u'l':
        case u'O':
        case u'o':
        case u'K':
        case u'k':
            ++i;
            break;
        case u'S':
        case u'A':
        case u'C':
        case u'c':
        case u'F':
        case u'f':
        case u'H':
        case u'Q':
        case u'T':
        case u'W':
        case u'p': {
            const qsizetype end = semicolonFrom(i + 2);
            if (end < 0) {
                // Without a closing ';' only the backslash is copied, so "\H2" shows as written
                // instead of swallowing the rest.
                lines.back() += c;
                break;
            }
            if (code == u'S') {
                // Upper and lower part, split at the first '^', '/' or '#'.
                const QString stack = s.mid(i + 2, end - i - 2);
                qsizetype split = 0;
                while (split < stack.size() && stack[split] != u'^' && stack[split] != u'/' && stack[split] != u'#')
                    ++split;
                // "1^2" splits at 1 into "1" and "2", giving "1/2". Without a separator the lower
                // part is empty and the upper stands alone, with no slash.
                const QString upper = stack.left(split).trimmed(), lower = stack.mid(split + 1).trimmed();
                lines.back() += upper.isEmpty() || lower.isEmpty() ? upper + lower : upper + u'/' + lower;
            }
            i = end;
            break;
        }
        default:
            lines.back() += c;
        }
    }
    return lines;
}

void DxfEncoding::SetVariable(const std::string& key, const std::string& value)
{
    if (key == "$ACADVER")
        m_utf8 = value >= "AC1021"; // R2007 and later
    else if (key == "$DWGCODEPAGE")
        m_codepage = QString::fromStdString(value).trimmed().toUpper().toStdString();
}

bool DxfEncoding::IsUtf8() const
{
    return m_utf8 || m_codepage == "UTF-8" || m_codepage == "UTF8";
}

QString DxfEncoding::Decode(const std::string& raw)
{
    if (std::all_of(raw.begin(), raw.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return Unescaped(QString::fromLatin1(raw.data(), static_cast<qsizetype>(raw.size())));
    QString s;
    if (IsUtf8()) {
        // Stateless, so that a character cut off at the end of one text counts as an error there
        // and is not carried into the next.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        s = utf8(QByteArrayView(raw.data(), static_cast<qsizetype>(raw.size())));
        m_badBytes = m_badBytes || utf8.hasError();
    } else if (std::optional<QStringDecoder> other = OtherCodePage()) {
        s = (*other)(QByteArrayView(raw.data(), static_cast<qsizetype>(raw.size())));
        m_badBytes = m_badBytes || other->hasError();
        // The bytes a code page leaves undefined (0x81, 0x8D … of windows-1252) come out as
        // control characters, which no font draws: they are no character of it.
        for (QChar& c : s)
            if (c.unicode() >= 0x80 && c.unicode() <= 0x9F) {
                c = QChar::ReplacementCharacter;
                m_badBytes = true;
            }
    } else if (const auto cp932 = text::ToUtf8(raw)) {
        s = QString::fromStdString(*cp932);
    } else {
        s = QString::fromStdString(text::ToUtf8Lossy(raw));
        m_badBytes = true;
    }
    // Escapes are expanded only after decoding: in CP932 the second byte of a character can be
    // 0x5C, the backslash's own value.
    return Unescaped(s);
}

std::optional<QStringDecoder> DxfEncoding::OtherCodePage() const
{
    if (m_codepage.rfind("ANSI_", 0) != 0 || m_codepage == "ANSI_932")
        return std::nullopt;
    QStringDecoder d(("windows-" + m_codepage.substr(5)).c_str(), QStringDecoder::Flag::Stateless);
    // A code page unknown to the system gives nothing, so Decode falls back to CP932 and Name
    // reports that.
    return d.isValid() ? std::optional(std::move(d)) : std::nullopt;
}

QString DxfEncoding::Name() const
{
    return IsUtf8() ? QStringLiteral("UTF-8") : OtherCodePage() ? QString::fromStdString(m_codepage) : QStringLiteral("CP932");
}

std::size_t DxfEncoding::CutLength(const std::string& text, std::size_t room) const
{
    std::size_t cut = room;
    if (IsUtf8())
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
            --cut;
    else
        cut = text::CutLength(text, room);
    return cut;
}

} // namespace render
