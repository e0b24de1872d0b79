/*
 * Checks the printed self weight, water weight and snow load of the blocks. The fixture fills the
 * global records with one set of dimensions and unit weights, Section describes a cross section,
 * and Blocks spreads blocks over spans and points them at section 1, so a test that wants other
 * sections changes the assignment afterwards. The writers' output is reduced to a sketch of its
 * lines, from which the tests read formulas, captions and page breaks. Self weights are also
 * worked out again from the printed numbers, so that formula and result have to agree.
 */
#include "report/chapters/TateBasisSections.h"
#include "report/core/FigureSettings.h"

#include "tests/report/chapters/BasisSketch.h"

#include <cmath>

namespace {

using basissketch::Sketch;

// SetUp is virtual, so the calls inside the tests run this version and bring back the dimensions
// below as well.
class Loads : public ChapterTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first, and the values below are then set on top of it.
        ChapterTest::SetUp();
        out1::workFolder = dir.Path();
        out1::FillTables(dir.Path());
        Jijyu::textHeight = 2;
        Jijyu::dimSizeA = 0.6;
        Inp01.culvertType = 1;
        Inp01.unitWeightRC = 24.5;
        Inp01.unitWeightSteel = 77.0;
        Inp01.unitWeightDuctile = 71.0;
        Inp01.unitWeightMortar = 21.0;
        Inp01.unitWeightWater = 9.8;
        Inp01.unitWeightSnow = 3.5;
        Inp05.innerWidth = 2.0;
        Inp05.innerWidth2 = 1.5;
        Inp05.innerHeight = 2.0;
        Inp05.outerDiameter = 1.1;
        Inp05.innerDiameter = 1.0;
        Inp05.waterLevelNormal = 0.8;
        Inp05.waterLevelSeismic = 0.5;
    }

    // Section k: self weight computed (or entered) from a shape of the type code.
    static void Section(int k, int typeCode, bool computed = true, double entered = 0)
    {
        // Page 4 of a section holds the shape, page 3 the choice between a computed and an entered
        // weight.
        SectionPageRecord& p4 = Inp07.page[k][4];
        p4.typeCode = typeCode;
        p4.topSlab = 0.4;
        p4.bottomSlab = 0.5;
        p4.sideWall = 0.4;
        p4.midWall = 0.3;
        p4.footingWidth = 3.2;
        p4.overhangSlab = 0.5;
        p4.innerWidth1 = 2.0;
        p4.innerWidth2 = 1.5;
        p4.wallHeight = 2.5;
        p4.area1 = 1.2;
        p4.area2 = 0.8;
        p4.area3 = 0.5;
        // Has to match the three areas above: 1.2 + 0.8 + 0.5 = 2.5, or 1.2 - 0.8 + 0.5 = 0.9 for
        // the encased shapes.
        p4.areaTotal = typeCode == 4 || typeCode >= 7 ? 0.9 : 2.5; // A1 - A2 + A3 for encased shapes
        Inp07.page[k][3].autoCalc = computed;
        // On page 3 this field carries the entered weight, whatever its name says: 88.5 here is
        // printed as Ｗ＝88.500.
        Inp07.page[k][3].overhangSlab = entered;
    }

    // n blocks, five a span, all on section 1, with water results.
    static void Blocks(int n)
    {
        // Rounds up to whole spans: 18 blocks give 22 / 5 = 4 spans, the last one with 3 blocks.
        Inp05.spanCount = elsInp.spanCount = (n + 4) / 5;
        for (int i = 0; i < n; ++i) {
            const int s = i / 5 + 1, b = i % 5 + 1;
            // The count grows with b, so after the loop it is the number of the last block in the
            // span.
            Inp05.blockCount[s] = Inp09.blockCount[s] = b;
            // Sections are stored from 0 here, so 0 means the section that Section(1, ...) fills.
            Inp05.blockSection[s][b] = 0;
            Out08.normal.innerArea[s][b] = 1.5;
            Out08.normal.dryArea[s][b] = 0.04;
            Out08.seismic.innerArea[s][b] = 1.5;
            Out08.seismic.dryArea[s][b] = 0.04;
        }
    }

    // Captions ("S s-b") and page breaks.
    static std::vector<std::string> Frame(const std::vector<std::string>& doc)
    {
        // Drops figures, formulas and weights and keeps what shows how the blocks are spread over
        // the pages.
        std::vector<std::string> f;
        for (const std::string& l : Sketch(doc))
            if (l == "@f;" || l.rfind("# ", 0) == 0)
                f.push_back(l);
            else if (l.rfind("スパン ", 0) == 0)
                f.push_back("S" + l.substr(std::string("スパン ").size()));
        return f;
    }
};

} // namespace

