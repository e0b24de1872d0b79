#include "report/chapters/Out_chinka.h"

#include "platform/dxf/DxfRecorder.h"
#include "report/core/FigureSettings.h"
#include "tests/report/chapters/ChapterFixture.h"
#include "tests/support/EzdxfCheck.h"

#include <cstdlib>

namespace {

// Headings ("# "), page breaks, placed figures ("[name]") and the totals line: the chapter's frame.
std::vector<std::string> Frame(const std::vector<std::string>& doc)
{
    std::vector<std::string> frame;
    for (const std::string& l : doc) {
        if (l.rfind("@Title;", 0) == 0)
            frame.push_back("# " + ChapterTest::TextOf(l));
        else if (l == "@f;")
            frame.push_back(l);
        else if (l.rfind("@Grap=", 0) == 0)
            frame.push_back("[" + l.substr(6, l.find(';') - 6) + "]");
        else if (ChapterTest::TextOf(l) == "合計" && l.rfind("@Font;", 0) == 0)
            frame.push_back("合計");
        else if (ChapterTest::TextOf(l).find("省略する。") != std::string::npos)
            frame.push_back("~ why left out");
    }
    return frame;
}

std::string Padded(const std::string& s, std::size_t n)
{
    return s + std::string(n - std::min(n, s.size()), ' ');
}

// A small ground: a sand layer to the base level at 1.5 m, clay to 6 m, sand to 9 m; strip loads,
// check positions and their results.
void FillGround(int loads, int positions)
{
    Inp01.poissonSoil = 0.3;
    Inp01.residualAllow = 500;
    Inp01.rigidResidual = 50;
    Inp02.layerCount = 3;
    const double depth[] = {1.5, 6.0, 9.0};
    const double e[] = {2800, 1400.5, 5600};
    for (int i = 1; i <= 3; ++i) {
        Inp02.depth[i] = depth[i - 1];
        Inp02.eSokuji[i] = e[i - 1];
        Inp02.soilKind[i] = i == 2 ? 2 : 1;
    }
    Inp02.chinkaMethod[2] = 2;
    Inp02.foundationDepth = 1.5;
    Inp02.depthSokuji = 7.25;
    out1::influenceDepth = Inp02.depthSokuji - Inp02.foundationDepth;
    Inp04.loadCount = loads;
    Inp04.widthB = 12;
    Inp04.depthL = 40;
    Inp04.depth2b = 10;
    for (int i = 1; i <= loads; ++i) {
        Inp04.loadStart[i] = -2.0 * i;
        Inp04.loadEnd[i] = 2.0 * i;
        Inp04.loadIntensity[i] = 18.0 * i;
        Inp04.loadName[i] = Padded(i == 1 ? "盛土" : "", rpt::kNameLength);
    }
    Inp03.posCount = positions;
    for (int j = 1; j <= positions; ++j) {
        Inp03.position[j] = -3.0 + 2.5 * (j - 1);
        Inp03.posName[j] = Padded(j == 2 ? "" : " 函体" + std::to_string(j), rpt::kPosNameLength);
        Inp03.sokujiChinka[j] = 0.0123 * j;
        Inp03.chinka[j] = 0.0456 * j;
        Inp03.sokuhouHeni[j] = -0.00125 * j;
        for (int i = 1; i <= loads; ++i) {
            Out01.perLoad[i].distance[j] = Out02.perLoad[i].distance[j] = Inp03.position[j] - 0.5 * i;
            Out01.perLoad[i].value[j] = 0.004 * i + 0.0001 * j;
            Out02.perLoad[i].value[j] = -0.0006 * i + 0.00005 * j;
            for (int k = 1; k <= 6; ++k) {
                Out01.terms[i].term[k][j] = 0.1 * k - 0.01 * j + 0.00005;
                Out02.terms[i].term[k][j] = k <= 4 ? -0.2 * k + 0.01 * j : 0;
            }
        }
    }
    Out01.modulusEm = 2345.6785;
}

class ChinkaChapter : public ChapterTest {
protected:
    void SetUp() override
    {
        ChapterTest::SetUp();
        out1::FillTables(dir.Path());
        out1::workFolder = dir.Path();
        out1::jibanDetail = 1;
    }
};

} // namespace

