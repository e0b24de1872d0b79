/*
 * Writes a report document as lines of text and "@" commands, in CP932 with CR LF ends. The write
 * methods build their lines from the arguments, many with defaults from m_font, m_grap or m_equa,
 * and queue them with Append. FlushRows encodes the queue and passes it to the FileWriter, and
 * SClose commits the file. ZVOut_Open has to come first, since it empties the queue, and
 * ZVOut_Close last. A failed write drops the writer and sets m_writeFailed, which ZVOut_Close
 * reports.
 */
#include "report/core/clsZVOut.h"

#include "platform/files/ReadFile.h"
#include "platform/messages/MessageService.h"
#include "platform/text/Cp932.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>


namespace {


// UTF-8 -> CP932; a character CP932 lacks becomes "?" and is counted in `lost`.
std::string ToDocumentBytes(std::string_view utf8, int& lost)
{
    if (auto whole = text::ToCp932(utf8))
        return *whole;
    std::string out;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        // The lead byte tells the length: 0xE3 starts three bytes. A stray continuation byte
        // counts as one, so the loop still moves on.
        const std::size_t len = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        const auto one = text::ToCp932(utf8.substr(i, std::min(len, utf8.size() - i)));
        if (one) {
            out += *one;
        } else {
            out += '?';
            ++lost;
        }
        i += len;
    }
    return out;
}

std::string UnderlineKey(const ReportArg& v)
{
    // Blank writes no key at all, while a text that is no number gives Underline=0.
    if (v.IsBlank())
        return {};
    const auto n = v.ToNumber();
    return (n && *n != 0) ? "Underline=1;" : "Underline=0;";
}

// With what a failed writing in place left: an incomplete file, or a killed earlier writing's backup.
std::string WriteError(const std::filesystem::path& p, const archive::FileWriter& w)
{
    // The details are read from the writer, so callers must build this text before they reset it.
    std::string text = "ファイルに書き込めません: " + p.string() + "\n" + files::WriteErrorTextAt(w.Error(), p);
    if (w.Incomplete())
        text += "\n" + std::string(archive::IncompleteFileText());
    if (const std::string killed = archive::KilledWritingText(w.KilledBackups()); !killed.empty())
        text += "\n" + killed;
    return text;
}

} // namespace

// Commits a document left open. The result of ZVOut_Close is dropped here, so a caller who needs
// it has to close explicitly first.
clsZVOut::~clsZVOut()
{
    ZVOut_Close();
}

// ---- opening, closing and the line buffer ----

bool clsZVOut::ZVOut_Open(const std::filesystem::path& FileName, bool IsContents, const ReportArg& RowBuff)
{
    if (IsOpen())
        SClose();
    // SClose releases the name, so one still held here belongs to an attempt that failed and was
    // not closed; ZVOut_Close must run before the next try.
    if (m_holdsName) {
        msg::Show("初期化に失敗しました", "Zelvaファイル作成", msg::Buttons::Ok);
        return false;
    }
    m_fileName = FileName;
    m_holdsName = true;
    // A blank, unreadable or non-positive RowBuff keeps the size set before. Others are rounded
    // and held within 1 to 10,000,000, so 0.3 becomes 1.
    if (const auto n = RowBuff.ToNumber(); n && !RowBuff.IsBlank() && *n > 0)
        m_rowBuff = static_cast<std::size_t>(std::max(1.0, std::nearbyint(std::min(*n, 1e7))));
    m_buffer.clear();
    m_buffer.reserve(m_rowBuff);
    m_writeFailed = false;
    // A failed opening shows in this return value alone: m_writeFailed stays false, so the
    // ZVOut_Close that follows returns true.
    if (!SOpen())
        return false;
    if (IsContents)
        WriteContents();
    return true;
}

bool clsZVOut::SOpen()
{
    // Written as the system writes every file: a failure part-way keeps the previous report.
    m_writer = std::make_unique<archive::FileWriter>(m_fileName);
    if (m_writer->Ok())
        return true;
    // Read before the reset destroys the writer that holds it.
    const int err = m_writer->Error();
    m_writer.reset();
    Fail("報告書ファイルを作成できません: " + m_fileName.string() + "\n" + files::WriteErrorTextAt(err, m_fileName));
    return false;
}

