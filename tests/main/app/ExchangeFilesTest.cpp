/*
 * Checks the pair of text files that carry a project and its results from the main program to the
 * report program. The first group of tests changes a few global records, writes the pair into a
 * temporary folder and compares the lines, or reads them back through FileRead. The round-trip
 * tests fill the main program's global records with generated values, write them, read them into
 * the report's global records and compare field by field. Both sides live in globals that outlast
 * a test, so each test begins from NewProject, directly or through FillFull. The main program's
 * arrays count from 0 and the report's from 1, which is why the comparing loops pair index i with
 * i - 1.
 */
#include "main/app/ExchangeFiles.h"

#include "main/engine/SpringConstants.h"
#include "main/model/CKd4App.h"
#include "main/model/ProjectFile.h"
#include "main/model/ResultInput.h"
#include "main/model/ResultRecords.h"
#include "platform/messages/MessageService.h"
#include "platform/text/Cp932.h"
#include "platform/text/NumberFormat.h"
#include "report/core/ExchangeRecords.h"
#include "report/core/FileRead.h"
#include "report/core/UnitKeta.h"
#include "report/core/out1.h"
#include "tests/support/FileHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cstring>
#include <limits>
#include <cmath>
#include <string>
#include <vector>

namespace {

// Puts the global records back to a new project, so that what an earlier test or an earlier loop
// pass left there cannot reach the files. Tests that loop over cases call it again for each case.
void NewProject()
{
    ApplyProject(*NewProjectRecords());
    theApp.ClearResults();
    // These two are zeroed here by name because FillFull writes into both, and the later tests of
    // the same process would otherwise depend on the order in which they run.
    ZeroRecord(g_ChinkaTimeResult);
    ZeroRecord(g_YaitaOut);
}

// Splits strictly at CR LF. A lone LF stays inside its line, and text after the last CR LF gets a
// visible mark, so "a\r\nb" gives "a" and "b<no CR LF>" and a wrong line end fails the comparison.
// An empty string gives no lines.
std::vector<std::string> Lines(const std::string& s)
{
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < s.size()) {
        const std::size_t end = s.find("\r\n", pos);
        if (end == std::string::npos) {
            lines.push_back(s.substr(pos) + "<no CR LF>");
            break;
        }
        lines.push_back(s.substr(pos, end - pos));
        pos = end + 2;
    }
    return lines;
}

// GoogleTest builds a new fixture object for each test, so each one has its own folder as well as
// a new project.
class ExchangeFiles : public ::testing::Test {
protected:
    void SetUp() override { NewProject(); }

    // Writes both files anew on each call and returns the lines of the input file, so a change to
    // a record shows up in the next call. A file that cannot be read counts as empty text and
    // gives an empty list.
    std::vector<std::string> Input()
    {
        EXPECT_TRUE(WriteExchangeFiles(dir.Path()));
        return Lines(testsupport::ReadFileText(dir.File(kInputExchangeName)).value_or(""));
    }
    // The same for the result file. It writes the pair again, so a test that calls Input and
    // Result gets the two from separate writes of the same records.
    std::vector<std::string> Result()
    {
        EXPECT_TRUE(WriteExchangeFiles(dir.Path()));
        return Lines(testsupport::ReadFileText(dir.File(kResultExchangeName)).value_or(""));
    }
    // The lines after a tag, up to the next tag.
    std::vector<std::string> Section(const std::vector<std::string>& lines, const std::string& tag)
    {
        std::vector<std::string> out;
        auto it = std::find(lines.begin(), lines.end(), tag);
        // The tag must be present in lines, because the loop steps past the found line before its
        // first check. A tag is a slash followed by a letter, so a lone "/" or a slash before a
        // digit still counts as data. The last section ends at "/End", which has the same form.
        for (++it; it < lines.end() && !(it->size() > 1 && (*it)[0] == '/' && std::isalpha((*it)[1])); ++it)
            out.push_back(*it);
        return out;
    }

    testsupport::TempFolder dir;
};

TEST_F(ExchangeFiles, NewSiProjectHasTheGoldenShape)
{
    // Decimal commas in the user's locale must not reach the files.
    const bool commaLocale = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    // Both writes run while the comma locale is in force. If setlocale returned null the locale
    // did not change, and the rest of the test still holds as a plain check of the shape.
    const std::vector<std::string> in = Input();
    const std::vector<std::string> out = Result();
    // The locale belongs to the whole process, so it goes back before the comparisons and before
    // any other test formats a number.
    std::setlocale(LC_NUMERIC, "C");
    if (!commaLocale)
        std::puts("note: de_DE.UTF-8 is not installed; ran in the C locale");

    // The count covers the whole file, so a line added to or lost from any section shows here even
    // where no line is compared by text.
    EXPECT_EQ(in.size(), 1092u);
    EXPECT_EQ(out.size(), 17u);
    EXPECT_EQ(in.back(), "/End");
    // Takes the first ten lines: the version, the tag of the first section and its seven data
    // lines. The fourth line starts with a comma because the title is its first field and a new
    // project has none.
    const std::vector<std::string> inp01(in.begin(), in.begin() + 10);
    EXPECT_EQ(inp01, (std::vector<std::string>{
                         "/Ver",
                         "1.00",
                         "/Inp01",
                         ",24.5,9.8,3.43,77,70.1,21.1",
                         "200000,23500,200000,157000",
                         "0.3,0.3,0.28",
                         "1,2,0.333",
                         "0,0,0,500,1,50",
                         "#TRUE#,#FALSE#,#FALSE#,#FALSE#,#FALSE#,#FALSE#,#TRUE#",
                         "8,160,200,0.39,15,50,0,50,-1,0,0,0",
                     }));
    // Without results the tags are still written, in this order, with Out08 between Out05 and
    // Out06. Some sections hold only a zero and others nothing. The line under Out11 is the
    // support verdict followed by the settlement it was judged on.
    EXPECT_EQ(out, (std::vector<std::string>{"/Ver", "1.00", "/Out01", "0", "/Out02", "/Out03", "0", "/Out04",
                                             "/Out05", "/Out08", "/Out06", "/Out07", "0", "/Out10", "/Out11",
                                             "#TRUE#,0", "/End"}));
    EXPECT_EQ(Section(in, "/Inp02"), (std::vector<std::string>{"0", "0,0,1", "0,0,0,1"}));
    EXPECT_EQ(Section(in, "/OPTTATE").size(), 3u);
}

// Puts values into the records that would break a comma-separated line or its number fields, and
// checks what is written in their place.
TEST_F(ExchangeFiles, ValuesAreWrittenSafely)
{
    g_Kihon.camber = 2;                                            // only a byte of 1 is true
    text::SetText(g_Kihon.title, text::Cp932("堤防,樋門\r\n①"));  // a comma would split the field
    g_Kihon.unitWeightRC = std::nan("");
    g_Kihon.unitWeightWater = 1e-7;
    g_Kihon.unitWeightSnow = -std::numeric_limits<double>::infinity();
    std::memset(g_Load.loadName[0], 'A', sizeof g_Load.loadName[0]); // no terminator
    g_Load.loadCount = 1;
    g_Soil.layerCount = 99;                                        // a damaged count stays in bounds

    const std::vector<std::string> in = Input();
    // The comma in the title becomes a full-width one and the CR LF becomes two blanks, so the
    // title remains one field on one line. The not-a-number weight and the infinite one are
    // written as 0, while 1e-7 keeps its value in exponent form. The remaining three fields are
    // the untouched defaults.
    EXPECT_EQ(text::ToUtf8(in[3]).value_or("?"), "堤防，樋門  ①,0,1e-07,0,77,70.1,21.1");
    // The ninth line of the file begins with the camber flag, whose byte was set to 2.
    EXPECT_EQ(in[8].substr(0, 8), "#FALSE#,");
    // The first load's line is the third of its section. The name has to stop after 20 characters
    // and be followed by the comma, although its buffer holds no zero byte to end it.
    EXPECT_EQ(Section(in, "/Inp04").at(2).substr(0, 21), std::string(20, 'A') + ",");
    // The count of 99 goes out as 21, so the number in the file agrees with what the layer table
    // can hold.
    EXPECT_EQ(Section(in, "/Inp02").at(0), "21");
}

