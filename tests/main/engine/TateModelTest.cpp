/*
 * Checks how MakeTateModel assembles the solver's model from the global records, and how
 * IsRigidSupport judges the settlements. SetUp gives these records one small culvert of 10 m with
 * four check positions, and a test then changes only what it needs before building a model. The
 * settlement profile and the rigid verdict rest on the same check positions, so both are compared
 * against the same few numbers. Since the records are global, their order of assignment and their
 * values at the time of the call matter.
 */
#include <gtest/gtest.h>

#include "main/engine/TateModel.h"
#include "tests/main/engine/TateTestSupport.h"
#include "tests/support/RecordGuard.h"

using namespace tatetest;

namespace {

class TateModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Has to be set first, because DefaultTugite reads g_Kihon at the end of SetUp.
        g_Kihon = DefaultKihon(true);
        g_Kihon.rigidResidual = 10.0; // mm
        // The offset is added to a check position to get the place along the culvert: 5.0 - 2.0 =
        // 3.0.
        g_Morido.offset = -2.0;
        g_TateModel = DefaultTateModel();
        g_TateModel.spanCount = 2;
        g_TateModel.spanLength[0] = 4.0;
        g_TateModel.spanLength[1] = 6.0;
        // Check positions 1, 5 and 12 from the embankment's origin: 3 and 10 m along the culvert,
        // -1 and 11 lie outside it.
        const double pos[] = {1.0, 5.0, 12.0, 13.0};
        // Immediate and consolidation settlement are added up, which gives 0.05, 0.13, 0.07 and
        // 1.0 m. The last one is large so that it shows at once if a position outside the culvert
        // is counted.
        const double immediate[] = {0.01, 0.03, 0.02, 0.5};
        const double consolidation[] = {0.04, 0.10, 0.05, 0.5};
        const double lateral[] = {0.001, 0.004, 0.002, 0.5};
        g_Kentou.posCount = 4;
        for (int k = 0; k < 4; ++k) {
            g_Kentou.position[k] = pos[k];
            g_Kentou.sokujiChinka[k] = immediate[k];
            g_Kentou.chinka[k] = consolidation[k];
            g_Kentou.sokuhouHeni[k] = lateral[k];
        }
        g_TateHeni = DefaultTateHeni();
        // Two equal values at 0 and 10 m make a constant camber of 0.02 over the whole length.
        g_TateHeni.camberCount = 2;
        g_TateHeni.camberPos[1] = 10.0;
        g_TateHeni.camberValue[0] = 0.02;
        g_TateHeni.camberValue[1] = 0.02;
        g_TateLoad = DefaultTateLoad();
        g_TateVal = DefaultTateVal();
        g_Yaita = DefaultYaita();
        g_Tugite = DefaultTugite(g_Kihon);
    }

    testsupport::RecordGuard m_guard;
};

} // namespace

TEST_F(TateModelTest, ProfilesHoldTheKeptPointsAndInterpolatedJointPoints)
{
    auto m = NewModel();
    MakeTateModel(*m, 0, true, true, 1, g_Kihon);
    ASSERT_EQ(m->vertDispCount, 3);   // 3 m, the joint at 4 m, 10 m (the end: no second point)
    ASSERT_EQ(m->axialDispCount, 3);
    EXPECT_DOUBLE_EQ(m->vertDispX[0], 3.0);
    EXPECT_DOUBLE_EQ(m->vertDispX[1], 4.0);
    EXPECT_DOUBLE_EQ(m->vertDispX[2], 10.0);
    EXPECT_NEAR(m->vertDispValue[0], 0.13 - 0.02, 1e-12);
    // The joint at 4 m lies one seventh of the way from 3 to 10 m: 0.13 - 0.06 / 7 is about
    // 0.1214, and the camber then takes off 0.02.
    EXPECT_NEAR(m->vertDispValue[1], 0.13 + (0.07 - 0.13) / 7.0 - 0.02, 1e-12);
    EXPECT_NEAR(m->vertDispValue[2], 0.07 - 0.02, 1e-12);
    // The lateral movement is interpolated in the same way, but the camber does not enter it.
    EXPECT_NEAR(m->axialDispValue[1], 0.004 - 0.002 / 7.0, 1e-12);

    auto plain = NewModel();
    MakeTateModel(*plain, 0, true, false, 1, g_Kihon);
    // With the camber argument false, the settlement comes through unreduced.
    EXPECT_NEAR(plain->vertDispValue[2], 0.07, 1e-12);

    // A joint before the first kept point gets no point.
    g_TateModel.spanLength[0] = 2.0;
    g_TateModel.spanLength[1] = 8.0;
    auto early = NewModel();
    MakeTateModel(*early, 0, true, false, 1, g_Kihon);
    EXPECT_EQ(early->vertDispCount, 2);
}

