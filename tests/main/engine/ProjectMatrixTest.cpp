// The generated project matrix the whole-report tests run over: it holds what it promises, and
// every project of it is one the calculation accepts and computes.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "main/model/ResultRecords.h"
#include "tests/support/ProjectMatrix.h"
#include "tests/support/RecordGuard.h"
#include "tests/support/TempProgramFolder.h"

namespace {

class ProjectMatrix : public ::testing::Test {
protected:
    testsupport::RecordGuard guard;
    testsupport::TempProgramFolder program; // the longitudinal work files
};

} // namespace

TEST_F(ProjectMatrix, HoldsEveryShapeJointSpanCountAndUnitSystem)
{
    std::set<std::pair<int, int>> typeHaunch;
    std::set<int> joints, spans, groups;
    std::set<bool> units, order, superposition, time, encased, names;
    std::set<std::string> projectNames;
    for (const matrix::Project& p : matrix::Projects()) {
        typeHaunch.insert({p.culvertType * 2 + p.encased, p.haunchMm});
        joints.insert(p.jointType);
        spans.insert(p.spans);
        groups.insert(p.clayGroups);
        units.insert(p.unitSI);
        order.insert(p.pilesOutOfOrder);
        superposition.insert(p.superposition);
        time.insert(p.timeCalc);
        names.insert(p.longNames);
        if (culvert::IsPipe(p.culvertType) && p.culvertType != culvert::kConcretePipe)
            encased.insert(p.encased);
        EXPECT_TRUE(projectNames.insert(p.name).second) << p.name;
    }
    // Boxes of one and two cells and the encased pipes with each haunch, plain pipes without.
    EXPECT_EQ(typeHaunch.size(), 5u * 3 + 2);
    EXPECT_EQ(joints, (std::set<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(spans, (std::set<int>{1, 5, 20}));
    EXPECT_EQ(groups, (std::set<int>{1, 3, 6}));
    for (const auto* flags : {&units, &order, &superposition, &time, &encased, &names})
        EXPECT_EQ(flags->size(), 2u);

    const auto sample = matrix::Sample();
    std::set<int> sampleTypes, sampleSpans;
    std::set<bool> sampleUnits;
    for (const matrix::Project& p : sample) {
        sampleTypes.insert(p.culvertType);
        sampleSpans.insert(p.spans);
        sampleUnits.insert(p.unitSI);
    }
    EXPECT_EQ(sampleTypes.size(), 5u);
    EXPECT_EQ(sampleSpans.size(), 3u);
    EXPECT_EQ(sampleUnits.size(), 2u);
    EXPECT_LT(sample.size(), matrix::Projects().size() / 2);
}

// Each project passes the calculation's input checks without a question and computes every
// combination; the ground is computed (every check position settles, the strip loads are made from
// the embankment), the consolidation runs in as many groups as the project has, the piles and
// joints are taken as entered or made.
TEST_F(ProjectMatrix, EveryProjectIsAcceptedAndComputed)
{
    for (const matrix::Project& p : matrix::Projects()) {
        SCOPED_TRACE(p.name);
        matrix::Build(p);
        const InputVerdict verdict = CheckCalcInput(1);
        ASSERT_EQ(verdict.kind, InputVerdict::Kind::kOk) << verdict.text;
        ASSERT_TRUE(matrix::Calculate());
        EXPECT_GT(g_Load.loadCount, 2);
        const int positions = g_Kentou.posCount;
        ASSERT_GE(positions, 2);
        for (int i = 0; i < positions; ++i) {
            EXPECT_GT(g_Kentou.sokujiChinka[i], 0.0) << i;
            EXPECT_GT(g_Kentou.chinka[i], 0.0) << i;
        }
        if (p.timeCalc) {
            EXPECT_EQ(g_ChinkaTimeResult.groupCount, p.clayGroups);
        }
        for (int i = 0; i < p.spans; ++i)
            EXPECT_GT(g_TateVal.blockCount[i], 0) << i;
        for (int j = 0; j + 1 < p.spans; ++j)
            EXPECT_GT(g_Tugite.spring[joint::kShear][j], 0.0) << j;
    }
}