// The section starts with the joint type and then has lines for each joint, one joint fewer than
// there are spans. Types 1, 2, 5 and 6 put a line of their own before the joint's spring line,
// while types 3 and 4 have the spring line alone. Three spans of type 3 therefore give two spring
// lines, and one span or none leaves only the type.
TEST_F(ExchangeFiles, JointSectionFollowsTheJointTypeAndSpans)
{
    struct Case {
        int type;
        int spans;
        std::vector<std::string> lines;
    };
    const std::string springs = "1,2,3,0.5";
    const std::vector<Case> cases = {
        {1, 2, {"1", "4,210,0.8,0.006,0.05,0.04,0.3", springs}},
        {2, 2, {"2", "4,800", springs}},
        {3, 3, {"3", springs, springs}},
        {4, 2, {"4", springs}},
        {5, 2, {"5", "0.1,0.2,0.3,0.4,5,6,0.7,0.08", springs}},
        {6, 2, {"6", "700,0.15,160000,0.02", springs}},
        {3, 1, {"3"}},
        {3, 0, {"3"}},
    };
    for (const Case& c : cases) {
        // Starting over for each case keeps the joint data and span count of the case before out
        // of this one.
        NewProject();
        g_Tugite.jointType = c.type;
        g_TateModel.spanCount = c.spans;
        // Every joint slot gets data, whatever the span count, so a writer that ran past the last
        // joint would produce extra lines and fail the comparison.
        for (int j = 0; j < kMaxJoints; ++j) {
            // The file does not follow the member order here: the convolution count is the fourth
            // member but the first field, so these values come out as 4,210,0.8 and so on. The
            // rubber joint is turned round in the same way, from 800,4 to 4,800.
            g_Tugite.bellows[j] = {210, 0.8, 0.006, 4, 0.05, 0.04, 0.3};
            g_Tugite.rubber[j] = {800, 4};
            g_Tugite.prestrained[j] = {0.1, 0.2, 0.3, 0.4, 5, 6, 0.7, 0.08};
            g_Tugite.ductile[j] = {700, 0.15, 160000, 0.02};
            // The spring table is indexed by row first and joint second, while a line of the file
            // gathers the four rows of one joint.
            g_Tugite.spring[0][j] = 1, g_Tugite.spring[1][j] = 2, g_Tugite.spring[2][j] = 3;
            g_Tugite.spring[3][j] = 0.5;
        }
        EXPECT_EQ(Section(Input(), "/Inp11"), c.lines) << "type " << c.type << ", spans " << c.spans;
    }
}

// Integers outside -32768 to 32767 must make the write fail as a whole. The cases take one value
// from the options, one from a curve table and one from the joint results, so the input and the
// result records are both covered.
TEST_F(ExchangeFiles, IntsTheReportProgramWouldRefuseAreNeverWritten)
{
    const struct { const char* what; void (*change)(); } cases[] = {
        {"40000 interval", [] { g_TateOption.divisionInterval[0] = 40000; }},
        {"curve id -32769", [] { g_ElogP[0].curveId = -32769; }},
        {"joint result", [] { g_JointResultA[0][0][0].intValue[1] = 32768; }},
    };
    for (const auto& c : cases) {
        NewProject();
        // Two spans give one joint, so that the joint result changed in the last case belongs to a
        // joint that is really written.
        g_TateModel.spanCount = 2;
        c.change();
        // The files of an earlier write are removed first, since the existence check below could
        // not tell them from new ones.
        std::filesystem::remove(dir.File(kInputExchangeName));
        std::filesystem::remove(dir.File(kResultExchangeName));
        EXPECT_FALSE(WriteExchangeFiles(dir.Path())) << c.what;
        // This asks only that the pair is not complete. One of the two files may be there,
        // depending on which record held the refused value.
        EXPECT_FALSE(std::filesystem::exists(dir.File(kInputExchangeName)) &&
                     std::filesystem::exists(dir.File(kResultExchangeName))) << c.what;
    }
    // A span too long for an interval in the files keeps the count alone; the report program
    // reads what was written.
    for (const double span : {655.34, 655.36, 700.0}) {
        NewProject();
        g_TateModel.spanCount = 1;
        g_TateModel.spanLength[0] = span;
        // Has to follow the change of the span length, because the interval checked next is worked
        // out from it.
        theApp.ResetForcePoints();
        // 655.34 times 50 is 32767, the largest value that fits. 655.36 times 50 is 32768, one too
        // many, so the interval becomes 0 there and for 700 as well.
        EXPECT_EQ(g_TateOption.divisionInterval[0], span < 655.35 ? 32767 : 0) << span;
        ASSERT_TRUE(WriteExchangeFiles(dir.Path())) << span;
        EXPECT_TRUE(FileRead::ReadInputFile(dir.File(kInputExchangeName))) << span;
    }
}

// The verdict on the support is carried over in the result file, so that the report does not
// decide again from rounded figures. The cases give a settlement above the limit, one equal to it,
// and a result file without the verdict line.
TEST_F(ExchangeFiles, ReportStatesTheSupportTheEngineDecided)
{
    // 50.04 mm against a 50 mm limit: flexible for the engine, though it prints as 50.0.
    g_TateModel.spanCount = 1;
    g_TateModel.spanLength[0] = 10.0;
    g_Kentou.posCount = 1;
    g_Kentou.position[0] = 5.0;
    // The two settlements are in metres and are judged by their sum: 0.02 + 0.03004 is 0.05004,
    // which is 50.04 mm.
    g_Kentou.sokujiChinka[0] = 0.02;
    g_Kentou.chinka[0] = 0.03004;
    const struct {
        double limit;
        bool dropLine;
        const char* last;
        bool rigid;
    } cases[] = {
        {50.0, false, "#FALSE#", false},
        {50.04, false, "#TRUE#", true},
        {50.0, true, "", true}, // a file without the line: the report's own rule
    };
    for (const auto& c : cases) {
        g_Kihon.rigidResidual = c.limit;
        ASSERT_TRUE(WriteExchangeFiles(dir.Path()));
        const std::filesystem::path result = dir.File(kResultExchangeName);
        std::string text = testsupport::ReadFileText(result).value_or("");
        const std::vector<std::string> lines = Lines(text);
        // The final line is the end tag, so the verdict line is the one before it. Only the text
        // up to its comma is compared in the next check, as the settlement follows.
        const std::string last = lines[lines.size() - 2]; // before the end line
        EXPECT_EQ(last.substr(0, last.find(',')), c.dropLine ? "#FALSE#" : c.last) << c.limit;
        // Cuts from the verdict to the end of the text and puts the end tag back. The Out11 tag
        // itself stays, now with no data under it.
        if (c.dropLine)
            text.replace(text.rfind("#FALSE#"), std::string::npos, "/End\r\n");
        testsupport::WriteFile(result, text);
        ASSERT_TRUE(FileRead::ReadInputFile(dir.File(kInputExchangeName)));
        ASSERT_TRUE(FileRead::ReadResultFile(result));
        // The case without the line comes after two files that had it, so reading must also set
        // the flag back to false, not just to true.
        EXPECT_EQ(Out11.hasSupportVerdict, !c.dropLine) << c.limit;
        // The rigid flag is checked only after this call. With a verdict in the file it has to
        // follow that verdict; without one the report judges for itself, and for 50.04 against 50
        // it comes to rigid, the opposite of the first case.
        out1::DeriveValues();
        EXPECT_EQ(out1::isRigidSupport, c.rigid) << c.limit;
        // The settlement judged goes over in full, so the report prints what was compared.
        EXPECT_EQ(Out11.hasSupportSettlement, !c.dropLine) << c.limit;
        if (!c.dropLine) {
            // Compared for exact equality, so the file has to carry enough digits to give back the
            // same double. The sum is formed from the same two numbers in the same order.
            EXPECT_EQ(Out11.supportSettlement, 0.02 + 0.03004) << c.limit;
        }
    }
}

// A folder that does not exist and an empty path both have to be reported as a failure. The empty
// path must not be taken for the current folder.
TEST_F(ExchangeFiles, MissingFolderFails)
{
    EXPECT_FALSE(WriteExchangeFiles(dir.Path() / "missing"));
    EXPECT_FALSE(WriteExchangeFiles({}));
}

// ---- Round trip: main program records -> exchange files -> report records ----

// Distinct values for every field: doubles that need all 17 digits, small ints, flags 0/1/2.
class Filler {
public:
    // Adds a multiple of 1/64 to a number of thirds and makes every third value negative. For the
    // counter at 1 it gives 0.015625 + 1/3, about 0.34896, and at 3 it gives -(0.046875 + 1),
    // which is -1.046875. The thirds are what need the long decimals. The counter is shared with
    // the other methods, so the order of the calls decides every value.
    double D()
    {
        ++m_n;
        return (m_n * 0.015625 + (m_n % 7) / 3.0) * (m_n % 3 ? 1 : -1);
    }
    // Stays within 0 to 699, well inside the range the writer accepts for integers. The remainder
    // comes back to 0 at 700, so ints repeat over a long fill.
    std::int32_t I() { return static_cast<std::int32_t>(++m_n % 700); }
    // The 2 is there on purpose: it is not zero, yet it has to arrive as false, because only a
    // byte of 1 counts as true.
    unsigned char F() { return static_cast<unsigned char>(++m_n % 3); }
    template <std::size_t N>
    void T(char (&buf)[N], const char* stem)
    {
        // The ending mixes half-width kana, one byte each in code page 932, with full-width signs
        // of two bytes. A reader that measured names in characters or in UTF-8 bytes would get a
        // different width.
        text::SetText(buf, text::Cp932(std::string(stem) + "ｶﾅ－～" + std::to_string(++m_n % 1000)));
    }
    // Goes down through arrays of any depth to the single elements and picks the generator by
    // element type. Anything that is neither a double nor an unsigned char is treated as an
    // integer, so name buffers of char must go through T, and structs are filled member by member
    // at the call.
    template <class A>
    void Fill(A& a)
    {
        if constexpr (std::is_array_v<A>) {
            for (auto& e : a)
                Fill(e);
        } else if constexpr (std::is_same_v<A, double>) {
            a = D();
        } else if constexpr (std::is_same_v<A, unsigned char>) {
            a = F();
        } else {
            a = I();
        }
    }

private:
    int m_n = 0;
};

