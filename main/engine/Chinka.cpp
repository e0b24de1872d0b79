/*
 * Computes consolidation settlement in steps that share one ChinkaResult and add into
 * kentou.chinka. The soil is first cut into sub-layers with their overburden P0, then the
 * embankment is broken into line loads whose stresses add up in deltaP, and finally three method
 * passes turn P0, deltaP and qo into settlement. The passes need both pressures ready, and since
 * the steps append or accumulate, they rely on a zeroed result and on the positions' settlement
 * being reset first. Values are stored per sub-layer block and check position.
 */
#include "main/engine/Chinka.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "main/engine/ChinkaTime.h"
#include "main/engine/EngineMath.h"
#include "main/engine/MoridoLoadShapes.h"
#include "main/model/ConsolidationCurves.h"
#include "main/model/Geometry.h"
#include "main/model/Tolerance.h"
#include "main/model/ValueArrays.h"

namespace {

// Strips that each embankment shape and each surcharge stretch is cut into; a 20 m wide shape
// gives line loads 0.02 m apart.
constexpr int kSlices = 1000;
constexpr double kMinConsolidationSurcharge = 1e-10;

int SubLayerCount(const ChinkaResult& result)
{
    return std::clamp(static_cast<int>(result.count), 0, kMaxSubLayers);
}

// Appends at result.count, so the count must be 0 when a new calculation starts. Once
// kMaxSubLayers is reached, further sub-layers are not added.
void AddSubLayer(ChinkaResult& r, double depth, double thick, double gamma, double qo)
{
    const int k = r.count;
    if (k >= kMaxSubLayers)
        return;
    r.depth[k] = depth;
    r.thick[k] = thick;
    r.gamma[k] = gamma;
    r.qo[k] = qo;
    r.count = k + 1;
}

// z^3 / (r^2 + z^2)^2, or 0 when the divisor is below 1e-10 (as DivideSafe).
inline double StressFactor(double r2, double z2, double z3)
{
    // The divisor vanishes only close to the load itself, where both the distance and the depth
    // are near 0.
    const double d = r2 + z2;
    const double den = d * d;
    return std::fabs(den) >= 1e-10 ? z3 / den : 0.0;
}

// Adds the stress of a line load P at xc to every sub-layer and position: most of the time of the
// ground calculation. Without trapping math the divisor's guard becomes a select and the inner loop
// vectorises, in a variant per vector width; every sum keeps its order and nothing is contracted,
// so each variant gives the same bits.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
__attribute__((target_clones("avx512f", "avx2", "default"),
               optimize("no-trapping-math", "vect-cost-model=dynamic")))
#endif
void AddLineLoad(ChinkaResult& r, const KentouData& kentou, const double* z, double P, double xc)
{
    const int positions = PositionCount(kentou);
    const int layers = SubLayerCount(r);
    const double c = 2.0 * P / std::numbers::pi;
    double r2[kMaxKentouPositions];
    for (int s = 0; s < positions; ++s) {
        const double dx = std::fabs(xc - kentou.position[s]);
        // The squared distances do not depend on depth, so they are worked out once and reused for
        // every sub-layer.
        r2[s] = dx * dx;
    }
    for (int k = 0; k < layers; ++k) {
        const double z2 = z[k] * z[k];
        const double z3 = z[k] * z[k] * z[k];
        double* dp = r.blocks[k].deltaP;
        // StressFactor written out: a call would not inline across the differing options.
        for (int s = 0; s < positions; ++s) {
            const double d = r2[s] + z2;
            const double den = d * d;
            dp[s] += c * (std::fabs(den) >= 1e-10 ? z3 / den : 0.0);
        }
    }
}

// Fixed placement of the surcharges of layer i in the consolidation load, keyed by the layer.
void SurchargePlacement(int type, int i, int& b, int& a)
{
    // Layers count from 0. Type 5, for example, gives b and a as 1 and 4 for layer 0, 1 and 3 for
    // layer 1, and 0 and 3 for layer 2.
    b = 1, a = 4;
    if ((i == 1 && type == 3) || (i == 2 && (type == 5 || type == 9)))
        b = 0, a = 3;
    else if (i == 1 && type == 5)
        a = 3;
}

// Pressure at which mv and cv are read.
double CurvePressure(int method, double P0, double dP, double qo)
{
    // Method 2 takes the arithmetic mean of the pressures before and after loading, any other
    // value the geometric mean. With P0 = 50, dP = 50 and qo = 0 these are 75 and about 70.7.
    if (method == 2)
        return P0 + qo + (dP - qo) / 2.0;
    return FiniteOrZero(std::sqrt((P0 + dP) * (P0 + qo)));
}

// Visits the positions of every sub-layer whose soil layer uses the method.
template <typename F>
void ForMethod(const SoilData& soil, KentouData& kentou, ChinkaResult& result, int method,
               F&& settle)
{
    const int positions = PositionCount(kentou);
    for (int k = 0; k < SubLayerCount(result); ++k) {
        const int j = SubLayerSoilIndex(soil, result, k);
        if (soil.chinkaMethod[j] != method)
            continue;
        // A layer of no thickness settles nothing and has no pressure to read a curve at.
        if (!(result.thick[k] > 0.0))
            continue;
        ChinkaSubLayerBlock& blk = result.blocks[k];
        for (int s = 0; s < positions; ++s) {
            // P must be stored before the callback runs, because the mv method reads its curve at
            // blk.P.
            blk.P[s] = CurvePressure(soil.mvCvPMethod, blk.P0[s], blk.deltaP[s], result.qo[k]);
            double S = FiniteOrZero(settle(j, k, s, blk));
            // Swelling counts as no settlement, so one sub-layer's heave does not offset another's
            // compression.
            if (S < 0.0)
                S = 0.0;
            blk.S[s] = S;
            kentou.chinka[s] += S;
        }
    }
}

} // namespace

