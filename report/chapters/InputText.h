#pragma once
// Writing helpers of the input-data and design-conditions chapters.
#include "report/chapters/TateBasisText.h"
#include "report/core/clsZVOut.h"

#include <string>
#include <vector>

namespace inputtext {

using tatebasis::kNoValue;
using tatebasis::Title;
using tatebasis::TrimRight;

// A text line with the chapters' leading at a section level (the writer's indent).
inline void Line(clsZVOut& zv, const std::string& text, int section)
{
    zv.TextWriteEx(text, {}, {}, {}, {}, 9, {}, section);
}

// The chapters' tables: Mincho, leading 6, borders 0.4, cells split (type 4).
inline ChartArgs Table(int size, std::vector<ReportArg> widths)
{
    const int columns = static_cast<int>(widths.size());
    return {.FontName = clsZVOut::FONT_MINCHO, .FontSize = size, .ExtLeading = 6, .TableBorder = 0.4,
            .CellBorder = 0.4, .ColNum = columns, .ColWidth = ReportArg(std::move(widths)),
            .Switch = clsConstZVOut::CHART_TYPE_SEPA_CELL_EX};
}

// Paged by rows, with `header` header rows.
inline ChartArgs PagedTable(int size, std::vector<ReportArg> widths, int header)
{
    ChartArgs args = Table(size, std::move(widths));
    args.Paging = clsConstZVOut::PAGE_SEPA;
    args.Header = header;
    return args;
}

// A row of centred cells, or with the given alignment per cell.
inline void Row(clsZVOut& zv, int borderType, std::vector<ReportArg> cells, std::vector<ReportArg> align = {})
{
    if (align.empty())
        align.assign(cells.size(), ReportArg(clsConstZVOut::ALIGN_H_CENTER));
    zv.CreateRowData(borderType, false, {}, ReportArg(std::move(align)), ReportArg(std::move(cells)));
}

// Plain decimal digits of a count or number.
inline std::string Num(int n)
{
    return std::to_string(n);
}

} // namespace inputtext
