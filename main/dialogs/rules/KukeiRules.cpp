/*
 * Checks the stress-check section of each span and can fill its sizes from the box cross-sections.
 * CheckKukei goes through the spans in order and returns the first bad value together with its
 * grid cell, leaving the optional second bar layer to CheckSecondLayer. FillFromSections works the
 * other way round, writing sizes into the record without checking them, so a filled record still
 * has to pass CheckKukei. BarIndex and BarDiameter translate between stored bar sizes and list
 * positions.
 */
#include "main/dialogs/rules/KukeiRules.h"

#include <algorithm>
#include <cstdio>

#include "main/model/Tolerance.h"
#include "platform/text/NumberFormat.h"

namespace kukei {

namespace {
// FillFromSections reads the footing width, type code and thicknesses from this page alone.
constexpr int kStiffnessPage = 0;
constexpr int kBox1 = 1, kBox2 = 2; // type codes of the stiffness page
} // namespace

// Index 0 doubles as the fallback, so a size need not survive the round trip: 19 gives index 2 and
// 19 again, but 14 gives index 0 and then 13.
int BarIndex(int diameter)
{
    for (int i = 0; i < 6; ++i)
        if (kBarSizes[i] == diameter)
            return i;
    return 0;
}

int BarDiameter(int index)
{
    return index >= 0 && index < 6 ? kBarSizes[index] : 0;
}

namespace {

// The value of an item of span s outside the range it takes, both named.
std::string SpanMessage(int s, const std::string& item, double v, double min, double max, int decimals)
{
    return OutOfRangeMessage(text::FormatC("スパン %d の %s", s + 1, item.c_str()), v, min, max, decimals);
}

bool CountOk(int n) { return n >= kCountMin && n <= kCountMax; }
bool CoverOk(double c) { return IsInRangeTol(kCoverMin, c, kCoverMax) != 0; }
bool SizeOk(double v) { return IsInRangeTol(kSizeMin, v, kSizeMax) != 0; }

// The second layer of one slab (side 0 top, 1 bottom): its cover when it has bars, its bars when
// it has a cover.
CheckResult CheckSecondLayer(const KukeiBar& first, const KukeiBar& second, int s, int side, int gridId)
{
    const std::string slab = side == 0 ? "頂版" : "底版";
    // For the second span (s = 1) the top slab is row 5 and the bottom slab row 6. The second
    // layer starts at column 9, so its count is in column 10 and its cover in column 11.
    const int row = TopRow(s) + side, count = BarCol(1) + 1, cover = BarCol(1) + 2;
    // Count 0 with cover 0 means no second layer and passes. Five bars with cover 0 fail on the
    // cover, and a cover of 50 with no bars fails on the count further down.
    if (second.count > 0) {
        if (!CoverOk(second.cover))
            return FailAtCell(gridId, cover, row,
                              SpanMessage(s, slab + "の２段目鉄筋かぶり", second.cover, kCoverMin, kCoverMax, 0)
                                  + "\n（２段目に鉄筋本数があるとき）");
        // Equal covers pass; the first cover must exceed the second by more than the tolerance to
        // be refused.
        if (IsGreaterTol(first.cover, second.cover)) {
            char buf[256];
            std::snprintf(buf, sizeof buf, "スパン %d の %sの鉄筋かぶりを１段目かぶり≦２段目かぶりで設定してください。",
                          s + 1, slab.c_str());
            return FailAtCell(gridId, cover, row, buf);
        }
    }
    // The smallest valid cover is 1, so 0.9 separates an entered cover from an empty one without
    // an exact comparison.
    if (second.cover > 0.9 && !CountOk(second.count))
        return FailAtCell(gridId, count, row,
                          SpanMessage(s, slab + "の２段目鉄筋本数", second.count, kCountMin, kCountMax, 0)
                              + "\n（２段目にかぶりがあるとき）");
    return std::nullopt;
}

} // namespace

CheckResult CheckKukei(const KukeiData& k, int spanCount, int gridId)
{
    const int spans = std::clamp(spanCount, 0, kMaxSpans);
    for (int s = 0; s < spans; ++s) {
        const KukeiSection& c = k.section[s];
        // This has to come before SizeOk, which would refuse a width of 0.
        if (IsZeroTol(c.memberWidth))
            continue;
        const int top = TopRow(s), bottom = top + 1;
        const auto size = [&](int col, int row, const char* item, double v) {
            return FailAtCell(gridId, col, row, SpanMessage(s, item, v, kSizeMin, kSizeMax, 3));
        };
        const auto count = [&](int row, const char* item, int n) {
            return FailAtCell(gridId, BarCol(0) + 1, row, SpanMessage(s, item, n, kCountMin, kCountMax, 0));
        };
        const auto cover = [&](int row, const char* item, double v) {
            return FailAtCell(gridId, BarCol(0) + 2, row, SpanMessage(s, item, v, kCoverMin, kCoverMax, 0));
        };
        if (!SizeOk(c.memberWidth))
            return size(kColWidth, top, "部材幅", c.memberWidth);
        if (!SizeOk(c.memberHeight))
            return size(kColHeight, top, "部材高", c.memberHeight);
        if (!SizeOk(c.webWidth1))
            return size(kColWeb, top, "頂版フランジ幅", c.webWidth1);
        if (!SizeOk(c.flangeThickness1))
            return size(kColFlange, top, "頂版フランジ厚", c.flangeThickness1);
        if (!SizeOk(c.flangeThickness2))
            return size(kColFlange, bottom, "底版フランジ厚", c.flangeThickness2);
        if (!CountOk(c.barTop1.count))
            return count(top, "頂版の１段目鉄筋本数", c.barTop1.count);
        if (!CoverOk(c.barTop1.cover))
            return cover(top, "頂版の１段目鉄筋かぶり", c.barTop1.cover);
        if (!CountOk(c.barBottom1.count))
            return count(bottom, "底版の１段目鉄筋本数", c.barBottom1.count);
        if (!CoverOk(c.barBottom1.cover))
            return cover(bottom, "底版の１段目鉄筋かぶり", c.barBottom1.cover);
        // The second layers come last, so they are compared with first-layer covers already found
        // in range.
        if (auto f = CheckSecondLayer(c.barTop1, c.barTop2, s, 0, gridId))
            return f;
        if (auto f = CheckSecondLayer(c.barBottom1, c.barBottom2, s, 1, gridId))
            return f;
    }
    return std::nullopt;
}

std::string FillFromSections(KukeiData& k, int spanCount, const KeijyoTateData& axis,
                             const KeijyoYokoData& sections, int culvertType)
{
    // Both refusals stand before the first write, so k is unchanged whenever a message is
    // returned.
    if (axis.spanCount != spanCount)
        return "連動先のデータ（断面定義、函軸定義）と縦方向検討用のスパン数が一致しません。";
    if (culvertType >= 3 && culvertType <= 5) // the three pipe types
        return "連動先の断面形状が矩形以外です。";
    const int spans = std::clamp(spanCount, 0, kMaxSpans);
    for (int s = 0; s < spans; ++s) {
        // The block whose stiffness section has the narrowest footing (the first of equal ones).
        int section = -1;
        const int blocks = std::clamp(axis.blockCount[s], 0, kMaxBlocks);
        for (int b = 0; b < blocks; ++b) {
            const int candidate = axis.blockSection[s][b];
            if (candidate < 0 || candidate >= kMaxSections)
                continue;
            // Strictly less keeps the earlier block on a tie: footings of 3.0, 2.5 and 2.5 pick
            // the second block. The test for a negative section must come first, because it keeps
            // -1 from being used as an index.
            if (section < 0 || sections.page[candidate][kStiffnessPage].footingWidth <
                                   sections.page[section][kStiffnessPage].footingWidth)
                section = candidate;
        }
        // A span with no usable block falls back to the first section.
        if (section < 0)
            section = 0;
        const SectionPage& p = sections.page[section][kStiffnessPage];
        // Spans with other type codes keep their old sizes, and the result is still an empty text.
        if (p.typeCode != kBox1 && p.typeCode != kBox2)
            continue;
        KukeiSection& c = k.section[s];
        // Walls of 0.3 and an inner width of 2.0 give a width of 2.6 and a web of 0.6. A second
        // cell of 2.0 behind a middle wall of 0.25 raises them to 4.85 and 0.85.
        c.memberWidth = 2 * p.wallThickness + axis.innerWidth;
        c.webWidth1 = 2 * p.wallThickness;
        if (p.typeCode == kBox2) {
            c.memberWidth += axis.innerWidth2 + p.middleWallThickness;
            c.webWidth1 += p.middleWallThickness;
        }
        c.memberHeight = axis.innerHeight + p.topThickness + p.bottomThickness;
        c.flangeThickness1 = p.topThickness;
        c.flangeThickness2 = p.bottomThickness;
        c.webWidth2 = c.webWidth1;
        c.reservedWidth = p.wallThickness;
    }
    return {};
}

} // namespace kukei
