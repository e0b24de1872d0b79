/*
 * Keeps one table for the report writer: settings that start from defaults and are replaced value
 * by value, and rows that are appended in call order. Stored settings and the overrides of a
 * single writing both go through Apply, so an absent value means "keep" in either case. Nothing
 * here removes rows; they stay as long as the object does.
 */
#include "report/core/clsZVOutChart.h"

void ChartArgs::Apply(const ChartArgs& o)
{
    SetIfPassed(Top, o.Top);
    SetIfPassed(Left, o.Left);
    SetIfPassed(Leftmargin, o.Leftmargin);
    SetIfPassed(FontName, o.FontName);
    SetIfPassed(FontSize, o.FontSize);
    SetIfPassed(sScale, o.sScale);
    SetIfPassed(ExtLeading, o.ExtLeading);
    SetIfPassed(TableBorder, o.TableBorder);
    SetIfPassed(CellBorder, o.CellBorder);
    SetIfPassed(ColNum, o.ColNum);
    SetIfPassed(ColWidth, o.ColWidth);
    SetIfPassed(Switch, o.Switch);
    SetIfPassed(Paging, o.Paging);
    SetIfPassed(Header, o.Header);
    SetIfPassed(CSVName, o.CSVName);
    SetIfPassed(VAlign, o.VAlign);
    SetIfPassed(NextPos, o.NextPos);
    SetIfPassed(VSpace, o.VSpace);
    SetIfPassed(Caption, o.Caption);
    SetIfPassed(CaptAlign, o.CaptAlign);
    SetIfPassed(CaptPos, o.CaptPos);
    SetIfPassed(SplitLine, o.SplitLine);
    SetIfPassed(Section, o.Section);
    SetIfPassed(GrpRowNum, o.GrpRowNum);
}

clsZVOutChart::clsZVOutChart()
{
    // Switch starts empty too, and ChartLines rejects a blank one, so it must be given at creation
    // or at the writing.
    for (ReportArg* a : {&Leftmargin, &FontName, &FontSize, &sScale, &ExtLeading, &TableBorder,
                         &CellBorder, &Switch, &Header, &CSVName, &NextPos, &VSpace, &Caption,
                         &CaptAlign, &CaptPos, &Section, &GrpRowNum})
        *a = ReportArg::Empty();
    Top = -9999;
    Left = -9999;
    ColNum = 1;
    // Fits the single default column only: raising ColNum to 2 without passing two widths makes
    // ChartLines refuse the table.
    ColWidth = ReportArg(std::vector<ReportArg>{ReportArg(1)});
    Paging = clsConstZVOut::PAGE_SEPA;
    VAlign = clsConstZVOut::ALIGN_V_CENTER;
    SplitLine = 1;
}

void clsZVOutChart::CreateRowData(bool PagingGrpEnd, const ReportArg& BorderType,
                                  const ReportArg& BorderNum, const ReportArg& CombH,
                                  const ReportArg& AlignH, const ReportArg& data)
{
    ChartRow r;
    r.BorderType = BorderType;
    r.PagingGrpEnd = PagingGrpEnd;
    r.BorderNum = BorderNum;
    r.CombH = CombH;
    r.AlignH = AlignH;
    r.data = data;
    m_rows.push_back(std::move(r));
}

void clsZVOutChart::ADDRowData(const ReportArg& data, const ReportArg& BorderType, bool PagingGrpEnd,
                               const ReportArg& BorderNum, const ReportArg& CombH,
                               const ReportArg& AlignH, const ReportArg& CombV, const ReportArg& AlignV)
{
    CreateRowData(PagingGrpEnd, BorderType, BorderNum, CombH, AlignH, data);
    // CreateRowData has just appended the row, so back() is that row.
    m_rows.back().CombV = CombV;
    m_rows.back().AlignV = AlignV;
}

ChartRow clsZVOutChart::Row(int row) const
{
    // RowNum is one past the last row: with 3 rows it is 4, so row 3 reads index 2 and row 4 is
    // refused.
    if (row < 1 || row >= RowNum())
        return {};
    return m_rows[row - 1];
}
