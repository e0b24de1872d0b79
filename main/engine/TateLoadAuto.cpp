/*
 * Builds the permanent loads of the culvert body, block by block, from the axis definition and the
 * cross-section pages. MakeTateLoadAuto empties load case 1 in both states and fills it by three
 * passes for self weight, inner water and snow; these go through AddBlockLoad to AddTateLoad,
 * which takes the first free slot of the span. The weights come from CalcDanmenWeights, which also
 * leaves its area terms on the page, so the calculation has a side effect that the report relies
 * on. The water areas are recorded in global tables. A weight entered by hand replaces all three
 * kinds of load for its block.
 */
#include "main/engine/TateLoadAuto.h"
#include "main/engine/EngineMath.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "main/model/DomainCodes.h"
#include "main/model/Tolerance.h"
#include "main/model/ValueArrays.h"
#include "platform/text/Cp932.h"
#include "platform/text/NumberFormat.h"

namespace {

constexpr double kDegPerRad = 57.29577951308232;
// Smallest amount that counts as a load; it also decides whether a weight was entered and whether
// there is snow.
constexpr double kMinLoad = 1e-10;

using namespace sectionpage::weight;

// The static inside each of these functions keeps the converted text, so the conversion runs once,
// on the first call.
const std::string& SelfWeightName() { static const std::string s = text::Cp932("自重"); return s; }
const std::string& EnteredWeightName() { static const std::string s = text::Cp932("自重+水重"); return s; }
const std::string& WaterName() { static const std::string s = text::Cp932("水重"); return s; }
const std::string& SnowName() { static const std::string s = text::Cp932("雪"); return s; }
const std::string& NormalCaseName() { static const std::string s = text::Cp932("常時(自動作成)"); return s; }
const std::string& SeismicCaseName() { static const std::string s = text::Cp932("地震時(自動作成)"); return s; }

// Bounds the recorded count to the table, so that loops over blocks stay inside the arrays.
int BlockCount(const KeijyoTateData& axis, int span) { return Bounded(axis.blockCount[span], kMaxBlocks); }

// Section definition of a block, or -1 when the record names none that exists.
int BlockSection(const KeijyoTateData& axis, int span, int block)
{
    const int s = axis.blockSection[span][block];
    return (s >= 0 && s < kMaxSections) ? s : -1;
}

// A block starts where the lengths before it end: with blocks of 4, 5 and 6 m, block 2 starts at 9
// m and block 0 at 0.
double BlockStart(const KeijyoTateData& axis, int span, int block)
{
    return SumValues(axis.blockLength[span], block);
}

// Places q over the whole block and hands it back unrounded; AddTateLoad rounds only the stored
// copy.
double AddBlockLoad(const KeijyoTateData& axis, TateLoadList& list, int span, int block, double q,
                    const std::string& base)
{
    const double start = BlockStart(axis, span, block);
    AddTateLoad(list, span, start, start + axis.blockLength[span][block], q, base);
    return q;
}

double PipeMaterialWeight(const KihonData& kihon)
{
    switch (kihon.culvertType) {
    case culvert::kSteelPipe: return kihon.unitWeightSteel;
    case culvert::kDuctilePipe: return kihon.unitWeightDuctile;
    default: return kihon.unitWeightRC;
    }
}

// The ring and the lining are areas, while weight is already multiplied by the unit weights.
struct PipeWeight {
    double ring;
    double lining;
    double weight;
};

// Pipe ring of the axis definition's diameters; a ductile-iron pipe with a mortar lining has the
// lining inside the ring (the entered inner diameter is that of the lining).
PipeWeight CalcPipeWeight(const KihonData& kihon, const KeijyoTateData& axis)
{
    const double D = axis.outerDiameter;
    const double d = axis.innerDiameter;
    const bool lined = kihon.culvertType == culvert::kDuctilePipe && !IsZeroTol(axis.mortarThickness);
    // Inner diameter of the metal. With D = 1.0, d = 0.8 and 0.01 of mortar it is 0.82, which
    // gives a ring of about 0.2573 and a lining of about 0.0254.
    const double dr = lined ? d + 2.0 * axis.mortarThickness : d;
    PipeWeight p{};
    p.ring = kPi * (D * D - dr * dr) / 4.0;
    p.lining = lined ? kPi * (dr * dr - d * d) / 4.0 : 0.0;
    p.weight = p.lining * kihon.unitWeightMortar + p.ring * PipeMaterialWeight(kihon);
    return p;
}

// Encasement of width 2·t_w + diameter on a footing slab, top corners chamfered, hole taken off.
void EncasementTerms(const SectionPage& page, double diameter, double terms[3])
{
    const double hc = page.haunch;
    // The footing thickness is taken off the height because terms[2] counts the slab over its full
    // width. Two chamfer triangles of hc by hc together make hc squared. With walls of 0.3, a
    // diameter of 1.0, slabs of 0.3 each, a footing of 0.1 and a haunch of 0.1, this is 1.6 * 1.5
    // - 0.01 = 2.39.
    terms[0] = (2.0 * page.wallThickness + diameter) *
                   (page.topThickness + diameter + page.bottomThickness - page.footingThickness) -
               hc * hc;
    // The hole is kept as a positive area; CalcDanmenWeights subtracts it when it forms the total.
    terms[1] = kPi * diameter * diameter / 4.0;
    terms[2] = page.footingWidth * page.footingThickness;
}

} // namespace

