/*
 * Turns soil layers, axis geometry and section pages into vertical and axial spring values for
 * each block of a span, in the normal and the earthquake state. CalcTateVal drives it: it finds
 * the ground modulus under a block, has a CalcSection function fill the element table, and passes
 * the resulting second moment to CalcKvIteration. The section functions share one scheme, in which
 * elements go in from index 0 without gaps and SumSectionElements, called last, writes the totals
 * just behind them. The iteration runs once per block with the normal α, and the earthquake values
 * are scaled from its result.
 */
#include "main/engine/TateVal.h"

#include <algorithm>
#include <cmath>

#include "main/engine/ConvertedModulus.h"
#include "main/engine/EngineMath.h"
#include "main/engine/ModulusFactor.h"
#include "main/model/CKd4App.h"
#include "main/model/DomainCodes.h"
#include "main/model/Geometry.h"
#include "main/model/Tolerance.h"
#include "main/model/ValueArrays.h"

namespace {

constexpr double kRigidBetaL = 1.5;
// Serves both as the step of β and as the tolerance that ends the walk in CalcKvIteration. A
// tolerance below half the step could let β hop to and fro around the solution without ending.
constexpr double kBetaStep = 1e-6;

using namespace sectionpage::stiffness;

// y is measured from the underside of the section and io is taken about the element's own
// centroid; SumSectionElements relies on both when it shifts the elements to the common axis.
void SetElement(TateValDetail& d, int k, double area, double y, double io)
{
    d.area[k] = area;
    d.centroid[k] = y;
    d.inertia0[k] = io;
}

// Footing projections beyond the outer width W on both sides, at the bottom of the section.
void SetProjections(TateValDetail& d, int k, const SectionPage& page, double W)
{
    const double P = (page.footingWidth - W) / 2.0;
    const double tf = page.footingThickness;
    SetElement(d, k, 2.0 * P * tf, tf / 2.0, 2.0 * RectInertia(P, tf));
}

// Slabs and outer walls of a closed box of outer width W.
void SetBoxShell(TateValDetail& d, const SectionPage& page, const KeijyoTateData& axis, double W)
{
    const double tt = page.topThickness;
    const double tb = page.bottomThickness;
    const double tw = page.wallThickness;
    const double H = axis.innerHeight;
    SetElement(d, 0, W * tt, tb + H + tt / 2.0, RectInertia(W, tt));
    SetElement(d, 1, W * tb, tb / 2.0, RectInertia(W, tb));
    SetElement(d, 2, 2.0 * tw * H, tb + H / 2.0, 2.0 * RectInertia(tw, H));
}

// The hollow circle is a single element, so its totals land at index 1. D = 1.0 and di = 0.8 give
// an area of π·0.36/4 = 0.283 with the centroid at 0.5.
void SetRing(TateValDetail& d, double D, double di)
{
    SetElement(d, 0, kPi * (D * D - di * di) / 4.0, D / 2.0, kPi * (std::pow(D, 4) - std::pow(di, 4)) / 64.0);
    SumSectionElements(d, 1);
}

// Walls of an open section standing on its bottom slab.
double OpenWallHeight(const SectionPage& page) { return page.wallHeight - page.bottomThickness; }

void CalcSectionProperties(TateValDetail& d, const SectionPage& page, const KeijyoTateData& axis,
                           int culvertType)
{
    switch (page.typeCode) {
    case kBox1: CalcSectionBox1(d, page, axis); break;
    case kBox2: CalcSectionBox2(d, page, axis); break;
    case kPipe:
        // Ductile and other pipes share one type code on the page, so the culvert type decides
        // whether a lining is taken off the ring.
        if (culvertType == culvert::kDuctilePipe)
            CalcSectionDuctilePipe(d, page, axis);
        else
            CalcSectionPipe(d, page, axis);
        break;
    case kEncasedPipe: CalcSectionEncasedPipe(d, page, axis); break;
    case kU1: CalcSectionU1(d, page, axis); break;
    case kU2: CalcSectionU2(d, page, axis); break;
    default: break; // no other code is used on the stiffness page
    }
}

// The culvert type matters for the plain pipe section alone; every other section, the encased pipe
// included, counts as concrete, and so does a pipe that is neither steel nor ductile.
double SectionModulus(const KihonData& kihon, int typeCode)
{
    if (typeCode != kPipe)
        return kihon.youngConcrete;
    if (kihon.culvertType == culvert::kSteelPipe)
        return kihon.youngSteel;
    if (kihon.culvertType == culvert::kDuctilePipe)
        return kihon.youngDuctile;
    return kihon.youngConcrete;
}

// The order is vertical and horizontal coefficient, then the same two times the width Bs. With kv
// 10000, ratioHV 0.5, Bs 2 and factor 1 it gives 10000, 5000, 20000, 10000.
TateValCoef MakeCoef(double kv, double ratioHV, double Bs, double factor)
{
    return {factor * kv, factor * (kv * ratioHV), factor * (kv * Bs), factor * (Bs * kv * ratioHV)};
}

} // namespace