TEST_F(ChinkaChapter, PredicatesReadTheInputRecords)
{
    EXPECT_FALSE(Out_chinka::HasSokujiLoad());
    Inp04.loadCount = 1;
    EXPECT_TRUE(Out_chinka::HasSokujiLoad());

    struct Layer {
        int kind, method;
    };
    struct Case {
        std::vector<Layer> layers;
        bool has;
    };
    const Case cases[] = {
        {{}, false},
        {{{1, 2}}, false},         // a sand layer's method does not count
        {{{2, 0}, {1, 1}}, false},
        {{{1, 0}, {2, 3}}, true},
        {{{2, 1}}, true},
    };
    for (const Case& c : cases) {
        ClearInputRecords();
        Inp02.layerCount = static_cast<int>(c.layers.size());
        for (std::size_t i = 0; i < c.layers.size(); ++i) {
            Inp02.soilKind[i + 1] = c.layers[i].kind;
            Inp02.chinkaMethod[i + 1] = c.layers[i].method;
        }
        EXPECT_EQ(Out_chinka::HasChinkaLayer(), c.has) << c.layers.size();
    }

    ClearInputRecords();
    EXPECT_EQ(Out_chinka::GetBaseLayerIndex(), 1); // no layers
    Inp02.layerCount = 3;
    Inp02.depth[1] = 1.5;
    Inp02.depth[2] = 3.0;
    Inp02.depth[3] = 6.0;
    const std::pair<double, int> bases[] = {{3.0, 3}, {6.0, 4}, {2.0, 1}, {1.5 + 5e-11, 2}, {3.0 - 2e-10, 1}};
    for (const auto& [base, index] : bases) {
        Inp02.foundationDepth = base;
        EXPECT_EQ(Out_chinka::GetBaseLayerIndex(), index) << base;
    }

    for (const auto& [calc, on] : std::vector<std::pair<int, bool>>{{0, false}, {1, true}, {2, false}, {-1, false}}) {
        Inp06.timeCalc = calc;
        EXPECT_EQ(Out_chinka::IsChinkaTimeOn(), on) << calc;
    }
}