double CalcHaunchArea(const KihonData&, const KeijyoTateData& axis, const SectionPage& page)
{
    if (page.autoCalc != 1)
        return 0.0;
    // One haunch is a triangle of half height times width, and a cell has two at the top and two
    // at the bottom, so the halves cancel. Haunches of 0.15 by 0.15 throughout give 0.045 for one
    // cell.
    const double a = axis.topHaunchHeight * axis.topHaunchWidth + axis.bottomHaunchHeight * axis.bottomHaunchWidth;
    if (page.typeCode == kBox1)
        return a;
    if (page.typeCode == kBox2)
        return 2.0 * a;
    return 0.0;
}

// Works upwards through the bands of the cell: inside the bottom haunches, between the haunches,
// inside the top haunches, and above the inner height. The result is what AddWaterLoad deducts
// from the full rectangle of water.
double CalcHaunchWaterArea(const KihonData&, const KeijyoTateData& axis, const SectionPage& page, double h)
{
    if (IsZeroTol(h) || page.autoCalc != 1)
        return 0.0;
    const double bh = axis.bottomHaunchHeight;
    const double bw = axis.bottomHaunchWidth;
    const double th = axis.topHaunchHeight;
    const double tw = axis.topHaunchWidth;
    const double H = axis.innerHeight;
    const double bottom = bh * bw;
    double a;
    if (IsGreaterTol(h, 0.0) && IsLessEqualTol(h, bh)) {
        // Whole bottom pair less the part still above the water. For haunches of 0.2 by 0.2 and a
        // level of 0.1 this is 0.04 - 0.01 = 0.03.
        a = bottom - DivideSafe(bw, bh) * (bh - h) * (bh - h);
    } else if (IsGreaterTol(h, bh) && IsLessEqualTol(h, H - th)) {
        a = bottom;
    } else if (IsBetweenTol(H - th, h, H)) {
        // Height of water inside the top haunches; their submerged part grows with its square, so
        // 0.1 of water in haunches of 0.2 by 0.2 adds 0.01.
        const double w = h - (H - th);
        a = bottom + DivideSafe(tw, th) * w * w;
    } else {
        a = bottom + th * tw;
    }
    return page.typeCode == kBox2 ? 2.0 * a : a;
}

// Uses the symmetry of the circle: one formula gives the larger part cut off by the water surface,
// and the level decides whether that part or the rest is dry. With D = 2 and h = 0.5 the dry area
// is about 2.527, and with h = 1.5 about 0.614.
double CalcPipeDryArea(double D, double h)
{
    const double r = D / 2.0;
    // A level below the bottom means an empty pipe, for which the formula gives the full circle.
    h = std::max(h, 0.0);
    if (h >= D)
        return 0.0;
    const double circle = kPi * r * r;
    // At the centre e would be 0, so the half circle is returned before the division by e.
    if (IsEqualTol(h, r))
        return circle / 2.0;
    // e is the distance of the water surface from the centre, g half the width of the surface, and
    // theta half the angle it spans at the centre, in degrees.
    const double e = std::fabs(r - h);
    const double g = std::sqrt(std::max(r * r - e * e, 0.0));
    const double theta = std::atan(DivideSafe(g, e)) * kDegPerRad;
    // Two sectors and two triangles between the surface and the centre line, plus the half circle
    // on the other side of that line.
    const double below = (180.0 - 2.0 * theta) * kPi * r * r / 360.0 + e * g + circle / 2.0;
    return h < r ? below : circle - below;
}