void clsZVOut::SClose()
{
    if (IsOpen()) {
        FlushRows();
        // FlushRows resets m_writer when writing fails, so it is tested again: a document with
        // lost lines is never committed.
        if (m_writer && !m_writer->Commit() && !m_writeFailed) {
            m_writeFailed = true;
            Fail(WriteError(m_fileName, *m_writer));
        }
    }
    m_writer.reset(); // a failed document: the previous one stays
    m_fileName.clear();
    m_holdsName = false;
}

// Also reports failures of earlier flushes. The flag is cleared on the way, so a second call
// returns true.
bool clsZVOut::ZVOut_Close()
{
    SClose();
    const bool ok = !m_writeFailed;
    m_writeFailed = false;
    return ok;
}

int clsZVOut::FileNum()
{
    FlushRows();
    return IsOpen() ? 1 : 0;
}

// A full buffer is flushed before the line is added: with a size of 2, the third line sends out
// the first two. False means that this flush failed and the line is dropped; true does not mean
// that the line is on disk.
bool clsZVOut::Append(std::string line)
{
    if (m_buffer.size() >= m_rowBuff) {
        if (!IsOpen())
            return true; // nothing will ever write these lines: keep the buffer within its size
        if (!FlushRows())
            return false;
    }
    m_buffer.push_back(std::move(line));
    return true;
}

bool clsZVOut::AppendAll(std::vector<std::string> lines)
{
    for (auto& l : lines)
        if (!Append(std::move(l)))
            return false;
    return true;
}

bool clsZVOut::FlushRows()
{
    if (!IsOpen())
        return true;
    int lost = 0;
    std::string bytes;
    for (const auto& line : m_buffer) {
        bytes += ToDocumentBytes(line, lost);
        bytes += "\r\n";
    }
    const bool ok = m_writer->Write(bytes.data(), bytes.size());
    m_buffer.clear();
    // Replaced characters are reported once per flush with their total and do not make the
    // document fail.
    if (lost > 0)
        Fail("Shift-JIS で書けない文字を \"?\" に置き換えました（" + std::to_string(lost) + " 文字）。");
    if (!ok) {
        // The text is built before the reset, as WriteError needs the writer. Without a writer
        // SClose has nothing to commit, and the flag carries the failure on to ZVOut_Close.
        const std::string why = WriteError(m_fileName, *m_writer);
        m_writer.reset();
        m_writeFailed = true;
        Fail(why);
    }
    return ok;
}

void clsZVOut::Fail(std::string_view description) const
{
    msg::Show(description, "Kd4out", msg::Buttons::Ok, msg::Icon::Error);
}

// ---- indents and margins ----

int clsZVOut::BlankNum() const
{
    // Counted in CP932 bytes: a full-width blank is 2 there but 3 in UTF-8. If m_blank cannot be
    // converted, its UTF-8 bytes are counted.
    const auto bytes = text::ToCp932(m_blank);
    return static_cast<int>(bytes ? bytes->size() : m_blank.size());
}

std::string clsZVOut::RetSection(const ReportArg& vSection) const
{
    if (vSection.IsAbsent())
        return {};
    const double n = vSection.ToNumber().value_or(0);
    std::string s;
    // Whole levels only: 2.5 gives two indents. Zero, negative or unreadable levels give none, and
    // 1000 caps the length.
    for (int i = 1; i <= n && i <= 1000; ++i)
        s += m_blank;
    return s;
}

int clsZVOut::RetSectionNum(const ReportArg& vSection) const
{
    if (vSection.IsAbsent())
        return 0;
    // Unlike in RetSection a fraction counts: a 2-byte blank at level 1.5 gives 3.
    return static_cast<int>(std::nearbyint(BlankNum() * vSection.ToNumber().value_or(0)));
}

