/*
 * Checks the printed tables, lists and theory pages for the subgrade reaction coefficients and the
 * modulus E_om against expected text. JibanBasis loads a small project of three layers, three
 * sections and two spans into the global input and result records. Each test changes a few of
 * those records, calls a writer of Out_vertical or Out_vertical_sub and reads the output back
 * through Document(), TextOf() and Rows(). The records are shared, so values must be set before
 * the writer runs, and tests with several cases reload the project between them. Spans, blocks,
 * layers and section pages count from 1, but the section numbers held in a block count from 0.
 */
#include "report/chapters/Out_vertical.h"

#include "tests/report/chapters/ChapterFixture.h"

namespace {

class JibanBasis : public ChapterTest {
protected:
    // Tests also call this directly in the middle of their bodies, to put the base project back
    // before the next case.
    void SetUp() override
    {
        ChapterTest::SetUp();
        // Foundation on the bottom of layer 1; the influence depth inside layer 3.
        Inp02.layerCount = 3;
        Inp02.foundationDepth = 1.0;
        Inp02.depthTate = 6.0;
        const double depth[] = {0, 1.0, 4.0, 9.0};
        const double e[] = {0, 1000, 2000, 3500.125};
        // Slot 0 holds the ground surface, so layer i runs from depth[i - 1] to depth[i]: layer 2
        // lies between 1.0 and 4.0 with modulus 2000.
        std::copy(std::begin(depth), std::end(depth), Inp02.depth);
        std::copy(std::begin(e), std::end(e), Inp02.eTate);
        // Base slabs 0.6 and 0.8; section 3 (0.3) is used by no block.
        Page(1, 0.6, 3.2, 0);
        // The non-zero length 12.5 replaces the block length as L: block 2-1 is 5.0 long but
        // prints 12.500. Sections with length 0 print the block's own length, such as 10.000 for
        // block 1-1.
        Page(2, 0.8, 3.4, 12.5);
        Page(3, 0.3, 9.9, 0);
        elsInp.spanCount = Inp05.spanCount = 2;
        Blocks(1, {{0, 10.0}});
        Blocks(2, {{1, 5.0}, {0, 7.0}});
        // E_om is given as a finished result, indexed by span and block. The values deliberately
        // do not follow from the layers: 1234.5675 lies below both moduli in its table, 2000 and
        // 3500.125, so a writer that averaged the rows again would not match.
        Out05.modulusEom[1][1] = 1234.5675;
        Out05.modulusEom[2][1] = 2000;
        Out05.modulusEom[2][2] = 1500.25;
    }

    static void Page(int k, double slab, double width, double length)
    {
        Inp07.page[k][2].bottomSlab = slab;
        Inp07.page[k][2].footingWidth = width;
        Inp07.page[k][2].spanLength = length;
        Inp07.page[k][3].footingWidth = width + 0.05; // the weight page's width is the list's L
    }

    // Span s with blocks of (section from 0, length), in the axis and in the subgrade reaction.
    static void Blocks(int s, std::vector<std::pair<int, double>> blocks)
    {
        // Inp05 supplies the section and length of a block, while the count in Inp09 decides how
        // many blocks are printed. Both are set alike here; the test of damaged counts lets them
        // differ.
        Inp05.blockCount[s] = Inp09.blockCount[s] = static_cast<int>(blocks.size());
        double x = 0;
        for (int b = 1; b <= static_cast<int>(blocks.size()); ++b) {
            Inp05.blockSection[s][b] = blocks[b - 1].first;
            Inp05.blockLength[s][b] = blocks[b - 1].second;
            // Both states get the same extents. Positions restart at 0 in each span: blocks of 5.0
            // and 7.0 give 0 to 5 and 5 to 12.
            for (TateValSpanRecord* r : {&Inp09.normal[s], &Inp09.seismic[s]}) {
                r->blockStart[b] = x;
                r->blockEnd[b] = x + blocks[b - 1].second;
            }
            x += blocks[b - 1].second;
        }
    }

    // Per block of the E_om tables: the B, L and h_n lines, the layer rows and E_om.
    std::vector<std::vector<std::string>> EomBlocks()
    {
        // The lines are sorted by their leading text, including the full-width blanks. A span
        // heading has to come before the other lines, because they are appended to the latest
        // block.
        Out_vertical_sub::WriteEomTable(*zv);
        const std::vector<std::string> doc = Document();
        std::vector<std::vector<std::string>> blocks;
        int table = 0;
        for (const std::string& l : doc) {
            const std::string t = TextOf(l);
            if (t.rfind("スパン", 0) == 0) {
                blocks.push_back({t});
            } else if (t.rfind("　　Ｂ", 0) == 0 || t.rfind("　　Ｌ", 0) == 0 || t.rfind("　　ｈ", 0) == 0 ||
                       t.rfind("　　Ｅ", 0) == 0) {
                blocks.back().push_back(t);
            } else if (l == "@Chart_End;") {
                // A table is added when its end mark is met, which keeps its rows between the h_n
                // and E_om lines. The counter picks the matching table, and cell 0 of each row,
                // which is not printed text, is left out.
                for (const auto& row : Rows(doc, table++))
                    blocks.back().push_back(row.at(1) + "|" + row.at(2) + "|" + row.at(3) + "|" + row.at(4));
            }
        }
        return blocks;
    }
};

} // namespace