// Which sections the chapter writes, in which order and with which page breaks, for every
// combination of loads, directly entered values, a consolidation layer and the output variant.
TEST_F(ChinkaChapter, ChapterFrameFollowsLoadsEnteredValuesLayersAndVariant)
{
    DxfRecording recording; // figures recorded, not written
    struct Case {
        int loads;
        bool sokuji, sokuhou, chinka, clay;
        int detail;
        std::vector<std::string> frame;
    };
    const std::vector<std::string> intro = {"# 地盤沈下量及び地盤の側方変位量の計算"};
    const std::vector<std::string> page1 = {"@f;", "[SokujiLoad1.dxf]"};
    const std::vector<std::string> page2 = {"@f;", "[SokujiLoad2.dxf]"};
    const std::vector<std::string> sokujiMethod = {"@f;", "# 即時沈下量の算出", "[Model.dxf]", "@f;", "# 地盤の変形係数",
                                                   "@f;", "# 荷重条件", "@f;"};
    const std::vector<std::string> sokujiTable = {"# 即時沈下量"};
    const std::vector<std::string> total1 = {"@f;", "合計", "[SokujiChinka.dxf]", "@f;"};
    const std::vector<std::string> total1Entered = {"@f;", "# 即時沈下量", "~ why left out", "[SokujiChinka.dxf]", "@f;"};
    const std::vector<std::string> sokuhouMethod = {"# 側方変位量の計算", "@f;"};
    const std::vector<std::string> total2 = {"合計", "[SokuhouChinka.dxf]"};
    const std::vector<std::string> total2Entered = {"# 側方変位量", "~ why left out", "[SokuhouChinka.dxf]"};
    // A section left out says why.
    const std::vector<std::string> noStrips = {"@f;", "# 即時沈下量及び側方変位量の計算", "~ why left out"};
    const std::vector<std::string> noConsolidation = {"@f;", "# 圧密沈下量の計算", "~ why left out"};
    const std::vector<std::string> noStripsNorConsolidation = {"@f;", "# 即時沈下量及び側方変位量の計算", "~ why left out",
                                                              "# 圧密沈下量の計算", "~ why left out"}; // one page
    const std::vector<std::string> summary = {"@f;", "# 地盤沈下量の集計", "[TotalChinka.dxf]"};
    // The consolidation results of the clay layer (no curve of its number, no time calculation).
    const std::vector<std::string> consolidation = {"@f;", "# 圧密沈下量の計算", "# 地層条件", "@f;", "# 線図一覧",
                                                    "@f;", "# 圧密沈下量の計算結果"};
    auto cat = [](std::initializer_list<std::vector<std::string>> parts) {
        std::vector<std::string> all;
        for (const auto& p : parts)
            all.insert(all.end(), p.begin(), p.end());
        return all;
    };
    const Case cases[] = {
        // No strip loads: introduction, summary; the consolidation results only with a clay layer.
        {0, false, false, false, false, 1, cat({intro, noStripsNorConsolidation, summary})},
        {0, false, false, false, true, 1, cat({intro, noStrips, consolidation, summary})},
        {0, false, false, true, true, 1, cat({intro, noStripsNorConsolidation, summary})},
        // Digest, detail and no tables.
        {20, false, false, false, false, 1,
         // 20 blocks of 9 lines: 6 a page.
         cat({intro, page1, sokujiMethod, sokujiTable, {"@f;", "@f;", "@f;"}, total1, sokuhouMethod,
              {"# 側方変位量の計算", "@f;", "@f;", "@f;", "@f;"}, total2, noConsolidation, summary})},
        {21, false, false, false, true, 2,
         // 21 blocks of the detail tables break pages within them (5 and 6 blocks a page).
         cat({intro, page1, page2, sokujiMethod, sokujiTable, {"@f;", "@f;", "@f;", "@f;"}, total1, sokuhouMethod,
              {"# 側方変位量", "@f;", "@f;", "@f;", "@f;"}, total2, consolidation, summary})},
        {1, false, false, false, false, 3,
         cat({intro, page1, sokujiMethod, total1, sokuhouMethod, {"@f;"}, total2, noConsolidation, summary})},
        // Entered immediate settlement, lateral displacement, both.
        {1, true, false, false, false, 1,
         cat({intro, page1, total1Entered, sokuhouMethod, {"# 側方変位量の計算", "@f;"}, total2, noConsolidation, summary})},
        {1, false, true, false, false, 1,
         cat({intro, page1, sokujiMethod, sokujiTable, total1, total2Entered, noConsolidation, summary})},
        {1, true, true, true, true, 2, cat({intro, page1, total1Entered, total2Entered, noConsolidation, summary})},
    };
    for (const Case& c : cases) {
        SetUp();
        FillGround(c.loads, 2);
        Inp01.inputSokuji = c.sokuji;
        Inp01.inputSokuhou = c.sokuhou;
        Inp01.inputChinka = c.chinka;
        if (!c.clay)
            Inp02.chinkaMethod[2] = 0;
        out1::jibanDetail = c.detail;
        Out_chinka::WriteChinkaChapter(*zv);
        EXPECT_EQ(Frame(Document()), c.frame) << c.loads << " " << c.sokuji << c.sokuhou << c.chinka << c.clay << " "
                                              << c.detail;
    }
    EXPECT_EQ(rec.Count(), 0u);
}

// Each section as the report document holds it, in both unit systems.
TEST_F(ChinkaChapter, SectionsAreTheGoldenDocuments)
{
    DxfRecording recording;
    struct Section {
        const char* golden;
        bool si;
        std::function<void(clsZVOut&)> write;
    };
    const Section sections[] = {
        {"chinka-intro-si.txt", true, Out_chinka::WriteChinkaIntro},
        {"chinka-sokuji-method-tf.txt", false, Out_chinka::WriteSokujiMethod},
        {"chinka-sokuhou-method-si.txt", true, Out_chinka::WriteSokuhouMethod},
        {"chinka-sokuji-digest-si.txt", true,
         [](clsZVOut& z) { Sokuzichinka::WriteSokujiDigest(z, Inp03, Inp04, Out01); }},
        {"chinka-sokuji-detail-si.txt", true,
         [](clsZVOut& z) { Sokuzichinka::WriteSokujiDetail(z, Inp03, Inp04, Out01); }},
        {"chinka-sokuhou-digest-tf.txt", false,
         [](clsZVOut& z) { SokuhouHenni::WriteSokuhouDigest(z, Inp03, Inp04, Out02); }},
        {"chinka-sokuhou-detail-si.txt", true,
         [](clsZVOut& z) { SokuhouHenni::WriteSokuhouDetail(z, Inp03, Inp04, Out02); }},
        {"chinka-totals-si.txt", true,
         [](clsZVOut& z) {
             Sokuzichinka::WritePointTotals(z, 1);
             Sokuzichinka::WritePointTotals(z, 2);
         }},
        {"chinka-summary-si.txt", true, ChinkaSyukei_Chart::WriteChinkaSyukei},
    };
    for (const Section& s : sections) {
        SetUp();
        Units(s.si);
        FillGround(2, 3);
        out1::DeriveValues();
        s.write(*zv);
        const std::vector<std::string> doc = Document();
        EXPECT_EQ(doc, Golden(s.golden, doc)) << s.golden;
    }
    EXPECT_EQ(rec.Count(), 0u);
}

