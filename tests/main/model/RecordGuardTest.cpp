#include "tests/support/RecordGuard.h"

#include <gtest/gtest.h>

namespace {

// Input, curve tables, nested result arrays, the project state and the tolerance all come back,
// the last element of each array included.
TEST(RecordGuard, PutsBackEveryKindOfRecord)
{
    const int camber = g_Kihon.camber;
    const int curveId = g_LogCv[kMaxCurves - 1].curveId;
    const int spans = g_TateModel.spanCount;
    const double joint = g_JointResultB[kJointVariants - 1][kLoadCombinations - 1][kResultJoints - 1].value[0];
    const int sections = theApp.m_danmenCount;
    const std::string report = theApp.m_reportPath;
    const double tolerance = g_Tolerance;
    {
        testsupport::RecordGuard guard;
        g_Kihon.camber = camber ? 0 : 1;
        g_LogCv[kMaxCurves - 1].curveId = curveId + 7;
        g_TateModel.spanCount = spans + 3;
        g_JointResultB[kJointVariants - 1][kLoadCombinations - 1][kResultJoints - 1].value[0] = joint + 1.5;
        theApp.m_danmenCount = sections + 2;
        theApp.m_reportPath = report + "x";
        g_Tolerance = tolerance * 10;
    }
    EXPECT_EQ(g_Kihon.camber, camber);
    EXPECT_EQ(g_LogCv[kMaxCurves - 1].curveId, curveId);
    EXPECT_EQ(g_TateModel.spanCount, spans);
    EXPECT_EQ(g_JointResultB[kJointVariants - 1][kLoadCombinations - 1][kResultJoints - 1].value[0], joint);
    EXPECT_EQ(theApp.m_danmenCount, sections);
    EXPECT_EQ(theApp.m_reportPath, report);
    EXPECT_EQ(g_Tolerance, tolerance);
}

} // namespace