double RectInertia(double w, double h) { return w * h * h * h / 12.0; }

// a and b are the parallel sides and may be swapped. With a = b the formula falls back to a·h³/12,
// the value of RectInertia.
double TrapezoidInertia(double a, double b, double h)
{
    return DivideSafe(h * h * h * (b * b + 4.0 * a * b + a * a), 36.0 * (a + b));
}

double CalcKv0(double alpha, double E_om) { return alpha * E_om * 3.3333333333333335; }

// A width of 0.3 returns kv0 itself and wider loading lowers it: Bv = 4.8 is 16 times the
// reference, and 16^-0.75 leaves one eighth of kv0.
double CalcKvFromWidth(double kv0, double Bv) { return kv0 * std::pow(Bv / 0.3, -0.75); }

double CalcBeta(double kv, double B, double EI) { return std::pow(DivideSafe(kv * B, 4.0 * EI), 0.25); }

// start and end are positions from the beginning of the span, and the axial spring is always
// derived from the vertical one. block is not checked here, so the caller must keep it within the
// arrays.
void SetBlockSpring(TateValSpan& span, int block, double start, double end, double spring, double ratio)
{
    span.blockStart[block] = start;
    span.blockEnd[block] = end;
    span.vertical[block] = spring;
    span.axial[block] = spring * ratio;
}

void SumSectionElements(TateValDetail& d, int elementCount)
{
    // One column stays free for the totals at index n, hence the upper limit of kSectionColumns -
    // 1.
    const int n = std::clamp(elementCount, 0, kSectionColumns - 1);
    for (int k = 0; k < n; ++k) {
        d.areaY[k] = d.area[k] * d.centroid[k];
        d.areaY2[k] = d.centroid[k] * d.areaY[k];
    }
    d.area[n] = SumValues(d.area, n);
    // This is just a column total of the table; the section's centroid yG comes from areaY and
    // area.
    d.centroid[n] = SumValues(d.centroid, n);
    d.areaY[n] = SumValues(d.areaY, n);
    d.inertia0[n] = SumValues(d.inertia0, n);
    d.areaY2[n] = SumValues(d.areaY2, n);
    d.yG = DivideSafe(d.areaY[n], d.area[n]);
    // Parallel axis theorem: moments are summed about the underside, then moved to yG. Areas 2 at
    // y 1 and 1 at y 4 give yG = 6/3 = 2 and 18 - 4·3 = 6, plus the elements' own inertia.
    d.inertia = (d.areaY2[n] + d.inertia0[n]) - d.yG * d.yG * d.area[n];
}

void CalcSectionBox1(TateValDetail& d, const SectionPage& page, const KeijyoTateData& axis)
{
    const double W = 2.0 * page.wallThickness + axis.innerWidth;
    SetBoxShell(d, page, axis, W);
    SetProjections(d, 3, page, W);
    SumSectionElements(d, 4);
}

// The middle wall takes index 3, which moves the projections to 4 and the element count to 5.
void CalcSectionBox2(TateValDetail& d, const SectionPage& page, const KeijyoTateData& axis)
{
    const double tm = page.middleWallThickness;
    const double H = axis.innerHeight;
    const double W = 2.0 * page.wallThickness + tm + axis.innerWidth + axis.innerWidth2;
    SetBoxShell(d, page, axis, W);
    SetElement(d, 3, tm * H, page.bottomThickness + H / 2.0, RectInertia(tm, H));
    SetProjections(d, 4, page, W);
    SumSectionElements(d, 5);
}

void CalcSectionPipe(TateValDetail& d, const SectionPage&, const KeijyoTateData& axis)
{
    SetRing(d, axis.outerDiameter, axis.innerDiameter);
}

void CalcSectionDuctilePipe(TateValDetail& d, const SectionPage&, const KeijyoTateData& axis)
{
    // The entered inner diameter is that of the mortar lining; the iron ring starts outside it.
    const double tmo = axis.mortarThickness;
    // An inner diameter of 1.00 with 0.01 of lining puts the inside of the iron at 1.02.
    const double di = IsZeroTol(tmo) ? axis.innerDiameter : axis.innerDiameter + 2.0 * tmo;
    SetRing(d, axis.outerDiameter, di);
}