double CalcDanmenWeights(const KihonData& kihon, const KeijyoTateData& axis, SectionPage& page)
{
    const double tw = page.wallThickness;
    const double tm = page.middleWallThickness;
    const double B = page.footingWidth;
    const double tf = page.footingThickness;
    const double slabs = page.topThickness + page.bottomThickness;
    // Starting from 0 means that an unknown type code also clears the terms left on the page.
    double t[3] = {0.0, 0.0, 0.0};
    double pipe = 0.0; // weight of a pipe inside the section
    // Tells whether the total area is to be weighed as concrete. A bare pipe brings its own weight
    // instead, and an encasement with a pipe has both.
    bool concrete = true;
    switch (page.typeCode) {
    case kBox1: {
        const double W = 2.0 * tw + axis.innerWidth;
        // Side walls over the inner height plus both slabs over the full width. A cell of 2 by 2
        // with 0.3 everywhere has W = 2.6 and 1.2 + 1.56 = 2.76.
        t[0] = 2.0 * axis.innerHeight * tw + slabs * W;
        t[1] = CalcHaunchArea(kihon, axis, page);
        // Only the footing outside the body is added, since the body's width is already in the
        // slabs: a footing of 3.0 by 0.3 under W = 2.6 adds 0.12.
        t[2] = (B - W) * tf;
        break;
    }
    case kBox2: {
        const double W = 2.0 * tw + tm + axis.innerWidth + axis.innerWidth2;
        t[0] = (2.0 * tw + tm) * axis.innerHeight + slabs * W;
        t[1] = CalcHaunchArea(kihon, axis, page);
        t[2] = (B - W) * tf;
        break;
    }
    case kPipe: {
        const PipeWeight p = CalcPipeWeight(kihon, axis);
        t[0] = p.ring;
        t[1] = p.lining;
        pipe = p.weight;
        concrete = false;
        break;
    }
    case kEncasedOuter:
        EncasementTerms(page, axis.outerDiameter, t);
        break;
    // Here the hole has the inner diameter, and no pipe weight is added.
    case kEncasedInner:
        EncasementTerms(page, axis.innerDiameter, t);
        break;
    case kEncasedWithPipe:
        EncasementTerms(page, axis.outerDiameter, t);
        pipe = CalcPipeWeight(kihon, axis).weight;
        break;
    case kOpen1: {
        const double W = 2.0 * tw + page.innerWidth1;
        // The wall height includes the bottom slab, so the slab is taken off here and counted
        // once, in the next term.
        t[0] = 2.0 * tw * (page.wallHeight - page.bottomThickness);
        t[1] = W * page.bottomThickness;
        t[2] = (B - W) * tf;
        break;
    }
    case kOpen2: {
        const double W = 2.0 * tw + tm + page.innerWidth1 + page.innerWidth2;
        t[0] = (2.0 * tw + tm) * (page.wallHeight - page.bottomThickness);
        t[1] = W * page.bottomThickness;
        t[2] = (B - W) * tf;
        break;
    }
    default:
        concrete = false;
        break;
    }
    const bool encased = page.typeCode == kEncasedOuter || page.typeCode == kEncasedInner ||
                         page.typeCode == kEncasedWithPipe;
    // In the encased types the second term is the hole and has to be subtracted; elsewhere all
    // three are material.
    const double total = encased ? t[0] - t[1] + t[2] : t[0] + t[1] + t[2];
    std::copy(t, t + 3, page.weightArea);
    page.weightAreaTotal = total;
    return (concrete ? total * kihon.unitWeightRC : 0.0) + pipe;
}

