/*
 * Lookups and small calculations shared by report chapters, in two layers. The first works on
 * plain values and spans. The second, further down, reads the global records elsInp, Inp01, Inp02,
 * Inp05 and Inp07, turns their 1-based arrays into 0-based spans and calls the first, so each rule
 * is written once. GetYieldDisp relies on AreBlocksAligned to tell whether the block table can be
 * used at all.
 */
#include "report/core/SharedLookups.h"

#include "platform/text/NumberFormat.h"
#include "report/core/CalcCommon.h"
#include "report/core/ReportArg.h"
#include "report/core/UnitKeta.h"

#include <algorithm>

namespace out1 {

double GetTotalLength(std::span<const double> spanLengths)
{
    double total = 0;
    for (const double l : spanLengths)
        total += l;
    return total;
}

bool AreBlocksAligned(std::span<const SpanBlocks> blocks, std::span<const double> spanLengths)
{
    // An empty table counts as not aligned, even against an empty list of spans.
    if (blocks.empty() || blocks.size() != spanLengths.size())
        return false;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        double sum = 0;
        for (const double l : blocks[i].lengths)
            sum += l;
        if (!UnitKeta::IsNearEqual(sum, spanLengths[i]))
            return false;
    }
    return true;
}

std::vector<ModulusLayer> ModulusLayers(std::span<const double> depths, double foundation, double depthLimit,
                                        double offset)
{
    const int n = static_cast<int>(depths.size());
    // first == n means no starting layer. It also results when the foundation lies on the last
    // bottom; with increasing depths the second search then finds nothing and the result is empty.
    int first = n;
    double top = foundation;
    for (int i = 0; i < n; ++i)
        if (UnitKeta::IsNearEqual(depths[i], foundation)) {
            first = i + 1;
            top = depths[i];
            break;
        }
    if (first == n)
        for (int i = 0; i < n; ++i)
            if (depths[i] > foundation + 1e-10) {
                first = i;
                break;
            }
    std::vector<ModulusLayer> layers;
    // With depths 2, 5, 9, foundation 3, limit 7 and offset 0.5, the start is index 1: layer 2
    // gives 5 - 3 - 0.5 = 1.5, and layer 3 is cut at 7, gives 2 and ends the loop.
    for (int i = first; i < n; ++i) {
        const bool reaches = depths[i] > depthLimit - 1e-10;
        const double bottom = reaches ? depthLimit : depths[i];
        const double above = i == first ? top : depths[i - 1];
        layers.push_back({i + 1, bottom - above - (i == first ? offset : 0.0), bottom});
        if (reaches)
            break;
    }
    return layers;
}

double ToMm(double value)
{
    return value * 1000;
}

} // namespace out1

namespace Out_Sekkei {

std::string GetKeijyoName(int culvertType)
{
    static const char* const names[] = {"一連ボックス", "二連ボックス", "円形(コンクリート)", "円形(鋼管)",
                                        "円形(ダクタイル)"};
    return (culvertType >= 1 && culvertType <= 5) ? names[culvertType - 1] : " ";
}

std::string GetTugiteName(int jointType)
{
    static const char* const names[] = {"スチールベローズ継手", "ゴムベローズ継手", "カラー継手", "可撓性継手",
                                        "プレストレインドゴム", "ダクタイル鋳鉄管"};
    return (jointType >= 1 && jointType <= 6) ? names[jointType - 1] : " ";
}

std::string FormatDecimals(double value, int decimals)
{
    return text::FormatRounded(value, decimals);
}

bool HasMortarLining(double mortarThickness)
{
    return !UnitKeta::IsNearEqual(mortarThickness, 0);
}

} // namespace Out_Sekkei

