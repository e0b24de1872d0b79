// A complete project handed over through the exchange files and written by the report program:
// the input-data and design-conditions chapters print the stored values at their decimals.
#include "main/app/ExchangeFiles.h"
#include "main/engine/CalcMain.h"
#include "platform/text/Cp932.h"
#include "report/chapters/Out_Sekkei.h"
#include "report/chapters/Out_input.h"
#include "report/core/FileRead.h"
#include "report/core/UnitKeta.h"
#include "tests/main/engine/ConditionTestSupport.h"
#include "tests/main/engine/SampleSections.h"
#include "tests/report/chapters/ChapterFixture.h"
#include "tests/support/RecordGuard.h"
#include "tests/support/SampleProjects.h"
#include "tests/support/TempProgramFolder.h"

#include <cstdlib>

namespace {

using UnitKeta::FormatFixed;
namespace fs = std::filesystem;

// Three spans of a one-cell box in a two-layer embankment on three soil layers with curves of
// every table; names typed with the table and markup characters.
void MakeInputProject()
{
    // The sample project is the base and has to come first. Several records are replaced as a
    // whole further down, and each replacement must stand before the changes to that record's
    // fields, or those changes are lost.
    samples::TateProject(3);
    g_Kihon.culvertType = 1;
    g_Kihon.jointType = g_Tugite.jointType = 2;
    g_Kihon.snowDepth = 0.5;
    text::SetText(g_Kihon.title, text::Cp932("堤防　第1号;樋門@{改}"));
    g_KeijyoTate.innerWidth = 2.5;
    g_KeijyoTate.innerHeight = 2.0;
    g_KeijyoTate.topHaunchHeight = g_KeijyoTate.topHaunchWidth = 0.15;
    text::SetText(g_KeijyoTate.spanName[1], text::Cp932("中央"));
    // Each span uses section 0 for its first block and section 1 for its second. The block table
    // and the refused-index test both rely on these two numbers.
    for (int i = 0; i < 3; ++i)
        for (int b = 0; b < 2; ++b)
            g_KeijyoTate.blockSection[i][b] = b;
    g_KeijyoYoko = DefaultKeijyoYoko();
    for (int s = 0; s < 2; ++s)
        for (int p = 0; p < 4; ++p) {
            // Every page of a section gets the same sample and name, so whichever page is printed
            // shows that name. The names hold ";" and "@" to show that typed markup characters
            // reach the document as text.
            g_KeijyoYoko.page[s][p] = sectiontest::SampleSection(1, 0.5);
            g_KeijyoYoko.page[s][p].autoCalc = 1;
            text::SetText(g_KeijyoYoko.page[s][p].name, text::Cp932(s == 0 ? "標準;部" : "端部@2"));
        }
    g_KeijyoYoko.page[1][1].autoCalc = 0; // second moment of area entered
    g_KeijyoYoko.page[1][1].footingThickness = 1.23456;
    for (int j = 0; j < 2; ++j)
        g_Tugite.rubber[j] = {0.9 + 0.1 * j, 3};

    g_Soil = DefaultSoil();
    g_Soil.layerCount = 3;
    // The values step with the layer so that a mixed-up row or column shows. Layer i = 1 gets
    // weights 17.5 + 1 = 18.50 and 18.5 + 1 = 19.50, moduli 2900 and 1500, qo 12.25 and drainage
    // 2, which is the whole row expected for layer 2 in the test.
    const double depth[] = {1.0, 4.5, 9.0};
    for (int i = 0; i < 3; ++i) {
        g_Soil.soilKind[i] = i == 0 ? 1 : 2;
        g_Soil.depth[i] = depth[i];
        g_Soil.unitWeightWet[i] = 17.5 + i;
        g_Soil.unitWeightSat[i] = 18.5 + i;
        g_Soil.eSokuji[i] = 2800 + 100 * i;
        g_Soil.eTate[i] = 1400 + 100 * i;
        g_Soil.chinkaMethod[i] = i;
        g_Soil.drainage[i] = 1 + i % 2;
        g_Soil.qo[i] = 12.25 * i;
    }
    // Curve numbers count from 1, so number 1 names the curve stored at index 0 below and is
    // printed as 曲線1.
    g_Soil.elogpNo[1] = 1;
    g_Soil.logMvNo[2] = 1;
    g_Soil.logCvNo[1] = g_Soil.logCvNo[2] = 1;
    g_Soil.depthSokuji = g_Soil.depthChinka = g_Soil.depthTate = 9.0;
    g_Soil.waterDepth = 1.5;
    conditiontest::SetCurve(g_ElogP, 0, 1, 10, 1.25, 100, 1.05);
    text::SetText(g_ElogP[0].curveName, text::Cp932("粘土A"));
    conditiontest::SetCurve(g_LogMv, 0, 1, 10, 0.0012, 100, 0.00034);
    conditiontest::SetCurve(g_LogCv, 0, 1, 10, 0.05, 100, 0.012);
    g_LogCv[0].interp = 2;

    g_Morido = DefaultMorido();
    g_Morido.settingMode = 1;
    g_Morido.timeCalc = 1;
    conditiontest::SetTrapezoidEmbankment(g_Morido, {-12, -4, 4, 12}, {0, 4, 4, 0}, 18);
    g_Morido.layerCount = 2;
    // The second layer is copied once the first has its trapezoid, then given its own crest,
    // surcharge and name. Clearing chinkaFlag is what makes the chapter print it as 圧密考慮しない.
    g_Morido.layer[1] = g_Morido.layer[0];
    g_Morido.layer[1].chinkaFlag = 0;
    g_Morido.layer[1].surcharge[0] = 10;
    g_Morido.layer[1].x[4] = -3;
    g_Morido.layer[1].y[4] = 6;
    text::SetText(g_Morido.layer[1].layerName, text::Cp932("埋戻土"));
    g_Morido.offset = -4.0;

    g_Load.widthB = 8;
    g_Load.depthL = 30;
    g_Load.depth2b = 12.5;
    g_Load.loadCount = 2;
    g_Load.loadStart[0] = -12, g_Load.loadEnd[0] = -4, g_Load.loadIntensity[0] = 72;
    g_Load.loadStart[1] = -4, g_Load.loadEnd[1] = 4, g_Load.loadIntensity[1] = 72;
    text::SetText(g_Load.loadName[1], text::Cp932("天端;{中}"));
    text::SetText(g_Kentou.posName[0], text::Cp932("起点;@c"));
}

// Adds the engine's side to the chapter fixture. The guard is declared first and therefore
// destroyed last, after both temporary folders.
class InputEndToEnd : public ChapterTest {
protected:
    testsupport::RecordGuard guard;
    testsupport::TempProgramFolder program;
    testsupport::TempFolder work{"Kd4 work "};
};

} // namespace

