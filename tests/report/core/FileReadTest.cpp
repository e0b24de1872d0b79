/*
 * Checks how the input and result files of a calculation are read into the global report records
 * such as Inp01 and Out11. Most tests take a good fixture file, change one place in it, write it
 * to a temporary folder and read it back through FileRead. The files consist of tagged sections,
 * from `/Ver` to a closing `/End`. A refused file must make the reader return false and leave one
 * error message that names the section or the file.
 */
#include "report/core/FileRead.h"

#include "platform/messages/MessageService.h"
#include "platform/text/Cp932.h"
#include "report/core/ExchangeRecords.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/ReportRecordGuard.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

const std::filesystem::path kNewSi = std::filesystem::path(KD4_TEST_DATA_DIR) / "fixtures" / "new-si";

std::string Fixture(const char* name)
{
    return testsupport::ReadFileText(kNewSi / name).value_or("");
}

// Replaces the first occurrence of `from` after `after`.
std::string Replace(std::string s, const std::string& after, const std::string& from, const std::string& to)
{
    // The search starts at `after`, so a value that occurs in many sections is changed in the
    // wanted one; an empty `after` starts at the top. If either text is absent the content comes
    // back unchanged, and a case that expects a refusal then fails instead of passing unnoticed.
    const std::size_t at = s.find(from, s.find(after));
    if (at != std::string::npos)
        s.replace(at, from.size(), to);
    return s;
}

class FileReadTest : public ::testing::Test {
protected:
    bool ReadInput(const std::string& content)
    {
        testsupport::WriteFile(dir.File("in.dat"), content);
        return FileRead::ReadInputFile(dir.File("in.dat"));
    }
    bool ReadResult(const std::string& content)
    {
        // The unchanged input file is read first, so a result file meets the records as they stand
        // after a good input. The chain stops at the first step that fails.
        return ReadInput(Fixture("Qd7Input.Dat")) && testsupport::WriteFile(dir.File("out.dat"), content) &&
               FileRead::ReadResultFile(dir.File("out.dat"));
    }

    testsupport::ReportRecordGuard records;
    testsupport::TempFolder dir;
    msg::Recorder rec;
};

TEST_F(FileReadTest, NewSiProjectFillsTheRecords)
{
    Inp02.layerCount = 5; // left over from an earlier run
    ASSERT_TRUE(FileRead::ReadInputFile(kNewSi / "Qd7Input.Dat"));
    ASSERT_TRUE(FileRead::ReadResultFile(kNewSi / "Qd7Result.Dat"));
    EXPECT_EQ(rec.Count(), 0u);
    // Texts are filled with blanks to their fixed length, so a blank title reads as 50 blanks and
    // not as an empty string.
    EXPECT_EQ(Inp01.title, std::string(50, ' '));
    EXPECT_TRUE(Inp01.unitSI);
    EXPECT_TRUE(Inp01.camber);
    EXPECT_FALSE(Inp01.inputTugite);
    EXPECT_EQ(Inp01.allowRebarSeismic, 200);
    EXPECT_EQ(Inp01.allowConcShear, 0.39);
    EXPECT_EQ(Inp01.spareIndex, -1);
    EXPECT_EQ(Inp02.layerCount, 0);
    EXPECT_EQ(Inp02.ePMethod, 1);
    EXPECT_EQ(elsInp.spanCount, 0);
    EXPECT_EQ(LOGCVLOGP[30].curveName, std::string(51, ' '));
    EXPECT_EQ(Out03.layerCount, 0);
    EXPECT_EQ(Out07.groupCount, 0);
}