TEST_F(Loads, SelfWeightOfEveryShapeTypeRecomputesFromItsPrintedFormula)
{
    struct Case {
        int typeCode, culvertType;
        double mortar;
        std::string figure, formula, weight;
    };
    const std::string boxes = "(1.200000 + 0.800000 + 0.500000)×24.500";
    const std::string encased = "(1.200000 - 0.800000 + 0.500000)×24.500";
    // The mortar thickness matters only for culvert type 5. The first pipe, of type 4, has 0.015
    // too and still prints the plain formula with 77.000. Type 8 adds the lined pipe's 9.318749 to
    // 0.9 × 24.5 = 22.05, which gives 31.369.
    const Case cases[] = {
        {1, 1, 0, "\\jijyu11.dxf", "= 　Ｗ＝ (Ａ1 + Ａ2 + Ａ3)･γ ＝ " + boxes, "61.250"},
        {2, 2, 0, "\\jijyu11.dxf", "= 　Ｗ＝ (Ａ1 + Ａ2 + Ａ3)･γ ＝ " + boxes, "61.250"},
        {5, 1, 0, "\\jijyu11.dxf", "= 　Ｗ＝ (Ａ1 + Ａ2 + Ａ3)･γ ＝ " + boxes, "61.250"},
        {6, 1, 0, "\\jijyu11.dxf", "= 　Ｗ＝ (Ａ1 + Ａ2 + Ａ3)･γ ＝ " + boxes, "61.250"},
        {4, 3, 0, "\\jijyu11.dxf", "= 　Ｗ＝ (Ａ1 - Ａ2 + Ａ3)･γ ＝ " + encased, "22.050"},
        {7, 3, 0, "\\jijyu11.dxf", "= 　Ｗ＝ (Ａ1 - Ａ2 + Ａ3)･γ ＝ " + encased, "22.050"},
        // Unlined pipes: (D² - d²)·π/4·γp with the pipe's own unit weight.
        {3, 4, 0.015, "\\jijyu11.dxf", "　Ｗ＝ (π×(1.100@^{2}－1.000@^{2})×0.25)×77.000", "12.700"},
        {3, 5, 0.0, "\\jijyu11.dxf", "　Ｗ＝ (π×(1.100@^{2}－1.000@^{2})×0.25)×71.000", "11.710"},
        {3, 3, 0.0, "\\jijyu11.dxf", "　Ｗ＝ (π×(1.100@^{2}－1.000@^{2})×0.25)×24.500", "4.041"},
        // A lined ductile pipe: D' = d + 2t = 1.030.
        {3, 5, 0.015, "\\jijyu11.dxf",
         "　Ｗ＝ π×0.25×{(1.100@^{2}-1.030@^{2})×71.000 + (1.030@^{2} - 1.000@^{2})×21.000}", "9.319"},
        {8, 5, 0.015, "\\jijyu11.dxf", "= 　Ｗ＝ (Ａ1 - Ａ2 + Ａ3)･γ + Ｗ4 ＝ " + encased + " + 9.318749", "31.369"},
    };
    for (const Case& c : cases) {
        SetUp();
        Inp01.culvertType = c.culvertType;
        Inp05.mortarThickness = c.mortar;
        Section(1, c.typeCode);
        Blocks(1);
        // The return value is the number of lines left on the page: 52 remain after the heading
        // and a computed block takes 14.
        EXPECT_EQ(Out_vertical_load::WriteSelfWeight(*zv), 52 - 14);
        const std::vector<std::string> got = Sketch(Document());
        ASSERT_EQ(got.size(), 6u) << c.typeCode;
        // Only the figure's name is compared. What follows the first semicolon is cut off.
        EXPECT_EQ(got[3].substr(0, got[3].find(';')), "@Grap=" + c.figure) << c.typeCode;
        EXPECT_EQ(got[4], c.formula) << c.typeCode;
        EXPECT_EQ(got[5], "= 　　＝" + c.weight + "（kN/m）") << c.typeCode;
        // The printed numbers give the printed W again.
        const std::string f = got[4];
        // The last equals sign followed by a blank stands before the numbers. Starting there skips
        // the digits in names such as Ａ1.
        const std::size_t eq = f.rfind("＝ ");
        ASSERT_NE(eq, std::string::npos);
        std::vector<double> n;
        for (std::size_t i = eq; i < f.size();) {
            const std::size_t d = f.find_first_of("0123456789", i);
            if (d == std::string::npos)
                break;
            // stod reports how many characters it read, so the search goes on right after the
            // number. Signs are not picked up, and the subtractions are written out below.
            std::size_t used = 0;
            n.push_back(std::stod(f.substr(d), &used));
            i = d + used;
        }
        const double pi = 3.14159265358979;
        std::vector<double> v; // the values, without the squares' 2 and π's 0.25
        // The filter goes by value, so a dimension, area or unit weight of exactly 2 or 0.25 in a
        // case would be lost and shift the indices below.
        for (double x : n)
            if (x != 2 && x != 0.25)
                v.push_back(x);
        double w = 0;
        // A lined pipe leaves six values, outer and inner diameter and unit weight for pipe and
        // mortar in turn. A plain pipe leaves three.
        if (c.typeCode == 3 && v.size() == 6)
            w = (v[0] * v[0] - v[1] * v[1]) * pi * 0.25 * v[2] + (v[3] * v[3] - v[4] * v[4]) * pi * 0.25 * v[5];
        else if (c.typeCode == 3)
            w = (v.at(0) * v.at(0) - v.at(1) * v.at(1)) * pi * 0.25 * v.at(2);
        else if (c.typeCode == 4 || c.typeCode >= 7)
            w = (v.at(0) - v.at(1) + v.at(2)) * v.at(3) + (v.size() > 4 ? v[4] : 0);
        else
            w = (v.at(0) + v.at(1) + v.at(2)) * v.at(3);
        // The weight is printed with three decimals, so rounding alone can make a difference of
        // 5e-4.
        EXPECT_NEAR(w, std::stod(c.weight), 6e-4) << c.typeCode;
    }
}