// Directly below the load the factor reduces to 1/z: P = 100, r = 0 and z = 2 give 200/pi * 0.5,
// about 31.8.
double LineLoadStress(double P, double r, double z)
{
    return 2.0 * P / std::numbers::pi * StressFactor(r * r, z * z, z * z * z);
}

// Compares running sums of bottom depths, not the depths themselves. With layer bottoms 2, 5, 9
// and water at 3, the sub-layer bottoms are 2, 3, 5, 9. For k = 2 the sum before it is 2 + 3 = 5;
// the soil sums are 2, 7, 16, and the first above 5 belongs to layer 1, the one that was split.
// The water depth added by a split is smaller than every later bottom, so the deeper layers still
// match.
int SubLayerSoilIndex(const SoilData& soil, const ChinkaResult& result, int k)
{
    const int layers = std::clamp(static_cast<int>(soil.layerCount), 1, kMaxSoilLayers);
    k = std::clamp(k, 0, kMaxSubLayers);
    double s = 0.0;
    for (int i = 0; i < k; ++i)
        s += result.depth[i];
    double sum = 0.0;
    for (int j = 0; j < layers; ++j) {
        sum += soil.depth[j];
        if (sum > s)
            return j;
    }
    return layers - 1;
}

void MakeChinkaSubLayers(const KihonData& kihon, const SoilData& soil, KentouData& kentou,
                         ChinkaResult& result)
{
    const int layers = std::clamp(static_cast<int>(soil.layerCount), 0, kMaxSoilLayers);
    const double limit = soil.depthChinka;
    // Layers used: those above the first bound (the surface included) at or below the influence
    // depth, the last one cut there. A limit below every layer uses them all uncut.
    int n = layers;
    double cutBottom[kMaxSoilLayers] = {};
    double top[kMaxSoilLayers] = {};
    for (int i = 0; i < layers; ++i) {
        top[i] = i == 0 ? 0.0 : soil.depth[i - 1];
        cutBottom[i] = soil.depth[i];
    }
    // With bottoms 2, 5, 9, a limit of 6 uses three layers and cuts the third at 6; a limit of 5
    // uses two; a limit of 0 stops at the surface and leaves no sub-layers.
    for (int j = 0; j <= layers; ++j) {
        const double bound = j == 0 ? 0.0 : soil.depth[j - 1];
        if (bound > limit - kGeomTol) {
            n = j;
            if (j > 0)
                cutBottom[j - 1] = limit;
            break;
        }
    }

    const double wd = soil.waterDepth;
    const double gw = kihon.unitWeightWater;
    // A water table within the tolerance of a layer's top must not split a layer, or a sliver of
    // almost no thickness would result.
    const bool atBoundary = ContainsNear(top, n, wd, kGeomTol);
    for (int i = 0; i < n; ++i) {
        const double wet = soil.unitWeightWet[i];
        const double sub = soil.unitWeightSat[i] - gw;
        // The part above the water keeps the wet weight and the part below gets the saturated
        // weight less that of water. A layer from 2 to 5 with water at 3 becomes sub-layers 1 and
        // 2 thick, both with the layer's qo.
        if (!atBoundary && top[i] < wd && wd < cutBottom[i]) {
            AddSubLayer(result, wd, wd - top[i], wet, soil.qo[i]);
            AddSubLayer(result, cutBottom[i], cutBottom[i] - wd, sub, soil.qo[i]);
            continue;
        }
        const bool submerged = atBoundary ? wd <= soil.depth[i] - kGeomTol : wd <= soil.depth[i];
        AddSubLayer(result, soil.depth[i], cutBottom[i] - top[i], submerged ? sub : wet, soil.qo[i]);
    }

    const int positions = PositionCount(kentou);
    double above = 0.0;
    // P0 is taken at mid-height: the full weight of everything above plus half of the sub-layer's
    // own. Weights of 36 and 24 give 18 and then 36 + 12 = 48, the same at each position.
    for (int k = 0; k < SubLayerCount(result); ++k) {
        const double own = result.gamma[k] * result.thick[k];
        std::fill(result.blocks[k].P0, result.blocks[k].P0 + positions, above + own / 2.0);
        above += own;
    }
    // The method passes add to these totals, so they have to start from 0.
    std::fill(kentou.chinka, kentou.chinka + positions, 0.0);
}