// Adds the level's indent to the margin: with a 2-byte blank, level 2 and margin 3 give 2 * 2 + 3
// = 7. nullopt marks a value that is no number or lies beyond 1e6 either way, so that callers can
// refuse the line; this is checked before the conversion to int.
std::optional<int> clsZVOut::GetMarginWidth(const ReportArg& margin, const ReportArg& level) const
{
    if (margin.IsAbsent() && level.IsAbsent())
        return 0;
    const auto m = margin.ToNumber();
    const auto l = level.ToNumber();
    if (!m || !l || std::fabs(*m) > 1e6 || std::fabs(*l) > 1e6)
        return std::nullopt;
    return static_cast<int>(std::nearbyint(RetSectionNum(level) + *m));
}

std::optional<std::string> clsZVOut::GetLeftMarginKey(const ReportArg& margin, const ReportArg& level) const
{
    // Nothing given means no key, whereas the 0 from GetMarginWidth would write a LeftMargin of 0.
    if (margin.IsAbsent() && level.IsAbsent())
        return std::string();
    const auto w = GetMarginWidth(margin, level);
    if (!w)
        return std::nullopt;
    return reportform::Key("LeftMargin", std::to_string(*w));
}

std::optional<std::string> clsZVOut::GetMarginSpaces(const ReportArg& margin, const ReportArg& level) const
{
    const auto w = GetMarginWidth(margin, level);
    if (!w)
        return std::nullopt;
    // Without the max, a negative width would turn into a huge length in the cast.
    return std::string(static_cast<std::size_t>(std::max(*w, 0)), ' ');
}

// ---- lines ----

std::string clsZVOut::FontKeys(const ReportArg& name, const ReportArg& size, const ReportArg& scale,
                               const ReportArg& extLeading) const
{
    std::string s = reportform::PlainKey("FontName", name);
    if (!size.IsBlank())
        s += reportform::Key("FontSize", reportform::TwoDecimals(size));
    if (!scale.IsBlank())
        s += reportform::Key("Scale", reportform::TwoDecimals(scale));
    return s + reportform::PlainKey("ExternalLeading", extLeading);
}

void clsZVOut::SetRowData(const ReportArg& vNewData)
{
    // Unlike TextWrite this does not ask for an open document; a line queued without one is gone
    // at the next opening.
    Append(vNewData.Text());
}

bool clsZVOut::NewPage()
{
    if (!IsOpen())
        return false;
    Append("@f;");
    return true;
}

void clsZVOut::SPage(const ReportArg& Paper, const ReportArg& Orientation)
{
    std::string line = "@Page;";
    // Paper and orientation codes are translated, orientation 0 to 1 and 1 to 2. Any other value
    // leaves its key out.
    const auto p = Paper.ToNumber();
    if (p && *p == 0)
        line += "Paper=A4;";
    else if (p && *p == 1)
        line += "Paper=A3;";
    const auto o = Orientation.ToNumber();
    if (o && *o == 0)
        line += "Orientation=1;";
    else if (o && *o == 1)
        line += "Orientation=2;";
    Append(line);
}

bool clsZVOut::TextWrite(const ReportArg& vText, const ReportArg& vSection)
{
    if (!IsOpen())
        return false;
    Append(RetSection(vSection) + vText.Text());
    return true;
}

void clsZVOut::TextWriteEx(const ReportArg& vText, const ReportArg& vLeft, const ReportArg& vName,
                           const ReportArg& vSize, const ReportArg& vUnderLine, const ReportArg& vExtLeading,
                           const ReportArg& vScale, const ReportArg& vSection)
{
    const std::string text = vText.Text();
    if (text.empty() || !IsOpen())
        return;
    const ReportArg left = vLeft.IsAbsent() ? ReportArg::Empty() : vLeft;
    const ReportArg section = vSection.IsAbsent() ? ReportArg::Empty() : vSection;
    std::string line = "@Font;" + FontKeys(vName.Or(m_font.Name), vSize.Or(m_font.Size),
                                           vScale.Or(m_font.sScale), vExtLeading.Or(m_font.ExtLeading));
    if (!left.IsBlank() || !section.IsBlank()) {
        const auto key = GetLeftMarginKey(left, section);
        if (!key) {
            Fail("余白の値が数値ではありません。");
            return;
        }
        line += *key;
    }
    line += UnderlineKey(vUnderLine.Or(m_font.UnderLine)) + "Text=" + text;
    Append(std::move(line));
}

