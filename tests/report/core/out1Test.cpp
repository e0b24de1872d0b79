/*
 * Runs the report driver as the main program would: a work folder with two exchange files and a
 * list file goes in, a document and an exit status come out. The list file names the document and
 * both exchange files, then gives six numbers that switch the chapters on; stub chapters that
 * write one marker line show which ran and in what order. Failure tests check that a refused run
 * shows a message and leaves no document. The last tests fill the report's global records directly
 * and check the tables, derived values and lookups built from them. Those globals are shared, so
 * each test holds a record guard that clears them and puts them back.
 */
#include "report/core/out1.h"

#include "platform/messages/MessageService.h"
#include "platform/text/Cp932.h"
#include "report/core/ExchangeRecords.h"
#include "report/core/FigureSettings.h"
#include "report/core/SharedLookups.h"
#include "report/core/clsZVOut.h"
#include "tests/report/core/WriterFixture.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/ProgramOutput.h"
#include "tests/support/ReportRecordGuard.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/wait.h>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kNewSiFolder = fs::path(KD4_TEST_DATA_DIR) / "fixtures" / "new-si";

// A report work folder as the main program leaves it: the exchange files and the list file.
class WorkFolder : public ::testing::Test {
protected:
    // Also called again inside a test to repair the folder after a failure case, which is why
    // existing copies are overwritten.
    void SetUp() override
    {
        for (const char* name : {"Qd7Input.Dat", "Qd7Result.Dat"})
            fs::copy_file(kNewSiFolder / name, dir.File(name), fs::copy_options::overwrite_existing);
        WriteList({0, 1, 0, 0, 1, 0});
    }

    void WriteList(const std::vector<int>& values, const std::string& resultName = "Qd7Result.Dat")
    {
        // Joining a folder with an absolute path gives the absolute path alone, so a result name
        // such as /dev/null is listed as it stands.
        std::string list = (dir.Path() / "Kd4Tmp.out").string() + "\r\n" + (dir.Path() / "Qd7Input.Dat").string() +
                           "\r\n" + (dir.Path() / resultName).string() + "\r\n";
        for (const int v : values)
            list += std::to_string(v) + "\r\n";
        testsupport::WriteFile(dir.File("Kd4Tmp.tmp"), list);
    }

    // The document's lines in UTF-8.
    std::vector<std::string> Document()
    {
        std::vector<std::string> lines;
        const std::string bytes = testsupport::ReadFileText(dir.File("Kd4Tmp.out")).value_or("");
        // Only lines ended by CR LF are returned; an unfinished last line would be missing from
        // the comparison. A missing document gives no lines.
        for (std::size_t pos = 0, end; (end = bytes.find("\r\n", pos)) != std::string::npos; pos = end + 2)
            lines.push_back(text::ToUtf8(bytes.substr(pos, end - pos)).value_or("?"));
        return lines;
    }

    // Chapters that write one marker line each.
    static out1::Chapters Markers()
    {
        auto marker = [](const char* m) { return [m](clsZVOut& zv) { zv.SetRowData(m); }; };
        return {marker("input"), marker("sekkei"), marker("chinka"), marker("tate")};
    }

    // Declared first, so it is destroyed last and the globals are put back after the folder and
    // the recorder are gone.
    testsupport::ReportRecordGuard records;
    testsupport::TempFolder dir{"Kd4 作業, "}; // a blank, a comma and kanji in the folder name
    msg::Recorder rec;
};

TEST_F(WorkFolder, WritesTheContentsBlockFirst)
{
    // The list switches the input chapter on, but no chapter functions are given, so the contents
    // block stands alone and the run still succeeds.
    EXPECT_EQ(out1::Main(dir.File("Kd4Tmp.tmp"), {}), 0);
    EXPECT_EQ(rec.Count(), 0u);
    EXPECT_EQ(Document(), kContentsBlock);
    EXPECT_EQ(out1::workFolder, dir.Path());
    EXPECT_EQ(out1::outInput, 1);
    EXPECT_EQ(out1::jibanDetail, 1);
    EXPECT_EQ(Jijyu::dimSizeA, 0.6);
    EXPECT_EQ(Jijyu::textHeight, 2);
}