// Fills the project and result records with generated values and sets the counts by hand, since a
// generated count could reach 699 and lead past the end of a table. The two span counts are
// separate because the axis record and the calculation model each hold their own. Tables are
// filled beyond the counts in use.
void FillFull(bool unitSI, int axisSpans, int modelSpans)
{
    NewProject();
    Filler f;
    KihonData& k = g_Kihon;
    // Sets the unit system, which is not generated below. The other members named in the lists
    // that follow are then overwritten one by one.
    k = DefaultKihon(unitSI);
    f.T(k.title, "表題");
    for (double* d : {&k.unitWeightRC, &k.unitWeightWater, &k.unitWeightSnow, &k.unitWeightSteel, &k.unitWeightDuctile,
                      &k.unitWeightMortar, &k.youngSteelPipe, &k.youngConcrete, &k.youngSteel, &k.youngDuctile,
                      &k.poissonSoil, &k.poissonSteel, &k.poissonDuctile, &k.alphaNormal, &k.alphaSeismic, &k.ratioHV,
                      &k.snowDepth, &k.residualAllow, &k.relativeAllowPct, &k.relativeAllowMm, &k.allowConcComp,
                      &k.allowRebarNormal, &k.allowConcShear, &k.youngRatio, &k.rigidResidual, &k.allowRebarSeismic,
                      &k.reservedDouble})
        *d = f.D();
    for (std::int32_t* i : {&k.jointType, &k.culvertType, &k.increaseMode, &k.reservedInt, &k.dakuInputMode,
                            &k.dakuDiameter, &k.loadPosMode})
        *i = f.I();
    for (unsigned char* b : {&k.camber, &k.inputSokuji, &k.inputSokuhou, &k.inputChinka, &k.inputTateVal, &k.inputTugite})
        *b = f.F();

    SoilData& s = g_Soil;
    f.Fill(s.soilKind), f.Fill(s.depth), f.Fill(s.unitWeightWet), f.Fill(s.unitWeightSat), f.Fill(s.eMethodSokuji);
    f.Fill(s.nSokuji), f.Fill(s.eSokuji), f.Fill(s.eMethodTate), f.Fill(s.nTate), f.Fill(s.eTate), f.Fill(s.cc);
    f.Fill(s.reservedLayerValue), f.Fill(s.chinkaMethod), f.Fill(s.drainage), f.Fill(s.elogpNo), f.Fill(s.logCvNo);
    f.Fill(s.logMvNo), f.Fill(s.qo), f.Fill(s.depthSokuji), f.Fill(s.depthTate), f.Fill(s.depthChinka);
    f.Fill(s.waterDepth), f.Fill(s.mvCvPMethod), f.Fill(s.foundationDepth), f.Fill(s.ePMethod);
    s.layerCount = kMaxSoilLayers;

    f.Fill(g_Kentou.reservedValue), f.Fill(g_Kentou.position), f.Fill(g_Kentou.sokujiChinka);
    f.Fill(g_Kentou.chinka), f.Fill(g_Kentou.sokuhouHeni);
    for (auto& n : g_Kentou.posName)
        f.T(n, "　地点");  // a leading full-width blank survives
    g_Kentou.posCount = kMaxKentouPositions;

    f.Fill(g_Load.loadStart), f.Fill(g_Load.loadEnd), f.Fill(g_Load.loadIntensity), f.Fill(g_Load.widthB);
    f.Fill(g_Load.depth2b), f.Fill(g_Load.depthL), f.Fill(g_Load.reservedValue);
    for (auto& n : g_Load.loadName)
        f.T(n, "荷重");
    g_Load.loadCount = kMaxStripLoads;

    KeijyoTateData& a = g_KeijyoTate;
    for (int i = 0; i < kMaxSpans; ++i) {
        // Block counts run from 1 up to kMaxBlocks and start again, so spans of different length
        // stand side by side. The section numbers below stay between 0 and kMaxSections - 1, which
        // keeps them valid as indexes.
        a.blockCount[i] = 1 + i % kMaxBlocks;
        for (int j = 0; j < kMaxBlocks; ++j)
            a.blockSection[i][j] = (i + j) % kMaxSections;
        f.T(a.spanName[i], "径間");
    }
    f.Fill(a.blockLength);
    for (double* d : {&a.innerWidth, &a.innerWidth2, &a.middleWallThickness, &a.innerHeight, &a.outerDiameter,
                      &a.innerDiameter, &a.topHaunchHeight, &a.topHaunchWidth, &a.bottomHaunchHeight,
                      &a.bottomHaunchWidth, &a.waterLevelNormal, &a.waterLevelSeismic, &a.mortarThickness})
        *d = f.D();
    a.spanCount = axisSpans;

    // The model's count may differ from the axis's, as with 4 and 7 in one of the parameter sets.
    // Lengths are filled for every slot, so a mix-up of the two counts meets real values and not
    // zeros.
    g_TateModel.spanCount = modelSpans;
    f.Fill(g_TateModel.spanLength);

    MoridoData& m = g_Morido;
    for (MoridoLayer& l : m.layer) {
        f.Fill(l.x), f.Fill(l.y), f.Fill(l.surcharge), f.Fill(l.unitWeight), f.Fill(l.chinkaFlag);
        f.T(l.layerName, "盛土");
    }
    f.Fill(m.settingMode), f.Fill(m.moridoType), f.Fill(m.offset), f.Fill(m.timeCalc), f.Fill(m.loadDays);
    m.layerCount = kMaxMoridoLayers;

    for (auto& section : g_KeijyoYoko.page)
        for (SectionPage& p : section) {
            f.T(p.name, "頁");
            for (double* d : {&p.topThickness, &p.bottomThickness, &p.wallThickness, &p.footingWidth, &p.haunch,
                              &p.spanLength, &p.footingThickness, &p.middleWallThickness, &p.waterLevel,
                              &p.innerWidth1, &p.innerWidth2, &p.wallHeight, &p.weightArea[0], &p.weightArea[1],
                              &p.weightArea[2], &p.weightAreaTotal})
                *d = f.D();
            p.typeCode = f.I(), p.autoCalc = f.F();
        }

    TateLoadData& t = g_TateLoad;
    for (int c = 0; c < kLoadCases; ++c) {
        f.T(t.nameN[c], "組合せ"), f.T(t.nameE[c], "地震");
        for (TateLoadList* list : {&t.listN[c], &t.listE[c]}) {
            for (int s2 = 0; s2 < kMaxSpans; ++s2) {
                // Runs through 0 to kMaxSpanLoads, starting with an empty list for the first span
                // of the first case. The slots beyond the count are filled all the same.
                list->loadCount[s2] = (c + s2) % (kMaxSpanLoads + 1);
                for (auto& n : list->span[s2].loadName)
                    f.T(n, "荷");
                f.Fill(list->span[s2].loadType), f.Fill(list->span[s2].loadValue), f.Fill(list->span[s2].loadAuto);
            }
        }
    }
    f.Fill(t.includeN), f.Fill(t.includeE), f.Fill(t.activeN), f.Fill(t.activeE), f.Fill(t.factorN);
    f.Fill(t.factorE), f.Fill(t.reservedFlag), f.Fill(t.caseModeN), f.Fill(t.caseModeE);

    // These counts are independent of the axis's block counts and may be 0. The first span already
    // differs from the axis, which has one block there, so a loop over the wrong table does not go
    // unnoticed.
    for (int i = 0; i < kMaxSpans; ++i)
        g_TateVal.blockCount[i] = (i + 2) % (kMaxBlocks + 1);
    for (TateValSpan* v : {g_TateVal.normal, g_TateVal.seismic})
        for (int i = 0; i < kMaxSpans; ++i)
            f.Fill(v[i].blockStart), f.Fill(v[i].blockEnd), f.Fill(v[i].vertical), f.Fill(v[i].axial);

    for (YaitaSide* side : {&g_Yaita.normal, &g_Yaita.seismic})
        f.Fill(side->pileSpan), f.Fill(side->pilePos), f.Fill(side->pileKh), f.Fill(side->pileKv), f.Fill(side->pileKr);
    g_Yaita.pileCount = kMaxPiles;
    for (YaitaInpRow& r : g_YaitaInp.row)
        f.Fill(r.pos), f.Fill(r.ap), f.Fill(r.ep), f.Fill(r.length), f.Fill(r.count), f.Fill(r.ai), f.Fill(r.perimeter),
            f.Fill(r.kvNormal), f.Fill(r.kvSeismic), f.Fill(r.cs), f.Fill(r.tipFlag);
    // The values put here must not reach the report. The comparison later expects the terms worked
    // out from the auxiliary row, so these serve as wrong answers that would show if they were
    // copied.
    for (YaitaOutData& o : g_YaitaOut)
        f.Fill(o.springCoef), f.Fill(o.gamma), f.Fill(o.betaL);

    // Fills the input of each joint kind for every joint but leaves the joint type as the new
    // project has it. That lets the joint test switch the type without filling again. The joint
    // type in the basic data is a separate field and does hold a generated number.
    TugiteData& g = g_Tugite;
    for (int j = 0; j < kMaxJoints; ++j) {
        SteelBellowsInput& b = g.bellows[j];
        f.Fill(b.modulus), f.Fill(b.meanDiameter), f.Fill(b.plateThickness), f.Fill(b.convolutions), f.Fill(b.pitch);
        f.Fill(b.height), f.Fill(b.effectiveLength);
        f.Fill(g.rubber[j].nominalDiameter), f.Fill(g.rubber[j].convolutions);
        DuctileJointInput& d = g.ductile[j];
        f.Fill(d.nominalDiameter), f.Fill(d.xDimension), f.Fill(d.modulus), f.Fill(d.wallThickness);
        PrestrainedRubberInput& p = g.prestrained[j];
        f.Fill(p.a), f.Fill(p.ao), f.Fill(p.b), f.Fill(p.bo), f.Fill(p.modulus), f.Fill(p.shearModulus);
        f.Fill(p.bearingArea), f.Fill(p.thickness);
    }
    f.Fill(g.spring);

    f.Fill(g_TateHeni.camberPos), f.Fill(g_TateHeni.camberValue);
    g_TateHeni.camberCount = kMaxCamberPoints;

    for (KukeiSection& s2 : g_Kukei.section) {
        for (double* d : {&s2.memberWidth, &s2.memberHeight, &s2.flangeThickness1, &s2.webWidth1, &s2.flangeThickness2,
                          &s2.webWidth2, &s2.reservedWidth})
            *d = f.D();
        for (KukeiBar* b : {&s2.barTop1, &s2.barTop2, &s2.barBottom1, &s2.barBottom2})
            b->diameter = f.I(), b->count = f.I(), b->cover = f.D();
    }

    // The three curve tables share one layout, so one loop serves them. All curves are filled, as
    // these tables are later compared in full and not up to a count.
    for (CurveData* table : {g_ElogP, g_LogMv, g_LogCv})
        for (int c = 0; c < kMaxCurves; ++c) {
            f.T(table[c].curveName, "曲線");
            f.Fill(table[c].curveId), f.Fill(table[c].interp), f.Fill(table[c].curveP), f.Fill(table[c].curveValue);
        }

    TateOptionData& o = g_TateOption;
    f.Fill(o.divisionMode), f.Fill(o.divisionInterval), f.Fill(o.divisionCount), f.Fill(o.listOut);
    f.Fill(o.maxMinValues), f.Fill(o.spanMaxDisp), f.Fill(o.spanMaxMoment), f.Fill(o.spanMaxAxial);
    f.Fill(o.spanMaxShear), f.Fill(o.spanMaxReaction), f.Fill(o.shearWidthMode), f.Fill(o.axialMode);
    f.Fill(o.maxMinMode), f.Fill(o.camberOutMode), f.Fill(o.tensionMode), f.Fill(o.kvSpanMode);

    // Results.
    f.Fill(g_SokujiChinkaResult.E0);
    // The rows run one further than the term tables below, which leaves a place for the total that
    // is kept after the single loads.
    for (auto* rows : {g_SokujiChinkaResult.rows, g_SokuhouHeniResult.rows})
        for (int r = 0; r <= kResultStripLoads; ++r)
            f.Fill(rows[r].distance), f.Fill(rows[r].value);
    for (auto* terms : {g_SokujiChinkaResult.terms, g_SokuhouHeniResult.terms})
        for (int r = 0; r < kResultStripLoads; ++r)
            f.Fill(terms[r].t1), f.Fill(terms[r].t2), f.Fill(terms[r].t3), f.Fill(terms[r].t4), f.Fill(terms[r].t5),
                f.Fill(terms[r].t6);
    ChinkaResult& ch = g_ChinkaResult;
    f.Fill(ch.depth), f.Fill(ch.thick), f.Fill(ch.gamma), f.Fill(ch.qo);
    for (ChinkaSubLayerBlock& b : ch.blocks)
        f.Fill(b.P0), f.Fill(b.deltaP), f.Fill(b.e0), f.Fill(b.e1), f.Fill(b.mv), f.Fill(b.S), f.Fill(b.P);
    ch.count = kMaxSubLayers;
    f.Fill(g_TotalChinka.position), f.Fill(g_TotalChinka.total);
    TateValResult& v = g_TateValResult;
    f.Fill(v.eom);
    for (auto* coefs : {v.normal, v.seismic})
        for (int i = 0; i < kResultSpans; ++i)
            for (TateValCoef& c : coefs[i])
                c = {f.D(), f.D(), f.D(), f.D()};
    for (auto& span : v.detail)
        for (TateValDetail& d : span) {
            f.Fill(d.area), f.Fill(d.centroid), f.Fill(d.areaY), f.Fill(d.areaY2), f.Fill(d.inertia0), f.Fill(d.yG);
            f.Fill(d.inertia), f.Fill(d.beta), f.Fill(d.betaL), f.Fill(d.bv), f.Fill(d.kv0), f.Fill(d.rigid);
        }
    for (TateWaterData* w : {&g_TateWaterN, &g_TateWaterE})
        f.Fill(w->flag), f.Fill(w->grossArea), f.Fill(w->deductArea);
    for (TateResultData* variant : {g_TateResultNC, g_TateResultN, g_TateResultEC, g_TateResultE})
        for (int c = 0; c < kLoadCombinations; ++c)
            for (TateSpanResult& r : variant[c].span) {
                f.Fill(r.checkState), f.Fill(r.flangeTestX), f.Fill(r.effDepth), f.Fill(r.sigmaC), f.Fill(r.sigmaS);
                f.Fill(r.neutralAxis), f.Fill(r.tau), f.Fill(r.steelArea), f.Fill(r.moment), f.Fill(r.shear);
                f.Fill(r.axial);
            }
    ChinkaTimeResult& ct = g_ChinkaTimeResult;
    // Three groups, matching the three curves named by pointer in the loop further down.
    ct.groupCount = 3;
    f.Fill(ct.drainage);
    for (ChinkaTimeGroup& gr : ct.groups) {
        // One below the maximum, while the tables are filled to their end, so a reader that takes
        // the maximum for the count is caught.
        gr.count = kMaxSubLayers - 1;
        f.Fill(gr.P), f.Fill(gr.cv), f.Fill(gr.S), f.Fill(gr.H);
    }
    for (ChinkaTimeCurve* cv : {ct.curves, ct.curves + 1, ct.curves + 2, &ct.total})
        f.Fill(cv->Heq), f.Fill(cv->days), f.Fill(cv->settle);
    for (auto& variant : g_JointResultA)
        for (auto& combination : variant)
            for (JointResultA& r : combination)
                f.Fill(r.intValue), f.Fill(r.value);
    for (auto& variant : g_JointResultB)
        for (auto& combination : variant)
            for (JointResultB& r : combination)
                f.Fill(r.intValue), f.Fill(r.value);
}

