/*
 * Checks the coefficients CalcTateVal works out for each block, and the steps beneath it, against
 * numbers obtained another way. Section properties are compared with thin-strip sums and textbook
 * formulas, and the kv iteration with a closed-form solution. The later tests then rely on those
 * steps: they rebuild a block's inertia, pass it with the expected modulus through CalcKvIteration
 * and compare the outcome with the stored records. Inertia must be in the detail record before the
 * iteration runs, since β is derived from it. The small builders at the top supply soil, cross
 * sections and spans whose values differ enough to show which input was read.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

#include "main/engine/EngineMath.h"
#include "main/engine/ConvertedModulus.h"
#include "main/engine/TateVal.h"
#include "tests/main/engine/SampleSections.h"

namespace {


// yG is measured from y = 0 of the outline, and inertia is taken about the axis through yG, not
// about y = 0.
struct Props {
    double area, yG, inertia;
};

// Area, neutral axis and second moment of a section given by its width at each height, summed over
// thin horizontal strips (independent of the element tables).
Props Strips(const std::function<double(double)>& width, double height)
{
    // Each strip is sampled at mid-height. For a height of 2.9 a strip is 0.0000145 thick, so an
    // outline step falling inside one shifts the sums far less than the 1e-4 tolerances used
    // below.
    const int n = 200000;
    const double dy = height / n;
    double a = 0.0, ay = 0.0, ay2 = 0.0;
    for (int i = 0; i < n; ++i) {
        const double y = (i + 0.5) * dy;
        const double w = width(y) * dy;
        a += w;
        ay += w * y;
        ay2 += w * y * y;
    }
    const double yG = ay / a;
    // Parallel-axis theorem: ay2 is taken about y = 0, so yG²·a is subtracted to move it to the
    // neutral axis. Each strip's own dy³/12 term is left out as negligible.
    return {a, yG, ay2 - yG * yG * a};
}

// The upper limit is excluded so that bands meeting at one height, such as 0.5 to 2.5 and 2.5 to
// 2.9, are not both counted there.
double Band(double y, double lo, double hi, double w) { return (y >= lo && y < hi) ? w : 0.0; }

double Chord(double y, double centre, double D)
{
    const double r = D / 2.0, e = y - centre;
    // Outside the circle the root would be of a negative number, so the width is 0 there.
    // Subtracting an inner chord from an outer one gives a ring.
    return std::fabs(e) < r ? 2.0 * std::sqrt(r * r - e * e) : 0.0;
}

SectionPage Stiff(int code) { return sectiontest::SampleSection(code, 0.6); }

SoilData Soil()
{
    SoilData s{};
    s.layerCount = 4;
    const double depth[] = {0.0, 2.0, 5.0, 9.0};
    const double e[] = {0.0, 3000.0, 6000.0, 9000.0};
    for (int i = 0; i < 4; ++i) {
        s.depth[i] = depth[i];
        s.eTate[i] = e[i];
    }
    s.depthTate = 4.0;
    return s;
}

// Section 0: computed one-cell box; section 1: entered second moment, thicker base, own length.
KeijyoYokoData Sections()
{
    // The widths differ by page on purpose of the checks: 3.6 enters ConvertedModulus, while 3.0
    // turns kv into kvB. Reading the wrong page therefore changes an expected number.
    KeijyoYokoData y{};
    for (int s = 0; s < 2; ++s) {
        y.page[s][0] = Stiff(1);
        y.page[s][1].footingWidth = 3.6;
        y.page[s][1].bottomThickness = 0.5;
        y.page[s][1].autoCalc = 1;
        y.page[s][2].footingWidth = 3.0;
    }
    y.page[1][1].bottomThickness = 0.6;
    // Replaces the block's own 6 m in the converted modulus only; the kv iteration still uses 6 m.
    y.page[1][1].spanLength = 12.0;
    y.page[1][1].autoCalc = 0;
    // With autoCalc 0 this field is read as the entered second moment, so the block's detail is
    // expected to have inertia 1.5.
    y.page[1][1].footingThickness = 1.5;
    return y;
}

// Span 0 is 4 + 6 = 10 m long and its second block uses section 1; span 1 is a single 8 m block.
KeijyoTateData TwoSpans()
{
    KeijyoTateData a = sectiontest::SampleAxis();
    a.spanCount = 2;
    a.blockCount[0] = 2;
    a.blockLength[0][0] = 4.0;
    a.blockLength[0][1] = 6.0;
    a.blockSection[0][1] = 1;
    a.blockCount[1] = 1;
    a.blockLength[1][0] = 8.0;
    return a;
}

// Compares raw bytes, padding included, so even a negative zero counts as non-zero. T must be a
// plain record for this to have meaning.
template <typename T>
bool AllZero(const T& r)
{
    static const T zero{};
    return std::memcmp(&r, &zero, sizeof r) == 0;
}

// Exact equality is intended: both records come from the same functions with the same inputs, so a
// difference in the last bit already means that another input or path was used.
void ExpectSameDetail(const TateValDetail& a, const TateValDetail& b)
{
    for (int k = 0; k < kSectionColumns; ++k) {
        EXPECT_EQ(a.area[k], b.area[k]);
        EXPECT_EQ(a.centroid[k], b.centroid[k]);
        EXPECT_EQ(a.areaY[k], b.areaY[k]);
        EXPECT_EQ(a.areaY2[k], b.areaY2[k]);
        EXPECT_EQ(a.inertia0[k], b.inertia0[k]);
    }
    EXPECT_EQ(a.yG, b.yG);
    EXPECT_EQ(a.inertia, b.inertia);
    EXPECT_EQ(a.beta, b.beta);
    EXPECT_EQ(a.betaL, b.betaL);
    EXPECT_EQ(a.bv, b.bv);
    EXPECT_EQ(a.kv0, b.kv0);
    EXPECT_EQ(a.rigid, b.rigid);
}

} // namespace

TEST(TateValSection, ElementTablesAgreeWithTheSectionsOutline)
{
    const KeijyoTateData a = sectiontest::SampleAxis();
    using Family = void (*)(TateValDetail&, const SectionPage&, const KeijyoTateData&);
    // `elements` is also the index of the totals column, because the element columns run from 0 to
    // elements - 1. For code 1 the outline gives 1.4 + 0.24 + 1.6 + 1.12 = 4.36, expected in
    // area[4].
    const struct Case {
        int code;
        Family family;
        int elements;
        double height;
        std::function<double(double)> width;
    } cases[] = {
        {1, CalcSectionBox1, 4, 2.9,
         [](double y) { return Band(y, 0, 0.5, 2.8) + Band(y, 0, 0.6, 0.4) + Band(y, 0.5, 2.5, 0.8) + Band(y, 2.5, 2.9, 2.8); }},
        {2, CalcSectionBox2, 5, 2.9,
         [](double y) { return Band(y, 0, 0.5, 4.6) + Band(y, 0, 0.6, 0.4) + Band(y, 0.5, 2.5, 1.1) + Band(y, 2.5, 2.9, 4.6); }},
        {3, CalcSectionPipe, 1, 1.2, [](double y) { return Chord(y, 0.6, 1.2) - Chord(y, 0.6, 1.0); }},
        {4, CalcSectionEncasedPipe, 4, 1.9,
         [](double y) {
             // The top 0.2 narrows by 2 per unit of height, from 1.8 at y = 1.7 to 1.4 at y = 1.9.
             // The pipe's full outer circle is then cut out, as only the casing counts.
             const double body = y < 1.7 ? 1.8 : Band(y, 1.7, 1.9, 1.8 - 2.0 * (y - 1.7));
             return body - Chord(y, 1.0, 1.2) + Band(y, 0, 0.4, 0.6);
         }},
        {5, CalcSectionU1, 3, 2.5, [](double y) { return Band(y, 0, 0.5, 2.8) + Band(y, 0, 0.6, 0.4) + Band(y, 0.5, 2.5, 0.8); }},
        {6, CalcSectionU2, 4, 2.5, [](double y) { return Band(y, 0, 0.5, 4.6) + Band(y, 0, 0.6, 0.4) + Band(y, 0.5, 2.5, 1.1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        TateValDetail d{};
        c.family(d, Stiff(c.code), a);
        const Props p = Strips(c.width, c.height);
        const int n = c.elements;
        EXPECT_NEAR(d.area[n], p.area, 1e-4 * p.area);
        EXPECT_NEAR(d.yG, p.yG, 1e-4);
        EXPECT_NEAR(d.inertia, p.inertia, 1e-4 * p.inertia);
        double ay = 0.0;
        for (int k = 0; k < n; ++k) {
            EXPECT_DOUBLE_EQ(d.areaY[k], d.area[k] * d.centroid[k]);
            EXPECT_DOUBLE_EQ(d.areaY2[k], d.areaY[k] * d.centroid[k]);
            ay += d.areaY[k];
        }
        EXPECT_DOUBLE_EQ(d.areaY[n], ay);
        // Columns past the totals must stay zero, which d{} makes visible.
        for (int k = n + 1; k < kSectionColumns; ++k)
            EXPECT_EQ(d.area[k], 0.0);
    }
}

TEST(TateValSection, TextbookFormsAndTheDuctileLining)
{
    EXPECT_DOUBLE_EQ(RectInertia(2.0, 3.0), 4.5);
    // Trapezoid as a rectangle b·h and two triangles of total base a - b.
    const double a = 1.8, b = 1.4, h = 0.2;
    // Here ar = 0.28 and at = 0.04, which puts the centroid yc at about 0.0958 from the wide side.
    // Each part's own inertia is then shifted to yc.
    const double ar = b * h, at = (a - b) * h / 2.0;
    const double yc = (ar * h / 2.0 + at * h / 3.0) / (ar + at);
    const double ir = b * h * h * h / 12.0 + ar * std::pow(h / 2.0 - yc, 2);
    const double it = (a - b) * h * h * h / 36.0 + at * std::pow(h / 3.0 - yc, 2);
    EXPECT_NEAR(TrapezoidInertia(a, b, h), ir + it, 1e-15);
    // With both widths zero the centroid would be 0/0; the expected result is 0 rather than NaN.
    EXPECT_EQ(TrapezoidInertia(0.0, 0.0, 1.0), 0.0);

    KeijyoTateData axis = sectiontest::SampleAxis();
    axis.mortarThickness = 0.05;
    TateValDetail d{};
    CalcSectionDuctilePipe(d, Stiff(3), axis);
    // The lining adds nothing to the inertia: the bore of 1.0 grows by twice 0.05 to 1.1, and only
    // the ring out to 1.2 counts.
    EXPECT_NEAR(d.inertia, kPi * (std::pow(1.2, 4) - std::pow(1.1, 4)) / 64.0, 1e-15);
    axis.mortarThickness = 0.0;
    CalcSectionDuctilePipe(d, Stiff(3), axis);
    EXPECT_NEAR(d.inertia, kPi * (std::pow(1.2, 4) - 1.0) / 64.0, 1e-15);
}

TEST(TateValKv, RigidBodyEndsInTheFirstPass)
{
    TateValDetail d{};
    d.inertia = 2.0;
    const double kv = CalcKvIteration(d, 3.0, 5.0, 5000.0, 23500.0, 1.0, 1);
    const double kv0 = 5000.0 / 0.3;
    // A rigid body takes √(B·L) as its loaded width, here √15 ≈ 3.87. That gives kv ≈ 2447, β ≈
    // 0.079 and βL ≈ 0.40, well under the 1.5 checked below, so no further pass is needed.
    const double bv = std::sqrt(15.0);
    EXPECT_NEAR(d.kv0, kv0, 1e-9);
    EXPECT_EQ(d.rigid, 1);
    EXPECT_DOUBLE_EQ(d.bv, bv);
    EXPECT_NEAR(kv, kv0 * std::pow(bv / 0.3, -0.75), 1e-9);
    EXPECT_NEAR(d.beta, std::pow(kv * 3.0 / (4.0 * 23500.0 * 1000.0 * 2.0), 0.25), 1e-15);
    EXPECT_NEAR(d.betaL, 5.0 * d.beta, 1e-15);
    EXPECT_LE(d.betaL, 1.5);

    // Traditional units: kgf/cm² times 10 gives the same EI as N/mm² times 1000.
    TateValDetail t{};
    t.inertia = 2.0;
    EXPECT_DOUBLE_EQ(CalcKvIteration(t, 3.0, 5.0, 5000.0, 2350000.0, 1.0, 0), kv);
    EXPECT_DOUBLE_EQ(t.beta, d.beta);
}

TEST(TateValKv, ElasticBeamWalksToTheFixedPoint)
{
    const double B = 3.0, L = 40.0, Eom = 8000.0, E = 23500.0, I = 0.8, alpha = 2.0;
    TateValDetail d{};
    d.inertia = I;
    const double kv = CalcKvIteration(d, B, L, Eom, E, alpha, 1);
    const double EI = E * 1000.0 * I;
    // Inserting kv into the β equation leaves a single unknown: kv carries β to the power 3/8, so
    // the exponent becomes 4 - 3/8 = 3.625, and B keeps 1 - 3/8 = 0.625.
    const double kv0 = alpha * Eom / 0.3;
    // β = (kv·B/4EI)^(1/4) with kv = kv0·(√(B/β)/0.3)^(-3/4) meet at one β.
    const double fixed = std::pow(kv0 * std::pow(0.3, 0.75) * std::pow(B, 0.625) / (4.0 * EI), 1.0 / 3.625);
    EXPECT_EQ(d.rigid, 0);
    EXPECT_GT(d.betaL, 1.5);
    // The iteration stops near the fixed point, not on it, hence the loose bounds here. The stored
    // bv, kv and β must still fit one another closely, which the last two checks test.
    EXPECT_NEAR(d.beta, fixed, 2e-6);
    EXPECT_NEAR(d.bv, std::sqrt(B / fixed), 1e-4);
    EXPECT_NEAR(kv, kv0 * std::pow(d.bv / 0.3, -0.75), 1e-9 * kv);
    EXPECT_NEAR(d.beta, std::pow(kv * B / (4.0 * EI), 0.25), 1e-12);
}

TEST(TateValKv, DegenerateInputGivesFiniteValues)
{
    TateValDetail d{};
    EXPECT_GT(CalcKvIteration(d, 3.0, 30.0, 5000.0, 23500.0, 1.0, 1), 0.0); // EI 0: β 0, rigid
    EXPECT_EQ(d.beta, 0.0);
    EXPECT_EQ(d.rigid, 1);
    // A zero B or L makes √(B·L) zero, and its negative power infinite; a negative B makes the
    // root NaN. Only finite results are demanded, not particular values.
    const double bl[][2] = {{0.0, 5.0}, {3.0, 0.0}, {-3.0, 5.0}};
    for (const auto& c : bl) {
        TateValDetail z{};
        z.inertia = 1.0;
        const double kv = CalcKvIteration(z, c[0], c[1], 5000.0, 23500.0, 1.0, 1);
        EXPECT_TRUE(std::isfinite(kv) && std::isfinite(z.beta) && std::isfinite(z.bv) && std::isfinite(z.betaL));
    }
}

TEST(TateVal, CoefficientsPerBlockFromTheirPages)
{
    KihonData k = DefaultKihon(true);
    const SoilData soil = Soil();
    const KeijyoTateData axis = TwoSpans();
    const KeijyoYokoData yoko = Sections();
    TateValData val{};
    TateValResult res{};
    // The 0 makes each block iterate with its own length; the later call passes 1 to use the span
    // length instead.
    CalcTateVal(k, soil, axis, yoko, val, 0, res);

    const double t0[] = {2.0, 2.0}, t1[] = {1.9, 2.0}; // the thicker base starts 0.1 deeper
    const double e[] = {3000.0, 6000.0};
    EXPECT_DOUBLE_EQ(res.eom[0][0], ConvertedModulus(2, 3.6, 4.0, t0, e));
    // 12.0 is the length entered on section 1's page, not the 6 m of the block.
    EXPECT_DOUBLE_EQ(res.eom[0][1], ConvertedModulus(2, 3.6, 12.0, t1, e));
    EXPECT_DOUBLE_EQ(res.eom[1][0], ConvertedModulus(2, 3.6, 8.0, t0, e));

    const struct {
        int i, j;
        double L, start, end;
    } blocks[] = {{0, 0, 4.0, 0.0, 4.0}, {0, 1, 6.0, 4.0, 10.0}, {1, 0, 8.0, 0.0, 8.0}};
    for (const auto& b : blocks) {
        SCOPED_TRACE(testing::Message() << b.i << "," << b.j);
        TateValDetail d{};
        if (b.j == 1)
            d.inertia = 1.5;
        else
            CalcSectionBox1(d, yoko.page[0][0], axis);
        // Fills β, bv and kv0 in d besides returning kv, so it has to run before the whole record
        // is compared.
        const double kv = CalcKvIteration(d, 3.2, b.L, res.eom[b.i][b.j], 23500.0, 1.0, 1);
        ExpectSameDetail(d, res.detail[b.i][b.j]);
        const TateValCoef& n = res.normal[b.i][b.j];
        const TateValCoef& s = res.seismic[b.i][b.j];
        EXPECT_DOUBLE_EQ(n.kv, kv);
        EXPECT_DOUBLE_EQ(n.ks, kv * 0.333);
        EXPECT_DOUBLE_EQ(n.kvB, kv * 3.0);
        EXPECT_DOUBLE_EQ(n.ksB, 3.0 * kv * 0.333);
        EXPECT_DOUBLE_EQ(s.kv, 2.0 * kv);
        EXPECT_DOUBLE_EQ(s.ksB, 2.0 * n.ksB);
        for (const TateValSpan* row : {&val.normal[b.i], &val.seismic[b.i]}) {
            // The seismic row carries twice the normal coefficients. Block positions are the same
            // in both and restart at 0 in each span.
            const double f = row == &val.normal[b.i] ? 1.0 : 2.0;
            EXPECT_EQ(row->blockStart[b.j], b.start);
            EXPECT_EQ(row->blockEnd[b.j], b.end);
            EXPECT_DOUBLE_EQ(row->vertical[b.j], kv * 3.0 * f);
            EXPECT_DOUBLE_EQ(row->axial[b.j], kv * 3.0 * f * 0.333);
        }
    }
    EXPECT_EQ(res.detail[0][1].area[0] + res.detail[0][1].yG, 0.0); // entered inertia only
    EXPECT_EQ(val.blockCount[0], 2);
    EXPECT_EQ(val.blockCount[1], 1);
    EXPECT_EQ(val.blockCount[2], 0);

    // Span length as L: both blocks of span 1 iterate with 10 m; E_om keeps the block length.
    TateValData val2{};
    TateValResult res2{};
    CalcTateVal(k, soil, axis, yoko, val2, 1, res2);
    TateValDetail d{};
    CalcSectionBox1(d, yoko.page[0][0], axis);
    EXPECT_DOUBLE_EQ(res2.eom[0][0], res.eom[0][0]);
    EXPECT_DOUBLE_EQ(res2.normal[0][0].kv, CalcKvIteration(d, 3.2, 10.0, res.eom[0][0], 23500.0, 1.0, 1));

    // No spans: both records only cleared.
    std::memset(static_cast<void*>(&val), 0x5a, sizeof val);
    std::memset(static_cast<void*>(&res), 0x5a, sizeof res);
    KeijyoTateData none = axis;
    none.spanCount = 0;
    CalcTateVal(k, soil, none, yoko, val, 0, res);
    // The 0x5a fill ensures that zeros found here were written by the call and are not left from
    // the start.
    EXPECT_TRUE(AllZero(val));
    EXPECT_TRUE(AllZero(res));
}

TEST(TateVal, PipeModulusByCulvertTypeAndRecordIndicesOutOfBounds)
{
    const SoilData soil = Soil();
    KeijyoTateData axis = TwoSpans();
    axis.mortarThickness = 0.05;
    KeijyoYokoData yoko = Sections();
    yoko.page[0][0] = Stiff(3);
    // The culvert type picks Young's modulus and, for type 5, the lined bore: 1.0 + 2·0.05 = 1.1.
    // Types 3 and 4 ignore the mortar thickness.
    const struct {
        int culvertType;
        double E;
        double innerDiameter;
    } cases[] = {{3, 23500.0, 1.0}, {4, 200000.0, 1.0}, {5, 157000.0, 1.1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.culvertType);
        KihonData k = DefaultKihon(true);
        k.culvertType = c.culvertType;
        TateValData val{};
        TateValResult res{};
        CalcTateVal(k, soil, axis, yoko, val, 0, res);
        TateValDetail d{};
        d.inertia = kPi * (std::pow(1.2, 4) - std::pow(c.innerDiameter, 4)) / 64.0;
        EXPECT_NEAR(res.detail[0][0].inertia, d.inertia, 1e-15);
        EXPECT_NEAR(res.normal[0][0].kv, CalcKvIteration(d, 3.2, 4.0, res.eom[0][0], c.E, 1.0, 1), 1e-6);
    }

    KihonData k = DefaultKihon(true);
    axis.spanCount = 25;
    for (int i = 0; i < kMaxSpans; ++i) {
        axis.blockCount[i] = 8;
        for (int j = 0; j < kMaxBlocks; ++j)
            axis.blockLength[i][j] = 2.0;
    }
    // Neither 10 nor -2 names a usable section, so these blocks get zero coefficients but keep
    // their place in the span.
    axis.blockSection[19][4] = 10;
    axis.blockSection[0][0] = -2;
    TateValData val{};
    TateValResult res{};
    CalcTateVal(k, soil, axis, yoko, val, 0, res);
    EXPECT_EQ(val.blockCount[19], kMaxBlocks);
    // Four blocks of 2 m come before this one, so it runs from 8 to 10 even though its section is
    // rejected.
    EXPECT_EQ(val.normal[19].blockStart[4], 8.0);
    EXPECT_EQ(val.normal[19].blockEnd[4], 10.0);
    EXPECT_EQ(val.normal[19].vertical[4], 0.0);
    EXPECT_EQ(val.seismic[0].blockEnd[0], 2.0);
    EXPECT_EQ(val.seismic[0].vertical[0], 0.0);
    // The block just before the rejected one still gets its coefficient, so a bad index affects
    // only its own block.
    EXPECT_GT(val.normal[19].vertical[3], 0.0);
}