TEST_F(InputEndToEnd, PrintedInputEqualsTheStoredProject)
{
    MakeInputProject();
    // The calculation comes before the exchange files are written, since the result file is read
    // by the report run as well.
    ASSERT_EQ(CalcMain(3), 0);
    ASSERT_TRUE(WriteExchangeFiles(work.Path()));

    out1::danmenCount = 2;
    out1::outInput = 1;
    out1::kihonState = 1;
    out1::workFolder = work.Path();
    const fs::path report = work.File("Kd4Tmp.out");
    out1::Chapters chapters;
    // No borrowed tables are passed here, so this run prints real tables where the marker test
    // prints single lines.
    chapters.input = [](clsZVOut& z) { out1::WriteInputChapter(z); };
    chapters.sekkei = [](clsZVOut& z) { Out_Sekkei::WriteSekkeiChapter(z); };
    ASSERT_TRUE(WriteReport(report, work.File(kInputExchangeName), work.File(kResultExchangeName), chapters));
    const std::vector<std::string> doc = Document();
    EXPECT_EQ(rec.Count(), 0u) << (rec.Count() ? rec.Last().text : "");

    // The rows of the first table whose first row holds `head` (cells only, border type dropped).
    auto table = [&](const std::string& head, int skip = 0) {
        // Tables are tried in document order until one has `head` in its first row. If none is
        // found the result is empty, so the size check after each call fails before a row is
        // indexed.
        for (int t = 0; t < 200; ++t) {
            auto rows = Rows(doc, t);
            for (auto& r : rows) {
                r.erase(r.begin());
                for (std::string& cell : r) // placement suffixes: "@l", "@4c", "@c/2c"
                    if (const std::size_t at = cell.rfind('@');
                        at != std::string::npos && cell.find_first_not_of("0123456789lcr/", at + 1) == std::string::npos)
                        cell.erase(at);
            }
            // `skip` is counted down only when the heading matches, because it stands last in the
            // condition. table("項目", 1) therefore returns the second table with that heading.
            if (!rows.empty() && std::find(rows[0].begin(), rows[0].end(), head) != rows[0].end() && skip-- == 0)
                return rows;
        }
        return std::vector<std::vector<std::string>>{};
    };
    // The expected texts are formatted from the engine's record after the run, so a value changed
    // on its way through the files or printed with other decimals does not match.
    const KihonData& k = g_Kihon;
    for (const std::string& line : std::vector<std::string>{
             "　堤防　第1号；樋門＠｛改｝", // the markup characters of a user text show as typed
             "コンクリートの弾性係数　　　　　E@_{k } ＝ " + FormatFixed(k.youngConcrete * 1e-4, 0, 2) + "×10@^{4} (N/mm@^{2})",
             "地盤反力係数（地震時）　　　　 α@_{s } ＝ " + FormatFixed(k.alphaSeismic, 0, 1),
             "剛支持と見なす残留沈下量　" + FormatFixed(k.rigidResidual, 0, 1) + " （mm）",
             "盛土2（圧密考慮しない）：埋戻土",
             "地下水位：1.500（m）",
             "載荷奥行き　：12.500（m）",
             "スパン2：中央",
             "内空幅　　　： 2.500（m）",
             "樋門長　　　　            　　24.000 m",
         })
        EXPECT_TRUE(Has(doc, line)) << line;
    // Subgrade reactions entered directly: no inner section under the design conditions.
    EXPECT_FALSE(std::any_of(doc.begin(), doc.end(), [](const std::string& l) { return TextOf(l).rfind("内空断面", 0) == 0; }));

    // The sections of the longitudinal inputs, each after the one before.
    std::vector<std::string> headings;
    // Only headings at level 3 are collected, so titles of other levels between these sections do
    // not disturb the comparison.
    for (const std::string& l : doc)
        if (l.rfind("@Title;", 0) == 0 && l.find("Section=3;") != std::string::npos)
            headings.push_back(TextOf(l));
    const std::vector<std::string> tail = {"スパン設定", "地盤反力係数", "キャンバー量", "矢板バネ定数", "荷重データ",
                                           "応力度照査用矩形断面定義", "荷重組合せケース"};
    // The search wants the seven headings as one unbroken run. A further level 3 heading among
    // them, or one out of place, fails it just as a missing one does.
    const auto at = std::search(headings.begin(), headings.end(), tail.begin(), tail.end());
    EXPECT_NE(at, headings.end());

    const auto positions = table("記号");
    // One heading row and nine positions. The counts are asserted before any row is read, here and
    // for the tables below.
    ASSERT_EQ(positions.size(), 1u + 9u);
    EXPECT_EQ(positions[1], (std::vector<std::string>{"1", "起点；＠c", FormatFixed(g_Kentou.position[0], 3, 3)}));

    const auto weights = table("材料名");
    ASSERT_EQ(weights.size(), 8u);
    EXPECT_EQ(weights[2], (std::vector<std::string>{"鉄筋コンクリート", FormatFixed(k.unitWeightRC, 3, 2)}));
    EXPECT_EQ(weights[7][1], FormatFixed(k.unitWeightSnow, 3, 2));

    const auto soil = table("湿潤");
    // Three heading rows come before the layers, so layer i is found at row 3 + i.
    ASSERT_EQ(soil.size(), 3u + 3u);
    for (int i = 0; i < 3; ++i) {
        const auto& r = soil[3 + i];
        EXPECT_EQ(r[2], FormatFixed(g_Soil.depth[i], 2, 3));
        EXPECT_EQ(r[3], FormatFixed(g_Soil.unitWeightWet[i], 3, 2));
        EXPECT_EQ(r[6], FormatFixed(g_Soil.eTate[i], 6, 2));
    }
    EXPECT_EQ(soil[4], (std::vector<std::string>{"2", "粘性土", " 4.500", " 18.50", " 19.50", "  2900.00", "  1500.00", "Δｅ",
                                                 "曲線1", "----", "  12.250", "片面", "曲線1"}));
    EXPECT_EQ(soil[5][8], "曲線1"); // the Mv layer names its logMv-logP curve
    // The first table headed 項目 is passed over; the second is the one for the Mv curve, as its
    // unit shows. Six decimals are needed for a value as small as 0.0012.
    const auto mv = table("項目", 1);
    ASSERT_EQ(mv.size(), 3u);
    EXPECT_EQ(mv[2][1], "(m@^{2}/kN)");
    EXPECT_EQ(mv[2][2], FormatFixed(0.0012, 1, 6));

    // The second load stands in row 3, after two heading rows and the first load. Its name shows
    // the typed ";" and braces in full-width form.
    const auto loads = table("備考");
    ASSERT_EQ(loads.size(), 4u);
    EXPECT_EQ(loads[3], (std::vector<std::string>{"2", " -4.000", "  4.000", " 72.000", "天端；｛中｝"}));

    const auto shapes = table("名称");
    // The two section definitions selected by danmenCount follow three heading rows. The second of
    // them shows the entered 1.23456, since autoCalc is off for that page.
    ASSERT_EQ(shapes.size(), 5u);
    EXPECT_EQ(shapes[3][1], "標準；部");
    EXPECT_EQ(shapes[4][1], "端部＠2");
    EXPECT_EQ(shapes[4][3], FormatFixed(1.23456, 2, 4)); // entered I
    EXPECT_EQ(shapes[3][5], FormatFixed(g_KeijyoYoko.page[0][0].topThickness, 2, 3));

    const auto blocks = table("ブロックNo");
    // The table has five block columns. The project fills two of them and the other three are
    // expected as "----".
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks[1], (std::vector<std::string>{"断面名称", "標準；部", "端部＠2", "----", "----", "----"}));
    EXPECT_EQ(blocks[2][1], FormatFixed(g_KeijyoTate.blockLength[0][0], 2, 3));

    // Three heading rows, then two rows for each of the three spans, 頂版 and 底版. The second row
    // leaves the span's name and its two following cells blank.
    const auto kukei = table("使用鉄筋");
    ASSERT_EQ(kukei.size(), 3u + 6u);
    EXPECT_EQ(kukei[3], (std::vector<std::string>{"スパン1", "頂版", " 3000", " 2500", "  800", "  400", "D19×20本", "  80",
                                                  "D13×10本", " 150"}));
    EXPECT_EQ(kukei[4], (std::vector<std::string>{"", "底版", "", "", "  800", "  450", "D22×20本", "  80", "----", "----"}));
}