template <std::size_t N>
std::string AsWritten(const char (&buf)[N], int length)
{
    const std::string utf8 = text::ToUtf8(text::BufferText(buf)).value_or("?");
    return UnitKeta::PadToWidth(utf8, length);
}

// The parameters are the unit system, the span count of the axis and the span count of the model.
// Each test body finds both sets of records ready to compare.
class RoundTrip : public ::testing::TestWithParam<std::tuple<bool, int, int>> {
protected:
    void SetUp() override
    {
        const auto [unitSI, axisSpans, modelSpans] = GetParam();
        FillFull(unitSI, axisSpans, modelSpans);
        // These are fatal checks. GoogleTest does not run the test body after a fatal failure in
        // SetUp, so nothing is compared with records left over from an earlier read.
        ASSERT_TRUE(WriteExchangeFiles(dir.Path()));
        ASSERT_TRUE(FileRead::ReadInputFile(dir.File(kInputExchangeName)));
        ASSERT_TRUE(FileRead::ReadResultFile(dir.File(kResultExchangeName)));
        // Neither writing nor reading may have raised a message. The recorder is a member, so it
        // is in place before SetUp begins.
        ASSERT_EQ(rec.Count(), 0u);
    }

    testsupport::TempFolder dir;
    msg::Recorder rec;
};

// Checks usable as expressions (several on a line, joined by commas).
// The report reads back the very double the main program holds.
void CheckD(double rep, double main, const char* what) { EXPECT_EQ(rep, main) << what; }
void CheckI(int rep, int main, const char* what) { EXPECT_EQ(rep, main) << what; }
// Compares with 1 and not with nonzero, so a generated 2 is expected to arrive as false.
void CheckB(bool rep, unsigned char main, const char* what) { EXPECT_EQ(rep, main == 1) << what; }
void CheckT(const std::string& rep, const std::string& expected, const char* what) { EXPECT_EQ(rep, expected) << what; }