// Needs the sub-layers in place, as their thicknesses fix the depths at which stress is added. It
// only adds to deltaP, so running it twice on one result would double the stress.
void CalcChinkaLoadStress(const MoridoData& morido, const KentouData& kentou, ChinkaResult& result)
{
    double z[kMaxSubLayers] = {};
    double above = 0.0;
    for (int k = 0; k < SubLayerCount(result); ++k) {
        // Mid-height again, to match P0: thicknesses 2 and 3 give depths 1 and 3.5.
        z[k] = above + result.thick[k] / 2.0;
        above += result.thick[k];
    }

    std::vector<LoadShape> shapes;
    std::vector<unsigned char> flags;
    std::vector<double> weights;
    MakeMoridoSoilShapes(morido, shapes, flags, weights);
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        const LoadShape& shape = shapes[i];
        if (!flags[i] || shape.kind == 0)
            continue;
        const int points = shape.kind == 1 ? 3 : 4;
        const double xmin = *std::min_element(shape.x, shape.x + points);
        const double xmax = *std::max_element(shape.x, shape.x + points);
        const double dx = (xmax - xmin) / kSlices;
        double xa = xmin;
        for (int j = 0; j < kSlices; ++j) {
            // Each strip is a trapezoid whose area times the shape's weight acts as a line load at
            // its middle. Heights 2 and 2.02 over a width of 0.01 give an area of 0.0201.
            const double xb = xa + dx;
            const double P =
                (ShapeHeightAt(shape, xa) + ShapeHeightAt(shape, xb)) * dx / 2.0 * weights[i];
            AddLineLoad(result, kentou, z, P, (xa + xb) / 2.0);
            xa = xb;
        }
    }

    const int layers = std::clamp(static_cast<int>(morido.layerCount), 0, kMaxMoridoLayers);
    for (int i = 0; i < layers; ++i) {
        const MoridoLayer& l = morido.layer[i];
        if (!l.chinkaFlag)
            continue;
        int b = 1, a = 4;
        SurchargePlacement(morido.moridoType, i, b, a);
        for (int k = 0; k < kMoridoSegments; ++k) {
            const double q = l.surcharge[k];
            double xs = 0.0, xe = 0.0;
            // The order of the tests matters little for the result, but xs and xe are meaningful
            // only after SurchargeStretch has returned true.
            if (std::fabs(q) < kMinConsolidationSurcharge ||
                !SurchargeStretch(l, morido.settingMode == 1, b, a, k, xs, xe))
                continue;
            const double dx = (xe - xs) / kSlices;
            double xa = xs;
            for (int j = 0; j < kSlices; ++j) {
                // The surcharge is uniform over its stretch, so each strip carries the same load q
                // * dx.
                AddLineLoad(result, kentou, z, q * dx, xa + dx / 2.0);
                xa += dx;
            }
        }
    }
}

