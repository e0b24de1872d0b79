// The table part of the report writer: WriteChart and its side file.
#include "report/core/clsZVOut.h"
#include "platform/archive/Archive.h"

#include "platform/messages/MessageService.h"
#include "platform/text/Cp932.h"

#include <cmath>
#include <cstdio>

namespace {


// A blank value never matches, not even when n is 0, so an option left empty is not taken for a
// constant.
bool Is(const ReportArg& v, double n)
{
    const auto x = v.ToNumber();
    return !v.IsBlank() && x && *x == n;
}

// A per-column list that is given but not a list of at least `cols` entries.
bool IsShortList(const ReportArg& v, int cols)
{
    // A blank value is accepted because a row may leave a list out. With 3 columns, a single value
    // or a list of 2 entries counts as short, and a longer list does not.
    return !v.IsBlank() && (!v.IsList() || static_cast<int>(v.Size()) < cols);
}

// The placement suffix of cell p: "@" + span + align ["/" + span + align], or "".
std::string CellSuffix(const ChartRow& r, int p, int cols)
{
    std::string hSpan, hAlign, vSpan, vAlign;
    if (const ReportArg c = r.CombH.At(p); !c.IsBlank()) {
        const double n = c.ToNumber().value_or(0);
        if (n > 1) {
            // The span is cut at the table's right edge. With 5 columns, a span of 4 at p = 3
            // becomes 2; at p = 4 it becomes 1 and is not written.
            const double span = std::min(n, static_cast<double>(cols - p));
            if (span >= 2)
                hSpan = reportform::PlainNumber(span);
        }
    }
    if (const ReportArg a = r.AlignH.At(p); !a.IsBlank())
        hAlign = clsConstZVOut::RetAlignH(a).substr(0, 1);
    if (const ReportArg c = r.CombV.At(p); !c.IsBlank() && c.ToNumber().value_or(0) >= 2)
        vSpan = c.Text();
    if (const ReportArg a = r.AlignV.At(p); !a.IsBlank())
        vAlign = clsConstZVOut::RetAlignV(a).substr(0, 1);
    if (hSpan.empty() && hAlign.empty() && vSpan.empty() && vAlign.empty())
        return {};
    // The slash separates the horizontal part from the vertical one, so a vertical span of 3 alone
    // gives "@/3" and cannot be read as a horizontal span.
    std::string s = "@" + hSpan + hAlign;
    if (!vSpan.empty() || !vAlign.empty())
        s += "/" + vSpan + vAlign;
    return s;
}

} // namespace

// Counts one level for the list plus the deepest level among its entries: {1, {2, 3}} gives 2, and
// an empty list gives 1.
int clsZVOut::GetArrayDims(const ReportArg& v)
{
    if (!v.IsList())
        return 0;
    int inner = 0;
    for (const auto& e : v.List())
        inner = std::max(inner, GetArrayDims(e));
    return 1 + inner;
}

// Has ChartLines build the complete table before anything is appended, so rejected settings leave
// no half table in the document.
void clsZVOut::WriteChart(const ChartArgs& over)
{
    std::string error;
    const auto lines = ChartLines(over, error);
    if (!lines) {
        Fail("表の列数、列幅または区切りの設定が正しくないため、表を出力できません。");
        return;
    }
    // ChartLines merges the overrides into a copy of its own, so they are merged again here to
    // find the side file's name and column count. The stored table keeps its settings.
    ChartArgs s = m_chart.Settings();
    s.Apply(over);
    if (!s.CSVName.IsBlank() && !m_outPath.empty() &&
        !WriteCsv(m_outPath / s.CSVName.Text(), static_cast<int>(s.ColNum.ToNumber().value_or(0))))
        Fail("CSVファイルを書き込めません: " + (m_outPath / s.CSVName.Text()).string());
    // The table is appended whole, closing line included, even after a failed side file.
    AppendAll(*lines);
    if (!error.empty())
        Fail(error);
}

