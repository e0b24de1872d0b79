/*
 * Checks the text that two report writers produce, HakotaiS1::WriteSectionProperties and
 * EnchokuGoutai::WriteKvDerivation, from input and result records filled by hand instead of by a
 * calculation. A test describes sections with Section, lays them out in spans and blocks with
 * Axis, puts result values into Out05 and then calls a writer on the shared document. Document()
 * hands back the written lines, which Frame, Sketch or Equations reduce to the part being
 * compared. The records are globals, so tests that loop over cases call SetUp again before filling
 * them. Many result values do not follow from the inputs on purpose, which shows whether a figure
 * is printed from the record or worked out again.
 */
#include "report/chapters/TateBasisSections.h"

#include "report/core/FigureSettings.h"
#include "report/core/UnitKeta.h"
#include "tests/report/chapters/BasisSketch.h"

namespace {

using basissketch::Equations;
using basissketch::Sketch;
using UnitKeta::FormatFixed;
namespace fs = std::filesystem;

class Danmen : public ChapterTest {
protected:
    void SetUp() override
    {
        ChapterTest::SetUp();
        out1::workFolder = dir.Path();
        out1::FillTables(dir.Path());
        Jijyu::textHeight = 2; // the driver's figure settings
        Jijyu::dimSizeA = 0.6;
        Inp01.culvertType = 1;
        // The three moduli differ so that the modulus printed in the derivation tells which
        // material the writer picked.
        Inp01.youngConcrete = 23500;
        Inp01.youngSteel = 200000;
        Inp01.youngDuctile = 160000;
        Inp01.alphaNormal = 1.0;
        Inp01.alphaSeismic = 2.0;
        Inp05.innerWidth = 2.0;
        Inp05.innerWidth2 = 1.5;
        Inp05.innerHeight = 2.0;
        Inp05.outerDiameter = 1.2;
        Inp05.innerDiameter = 1.0;
    }

    // Section k (1..10): the stiffness shape of the type code, computed (or entered) I.
    static void Section(int k, int typeCode, bool computed = true, double entered = 0)
    {
        SectionPageRecord& p1 = Inp07.page[k][1];
        p1.typeCode = typeCode;
        p1.topSlab = 0.4;
        p1.bottomSlab = 0.5;
        p1.sideWall = 0.4;
        p1.midWall = 0.3;
        p1.footingWidth = 3.2;
        p1.overhangSlab = 0.5;
        p1.innerWidth1 = 2.0;
        p1.innerWidth2 = 1.5;
        p1.wallHeight = 2.5;
        Inp07.page[k][2].autoCalc = computed;
        Inp07.page[k][2].overhangSlab = entered;
    }

    // Blocks of the axis on the given sections (span s holds blocks[s - 1]); all have results.
    static void Axis(const std::vector<std::vector<int>>& blocks)
    {
        Inp05.spanCount = elsInp.spanCount = static_cast<int>(blocks.size());
        for (std::size_t s = 1; s <= blocks.size(); ++s) {
            // Inp05 holds the blocks as entered and Inp09 those that have results. Tests change
            // one of the two afterwards to get blocks without a result.
            Inp05.blockCount[s] = Inp09.blockCount[s] = static_cast<int>(blocks[s - 1].size());
            for (std::size_t b = 1; b <= blocks[s - 1].size(); ++b) {
                // Callers number sections from 1, but the record stores them from 0, so section 1
                // is stored as 0.
                Inp05.blockSection[s][b] = blocks[s - 1][b - 1] - 1;
                // Block lengths differ within a span (5 m, 6 m, ...), so a printed length shows
                // whether one block or the whole span was used.
                Inp05.blockLength[s][b] = 4.0 + b;
                // This adds to the present value, so the span length must be zero before Axis is
                // called.
                elsInp.spanLength[s] += 4.0 + b;
            }
        }
    }

    // Captions ("S s-b") and page breaks of a document.
    static std::vector<std::string> Frame(const std::vector<std::string>& doc)
    {
        std::vector<std::string> f;
        for (const std::string& l : doc) {
            const std::string t = TextOf(l);
            // A page break is matched on the raw line, a caption on its text. Only these two kinds
            // are kept, so the result shows which blocks share a page.
            if (l == "@f;")
                f.push_back(l);
            else if (t.rfind("スパン ", 0) == 0)
                f.push_back("S" + t.substr(std::string("スパン ").size()));
        }
        return f;
    }
};

} // namespace