// The failing line reported is the one inside the Check function, so the text of the report's
// field is passed along to tell the calls apart. It is the text as written, such as
// Inp02.depth[i], and does not give the value of i.
#define EXPECT_D(rep, main) CheckD(rep, main, #rep)
#define EXPECT_I(rep, main) CheckI(rep, main, #rep)
#define EXPECT_B(rep, main) CheckB(rep, main, #rep)
#define EXPECT_T(rep, main, len) CheckT(rep, AsWritten(main, len), #rep)

// Compares every section of the input file with the record it came from. The loops stop at the
// counts in use where a section has one, and cover the whole table where it has none.
TEST_P(RoundTrip, InputRecordsArriveWhole)
{
    const KihonData& k = g_Kihon;
    EXPECT_T(Inp01.title, k.title, rpt::kTitleLength);
    EXPECT_D(Inp01.unitWeightRC, k.unitWeightRC), EXPECT_D(Inp01.unitWeightWater, k.unitWeightWater);
    EXPECT_D(Inp01.unitWeightSnow, k.unitWeightSnow), EXPECT_D(Inp01.unitWeightSteel, k.unitWeightSteel);
    EXPECT_D(Inp01.unitWeightDuctile, k.unitWeightDuctile), EXPECT_D(Inp01.unitWeightMortar, k.unitWeightMortar);
    EXPECT_D(Inp01.youngSteelPipe, k.youngSteelPipe), EXPECT_D(Inp01.youngConcrete, k.youngConcrete);
    EXPECT_D(Inp01.youngSteel, k.youngSteel), EXPECT_D(Inp01.youngDuctile, k.youngDuctile);
    EXPECT_D(Inp01.poissonSoil, k.poissonSoil), EXPECT_D(Inp01.poissonSteel, k.poissonSteel);
    EXPECT_D(Inp01.poissonDuctile, k.poissonDuctile), EXPECT_D(Inp01.alphaNormal, k.alphaNormal);
    EXPECT_D(Inp01.alphaSeismic, k.alphaSeismic), EXPECT_D(Inp01.ratioHV, k.ratioHV);
    EXPECT_D(Inp01.snowDepth, k.snowDepth), EXPECT_I(Inp01.jointType, k.jointType);
    EXPECT_I(Inp01.culvertType, k.culvertType), EXPECT_D(Inp01.residualAllow, k.residualAllow);
    EXPECT_D(Inp01.relativeAllowPct, k.relativeAllowPct), EXPECT_D(Inp01.relativeAllowMm, k.relativeAllowMm);
    EXPECT_B(Inp01.camber, k.camber), EXPECT_B(Inp01.inputSokuji, k.inputSokuji);
    EXPECT_B(Inp01.inputSokuhou, k.inputSokuhou), EXPECT_B(Inp01.inputChinka, k.inputChinka);
    EXPECT_B(Inp01.inputTateVal, k.inputTateVal), EXPECT_B(Inp01.inputTugite, k.inputTugite);
    EXPECT_B(Inp01.unitSI, k.unitSI);
    EXPECT_D(Inp01.allowConcComp, k.allowConcComp), EXPECT_D(Inp01.allowRebarNormal, k.allowRebarNormal);
    EXPECT_D(Inp01.allowRebarSeismic, k.allowRebarSeismic), EXPECT_D(Inp01.allowConcShear, k.allowConcShear);
    EXPECT_D(Inp01.youngRatio, k.youngRatio), EXPECT_D(Inp01.rigidResidual, k.rigidResidual);
    EXPECT_I(Inp01.increaseMode, k.increaseMode), EXPECT_D(Inp01.spareValue, k.reservedDouble);
    // (the ductile-iron method and diameter as the longitudinal result rests on them: where no joint
    // reads them, nothing)
    const KihonData read = LongitudinalKihon(k);
    EXPECT_I(Inp01.spareIndex, k.reservedInt), EXPECT_I(Inp01.dakuInputMode, read.dakuInputMode);
    EXPECT_I(Inp01.dakuDiameter, read.dakuDiameter), EXPECT_I(Inp01.loadPosMode, k.loadPosMode);

    const SoilData& s = g_Soil;
    EXPECT_I(Inp02.layerCount, s.layerCount);
    EXPECT_D(Inp02.waterDepth, s.waterDepth), EXPECT_D(Inp02.foundationDepth, s.foundationDepth);
    EXPECT_I(Inp02.mvCvPMethod, s.mvCvPMethod), EXPECT_D(Inp02.depthSokuji, s.depthSokuji);
    EXPECT_D(Inp02.depthTate, s.depthTate), EXPECT_D(Inp02.depthChinka, s.depthChinka);
    EXPECT_I(Inp02.ePMethod, s.ePMethod);
    // Layer i of the report is layer i - 1 here. The names differ in places: the spare value of
    // the report comes from the reserved layer value.
    for (int i = 1; i <= s.layerCount; ++i) {
        const int m = i - 1;
        EXPECT_I(Inp02.soilKind[i], s.soilKind[m]), EXPECT_D(Inp02.depth[i], s.depth[m]);
        EXPECT_D(Inp02.unitWeightWet[i], s.unitWeightWet[m]), EXPECT_D(Inp02.unitWeightSat[i], s.unitWeightSat[m]);
        EXPECT_I(Inp02.eMethodSokuji[i], s.eMethodSokuji[m]), EXPECT_D(Inp02.eSokuji[i], s.eSokuji[m]);
        EXPECT_I(Inp02.chinkaMethod[i], s.chinkaMethod[m]), EXPECT_I(Inp02.drainage[i], s.drainage[m]);
        EXPECT_I(Inp02.elogpNo[i], s.elogpNo[m]), EXPECT_I(Inp02.logCvNo[i], s.logCvNo[m]);
        EXPECT_I(Inp02.logMvNo[i], s.logMvNo[m]), EXPECT_I(Inp02.nSokuji[i], s.nSokuji[m]);
        EXPECT_D(Inp02.cc[i], s.cc[m]), EXPECT_D(Inp02.spareValue[i], s.reservedLayerValue[m]);
        EXPECT_D(Inp02.eTate[i], s.eTate[m]), EXPECT_I(Inp02.eMethodTate[i], s.eMethodTate[m]);
        EXPECT_I(Inp02.nTate[i], s.nTate[m]), EXPECT_D(Inp02.qo[i], s.qo[m]);
    }

    EXPECT_I(Inp03.posCount, g_Kentou.posCount), EXPECT_D(Inp03.spareValue, g_Kentou.reservedValue);
    for (int i = 1; i <= Inp03.posCount; ++i) {
        EXPECT_T(Inp03.posName[i], g_Kentou.posName[i - 1], rpt::kPosNameLength);
        EXPECT_D(Inp03.position[i], g_Kentou.position[i - 1]);
        EXPECT_D(Inp03.sokujiChinka[i], g_Kentou.sokujiChinka[i - 1]);
        EXPECT_D(Inp03.chinka[i], g_Kentou.chinka[i - 1]), EXPECT_D(Inp03.sokuhouHeni[i], g_Kentou.sokuhouHeni[i - 1]);
    }
    // The full-width blank takes three bytes in UTF-8. The check is separate because a reader that
    // trimmed names would lose it without damaging the rest.
    EXPECT_EQ(Inp03.posName[1].substr(0, 3), "　");

    EXPECT_I(Inp04.loadCount, g_Load.loadCount), EXPECT_D(Inp04.widthB, g_Load.widthB);
    EXPECT_D(Inp04.depth2b, g_Load.depth2b), EXPECT_D(Inp04.depthL, g_Load.depthL);
    EXPECT_D(Inp04.spareValue, g_Load.reservedValue);
    for (int i = 1; i <= Inp04.loadCount; ++i) {
        EXPECT_T(Inp04.loadName[i], g_Load.loadName[i - 1], rpt::kNameLength);
        EXPECT_D(Inp04.loadStart[i], g_Load.loadStart[i - 1]), EXPECT_D(Inp04.loadEnd[i], g_Load.loadEnd[i - 1]);
        EXPECT_D(Inp04.loadIntensity[i], g_Load.loadIntensity[i - 1]);
    }

    const KeijyoTateData& a = g_KeijyoTate;
    // This section follows the axis's own span count, while elsInp further down follows the
    // model's. With the parameters 4 and 7 the first must hold 4 spans and the second 7.
    EXPECT_I(Inp05.spanCount, a.spanCount);
    for (int i = 1; i <= a.spanCount; ++i) {
        EXPECT_T(Inp05.spanName[i], a.spanName[i - 1], rpt::kNameLength);
        EXPECT_I(Inp05.blockCount[i], a.blockCount[i - 1]);
        for (int j = 1; j <= a.blockCount[i - 1]; ++j)
            EXPECT_I(Inp05.blockSection[i][j], a.blockSection[i - 1][j - 1]),
                EXPECT_D(Inp05.blockLength[i][j], a.blockLength[i - 1][j - 1]);
    }
    EXPECT_D(Inp05.innerWidth, a.innerWidth), EXPECT_D(Inp05.innerWidth2, a.innerWidth2);
    EXPECT_D(Inp05.middleWall, a.middleWallThickness), EXPECT_D(Inp05.innerHeight, a.innerHeight);
    EXPECT_D(Inp05.outerDiameter, a.outerDiameter), EXPECT_D(Inp05.innerDiameter, a.innerDiameter);
    EXPECT_D(Inp05.waterLevelNormal, a.waterLevelNormal), EXPECT_D(Inp05.waterLevelSeismic, a.waterLevelSeismic);
    EXPECT_D(Inp05.mortarThickness, a.mortarThickness), EXPECT_D(Inp05.topHaunchHeight, a.topHaunchHeight);
    EXPECT_D(Inp05.topHaunchWidth, a.topHaunchWidth), EXPECT_D(Inp05.bottomHaunchHeight, a.bottomHaunchHeight);
    EXPECT_D(Inp05.bottomHaunchWidth, a.bottomHaunchWidth);

    const int spans = g_TateModel.spanCount;
    EXPECT_I(elsInp.spanCount, spans);
    for (int i = 1; i <= spans; ++i)
        EXPECT_D(elsInp.spanLength[i], g_TateModel.spanLength[i - 1]);

    const MoridoData& m = g_Morido;
    EXPECT_D(Inp06.offset, m.offset), EXPECT_I(Inp06.moridoType, m.moridoType), EXPECT_I(Inp06.timeCalc, m.timeCalc);
    EXPECT_D(Inp06.loadDays, m.loadDays), EXPECT_B(Inp06.settingMode, m.settingMode);
    EXPECT_I(Inp06.layerCount, m.layerCount);
    for (int i = 1; i <= m.layerCount; ++i) {
        const MoridoLayerRecord& r = Inp06.layer[i];
        const MoridoLayer& l = m.layer[i - 1];
        EXPECT_T(r.layerName, l.layerName, rpt::kNameLength);
        EXPECT_D(r.unitWeight, l.unitWeight), EXPECT_B(r.chinkaFlag, l.chinkaFlag);
        for (int j = 1; j <= kMaxMoridoPoints; ++j)
            EXPECT_D(r.x[j], l.x[j - 1]), EXPECT_D(r.y[j], l.y[j - 1]);
        // Surcharges belong to the segments between points, so they have a limit of their own,
        // separate from the one for the points.
        for (int j = 1; j <= kMoridoSegments; ++j)
            EXPECT_D(r.surcharge[j], l.surcharge[j - 1]);
    }

    // All sections and pages are compared, since this table has no count.
    for (int sec = 1; sec <= kMaxSections; ++sec)
        for (int pg = 1; pg <= kSectionPages; ++pg) {
            const SectionPageRecord& r = Inp07.page[sec][pg];
            const SectionPage& p = g_KeijyoYoko.page[sec - 1][pg - 1];
            EXPECT_T(r.name, p.name, rpt::kPageNameLength);
            EXPECT_D(r.topSlab, p.topThickness), EXPECT_D(r.bottomSlab, p.bottomThickness);
            EXPECT_D(r.sideWall, p.wallThickness), EXPECT_D(r.footingWidth, p.footingWidth);
            EXPECT_D(r.haunch, p.haunch), EXPECT_D(r.spanLength, p.spanLength);
            EXPECT_D(r.overhangSlab, p.footingThickness), EXPECT_I(r.typeCode, p.typeCode);
            EXPECT_D(r.midWall, p.middleWallThickness), EXPECT_D(r.innerWater, p.waterLevel);
            EXPECT_D(r.innerWidth1, p.innerWidth1), EXPECT_D(r.innerWidth2, p.innerWidth2);
            EXPECT_D(r.wallHeight, p.wallHeight), EXPECT_D(r.area1, p.weightArea[0]);
            EXPECT_D(r.area2, p.weightArea[1]), EXPECT_D(r.area3, p.weightArea[2]);
            EXPECT_D(r.areaTotal, p.weightAreaTotal), EXPECT_B(r.autoCalc, p.autoCalc);
        }

    const TateLoadData& t = g_TateLoad;
    EXPECT_B(Inp08.loadOption, t.reservedFlag);
    for (int c = 1; c <= kLoadCases; ++c) {
        EXPECT_T(Inp08.caseNameN[c], t.nameN[c - 1], rpt::kNameLength);
        EXPECT_T(Inp08.caseNameE[c], t.nameE[c - 1], rpt::kNameLength);
        EXPECT_D(Inp08.caseFactorN[c], t.factorN[c - 1]), EXPECT_D(Inp08.caseFactorE[c], t.factorE[c - 1]);
        EXPECT_B(Inp08.caseFlagN[c], t.activeN[c - 1]), EXPECT_B(Inp08.caseFlagE[c], t.activeE[c - 1]);
        EXPECT_I(Inp08.caseModeN[c], t.caseModeN[c - 1]), EXPECT_I(Inp08.caseModeE[c], t.caseModeE[c - 1]);
        for (int k2 = 1; k2 <= kLoadCases; ++k2)
            EXPECT_B(Inp08.caseUseN[c][k2], t.includeN[c - 1][k2 - 1]),
                EXPECT_B(Inp08.caseUseE[c][k2], t.includeE[c - 1][k2 - 1]);
        // Loads are kept per span of the model, so the model's count is the limit here and not the
        // axis's.
        for (int sp = 1; sp <= spans; ++sp)
            for (const auto& [rep, main] : {std::pair{&Inp08.loadN[c], &t.listN[c - 1]}, std::pair{&Inp08.loadE[c], &t.listE[c - 1]}}) {
                // Fatal, because the next loop runs to the report's count and indexes the main
                // program's list with it.
                ASSERT_EQ(rep->loadCount[sp], main->loadCount[sp - 1]);
                for (int l = 1; l <= rep->loadCount[sp]; ++l) {
                    const SpanLoadsRecord& r = rep->span[sp];
                    const TateLoadSpan& ms = main->span[sp - 1];
                    EXPECT_T(r.loadName[l], ms.loadName[l - 1], rpt::kNameLength);
                    EXPECT_I(r.loadType[l], ms.loadType[l - 1]), EXPECT_B(r.autoFlag[l], ms.loadAuto[l - 1]);
                    // The two sides have their indexes the other way round: the report keeps the
                    // values under each load, the main program keeps the loads under each value.
                    for (int v = 1; v <= kLoadValues; ++v)
                        EXPECT_D(r.loadValue[l][v], ms.loadValue[v - 1][l - 1]);
                }
            }
    }

    for (int i = 1; i <= spans; ++i) {
        // Fatal for the same reason as the load counts: the report's block count limits the loops
        // below. A count of 0 is valid and compares nothing.
        ASSERT_EQ(Inp09.blockCount[i], g_TateVal.blockCount[i - 1]);
        for (int j = 1; j <= Inp09.blockCount[i]; ++j)
            for (const auto& [rep, main] : {std::pair{&Inp09.normal[i], &g_TateVal.normal[i - 1]},
                                            std::pair{&Inp09.seismic[i], &g_TateVal.seismic[i - 1]}}) {
                EXPECT_D(rep->blockStart[j], main->blockStart[j - 1]), EXPECT_D(rep->blockEnd[j], main->blockEnd[j - 1]);
                EXPECT_D(rep->kVertical[j], main->vertical[j - 1]), EXPECT_D(rep->kAxial[j], main->axial[j - 1]);
            }
    }

    EXPECT_I(Inp10.pileCount, g_Yaita.pileCount);
    for (int i = 1; i <= Inp10.pileCount; ++i) {
        for (const auto& [rep, main] : {std::pair{&Inp10.normal, &g_Yaita.normal}, std::pair{&Inp10.seismic, &g_Yaita.seismic}}) {
            EXPECT_I(rep->span[i], main->pileSpan[i - 1]), EXPECT_D(rep->pos[i], main->pilePos[i - 1]);
            EXPECT_D(rep->kHorizontal[i], main->pileKh[i - 1]), EXPECT_D(rep->kVertical[i], main->pileKv[i - 1]);
            EXPECT_D(rep->kBending[i], main->pileKr[i - 1]);
        }
        // The auxiliary pile row and the formula terms have tables of their own in the report,
        // outside Inp10, but go by the same pile number.
        const YaitaInpRecord& r = YAITAINP[i];
        const YaitaInpRow& p = g_YaitaInp.row[i - 1];
        EXPECT_D(r.pos, p.pos), EXPECT_D(r.netArea, p.ap), EXPECT_D(r.youngModulus, p.ep), EXPECT_D(r.length, p.length);
        EXPECT_I(r.sheetCount, p.count), EXPECT_D(r.tipArea, p.ai), EXPECT_D(r.perimeter, p.perimeter);
        EXPECT_D(r.kvNormal, p.kvNormal), EXPECT_D(r.kvSeismic, p.kvSeismic), EXPECT_D(r.coefCs, p.cs);
        EXPECT_B(r.tipConsidered, p.tipFlag);
        // The formula terms come from the auxiliary row, whatever the session kept.
        const YaitaOutData t = ReportedPileTerms(p);
        EXPECT_D(YAITAOUT[i].springCoef, t.springCoef);
        EXPECT_D(YAITAOUT[i].gamma, t.gamma), EXPECT_D(YAITAOUT[i].betaL, t.betaL);
    }

    EXPECT_I(mInp12.camberCount, g_TateHeni.camberCount);
    for (int i = 1; i <= mInp12.camberCount; ++i)
        EXPECT_D(mInp12.camberPos[i], g_TateHeni.camberPos[i - 1]),
            EXPECT_D(mInp12.camberValue[i], g_TateHeni.camberValue[i - 1]);

    // There is one cross-section per span of the model. Several names differ between the two
    // sides: the top width comes from the first web width, and the side wall from the reserved
    // width. The division settings are also kept per span and share the loop.
    for (int i = 1; i <= spans; ++i) {
        const KukeiSpanRecord& r = mInp13.span[i];
        const KukeiSection& k2 = g_Kukei.section[i - 1];
        EXPECT_D(r.width, k2.memberWidth), EXPECT_D(r.height, k2.memberHeight);
        EXPECT_D(r.topThick, k2.flangeThickness1), EXPECT_D(r.topWidth, k2.webWidth1);
        EXPECT_I(r.topBar1Dia, k2.barTop1.diameter), EXPECT_I(r.topBar1Count, k2.barTop1.count);
        EXPECT_D(r.topBar1Cover, k2.barTop1.cover), EXPECT_I(r.topBar2Dia, k2.barTop2.diameter);
        EXPECT_I(r.topBar2Count, k2.barTop2.count), EXPECT_D(r.topBar2Cover, k2.barTop2.cover);
        EXPECT_D(r.bottomThick, k2.flangeThickness2), EXPECT_D(r.bottomWidth, k2.webWidth2);
        EXPECT_I(r.bottomBar1Dia, k2.barBottom1.diameter), EXPECT_I(r.bottomBar1Count, k2.barBottom1.count);
        EXPECT_D(r.bottomBar1Cover, k2.barBottom1.cover), EXPECT_I(r.bottomBar2Dia, k2.barBottom2.diameter);
        EXPECT_I(r.bottomBar2Count, k2.barBottom2.count), EXPECT_D(r.bottomBar2Cover, k2.barBottom2.cover);
        EXPECT_D(r.sideWall, k2.reservedWidth);
        EXPECT_I(OPTTATE.divisionInterval[i], g_TateOption.divisionInterval[i - 1]);
        EXPECT_I(OPTTATE.divisionCount[i], g_TateOption.divisionCount[i - 1]);
    }

    // The tables turn into pointers inside the pairs, so one body can compare the pressure curves
    // and both logarithmic ones.
    for (const auto& [rep, main] : {std::pair{ELOGP, g_ElogP}, std::pair{LOGMVLOGP, g_LogMv}, std::pair{LOGCVLOGP, g_LogCv}})
        for (int c = 1; c <= kMaxCurves; ++c) {
            EXPECT_T(rep[c].curveName, main[c - 1].curveName, rpt::kCurveNameLength);
            EXPECT_I(rep[c].curveId, main[c - 1].curveId), EXPECT_I(rep[c].interp, main[c - 1].interp);
            for (int j = 1; j <= kMaxCurvePoints; ++j)
                EXPECT_D(rep[c].curveP[j], main[c - 1].curveP[j - 1]),
                    EXPECT_D(rep[c].curveValue[j], main[c - 1].curveValue[j - 1]);
        }

    const TateOptionData& o = g_TateOption;
    EXPECT_I(OPTTATE.divisionMode, o.divisionMode), EXPECT_B(OPTTATE.listOut, o.listOut);
    EXPECT_B(OPTTATE.maxMinValues, o.maxMinValues), EXPECT_B(OPTTATE.spanMaxDisp, o.spanMaxDisp);
    EXPECT_B(OPTTATE.spanMaxMoment, o.spanMaxMoment), EXPECT_B(OPTTATE.spanMaxAxial, o.spanMaxAxial);
    EXPECT_B(OPTTATE.spanMaxShear, o.spanMaxShear), EXPECT_B(OPTTATE.spanMaxReaction, o.spanMaxReaction);
    EXPECT_I(OPTTATE.shearWidthMode, o.shearWidthMode), EXPECT_I(OPTTATE.axialMode, o.axialMode);
    EXPECT_I(OPTTATE.maxMinMode, o.maxMinMode), EXPECT_I(OPTTATE.camberOutMode, o.camberOutMode);
    EXPECT_I(OPTTATE.tensionMode, o.tensionMode), EXPECT_I(OPTTATE.kvSpanMode, o.kvSpanMode);
}

