#include "main/app/StatusPanes.h"

#include <gtest/gtest.h>

#include "main/app/FrameRoutines.h"
#include "main/model/CKd4App.h"
#include "main/model/CKd4Doc.h"
#include "main/model/CommandIds.h"

namespace {

class StatusPanesTest : public ::testing::Test {
protected:
    void SetUp() override { CKd4Doc().OnNewDocument(); }
};

// The pane follows the model builder: the unrounded largest settlement inside the culvert.
TEST_F(StatusPanesTest, FoundationVerdictFollowsTheModelBuilder)
{
    struct Case {
        double sokuji, chinka, threshold;
        int count;
        const char* expected;
    };
    const Case cases[] = {
        {0.0, 0.05, 50.0, 2, "剛支持基礎"},     // at the threshold
        {0.0, 0.05004, 50.0, 2, "柔支持基礎"}, // unrounded: 50.04 mm is beyond it
        {0.03, 0.03, 50.0, 2, "柔支持基礎"},   // the sum of both settlements counts
        {0.0, 0.9, 50.0, 1, "剛支持基礎"},     // only positions in use
        {0.0, 0.9, 50.0, 0, "剛支持基礎"},
    };
    theApp.m_jibanState = 1; // calculated
    for (const Case& c : cases) {
        g_Kentou.posCount = c.count;
        g_Kentou.sokujiChinka[1] = c.sokuji;
        g_Kentou.chinka[1] = c.chinka;
        g_Kihon.rigidResidual = c.threshold;
        EXPECT_EQ(PaneText(ID_INDICATOR_KISO, false), c.expected) << c.chinka << " " << c.count;
    }
}

// Before the settlements are known (not calculated, or calculated from input changed since: the
// pane beside says 未計算; not both parts entered) the pane judges nothing. Values a dialog's
// 自動計算 put in, or a reopened project kept from an earlier calculation, are no verdict.
TEST_F(StatusPanesTest, NoVerdictBeforeTheSettlementsAreKnown)
{
    g_Kentou.posCount = 2;
    EXPECT_EQ(PaneText(ID_INDICATOR_KISO, false), "");
    g_Kihon.inputSokuji = 1;
    EXPECT_EQ(PaneText(ID_INDICATOR_KISO, false), "");
    g_Kihon.inputChinka = 1;
    EXPECT_EQ(PaneText(ID_INDICATOR_KISO, false), "剛支持基礎");
    g_Kihon.inputSokuji = g_Kihon.inputChinka = 0;
    g_Kentou.chinka[1] = 0.08;
    EXPECT_EQ(PaneText(ID_INDICATOR_JIBAN, false), "地盤変位 未計算");
    EXPECT_EQ(PaneText(ID_INDICATOR_KISO, false), "");
    theApp.m_jibanState = 1;
    EXPECT_EQ(PaneText(ID_INDICATOR_KISO, false), "柔支持基礎");
    g_Kentou.chinka[1] = 0.0;
    EXPECT_EQ(PaneText(ID_INDICATOR_KISO, false), "剛支持基礎");
    theApp.m_jibanState = 0;
}

TEST_F(StatusPanesTest, UnitEditAndCalculationPanes)
{
    EXPECT_EQ(PaneText(ID_INDICATOR_UNIT, false), "ＳＩ単位");
    g_Kihon.unitSI = 0;
    EXPECT_EQ(PaneText(ID_INDICATOR_UNIT, false), "従来単位");
    EXPECT_EQ(PaneText(ID_INDICATOR_EDIT, true), "編集");
    EXPECT_EQ(PaneText(ID_INDICATOR_EDIT, false), "");

    theApp.m_jibanState = 1;
    theApp.m_tateState = 2;
    g_TateModel.spanCount = 2;
    EXPECT_EQ(PaneText(ID_INDICATOR_JIBAN, false), "地盤変位 済");
    EXPECT_EQ(PaneText(ID_INDICATOR_DANMEN, false), "断面計算 済");
    EXPECT_EQ(PaneText(ID_INDICATOR_STRESS, false), "応力度計算 無");
    g_Kukei.section[2].memberWidth = 1.0; // beyond the spans
    EXPECT_EQ(PaneText(ID_INDICATOR_STRESS, false), "応力度計算 無");
    g_Kukei.section[1].memberWidth = 1.0;
    EXPECT_EQ(PaneText(ID_INDICATOR_STRESS, false), "応力度計算 済");
    theApp.m_tateState = 0;
    EXPECT_EQ(PaneText(ID_INDICATOR_STRESS, false), "応力度計算 未計算");
}

TEST_F(StatusPanesTest, IntervalDivisionBecomesACountOfOneTo149)
{
    g_TateModel.spanCount = 4;
    const double lengths[] = {10.0, 10.0, 2.0, 5.0};
    const int intervals[] = {50, 0, -100, 300};
    const int expected[] = {149, 1, 1, 17};
    for (int i = 0; i < 4; ++i) {
        g_TateModel.spanLength[i] = lengths[i];
        g_TateOption.divisionInterval[i] = intervals[i];
    }
    g_TateOption.divisionInterval[4] = 100;
    g_TateOption.divisionCount[4] = 7;
    g_TateOption.divisionMode = 2;
    ConvertDivisionToCount();
    EXPECT_EQ(g_TateOption.divisionMode, 1);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(g_TateOption.divisionCount[i], expected[i]) << i;
    EXPECT_EQ(g_TateOption.divisionInterval[4], 0);
    EXPECT_EQ(g_TateOption.divisionCount[4], 0);
}

TEST(MakeReportFileNameTest, ReplacesTheFileNamesExtension)
{
    EXPECT_EQ(MakeReportFileName("/data/culvert.kdd"), "/data/culvert.out");
    EXPECT_EQ(MakeReportFileName("/data/a.b.kdd"), "/data/a.b.out");
    EXPECT_EQ(MakeReportFileName("/data.v2/culvert"), "");
    EXPECT_EQ(MakeReportFileName("culvert"), "");
}

} // namespace