TEST_F(Danmen, BlocksNeverSplitAcrossPagesByEachSectionsBudget)
{
    // Empty expected lists mark the long case, which is checked by counts and positions instead of
    // a full list.
    struct Case {
        std::vector<int> types; // of sections 1.. in block order; 0: entered I
        std::vector<std::string> properties, derivation;
    };
    // The numbers in the cases are lines left on the page: 53 on the first page of the properties,
    // 55 on a later one. A type 1 block takes 24 lines and a pipe 13, so after a break they leave
    // 31 and 42.
    const Case cases[] = {
        // 53 → 29 → 5, then a page break (31).
        {{1, 1, 1}, {"S1 - 1", "S1 - 2", "@f;", "S1 - 3"}, {"S1 - 1", "S1 - 2", "@f;", "S1 - 3"}},
        // 53 → 30 → 7, a pipe (13) goes on a new page; 42 → 29 → 16 → 3 → break.
        {{5, 6, 3, 3, 3, 3, 3}, {"S1 - 1", "S1 - 2", "@f;", "S1 - 3", "S1 - 4", "S1 - 5", "S2 - 1", "@f;", "S2 - 2"},
         {"S1 - 1", "S1 - 2", "@f;", "S1 - 3", "S1 - 4", "@f;", "S1 - 5", "S2 - 1", "@f;", "S2 - 2"}},
        // Entered I: 3 lines each, 17 fit; the 18th, exactly at 53 - 51 = 2 → break.
        {std::vector<int>(18, 0), {}, {}},
    };
    for (const Case& c : cases) {
        SetUp();
        std::vector<std::vector<int>> spans;
        for (std::size_t i = 0; i < c.types.size(); ++i) {
            // A new span starts after five blocks, so 18 blocks give spans of 5, 5, 5 and 3.
            if (i % 5 == 0)
                spans.emplace_back();
            // Section numbers wrap after 10, so the 11th block fills section 1 again. That is
            // harmless only because the one case this long uses the same type throughout.
            const int k = static_cast<int>(i % 10) + 1;
            Section(k, c.types[i] == 0 ? 1 : c.types[i], c.types[i] != 0, 0.25);
            spans.back().push_back(k);
        }
        Axis(spans);
        HakotaiS1::WriteSectionProperties(*zv);
        // The document is read after each writer, so the captions of the properties are not
        // counted among those of the derivation.
        std::vector<std::string> props = Frame(Document());
        EnchokuGoutai::WriteKvDerivation(*zv);
        std::vector<std::string> kv = Frame(Document());
        if (c.properties.empty()) {
            // 18 captions and one break. 17 blocks of 3 lines use 51 of the 53 lines, and the 2
            // left are too few for the 18th, so the break comes at index 17.
            ASSERT_EQ(props.size(), 19u);
            EXPECT_EQ(props[17], "@f;");
            // In the derivation two blocks fit on a page, so 18 blocks fill nine pages with eight
            // breaks between them.
            EXPECT_EQ(std::count(props.begin(), props.end(), "@f;"), 1);
            // 19 lines a block for k_v: 55 → 36 → 17, break, 36 → 17, …
            EXPECT_EQ(std::count(kv.begin(), kv.end(), "@f;"), 8);
            EXPECT_EQ(kv[2], "@f;");
            continue;
        }
        EXPECT_EQ(props, c.properties);
        EXPECT_EQ(kv, c.derivation);
    }
}