TEST_F(TateModelTest, RigidSupportAndSuperpositionIncrementCarryNoGround)
{
    // A settlement equal to the limit still counts as rigid, and the model then gets no
    // displacement points at all. One millimetre less turns the verdict.
    g_Kihon.rigidResidual = 130.0;   // equal to the largest settlement of a kept point (mm)
    EXPECT_TRUE(IsRigidSupport());
    auto rigid = NewModel();
    MakeTateModel(*rigid, 0, true, false, 1, g_Kihon);
    EXPECT_EQ(rigid->vertDispCount, 0);
    EXPECT_EQ(rigid->axialDispCount, 0);

    g_Kihon.rigidResidual = 129.0;
    EXPECT_FALSE(IsRigidSupport());
    auto increment = NewModel();
    // The profile keeps its three points at the same places, but their values are zero, even with
    // the camber argument true. The loop covers the whole table, beyond the points in use.
    MakeTateModel(*increment, 0, false, true, 2, g_Kihon);
    EXPECT_EQ(increment->vertDispCount, 3);
    for (int k = 0; k < kMaxDispPoints; ++k) {
        EXPECT_EQ(increment->vertDispValue[k], 0.0);
        EXPECT_EQ(increment->axialDispValue[k], 0.0);
    }
    EXPECT_DOUBLE_EQ(increment->vertDispX[2], 10.0);
}

TEST_F(TateModelTest, VerdictOverAWorkingCopyAtTheLimit)
{
    g_Kihon.rigidResidual = 50.0;
    struct Case {
        double settlement; // m, at the kept point 3 m along the culvert
        bool rigid;
    } cases[] = {{0.0499, true}, {0.0500, true}, {0.0501, false}};
    for (const Case& c : cases) {
        // Clearing both settlements leaves one source at 3 m, so the verdict depends on that value
        // alone. The limit of 50.0 is in mm and the settlements are in m: 0.0500 is still rigid,
        // 0.0501 is not.
        KentouData copy = g_Kentou;
        for (int k = 0; k < copy.posCount; ++k)
            copy.sokujiChinka[k] = copy.chinka[k] = 0.0;
        copy.chinka[1] = c.settlement;
        copy.chinka[3] = 1.0; // outside the culvert: never counts
        EXPECT_EQ(IsRigidSupport(copy), c.rigid) << c.settlement;
    }
    EXPECT_FALSE(IsRigidSupport()); // the stored results are untouched
}

TEST_F(TateModelTest, VerdictSettlementIsOverThePointsItUses)
{
    // Inside the culvert: 3 m (0.13) and 10 m (0.07); -1 m (0.05) and 11 m (1.0) lie outside.
    EXPECT_NEAR(LargestSupportSettlement(), 0.13, 1e-12);
    // Only the immediate 0.03 remains at 3 m, so the largest value is now the 0.07 at 10 m. The
    // joint at 4 m is interpolated between the two and cannot exceed it.
    g_Kentou.chinka[1] = 0.0;
    EXPECT_NEAR(LargestSupportSettlement(), 0.07, 1e-12); // a joint point never exceeds its neighbours

    // No spans on the axis yet: every check position counts, the one outside included.
    const KeijyoTateData axis = g_KeijyoTate;
    g_TateModel.spanCount = 0;
    // The span count is cleared in the axis record as well as in the model record, so that neither
    // supplies a culvert length. The axis is put back at the end of the test.
    g_KeijyoTate.spanCount = 0;
    EXPECT_NEAR(LargestSupportSettlement(), 1.0, 1e-12);
    g_Kihon.rigidResidual = 1000.0;
    EXPECT_TRUE(IsRigidSupport());
    g_Kihon.rigidResidual = 999.0;
    EXPECT_FALSE(IsRigidSupport());
    // Without check positions the largest settlement is 0.0, which is within the limit and
    // therefore rigid.
    KentouData none = g_Kentou;
    none.posCount = 0;
    EXPECT_EQ(LargestSupportSettlement(none), 0.0);
    EXPECT_TRUE(IsRigidSupport(none));
    g_KeijyoTate = axis;
}