TEST_F(WorkFolder, ChaptersFollowTheListValuesWithPageBreaksBetween)
{
    struct Case {
        std::vector<int> values; // danmenCount, outInput, kihonState, jibanState, jibanDetail, tateState
        std::vector<std::string> body;
    };
    // A chapter state counts only when it is exactly 1: in the fourth case the states of 2 leave
    // out the first and last of the three, and only chinka is written. The page break stands
    // between chapters, so a single chapter has none, whichever it is.
    const Case cases[] = {
        {{0, 1, 0, 0, 1, 0}, {"input"}},
        {{0, 0, 0, 0, 1, 1}, {"tate"}},
        {{2, 1, 1, 1, 2, 1}, {"input", "@f;", "sekkei", "@f;", "chinka", "@f;", "tate"}},
        {{0, 0, 2, 1, 1, 2}, {"chinka"}},
        {{0, 0, 0, 0, 1, 0}, {}},
    };
    for (const Case& c : cases) {
        WriteList(c.values);
        ASSERT_EQ(out1::Main(dir.File("Kd4Tmp.tmp"), Markers()), 0);
        std::vector<std::string> expected = kContentsBlock;
        expected.insert(expected.end(), c.body.begin(), c.body.end());
        EXPECT_EQ(Document(), expected);
    }
    // A chapter not built yet writes nothing, and no page break for it.
    WriteList({0, 1, 1, 0, 1, 0});
    out1::Chapters some = Markers();
    some.input = nullptr;
    ASSERT_EQ(out1::Main(dir.File("Kd4Tmp.tmp"), some), 0);
    EXPECT_EQ(Document().back(), "sekkei");
    // One line beyond the contents block shows that the missing chapter left no page break in
    // front of the next one.
    EXPECT_EQ(Document().size(), kContentsBlock.size() + 1);
}

// A figure that could not be written leaves the document whole but fails the run.
TEST_F(WorkFolder, AFailedFigureFailsTheRunAfterTheWholeDocument)
{
    out1::Chapters chapters = Markers();
    chapters.input = [](clsZVOut& zv) {
        ++Jijyu::failedFigures; // as a figure reports it
        zv.SetRowData("input");
    };
    EXPECT_NE(out1::Main(dir.File("Kd4Tmp.tmp"), chapters), 0);
    EXPECT_EQ(Document().back(), "input");
    // The same folder succeeds on the next run, so one failed figure does not spoil later reports.
    EXPECT_EQ(out1::Main(dir.File("Kd4Tmp.tmp"), Markers()), 0); // counted afresh each run
}

TEST_F(WorkFolder, FailuresEndWithAMessageAndNoDocument)
{
    struct Case {
        const char* name;
        std::function<void()> prepare;
    };
    // Each case breaks one thing in a folder that is otherwise complete. Eight values means three
    // paths and five numbers, one short of the nine lines needed.
    const Case cases[] = {
        {"no list file", [&] { fs::remove(dir.File("Kd4Tmp.tmp")); }},
        {"eight values", [&] { WriteList({0, 1, 0, 0, 1}); }},
        {"non-number value", [&] { WriteList({0, 1, 0, 0, 1, 0}), testsupport::WriteFile(dir.File("Kd4Tmp.tmp"), "a\r\nb\r\nc\r\nx\r\n1\r\n1\r\n1\r\n1\r\n1\r\n"); }},
        {"no result file", [&] { WriteList({0, 1, 0, 0, 1, 0}, "missing.Dat"); }},
        {"list file is a folder", [&] { fs::remove(dir.File("Kd4Tmp.tmp")), fs::create_directory(dir.File("Kd4Tmp.tmp")); }},
        {"result file is a folder", [&] { fs::create_directories(dir.File("sub")), WriteList({0, 1, 0, 0, 1, 0}, "sub"); }},
        {"result file is a device", [&] { WriteList({0, 1, 0, 0, 1, 0}, "/dev/null"); }},
        {"bad input file", [&] { testsupport::WriteFile(dir.File("Qd7Input.Dat"), "/Ver\r\n9.99\r\n"); }},
    };
    for (const Case& c : cases) {
        // An earlier case may have left a folder under the list file's name, which the new list
        // could not be written over.
        fs::remove_all(dir.File("Kd4Tmp.tmp"));
        SetUp();
        // Removed so that a document found after the run can only come from this case.
        fs::remove(dir.File("Kd4Tmp.out"));
        rec.Clear();
        c.prepare();
        EXPECT_NE(out1::Main(dir.File("Kd4Tmp.tmp"), Markers()), 0) << c.name;
        // Exactly one message: the user is told, and not twice for the same cause.
        EXPECT_EQ(rec.Count(), 1u) << c.name;
        EXPECT_FALSE(fs::exists(dir.File("Kd4Tmp.out"))) << c.name;
    }
    // A document that cannot be created.
    SetUp();
    rec.Clear();
    // The list and both exchange files are in order here, so the run gets as far as creating the
    // document and fails there.
    testsupport::WriteFile(dir.File("Kd4Tmp.tmp"), dir.File("no/such/folder/Kd4Tmp.out").string() + "\r\n" +
                                                       dir.File("Qd7Input.Dat").string() + "\r\n" +
                                                       dir.File("Qd7Result.Dat").string() + "\r\n0\r\n1\r\n0\r\n0\r\n1\r\n0\r\n");
    EXPECT_NE(out1::Main(dir.File("Kd4Tmp.tmp"), {}), 0);
    EXPECT_GE(rec.Count(), 1u);
}