TEST_F(Danmen, ElementTableAndEquationsOfAOneCellBox)
{
    Section(1, 1);
    Axis({{1}});
    Inp05.spanName[1] = "上流側";
    Inp07.page[1][2].name = "標準部";
    KvDetailRecord& d = Out05.detail[1][1];
    // Each row holds Ａ, Ｙ, Ａ･Ｙ, Ａ･Ｙ² and Ｉ of one element, and the fifth row holds the totals. The
    // third row is all zero and must be missing from the printed table, which goes from ② to ④.
    const double rows[5][5] = {{1.12, 2.7, 3.024, 8.1648, 0.0149}, {1.6, 0.25, 0.4, 0.1, 0.0333},
                               {0, 0, 0, 0, 0},                       {0.6, 0.25, 0.15, 0.0375, 0.0125},
                               {3.32, 3.2, 3.574, 8.3023, 0.0607}};
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c)
            d.column[c + 1][r + 1] = rows[r][c];
    // Squaring the printed 1.077 would give 1.159929 instead of the expected 1.158852.
    d.centroid = 1.0765; // its square 1.15885…, printed from the stored value
    d.inertia = 4.5156;
    HakotaiS1::WriteSectionProperties(*zv);
    const std::vector<std::string> want = {
        "# 函体の諸元",
        "　地盤反力係数の算定時に必要となる函体の諸元を算出する。",
        "",
        "スパン 1 - 1　上流側 ( 標準部 )",
        "@Grap=\\danmenSeinou11.dxf;LeftMargin=10;Width=11.0;Align=left;Valign=top;NextPos=0",
        "| 2;@c;Ａ@_{i}@c;Ｙ@_{i}@c;Ａ@_{i}･Ｙ@_{i}@c;Ａ@_{i}･Ｙ@_{i}@^{2}@c;Ｉ@_{oi}@c;",
        "| 0;@c;（m@^{2}）@c;（m）@c; (m@^{3}) @c; (m@^{4}) @c; (m@^{4}) @c;",
        "| 0;①@c;  1.120@c;  2.700@c;  3.024@c;  8.1648@c;  0.0149@c;",
        "| 0;②@c;  1.600@c;  0.250@c;  0.400@c;  0.1000@c;  0.0333@c;",
        "| 0;④@c;  0.600@c;  0.250@c;  0.150@c;  0.0375@c;  0.0125@c;",
        "| 0;計@c;  3.320@c;  3.200@c;  3.574@c;  8.3023@c;  0.0607@c;",
        "　　　※端数処理のため、合計・差が表示値の計算と一致しない場合があります。",
        "",
        "= 　　　 Ｙ_{G}＝@frac{Σ(Ａ_{i}･Ｙ_{i})}{ΣＡ_{i}}＝@frac{3.574}{3.320}",
        "= 　　　   _{ }＝1.077（m）",
        "= 　　　 Ｉ_{ }＝Σ(Ａ_{i}･Ｙ_{i}^{2})+ΣＩ_{oi}－Ｙ_{G}^{2}・ΣＡ_{i}",
        "= 　　　   _{ }＝8.302300＋0.060700－1.158852×3.320000",
        "= 　　　   _{ }＝4.5156 (m^{4}) ",
    };
    EXPECT_EQ(Sketch(Document()), want);
    EXPECT_TRUE(fs::exists(dir.File("danmenSeinou11.dxf")));
}

// The element table says that its figures are rounded where its 計 sums two cells or more: a section
// of two elements has the note, one of a single element (whose 計 is its one cell) has none.
TEST_F(Danmen, TheElementTableNotesRoundingWhereTwoOrMoreElementsAreSummed)
{
    Section(1, 1);
    Axis({{1}});
    const double element[5] = {1.12, 2.7, 3.024, 8.1648, 0.0149};
    for (int elements = 1; elements <= 3; ++elements) {
        SCOPED_TRACE(elements);
        KvDetailRecord& d = Out05.detail[1][1];
        // Clears the rows of the previous round, so that only the first rows up to the element
        // count and the total row 5 are filled.
        d = {};
        for (int c = 0; c < 5; ++c) {
            for (int r = 1; r <= elements; ++r)
                d.column[c + 1][r] = element[c];
            d.column[c + 1][5] = element[c] * elements; // 計
        }
        d.centroid = 2.7;
        d.inertia = 1.0;
        HakotaiS1::WriteSectionProperties(*zv);
        const std::vector<std::string> doc = Document();
        const auto notes = std::count_if(doc.begin(), doc.end(), [](const std::string& l) {
            return TextOf(l).find(out1::kRoundedCellsNote) != std::string::npos;
        });
        // The note is expected once for the table, however many elements are summed.
        EXPECT_EQ(notes, elements >= 2 ? 1 : 0);
    }
}