// Called for what it stores on the pages; the returned weights are dropped. A section shared by
// several blocks is simply calculated again with the same result.
void RecalcSectionWeights(const KihonData& kihon, const KeijyoTateData& axis, KeijyoYokoData& yoko)
{
    for (int i = 0; i < AxisSpans(axis); ++i)
        for (int j = 0; j < BlockCount(axis, i); ++j)
            if (const int s = BlockSection(axis, i, j); s >= 0)
                CalcDanmenWeights(kihon, axis, yoko.page[s][sectionpage::kSelfWeight]);
}

int AddTateLoad(TateLoadList& list, int span, double start, double end, double q, std::string_view baseCp932)
{
    // Rejects a span outside the table and a count that is negative or already full before any row
    // is touched.
    if (span < 0 || span >= kMaxSpans || list.loadCount[span] < 0 || list.loadCount[span] >= kMaxSpanLoads)
        return 0;
    TateLoadSpan& s = list.span[span];
    const int k = FindFirstZero(s.loadType, kMaxSpanLoads);
    // The count and the slot types are separate data, so the slot found is tested once more and a
    // used one is not overwritten.
    if (s.loadType[k] != 0)
        return 0;
    ++list.loadCount[span];
    s.loadType[k] = 4;
    s.loadValue[3][k] = start;
    s.loadValue[4][k] = end;
    // The same intensity at both ends makes the load uniform; 12.34567 is stored as 12.346.
    s.loadValue[5][k] = RoundDecimal(q, 3);
    s.loadValue[6][k] = RoundDecimal(q, 3);
    s.loadAuto[k] = 1;
    // Both numbers count from 1: the third slot of the first span gets the ending 1-3.
    text::SetText(s.loadName[k], std::string(baseCp932) + text::FormatC("%d-%d", span + 1, k + 1));
    return 1;
}

int AddSelfWeightLoad(const KihonData& kihon, const KeijyoTateData& axis, SectionPage& page,
                      TateLoadList& list, int span, int block, double entered)
{
    // The magnitude is tested, so a negative entry also counts as entered. In that case the
    // section is not calculated and its page keeps its earlier area terms.
    const bool given = std::fabs(entered) >= kMinLoad;
    const double q = given ? entered : CalcDanmenWeights(kihon, axis, page);
    AddBlockLoad(axis, list, span, block, q, given ? EnteredWeightName() : SelfWeightName());
    return q > kMinLoad ? 1 : 0;
}

int AddWaterLoad(const KihonData& kihon, const KeijyoTateData& axis, const SectionPage& page,
                 TateLoadList& list, int span, int block, double level, TateWaterData& water)
{
    const double d = axis.innerDiameter;
    const double D = axis.outerDiameter;
    double gross = 0.0;
    double deduct = 0.0;
    switch (page.typeCode) {
    case kBox1:
        gross = level * axis.innerWidth;
        deduct = CalcHaunchWaterArea(kihon, axis, page, level);
        break;
    case kBox2:
        gross = (axis.innerWidth + axis.innerWidth2) * level;
        deduct = CalcHaunchWaterArea(kihon, axis, page, level);
        break;
    case kPipe:
    case kEncasedInner:
    case kEncasedWithPipe:
        gross = kPi * d * d / 4.0;
        // The level is measured from the outer bottom, so the wall is taken off first: with D =
        // 1.0, d = 0.8 and a level of 0.5, the water stands 0.4 deep and half the pipe is dry.
        deduct = CalcPipeDryArea(d, level - (D - d) / 2.0);
        break;
    case kEncasedOuter:
        // Without a separate pipe the water fills the hole of the outer diameter, and the level
        // needs no shift.
        gross = kPi * D * D / 4.0;
        deduct = CalcPipeDryArea(D, level);
        break;
    case kOpen1: // open sections keep their own level in both states
        gross = page.innerWidth1 * page.waterLevel;
        break;
    case kOpen2:
        gross = (page.innerWidth1 + page.innerWidth2) * page.waterLevel;
        break;
    default:
        break;
    }
    const double w = (gross - deduct) * kihon.unitWeightWater;
    // No water, or a result that is not a number, clears the block's record so that areas from an
    // earlier run do not remain.
    if (!(w > kMinLoad)) {
        water.flag[span][block] = 0;
        water.grossArea[span][block] = 0.0;
        water.deductArea[span][block] = 0.0;
        return 0;
    }
    water.flag[span][block] = 1;
    water.grossArea[span][block] = gross;
    water.deductArea[span][block] = deduct;
    AddBlockLoad(axis, list, span, block, w, WaterName());
    return 1;
}