// Covers the joint section, which depends on the type and so cannot be checked by one fill. The
// records are filled once and only the type changes from pass to pass. Just the input file is
// written, because no result is read here.
TEST(RoundTripJoints, InputOfEveryJointTypeArrives)
{
    testsupport::TempFolder dir;
    msg::Recorder rec;
    FillFull(true, kMaxSpans, kMaxSpans);
    const int spans = g_TateModel.spanCount;
    for (int type = 0; type <= 6; ++type) {
        g_Tugite.jointType = type;
        ASSERT_TRUE(WriteInputExchange(dir.File(kInputExchangeName)));
        ASSERT_TRUE(FileRead::ReadInputFile(dir.File(kInputExchangeName)));
        EXPECT_I(Inp11.jointType, type);
        // Joint j lies between two spans, so there is one joint fewer than spans.
        for (int j = 1; j < spans; ++j) {
            const int m = j - 1;
            // The springs are expected for every type, including 0, and again have their indexes
            // swapped between the two sides.
            for (int k = 1; k <= kSpringRows; ++k)
                EXPECT_D(Inp11.spring[j][k], g_Tugite.spring[k - 1][m]);
            const SteelBellowsRecord& b = Inp11.steelBellows[j];
            const SteelBellowsInput& mb = g_Tugite.bellows[m];
            // Checks both directions at once. For type 1 the modulus must arrive, and for the
            // other types it must not match, which also shows that values read on the type 1 pass
            // do not stay in the report's records afterwards. The checks on the other joint kinds
            // work the same way.
            EXPECT_EQ(b.youngModulus == mb.modulus, type == 1);
            if (type == 1) {
                EXPECT_I(b.corrugationCount, mb.convolutions), EXPECT_D(b.meanDiameter, mb.meanDiameter);
                EXPECT_D(b.plateThickness, mb.plateThickness), EXPECT_D(b.corrugationPitch, mb.pitch);
                EXPECT_D(b.corrugationHeight, mb.height), EXPECT_D(b.effectiveLength, mb.effectiveLength);
            }
            EXPECT_EQ(Inp11.rubberBellows[j].nominalDiameter == g_Tugite.rubber[m].nominalDiameter, type == 2);
            if (type == 2)
                EXPECT_I(Inp11.rubberBellows[j].corrugationCount, g_Tugite.rubber[m].convolutions);
            const PrestrainedRecord& p = Inp11.prestrained[j];
            const PrestrainedRubberInput& mp = g_Tugite.prestrained[m];
            EXPECT_EQ(p.dimA == mp.a, type == 5);
            if (type == 5) {
                EXPECT_D(p.dimAo, mp.ao), EXPECT_D(p.dimB, mp.b), EXPECT_D(p.dimBo, mp.bo);
                EXPECT_D(p.deformationModulus, mp.modulus), EXPECT_D(p.shearModulus, mp.shearModulus);
                EXPECT_D(p.bearingArea, mp.bearingArea), EXPECT_D(p.thickness, mp.thickness);
            }
            const DuctileRecord& d = Inp11.ductile[j];
            const DuctileJointInput& md = g_Tugite.ductile[m];
            EXPECT_EQ(d.nominalDiameter == md.nominalDiameter, type == 6);
            if (type == 6) {
                EXPECT_D(d.xDimension, md.xDimension), EXPECT_D(d.youngModulus, md.modulus);
                EXPECT_D(d.wallThicknessSum, md.wallThickness);
            }
        }
    }
}