// The axis the chapters index by: a block's section outside the ten definitions, or more spans than
// the record holds, is refused by the reader before any chapter runs.
TEST_F(InputEndToEnd, AxisIndexesOutOfRangeAreRefused)
{
    // No calculation is run, as only the input file is written and read here. The same project
    // serves because its block lines are known.
    MakeInputProject();
    ASSERT_TRUE(WriteExchangeFiles(work.Path()));
    const std::string input = testsupport::ReadFileText(work.File(kInputExchangeName)).value_or("");
    // Searching from this heading on keeps the replacements inside the axis section or after it;
    // the same digits may also occur earlier in the file. The file's lines end in CR LF, so the
    // patterns must include both.
    const std::size_t axis = input.find("/Inp05\r\n");
    ASSERT_NE(axis, std::string::npos);
    struct Case {
        const char* name;
        std::string from, to;
    };
    // Each pattern depends on MakeInputProject: three spans, and blocks 4 long using sections 0
    // and 1. The section numbers 10 and -1 lie just outside the valid range 0 to 9.
    const Case cases[] = {
        {"block section 10", "\r\n1,4\r\n", "\r\n10,4\r\n"},
        {"block section -1", "\r\n0,4\r\n", "\r\n-1,4\r\n"},
        {"21 spans", "/Inp05\r\n3\r\n", "/Inp05\r\n21\r\n"},
    };
    for (const Case& c : cases) {
        // Each case changes a fresh copy, and only the first match, so the file differs from a
        // readable one in a single value.
        std::string changed = input;
        const std::size_t at = changed.find(c.from, axis);
        ASSERT_NE(at, std::string::npos) << c.name;
        changed.replace(at, c.from.size(), c.to);
        ASSERT_TRUE(testsupport::WriteFile(work.File("bad.Dat"), changed));
        // Messages of the case before are cleared, so the count of one below shows that this
        // refusal reports exactly once, with the section's name in its text.
        rec.Clear();
        EXPECT_FALSE(FileRead::ReadInputFile(work.File("bad.Dat"))) << c.name;
        ASSERT_EQ(rec.Count(), 1u) << c.name;
        EXPECT_NE(rec.Last().text.find("/Inp05"), std::string::npos) << c.name << ": " << rec.Last().text;
    }
}