void CalcSectionEncasedPipe(TateValDetail& d, const SectionPage& page, const KeijyoTateData& axis)
{
    const double D = axis.outerDiameter;
    const double hc = page.haunch;
    const double tb = page.bottomThickness;
    const double W = 2.0 * page.wallThickness + D;
    // The upper corners are cut by hc both sideways and downwards. With D 1.0, walls and slabs 0.2
    // and hc 0.1, W is 1.4, the top is 1.2 wide and the rectangle below the cut is 1.3 high.
    const double Wt = W - 2.0 * hc;
    const double Hr = page.topThickness + D + tb - hc;
    SetElement(d, 0, TrapezoidArea(W, Wt, hc), Hr + TrapezoidCentroid(W, Wt, hc), TrapezoidInertia(W, Wt, hc));
    SetElement(d, 1, W * Hr, Hr / 2.0, RectInertia(W, Hr));
    // The pipe's opening goes in as a negative element over the full rectangle and trapezoid, so
    // area and own inertia must both carry the minus sign; the summing then subtracts its moments
    // too.
    SetElement(d, 2, -kPi * D * D / 4.0, tb + D / 2.0, -kPi * std::pow(D, 4) / 64.0);
    SetProjections(d, 3, page, W);
    SumSectionElements(d, 4);
}

void CalcSectionU1(TateValDetail& d, const SectionPage& page, const KeijyoTateData&)
{
    const double tw = page.wallThickness;
    const double tb = page.bottomThickness;
    // The entered wall height includes the slab: 2.0 with a slab of 0.3 leaves a wall of 1.7 with
    // its centroid at 1.15.
    const double Hw = OpenWallHeight(page);
    const double W = 2.0 * tw + page.innerWidth1;
    SetElement(d, 0, 2.0 * tw * Hw, tb + Hw / 2.0, 2.0 * RectInertia(tw, Hw));
    SetElement(d, 1, W * tb, tb / 2.0, RectInertia(W, tb));
    SetProjections(d, 2, page, W);
    SumSectionElements(d, 3);
}

void CalcSectionU2(TateValDetail& d, const SectionPage& page, const KeijyoTateData&)
{
    const double tw = page.wallThickness;
    const double tm = page.middleWallThickness;
    const double tb = page.bottomThickness;
    const double Hw = OpenWallHeight(page);
    const double W = 2.0 * tw + tm + page.innerWidth1 + page.innerWidth2;
    SetElement(d, 0, 2.0 * tw * Hw, tb + Hw / 2.0, 2.0 * RectInertia(tw, Hw));
    SetElement(d, 1, tm * Hw, tb + Hw / 2.0, RectInertia(tm, Hw));
    SetElement(d, 2, W * tb, tb / 2.0, RectInertia(W, tb));
    SetProjections(d, 3, page, W);
    SumSectionElements(d, 4);
}

double CalcKvIteration(TateValDetail& d, double B, double L, double E_om, double E, double alpha, int unitSI)
{
    // ModulusFactor brings the entered E to the unit system of kv, so that the quotient in
    // CalcBeta is consistent.
    const double EI = E * d.inertia * ModulusFactor(unitSI);
    const double kv0 = CalcKv0(alpha, E_om);
    const double rigidWidth = std::sqrt(B * L);
    // The walk starts from the β of a rigid body. If that already gives β·L within the limit, the
    // first pass repeats the same numbers, the difference is zero and the loop ends at once.
    double bv = rigidWidth;
    double kv = CalcKvFromWidth(kv0, bv);
    double beta = CalcBeta(kv, B, EI);
    double betaL = 0.0;
    double next = beta;
    unsigned char rigid = 1;
    for (;;) {
        betaL = L * beta;
        rigid = betaL > kRigidBetaL ? 0 : 1;
        // With B = 5 and L = 10, β = 0.12 gives β·L = 1.2 and the rigid width √50 = 7.07, while β
        // = 0.2 gives 2.0 and √(5/0.2) = 5.0.
        bv = rigid ? rigidWidth : std::sqrt(DivideSafe(B, beta));
        kv = CalcKvFromWidth(kv0, bv);
        next = CalcBeta(kv, B, EI);
        // A difference that is not a number ends the walk as well.
        if (!(std::fabs(next - beta) >= kBetaStep))
            break;
        // β walks towards β' in fixed steps; the results depend on this walk, so it is kept.
        beta += next > beta ? kBetaStep : -kBetaStep;
    }
    // The stored β is the one computed from the final kv, whereas β·L belongs to the walked value
    // that chose Bv, so the two can differ by up to a step times L.
    d.beta = FiniteOrZero(next);
    d.betaL = FiniteOrZero(betaL);
    d.bv = FiniteOrZero(bv);
    d.kv0 = FiniteOrZero(kv0);
    d.rigid = rigid;
    return FiniteOrZero(kv);
}