TEST_F(JibanBasis, EomTablesCutTheLayersAsTheCalculationDoes)
{
    const std::vector<std::vector<std::string>> expected = {
        {"スパン 1 - 1", "　　Ｂ@_{ }　＝3.200（m）", "　　Ｌ@_{ }　＝10.000（m）", "　　ｈ@_{n}　＝5.000（m）",
         "層|層厚|深度|Ｅ@_{i}", "|（m）|（m）|（kN/m@^{2}）", "1|  3.000|  4.000|  2000.00",
         "2|  2.000|  6.000|  3500.13", "合計|  5.000||", "　　Ｅ@_{om}　＝1234.568（kN/m@^{2}）"},
        // The 0.8 m slab starts 0.2 m deeper than the thinnest used one (0.6, not the unused 0.3).
        {"スパン 2 - 1", "　　Ｂ@_{ }　＝3.400（m）", "　　Ｌ@_{ }　＝12.500（m）", "　　ｈ@_{n}　＝4.800（m）",
         "層|層厚|深度|Ｅ@_{i}", "|（m）|（m）|（kN/m@^{2}）", "1|  2.800|  4.000|  2000.00",
         "2|  2.000|  6.000|  3500.13", "合計|  4.800||", "　　Ｅ@_{om}　＝2000.000（kN/m@^{2}）"},
        {"スパン 2 - 2", "　　Ｂ@_{ }　＝3.200（m）", "　　Ｌ@_{ }　＝7.000（m）", "　　ｈ@_{n}　＝5.000（m）",
         "層|層厚|深度|Ｅ@_{i}", "|（m）|（m）|（kN/m@^{2}）", "1|  3.000|  4.000|  2000.00",
         "2|  2.000|  6.000|  3500.13", "合計|  5.000||", "　　Ｅ@_{om}　＝1500.250（kN/m@^{2}）"},
    };
    EXPECT_EQ(EomBlocks(), expected);

    // Layer cuts: (foundation, influence depth) -> rows of block 1-1 (thickness|depth) and h_n.
    struct Case {
        // The member hn is loaded into depthTate, so it is the influence depth and not the printed
        // h_n: foundation 2.0 and depth 6.0 give h_n = 4.000.
        double foundation, hn;
        std::vector<std::string> rows;
        std::string hLine;
    };
    const Case cases[] = {
        {2.0, 6.0, {"  2.000|  4.000", "  2.000|  6.000"}, "　　ｈ@_{n}　＝4.000（m）"},   // inside layer 2
        {1.0, 20.0, {"  3.000|  4.000", "  5.000|  9.000"}, "　　ｈ@_{n}　＝8.000（m）"},  // below the last layer
        {1.0, 4.0, {"  3.000|  4.000"}, "　　ｈ@_{n}　＝3.000（m）"},                        // on a boundary
        {1.0, 2.5, {"  1.500|  2.500"}, "　　ｈ@_{n}　＝1.500（m）"},                        // inside the base layer
        {9.0, 20.0, {}, "　　ｈ@_{n}　＝0.000（m）"},                                        // nothing below
    };
    for (const Case& c : cases) {
        Inp02.foundationDepth = c.foundation;
        Inp02.depthTate = c.hn;
        const std::vector<std::string> block = EomBlocks().at(0);
        std::vector<std::string> rows;
        // Entries 0 to 3 are the heading, B, L and h_n, and 4 and 5 the table head; the last two
        // are the total and E_om. With no layer below the foundation the block has 8 entries and
        // the loop does not run. The cut between the first and last bar drops the row number and
        // the modulus.
        for (std::size_t i = 6; i + 2 < block.size(); ++i)
            rows.push_back(block[i].substr(block[i].find('|') + 1, block[i].rfind('|') - block[i].find('|') - 1));
        EXPECT_EQ(rows, c.rows) << c.foundation << " " << c.hn;
        EXPECT_EQ(block.at(3), c.hLine);
    }
}

