#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>

#include "main/engine/CalcMain.h"
#include "main/engine/CalcTate.h"
#include "main/engine/MatrixRoutines.h"
#include "main/model/CKd4App.h"
#include "main/model/CKd4Doc.h"
#include "main/model/ProgramFolder.h"
#include "platform/messages/MessageService.h"
#include "platform/files/Folders.h"
#include "tests/main/engine/TateTestSupport.h"
#include "tests/support/RecordGuard.h"
#include "tests/support/SampleProjects.h"
#include "tests/support/TempProgramFolder.h"

using namespace tatetest;

namespace {

const char* const kVariants[] = {"N", "NC", "E", "EC"};

std::vector<std::string> WorkFileNames()
{
    std::vector<std::string> names;
    for (const char* prefix : {"TateIn", "TateOut"}) {
        for (int c = 1; c <= 3; ++c) {
            for (const char* v : kVariants)
                names.push_back(text::FormatC("%s%d%s.dat", prefix, c, v));
        }
    }
    return names;
}

class CalcTateTest : public ::testing::Test {
protected:
    void SetUp() override { samples::TateProject(3); }

    // Where the calculation keeps its work files.
    static testsupport::fs::path Work(const std::string& name) { return files::WorkFolder() / name; }
    bool Exists(const std::string& name) const { return testsupport::fs::exists(Work(name)); }

    testsupport::RecordGuard m_guard;
    testsupport::TempProgramFolder m_folder;
};

} // namespace

TEST_F(CalcTateTest, NamesFollowCombinationAndVariant)
{
    EXPECT_EQ(TateWorkFileName("TateIn", 1, true, false), "TateIn1N.dat");
    EXPECT_EQ(TateWorkFileName("TateOut", 3, false, true), "TateOut3EC.dat");
    EXPECT_EQ(TateWorkFileName("TateOut", 2, true, true), "TateOut2NC.dat");
}

TEST_F(CalcTateTest, EveryCaseIsSolvedAndTheSuperpositionAddsTheNormalResult)
{
    EXPECT_EQ(CalcTate(g_Kihon), 0);
    for (const std::string& name : WorkFileNames())
        EXPECT_TRUE(Exists(name)) << name;
    for (int c = 0; c < kLoadCombinations; ++c) {
        for (const TateResultData* r : {&g_TateResultN[c], &g_TateResultNC[c], &g_TateResultE[c], &g_TateResultEC[c]}) {
            EXPECT_GT(r->span[0].moment[1] - r->span[0].moment[0], 1.0) << c;
            EXPECT_GT(r->span[1].sigmaS[1] + r->span[1].sigmaS[0], 0.0) << c;
            EXPECT_EQ(r->span[3].moment[1], 0.0);   // beyond the span count
        }
    }
    // Combination 2 in the earthquake state: the normal result plus the increment (kept as backup),
    // with extreme points of its own.
    for (const char* variant : {"", "C"}) {
        SCOPED_TRACE(variant);
        const auto normal = ReadOut(Work(text::FormatC("TateOut2N%s.dat", variant)), 3);
        const auto total = ReadOut(Work(text::FormatC("TateOut2E%s.dat", variant)), 3);
        const auto increment = ReadOut(Work(text::FormatC("TateOut2E%s.dat$$$", variant)), 3);
        ASSERT_EQ(total.size(), 3u);
        for (int s = 0; s < 3; ++s) {
            EXPECT_GE(total[s].count, increment[s].count);
            // At a regular point (a position of the increment's) the rows of the normal result and
            // the total there (two where a value jumps) add up.
            for (const auto& row : increment[s].rows) {
                for (int col = 1; col < 9; ++col) {
                    bool sum = false;
                    for (const auto& t : total[s].rows)
                        for (const auto& n : normal[s].rows)
                            sum = sum || (t[0] == row[0] && n[0] == row[0] && t[col] == n[col] + row[col]);
                    EXPECT_TRUE(sum) << "x " << row[0] << " column " << col;
                }
            }
            // The increment carries no ground displacement.
            for (const auto& row : increment[s].rows)
                EXPECT_EQ(row[3], 0.0);
        }
    }
}

TEST_F(CalcTateTest, CamberVariantsRunOnlyWithCamberAndGroundDisplacement)
{
    EXPECT_EQ(CalcTate(g_Kihon), 0);
    ASSERT_TRUE(Exists("TateOut1NC.dat"));

    // Camber switched off: the camber variants' old files go, their records stay cleared.
    g_Kihon.camber = 0;
    theApp.ClearResults(); // as the calculation command does before every calculation
    EXPECT_EQ(CalcTate(g_Kihon), 0);
    for (const char* name : {"TateIn1NC.dat", "TateOut1NC.dat", "TateOut3EC.dat"})
        EXPECT_FALSE(Exists(name)) << name;
    EXPECT_TRUE(Exists("TateOut1N.dat"));
    EXPECT_EQ(g_TateResultNC[0].span[0].moment[1], 0.0);

    // Rigid support: no ground displacement, so camber has nothing to act on.
    g_Kihon.camber = 1;
    g_Kihon.rigidResidual = 1000.0;
    EXPECT_EQ(CalcTate(g_Kihon), 0);
    EXPECT_FALSE(Exists("TateIn2NC.dat"));
    EXPECT_FALSE(Exists("TateOut2EC.dat"));
    const auto plain = ReadOut(Work("TateOut1N.dat"), 3);
    EXPECT_EQ(plain[1].rows[0][3], 0.0);

    // An inactive combination leaves no files.
    g_TateLoad.caseModeN[2] = 0;
    g_TateLoad.caseModeE[2] = 0;
    EXPECT_EQ(CalcTate(g_Kihon), 0);
    EXPECT_FALSE(Exists("TateIn3N.dat"));
    EXPECT_FALSE(Exists("TateOut3E.dat"));
}