void CalcTateVal(const KihonData& kihon, const SoilData& soil, const KeijyoTateData& axis,
                 const KeijyoYokoData& yoko, TateValData& val, int kvSpanMode, TateValResult& result)
{
    // Both records are cleared first because unused blocks, and the details of blocks without a
    // section, are never written below.
    ZeroRecord(val);
    ZeroRecord(result);
    // kv0 is proportional to α, so this quotient turns the normal kv into the earthquake one
    // without a second iteration; Bv and β stay those of the normal state.
    const double ratio = DivideSafe(kihon.alphaSeismic, kihon.alphaNormal);
    const double ratioHV = kihon.ratioHV;
    const double baseMin = theApp.GetMinSectionValue(axis, yoko);
    const int spans = AxisSpans(axis);
    for (int i = 0; i < spans; ++i) {
        const int blocks = std::clamp(axis.blockCount[i], 0, kMaxBlocks);
        const double* lengths = axis.blockLength[i];
        const double spanLength = SumValues(lengths, blocks);
        double pos = 0.0;
        for (int j = 0; j < blocks; ++j) {
            const double L = kvSpanMode != 0 ? spanLength : lengths[j];
            const double start = pos;
            // Advances before the section check, so a block that is skipped still shifts its
            // successors: lengths 5 and 7 give 0 to 5 and 5 to 12.
            pos += lengths[j];
            const int s = axis.blockSection[i][j];
            if (s < 0 || s >= kMaxSections) {
                // No such section: the block keeps its extent without springs.
                SetBlockSpring(val.normal[i], j, start, pos, 0.0, ratioHV);
                SetBlockSpring(val.seismic[i], j, start, pos, 0.0, ratioHV);
                continue;
            }
            const SectionPage& stiff = yoko.page[s][sectionpage::kStiffness];
            const SectionPage& coef = yoko.page[s][sectionpage::kCoefficient];
            const SectionPage& weights = yoko.page[s][sectionpage::kWeight];

            // A base slab thicker than the thinnest one starts that much deeper.
            const double offset = coef.bottomThickness - baseMin;
            double thick[kMaxSoilLayers] = {};
            int next = 0;
            const int first = std::clamp(theApp.GetLayerThicknesses(thick, soil, soil.depthTate, &next, offset),
                                         0, kMaxSoilLayers);
            // next is one past the last layer, so first 2 and next 5 mean three layers. The clamps
            // keep the reading of eTate from first onwards inside its array.
            const int n = std::clamp(next - first, 0, kMaxSoilLayers - first);
            // An entered length takes precedence; one that is practically zero is replaced by the
            // block's own length, whatever kvSpanMode says.
            const double lengthE = coef.spanLength >= 1e-10 ? coef.spanLength : lengths[j];
            const double eom = ConvertedModulus(n, coef.footingWidth, lengthE, thick, soil.eTate + first);
            result.eom[i][j] = eom;

            TateValDetail& detail = result.detail[i][j];
            if (coef.autoCalc != 0)
                CalcSectionProperties(detail, stiff, axis, kihon.culvertType);
            else
                detail.inertia = coef.footingThickness; // entered second moment of area
            const double E = SectionModulus(kihon, stiff.typeCode);
            const double kv = CalcKvIteration(detail, stiff.footingWidth, L, eom, E, kihon.alphaNormal, kihon.unitSI);

            // footingWidth is read from three pages with separate uses: the coefficient page for
            // the ground modulus, the stiffness page for β and Bv, and the weight page here for
            // the spring per unit length.
            const double Bs = weights.footingWidth;
            result.normal[i][j] = MakeCoef(kv, ratioHV, Bs, 1.0);
            result.seismic[i][j] = MakeCoef(kv, ratioHV, Bs, ratio);
            SetBlockSpring(val.normal[i], j, start, pos, kv * Bs, ratioHV);
            SetBlockSpring(val.seismic[i], j, start, pos, kv * Bs * ratio, ratioHV);
        }
        val.blockCount[i] = blocks;
    }
}
