// The report program's record guard: what it puts back and clears, and that its list holds every
// global of the report program.
#include "tests/support/ReportRecordGuard.h"
#include "tests/support/ProgramGlobals.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Records of both exchange files, arrays of them to the last element, the list file's values, unit
// texts, figure settings and the longitudinal results all come back, and start cleared.
TEST(ReportRecordGuard, PutsBackAndClearsEveryKindOfRecord)
{
    testsupport::ReportRecordGuard outer;
    Inp01.unitSI = true;
    LOGCVLOGP[rpt::kCurves].curveId = 7;
    Out11.supportSettlement = 0.25;
    out1::tateState = 2;
    out1::workFolder = "/somewhere";
    out1::seqLetters[200] = "ＧＲ";
    out1::unitForce = "kN";
    Jijyu::textHeight = 2.5;
    CommonHari::tateOut.resize(3);
    CommonHari::hasResult[CommonHari::kFiles] = true;
    {
        testsupport::ReportRecordGuard guard;
        EXPECT_FALSE(Inp01.unitSI);
        EXPECT_EQ(LOGCVLOGP[rpt::kCurves].curveId, 0);
        EXPECT_EQ(Out11.supportSettlement, 0.0);
        EXPECT_EQ(out1::tateState, 0);
        EXPECT_TRUE(out1::workFolder.empty());
        EXPECT_EQ(out1::seqLetters[200], "");
        EXPECT_EQ(out1::unitForce, "");
        EXPECT_EQ(Jijyu::textHeight, 0.0);
        EXPECT_TRUE(CommonHari::tateOut.empty());
        EXPECT_FALSE(CommonHari::hasResult[CommonHari::kFiles]);
        Inp01.unitSI = false;
        LOGCVLOGP[rpt::kCurves].curveId = 3;
        out1::unitForce = "tf";
        CommonHari::tateOut.clear();
    }
    EXPECT_TRUE(Inp01.unitSI);
    EXPECT_EQ(LOGCVLOGP[rpt::kCurves].curveId, 7);
    EXPECT_EQ(Out11.supportSettlement, 0.25);
    EXPECT_EQ(out1::tateState, 2);
    EXPECT_EQ(out1::workFolder, "/somewhere");
    EXPECT_EQ(out1::seqLetters[200], "ＧＲ");
    EXPECT_EQ(out1::unitForce, "kN");
    EXPECT_EQ(Jijyu::textHeight, 2.5);
    EXPECT_EQ(CommonHari::tateOut.size(), 3u);
    EXPECT_TRUE(CommonHari::hasResult[CommonHari::kFiles]);
}

// Every object the report program keeps in writable memory is a record on the guard's list, or
// state that is not a report's, named here.
TEST(ReportRecordGuard, ListsEveryGlobalOfTheReportProgram)
{
    std::set<std::string> listed;
#define KD4_TEST_NAME(name) listed.insert(#name);
    KD4_REPORT_GLOBAL_RECORDS(KD4_TEST_NAME)
#undef KD4_TEST_NAME
    testsupport::ExpectEveryGlobalListed(KD4_REPORT_PROGRAM, listed, "report/core/GlobalRecords.h",
                                         {
                                             // Made once, then only read.
                                             "ChinkaSymbols::Symbols()::symbols",
                                             "StaticFigures::Figures()::figures",
                                             "figure::Candidates()::alongFirst",
                                             "figure::Candidates()::acrossFirst",
                                             // Zero records handed out where an index finds none; only read.
                                             "figure::SectionPage()::empty",
                                             "LoadList()::empty",
                                             // Linked in with the platform's files; the report program
                                             // joins no report folder.
                                             "files::HeldLocks()::held",
                                             // The wait watcher of the one file writer: the
                                             // report program sets none.
                                             "archive::Watcher()::watcher",
                                             // The files aside being written, for a signal to
                                             // remove: each only while its writing lasts.
                                             "archive::g_slots",
                                             // The files this process locked for an update: each only while its update
                                             // lasts.
                                             "archive::g_updated",
                                             "archive::g_updatedMutex",
                                             // Bounds of the part of a split figure being drawn, set
                                             // by a scope (CutAlong) and unbounded again at its end.
                                             "Danmenzu::g_cutLeft",
                                             "Danmenzu::g_cutRight",
                                         });
}

} // namespace