TEST_F(Danmen, PipesEnteredInertiaAndBlocksWithoutDataPrintTheirOwnLines)
{
    // A pipe's formula uses the inner diameter plus twice the mortar thickness for culvert type 5
    // (1.0 + 2×0.01 = 1.020), while type 4 ignores the mortar. Both print 0.0525, because the
    // inertia comes from the result record and not from the formula.
    struct Case {
        int culvertType;
        double mortar;
        int typeCode;
        bool computed, hasResult;
        std::vector<std::string> lines; // after the caption
    };
    const std::string inertia = "= 　　　   _{ }＝0.0525 (m^{4}) ";
    const Case cases[] = {
        {5, 0.01, 3, true, true,
         {"@Grap=\\danmenSeinou11.dxf", "= 　　　 Ｉ_{ }＝@frac{π}{64}(1.200^{4}－1.020^{4})", inertia}},
        {4, 0.01, 3, true, true,
         {"@Grap=\\danmenSeinou11.dxf", "= 　　　 Ｉ_{ }＝@frac{π}{64}(1.200^{4}－1.000^{4})", inertia}},
        {1, 0.0, 1, false, true, {"= 　　　 Ｉ_{ }＝0.2500 (m^{4}) "}},
        {1, 0.0, 1, false, false, {"= 　　　 Ｉ_{ }＝0.2500 (m^{4}) "}}, // entered: no result needed
        {1, 0.0, 1, true, false, {"　　　----"}},
        {1, 0.0, 7, true, true, {"　　　----"}},
        {1, 0.0, 0, true, true, {"　　　----"}},
    };
    for (const Case& c : cases) {
        SetUp();
        Inp01.culvertType = c.culvertType;
        Inp05.mortarThickness = c.mortar;
        Section(1, c.typeCode, c.computed, 0.25);
        Axis({{1}});
        if (!c.hasResult)
            Inp09.blockCount[1] = 0;
        Out05.detail[1][1].inertia = 0.0525;
        HakotaiS1::WriteSectionProperties(*zv);
        std::vector<std::string> got = Sketch(Document());
        ASSERT_GE(got.size(), 4u);
        // Drops the heading, the sentence below it, the blank line and the caption, which are the
        // same kind of lines in each case.
        got.erase(got.begin(), got.begin() + 4);
        // Cuts the figure's layout options. A line without them is kept whole, since find then
        // returns npos.
        for (std::string& l : got)
            l = l.substr(0, l.find(";LeftMargin"));
        EXPECT_EQ(got, c.lines) << c.culvertType << " " << c.typeCode;
        if (c.typeCode == 3) {
            // The lined pipe's figure notes the mortar thickness.
            const std::string dxf = testsupport::ReadFileText(dir.File("danmenSeinou11.dxf")).value_or("");
            // The thickness of 0.01 m appears in the drawing as 10.0(mm).
            const bool noted = dxf.find("10.0(mm)") != std::string::npos;
            EXPECT_EQ(noted, c.culvertType == 5);
        }
    }
    // A block naming no section, zero dimensions and more blocks than the records hold.
    SetUp();
    Section(1, 2);
    Inp07.page[1][1] = {};
    Inp07.page[1][1].typeCode = 2;
    Inp07.page[1][2].autoCalc = true;
    Axis({{1, 1}});
    // Stored from 0, this would be section 13, beyond the ten there are.
    Inp05.blockSection[1][2] = 12;
    // Raises only the entered count; Inp09 still has two blocks with results. The output stops at
    // block 5, so blocks 2 to 5 give four dash lines per writer, eight in total.
    Inp05.blockCount[1] = 9;
    HakotaiS1::WriteSectionProperties(*zv);
    EnchokuGoutai::WriteKvDerivation(*zv);
    const std::vector<std::string> doc = Document();
    // Properties and derivation: block 2 names no section, blocks 3 to 5 have no result.
    EXPECT_EQ(std::count_if(doc.begin(), doc.end(), [](const std::string& l) { return TextOf(l) == "　　　----"; }), 8);
    EXPECT_EQ(rec.Count(), 0u);
}

