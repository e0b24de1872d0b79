#pragma once
// Loads of the embankment on the culvert: the soil above it ("土重", w = h × B × γ × α) and the
// surcharges on the embankment ("上載荷重"), as trapezoidal loads per span of the longitudinal model.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "main/model/ConditionRecords.h"
#include "main/model/CulvertRecords.h"

namespace embload {

// How the vertical earth-pressure coefficient α is set: always 1.0, or from h/B.
enum AlphaMode : int { kAlphaOne = 0, kAlphaFromRatio = 1 };

// α for the soil height h over a top slab of width B (1.0 for B = 0 or mode kAlphaOne).
double Alpha(int mode, double h, double b);
// The ratios h/B where α (from the ratio) steps up.
inline constexpr double kAlphaSteps[] = {1.0, 2.0, 3.0, 4.0};

// Top-slab width of a section by the type code of its self-weight page (0 where no load acts).
double SectionWidth(const SectionPage& selfWeight, const KeijyoTateData& axis);

// Width at x (m from the culvert's start) of the block there; atStart picks the block that starts at
// a block boundary, else the one that ends there. 0 outside every block.
double WidthAt(double x, bool atStart, const KeijyoTateData& axis, const KeijyoYokoData& sections);

// A load that did not fit into its span (20 loads at most).
struct Dropped {
    int span;          // from 1
    std::string name;  // UTF-8
    double start, end; // m from the span's left end
};

struct Result {
    TateLoadList list;             // only the generated loads
    std::vector<Dropped> dropped;  // in the order they were met
};

// Generates the loads from the embankment whose layers with chinkaFlag 1 are selected. The axis
// definition gives the widths B (B = 1 and α = 1 when it has no spans). Pure: reads only its inputs.
Result MakeEmbankmentLoads(const MoridoData& morido, int alphaMode, const TateModelData& model,
                           const KeijyoTateData& axis, const KeijyoYokoData& sections);

// Each layer's share of the samples MakeEmbankmentLoads takes at one breakpoint, just left (L) and
// right (R) of it.
struct LayerShare {
    double heightL = 0.0, heightR = 0.0;
    double weightL = 0.0, weightR = 0.0;
    double surchargeL = 0.0, surchargeR = 0.0;
};

// A breakpoint that the loads of some choice of layers have (those of every layer chosen have them
// all), with the layers' shares kept apart: the samples of a choice are the sums of its layers'
// shares at the breakpoints that are its own.
struct LayerPoint {
    double x = 0.0;              // m from the culvert's start, as the loads' ends
    bool always = false;         // the culvert's start or a span's or block's end: every choice's
    unsigned layers = 0;         // bit i: a vertex of layer i's shapes (a breakpoint once i is chosen)
    double widthL = 1.0, widthR = 1.0; // B of the load ending and of the load starting here
    std::vector<LayerShare> share; // by layer
};

struct LayerPoints {
    bool alphaFromHeight = false; // α may follow h/B (the axis is defined); else always 1
    std::vector<LayerPoint> points; // in order along the culvert
};

LayerPoints MakeLayerPoints(const MoridoData& morido, const TateModelData& model, const KeijyoTateData& axis,
                            const KeijyoYokoData& sections);

// Whether load j of a span is one of the kinds made here: a trapezoid named "土重" or "上載荷重".
bool IsEarthLoad(const TateLoadSpan& loads, int j);

// `current` with its earth loads replaced by those of `made`, span by span. Its other loads (the
// user's) stay before them when keepOthers, else they go. Loads beyond a span's limit are left out
// and listed, as MakeEmbankmentLoads lists them.
Result ReplaceEarthLoads(const TateLoadList& current, const Result& made, bool keepOthers);

// Whether load j of `have` is load k that 盛土荷重追加 made (an earth load of `made`) as the load
// list stores it: of the same kind and name, its places and intensities alike in their cells (to
// the mm and three decimals). A load typed over, or typed with such a name, is not.
bool IsMadeLoad(const TateLoadSpan& have, int j, const TateLoadSpan& made, int k);

// Rows of a list, span by span: bit j of span s for load j.
using RowMask = std::array<std::uint32_t, kMaxSpans>;
bool AnyRow(const RowMask& rows);

// The loads of `list` that are earth loads of `made` as the list stores them: of the same kind and
// name, their places and values equal to the mm and three decimals. A load typed over, or typed
// with such a name, is none of them.
RowMask MadeRows(const TateLoadList& list, const TateLoadList& made);

// Whether the user's load j, kept, stands in place of made load k: an earth load of the same
// name over a common stretch (a made load typed over, or typed with its name).
bool StandsInFor(const TateLoadSpan& kept, int j, const TateLoadSpan& made, int k);

// ReplaceEarthLoads, where the loads that go are those of `madeRows` (the others are the user's,
// whatever their names). A kept load of the user's stands in place of the made loads it stands
// in for (StandsInFor): they are not made beside it.
Result ReplaceMadeLoads(const TateLoadList& current, const RowMask& madeRows, const Result& made, bool keepOthers);

// The limit message of one span, with the loads that were left out listed below it.
std::string DroppedMessage(int span, const std::vector<Dropped>& dropped);

} // namespace embload
