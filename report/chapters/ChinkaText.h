#pragma once
// Writing helpers of the ground-displacement chapter and the record counts it loops over, kept
// within their arrays so that a damaged record never reads beyond a table.
#include "report/core/ExchangeRecords.h"
#include "report/core/UnitKeta.h"
#include "report/core/clsZVOut.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace chinkatext {

using C = clsConstZVOut;

inline std::string FF(double v, int width, int decimals)
{
    return UnitKeta::FormatFixed(v, width, decimals);
}

// A heading in the chapter's heading font.
inline void Title(clsZVOut& zv, const std::string& text, int level)
{
    zv.TextWriteTitle(text, level, {}, clsZVOut::FONT_GOTHIC, {}, {}, 9);
}

// A text line with the chapter's leading, at an indent level or without one (section < 0).
inline void Line(clsZVOut& zv, const std::string& text, int section = -1)
{
    zv.TextWriteEx(text, {}, {}, {}, {}, 9, {}, section < 0 ? ReportArg() : ReportArg(section));
}

// A table in the chapter's table font with these columns; further settings as given.
inline ChartArgs Table(int columns, std::vector<ReportArg> widths)
{
    return {.FontName = clsZVOut::FONT_MINCHO, .FontSize = 10, .ExtLeading = 6, .TableBorder = 0.4,
            .CellBorder = 0.4, .ColNum = columns, .ColWidth = ReportArg(std::move(widths))};
}

// One row: a border type, one alignment for every cell (absent: none), no spans.
inline void Row(clsZVOut& zv, int borderType, std::vector<ReportArg> cells, ReportArg align = C::ALIGN_H_CENTER)
{
    ReportArg aligns;
    if (align.IsList())
        aligns = align;
    else if (!align.IsAbsent())
        aligns = ReportArg(std::vector<ReportArg>(cells.size(), align));
    zv.CreateRowData(borderType, false, {}, aligns, ReportArg(std::move(cells)));
}

inline std::string TrimRight(std::string_view s)
{
    const std::size_t end = s.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string() : std::string(s.substr(0, end + 1));
}

inline std::string Number(int i)
{
    return std::to_string(i);
}

inline int Positions(const Inp03Record& k = Inp03)
{
    return std::clamp(k.posCount, 0, rpt::kPositions);
}

inline int StripLoads(const Inp04Record& l = Inp04)
{
    return std::clamp(l.loadCount, 0, rpt::kStripLoads);
}

inline int SoilLayers()
{
    return std::clamp(Inp02.layerCount, 0, rpt::kSoilLayers);
}

} // namespace chinkatext
