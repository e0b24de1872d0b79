#pragma once
// Writing helpers and bounded record lookups shared by the longitudinal chapter's basis sections.
// Counts read from the records are kept within their arrays, so damaged records print empty names
// and "----" instead of reading beyond a table.
#include "report/core/ExchangeRecords.h"
#include "report/core/clsZVOut.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace tatebasis {

inline constexpr const char* kNoValue = "----";

// A heading in the chapter's heading font.
inline void Title(clsZVOut& zv, const std::string& text, int level)
{
    zv.TextWriteTitle(text, level, {}, clsZVOut::FONT_GOTHIC, {}, {}, 9);
}

// A text line with the chapter's leading.
inline void Line(clsZVOut& zv, const std::string& text, int section = 2)
{
    zv.TextWriteEx(text, {}, {}, {}, {}, 9, {}, section);
}

// Where the calculation took the extremes at the division points (the extraction method 分割した値から
// 抽出, which older projects open with), the summaries say so: the span may reach further between
// them.
inline bool DivisionPointExtremes()
{
    return OPTTATE.maxMinMode == 0;
}

inline void DivisionPointExtremesNote(clsZVOut& zv)
{
    if (DivisionPointExtremes())
        Line(zv, "　※ 最大・最小値は分割点の値の最大・最小値です（スパン全体の値ではありません）。", 3);
}

inline void Equation(clsZVOut& zv, const std::string& text, int section = 3)
{
    zv.WriteEqua(text, {}, {}, {}, 9, {}, section);
}

// Spans of the longitudinal model, within the tables.
inline int SpanCount()
{
    return std::clamp(elsInp.spanCount, 0, rpt::kSpans);
}

inline int JointCount()
{
    return std::max(SpanCount() - 1, 0);
}

// Subgrade-reaction blocks of span s (from 1), within the tables.
inline int BlockCount(int s)
{
    return s >= 1 && s <= rpt::kSpans ? std::clamp(Inp09.blockCount[s], 0, rpt::kBlocks) : 0;
}

// Spans and blocks of span s (from 1) of the axis definition (Inp05), within the tables.
inline int AxisSpans()
{
    return std::clamp(Inp05.spanCount, 0, rpt::kSpans);
}

inline int AxisBlocks(int s)
{
    return s >= 1 && s <= rpt::kSpans ? std::clamp(Inp05.blockCount[s], 0, rpt::kBlocks) : 0;
}

// The section (1 .. 10) of block b of span s in the axis definition; 0 when the span has no such
// block or the block names no defined section.
inline int SectionOf(int s, int b)
{
    if (s < 1 || s > AxisSpans() || b < 1 || b > AxisBlocks(s))
        return 0;
    const int k = Inp05.blockSection[s][b] + 1;
    return k >= 1 && k <= rpt::kSections ? k : 0;
}

inline std::string TrimRight(std::string_view s)
{
    const std::size_t end = s.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string() : std::string(s.substr(0, end + 1));
}

} // namespace tatebasis
