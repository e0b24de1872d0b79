#include "tests/support/RecordGuard.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>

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

// A test starts from the records a fresh program has, whatever ran before it.
TEST(RecordGuard, StartsFromTheCleanState)
{
    testsupport::RecordGuard outer;
    g_Kihon.camber = 7;
    g_TateWaterN.grossArea[0][0] = 1.5;
    g_TateCaseStatus[1][2][1] = 16;
    theApp.m_danmenCount = 4;
    g_Tolerance = 1e-3;
    {
        testsupport::RecordGuard guard;
        EXPECT_EQ(g_Kihon.camber, KihonData{}.camber);
        EXPECT_EQ(g_TateWaterN.grossArea[0][0], 0.0);
        EXPECT_EQ(g_TateCaseStatus[1][2][1], 0);
        EXPECT_EQ(theApp.m_danmenCount, 0);
        EXPECT_EQ(g_Tolerance, kDefaultTolerance);
    }
    EXPECT_EQ(g_TateCaseStatus[1][2][1], 16);
    EXPECT_EQ(g_TateWaterN.grossArea[0][0], 1.5);
}

// Every global record the main program declares is in the guard's list.
TEST(RecordGuard, ListsEveryGlobalRecordOfTheMainProgram)
{
    std::set<std::string> listed;
#define KD4_TEST_NAME(name) listed.insert(#name);
    KD4_GLOBAL_RECORDS(KD4_TEST_NAME)
#undef KD4_TEST_NAME
    const std::regex declaration(R"(^extern\s+(?!const\b)[\w:<>]+\s+(\w+)\s*[\[;])");
    int declared = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(std::string(KD4_SOURCE_DIR) + "/main")) {
        if (entry.path().extension() != ".h")
            continue;
        std::ifstream in(entry.path());
        for (std::string line; std::getline(in, line);) {
            std::smatch m;
            if (!std::regex_search(line, m, declaration))
                continue;
            ++declared;
            EXPECT_TRUE(listed.count(m[1].str())) << m[1] << " of " << entry.path().filename() << " is not listed";
        }
    }
    EXPECT_GE(declared, 30);
}

} // namespace