// Returns the opening line with its keys, the column line, one line per written row and the
// closing line. No value means the settings cannot form a table; a row with too few entries still
// gets its line and only fills error.
std::optional<std::vector<std::string>> clsZVOut::ChartLines(const ChartArgs& over, std::string& error) const
{
    ChartArgs s = m_chart.Settings();
    s.Apply(over);
    // Group paging is kept only with a side file. This fallback has to come before the SplitLine
    // step: a table without a CSV name then no longer counts as grouped and keeps its SplitLine of
    // 1.
    if (s.CSVName.IsBlank() && Is(s.Paging, clsConstZVOut::PAGE_GRP))
        s.Paging = clsConstZVOut::PAGE_SEPA;
    if (Is(s.Paging, clsConstZVOut::PAGE_GRP) && Is(s.SplitLine, 1))
        s.SplitLine = 0;

    const auto colNum = s.ColNum.ToNumber();
    // ColNum must be a whole number from 0 to 1000, which also keeps the cast below in range. So
    // 2.5 columns, or 3 columns with 2 widths, are rejected.
    if (s.ColNum.IsBlank() || !colNum || *colNum < 0 || *colNum != std::floor(*colNum) || *colNum > 1000 ||
        !s.ColWidth.IsList() || static_cast<double>(s.ColWidth.Size()) < *colNum || s.Switch.IsBlank())
        return std::nullopt;
    const int cols = static_cast<int>(*colNum);
    const auto top = s.Top.ToNumber(), left = s.Left.ToNumber();
    const auto marginKey = GetLeftMarginKey(s.Leftmargin, s.Section);
    if (!top || !left || !marginKey)
        return std::nullopt;

    std::vector<std::string> lines;
    std::string head = "@Chart_Begin;";
    if (!(*top == clsZVOutGrap::NOT_SET && *left == clsZVOutGrap::NOT_SET)) {
        // Each coordinate is tested alone, so a table can fix Left and leave Top unset.
        if (*top != clsZVOutGrap::NOT_SET)
            head += "Top=" + reportform::PlusSign(s.Top) + reportform::TwoDecimals(*top) + ";";
        if (*left != clsZVOutGrap::NOT_SET)
            head += "Left=" + reportform::PlusSign(s.Left) + reportform::TwoDecimals(*left) + ";";
    }
    head += *marginKey + reportform::PlainKey("FontName", s.FontName) + reportform::PlainKey("FontSize", s.FontSize) +
            reportform::PlainKey("Scale", s.sScale) + reportform::PlainKey("ExternalLeading", s.ExtLeading) +
            reportform::PlainKey("TableBorder", s.TableBorder) + reportform::PlainKey("CellBorder", s.CellBorder) +
            reportform::PlainKey("Paging", s.Paging) + reportform::PlainKey("CSV", s.CSVName) + reportform::PlainKey("Header", s.Header);
    if (!s.VAlign.IsBlank())
        head += "VAlign=" + clsConstZVOut::RetAlignV(s.VAlign) + ";";
    head += reportform::PlainKey("NextPos", s.NextPos) + reportform::PlainKey("VSpace", s.VSpace);
    if (!s.Caption.IsBlank()) {
        head += "Caption=" + s.Caption.Text();
        if (!s.CaptAlign.IsBlank())
            head += "@" + clsConstZVOut::RetAlignH(s.CaptAlign).substr(0, 1);
        head += ";";
    }
    if (!s.CaptPos.IsBlank())
        head += "CaptionPos=" + clsConstZVOut::RetAlignV(s.CaptPos) + ";";
    head += reportform::PlainKey("SplitLine", s.SplitLine);
    lines.push_back(std::move(head));

    std::string column = "Column=" + s.ColNum.Text() + ";";
    for (int p = 0; p < cols; ++p)
        column += s.ColWidth.At(p).Text() + ";";
    if (GetArrayDims(s.Switch) >= 1) {
        column += "Switch=" + std::to_string(clsConstZVOut::CHART_TYPE_SEPA_CELL_EX) + ";";
        for (const auto& e : s.Switch.List())
            column += e.Text() + ";";
    } else {
        column += "Switch=" + s.Switch.Text() + ";";
    }
    lines.push_back(std::move(column));

    const bool sideFile = !s.CSVName.IsBlank();
    int rows = m_chart.RowNum() - 1;
    // Only the header rows and one group get lines, while WriteCsv still writes every stored row.
    // Header 1 and GrpRowNum 4 give 5 lines from 10 stored rows; with 3 stored rows the clamp
    // gives 3.
    if (sideFile && !s.GrpRowNum.IsBlank()) {
        const double n = s.Header.ToNumber().value_or(0) + s.GrpRowNum.ToNumber().value_or(0);
        rows = static_cast<int>(std::clamp(n, 0.0, static_cast<double>(rows)));
    }
    const bool dropBorders = !s.Switch.IsList() && (Is(s.Switch, clsConstZVOut::CHART_TYPE_ALL_ROW) ||
                                                    Is(s.Switch, clsConstZVOut::CHART_TYPE_ALL_CELL));
    // With 3 columns the limit is 7, so border number 6 is kept and 7 is left out, as is an entry
    // that is not a number.
    const double borderLimit = 2.0 * cols + 1;
    for (int i = 1; i <= rows; ++i) {
        const ChartRow r = m_chart.Row(i);
        bool malformed = false;
        for (const ReportArg* list : {&r.CombH, &r.AlignH, &r.CombV, &r.AlignV, &r.data})
            malformed = malformed || IsShortList(*list, cols);

        std::string borders;
        if (Is(r.BorderType, clsConstZVOut::BORDER_TYPE_SEPA) && !r.BorderNum.IsBlank()) {
            if (!r.BorderNum.IsList())
                malformed = true;
            for (const auto& e : r.BorderNum.List()) {
                const auto n = e.ToNumber();
                if (n && *n < borderLimit)
                    borders += "," + e.Text();
            }
        }
        // Cleared only after the check above, so a BorderNum that is not a list is still reported
        // when this Switch writes no borders.
        if (dropBorders)
            borders.clear();

        std::string line = r.BorderType.Text() + borders + ";";
        for (int p = 0; p < cols; ++p) {
            // With a side file the cell texts go there, and the line keeps just the placement
            // suffix and the semicolon of each column.
            if (!sideFile)
                line += r.data.At(p).Text();
            line += CellSuffix(r, p, cols) + ";";
        }
        if (r.PagingGrpEnd && Is(s.Paging, clsConstZVOut::PAGE_ROW))
            line += "@&";
        lines.push_back(std::move(line));
        // The first malformed row alone is named. Its line has already been added, so the table
        // keeps its full row count.
        if (malformed && error.empty())
            error = std::to_string(i) + " 行目の行データが列数 " + std::to_string(cols) +
                    " に足りません。足りない列は空欄にしました。";
    }
    lines.push_back("@Chart_End;");
    return lines;
}

// Collects all rows in memory and saves them once at the end, stopping at the first line that
// CP932 cannot hold.
bool clsZVOut::WriteCsv(const std::filesystem::path& path, int columns) const
{
    std::string csv;
    bool ok = true;
    for (int i = 1; i < m_chart.RowNum() && ok; ++i) {
        const ChartRow r = m_chart.Row(i);
        std::string line;
        for (int p = 0; p < columns; ++p) {
            if (p > 0)
                line += ",";
            line += r.data.At(p).Text();
        }
        const auto bytes = text::ToCp932(line);
        ok = bytes.has_value();
        if (ok)
            csv += *bytes + "\r\n";
    }
    // The order matters: after a failed conversion SaveBytes is not called, so a file already at
    // that path stays as it was.
    return ok && archive::SaveBytes(csv, path);
}