int AddSnowLoad(const KihonData& kihon, const KeijyoTateData& axis, TateLoadList& list, int span,
                int block, double width)
{
    const double q = AddBlockLoad(axis, list, span, block, kihon.unitWeightSnow * kihon.snowDepth * width, SnowName());
    return q > kMinLoad ? 1 : 0;
}

void MakeTateLoadAuto(const KihonData& kihon, const KeijyoTateData& axis, KeijyoYokoData& yoko,
                      TateLoadData& load)
{
    TateLoadList& listN = load.listN[0];
    TateLoadList& listE = load.listE[0];
    // Everything in case 1 goes, loads entered by hand included; the other cases keep theirs.
    listN = TateLoadList{};
    listE = TateLoadList{};
    const int spans = AxisSpans(axis);

    // Loads of a span come grouped: self weights, then inner water, then snow, each in block order.
    for (int i = 0; i < spans; ++i) {
        for (int j = 0; j < BlockCount(axis, i); ++j) {
            const int s = BlockSection(axis, i, j);
            if (s < 0)
                continue;
            const SectionPage& weights = yoko.page[s][sectionpage::kWeight];
            // When the weight page is not set to automatic, its footingThickness field carries the
            // entered weight. An entry of 0 falls back to the computed weight.
            const double entered = weights.autoCalc == 1 ? 0.0 : weights.footingThickness;
            AddSelfWeightLoad(kihon, axis, yoko.page[s][sectionpage::kSelfWeight], listN, i, j, entered);
            AddSelfWeightLoad(kihon, axis, yoko.page[s][sectionpage::kSelfWeight], listE, i, j, entered);
        }
    }
    for (int i = 0; i < spans; ++i) {
        for (int j = 0; j < BlockCount(axis, i); ++j) {
            const int s = BlockSection(axis, i, j);
            if (s < 0)
                continue;
            g_TateWaterN.flag[i][j] = 1;
            if (yoko.page[s][sectionpage::kWeight].autoCalc != 1)
                continue; // an entered weight includes the water
            // The geometry comes from the self-weight page, whereas the weight page only decides
            // whether the calculation applies.
            const SectionPage& page = yoko.page[s][sectionpage::kSelfWeight];
            AddWaterLoad(kihon, axis, page, listN, i, j, axis.waterLevelNormal, g_TateWaterN);
            AddWaterLoad(kihon, axis, page, listE, i, j, axis.waterLevelSeismic, g_TateWaterE);
        }
    }
    if (kihon.snowDepth > kMinLoad) {
        for (int i = 0; i < spans; ++i) {
            for (int j = 0; j < BlockCount(axis, i); ++j) {
                const int s = BlockSection(axis, i, j);
                if (s < 0 || yoko.page[s][sectionpage::kWeight].autoCalc != 1)
                    continue;
                // Snow is taken over the full footing width, the same in both states.
                const double width = yoko.page[s][sectionpage::kSelfWeight].footingWidth;
                AddSnowLoad(kihon, axis, listN, i, j, width);
                AddSnowLoad(kihon, axis, listE, i, j, width);
            }
        }
    }

    // MakeTateModel takes a case into a combination only where this flag is 1.
    load.includeN[0][0] = 1;
    load.includeE[0][0] = 1;
    // A name already present is kept; only an empty one is filled in.
    if (load.nameN[0][0] == '\0')
        text::SetText(load.nameN[0], NormalCaseName());
    if (load.nameE[0][0] == '\0')
        text::SetText(load.nameE[0], SeismicCaseName());
    load.caseModeN[0] = 1;
    load.caseModeE[0] = 1;
    // The factors of all cases return to their defaults, not just those of case 1, so values
    // entered before are replaced.
    for (int c = 0; c < kLoadCases; ++c) {
        load.factorN[c] = kDefaultFactorNormal;
        load.factorE[c] = kDefaultFactorSeismic;
    }
}
