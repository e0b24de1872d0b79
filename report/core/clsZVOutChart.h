#pragma once
// The report writer's current table: its 24 settings and the rows added so far.
#include "report/core/ReportArg.h"
#include "report/core/clsConstZVOut.h"

#include <vector>

// One stored table row. Per-column lists are indexed from 0.
struct ChartRow {
    ReportArg BorderType;
    bool PagingGrpEnd = false;
    ReportArg BorderNum;
    ReportArg CombH;
    ReportArg AlignH;
    ReportArg CombV;
    ReportArg AlignV;
    ReportArg data;
};

// The 24 table settings in the order of CreateChart's and WriteChart's arguments. All absent
// unless given, so callers name only what they pass: CreateChart({.ColNum = 3, .Switch = 4}).
struct ChartArgs {
    ReportArg Top = ReportArg();
    ReportArg Left = ReportArg();
    ReportArg Leftmargin = ReportArg();
    ReportArg FontName = ReportArg();
    ReportArg FontSize = ReportArg();
    ReportArg sScale = ReportArg();
    ReportArg ExtLeading = ReportArg();
    ReportArg TableBorder = ReportArg();
    ReportArg CellBorder = ReportArg();
    ReportArg ColNum = ReportArg();
    ReportArg ColWidth = ReportArg();
    ReportArg Switch = ReportArg();
    ReportArg Paging = ReportArg();
    ReportArg Header = ReportArg();
    ReportArg CSVName = ReportArg();
    ReportArg VAlign = ReportArg();
    ReportArg NextPos = ReportArg();
    ReportArg VSpace = ReportArg();
    ReportArg Caption = ReportArg();
    ReportArg CaptAlign = ReportArg();
    ReportArg CaptPos = ReportArg();
    ReportArg SplitLine = ReportArg();
    ReportArg Section = ReportArg();
    ReportArg GrpRowNum = ReportArg();

    // Each passed value of `over` replaces the setting (absent ones keep it).
    void Apply(const ChartArgs& over);
};

// A new table has the defaults below; a setting never given is empty and writes no key.
class clsZVOutChart : public ChartArgs {
public:
    clsZVOutChart();
    // Copies each setting of s that is passed.
    void Create(const ChartArgs& s) { Apply(s); }

    void CreateRowData(bool PagingGrpEnd, const ReportArg& BorderType, const ReportArg& BorderNum,
                       const ReportArg& CombH, const ReportArg& AlignH, const ReportArg& data);
    void ADDRowData(const ReportArg& data, const ReportArg& BorderType, bool PagingGrpEnd,
                    const ReportArg& BorderNum = {}, const ReportArg& CombH = {},
                    const ReportArg& AlignH = {}, const ReportArg& CombV = {},
                    const ReportArg& AlignV = {});

    // Rows are numbered from 1; RowNum is the number of rows plus one.
    int RowNum() const { return static_cast<int>(m_rows.size()) + 1; }
    // Row `row` (1 .. RowNum - 1); an empty row for other numbers.
    ChartRow Row(int row) const;
    const ChartArgs& Settings() const { return *this; }

private:
    std::vector<ChartRow> m_rows;
};