TEST_F(WorkFolder, ProgramExitStatus)
{
    // The built program beside the tests' folder, when there is one.
    const fs::path program = fs::canonical("/proc/self/exe").parent_path().parent_path() / "Kd4out";
    if (!fs::exists(program))
        GTEST_SKIP() << "Kd4out not built";
    auto run = [&](const std::string& args) {
        // The result is a wait status, not the exit code, so the checks for status 1 must take it
        // apart first.
        return std::system((testsupport::ShellQuoted(program.string()) + " " + args + " 2>/dev/null").c_str());
    };
    // The folder name holds a blank and a comma, so the path must be quoted to reach the program
    // as one argument.
    EXPECT_EQ(run(testsupport::ShellQuoted(dir.File("Kd4Tmp.tmp").string())), 0);
    // The contents block, then the input-data chapter that the list switches on.
    const std::vector<std::string> doc = Document();
    ASSERT_GT(doc.size(), kContentsBlock.size());
    EXPECT_EQ(std::vector<std::string>(doc.begin(), doc.begin() + kContentsBlock.size()), kContentsBlock);
    EXPECT_NE(doc[kContentsBlock.size()].find("Section=1;Text=入力データ;"), std::string::npos);
    EXPECT_NE(run(""), 0);
    // Whatever the list file names, a refusal ends with status 1, never with an abort.
    fs::create_directory(dir.File("folder"));
    // These fail in different ways: the first can't be opened, the folder can't be read as a file,
    // /dev/null is empty, and /proc/self/mem opens but fails when read from its start.
    for (const fs::path& p : {dir.File("missing.tmp"), dir.File("folder"), fs::path("/dev/null"),
                              fs::path("/proc/self/mem")}) {
        const int status = run(testsupport::ShellQuoted(p.string()));
        ASSERT_TRUE(WIFEXITED(status)) << p;
        EXPECT_EQ(WEXITSTATUS(status), 1) << p;
    }
    WriteList({0, 1, 0, 0, 1, 0}, "folder");
    const int status = run(testsupport::ShellQuoted(dir.File("Kd4Tmp.tmp").string()));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
}

TEST(ReportTables, LabelsAndFiles)
{
    testsupport::ReportRecordGuard records;
    out1::FillTables("/work");
    EXPECT_EQ(out1::seqLetters[1], "Ａ");
    EXPECT_EQ(out1::seqLetters[26], "Ｚ");
    EXPECT_EQ(out1::seqLetters[27], "ＡＡ");
    EXPECT_EQ(out1::seqLetters[52], "ＡＺ");
    EXPECT_EQ(out1::seqLetters[53], "ＢＡ");
    // Labels count from 1 like spreadsheet columns: 200 is 7 × 26 + 18, the seventh letter
    // followed by the eighteenth.
    EXPECT_EQ(out1::seqLetters[200], "ＧＲ");
    EXPECT_EQ(out1::circledDigits[1], "①");
    EXPECT_EQ(out1::circledDigits[10], "⑩");
    EXPECT_EQ(out1::tateOutFiles[1], "/work/TateOut1NC.dat");
    EXPECT_EQ(out1::tateOutFiles[6], "/work/TateOut3N.dat");
    EXPECT_EQ(out1::tateOutFiles[12], "/work/TateOut3E.dat");
}