// One block per strip load within a page of 55 lines; the first block never breaks.
TEST_F(ChinkaChapter, StripTablesBreakPagesByTheirLineBudget)
{
    DxfRecording recording;
    struct Case {
        int positions, loads;
        int kind; // 1 immediate digest, 2 immediate detail, 3 lateral digest, 4 lateral detail
        std::vector<int> breaksBefore; // the loads whose block begins a page
    };
    const Case cases[] = {
        {10, 7, 1, {4, 7}},       // 1 + 17 × 3 = 52; a fourth block gives 69
        {10, 7, 2, {4, 7}},       // 1 + 18 × 3 = 55 still fits
        {11, 4, 2, {3}},          // 1 + 19 × 3 = 58 does not
        {20, 5, 3, {3, 5}},       // 1 + 27 + 27 = 55
        {20, 5, 4, {3, 5}},
        {51, 3, 1, {2, 3}},       // every block alone exceeds the page
        {0, 3, 4, {}},            // header rows alone, 7 lines a block
        {3, 0, 2, {}},            // only the heading
    };
    for (const Case& c : cases) {
        SetUp();
        FillGround(c.loads, c.positions);
        switch (c.kind) {
        case 1: Sokuzichinka::WriteSokujiDigest(*zv, Inp03, Inp04, Out01); break;
        case 2: Sokuzichinka::WriteSokujiDetail(*zv, Inp03, Inp04, Out01); break;
        case 3: SokuhouHenni::WriteSokuhouDigest(*zv, Inp03, Inp04, Out02); break;
        default: SokuhouHenni::WriteSokuhouDetail(*zv, Inp03, Inp04, Out02); break;
        }
        const std::vector<std::string> doc = Document();
        std::vector<int> breaks;
        int load = 0, tables = 0;
        bool pending = false;
        for (const std::string& l : doc) {
            if (l == "@f;")
                pending = true;
            if (TextOf(l).rfind("分布荷重", 0) == 0) {
                ++load;
                if (pending)
                    breaks.push_back(load);
                pending = false;
            }
            tables += l.rfind("@Chart_Begin;", 0) == 0;
        }
        EXPECT_EQ(load, c.loads);
        EXPECT_EQ(tables, c.loads);
        EXPECT_EQ(breaks, c.breaksBefore) << c.positions << " positions, kind " << c.kind;
        if (c.loads > 0) {
            EXPECT_EQ(Rows(doc, 0).size(), static_cast<std::size_t>((c.kind == 2 ? 3 : 2) + c.positions));
        }
    }
}

// The layer table of the converted modulus: the layers from the base level down to the influence
// depth, the last one cut there.
TEST_F(ChinkaChapter, LayerTableIsTheCalculationsFromTheFoundationLevel)
{
    struct Case {
        double base, influence;
        std::vector<std::vector<std::string>> rows; // layer rows and the total: depths below the base
        const char* hn;
    };
    // Layers to 1.5, 6.0 and 9.0 m.
    const Case cases[] = {
        {1.5, 12.0, {{"1", "4.500", "4.500", "1400.50"}, {"2", "3.000", "7.500", "5600.00"}, {"合計", "7.500", "", ""}}, "7.500"},
        {1.5, 6.0, {{"1", "4.500", "4.500", "1400.50"}, {"合計", "4.500", "", ""}}, "4.500"},
        {1.5, 7.25, {{"1", "4.500", "4.500", "1400.50"}, {"2", "1.250", "5.750", "5600.00"}, {"合計", "5.750", "", ""}}, "5.750"},
        // The base inside a layer: that layer from the base down.
        {0.5, 1.0, {{"1", "0.500", "0.500", "2800.00"}, {"合計", "0.500", "", ""}}, "0.500"},
        {3.0, 9.0, {{"1", "3.000", "3.000", "1400.50"}, {"2", "3.000", "6.000", "5600.00"}, {"合計", "6.000", "", ""}}, "6.000"},
        {9.0, 12.0, {{"合計", "0.000", "", ""}}, "3.000"}, // no layer below the base
    };
    for (const Case& c : cases) {
        SetUp();
        FillGround(1, 1);
        Inp02.foundationDepth = c.base;
        Inp02.depthSokuji = c.influence;
        out1::influenceDepth = c.influence - c.base;
        Out_chinka::WriteSokujiMethod(*zv);
        const std::vector<std::string> doc = Document();
        const auto rows = Rows(doc, 0);
        ASSERT_GE(rows.size(), 2u);
        std::vector<std::vector<std::string>> body(rows.begin() + 2, rows.end());
        for (auto& r : body) {
            r.erase(r.begin()); // the border type
            for (auto& cell : r)
                cell.erase(0, cell.find_first_not_of(' '));
        }
        EXPECT_EQ(body, c.rows) << c.base << " " << c.influence;
        EXPECT_TRUE(Has(doc, " 　　　　　　ｈ@_{n}　　：影響を調べなければならない深さで、載荷幅の3倍以上とする。 (= " +
                                 std::string(c.hn) + " m)"))
            << c.base << " " << c.influence;
    }
    // No layers: the total alone.
    SetUp();
    Out_chinka::WriteSokujiMethod(*zv);
    EXPECT_EQ(Rows(Document(), 0).size(), 3u);
}

