/*
 * Exercises the global theApp object against the global project records: resets, change
 * comparisons, result clearing, section checks, span and layer queries and the curve library. The
 * fixture first brings the records to a fresh SI state, so each test changes just the fields it
 * needs, calls a method and checks the return value, the records or the recorded message. Several
 * methods read globals besides their arguments, such as the unit system, span count and section
 * count, so these must be set before the call.
 */
#include "main/model/CKd4App.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "main/model/ResultRecords.h"
#include "platform/messages/MessageService.h"
#include "platform/text/Cp932.h"
#include "tests/support/RecordGuard.h"
#include "tests/support/TempProgramFolder.h"

namespace {

class CKd4AppTest : public ::testing::Test {
protected:
    // A new SI project's inputs, the curves as the library starts them.
    void SetUp() override
    {
        // Set before the resets: ResetKihon keeps this value, and defaults such as the allowable
        // stresses and joint moduli depend on it.
        g_Kihon.unitSI = 1;
        theApp.ResetKihon();
        theApp.ResetSoil();
        theApp.ResetKeijyoTate();
        theApp.ResetKeijyoYoko();
        theApp.ResetTateVal();
        theApp.ResetTugite();
        theApp.ResetTateModel();
        theApp.ResetTateOption();
        for (int i = 0; i < kMaxCurves; ++i)
            g_ElogP[i] = g_LogMv[i] = g_LogCv[i] = DefaultCurve();
    }
    testsupport::RecordGuard records;
};

TEST_F(CKd4AppTest, ResetsKeepTheUnitSystemAndFollowIt)
{
    // Switches to the other unit system and spoils two fields, to show that the reset restores
    // everything but unitSI.
    g_Kihon.unitSI = 0;
    text::SetText(g_Kihon.title, "x");
    g_Kihon.camber = 0;
    EXPECT_EQ(theApp.ResetKihon(), 0);
    EXPECT_EQ(g_Kihon.unitSI, 0);
    EXPECT_EQ(g_Kihon.allowConcComp, 80.0);
    EXPECT_EQ(g_Kihon.title[0], '\0');
    EXPECT_EQ(g_Kihon.camber, 1);
    theApp.ResetTugite();
    EXPECT_EQ(g_Tugite.bellows[18].modulus, 2100000.0);
    EXPECT_EQ(g_Tugite.ductile[0].modulus, 1600000.0);
}

TEST_F(CKd4AppTest, ComparisonsHonourToleranceCountsAndExclusions)
{
    KihonData k = g_Kihon;
    // 5e-10 is within the tolerance; the later step brings the difference to about 1e-6, which
    // counts as a change.
    k.unitWeightRC += 5e-10;
    EXPECT_EQ(theApp.IsKihonChanged(k, g_Kihon), 0);
    k.unitWeightRC += 1e-6;
    EXPECT_EQ(theApp.IsKihonChanged(k, g_Kihon), 1);
    // Starts again from an equal copy, otherwise the weight difference above would hide whether
    // the title is compared.
    k = g_Kihon;
    text::SetText(k.title, "t");
    EXPECT_EQ(theApp.IsKihonChanged(k, g_Kihon), 1);
    k = g_Kihon;
    k.youngSteelPipe += 1.0; // (every field, also the one no dialog edits)
    EXPECT_EQ(theApp.IsKihonChanged(k, g_Kihon), 1);

    SoilData s = g_Soil;
    s.layerCount = 3;
    SoilData t = s;
    // With three layers, indexes 0 to 2 are compared: depth[4] is ignored, while qo[2] is the last
    // value that counts.
    t.depth[4] = 7.0;
    EXPECT_EQ(theApp.IsSoilChanged(t, s), 0);
    t.qo[2] = 1.0;
    EXPECT_EQ(theApp.IsSoilChanged(t, s), 1);
    t = s;
    t.layerCount = 99; // a count beyond the arrays compares without leaving them
    EXPECT_EQ(theApp.IsSoilChanged(t, t), 0);

    TateValData v = g_TateVal;
    v.blockCount[0] = 3;
    EXPECT_EQ(theApp.IsTateValChanged(v, g_TateVal), 0); // no spans in the span setting
    // The span count comes from g_TateModel, not from the compared records, so the same pair now
    // differs.
    g_TateModel.spanCount = 2;
    EXPECT_EQ(theApp.IsTateValChanged(v, g_TateVal), 1);

    TugiteData j = g_Tugite;
    // A differing bellows modulus is not a change, but a differing convolution count is. Two spans
    // have one joint, so index 0 alone is compared.
    j.bellows[0].modulus = 1.0;
    EXPECT_EQ(theApp.IsTugiteChanged(j, g_Tugite), 0);
    j.rubber[0].convolutions = 4;
    EXPECT_EQ(theApp.IsTugiteChanged(j, g_Tugite), 1);
    j = g_Tugite;
    j.rubber[1].convolutions = 4; // joint 2 does not exist with two spans
    EXPECT_EQ(theApp.IsTugiteChanged(j, g_Tugite), 0);

    CurveData table[kMaxCurves];
    std::copy(std::begin(g_LogCv), std::end(g_LogCv), table);
    table[29].curveValue[9] = 1.0;
    EXPECT_EQ(theApp.IsLogCurveTableChanged(table, g_LogCv), 1);
}

TEST_F(CKd4AppTest, ResultsAndFlagsAreCleared)
{
    // High indexes are filled so that a clear which stops early would fail.
    g_TotalChinka.total[50] = 1.0;
    g_TateResultE[2].span[19].axial[1] = 2.0;
    g_JointResultB[kJointEC][2][18].value[4] = 3.0;
    g_ChinkaTimeResult.groupCount = 2;
    theApp.m_cmdFlags[21] = 1;
    theApp.ClearResults();
    theApp.ClearCommandFlags();
    EXPECT_EQ(g_TotalChinka.total[50], 0.0);
    EXPECT_EQ(g_TateResultE[2].span[19].axial[1], 0.0);
    EXPECT_EQ(g_JointResultB[kJointEC][2][18].value[4], 0.0);
    EXPECT_EQ(g_ChinkaTimeResult.groupCount, 2); // kept for the time dialog
    EXPECT_EQ(theApp.m_cmdFlags[21], 0);
    // ClearResults leaves this count alone, so the test puts it back itself.
    g_ChinkaTimeResult.groupCount = 0;
}

TEST_F(CKd4AppTest, BlockSectionChecks)
{
    msg::Recorder rec;
    // One section in use makes 0 the sole valid section index.
    theApp.m_danmenCount = 1;
    g_Kihon.culvertType = 1;
    KeijyoTateData axis = g_KeijyoTate;
    axis.spanCount = 1;
    axis.blockCount[0] = 2;
    axis.innerWidth = 2.0;
    SectionPage pages[kMaxSections] = {};
    pages[0].wallThickness = 0.5;
    // The top width is 2.0 + 2 × 0.5 = 3.0; a footing 5e-10 narrower still passes within the
    // tolerance, while 2.99 below is refused.
    pages[0].footingWidth = 3.0 - 5e-10;
    EXPECT_EQ(theApp.CheckBlockSections(axis, pages, "剛性評価", 0), 1);
    EXPECT_EQ(rec.Count(), 0u);

    pages[0].footingWidth = 2.99;
    EXPECT_EQ(theApp.CheckBlockSections(axis, pages, "剛性評価", 0), 0);
    EXPECT_EQ(rec.Last().text, "1 スパン目の 1 ブロックの剛性評価基礎幅が頂版幅よりも下まわって設定されています。");

    pages[0].footingWidth = 3.0;
    // Indexes start at 0 but messages count from 1, so entry [0][1] is reported as span 1, block
    // 2.
    axis.blockSection[0][1] = 1; // beyond the sections in use
    EXPECT_EQ(theApp.CheckBlockSections(axis, pages, "剛性評価", 0), 0);
    EXPECT_EQ(rec.Last().text, "1 スパン目の 2 ブロックの定義断面が無効です。函体断面定義を確認して下さい。");
    axis.blockSection[0][1] = 12; // beyond the table: refused on any page, never read
    EXPECT_EQ(theApp.CheckBlockSections(axis, pages, "自重算出", 3), 0);

    g_Kihon.culvertType = 3; // pipe: haunch crossing the top width
    // Drops the second block, whose invalid section 12 would otherwise be refused before the
    // haunch is judged.
    axis.blockCount[0] = 1;
    axis.outerDiameter = 1.0;
    pages[0] = SectionPage{};
    pages[0].wallThickness = 0.2;
    // Wide enough to pass the width check (1.0 + 2 × 0.2 = 1.4), so the refusal comes from the
    // haunch: 0.8 from both sides is 1.6.
    pages[0].footingWidth = 1.4;
    pages[0].haunch = 0.8;
    EXPECT_EQ(theApp.CheckBlockSections(axis, pages, "自重算出", 3), 0);
    EXPECT_EQ(rec.Last().text, "1 スパン目の 1 ブロックの自重算出ハンチが頂版幅に対して交差する長さで設定されています。");
}

TEST_F(CKd4AppTest, SpanQueriesAndForcePoints)
{
    g_TateModel.spanCount = 2;
    g_TateModel.spanLength[0] = 12.5;
    g_TateModel.spanLength[1] = 10.01;
    g_TateOption.divisionMode = 7;
    g_TateOption.forcePoint[19][49] = 1.0;
    // Each span in use is split into 20 parts, with intervals in thousandths of the length: 12.5 /
    // 20 gives 625, and 10.01 / 20 gives 500.5, stored as 500. Spans beyond the count get 0
    // divisions.
    theApp.ResetForcePoints();
    EXPECT_EQ(g_TateOption.divisionMode, 1);
    EXPECT_EQ(g_TateOption.divisionInterval[0], 625);
    EXPECT_EQ(g_TateOption.divisionInterval[1], 500);
    EXPECT_EQ(g_TateOption.divisionCount[1], 20);
    EXPECT_EQ(g_TateOption.divisionCount[2], 0);
    EXPECT_EQ(g_TateOption.forcePoint[19][49], 0.0);

    EXPECT_EQ(theApp.HasMultipleSpans(), 1);
    EXPECT_EQ(theApp.HasTateValData(), 0);
    // Block counts matter only within the current span count: this entry counts with two spans and
    // is ignored once the count is 0.
    g_TateVal.blockCount[1] = 1;
    EXPECT_EQ(theApp.HasTateValData(), 1);
    g_TateModel.spanCount = 0;
    EXPECT_EQ(theApp.HasTateValData(), 0);

    KeijyoTateData axis = g_KeijyoTate;
    // With no blocks to search, the result is the starting value 9999.9.
    EXPECT_EQ(theApp.GetMinSectionValue(axis, g_KeijyoYoko), 9999.9);
    axis.spanCount = 1;
    axis.blockCount[0] = 2;
    // Section 1 is reached through this block; its thicknesses 0.6 and 0.4 lie on different pages,
    // and the smaller one wins.
    axis.blockSection[0][1] = 1;
    KeijyoYokoData yoko = g_KeijyoYoko;
    yoko.page[0][1].bottomThickness = 0.6;
    yoko.page[1][1].bottomThickness = 0.4;
    EXPECT_EQ(theApp.GetMinSectionValue(axis, yoko), 0.4);
}

TEST_F(CKd4AppTest, LayerThicknessesBelowTheFoundation)
{
    SoilData s = g_Soil;
    s.layerCount = 4;
    const double depths[] = {0, 2, 5, 9};
    std::copy(std::begin(depths), std::end(depths), s.depth);
    double out[kMaxSoilLayers] = {};
    int next = -1;
    // The return value is the first layer's index and next is one past the last one used. Layer 1
    // runs from 0 to 2, and layer 2 is cut at the limit: 4 - 2 = 2.
    EXPECT_EQ(theApp.GetLayerThicknesses(out, s, 4.0, &next, 0.0), 1);
    EXPECT_EQ(next, 3);
    EXPECT_EQ(out[0], 2.0);
    EXPECT_EQ(out[1], 2.0);

    // Limit below the last layer: the list ends with the last layer, next one past it.
    EXPECT_EQ(theApp.GetLayerThicknesses(out, s, 20.0, &next, 0.5), 1);
    EXPECT_EQ(next, 4);
    EXPECT_EQ(out[0], 1.5);
    EXPECT_EQ(out[2], 4.0);

    // No layer bottom at the foundation level: start inside the layer that holds it.
    s.foundationDepth = 3.0;
    // Depth 3 lies in layer 2, so the list starts there with 5 - 3 = 2, followed by 9 - 5 = 4.
    EXPECT_EQ(theApp.GetLayerThicknesses(out, s, 9.0, &next, 0.0), 2);
    EXPECT_EQ(next, 4);
    EXPECT_EQ(out[0], 2.0);
    EXPECT_EQ(out[1], 4.0);
}

TEST_F(CKd4AppTest, CurveLibraryByModeAndUnitSystem)
{
    testsupport::TempProgramFolder folder;
    g_ElogP[0].curveId = 5;
    // In mode 2 the project's own curves stay; in mode 1 a load replaces them, and with no library
    // file in the folder the table falls back to defaults.
    theApp.m_curveMode = 2;
    theApp.LoadCurveLibrary();
    EXPECT_EQ(g_ElogP[0].curveId, 5);

    theApp.m_curveMode = 1;
    theApp.LoadCurveLibrary();
    EXPECT_EQ(g_ElogP[0].curveId, 0);

    ASSERT_TRUE(testsupport::WriteFile(folder.File("logCvlogP_In_TD.dat"), " 1\n 1\n 8 1 n\n 1.0 2.0\n"));
    theApp.LoadCurveLibrary(); // SI project: the TD file is not read
    EXPECT_EQ(g_LogCv[0].curveId, 0);
    // The unit system is looked up at each load, so the same file is now read and its curve 8
    // fills the first slot.
    g_Kihon.unitSI = 0;
    theApp.LoadCurveLibrary();
    EXPECT_EQ(g_LogCv[0].curveId, 8);
}

} // namespace
