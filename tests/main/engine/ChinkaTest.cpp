/*
 * Compares the consolidation settlement routines with formulas worked out by hand. The early tests
 * fill the sub-layers directly and call single steps: settlement by each of three methods, stress
 * from the load, and division into sub-layers. The last one runs CalcChinka as a whole, with and
 * without directly entered settlements. Curves and the fill come from the globals g_ElogP, g_LogMv
 * and g_Morido, which SetUp resets, while soil, positions and results belong to the fixture.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "main/engine/Chinka.h"
#include "main/model/ConsolidationCurves.h"
#include "tests/main/engine/ConditionTestSupport.h"
#include "tests/support/RecordGuard.h"

namespace {

using conditiontest::SetCurve;

class ChinkaTest : public ::testing::Test {
protected:
    // As a member it is constructed before SetUp changes the globals.
    testsupport::RecordGuard guard;

    void SetUp() override
    {
        // Resets every curve, so that number 1, set below, is the only one with known points.
        for (int i = 0; i < kMaxCurves; ++i)
            g_ElogP[i] = g_LogMv[i] = DefaultCurve();
        g_Morido = DefaultMorido();
        SetCurve(g_ElogP, 0, 1, 10, 1.5, 100, 1.2);     // e = 1.5 - 0.3 log10(p / 10)
        SetCurve(g_LogMv, 0, 1, 10, 0.01, 100, 0.001); // mv = 0.1 / p
        // Two positions, x = 0 and x = 3; the stress test uses them as centre and edge of its
        // strip.
        kentou.posCount = 2;
        kentou.position[0] = 0;
        kentou.position[1] = 3;
    }

    // One sub-layer of thickness H with the given pressures at both positions.
    void OneSubLayer(double H, double P0, double dP, double qo)
    {
        // The soil layer and the sub-layer have to agree, because the settlement routines take the
        // method and curve from the soil and the pressures from the result. The method is left to
        // the caller.
        soil.layerCount = 1;
        soil.depth[0] = H;
        soil.elogpNo[0] = 1;
        soil.logMvNo[0] = 1;
        soil.cc[0] = 0.5;
        result->count = 1;
        result->depth[0] = H;
        result->thick[0] = H;
        result->qo[0] = qo;
        for (int s = 0; s < 2; ++s) {
            result->blocks[0].P0[s] = P0;
            result->blocks[0].deltaP[s] = dP;
        }
    }

    KihonData kihon = DefaultKihon(true);
    SoilData soil = DefaultSoil();
    KentouData kentou = DefaultKentou();
    std::unique_ptr<ChinkaResult> result = std::make_unique<ChinkaResult>();
    std::unique_ptr<ChinkaTimeResult> timeResult = std::make_unique<ChinkaTimeResult>();
};

// The curve of SetUp in closed form, so expected values do not depend on the interpolation: E(10)
// is 1.5 and E(100) is 1.2.
double E(double p) { return 1.5 - 0.3 * std::log10(p / 10); }

} // namespace

TEST_F(ChinkaTest, OneLayerByEachMethodMatchesTheHandFormulas)
{
    const double H = 4, P0 = 30, dP = 40;
    struct Row {
        int method;
        int ePMethod;
        double qo;
        double expected;
    };
    const double e30 = E(30), e70 = E(70), e50 = E(50), e90 = E(90);
    // The square root of 70 * 30, about 45.83. The mv row then gives 0.1 / 45.83 * 40 * 4, about
    // 0.349.
    const double P = std::sqrt((P0 + dP) * P0); // mvCvPMethod 1 with qo = 0
    const Row rows[] = {
        {1, 1, 0, (e30 - e70) / (1 + e30) * H},
        {1, 2, 50, (e50 - e90) / (1 + e50) * H},   // qo above P0: read from qo up by dP
        {1, 3, 20, (e30 - e70) / (1 + e30) * H},   // max(P0, qo) = P0
        {2, 1, 0, 0.1 / P * dP * H},
        {3, 1, 0, 0.5 / (1 + e30) * H * std::log10(70.0 / 30.0)},
        {2, 1, 50, 0},                              // dP below qo: clipped to 0
    };
    for (const Row& r : rows) {
        *result = {};
        // Cleared by hand, as neither the reset of the result nor OneSubLayer touches these.
        kentou.chinka[0] = kentou.chinka[1] = 0;
        soil.ePMethod = r.ePMethod;
        soil.chinkaMethod[0] = r.method;
        OneSubLayer(H, P0, dP, r.qo);
        // All three routines run for every row, yet the settlement must equal the formula of the
        // one chosen method: the other two have to leave the sub-layer alone.
        CalcChinkaElogP(soil, g_ElogP, kentou, *result);
        CalcChinkaMv(soil, g_LogMv, kentou, *result);
        CalcChinkaCc(soil, g_ElogP, kentou, *result);
        EXPECT_NEAR(result->blocks[0].S[0], r.expected, 1e-12) << r.method << "/" << r.ePMethod;
        EXPECT_NEAR(kentou.chinka[1], r.expected, 1e-12);
    }
    // The settlement of that row is clipped to 0, but its P is still stored: the square root of 70
    // * 80, about 74.83.
    EXPECT_DOUBLE_EQ(result->blocks[0].P[0], std::sqrt((P0 + dP) * (P0 + 50))); // last row's P
}

TEST_F(ChinkaTest, ImpossibleVoidRatiosGiveZeroNotNaN)
{
    // A flat curve, so every pressure reads -1 and the divisor of methods 1 and 3 vanishes.
    SetCurve(g_ElogP, 0, 1, 10, -1.0, 100, -1.0); // 1 + e0 = 0
    for (int method : {1, 3}) {
        *result = {};
        soil.chinkaMethod[0] = method;
        OneSubLayer(4, 30, 40, 0);
        CalcChinkaElogP(soil, g_ElogP, kentou, *result);
        CalcChinkaCc(soil, g_ElogP, kentou, *result);
        EXPECT_EQ(result->blocks[0].S[0], 0);
        EXPECT_EQ(kentou.chinka[0], 0);
    }
    *result = {};
    soil.chinkaMethod[0] = 3;
    // Here the ratio under the logarithm is infinite, and infinity times the thickness 0 would be
    // NaN.
    OneSubLayer(0, 0, 40, 0); // P0 + qo = 0
    // The normal curve is put back so that the zero pressure is the one thing wrong.
    SetCurve(g_ElogP, 0, 1, 10, 1.5, 100, 1.2);
    CalcChinkaCc(soil, g_ElogP, kentou, *result);
    EXPECT_EQ(result->blocks[0].S[0], 0);
}

TEST_F(ChinkaTest, LineLoadSlicesGiveTheFlamantStripStress)
{
    // Straight below the load the stress is 2p / (pi z), here about 3.18; at z = 0 the function
    // returns 0 instead of dividing.
    EXPECT_DOUBLE_EQ(LineLoadStress(10, 0, 2), 2 * 10 / (std::numbers::pi * 2));
    EXPECT_EQ(LineLoadStress(10, 0, 0), 0);

    // A rectangular fixed-setting layer: a uniform strip of half width b and intensity q.
    const double b = 3, q = 18 * 2;
    g_Morido.settingMode = 1;
    g_Morido.layerCount = 1;
    MoridoLayer& l = g_Morido.layer[0];
    // A block 6 wide and 2 high with unit weight 18 presses with 36, the q above.
    const double xs[] = {-b, -b, b, b}, ys[] = {0, 2, 2, 0};
    for (int k = 0; k < 4; ++k) {
        l.x[k] = xs[k];
        l.y[k] = ys[k];
    }
    l.unitWeight = 18;
    l.chinkaFlag = 1;
    // Only count and thick are filled: the mid-depths are summed from the thicknesses.
    result->count = 3;
    const double thick[] = {2, 4, 6}; // mid-depths 1, 4, 9
    for (int k = 0; k < 3; ++k)
        result->thick[k] = thick[k];
    CalcChinkaLoadStress(g_Morido, kentou, *result);
    const double zs[] = {1, 4, 9};
    for (int k = 0; k < 3; ++k) {
        const double z = zs[k];
        // Under the centre, and under the edge (x = 3), where the strip subtends a = atan(2b/z):
        // sigma = q/pi (a + sin a cos a).
        const double centre = 2 * q / std::numbers::pi * (std::atan(b / z) + b * z / (b * b + z * z));
        const double a = std::atan(2 * b / z);
        const double edge = q / std::numbers::pi * (a + std::sin(a) * std::cos(a));
        // The load is added up in slices, so the result is close to the closed form but not equal;
        // the edge gets the wider tolerance.
        EXPECT_NEAR(result->blocks[k].deltaP[0], centre, centre * 1e-5) << z;
        EXPECT_NEAR(result->blocks[k].deltaP[1], edge, edge * 1e-4) << z;
    }

    // A surcharge of the same width and intensity on a layer that carries the flag.
    *result = {};
    // The reset also wiped count and thick, so they are filled again.
    result->count = 3;
    for (int k = 0; k < 3; ++k)
        result->thick[k] = thick[k];
    // Without weight the block adds nothing, and the surcharge alone has to give the stress.
    l.unitWeight = 0;
    l.x[4] = 0; // from point 1 (x = -b), 2b wide
    l.y[4] = 2 * b;
    l.surcharge[0] = q;
    CalcChinkaLoadStress(g_Morido, kentou, *result);
    const double centre = 2 * q / std::numbers::pi * (std::atan(b / 4) + b * 4 / (b * b + 16));
    EXPECT_NEAR(result->blocks[1].deltaP[0], centre, centre * 1e-5);
}

TEST_F(ChinkaTest, SubLayersFollowTheWaterTableAndTheInfluenceDepth)
{
    soil.layerCount = 5;
    // Weights and qo below differ from layer to layer, so each value checked tells which layer it
    // came from.
    const double depths[] = {2, 5, 9, 12, 20};
    for (int i = 0; i < 5; ++i) {
        soil.depth[i] = depths[i];
        soil.unitWeightWet[i] = 16 + i;
        soil.unitWeightSat[i] = 19 + i;
        soil.qo[i] = 10 * i;
    }
    kihon.unitWeightWater = 9.8;

    soil.depthChinka = 7; // inside layer 3
    soil.waterDepth = 2;  // at the top of layer 2: no split
    MakeChinkaSubLayers(kihon, soil, kentou, *result);
    ASSERT_EQ(result->count, 3);
    EXPECT_EQ(result->depth[2], 9); // entered bottom, thickness as cut
    EXPECT_EQ(result->thick[2], 2);
    EXPECT_EQ(result->gamma[0], 16);       // above the water
    EXPECT_DOUBLE_EQ(result->gamma[1], 20 - 9.8);
    // Pressure at the middle of the cut sub-layer: 32 from layer 1, 30.6 from layer 2 less
    // buoyancy, and 11.2 from half of the remaining 2, together 73.8.
    const double p0 = 16 * 2 + (20 - 9.8) * 3 + (21 - 9.8) * 2 / 2;
    EXPECT_DOUBLE_EQ(result->blocks[2].P0[0], p0);
    EXPECT_DOUBLE_EQ(result->blocks[2].P0[1], p0);

    *result = {};
    soil.depthChinka = 20;
    // The water table splits the layer from 5 to 9 into 5 to 6, with wet weight 18, and 6 to 9,
    // with 21 - 9.8. Five layers therefore give six sub-layers, and both pieces keep the qo of 20.
    soil.waterDepth = 6; // inside layer 3
    MakeChinkaSubLayers(kihon, soil, kentou, *result);
    ASSERT_EQ(result->count, 6);
    EXPECT_EQ(result->depth[2], 6);
    EXPECT_EQ(result->thick[2], 1);
    EXPECT_EQ(result->gamma[2], 18);
    EXPECT_EQ(result->depth[3], 9);
    EXPECT_EQ(result->thick[3], 3);
    EXPECT_DOUBLE_EQ(result->gamma[3], 21 - 9.8);
    EXPECT_EQ(result->qo[2], 20);
    EXPECT_EQ(result->qo[3], 20);
    // From the split on, sub-layer and soil indexes differ by one, so soil data must be looked up
    // through SubLayerSoilIndex.
    const int soilOf[] = {0, 1, 2, 2, 3, 4};
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(SubLayerSoilIndex(soil, *result, k), soilOf[k]) << k;
}

TEST_F(ChinkaTest, WholeCalculationAndDirectInput)
{
    soil.layerCount = 2;
    soil.depth[0] = 2;  // sand, no method: load only
    soil.depth[1] = 6;  // clay, mv method
    soil.unitWeightWet[0] = soil.unitWeightWet[1] = 18;
    soil.depthChinka = 6;
    // Below the influence depth of 6, so there is no split and no buoyancy.
    soil.waterDepth = 20;
    soil.chinkaMethod[1] = 2;
    soil.logMvNo[1] = 1;
    g_Morido.settingMode = 1;
    g_Morido.layerCount = 1;
    MoridoLayer& l = g_Morido.layer[0];
    const double xs[] = {-10, -5, 5, 10}, ys[] = {0, 3, 3, 0};
    for (int k = 0; k < 4; ++k) {
        l.x[k] = xs[k];
        l.y[k] = ys[k];
    }
    l.unitWeight = 20;
    l.chinkaFlag = 1;
    // A stale value that the calculation has to replace, not add to.
    kentou.chinka[0] = 9;
    CalcChinka(kihon, soil, {g_Morido, g_ElogP, g_LogMv, g_LogCv}, kentou, *result, *timeResult);
    EXPECT_EQ(result->count, 2);
    EXPECT_EQ(result->blocks[0].S[0], 0);
    // 36 from layer 1 and 36 from the upper half of layer 2, which is 4 thick.
    EXPECT_DOUBLE_EQ(result->blocks[1].P0[0], 18 * 2 + 18 * 2);
    EXPECT_GT(result->blocks[1].deltaP[0], result->blocks[1].deltaP[1]);
    EXPECT_GT(kentou.chinka[0], 0);
    EXPECT_DOUBLE_EQ(kentou.chinka[0], result->blocks[1].S[0]);
    const double mv = 0.1 / result->blocks[1].P[0];
    EXPECT_NEAR(result->blocks[1].S[0], mv * result->blocks[1].deltaP[0] * 4, 1e-12);

    const double before = kentou.chinka[0];
    const double deltaP = result->blocks[1].deltaP[0];
    kihon.inputChinka = 1;
    kentou.chinka[0] = 0.5;
    // Twice the weight would change deltaP if the stress were calculated again; that it stays the
    // same shows that direct input skips the calculation.
    g_Morido.layer[0].unitWeight = 40;
    CalcChinka(kihon, soil, {g_Morido, g_ElogP, g_LogMv, g_LogCv}, kentou, *result, *timeResult);
    EXPECT_EQ(kentou.chinka[0], 0.5);
    EXPECT_EQ(result->blocks[1].deltaP[0], deltaP);
    EXPECT_GT(before, 0);
}