TEST_F(CalcTateTest, FailedCasesAreReportedAndLeaveNoResult)
{
    // Superposition without a normal result: the increment is kept as backup only.
    g_TateLoad.caseModeN[1] = 0;
    EXPECT_EQ(CalcTate(g_Kihon), 2);
    EXPECT_EQ(g_TateCaseStatus[1][1][0], kTateMergeFailed);
    EXPECT_EQ(g_TateCaseStatus[1][1][1], kTateMergeFailed);
    EXPECT_EQ(g_TateCaseStatus[1][0][0], 0);
    EXPECT_FALSE(Exists("TateOut2E.dat"));
    EXPECT_TRUE(Exists("TateOut2E.dat$$$"));
    EXPECT_EQ(g_TateResultE[1].span[0].moment[1], 0.0);

    // The middle span without subgrade and with free joints cannot be held: every case fails.
    g_TateLoad.caseModeN[1] = 1;
    g_TateVal.blockCount[1] = 0;
    theApp.ClearResults(); // as the calculation command does before every calculation
    for (int j = 0; j < 2; ++j)
        g_Tugite.spring[0][j] = g_Tugite.spring[1][j] = g_Tugite.spring[2][j] = 0.0;
    EXPECT_EQ(CalcTate(g_Kihon), 12);
    EXPECT_EQ(g_TateCaseStatus[0][0][0], kSingularSystem);
    EXPECT_FALSE(Exists("TateOut1N.dat"));
    EXPECT_TRUE(Exists("TateIn1N.dat"));
    EXPECT_EQ(g_TateResultN[0].span[0].moment[1], 0.0);
}

// A case whose work file cannot be written names the file and the reason; a result file that
// cannot be read back whole fails its case instead of leaving the case's results unset.
TEST_F(CalcTateTest, AWorkFileThatCannotBeWrittenOrReadIsNamedWithTheReason)
{
    const testsupport::fs::path work = files::WorkFolder();
    testsupport::fs::remove_all(work);
    ASSERT_TRUE(testsupport::WriteFile(work, "a file where the folder was"));
    EXPECT_EQ(CalcTate(g_Kihon), 12);
    EXPECT_EQ(g_TateCaseStatus[0][0][0], kTateWorkFileFailed);
    EXPECT_EQ(g_TateCaseFailure[0][0][0],
              (work / "TateIn1N.dat").generic_string() + " に書き込めません。保存先のフォルダがありません。");
    EXPECT_EQ(g_TateCaseFailure[1][2][0],
              (work / "TateIn3E.dat").generic_string() + " に書き込めません。保存先のフォルダがありません。");
    testsupport::fs::remove(work);
    testsupport::fs::create_directory(work);
    EXPECT_EQ(CalcTate(g_Kihon), 0);
    for (const auto& state : g_TateCaseFailure)
        for (const auto& combination : state)
            for (const std::string& failure : combination)
                EXPECT_EQ(failure, "");
}

namespace {

std::map<std::string, std::string> FolderContent(const testsupport::fs::path& folder)
{
    std::map<std::string, std::string> content;
    for (const std::string& name : testsupport::ListFiles(folder))
        content[name] = testsupport::ReadFileText(folder / name).value_or("");
    return content;
}

} // namespace

TEST_F(CalcTateTest, WholeCalculationOfASavedAndLoadedProjectGivesTheSameFiles)
{
    msg::Recorder messages;
    const int sections = theApp.m_danmenCount;
    theApp.m_danmenCount = 1;
    EXPECT_EQ(CalcMain(1), 0);
    const auto first = FolderContent(files::WorkFolder());
    for (const std::string& name : WorkFileNames())
        EXPECT_EQ(first.count(name), 1u) << name;
    EXPECT_EQ(first.count("TateOut2E.dat$$$"), 1u);
    EXPECT_EQ(first.count("TateOut2EC.dat$$$"), 1u);
    EXPECT_DOUBLE_EQ(g_TotalChinka.total[2], g_Kentou.sokujiChinka[2] + g_Kentou.chinka[2]);
    EXPECT_GT(g_TateResultNC[2].span[1].moment[1] - g_TateResultNC[2].span[1].moment[0], 1.0);
    EXPECT_GT(g_TateResultE[1].span[2].sigmaC[1], 0.0);
    const TateResultData firstResult = g_TateResultEC[2];

    testsupport::TempFolder documents;
    const auto path = documents.File("project.kdd");
    CKd4Doc doc;
    ASSERT_TRUE(doc.OnSaveDocument(path));
    doc.OnNewDocument();
    EXPECT_EQ(g_TateModel.spanCount, 0);
    ASSERT_TRUE(doc.OnOpenDocument(path));
    EXPECT_EQ(messages.Count(), 0u);
    for (auto* results : {g_TateResultN, g_TateResultNC, g_TateResultE, g_TateResultEC})
        std::fill(results, results + kLoadCombinations, TateResultData{});
    for (const auto& [name, text] : first)
        testsupport::fs::remove(Work(name));

    EXPECT_EQ(CalcMain(1), 0);
    EXPECT_EQ(FolderContent(files::WorkFolder()), first);
    EXPECT_EQ(std::memcmp(&g_TateResultEC[2], &firstResult, sizeof firstResult), 0);
    doc.OnNewDocument();
    theApp.m_danmenCount = sections;
}