// The verdicts judge the printed values: a residual settlement printed as the allowable value is
// ＮＧ; the support sentence follows the driver's verdict with the largest residual to one decimal.
TEST_F(ChinkaChapter, SummaryJudgesPrintedValues)
{
    DxfRecording recording;
    struct Case {
        std::vector<double> residualMm; // immediate part; consolidation 0
        std::vector<std::string> verdicts;
        std::string sentence;
        int engineVerdict = -1;       // the result file's verdict line: -1 none, 0 flexible, 1 rigid
        double engineSettlement = 0;  // m, the settlement the verdict judged
        double allowable = 500;       // mm
    };
    const Case cases[] = {
        // The verdict judged the positions inside the culvert: the sentence prints their largest.
        {{716.0, 30.0}, {"ＮＧ", "ＯＫ"}, "最大残留沈下量 30.0 mm ≦ 50.0 mm となり剛支持基礎とする。", 1, 0.030},
        {{716.0, 30.0}, {"ＮＧ", "ＯＫ"}, "最大残留沈下量 716.0 mm ＞ 50.0 mm となり柔支持基礎とする。", 0, 0.716},
        // Just above the limit: as many decimals as show it.
        {{50.04}, {"ＯＫ"}, "最大残留沈下量 50.04 mm ＞ 50.00 mm となり柔支持基礎とする。", 0, 0.05004},
        {{50.0004}, {"ＯＫ"}, "最大残留沈下量 50.0004 mm ＞ 50.0000 mm となり柔支持基礎とする。", 0, 0.0500004},
        {{499.96, 499.94, 12.5}, {"ＮＧ", "ＯＫ", "ＯＫ"}, "最大残留沈下量 500.0 mm ＞ 50.0 mm となり柔支持基礎とする。"},
        {{50.04}, {"ＯＫ"}, "最大残留沈下量 50.0 mm ≦ 50.0 mm となり剛支持基礎とする。"},
        // Rounded once: 499.9496 prints 499.9 and is below the allowable 500.
        {{499.9496, 499.95}, {"ＯＫ", "ＮＧ"}, "最大残留沈下量 500.0 mm ＞ 50.0 mm となり柔支持基礎とする。"},
        {{50.0496}, {"ＯＫ"}, "最大残留沈下量 50.0 mm ≦ 50.0 mm となり剛支持基礎とする。"},
        // An allowable value of 499.94 prints 499.9: a residual printed so is not below it.
        {{499.9, 499.84}, {"ＮＧ", "ＯＫ"}, "最大残留沈下量 499.9 mm ＞ 50.0 mm となり柔支持基礎とする。", -1, 0, 499.94},
        {{50.06}, {"ＯＫ"}, "最大残留沈下量 50.1 mm ＞ 50.0 mm となり柔支持基礎とする。"},
        {{-3.5, -0.5}, {"ＯＫ", "ＯＫ"}, "最大残留沈下量 0.0 mm ≦ 50.0 mm となり剛支持基礎とする。"},
        {{}, {}, "最大残留沈下量 0.0 mm ≦ 50.0 mm となり剛支持基礎とする。"},
    };
    for (const Case& c : cases) {
        SetUp();
        FillGround(0, static_cast<int>(c.residualMm.size()));
        Inp01.residualAllow = c.allowable;
        for (std::size_t j = 0; j < c.residualMm.size(); ++j) {
            Inp03.sokujiChinka[j + 1] = c.residualMm[j] / 1000 - 0.01;
            Inp03.chinka[j + 1] = 0.01;
        }
        Out11.hasSupportVerdict = Out11.hasSupportSettlement = c.engineVerdict >= 0;
        Out11.rigidSupport = c.engineVerdict == 1;
        Out11.supportSettlement = c.engineSettlement;
        out1::DeriveValues();
        ChinkaSyukei_Chart::WriteChinkaSyukei(*zv);
        const std::vector<std::string> doc = Document();
        const auto rows = Rows(doc, 0);
        ASSERT_EQ(rows.size(), 2 + c.residualMm.size());
        std::vector<std::string> verdicts;
        for (std::size_t r = 2; r < rows.size(); ++r)
            verdicts.push_back(rows[r].back());
        EXPECT_EQ(verdicts, c.verdicts);
        EXPECT_TRUE(Has(doc, c.sentence)) << c.sentence;
    }
}