TEST_F(Loads, SelfWeightBudgetEnteredWeightsAndBadBlocks)
{
    // Four computed blocks: 38, 24, 10, then a new page (41).
    Section(1, 1);
    // A fresh page counts 55 lines, as it has no heading: the 10 left are too few for 14, and 55 -
    // 14 = 41.
    Blocks(4);
    EXPECT_EQ(Out_vertical_load::WriteSelfWeight(*zv), 41);
    EXPECT_EQ(Frame(Document()), (std::vector<std::string>{"# 自重", "S1 - 1", "S1 - 2", "S1 - 3", "@f;", "S1 - 4"}));
    // Eighteen entered weights: seventeen fit (52 - 51 = 1), the eighteenth starts a page (52).
    SetUp();
    Section(1, 1, false, 88.5);
    // An entered weight takes 3 lines, so the block on the new page leaves 55 - 3 = 52, the same
    // number as a page with nothing but the heading.
    Blocks(18);
    EXPECT_EQ(Out_vertical_load::WriteSelfWeight(*zv), 52);
    std::vector<std::string> doc = Document();
    std::vector<std::string> frame = Frame(doc);
    // One heading, 18 captions and one break. Index 18 comes after the heading and 17 captions.
    ASSERT_EQ(frame.size(), 20u);
    EXPECT_EQ(frame[18], "@f;");
    const std::vector<std::string> sketch = Sketch(doc);
    EXPECT_EQ(std::vector<std::string>(sketch.begin() + 2, sketch.begin() + 5),
              (std::vector<std::string>{"スパン 1 - 1", "= 　Ｗ＝88.500（kN/m）", "= 　　但し、水重を含む。"}));
    // No span: the heading alone.
    SetUp();
    EXPECT_EQ(Out_vertical_load::WriteSelfWeight(*zv), 52);
    EXPECT_EQ(Sketch(Document()), (std::vector<std::string>{"# 自重"}));
    // A shape of no known type and a block naming no section: caption and "----".
    SetUp();
    Section(1, 9);
    Blocks(2);
    // Set after Blocks, which would put the block back on section 1.
    Inp05.blockSection[1][2] = -1;
    Out_vertical_load::WriteSelfWeight(*zv);
    Out_vertical_load::WriteWaterWeight(*zv);
    Out_vertical_load::WriteSnowLoad(*zv);
    doc = Document();
    EXPECT_EQ(std::count(doc.begin(), doc.end(), "@f;"), 0);
    // The three writers print into one document, so the count covers all of them together.
    EXPECT_EQ(std::count_if(doc.begin(), doc.end(), [](const std::string& l) { return TextOf(l) == "　----"; }), 3);
    EXPECT_EQ(rec.Count(), 0u);
}

