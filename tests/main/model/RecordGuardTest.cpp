#include "tests/support/RecordGuard.h"
#include "tests/support/ProgramGlobals.h"

#include <gtest/gtest.h>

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

// Every object the main program keeps in writable memory is a record on the guard's list, or state
// that is not the project's, named here with what keeps one test's apart from another's. (Read from
// the plain build's program; the AddressSanitizer build has none.)
#ifdef KD4_MAIN_PROGRAM
TEST(RecordGuard, ListsEveryGlobalOfTheMainProgram)
{
    std::set<std::string> listed;
#define KD4_TEST_NAME(name) listed.insert(#name);
    KD4_GLOBAL_RECORDS(KD4_TEST_NAME)
#undef KD4_TEST_NAME
    testsupport::ExpectEveryGlobalListed(
        KD4_MAIN_PROGRAM, listed, "main/model/GlobalRecords.h",
        {
            // Made once, then only read.
            "Scales()::scales",
            "TreeIconImage()::icons",
            "ExchangeWriter::FieldText()::fullWidthComma",
            "res::StringTable()::table",
            "res::InitAppResources()::done",
            "InitEmbankmentPictures()::done",
            "EnteredWeightName()::s",
            "SelfWeightName()::s",
            "WaterName()::s",
            "SnowName()::s",
            "NormalCaseName()::s",
            "SeismicCaseName()::s",
            "SurchargeRemark()::remark",
            // The judgement of made input, kept with the bytes of the input it judged: other input
            // is judged anew.
            "FindStaleMadeInput()::key",
            "FindStaleMadeInput()::judged",
            "FindStaleMadeInput()::stale",
            // Set when the calculation refused a stored value, taken by the next dialog shown.
            "CRecordDlg::s_rangeFailureAtShow",
            // Set when the calculation's question named a load tab, taken by the next load dialog.
            "CDlg_Tate_Load::s_openAtTab",
            // What a project read learns of its made input: set at start, the same for every test.
            "g_madeInputReader",
            // Whether case 1 is still as 縦方向データ自動作成 makes it: set at start, the same for every test.
            "g_autoLoadsStillMade",
            // The calculation's check of the displacements of a file read without their record:
            // set at start, the same for every test.
            "g_storedDisplacementCheck",
            // The about box's version: set at start, the same for every test.
            "g_major",
            "g_minor",
            // The report folders this process made: each goes when its viewer has ended.
            "MadeFolders()::folders",
            // The report folders this process uses, each with the lock that says so.
            "files::HeldLocks()::held",
            // The commands' dialogs and follow-ups: the command tests' fixture sets and clears them.
            "TheInputDialogs()::dialogs",
            "TheSpanFollowUps()::followUps",
            // The tab registry and its key filter: a tab control is on it while it lives.
            "Registry()::tabs",
            "Filter()::filter",
            // The backups of killed library saves offered in this run, by path: each test has folders
            // of its own.
            "curvelib::Offered()::offered",
            // The library files' curves as this process last read or wrote them, by path: each test
            // has folders of its own.
            "curvelib::Seen()::seen",
            "curvelib::Stamps()::stamps",
            // The library edits no write took, by table: each counts only while its table holds
            // it, and each test sets its tables.
            "curvelib::UnwrittenEdits()::edits",
            // The watcher of waits for other programs' saves, and the wait it shows: set at start,
            // the wait only while one lasts.
            "archive::Watcher()::watcher",
            "ShownWait()::wait",
            // The files aside being written, for a signal to remove: each only while its writing lasts.
            "archive::g_slots",
            // The files this process locked for an update: each only while its update lasts.
            "archive::g_updated",
            "archive::g_updatedMutex",
        });
}
#endif

} // namespace
