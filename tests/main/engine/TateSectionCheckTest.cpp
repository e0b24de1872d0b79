#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "main/engine/TateSectionCheck.h"
#include "tests/main/engine/TateTestSupport.h"
#include "tests/support/RecordGuard.h"

using namespace tatetest;

namespace {

BarLayers Layer(double area, double cover)
{
    BarLayers b;
    b.count = 1;
    b.area[0] = area;
    b.cover[0] = cover;
    return b;
}

// A box-culvert wall 1 m wide and 500 mm deep with D19 x 5 and D13 x 5 bars.
constexpr double kB = 1000.0;
constexpr double kH = 500.0;
constexpr double kN15 = 15.0;

// The records of one span whose section is that wall as a rectangle: D13 x 5 on top at 60 mm, D19 x 5
// at the bottom at 70 mm.
KukeiSection& WallSpan(int span, int axialMode)
{
    g_Kihon = DefaultKihon(true);
    g_Kukei = DefaultKukei();
    g_TateOption = DefaultTateOption();
    g_TateOption.axialMode = axialMode;
    KukeiSection& sec = g_Kukei.section[span];
    sec.memberWidth = 1.0;
    sec.memberHeight = 0.5;
    sec.flangeThickness1 = sec.flangeThickness2 = 0.5; // a rectangle
    sec.webWidth1 = sec.webWidth2 = 1.0;
    sec.barTop1 = {13, 5, 60.0};
    sec.barBottom1 = {19, 5, 70.0};
    return sec;
}

void ExpectRelative(double actual, double expected, double rel)
{
    EXPECT_NEAR(actual, expected, rel * std::max(1.0, std::fabs(expected)));
}

// Span 0's section at node 1 checked under M (kN·m) and N (kN, compression positive), a shear of
// 90 kN, with the tension setting given.
TateSpanResult CheckedAt(double M, double N, int tensionMode)
{
    g_TateOption.tensionMode = tensionMode;
    TateSpanResult entry{};
    entry.moment[1] = M;
    entry.axial[1] = N;
    entry.shear[1] = 90.0;
    CheckTateSection(0, entry, g_TateOption, g_Kihon);
    return entry;
}

} // namespace

TEST(TateSectionCheck, RebarAreasFromTheTable)
{
    EXPECT_DOUBLE_EQ(RebarArea(13, 5), 633.5);
    EXPECT_DOUBLE_EQ(RebarArea(29, 2), 1284.8);
    EXPECT_EQ(RebarArea(30, 4), 0.0);
    EXPECT_EQ(RebarArea(13, 0), 0.0);
}