TEST_F(Loads, WaterWeightLinesBudgetAndTakingPart)
{
    Section(1, 1);
    Blocks(5);
    // Blocks gives both states equal areas, which print as one line. A difference splits block 2
    // into a line for each state, so four blocks keep the common line.
    Out08.seismic.innerArea[1][2] = 0.9; // block 2 differs between the states
    Out08.seismic.dryArea[1][2] = 0.0;
    Out_vertical_load::WriteWaterWeight(*zv);
    std::vector<std::string> doc = Document();
    EXPECT_EQ(Frame(doc), (std::vector<std::string>{"# 水重", "S1 - 1", "S1 - 2", "S1 - 3", "@f;", "S1 - 4", "S1 - 5"}));
    const std::vector<std::string> sketch = Sketch(doc);
    const std::string same = "  W = (全体面積 - 除去面積)×単位体積重量 = ( 1.500000 - 0.040000 )×9.800 = 14.308（kN/m）";
    EXPECT_EQ(std::count(sketch.begin(), sketch.end(), same), 4);
    EXPECT_EQ(std::count(sketch.begin(), sketch.end(),
                         "  W(常  時) = (全体面積 - 除去面積)×単位体積重量 = ( 1.500000 - 0.040000 )×9.800 = 14.308（kN/m）"),
              1);
    EXPECT_EQ(std::count(sketch.begin(), sketch.end(),
                         "  W(地震時) = (全体面積 - 除去面積)×単位体積重量 = ( 0.900000 - 0.000000 )×9.800 = 8.820（kN/m）"),
              1);
    EXPECT_TRUE(std::any_of(sketch.begin(), sketch.end(),
                            [](const std::string& l) { return l.rfind("@Grap=\\suijyu11.dxf;", 0) == 0; }));

    // Open sections take part only with an inner water level; entered weights never. Snow rows
    // stand for every block whose weight is computed. Traditional units.
    SetUp();
    Units(false);
    // The three blocks get one section each: open without inner water, open with 0.7 m, and
    // entered weight. Only the second has a water weight, while the first two have snow rows.
    Section(1, 5);
    Section(2, 6);
    Inp07.page[2][4].innerWater = 0.7;
    Section(3, 1, false, 50);
    Blocks(3);
    Inp05.blockSection[1][2] = 1;
    Inp05.blockSection[1][3] = 2;
    Inp01.snowDepth = 0.5;
    Out_vertical::WriteLoadSection(*zv);
    doc = Document();
    EXPECT_EQ(Frame(doc), (std::vector<std::string>{"# 自重", "S1 - 1", "S1 - 2", "S1 - 3", "@f;", "# 水重",
                                                    "S1 - 2", "@f;", "# 雪荷重"}));
    const std::vector<std::string> tail = Sketch(doc);
    const std::vector<std::string> snow(std::find(tail.begin(), tail.end(), "# 雪荷重"), tail.end());
    // The load is 3.5 × 0.5 × 3.2 = 5.600, with the footing width as loaded width.
    EXPECT_EQ(snow, (std::vector<std::string>{"# 雪荷重", "　積雪深　　Ｈ@_{ } ：  0.500 (m)",
                                              "　雪の単重　γ@_{s} ：  3.500（tf/m@^{3}）",
                                              "| 2;スパン番号@c;載荷幅@c;荷重強度@c;", "| 2;ブロック番号@c;Ｂ@c;γ@_{s}･Ｈ･Ｂ@c;",
                                              "| 0;@c;(m)@c;（tf/m）@c;", "| 0;1－1@c;  3.200@c;    5.600@c;",
                                              "| 0;1－2@c;  3.200@c;    5.600@c;"}));
    EXPECT_TRUE(std::any_of(tail.begin(), tail.end(),
                            [](const std::string& l) { return l.find("（tf/m）") != std::string::npos && l.rfind("  W", 0) == 0; }));

    // No snow within 1e-10 of 0: neither the page break nor the clause.
    for (const double depth : {0.0, 5e-11}) {
        SetUp();
        Section(1, 1);
        Blocks(1);
        Inp01.snowDepth = depth;
        Out_vertical::WriteLoadSection(*zv);
        EXPECT_EQ(Frame(Document()), (std::vector<std::string>{"# 自重", "S1 - 1", "@f;", "# 水重", "S1 - 1"}));
    }
}