void CalcChinkaElogP(const SoilData& soil, const CurveData (&elogP)[kMaxCurves], KentouData& kentou,
                     ChinkaResult& result)
{
    ForMethod(soil, kentou, result, 1, [&](int j, int k, int s, ChinkaSubLayerBlock& blk) {
        const double P0 = blk.P0[s], dP = blk.deltaP[s], qo = result.qo[k];
        // ePMethod selects the pressures between which the void ratio is read. With P0 = 50, dP =
        // 80 and qo = 60, the default goes from 110 to 130, method 2 from 60 to 140 and method 3
        // from 60 to 130.
        double p1 = P0 + qo, p2 = P0 + dP;
        if (soil.ePMethod == 2) {
            p1 = P0 < qo ? qo : P0;
            p2 = p1 + dP;
        } else if (soil.ePMethod == 3) {
            p1 = std::max(P0, qo);
        }
        const double e0 = GetElogPValue(elogP, soil.elogpNo[j], p1);
        const double e1 = GetElogPValue(elogP, soil.elogpNo[j], p2);
        blk.e0[s] = e0;
        blk.e1[s] = e1;
        // Written as a negated comparison so that a NaN void ratio also ends here, with no
        // settlement.
        if (!(1.0 + e0 > 0.0))
            return 0.0;
        // Void ratios 2.0 and 1.85 in a sub-layer 2 thick give 0.15 / 3 * 2 = 0.1.
        return (e0 - e1) / (1.0 + e0) * result.thick[k];
    });
}

void CalcChinkaMv(const SoilData& soil, const CurveData (&logMv)[kMaxCurves], KentouData& kentou,
                  ChinkaResult& result)
{
    ForMethod(soil, kentou, result, 2, [&](int j, int k, int s, ChinkaSubLayerBlock& blk) {
        const double mv = GetLogPCurveValue(logMv, soil.logMvNo[j], blk.P[s]);
        blk.mv[s] = mv;
        // Only the stress beyond qo compresses the layer; where deltaP is below qo the product is
        // negative and ForMethod makes it 0.
        return mv * (blk.deltaP[s] - result.qo[k]) * result.thick[k];
    });
}

void CalcChinkaCc(const SoilData& soil, const CurveData (&elogP)[kMaxCurves], KentouData& kentou,
                  ChinkaResult& result)
{
    ForMethod(soil, kentou, result, 3, [&](int j, int k, int s, ChinkaSubLayerBlock& blk) {
        const double P0 = blk.P0[s], dP = blk.deltaP[s], qo = result.qo[k];
        // ePMethod affects only the pressure at which e0 is read; the logarithm below uses P0 + qo
        // in every case.
        const double p1 = (soil.ePMethod == 2 || soil.ePMethod == 3) ? std::max(P0, qo) : P0 + qo;
        const double e0 = GetElogPValue(elogP, soil.elogpNo[j], p1);
        blk.e0[s] = e0;
        if (!(1.0 + e0 > 0.0) || !(P0 + qo > 0.0))
            return 0.0;
        // With cc = 0.5, e0 = 1.5, thickness 2, P0 = 50, dP = 60 and qo = 5, this is 0.2 * 2 *
        // log10(110 / 55), about 0.12.
        return soil.cc[j] / (1.0 + e0) * result.thick[k] * SafeLog10((P0 + dP) / (P0 + qo));
    });
}

void CalcChinka(const KihonData& kihon, const SoilData& soil, const ChinkaInputs& inputs, KentouData& kentou,
                ChinkaResult& result, ChinkaTimeResult& timeResult)
{
    // Times of an earlier run must not outlive a run without the time part.
    ZeroRecord(timeResult);
    // Returning before the sub-layer step keeps the entered settlements, which that step would
    // reset to 0.
    if (kihon.inputChinka)
        return;
    ZeroRecord(result);
    MakeChinkaSubLayers(kihon, soil, kentou, result);
    CalcChinkaLoadStress(inputs.morido, kentou, result);
    // Each pass handles only the layers set to its own method, so a position's total can combine
    // all three.
    CalcChinkaElogP(soil, inputs.elogP, kentou, result);
    CalcChinkaMv(soil, inputs.logMv, kentou, result);
    CalcChinkaCc(soil, inputs.elogP, kentou, result);
    CalcChinkaTime(kihon, soil, inputs.morido, inputs.logCv, kentou, result, timeResult);
}