TEST(TateSectionCheck, CrackedRectangleIsInEquilibriumWithMomentAndAxialForce)
{
    const BarLayers tension = Layer(RebarArea(19, 5), 70.0);
    const BarLayers compression = Layer(RebarArea(13, 5), 60.0);
    const double d = kH - 70.0;
    struct Case {
        const char* name;
        double M;
        double N;
        bool withCompression;
    };
    const Case cases[] = {
        {"bending", 100e6, 0.0, false},
        {"compression, large eccentricity", 100e6, 200e3, true},
        {"compression without compression bars", 80e6, 100e3, false},
        {"tension, large eccentricity", 100e6, -50e3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BarLayers comp = c.withCompression ? compression : BarLayers{};
        const SectionStress r = RectangleStress(c.M, c.N, 90e3, kB, kH, kN15, comp, tension);
        ASSERT_GT(r.x, 0.0);
        ASSERT_LT(r.x, d);
        const double concrete = r.sigmaC * kB * r.x / 2.0;
        const double dc = comp.count ? comp.cover[0] : 0.0;
        const double steelC = comp.count ? comp.area[0] * kN15 * r.sigmaC * (r.x - dc) / r.x : 0.0;
        const double steelT = tension.area[0] * r.sigmaS;
        ExpectRelative(concrete + steelC - steelT, c.N, 1e-6 * c.M / kH);
        const double moment = concrete * (kH / 2 - r.x / 3) + steelC * (kH / 2 - dc) + steelT * (d - kH / 2);
        ExpectRelative(moment, c.M, 1e-6);
        EXPECT_DOUBLE_EQ(r.d, d);
        EXPECT_NEAR(r.tau, comp.count ? 90e3 / (kB * std::max(d, kH - dc)) : 90e3 / (kB * d), 1e-12);
    }
}

TEST(TateSectionCheck, CrackedTSectionIsInEquilibrium)
{
    const double B = 2000.0;
    const double t = 150.0;
    const double bw = 400.0;
    const double H = 1000.0;
    const double n = 10.0;
    const BarLayers tension = Layer(RebarArea(25, 8), 80.0);
    const double d = H - 80.0;
    for (const double N : {0.0, 100e3}) {
        SCOPED_TRACE(N);
        const double M = 900e6;
        const SectionStress r = TSectionStress(M, N, 0.0, B, t, bw, H, n, tension);
        ASSERT_GT(r.x, t);
        const double x = r.x;
        const double sc = B * x * x / 2.0 - (B - bw) * (x - t) * (x - t) / 2.0;
        const double concrete = r.sigmaC / x * sc;
        // First moment of the concrete stresses about the top face.
        const double top = r.sigmaC / x *
                           (B * (x * t * t / 2.0 - t * t * t / 3.0) +
                            bw * (x * (x * x - t * t) / 2.0 - (x * x * x - t * t * t) / 3.0));
        const double steel = tension.area[0] * r.sigmaS;
        ExpectRelative(concrete - steel, N, 1e-6 * M / H);
        const double At = bw * H + (B - bw) * t + n * tension.area[0];
        const double yT = (bw * H * H / 2.0 + (B - bw) * t * t / 2.0 + n * tension.area[0] * d) / At;
        const double yMoment = N == 0.0 ? d : yT;   // bending: about the bars is enough
        ExpectRelative(concrete * yMoment - top + steel * (d - yMoment), M, 1e-5);
    }
}

// The search ends, and the result finds no compression zone: no neutral axis and no concrete
// stress, a steel stress of 0 for a finite height and no number for a height that is none.
TEST(TateSectionCheck, NonFiniteOrHugeHeightsEndTheNeutralAxisSearch)
{
    const BarLayers tension = Layer(RebarArea(25, 8), 80.0);
    for (const double H : {double(INFINITY), double(NAN), 1e300, -1.0}) {
        for (const double N : {-100e3, 1e-6}) {
            SCOPED_TRACE(testing::Message() << "H " << H << " N " << N);
            const SectionStress r = TSectionStress(900e6, N, 0.0, 2000.0, 150.0, 400.0, H, 10.0, tension);
            EXPECT_EQ(r.x, 0.0);
            EXPECT_EQ(r.sigmaC, 0.0);
            if (std::isfinite(H))
                EXPECT_EQ(r.sigmaS, 0.0);
            else
                EXPECT_TRUE(std::isnan(r.sigmaS)) << r.sigmaS;
        }
    }
    // A sound section under the same forces has its neutral axis inside it.
    const SectionStress sound = TSectionStress(900e6, -100e3, 0.0, 2000.0, 150.0, 400.0, 1000.0, 10.0, tension);
    EXPECT_GT(sound.x, 0.0);
    EXPECT_LT(sound.x, 1000.0);
    EXPECT_GT(sound.sigmaC, 0.0);
}

TEST(TateSectionCheck, SpanChecksFollowTheOptionsUnitsAndYoungRatio)
{
    testsupport::RecordGuard guard;
    KukeiSection& sec = WallSpan(3, 0);

    TateSpanResult entry{};
    entry.moment[0] = 0.0;
    entry.moment[1] = 100.0;   // kN·m
    entry.shear[0] = entry.shear[1] = 90.0;
    CheckTateSection(3, entry, g_TateOption, g_Kihon);
    EXPECT_EQ(entry.checkState[1], 1);
    EXPECT_DOUBLE_EQ(entry.steelArea[1], RebarArea(19, 5));
    const SectionStress expected = RectangleStress(100e6, 0.0, 90e3, kB, kH, 15.0, BarLayers{},
                                                   Layer(RebarArea(19, 5), 70.0));
    EXPECT_DOUBLE_EQ(entry.sigmaC[1], expected.sigmaC);
    EXPECT_DOUBLE_EQ(entry.sigmaS[1], expected.sigmaS);
    EXPECT_DOUBLE_EQ(entry.tau[1], 90e3 / (430.0 * 1000.0));
    // No minimum moment, no axial force: no stresses, but the shear stress.
    EXPECT_EQ(entry.sigmaC[0], 0.0);
    EXPECT_EQ(entry.sigmaS[0], 0.0);
    EXPECT_EQ(entry.neutralAxis[0], 0.0);
    EXPECT_GT(entry.tau[0], 0.0);

    const TateSpanResult si = entry;
    g_Kihon.unitSI = 0;
    CheckTateSection(3, entry, g_TateOption, g_Kihon);
    EXPECT_DOUBLE_EQ(entry.sigmaC[1], si.sigmaC[1] * 100.0);
    EXPECT_DOUBLE_EQ(entry.tau[0], si.tau[0] * 100.0);
    EXPECT_DOUBLE_EQ(entry.neutralAxis[1], si.neutralAxis[1]);

    g_Kihon.unitSI = 1;
    g_Kihon.youngRatio = 10.0;
    CheckTateSection(3, entry, g_TateOption, g_Kihon);
    const SectionStress ten = RectangleStress(100e6, 0.0, 90e3, kB, kH, 10.0, BarLayers{}, Layer(RebarArea(19, 5), 70.0));
    EXPECT_DOUBLE_EQ(entry.sigmaS[1], ten.sigmaS);
    EXPECT_NE(entry.sigmaS[1], si.sigmaS[1]);

    // Covers beyond the depth give no stresses rather than NaN.
    sec.barBottom1.cover = 900.0;
    CheckTateSection(3, entry, g_TateOption, g_Kihon);
    EXPECT_TRUE(std::isfinite(entry.sigmaC[1]) && std::isfinite(entry.sigmaS[1]) && std::isfinite(entry.neutralAxis[1]));

    // A span without a section is not checked.
    TateSpanResult none{};
    none.moment[1] = 100.0;
    none.sigmaC[1] = 5.0;
    CheckTateSection(4, none, g_TateOption, g_Kihon);
    EXPECT_EQ(none.checkState[1], 0);
    EXPECT_EQ(none.sigmaC[1], 0.0);
    EXPECT_EQ(none.moment[1], 100.0);
}

// A rectangle under an axial tension: the concrete carries none, whatever the eccentricity. Within
// the bars the section is wholly in tension and the bars alone carry it, by the lever rule between
// both layers (複鉄筋: σs is the larger of the two layers') or on the tension bars about the other
// face (単鉄筋); beyond them it cracks with a compression zone. A compression within the core
// still acts on the full section.
TEST(TateSectionCheck, ATensionIsCarriedByTheBarsWhateverItsEccentricity)
{
    testsupport::RecordGuard guard;
    WallSpan(0, 1); // As' 633.5 mm² at d' 60 mm, As 1432.5 mm² at d 430 mm
    struct Case {
        const char* name;
        double M, N; // kN·m, kN (compression positive)
        int tensionMode;
        double sigmaS; // N/mm², by hand
    };
    const Case cases[] = {
        // the top layer's 200e3·(430 - 300) / (633.5·370), above the bottom's 90.56
        {"e 50 mm, both layers", 10.0, -200.0, 0, 110.923868},
        // 200e3·(250 + 50) / (1432.5·430)
        {"e 50 mm, tension bars", 10.0, -200.0, 1, 97.406551},
        // a centred tension: the top layer's 200e3·(430 - 250) / (633.5·370), above the bottom's 71.69
        {"centred", 0.0, -200.0, 0, 153.586894},
        // e 80 mm, just inside H/6 = 83.3 mm: 200e3·(330 - 60) / (1432.5·370)
        {"e 80 mm", 16.0, -200.0, 0, 101.881987},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TateSpanResult entry = CheckedAt(c.M, c.N, c.tensionMode);
        ASSERT_EQ(entry.checkState[1], 1);
        EXPECT_EQ(entry.sigmaC[1], 0.0);
        EXPECT_EQ(entry.neutralAxis[1], 0.0);
        EXPECT_NEAR(entry.sigmaS[1], c.sigmaS, 1e-5);
    }

    // Beyond the bars (e 200 mm): a compression zone, in equilibrium with N.
    g_TateOption.tensionMode = 0;
    TateSpanResult cracked{};
    cracked.moment[1] = 40.0;
    cracked.axial[1] = -200.0;
    CheckTateSection(0, cracked, g_TateOption, g_Kihon);
    const double x = cracked.neutralAxis[1];
    ASSERT_GT(x, 0.0);
    ASSERT_LT(x, 430.0);
    EXPECT_GT(cracked.sigmaC[1], 0.0);
    const double sc = cracked.sigmaC[1];
    const double forces = sc * 1000.0 * x / 2 + 633.5 * 15 * sc * (x - 60) / x - 1432.5 * cracked.sigmaS[1];
    EXPECT_NEAR(forces, -200e3, 1e-3);

    // A compression within the core: the full section, concrete and bars together.
    TateSpanResult core{};
    core.moment[1] = 10.0;
    core.axial[1] = 200.0;
    CheckTateSection(0, core, g_TateOption, g_Kihon);
    const double A = 1000.0 * 500.0 + 15 * 1432.5;
    const double y = (1000.0 * 500.0 * 250.0 + 15 * 1432.5 * 430.0) / A;
    const double I = 1000.0 * (std::pow(y, 3) + std::pow(500.0 - y, 3)) / 3 + 15 * 1432.5 * (430.0 - y) * (430.0 - y);
    EXPECT_EQ(core.neutralAxis[1], 0.0);
    EXPECT_NEAR(core.sigmaC[1], 200e3 / A + 10e6 * y / I, 1e-9);
}

namespace {

// Force and moment (about the compression face) of a cracked section's stresses: the concrete of
// width B down to t and bw below, in compression above x, summed in thin strips, and the bars.
struct Resultant {
    double force = 0.0, moment = 0.0;
};

Resultant CrackedResultant(double sigmaC, double x, double B, double t, double bw, double n,
                           const std::vector<std::pair<double, double>>& bars) // area, depth
{
    Resultant r;
    constexpr int kStrips = 200000;
    for (int i = 0; i < kStrips; ++i) {
        const double y = x * (i + 0.5) / kStrips;
        const double f = sigmaC * (x - y) / x * (y < t ? B : bw) * x / kStrips;
        r.force += f;
        r.moment += f * y;
    }
    for (const auto& [area, depth] : bars) {
        const double f = n * sigmaC * (x - depth) / x * area;
        r.force += f;
        r.moment += f * depth;
    }
    return r;
}

// A T-shaped span: flange 2 m wide and 150 mm thick over a web of 400 mm, 1 m deep; D25 x 8 at
// the bottom at 80 mm (d 920 mm), D19 x 4 on top at 60 mm. Its bending estimate of the neutral
// axis lies below the flange, so the bottom bars' check is a T section's.
void TeeSpan()
{
    KukeiSection& sec = WallSpan(0, 1);
    sec.memberWidth = 2.0;
    sec.memberHeight = 1.0;
    sec.flangeThickness1 = 0.15;
    sec.webWidth2 = 0.4;
    sec.barTop1 = {19, 4, 60.0};
    sec.barBottom1 = {25, 8, 80.0};
}

} // namespace

// A T section under an axial tension, M = 0 included: the concrete carries none. Within the bars'
// reach the bars alone carry it, about the transformed section's centroid y_T = 390.893 mm
// ((400·1000²/2 + 1600·150²/2 + 15·4053.6·920) / (400·1000 + 1600·150 + 15·4053.6)): by the lever
// rule between both layers, the larger of the two (複鉄筋), or on the bottom bars about the top face
// (単鉄筋). Beyond them a compression zone forms, inside the member and in equilibrium with N.
TEST(TateSectionCheck, ATSectionInTensionIsCarriedByItsBarsWhateverItsMoment)
{
    testsupport::RecordGuard guard;
    TeeSpan();
    struct Case {
        const char* name;
        double M, N; // kN·m, kN (compression positive)
        int tensionMode;
        double sigmaS; // N/mm², by hand; 0: a compression zone
    };
    const Case cases[] = {
        // 300e3·390.893 / (4053.6·920)
        {"centred, bottom bars", 0.0, -300.0, 1, 31.444950},
        // the top layer's 300e3·(920 - 390.893) / (1146·860), above the bottom's 28.48
        {"centred, both layers", 0.0, -300.0, 0, 161.057643},
        // e 66.7 mm: 300e3·(920 - 457.560) / (1146·860), above the bottom's 34.21
        {"e 66.7 mm, both layers", 20.0, -300.0, 0, 140.764612},
        // e 1,333 mm, beyond the bars
        {"e 1,333 mm, both layers", 400.0, -300.0, 0, 0.0},
        {"e 1,333 mm, bottom bars", 400.0, -300.0, 1, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TateSpanResult entry = CheckedAt(c.M, c.N, c.tensionMode);
        ASSERT_EQ(entry.checkState[1], 2);
        if (c.sigmaS > 0.0) {
            EXPECT_EQ(entry.sigmaC[1], 0.0);
            EXPECT_EQ(entry.neutralAxis[1], 0.0);
            EXPECT_NEAR(entry.sigmaS[1], c.sigmaS, 1e-5);
            continue;
        }
        const double x = entry.neutralAxis[1];
        ASSERT_GT(x, 0.0);
        ASSERT_LE(x, 1000.0);
        ASSERT_GT(entry.sigmaC[1], 0.0);
        std::vector<std::pair<double, double>> bars{{4053.6, 920.0}};
        if (c.tensionMode == 0)
            bars.emplace_back(1146.0, 60.0);
        const Resultant r = CrackedResultant(entry.sigmaC[1], x, 2000.0, 150.0, 400.0, 15.0, bars);
        EXPECT_NEAR(r.force, c.N * 1e3, 1.0);
        // about the centroid the stresses give M
        EXPECT_NEAR(390.893431 * r.force - r.moment, c.M * 1e6, 1e-5 * c.M * 1e6);
        EXPECT_NEAR(entry.sigmaS[1], 15.0 * entry.sigmaC[1] * (920.0 - x) / x, 1e-9);
    }
}

// A tension acting just beyond the bars of a single-reinforced rectangle has a small compression
// zone: its neutral axis is the root of the cubic inside the member, not one beyond it (H/2 + e is
// 3,397.9 mm against d 3,395 mm). The bars then carry more than N.
TEST(TateSectionCheck, ANeutralAxisIsARootInsideItsMember)
{
    testsupport::RecordGuard guard;
    KukeiSection& sec = WallSpan(0, 1);
    sec.memberWidth = 3.45;
    sec.memberHeight = 3.475;
    sec.flangeThickness1 = sec.flangeThickness2 = 3.475;
    sec.webWidth1 = sec.webWidth2 = 3.45;
    sec.barBottom1 = {19, 23, 80.0}; // 6,589.5 mm² at d 3,395 mm
    for (const int tensionMode : {1, 0}) {
        SCOPED_TRACE(tensionMode);
        g_TateOption.tensionMode = tensionMode;
        TateSpanResult entry{};
        entry.moment[1] = 5079.957;
        entry.axial[1] = -3059.416;
        CheckTateSection(0, entry, g_TateOption, g_Kihon);
        ASSERT_EQ(entry.checkState[1], 1);
        const double x = entry.neutralAxis[1];
        ASSERT_GT(x, 0.0);
        ASSERT_LE(x, 3475.0);
        ASSERT_GT(entry.sigmaC[1], 0.0);
        std::vector<std::pair<double, double>> bars{{6589.5, 3395.0}};
        if (tensionMode == 0)
            bars.emplace_back(633.5, 60.0);
        const Resultant r = CrackedResultant(entry.sigmaC[1], x, 3450.0, 3475.0, 3450.0, 15.0, bars);
        EXPECT_NEAR(r.force, -3059.416e3, 1.0);
        EXPECT_NEAR(3475.0 / 2 * r.force - r.moment, 5079.957e6, 1e-5 * 5079.957e6);
        EXPECT_GT(entry.sigmaS[1] * 6589.5, 3059.416e3);
    }
}

TEST(TateSectionCheck, PolynomialRootsOfACubic)
{
    const double coef[4] = {1.0, -6.0, 11.0, -6.0};   // roots 1, 2, 3
    std::complex<double> roots[3];
    EXPECT_EQ(PolynomialRoots(coef, 3, roots), 0);
    double found[3] = {roots[0].real(), roots[1].real(), roots[2].real()};
    std::sort(found, found + 3);
    EXPECT_NEAR(found[0], 1.0, 1e-9);
    EXPECT_NEAR(found[1], 2.0, 1e-9);
    EXPECT_NEAR(found[2], 3.0, 1e-9);
    const double flat[4] = {0.0, 1.0, 2.0, 3.0};
    EXPECT_EQ(PolynomialRoots(flat, 3, roots), -1);
}

// A section wholly in tension with two layers of bars a side: the bars alone carry N, their strains
// plane, so each bar's stress is linear in its depth; σs is the most stressed bar's, at its own depth
// (by hand: σ(y) = |N|/ΣA + |N|(y0 - ȳ)(y - ȳ)/ΣA(y - ȳ)² over the bars of both sides, ȳ their
// centroid; where the option leaves the other side out, |N|·y0·y/ΣA·y² over the tension bars, no
// strain at the compression face). The rectangle is the
// wall with D16 x 5 at 120 mm below its D19 x 5 and D13 x 5 at 110 mm below its D13 x 5 (d 409.53
// mm); the T span has D22 x 4 at 150 mm and D16 x 4 at 130 mm besides (d 900.652 mm, y_T 405.621
// mm).
TEST(TateSectionCheck, ASectionWhollyInTensionPrintsItsMostStressedBarAtItsOwnDepth)
{
    testsupport::RecordGuard guard;
    struct Case {
        const char* name;
        bool tee;
        double M, N; // kN·m, kN (compression positive)
        int tensionMode;
        double sigmaS; // N/mm², by hand
    };
    const Case cases[] = {
        // the bottom layer at 430 mm, above the top layers' 53.20 and 53.40 (the centroid's 54.63)
        {"rectangle, e 50 mm, both sides", false, 10.0, -200.0, 0, 54.699093},
        // the top layer at 60 mm (the top centroid's 77.60)
        {"rectangle, centred, both sides", false, 0.0, -200.0, 0, 79.686810},
        // the bottom layer at 430 mm, above 55.85 at 380 mm
        {"rectangle, e 50 mm, tension bars", false, 10.0, -200.0, 1, 63.195263},
        // the top layer at 60 mm, above the bottom's 19.32 and 25.60
        {"T, centred, both sides", true, 0.0, -300.0, 0, 96.380956},
        // e 400 mm: the bottom layer at 920 mm, above 45.42, 17.25 and 19.74 (d1/d from the
        // compression face would give 48.30)
        {"T, e 400 mm, both sides", true, 120.0, -300.0, 0, 47.913700},
        // the bottom layer at 920 mm, above 45.15 at 850 mm
        {"T, e 400 mm, tension bars", true, 120.0, -300.0, 1, 48.871812},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.tee) {
            TeeSpan();
            g_Kukei.section[0].barBottom2 = {22, 4, 150.0};
            g_Kukei.section[0].barTop2 = {16, 4, 130.0};
        } else {
            KukeiSection& sec = WallSpan(0, 1);
            sec.barBottom2 = {16, 5, 120.0};
            sec.barTop2 = {13, 5, 110.0};
        }
        const TateSpanResult entry = CheckedAt(c.M, c.N, c.tensionMode);
        ASSERT_EQ(entry.checkState[1], c.tee ? 2 : 1);
        EXPECT_EQ(entry.neutralAxis[1], 0.0);
        EXPECT_EQ(entry.sigmaC[1], 0.0);
        EXPECT_NEAR(entry.sigmaS[1], c.sigmaS, 1e-5);
    }
}

// A T section on its full section (a compression within its core) with two layers of tension bars
// prints its first layer's own stress, of the stresses linear from the top to the bottom face: by
// hand σ(y) = N/A_T + M(y_T - y)/I_T, σs = -n·σ(920) (the centroid's stress scaled by d1/d gives
// -54.48 and -63.49).
TEST(TateSectionCheck, ATSectionOnItsFullSectionPrintsItsFirstLayersOwnStress)
{
    testsupport::RecordGuard guard;
    TeeSpan();
    g_Kukei.section[0].barBottom2 = {22, 4, 150.0};
    struct Case {
        double M, N, sigmaC, sigmaS;
    } const cases[] = {{100.0, 3000.0, 4.625366, -52.985635}, {0.0, 3000.0, 4.143475, -62.152121}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.M);
        const TateSpanResult entry = CheckedAt(c.M, c.N, 0);
        ASSERT_EQ(entry.checkState[1], 2);
        EXPECT_EQ(entry.neutralAxis[1], 0.0);
        EXPECT_NEAR(entry.sigmaC[1], c.sigmaC, 1e-5);
        EXPECT_NEAR(entry.sigmaS[1], c.sigmaS, 1e-5);
    }
}

// A compression just beyond H/6 on a rectangle whose compression side carries far more bars (D25 x
// 10 at 60 and at 110 mm over D13 x 5 at the bottom): the cracked section's only positive root lies
// at 593 mm, below the member, so no neutral axis lies inside it and the full section acts, with
// both sides' bars.
TEST(TateSectionCheck, ACompressionWithNoNeutralAxisInsideItsMemberActsOnTheFullSection)
{
    testsupport::RecordGuard guard;
    KukeiSection& sec = WallSpan(0, 1);
    sec.barTop1 = {25, 10, 60.0};
    sec.barTop2 = {25, 10, 110.0};
    sec.barBottom1 = {13, 5, 70.0};
    const TateSpanResult entry = CheckedAt(85.0, 1000.0, 0); // e 85 mm against H/6 = 83.3 mm
    ASSERT_EQ(entry.checkState[1], 1);
    EXPECT_EQ(entry.neutralAxis[1], 0.0);
    // A = B·H + n(As + As'), y its centroid 214.670 mm, I about it; σs at the centroid d 430 mm
    EXPECT_NEAR(entry.sigmaC[1], 2.811576, 1e-5);
    EXPECT_NEAR(entry.sigmaS[1], -3.117035, 1e-5);
}