// The model sketch is the same whatever the project, saved beside the report and placed by itself;
// the formula-term symbols are the shipped files. All load and audit cleanly.
TEST_F(ChinkaChapter, ModelSketchAndSymbolsAreValidDrawings)
{
    {
        DxfRecording recording;
        Model_Graph::DrawModelFigure(*zv);
        FillGround(3, 4);
        Model_Graph::DrawModelFigure(*zv);
        ASSERT_EQ(recording.Count(), 2u);
        EXPECT_EQ(recording.Drawings()[0]->calls, recording.Drawings()[1]->calls);
        const DxfLog& log = recording.Last();
        EXPECT_EQ(log.savedAs, dir.File("Model.dxf"));
        EXPECT_EQ(log.Calls("DrawArrow").size(), 15u);
        EXPECT_EQ(log.Calls("DrawText").size(), 28u);
        EXPECT_EQ(log.Calls("SetExtent").size(), 0u);
        int polylines = 0;
        for (const DxfEntity& e : log.entities)
            polylines += e.kind == DxfEntity::Kind::Polyline;
        EXPECT_EQ(polylines, 2);
        const std::vector<std::string> doc = Document();
        EXPECT_EQ(Count(doc, "@Grap=Model.dxf;Top=80.0;Left=30.0;Height=50.0;Width=95.0;Align=left;Valign=top;NextPos=0"), 2) << doc.back();
    }

    static const double kSymbolWidths[] = {11, 18, 10, 12, 10, 12};
    Model_Graph::DrawModelFigure(*zv);
    ASSERT_TRUE(ChinkaSymbols::WriteAll(dir.Path()));
    const std::filesystem::path data = std::filesystem::path(KD4_SOURCE_DIR) / "data";
    if (std::getenv("KD4_UPDATE_GOLDEN")) {
        ASSERT_TRUE(ChinkaSymbols::WriteAll(data));
    }
    std::vector<std::filesystem::path> files = {dir.File("Model.dxf")};
    for (const std::string& name : ChinkaSymbols::Names()) {
        files.push_back(dir.File(name));
        EXPECT_EQ(testsupport::ReadFileText(dir.File(name)), testsupport::ReadFileText(data / name)) << name;
        DxfDrawing d;
        ASSERT_TRUE(ChinkaSymbols::Draw(name, d));
        EXPECT_EQ(d.DroppedCount(), 0);
        // Inside the header cell: the column's width, two rows high.
        const double width = name.rfind("sokuhou", 0) == 0 ? 17 : kSymbolWidths[name[8] - '1'];
        for (const DxfEntity& e : d.Entities())
            for (const DxfPoint& p : e.points)
                EXPECT_TRUE(p.x >= 0 && p.x < width && p.y >= 0 && p.y <= 9) << name << " " << p.x << " " << p.y;
    }
    DxfDrawing none;
    EXPECT_FALSE(ChinkaSymbols::Draw("chinkaep7.dxf", none));
    EXPECT_EQ(files.size(), 11u);
    const auto results = testsupport::CheckWithEzdxf(files);
    for (std::size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i].filename().string());
        EXPECT_TRUE(results[i].loaded) << results[i].error;
        EXPECT_EQ(results[i].auditErrors, 0);
        EXPECT_EQ(results[i].nonFinite, 0);
        EXPECT_FALSE(results[i].texts.empty());
    }
    EXPECT_EQ(results[0].texts.front(), "沈下を求める位置");
}