void clsZVOut::TextWriteTitle(const ReportArg& vText, const ReportArg& vSection, const ReportArg& vLeft,
                              const ReportArg& vName, const ReportArg& vSize, const ReportArg& vUnderLine,
                              const ReportArg& vExtLeading, const ReportArg& vScale, const ReportArg& vHAlign)
{
    const std::string text = vText.Text();
    if (text.empty() || !IsOpen())
        return;
    std::string line = "@Title;" + FontKeys(vName.Or(m_font.Name), vSize.Or(m_font.Size),
                                            vScale.Or(m_font.sScale), vExtLeading.Or(m_font.ExtLeading));
    // The margin is written as given. The level goes out as Section and adds no indent, unlike in
    // TextWriteEx.
    if (!vLeft.IsBlank())
        line += reportform::Key("LeftMargin", reportform::TwoDecimals(vLeft));
    line += UnderlineKey(vUnderLine.Or(m_font.UnderLine));
    if (!vHAlign.IsBlank())
        line += reportform::Key("Align", clsConstZVOut::RetAlignH(vHAlign));
    line += reportform::Key("Section", vSection.Text()) + "Text=" + text + ";";
    Append(std::move(line));

    // Reached only by titles that passed the tests above, so a skipped one takes no number. A
    // title resets the counters below its level: levels 1, 2, 3, 3, 2 end with m_clause 2 and
    // m_paragraph 0. Other levels just set m_curSectPos, clamped so that the cast fits an int.
    const double level = vSection.ToNumber().value_or(0);
    m_curSectPos = static_cast<int>(std::clamp(level, -1e6, 1e6));
    if (level == 1) {
        ++m_chapter;
        m_clause = 0;
        m_paragraph = 0;
    } else if (level == 2) {
        ++m_clause;
        m_paragraph = 0;
    } else if (level == 3) {
        ++m_paragraph;
    }
}

void clsZVOut::LineSpaces(int Num)
{
    for (int i = 0; i < Num; ++i)
        Append(std::string());
}

void clsZVOut::WriteGrap(const ReportArg& vFName, const ReportArg& vTop, const ReportArg& vLeft,
                         const ReportArg& vLeftMargin, const ReportArg& vHeight, const ReportArg& vWidth,
                         const ReportArg& vHAlign, const ReportArg& vVAlign, const ReportArg& vPNextPos)
{
    const ReportArg& top = vTop.Or(m_grap.Top);
    const ReportArg& left = vLeft.Or(m_grap.Left);
    const ReportArg& height = vHeight.Or(m_grap.Height);
    const ReportArg& width = vWidth.Or(m_grap.Width);
    const ReportArg& nextPos = vPNextPos.Or(m_grap.NextPos);
    const auto t = top.ToNumber(), l = left.ToNumber(), h = height.ToNumber(), w = width.ToNumber(), n = nextPos.ToNumber();
    if (!t || !l || !h || !w || !n) {
        Fail("図の位置または大きさが数値ではありません。");
        return;
    }
    std::string line = "@Grap=" + vFName.Or(m_grap.FileName).Text();
    // There are two ways of placing. With top, left and height all NOT_SET the picture gets a
    // LeftMargin; as soon as one is set, Top and Left are written where given and Height becomes
    // compulsory.
    if (*t == clsZVOutGrap::NOT_SET && *l == clsZVOutGrap::NOT_SET && *h == clsZVOutGrap::NOT_SET) {
        line += ";LeftMargin=" + vLeftMargin.Or(m_grap.Leftmargin).Text();
    } else {
        if (*t != clsZVOutGrap::NOT_SET)
            line += ";Top=" + reportform::PlusSign(top) + reportform::TwoDecimals(*t);
        if (*l != clsZVOutGrap::NOT_SET)
            line += ";Left=" + reportform::PlusSign(left) + reportform::TwoDecimals(*l);
        if (*h == clsZVOutGrap::NOT_SET) {
            msg::Show("Heightは必ず設定してください。", {}, msg::Buttons::Ok);
            return;
        }
        line += ";Height=" + reportform::PlusSign(height) + reportform::TwoDecimals(*h);
    }
    line += ";Width=" + reportform::TwoDecimals(*w) + ";Align=" + clsConstZVOut::RetAlignH(vHAlign.Or(m_grap.HAlign)) +
            ";Valign=" + clsConstZVOut::RetAlignV(vVAlign.Or(m_grap.VAlign)) + ";NextPos=" + reportform::Integer(*n);
    Append(std::move(line));
}

