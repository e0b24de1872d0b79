#pragma once
// The stress-check sections: bar sizes of the grid lists, the check of every span of the model and
// the fill of the section sizes from the box cross-sections (断面連動).
#include <string>

#include "main/dialogs/rules/CheckFailure.h"
#include "main/model/CulvertRecords.h"

namespace kukei {

inline constexpr int kBarSizes[6] = {13, 16, 19, 22, 25, 29};

// The grid of the sections: a span takes two rows (top slab, bottom slab) below the header; the
// sizes B, H, bo and t, then per bar layer its size, count and cover.
inline constexpr int kHeaderRows = 3;
inline constexpr int kColWidth = 2, kColHeight = 3, kColWeb = 4, kColFlange = 5;
inline constexpr int TopRow(int span) { return kHeaderRows + 2 * span; }
inline constexpr int BarCol(int layer) { return 6 + 3 * layer; }

// What a checked span takes: its sizes B, H, bo and t (m), and a layer's bar count and cover (mm).
inline constexpr double kSizeMin = 0.001, kSizeMax = 99.999;
inline constexpr int kCountMin = 1, kCountMax = 99;
inline constexpr int kCoverMin = 1, kCoverMax = 999;

// The list index of a bar size; a size not in the list shows as D13.
int BarIndex(int diameter);
// The bar size of a list index; 0 for an index outside the list.
int BarDiameter(int index);

// The spans 0 … spanCount-1 in order; a span of width 0 is not checked. A failure names the cell
// of grid gridId that holds the value.
CheckResult CheckKukei(const KukeiData& k, int spanCount, int gridId);

// Section sizes of every span from the narrowest-footing block section of the axis (box types 1
// and 2 only). Returns the refusal message, or an empty text when the sizes were filled.
std::string FillFromSections(KukeiData& k, int spanCount, const KeijyoTateData& axis,
                             const KeijyoYokoData& sections, int culvertType);

} // namespace kukei
