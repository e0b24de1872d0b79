#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "main/engine/CalcMain.h"
#include "main/model/ConditionRecords.h"
#include "main/model/ResultRecords.h"
#include "platform/messages/MessageService.h"

namespace {

// Saves the input records a calculation reads and restores them afterwards.
class CalcMainTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved = std::make_unique<Saved>(Saved{g_Kihon, g_Soil, g_Kentou, g_Load, g_Morido, {}});
        std::copy(std::begin(g_LogMv), std::end(g_LogMv), saved->logMv);
        g_Kihon = DefaultKihon(true);
        g_Soil = DefaultSoil();
        g_Kentou = DefaultKentou();
        g_Load = DefaultLoad();
        g_Morido = DefaultMorido();
        for (CurveData& c : g_LogMv)
            c = DefaultCurve();
        g_LogMv[0].curveId = 1;
        g_LogMv[0].curveP[0] = 10;
        g_LogMv[0].curveValue[0] = 0.001;

        // Foundation at 1 m, a clay layer (mv method) to 6 m.
        g_Soil.layerCount = 2;
        g_Soil.depth[0] = 1;
        g_Soil.depth[1] = 6;
        g_Soil.unitWeightWet[0] = g_Soil.unitWeightWet[1] = 18;
        g_Soil.eSokuji[1] = 2000;
        g_Soil.foundationDepth = 1;
        g_Soil.depthSokuji = 6;
        g_Soil.depthChinka = 6;
        g_Soil.waterDepth = 10;
        g_Soil.chinkaMethod[1] = 2;
        g_Soil.logMvNo[1] = 1;
        // Embankment trapezoid over x = 0 .. 10, 3 m high.
        g_Morido.layerCount = 1;
        MoridoLayer& l = g_Morido.layer[0];
        const double xs[] = {0, 2, 8, 10}, ys[] = {0, 3, 3, 0};
        std::copy(xs, xs + 4, l.x);
        std::copy(ys, ys + 4, l.y);
        l.unitWeight = 18;
        l.chinkaFlag = 1;
        g_Kentou.posCount = 3;
        const double pos[] = {0, 5, 12};
        std::copy(pos, pos + 3, g_Kentou.position);
    }
    void TearDown() override
    {
        g_Kihon = saved->kihon;
        g_Soil = saved->soil;
        g_Kentou = saved->kentou;
        g_Load = saved->load;
        g_Morido = saved->morido;
        std::copy(std::begin(saved->logMv), std::end(saved->logMv), g_LogMv);
    }

    struct Saved {
        KihonData kihon;
        SoilData soil;
        KentouData kentou;
        LoadData load;
        MoridoData morido;
        CurveData logMv[kMaxCurves];
    };
    std::unique_ptr<Saved> saved;
};

} // namespace

TEST_F(CalcMainTest, WithoutLoadingWidthOnlyTheConsolidationIsComputed)
{
    const double entered[] = {0.01, 0.02, 0.03};
    std::copy(entered, entered + 3, g_Kentou.sokujiChinka);
    g_Kentou.sokuhouHeni[1] = 0.5;
    EXPECT_EQ(CalcMain(2), 0);
    EXPECT_EQ(g_Load.loadCount, 0);
    EXPECT_EQ(g_SokujiChinkaResult.E0, 0);
    EXPECT_EQ(g_Kentou.sokuhouHeni[1], 0.5);
    EXPECT_GT(g_Kentou.chinka[1], g_Kentou.chinka[2]);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(g_Kentou.sokujiChinka[i], entered[i]);
        EXPECT_EQ(g_TotalChinka.position[i], g_Kentou.position[i]);
        EXPECT_DOUBLE_EQ(g_TotalChinka.total[i], entered[i] + g_Kentou.chinka[i]);
    }
    EXPECT_EQ(g_TotalChinka.total[3], 0);
}

TEST_F(CalcMainTest, StripLoadsAreMadeOnlyWhenTheListIsEmpty)
{
    g_Load.widthB = 10;
    g_Load.depthL = 10;
    g_Load.depth2b = 5;
    EXPECT_EQ(CalcMain(2), 0);
    ASSERT_EQ(g_Load.loadCount, 1);
    EXPECT_DOUBLE_EQ(g_Load.loadIntensity[0], 54);
    EXPECT_NEAR(g_SokujiChinkaResult.E0, 2000, 1e-9);
    EXPECT_GT(g_Kentou.sokujiChinka[1], 0);
    EXPECT_NE(g_Kentou.sokuhouHeni[0], 0);
    EXPECT_DOUBLE_EQ(g_TotalChinka.total[1], g_Kentou.sokujiChinka[1] + g_Kentou.chinka[1]);

    // An entered list is used as it stands: half the intensity, half the settlement.
    const double full = g_Kentou.sokujiChinka[1];
    g_Load.loadIntensity[0] = 27;
    CalcMain(2);
    EXPECT_EQ(g_Load.loadCount, 1);
    EXPECT_EQ(g_Load.loadIntensity[0], 27);
    EXPECT_DOUBLE_EQ(g_Kentou.sokujiChinka[1], full / 2);
}

TEST_F(CalcMainTest, LongitudinalKindTotalsTheDisplacementsHeld)
{
    g_Kentou.sokujiChinka[0] = 0.1;
    g_Kentou.chinka[0] = 0.2;
    g_ChinkaTimeResult.groupCount = 3;
    g_ChinkaResult.count = 5;
    EXPECT_EQ(CalcMain(3), 0);
    EXPECT_EQ(g_Kentou.chinka[0], 0.2);
    EXPECT_DOUBLE_EQ(g_TotalChinka.total[0], 0.3);
    EXPECT_EQ(g_ChinkaResult.count, 0);         // cleared with the calculation results
    EXPECT_EQ(g_ChinkaTimeResult.groupCount, 3); // the time result is not
    g_ChinkaTimeResult.groupCount = 0;
}