void clsZVOut::WriteEqua(const ReportArg& vEqua, const ReportArg& vFontName, const ReportArg& vFontSize,
                         const ReportArg& vLeftMargin, const ReportArg& vExtLeading, const ReportArg& vScale,
                         const ReportArg& vSection)
{
    const auto marginKey = GetLeftMarginKey(vLeftMargin.Or(m_equa.Leftmargin), vSection.Or(m_equa.Section));
    if (!marginKey) {
        Fail("余白の値が数値ではありません。");
        return;
    }
    // The whole block is built first, so a failure never leaves it unclosed.
    std::vector<std::string> lines;
    lines.push_back("@equation_Begin;" + reportform::PlainKey("FontName", vFontName.Or(m_equa.FontName)) +
                    reportform::PlainKey("FontSize", vFontSize.Or(m_equa.FontSize)) + *marginKey +
                    reportform::PlainKey("ExternalLeading", vExtLeading.Or(m_equa.ExtLeading)) +
                    reportform::PlainKey("Scale", vScale.Or(m_equa.sScale)));
    // An equation passed in goes out alone; otherwise the rows gathered by CreateEquaData do. Rows
    // count from 1 and RowNum is one past the last. They are not cleared here, so another call
    // writes them again until CreateEqua starts anew.
    if (vEqua.IsAbsent()) {
        for (int r = 1; r < m_equa.RowNum(); ++r) {
            const auto spaces = GetMarginSpaces(m_equa.RowLeftmargin(r), m_equa.RowSection(r));
            if (!spaces) {
                Fail("数式行の余白が数値ではありません。");
                return;
            }
            lines.push_back(*spaces + m_equa.RowData(r).Text());
        }
    } else {
        lines.push_back(vEqua.Text());
    }
    lines.push_back("@equation_End;");
    AppendAll(std::move(lines));
}

void clsZVOut::WriteContents(const ReportArg& vName, const ReportArg& vSize, const ReportArg& vScale,
                             const ReportArg& vLeftMargin, const ReportArg& vUnderLine, const ReportArg& vExtLeading,
                             const ReportArg& vPaging, const ReportArg& vLine, const ReportArg& vPageNum)
{
    if (!IsOpen())
        return;
    std::string line = "@Contents_Begin;" + reportform::PlainKey("FontName", vName.Or(m_font.Name));
    // Size and scale fall back on m_font but the margin does not: a blank one writes no key.
    for (const auto& [name, v] : {std::pair{"FontSize", vSize.Or(m_font.Size)},
                                  std::pair{"Scale", vScale.Or(m_font.sScale)},
                                  std::pair{"LeftMargin", vLeftMargin}})
        if (!v.IsBlank())
            line += reportform::Key(name, reportform::TwoDecimals(v));
    line += UnderlineKey(vUnderLine.Or(m_font.UnderLine)) +
            reportform::PlainKey("ExternalLeading", vExtLeading.Or(m_font.ExtLeading)) + reportform::PlainKey("Paging", vPaging) +
            reportform::PlainKey("Line", vLine) + reportform::PlainKey("PageNum", vPageNum);
    AppendAll({line, "@Head=目次;", "@Contents_End;"});
}

void clsZVOut::FileAdd(std::string_view strFile, std::string_view AddFilePath)
{
    if (!IsOpen())
        return;
    // Path and name are joined as they are, so AddFilePath must bring its own separator. Only the
    // command is queued; the file is not opened here.
    Append("@ADD " + std::string(AddFilePath) + std::string(strFile));
}