namespace Vertical_chart2 {

double GetYieldDisp(const YieldInput& in, int span, double x)
{
    // A table that does not fit the span lengths cannot tell which section lies at x, so the plain
    // allowance is returned, even for a span number out of range.
    if (!out1::AreBlocksAligned(in.blocks, in.spanLengths))
        return in.relativeAllowMm;
    if (span < 1 || static_cast<std::size_t>(span) > in.blocks.size())
        return 0;
    const SpanBlocks& b = in.blocks[span - 1];
    double start = 0;
    for (std::size_t j = 0; j < b.lengths.size(); ++j) {
        const double end = start + b.lengths[j];
        // Where two blocks meet, both ranges match and the earlier block wins.
        if (UnitKeta::IsInRange(start, x, end)) {
            // A percentage of 0 means no width-based limit; without this test the product below
            // would be 0 and win the minimum.
            if (UnitKeta::IsNearEqual(in.relativeAllowPct, 0))
                return in.relativeAllowMm;
            const int section = j < b.sections.size() ? b.sections[j] : -1;
            if (section < 0 || static_cast<std::size_t>(section) >= in.footingWidth.size())
                return in.relativeAllowMm; // a damaged section index: the plain allowance
            // Metres to mm is 1000 and percent is 1/100, hence the 10: a 2.5 m width at 1 % gives
            // 25 mm, used if it is below relativeAllowMm.
            return CalcCommon::GetMin(in.footingWidth[section] * 10 * in.relativeAllowPct, in.relativeAllowMm);
        }
        start = end;
    }
    return 0;
}

} // namespace Vertical_chart2

// ---- The lookups over the report records ----

#include "report/core/ExchangeRecords.h"

namespace {

std::vector<double> SpanLengths()
{
    // The record counts spans from 1, so the copy starts at element 1 and span 1 lands at index 0.
    return {elsInp.spanLength + 1, elsInp.spanLength + 1 + elsInp.spanCount};
}

std::vector<SpanBlocks> AxisBlocks()
{
    std::vector<SpanBlocks> blocks(Inp05.spanCount);
    for (int i = 1; i <= Inp05.spanCount; ++i)
        for (int j = 1; j <= Inp05.blockCount[i]; ++j) {
            blocks[i - 1].lengths.push_back(Inp05.blockLength[i][j]);
            blocks[i - 1].sections.push_back(Inp05.blockSection[i][j]);
        }
    return blocks;
}

} // namespace

double out1::GetTotalLength()
{
    return GetTotalLength(SpanLengths());
}

bool out1::AreBlocksAligned()
{
    return AreBlocksAligned(AxisBlocks(), SpanLengths());
}

std::vector<out1::ModulusLayer> out1::ModulusLayers(double depthLimit, double offset)
{
    // Clamped before the cast, as a negative count would turn into a huge span length.
    const int n = std::clamp(Inp02.layerCount, 0, rpt::kSoilLayers);
    return ModulusLayers(std::span<const double>(Inp02.depth + 1, static_cast<std::size_t>(n)),
                         Inp02.foundationDepth, depthLimit, offset);
}

std::string Out_Sekkei::GetKeijyoName()
{
    return GetKeijyoName(Inp01.culvertType);
}

std::string Out_Sekkei::GetTugiteName()
{
    return GetTugiteName(Inp01.jointType);
}

bool Out_Sekkei::HasMortarLining()
{
    return HasMortarLining(Inp05.mortarThickness);
}

bool Out_Sekkei::IsLinedDuctile()
{
    return Inp01.culvertType == 5 && HasMortarLining();
}

double Vertical_chart2::GetYieldDisp(int span, double x)
{
    // YieldInput holds spans into these vectors, not copies, so they must outlive the call.
    const std::vector<SpanBlocks> blocks = AxisBlocks();
    const std::vector<double> lengths = SpanLengths();
    std::vector<double> footing;
    // Section s goes to footing[s - 1], which fits the 0-based indices in blockSection.
    for (int s = 1; s <= rpt::kSections; ++s)
        footing.push_back(Inp07.page[s][rpt::kPages].footingWidth);
    return GetYieldDisp({blocks, lengths, Inp01.relativeAllowMm, Inp01.relativeAllowPct, footing}, span, x);
}