TEST_F(FileReadTest, MalformedFilesAreRefusedWithTheirSection)
{
    const std::string input = Fixture("Qd7Input.Dat");
    const std::string result = Fixture("Qd7Result.Dat");
    struct Case {
        const char* name;
        bool resultFile;
        std::string content;
        const char* expected; // part of the message
    };
    // Patterns such as "\n0\r" include the line ends, so they hit a line that is just 0 and not a
    // digit inside another number. 40000 fits 32 bits but not 16, and 99999999999 fits neither;
    // both must be reported as out of range, not wrapped into some other value.
    const Case cases[] = {
        {"wrong version", false, Replace(input, "", "1.00", "1.01"), "/Ver"},
        {"no version", false, input.substr(input.find("/Inp01")), "/Ver"},
        {"empty file", false, "", "/Ver"},
        {"short file", false, input.substr(0, input.find("/ELOGP") + 200), "/ELOGP"},
        {"count above bound", false, Replace(input, "/Inp02", "\n0\r", "\n22\r"), "/Inp02"},
        {"negative count", false, Replace(input, "/Inp03", "\n0\r", "\n-1\r"), "/Inp03"},
        {"not a number", false, Replace(input, "/Inp01", "9.800000", "9,8"), "/Inp01"},
        {"text for a number", false, Replace(input, "/Inp06", "0.000000", "abc"), "/Inp06"},
        {"fraction for an integer", false, Replace(input, "/OPTTATE", "\n1\r", "\n1.5\r"), "/OPTTATE"},
        {"integer beyond 16 bits", false, Replace(input, "/Inp11", "\n0\r", "\n40000\r"), "/Inp11: 89 行目 1 番目の値の整数が範囲(-32768～32767)外です: \"40000\""},
        {"integer below 16 bits", false, Replace(input, "/Inp11", "\n0\r", "\n-32769\r"), "範囲(-32768～32767)外です: \"-32769\""},
        {"integer beyond 32 bits", false, Replace(input, "/Inp11", "\n0\r", "\n99999999999\r"), "範囲(-32768～32767)外です"},
        {"bad boolean", false, Replace(input, "/Inp01", "#TRUE#", "TRUE"), "/Inp01"},
        {"result version", true, Replace(result, "", "1.00", "2.00"), "/Ver"},
        {"result count", true, Replace(result, "/Out03", "\n0\r", "\n23\r"), "/Out03"},
    };
    for (const Case& c : cases) {
        rec.Clear();
        EXPECT_FALSE(c.resultFile ? ReadResult(c.content) : ReadInput(c.content)) << c.name;
        // One message exactly: the reader must stop at the first fault and not report the faults
        // that follow from it.
        ASSERT_EQ(rec.Count(), 1u) << c.name;
        EXPECT_NE(rec.Last().text.find(c.expected), std::string::npos) << c.name << ": " << rec.Last().text;
        EXPECT_EQ(rec.Last().icon, msg::Icon::Error);
    }
    // What is not a readable file is refused with its name, never thrown at the caller.
    std::filesystem::create_directory(dir.File("folder.dat"));
    for (const std::filesystem::path& p : {dir.File("missing.dat"), dir.File("folder.dat"),
                                           std::filesystem::path("/dev/null")}) {
        rec.Clear();
        EXPECT_FALSE(FileRead::ReadInputFile(p)) << p;
        EXPECT_FALSE(FileRead::ReadResultFile(p)) << p;
        // One message from each of the two readers; the check of the text below sees the second,
        // from ReadResultFile.
        ASSERT_EQ(rec.Count(), 2u) << p;
        EXPECT_NE(rec.Last().text.find(p.string()), std::string::npos) << rec.Last().text;
    }
}

// The result file with `verdict` as its last line before the end line.
std::string WithVerdict(const std::string& verdict)
{
    const std::string result = Fixture("Qd7Result.Dat");
    // The last end tag is cut off and put back behind the verdict, which has to bring its own line
    // end. With an empty verdict the file has no such line.
    return result.substr(0, result.rfind("/End")) + verdict + "/End\r\n";
}

TEST_F(FileReadTest, SupportVerdictIsAnOptionalLastLine)
{
    // A verdict line that does not read in full is no error: the file is accepted and the whole
    // verdict is dropped. In `#TRUE#,0.05x` the good first field is therefore not kept either.
    const struct {
        std::string added;
        bool has;
        bool rigid;
        bool hasSettlement;
        double settlement;
    } cases[] = {
        {"", false, false, false, 0},
        {"#TRUE#\r\n", true, true, false, 0},
        {"#FALSE#\n", true, false, false, 0},
        {"#TRUE#,x\r\n", false, false, false, 0},
        {"#TRUE#,0.05x\r\n", false, false, false, 0},
        {"#FALSE#,0.0716\r\n", true, false, true, 0.0716},
        {"#TRUE#,-1.5e-05\n", true, true, true, -1.5e-05},
    };
    for (const auto& c : cases) {
        // Both flags start as the opposite of what is expected, so a reader that left them
        // untouched would fail in every case.
        Out11.hasSupportVerdict = !c.has; // left over from an earlier file
        Out11.hasSupportSettlement = !c.hasSettlement;
        ASSERT_TRUE(ReadResult(WithVerdict(c.added))) << c.added;
        EXPECT_EQ(Out11.hasSupportVerdict, c.has) << c.added;
        EXPECT_EQ(Out11.rigidSupport, c.rigid) << c.added;
        EXPECT_EQ(Out11.hasSupportSettlement, c.hasSettlement) << c.added;
        if (c.hasSettlement) {
            EXPECT_EQ(Out11.supportSettlement, c.settlement) << c.added;
        }
    }
}