// Compares the result file section by section. The limits come from the input records, so the
// result tables are read only as far as the project has positions, loads, spans and blocks.
TEST_P(RoundTrip, ResultRecordsArriveWhole)
{
    const int positions = g_Kentou.posCount;
    const int spans = g_TateModel.spanCount;
    auto pairs = [&](const PointPairRecord& rep, const StripLoadRow& main) {
        for (int j = 1; j <= positions; ++j)
            EXPECT_D(rep.distance[j], main.distance[j - 1]), EXPECT_D(rep.value[j], main.value[j - 1]);
    };
    auto sixes = [&](const PointTermRecord& rep, const StripLoadTerms& main) {
        for (int j = 1; j <= positions; ++j) {
            // The main program has six separate arrays where the report has one table, so the
            // pointers are gathered to let k address both.
            const double* terms[] = {main.t1, main.t2, main.t3, main.t4, main.t5, main.t6};
            for (int k = 1; k <= 6; ++k)
                EXPECT_D(rep.term[k][j], terms[k - 1][j - 1]);
        }
    };
    EXPECT_D(Out01.modulusEm, g_SokujiChinkaResult.E0);
    for (int r = 1; r <= g_Load.loadCount; ++r) {
        pairs(Out01.perLoad[r], g_SokujiChinkaResult.rows[r - 1]), sixes(Out01.terms[r], g_SokujiChinkaResult.terms[r - 1]);
        pairs(Out02.perLoad[r], g_SokuhouHeniResult.rows[r - 1]), sixes(Out02.terms[r], g_SokuhouHeniResult.terms[r - 1]);
    }
    // The total is kept as a row after the single loads on this side, while the report has a
    // record of its own for it.
    pairs(Out01.total, g_SokujiChinkaResult.rows[kStripTotalRow]);
    pairs(Out02.total, g_SokuhouHeniResult.rows[kStripTotalRow]);

    const ChinkaResult& ch = g_ChinkaResult;
    EXPECT_I(Out03.layerCount, ch.count);
    for (int i = 1; i <= ch.count; ++i) {
        EXPECT_D(Out03.layerBottom[i], ch.depth[i - 1]), EXPECT_D(Out03.layerThickness[i], ch.thick[i - 1]);
        EXPECT_D(Out03.unitWeightEff[i], ch.gamma[i - 1]), EXPECT_D(Out03.qo[i], ch.qo[i - 1]);
        const ChinkaLayerRecord& l = Out03.layer[i];
        const ChinkaSubLayerBlock& b = ch.blocks[i - 1];
        for (int j = 1; j <= positions; ++j) {
            EXPECT_D(l.po[j], b.P0[j - 1]), EXPECT_D(l.deltaP[j], b.deltaP[j - 1]), EXPECT_D(l.e0[j], b.e0[j - 1]);
            EXPECT_D(l.e1[j], b.e1[j - 1]), EXPECT_D(l.mv[j], b.mv[j - 1]), EXPECT_D(l.settlement[j], b.S[j - 1]);
            EXPECT_D(l.pressureP[j], b.P[j - 1]);
        }
    }
    for (int j = 1; j <= positions; ++j)
        EXPECT_D(Out04.position[j], g_TotalChinka.position[j - 1]),
            EXPECT_D(Out04.settlement[j], g_TotalChinka.total[j - 1]);

    const TateValResult& v = g_TateValResult;
    for (int i = 1; i <= spans; ++i)
        for (int j = 1; j <= g_TateVal.blockCount[i - 1]; ++j) {
            EXPECT_D(Out05.modulusEom[i][j], v.eom[i - 1][j - 1]);
            for (const auto& [rep, main] : {std::pair{Out05.coefNormal[i][j], &v.normal[i - 1][j - 1]},
                                            std::pair{Out05.coefSeismic[i][j], &v.seismic[i - 1][j - 1]}}) {
                // The four coefficients are a plain array in the report and start at index 1, so
                // their order is fixed here: kv, ks, kvB, ksB.
                EXPECT_D(rep[1], main->kv), EXPECT_D(rep[2], main->ks), EXPECT_D(rep[3], main->kvB);
                EXPECT_D(rep[4], main->ksB);
            }
            const KvDetailRecord& d = Out05.detail[i][j];
            const TateValDetail& md = v.detail[i - 1][j - 1];
            // The single centroid of the report is yG. The array named centroid on this side is
            // something else and arrives as the second column below.
            EXPECT_D(d.centroid, md.yG), EXPECT_D(d.inertia, md.inertia), EXPECT_D(d.beta, md.beta);
            EXPECT_D(d.betaL, md.betaL), EXPECT_D(d.widthBv, md.bv), EXPECT_D(d.kv0, md.kv0);
            EXPECT_B(d.rigidBody, md.rigid);
            for (int k = 1; k <= kSectionColumns; ++k) {
                const double* columns[] = {md.area, md.centroid, md.areaY, md.areaY2, md.inertia0};
                for (int c = 1; c <= 5; ++c)
                    EXPECT_D(d.column[c][k], columns[c - 1][k - 1]);
            }
            for (const auto& [rep, main] : {std::pair{&Out08.normal, &g_TateWaterN}, std::pair{&Out08.seismic, &g_TateWaterE}}) {
                EXPECT_I(rep->hasWater[i][j], main->flag[i - 1][j - 1]);
                EXPECT_D(rep->innerArea[i][j], main->grossArea[i - 1][j - 1]);
                EXPECT_D(rep->dryArea[i][j], main->deductArea[i - 1][j - 1]);
            }
        }

    // The first slot is a filler so that the report's variant number can index the table directly.
    // The order of the pointers must therefore follow kVariantNC to kVariantE.
    const TateResultData* variants[] = {nullptr, g_TateResultNC, g_TateResultN, g_TateResultEC, g_TateResultE};
    // Joint results use their own numbering of the variants, so the report's number is translated
    // here and not used as the index itself.
    const int jointVariants[] = {0, kJointNC, kJointN, kJointEC, kJointE};
    for (int var = kVariantNC; var <= kVariantE; ++var)
        for (int c = 1; c <= kLoadCombinations; ++c) {
            for (int i = 1; i <= spans; ++i) {
                const TateSpanRecord& r = Out06.result[var][c].span[i];
                const TateSpanResult& m = variants[var][c - 1].span[i - 1];
                for (int row = 1; row <= 2; ++row) {
                    // The position in this list is the report's value number less one, so the
                    // order matters: the flange test comes first and the axial force tenth.
                    const double* values[] = {m.flangeTestX, m.effDepth, m.sigmaC, m.sigmaS, m.neutralAxis,
                                              m.tau, m.steelArea, m.moment, m.shear, m.axial};
                    EXPECT_I(r.method[row], m.checkState[row - 1]);
                    for (int k = 1; k <= 10; ++k)
                        EXPECT_D(r.value[k][row], values[k - 1][row - 1]);
                }
            }
            // With a single span this loop does not run, so the last parameter set checks results
            // without any joint.
            for (int j = 1; j < spans; ++j) {
                const JointResultA& a = g_JointResultA[jointVariants[var]][c - 1][j - 1];
                const JointResultB& b = g_JointResultB[jointVariants[var]][c - 1][j - 1];
                for (int k = 1; k <= 2; ++k)
                    EXPECT_I(Out10.row[var][c][j].intValue[k], a.intValue[k - 1]),
                        EXPECT_I(Out11.row[var][c][j].intValue[k], b.intValue[k - 1]);
                // The two joint records differ in size, with seven values in the first and five in
                // the second, but both have two integers.
                for (int k = 1; k <= 7; ++k)
                    EXPECT_D(Out10.row[var][c][j].value[k], a.value[k - 1]);
                for (int k = 1; k <= 5; ++k)
                    EXPECT_D(Out11.row[var][c][j].value[k], b.value[k - 1]);
            }
        }

    const ChinkaTimeResult& ct = g_ChinkaTimeResult;
    EXPECT_I(Out07.groupCount, ct.groupCount);
    // Used for the curve of each group and for the total, which have the same layout: a converted
    // thickness for each position, and a time and a settlement for each position and step.
    auto steps = [&](const ChinkaTimeStepsRecord& rep, const ChinkaTimeCurve& main) {
        for (int j = 1; j <= positions; ++j) {
            EXPECT_D(rep.convertedThickness[j], main.Heq[j - 1]);
            for (int u = 1; u <= kDegreeSteps; ++u)
                EXPECT_D(rep.days[j][u], main.days[j - 1][u - 1]),
                    EXPECT_D(rep.settlement[j][u], main.settle[j - 1][u - 1]);
        }
    };
    for (int g = 1; g <= ct.groupCount; ++g) {
        EXPECT_I(Out07.groupDrainage[g], ct.drainage[g - 1]);
        const ChinkaTimeLayersRecord& l = Out07.groupLayers[g];
        const ChinkaTimeGroup& mg = ct.groups[g - 1];
        for (int j = 1; j <= positions; ++j) {
            // The report keeps a layer count for each position, the main program one for the whole
            // group, so every position must show the same number. The check is fatal to keep the
            // comparison from going on with lists of different length.
            ASSERT_EQ(l.layerCount[j], mg.count);
            for (int t = 1; t <= mg.count; ++t) {
                EXPECT_D(l.pressureP[j][t], mg.P[j - 1][t - 1]), EXPECT_D(l.cv[j][t], mg.cv[j - 1][t - 1]);
                EXPECT_D(l.thickness[j][t], mg.H[j - 1][t - 1]), EXPECT_D(l.settlement[j][t], mg.S[j - 1][t - 1]);
            }
        }
        steps(Out07.groupSteps[g], ct.curves[g - 1]);
    }
    steps(Out07.totalSteps, ct.total);
}

#undef EXPECT_D
#undef EXPECT_I
#undef EXPECT_B
#undef EXPECT_T

// Both unit systems; the model's spans differ from the axis's; every maximum count; one span.
INSTANTIATE_TEST_SUITE_P(Projects, RoundTrip,
                         ::testing::Values(std::tuple{true, 20, 20}, std::tuple{false, 20, 20},
                                           std::tuple{true, 4, 7}, std::tuple{false, 1, 1}));

} // namespace