TEST_F(JibanBasis, EomTablesBreakThePageByTheLayerCount)
{
    // 15 layers: each block counts 25 lines, so two blocks share a page.
    Inp02.layerCount = 15;
    // Depths must keep increasing, here from 13 to 24. The influence depth stays 6.0, so few layer
    // rows are printed, yet the break still follows the layer count.
    for (int i = 4; i <= 15; ++i)
        Inp02.depth[i] = 9.0 + i;
    elsInp.spanCount = Inp05.spanCount = 3;
    Blocks(3, {{0, 4.0}, {0, 4.0}});
    Out_vertical_sub::WriteEomTable(*zv);
    std::vector<std::string> order;
    for (const std::string& l : Document())
        if (l == "@f;" || TextOf(l).rfind("スパン", 0) == 0)
            order.push_back(TextOf(l));
    EXPECT_EQ(order, (std::vector<std::string>{"スパン 1 - 1", "スパン 2 - 1", "@f;", "スパン 2 - 2", "スパン 3 - 1",
                                               "@f;", "スパン 3 - 2"}));
}

TEST_F(JibanBasis, ListsBreakBetweenTheStatesAtTheirThresholds)
{
    struct Case {
        bool entered;
        int linesUsed, blocks;
        int breaks;
    };
    const Case cases[] = {{false, 9, 19, 0}, {false, 9, 20, 1}, {true, 0, 23, 0}, {true, 0, 24, 1}};
    for (const Case& c : cases) {
        SetUp();
        Inp01.inputTateVal = c.entered;
        // Rounds up to spans of at most five blocks: 19 blocks become 5, 5, 5 and 4, and 23 need a
        // fifth span with 3.
        elsInp.spanCount = (c.blocks + 4) / 5;
        for (int s = 1; s <= elsInp.spanCount; ++s)
            Inp09.blockCount[s] = std::min(5, c.blocks - 5 * (s - 1));
        int used = c.linesUsed;
        Out_vertical::WriteJibanReacList(*zv, used);
        const std::vector<std::string> doc = Document();
        EXPECT_EQ(Count(doc, "@f;"), c.breaks) << c.blocks;
        // Table 1 is the earthquake table; two head rows precede one row per block.
        EXPECT_EQ(Rows(doc, 1).size(), c.blocks + 2u);
    }
}

TEST_F(JibanBasis, ListsShowTheCalculatedOrTheEnteredCoefficients)
{
    Out05.coefNormal[2][1][1] = 12345.675;
    Out05.coefNormal[2][1][2] = 4115.2;
    Out05.coefNormal[2][1][3] = 41975.3;
    Out05.coefNormal[2][1][4] = 13991.8;
    Out05.coefSeismic[2][1][1] = 6172.84;
    // Entered values are present as well. 13991.77 differs from the calculated 13991.8, so the
    // expected 13991.80 shows that the calculated result was read.
    Inp09.normal[2].kVertical[1] = 41975.3;
    Inp09.normal[2].kAxial[1] = 13991.77;
    int used = 9;
    Out_vertical::WriteJibanReacList(*zv, used);
    std::vector<std::string> doc = Document();
    const std::string note = "　　　　　　　　　　　　　　　　　　　　　　　　　　　　　　　　　　　　　　　　　　　Ｌ：底版の幅";
    EXPECT_TRUE(Has(doc, "　　　常時"));
    EXPECT_TRUE(Has(doc, "　　地震時"));
    EXPECT_EQ(std::count_if(doc.begin(), doc.end(), [&](const std::string& l) { return TextOf(l) == note; }), 2);
    EXPECT_EQ(Rows(doc, 0).at(1), (std::vector<std::string>{"0", "ブロック番号", "（m）", "（m）", "（kN/m@^{3}）",
                                                            "（kN/m@^{3}）", "（kN/m@^{2}）", "（kN/m@^{2}）"}));
    // Row 3 is block 2-1, after two head rows and block 1-1. L is 3.4 + 0.05 = 3.450 from page 3
    // of the section. The coefficients are printed as stored: 4115.2 times 3.450 would be
    // 14197.44, not 13991.80.
    EXPECT_EQ(Rows(doc, 0).at(3), (std::vector<std::string>{"0", "2－1", "  0.000～  5.000", "  3.450",
                                                            "     12345.6750", "      4115.2000", "   41975.30",
                                                            "   13991.80"}));
    EXPECT_EQ(Rows(doc, 1).at(3).at(4), "      6172.8400");

    SetUp();
    Units(false);
    Inp01.inputTateVal = true;
    Inp09.normal[2].kVertical[1] = 41975.3;
    Inp09.normal[2].kAxial[1] = 13991.775;
    used = 0;
    Out_vertical::WriteJibanReacList(*zv, used);
    doc = Document();
    // The list of entered coefficients has no width column, so the note explaining L must be
    // absent too.
    EXPECT_FALSE(Has(doc, note));
    EXPECT_EQ(Rows(doc, 0).at(0), (std::vector<std::string>{"2", "スパン番号", "位置", "鉛直方向地盤反力係数",
                                                            "水平せん断地盤反力係数"}));
    EXPECT_EQ(Rows(doc, 0).at(1), (std::vector<std::string>{"0", "ブロック番号", "（m）", "（tf/m@^{2}）", "（tf/m@^{2}）"}));
    EXPECT_EQ(Rows(doc, 0).at(3), (std::vector<std::string>{"0", "2－1", "  0.000～  5.000", "   41975.30", "   13991.78"}));
    // One empty line after the normal table only: the document ends with the earthquake table.
    EXPECT_EQ(doc.back(), "@Chart_End;");
}