TEST_F(FileReadTest, FieldsAreReadByOrderNotByLine)
{
    // LF line ends, values regrouped across lines, a look-alike tag with its values skipped, texts
    // that lose leading blanks and are cut to their length.
    const std::string file = "/Ver\n1.00\n"
                             "/inp01\n9,9\n"
                             " /Inp03\n7\n"
                             "/Inp03\n2\n0.5\n   name one,1.0\n2.0,3.0,4.0,"
                             "０１２３４５６７８９０１２３４５６７８９０１２３４５６７８９０１２３４５６７８９０１２３４５６７８９EXTRA,"
                             "5,6,7,8\n"
                             "/Inp04\r\n0\r\n1,2,3,4\r\n/End\r\n";
    // The sections left out of this file are not demanded. `/inp01` in lower case and ` /Inp03`
    // with a leading blank are not taken as tags, so the 9,9 and the 7 are passed over and the
    // real `/Inp03` supplies the count 2.
    ASSERT_TRUE(ReadInput(text::Cp932(file))) << (rec.Count() ? rec.Last().text : "");
    EXPECT_EQ(Inp03.posCount, 2);
    EXPECT_EQ(Inp03.spareValue, 0.5);
    // The leading blanks go, and the 8 characters left are filled with 42 blanks to 50. Four
    // numbers follow each name, running on across the line end: 1.0 is the position and 4.0 the
    // last.
    EXPECT_EQ(Inp03.posName[1], "name one" + std::string(42, ' '));
    EXPECT_EQ(Inp03.position[1], 1.0);
    EXPECT_EQ(Inp03.sokuhouHeni[1], 4.0);
    // The length counts characters, not bytes: 50 full-width digits stay, though they take 100
    // bytes in the file, and EXTRA is cut off.
    EXPECT_EQ(Inp03.posName[2], "０１２３４５６７８９０１２３４５６７８９０１２３４５６７８９０１２３４５６７８９０１２３４５６７８９");
    EXPECT_EQ(Inp03.sokuhouHeni[2], 8.0);
    EXPECT_EQ(Inp04.depthL, 3.0);
    EXPECT_EQ(Inp01.title, "");
}


// Both files end with "/End": a file cut anywhere in its last two lines is refused, also when the
// cut leaves a shorter number that reads (361.40 cut to 36).
TEST_F(FileReadTest, AFileCutAnywhereInItsLastTwoLinesIsRefused)
{
    const std::string result = WithVerdict("#FALSE#,361.40\r\n");
    ASSERT_TRUE(ReadResult(result));
    EXPECT_EQ(Out11.supportSettlement, 361.40);
    const std::size_t lastTwo = result.rfind("#FALSE#");
    // The cuts run from the start of the verdict line to the one that leaves `/En`. Losing just
    // the final line end is left out, because `/End` is then still whole.
    for (std::size_t cut = lastTwo; cut + 2 < result.size(); ++cut) {
        rec.Clear();
        EXPECT_FALSE(ReadResult(result.substr(0, cut))) << cut;
        ASSERT_EQ(rec.Count(), 1u) << cut;
        EXPECT_NE(rec.Last().text.find("/End"), std::string::npos) << rec.Last().text;
    }
    const std::string input = Fixture("Qd7Input.Dat");
    // The file ends with `/End` and its line end, 6 characters, so the line feed before that tag
    // stands at size - 7. Searching back from size - 8 skips it and finds the one before the last
    // line of values, where the cuts begin.
    for (std::size_t cut = input.rfind('\n', input.size() - 8) + 1; cut + 2 < input.size(); ++cut)
        EXPECT_FALSE(ReadInput(input.substr(0, cut))) << cut;
}

} // namespace