TEST_F(Danmen, KvDerivationModulusLengthVerdictAndEarthquakeFactor)
{
    struct Case {
        bool si;
        int culvertType, typeCode, spanMode;
        bool rigid;
        double alphaNormal;
        std::string modulus, length, factor;
    };
    // The material follows both codes: culvert type 4 gives the steel modulus only with a pipe
    // section (type code 3), and concrete with a box. The modulus is printed times 1000 in SI
    // units and times 10 otherwise. The last column is alphaSeismic / alphaNormal, 2.0 / 0.5 =
    // 4.00, and 0.00 when alphaNormal is zero.
    const Case cases[] = {
        {true, 1, 1, 0, true, 1.0, "2.35×10^{7}", "5.000", "2.00"},
        {true, 4, 3, 1, false, 1.0, "2.00×10^{8}", "11.000", "2.00"},
        {true, 4, 1, 0, true, 1.0, "2.35×10^{7}", "5.000", "2.00"},
        {true, 3, 3, 0, true, 1.0, "2.35×10^{7}", "5.000", "2.00"},
        {true, 5, 3, 0, true, 0.5, "1.60×10^{8}", "5.000", "4.00"},
        {true, 9, 3, 0, true, 0.0, "2.35×10^{7}", "5.000", "0.00"}, // unknown culvert type: concrete
        {false, 1, 1, 0, false, 1.0, "2.40×10^{6}", "5.000", "2.00"},
    };
    for (const Case& c : cases) {
        SetUp();
        Units(c.si);
        Inp01.culvertType = c.culvertType;
        Inp01.alphaNormal = c.alphaNormal;
        Inp01.youngConcrete = c.si ? 23500 : 240000;
        OPTTATE.kvSpanMode = c.spanMode;
        Section(1, c.typeCode);
        // Blocks of 5 m and 6 m: span mode 0 uses the block's own 5.000, mode 1 the sum 11.000.
        Axis({{1, 1}});
        elsInp.spanLength[1] = 99; // the span setting is not the length the calculation used
        Out05.modulusEom[1][1] = 2800.0;
        Out05.coefNormal[1][1][1] = 12345.678;
        Out05.coefSeismic[1][1][1] = 24691.356;
        KvDetailRecord& d = Out05.detail[1][1];
        // Filled by position, so the order of the fields in KvDetailRecord matters. From the
        // second on they are I, β, β×ｌ, Ｂ_{v}, ｋ_{vo} and the rigid verdict.
        d = {0, 4.5156, 0.1234, 0.617, 2.345, 9333.33, c.rigid, {}};
        EnchokuGoutai::WriteKvDerivation(*zv);
        const std::vector<std::string> eq = Equations(Document());
        // Eight equations for each of the two blocks. Only those of the first block, whose results
        // were set, are compared below.
        ASSERT_EQ(eq.size(), 2u * 8u);
        const std::string k = c.si ? " （kN/m^{3}）" : " （tf/m^{3}）";
        EXPECT_EQ(eq[0], "ｋ_{vo}＝@frac{1}{0.3}×α×Ｅ_{om}＝@frac{1}{0.3}×" + FormatFixed(c.alphaNormal, 1, 1) +
                             "×2800.000＝9333.33" + k);
        EXPECT_EQ(eq[1], "ｋ_{v }＝12345.68" + k + "と仮定する");
        EXPECT_EQ(eq[2], "β＝^{4}@sqrt{@frac{ｋ_{v}×Ｄ}{4×Ｅ×Ｉ}}＝^{4}@sqrt{@frac{12345.68×3.200}{4×" + c.modulus +
                             "×4.515600}}＝0.12340 （m^{-1}）");
        // Product and verdict come from the record: the 11 m case still prints 0.617, and its
        // false flag gives ＞1.5 beside that number.
        EXPECT_EQ(eq[3], "β×ｌ＝0.12340×" + c.length + "＝0.617" + (c.rigid ? " ≦1.5よって剛体である" : " ＞1.5よって弾性体である"));
        // A rigid body takes its loaded area from the length ｌ, an elastic one from 1/β.
        EXPECT_EQ(eq[4], c.rigid ? "Ｂ_{v }＝@sqrt{Ａ_{v}}＝@sqrt{Ｄ×ｌ}＝@sqrt{3.200×" + c.length + "}＝2.345 （m）"
                                 : "Ｂ_{v }＝@sqrt{Ａ_{v}}＝@sqrt{@frac{Ｄ}{β}}＝@sqrt{@frac{3.200}{0.12340}}＝2.345 （m）");
        EXPECT_EQ(eq[5], "ｋ_{v }＝ｋ_{vo}×@(@frac{Ｂ_{v}}{0.3}@)^{－3/4}＝9333.33×@(@frac{2.345000}{0.3}@)^{－3/4}＝12345.68" + k);
        EXPECT_EQ(eq[6], "ｋ_{v }＝12345.68×" + c.factor);
        // Printed from coefSeismic, so it stays the same in the cases whose factor is 4.00 or
        // 0.00.
        EXPECT_EQ(eq[7], "  _{  }＝24691.36" + k);
    }
}