std::string clsZVOut::Text_Begin(const ReportArg& vFontName, const ReportArg& vFontSize, const ReportArg& vScale,
                                 const ReportArg& vLeftMargin, const ReportArg& vUnderLine,
                                 const ReportArg& vExtLeading, const ReportArg& vPaging, const ReportArg& vHAlign,
                                 const ReportArg& vSection, bool IsEqua)
{
    // Nothing is taken from m_font here. With IsEqua the line is only returned, for the caller to
    // place; otherwise it is queued as well. An empty result means a bad margin or a failed flush.
    const auto marginKey = GetLeftMarginKey(vLeftMargin, vSection);
    if (!marginKey) {
        Fail("余白の値が数値ではありません。");
        return {};
    }
    std::string line = "@Text_Begin;" + reportform::PlainKey("FontName", vFontName) + reportform::PlainKey("FontSize", vFontSize) +
                       reportform::PlainKey("Scale", vScale) + *marginKey + UnderlineKey(vUnderLine) +
                       reportform::PlainKey("ExternalLeading", vExtLeading);
    if (!vHAlign.IsBlank())
        line += reportform::Key("Align", clsConstZVOut::RetAlignH(vHAlign));
    line += reportform::PlainKey("Paging", vPaging);
    if (!IsEqua && !Append(line))
        return {};
    return line;
}

std::string clsZVOut::Text_End(bool IsEqua)
{
    // A Text_Begin and its Text_End need the same IsEqua, or just one of the two lines is queued.
    const std::string line = "@Text_End;";
    if (!IsEqua && !Append(line))
        return {};
    return line;
}

// ---- settings objects ----

void clsZVOut::CreateFont(const ReportArg& vName, const ReportArg& vSize, const ReportArg& vUnderLine,
                          const ReportArg& vExtLeading, const ReportArg& vScale)
{
    // Starts from a fresh object, so that settings of an earlier call do not remain where an
    // argument is absent.
    m_font = clsZVOutFont();
    m_font.Create(vName, vSize, vUnderLine, vExtLeading, vScale);
}

void clsZVOut::CreateGrap(const ReportArg& vFName, const ReportArg& vTop, const ReportArg& vLeft,
                          const ReportArg& vLeftMargin, const ReportArg& vHeight, const ReportArg& vWidth,
                          const ReportArg& vHAlign, const ReportArg& vVAlign, const ReportArg& vPNextPos)
{
    m_grap = clsZVOutGrap();
    m_grap.Create(vFName, vTop, vLeft, vLeftMargin, vHeight, vWidth, vHAlign, vVAlign, vPNextPos);
}

void clsZVOut::CreateEqua(const ReportArg& vFontName, const ReportArg& vFontSize, const ReportArg& vLeftMargin,
                          const ReportArg& vExtLeading, const ReportArg& vScale, const ReportArg& vSection)
{
    // This also drops the rows gathered so far, so CreateEqua has to come before its
    // CreateEquaData calls.
    m_equa = clsZVOutEqua();
    m_equa.Create(vFontName, vFontSize, vLeftMargin, vExtLeading, vScale, vSection);
}

void clsZVOut::CreateEquaData(const ReportArg& data, const ReportArg& vLeftMargin, const ReportArg& vSection)
{
    m_equa.CreateEquaData(data, vLeftMargin, vSection);
}

void clsZVOut::CreateChart(const ChartArgs& settings)
{
    m_chart = clsZVOutChart();
    m_chart.Create(settings);
}

void clsZVOut::CreateRowData(const ReportArg& BorderType, const ReportArg& BorderNum, const ReportArg& Comb,
                             const ReportArg& Align, const ReportArg& data, bool PagingGrpEnd)
{
    // PagingGrpEnd comes last in this method but first in the chart's; ADDRowData below keeps the
    // same order in both.
    m_chart.CreateRowData(PagingGrpEnd, BorderType, BorderNum, Comb, Align, data);
}

void clsZVOut::ADDRowData(const ReportArg& data, const ReportArg& BorderType, bool PagingGrpEnd,
                          const ReportArg& BorderNum, const ReportArg& CombH, const ReportArg& AlignH,
                          const ReportArg& CombV, const ReportArg& AlignV)
{
    m_chart.ADDRowData(data, BorderType, PagingGrpEnd, BorderNum, CombH, AlignH, CombV, AlignV);
}