TEST(ReportValues, RigidSupportFollowsThePrintedMaximum)
{
    testsupport::ReportRecordGuard records;
    struct Case {
        int positions;
        double settlement; // m, of the second position
        double maxMm;
        bool rigid;
    };
    // The limit is compared with the maximum as printed to one decimal, while the stored maximum
    // stays unrounded. In the first case no position is counted, so the 1.0 m is ignored and the
    // maximum is 0.
    const Case cases[] = {
        {0, 1.0, 0, true},
        {2, 0.04996, 49.96, true},   // prints 50.0, not above 50
        {2, 0.05006, 50.06, false},  // prints 50.1
        {2, -0.2, 10, true},         // the first position's 10 mm stays the maximum
    };
    for (const Case& c : cases) {
        // Clears what the previous case left, so the limit and the positions have to be set again
        // after it.
        ClearExchangeRecords();
        Inp01.rigidResidual = 50;
        Inp03.posCount = c.positions;
        Inp03.sokujiChinka[1] = 0.004, Inp03.chinka[1] = 0.006;
        // The settlement is split in two because the residual is the sum of both parts, in metres:
        // 0.02498 + 0.02498 gives 49.96 mm.
        Inp03.sokujiChinka[2] = c.settlement / 2, Inp03.chinka[2] = c.settlement / 2;
        out1::DeriveValues();
        EXPECT_NEAR(out1::maxResidualMm, c.maxMm, 1e-9) << c.settlement;
        EXPECT_EQ(out1::isRigidSupport, c.rigid) << c.settlement;
    }
    ClearExchangeRecords();
    elsInp.spanCount = 2;
    mInp13.span[3].width = 1; // beyond the spans: not counted
    Inp02.depthSokuji = 12.5, Inp02.foundationDepth = 2;
    out1::DeriveValues();
    EXPECT_FALSE(out1::hasKukeiSection);
    // The foundation depth is taken off the settlement depth: 12.5 - 2.
    EXPECT_EQ(out1::influenceDepth, 10.5);
    // Span 2 is the last one counted, so the same kind of entry that was ignored for span 3 now
    // sets the flag.
    mInp13.span[2].width = 0.8;
    out1::DeriveValues();
    EXPECT_TRUE(out1::hasKukeiSection);
}

TEST(ReportValues, UnitTextsFollowTheUnitSystem)
{
    testsupport::ReportRecordGuard records;
    out1::ChooseUnitTexts(true);
    EXPECT_EQ(out1::unitForce, "（kN）");
    EXPECT_EQ(out1::unitModulus, "（kN/m@^{2}）");
    // Both systems print a power of ten in front of the unit, and it changes with the unit: 1
    // N/mm² is about 10.2 kgf/cm², so the exponent goes from 5 to 6.
    EXPECT_EQ(out1::unitModulusE5, "10@^{5} (N/mm@^{2})");
    // Texts for equation blocks write a power as ^{}, while those for plain text lines need @^{}.
    EXPECT_EQ(out1::powE8, "10^{8}");
    EXPECT_EQ(out1::unitM4Eq, " (m^{4}) ");
    out1::ChooseUnitTexts(false);
    EXPECT_EQ(out1::unitForce, "（tf）");
    EXPECT_EQ(out1::unitModulus, "（kgf/cm@^{2}）");
    EXPECT_EQ(out1::unitModulusE5, "10@^{6} (kgf/cm@^{2})");
    EXPECT_EQ(out1::powE8, "10^{7}");
    EXPECT_EQ(out1::unitM, "（m）");
}

TEST(ReportLookups, SharedLookupsReadTheRecords)
{
    testsupport::ReportRecordGuard records;
    elsInp.spanCount = 2, elsInp.spanLength[1] = 10, elsInp.spanLength[2] = 6;
    Inp05.spanCount = 2;
    // The records count spans and blocks from 1, but a block's section counts from 0: section 1 of
    // the second block reads page 2, and the first block keeps the cleared 0 and reads page 1.
    Inp05.blockCount[1] = 2, Inp05.blockLength[1][1] = 4, Inp05.blockLength[1][2] = 6, Inp05.blockSection[1][2] = 1;
    Inp05.blockCount[2] = 1, Inp05.blockLength[2][1] = 6;
    Inp07.page[1][4].footingWidth = 2.0, Inp07.page[2][4].footingWidth = 3.5;
    Inp01.relativeAllowMm = 50, Inp01.relativeAllowPct = 1.0, Inp01.culvertType = 2, Inp01.jointType = 3;
    EXPECT_EQ(out1::GetTotalLength(), 16);
    EXPECT_TRUE(out1::AreBlocksAligned());
    EXPECT_EQ(Vertical_chart2::GetYieldDisp(1, 2), 20);
    // Position 7 lies in the second block, from 4 to 10 m, whose 3.5 m footing gives 35. In span
    // 2, only 6 m long, the same position is outside and gives 0.
    EXPECT_EQ(Vertical_chart2::GetYieldDisp(1, 7), 35);
    EXPECT_EQ(Vertical_chart2::GetYieldDisp(2, 7), 0);
    EXPECT_EQ(Out_Sekkei::GetKeijyoName(), "二連ボックス");
    EXPECT_EQ(Out_Sekkei::GetTugiteName(), "カラー継手");
    EXPECT_FALSE(Out_Sekkei::HasMortarLining());
    // The second span is now 7 m against 6 m of blocks, so the lookup falls back to the plain 50
    // mm even for span 1, which still matches.
    elsInp.spanLength[2] = 7;
    EXPECT_FALSE(out1::AreBlocksAligned());
    EXPECT_EQ(Vertical_chart2::GetYieldDisp(1, 2), 50);
}

} // namespace