TEST_F(JibanBasis, KvAndKsTheoryPrintAlphaAndLambda)
{
    struct Case {
        double alpha, lambda;
        bool si;
        std::string alphaText, lambdaText, kvUnit;
    };
    // 1.25 is an exact binary tie, so the expected 1.3 requires halves to round up; rounding to
    // even would give 1.2. The zero case must still print its digits.
    const Case cases[] = {
        {1.0, 0.333, true, "(= 1.0)", "＝0.333", "（kN/m@^{3}）"},
        {1.25, 0.3335, false, "(= 1.3)", "＝0.334", "（tf/m@^{3}）"},
        {0, 0, true, "(= 0.0)", "＝0.000", "（kN/m@^{3}）"},
    };
    for (const Case& c : cases) {
        SetUp();
        Units(c.si);
        Inp01.alphaNormal = c.alpha;
        Inp01.ratioHV = c.lambda;
        Out_vertical::WriteKvTheory(*zv);
        Out_vertical::WriteKsTheory(*zv);
        const std::vector<std::string> doc = Document();
        EXPECT_TRUE(Has(doc, "　　　　　　 α@_{  }　：地盤反力係数の推定に用いる係数  " + c.alphaText));
        EXPECT_TRUE(Has(doc, "　　　　　　 　@_{ }　 " + c.lambdaText));
        EXPECT_TRUE(Has(doc, "　　　　　　 ｋ@_{v }　：鉛直方向地盤反力係数 " + c.kvUnit));
        EXPECT_TRUE(Has(doc, "　　　　　　 ｋ@_{s}　：水平せん断地盤反力係数 " + c.kvUnit));
        // The figures stand in the cells as written, each cell spanning two rows.
        EXPECT_EQ(Count(doc, "2;剛体@c/2c;{@Grap=Egoutai.dxf;}@/2@c/2c;β･1≦1.5の場合@c/2c;"), 1);
        EXPECT_EQ(Count(doc, "2;弾性体@c/2c;{@Grap=Edanseitai.dxf;}a/2@c/2c;β･1＞1.5の場合@c/2c;"), 1);
    }
    Inp02.depthTate = 12.3456;
    Out_vertical::WriteEomTheory(*zv);
    EXPECT_TRUE(Has(Document(),
                    "　　　　　　 ｈ@_{ n}　：影響を調べなければならない深さで、載荷幅の3倍以上とする。 (= 12.346 m)"));
}

TEST_F(JibanBasis, DamagedCountsAndUndefinedSectionsPrintDashes)
{
    Inp05.blockSection[1][1] = 10;  // no section 11
    // Section numbers are raised by one to find the page, so -3 leads to no page, just as 10 does.
    Inp05.blockSection[2][1] = -3;
    elsInp.spanCount = 40;          // beyond the tables
    Inp09.blockCount[2] = 9;
    Inp02.layerCount = 99;
    const auto blocks = EomBlocks();
    ASSERT_EQ(blocks.size(), 1u + 5u); // span 1 and the five blocks span 2 can hold
    EXPECT_EQ(blocks[0].at(1), "　　Ｂ@_{ }　＝----（m）");
    EXPECT_EQ(blocks[0].at(2), "　　Ｌ@_{ }　＝----（m）");
    EXPECT_EQ(blocks[1].at(0), "スパン 2 - 1");
    EXPECT_EQ(blocks[3].at(1), "　　Ｂ@_{ }　＝----（m）"); // span 2 of the axis has two blocks only
    int used = 9;
    Out_vertical::WriteJibanReacList(*zv, used);
    const auto rows = Rows(Document());
    ASSERT_EQ(rows.size(), 2u + 6u);
    EXPECT_EQ(rows[2].at(3), "----");
    // Block 2-2 still refers to section 0, so it prints 3.2 + 0.05 = 3.250: one undefined section
    // does not disturb its neighbours.
    EXPECT_EQ(rows[4].at(3), "  3.250");
    EXPECT_EQ(rec.Count(), 0u);
}