TEST_F(TateModelTest, JointsBlocksPilesAndLoadsComeFromTheState)
{
    g_Tugite.spring[0][0] = 1e5;
    g_Tugite.spring[1][0] = 2e5;
    g_Tugite.spring[2][0] = 3e5;
    g_Tugite.spring[3][0] = 0.5;
    g_TateVal.blockCount[1] = 2;
    // The normal and earthquake values differ, so that reading the wrong state would show in
    // blockKv.
    g_TateVal.normal[1].vertical[1] = 1000.0;
    g_TateVal.seismic[1].vertical[1] = 2000.0;
    g_TateVal.seismic[1].axial[1] = 700.0;
    g_Yaita.pileCount = 1;
    g_Yaita.normal.pileSpan[0] = 2;
    g_Yaita.seismic.pileSpan[0] = 2;
    g_Yaita.seismic.pileKv[0] = 5e4;
    // Combination 2 (index 1) includes single cases 1 and 3 in the earthquake state.
    g_TateLoad.includeE[1][0] = 1;
    g_TateLoad.includeE[1][2] = 1;
    g_TateLoad.includeE[1][1] = 0;
    // The three cases carry 10, 20 and 30, so a value in the model tells which case it came from.
    for (int c : {0, 1, 2}) {
        TateLoadList& list = g_TateLoad.listE[c];
        list.loadCount[1] = 1;
        list.span[1].loadType[0] = 2;
        list.span[1].loadValue[1][0] = 10.0 * (c + 1);
        list.span[1].loadValue[3][0] = 1.0;
    }
    g_TateLoad.listE[2].loadCount[1] = 2;
    g_TateLoad.listE[2].span[1].loadType[1] = 3;
    g_TateLoad.listE[2].span[1].loadValue[2][1] = 7.0;
    // The factor must not reach the model: case 1 is expected as 10.0, not 15.0.
    g_TateLoad.factorE[1] = 1.5;

    auto m = NewModel();
    MakeTateModel(*m, 1, false, false, 1, g_Kihon);
    EXPECT_EQ(m->jointAxial[0], 1e5);
    EXPECT_EQ(m->jointShear[0], 2e5);
    EXPECT_EQ(m->jointBend[0], 3e5);
    EXPECT_EQ(m->jointAngle[0], 0.5);
    EXPECT_EQ(m->blockCount[1], 2);
    EXPECT_EQ(m->blockKv[1][1], 2000.0);
    EXPECT_EQ(m->blockKh[1][1], 700.0);
    EXPECT_EQ(m->pileCount, 1);
    EXPECT_EQ(m->pileKv[0], 5e4);
    // One load comes from case 1 and two from case 3. The left-out case 2 leaves no gap, so the
    // 30.0 follows directly in slot 1.
    ASSERT_EQ(m->loadCount[1], 3);
    EXPECT_EQ(m->loadCount[0], 0);
    EXPECT_EQ(m->loadValue[1][1][0], 10.0);   // case 1, unscaled
    EXPECT_EQ(m->loadValue[1][1][1], 30.0);   // case 3
    EXPECT_EQ(m->loadType[1][2], 3);
    EXPECT_EQ(m->loadValue[1][2][2], 7.0);
}
