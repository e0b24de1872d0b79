// The tables of the results half: combinations, camber, per-span lists, joint displacements and
// section-force extremes.
#include "tests/report/chapters/ResultFixture.h"

namespace {

using Row = std::array<double, 9>;

std::string Marked(const std::string& t)
{
    return "{@BColor=yellow;@Underline=single;" + t + "}";
}

} // namespace

TEST_F(ResultTest, CombinationAndCamberTablesAreTheGoldenDocuments)
{
    // Combination 1 ordinary in both states, 2 only the base of its earthquake superposition,
    // 3 not calculated in the normal state.
    Inp08.caseModeN[1] = 1;
    Inp08.caseModeN[2] = 2;
    Inp08.caseModeE[1] = 1;
    Inp08.caseModeE[2] = 2;
    Inp08.caseModeE[3] = 1;
    const char* names[] = {"", "自重＋内水          ", "地震                ", "C3                  "};
    for (int c = 1; c <= 3; ++c) {
        Inp08.caseNameN[c] = names[c];
        Inp08.caseNameE[c] = names[4 - c];
        Inp08.caseFactorN[c] = 1.5;
        Inp08.caseFactorE[c] = 1.0 + 0.25 * c;
        for (int k = 1; k <= c; ++k)
            Inp08.caseUseN[c][k] = Inp08.caseUseE[c][4 - k] = true;
    }
    Out_vertical::WriteConbineTable(*zv);
    const std::vector<std::string> combinations = Document();
    EXPECT_EQ(combinations, Golden("result-combinations.txt", combinations));

    // 11 camber points: a second block with one filled column.
    mInp12.camberCount = 11;
    for (int i = 1; i <= 11; ++i) {
        mInp12.camberPos[i] = 2.5 * (i - 1);
        mInp12.camberValue[i] = i == 1 ? 0.05 : 0.001 * i;
    }
    Out_vertical::WriteCamberTable(*zv);
    const std::vector<std::string> camber = Document();
    EXPECT_EQ(camber, Golden("result-camber.txt", camber));

    // The number of row blocks follows the count (at most five).
    for (const auto& [count, rows] : {std::pair{0, 3}, {10, 3}, {11, 6}, {50, 15}, {70, 15}}) {
        mInp12.camberCount = count;
        Out_vertical::WriteCamberTable(*zv);
        EXPECT_EQ(Rows(Document()).size(), static_cast<std::size_t>(rows)) << count;
    }
}

TEST_F(ResultTest, SpanTablesMarkExtremesAndJudgeRelativeSettlement)
{
    Spans({10, 6});
    Inp01.relativeAllowMm = 50;
    // The allowance by block needs blocks that fill the spans: span 1 has one of 10 m on a section
    // whose page-4 width gives 10 × 2 % × 1.0 m = 20 mm; span 2 has blocks only up to 5 m.
    Inp01.relativeAllowPct = 2;
    Inp05.spanCount = 2;
    Inp05.blockCount[1] = 1;
    Inp05.blockLength[1][1] = 10;
    Inp05.blockCount[2] = 1;
    Inp05.blockLength[2][1] = 6;
    Inp07.page[1][4].footingWidth = 1.0;
    const std::vector<OutSpanRows> spans = {
        {0, 0, 0,
         {Row{0, 1, 0.5, 10, 30.04, 5, 7, -3, 2},      // r 20.0 (20.04 rounds): OK at the limit
          Row{5, 1, 0.5, 10, 30.06, 5, -7, 4, 2},      // r 20.1: OUT
          Row{10, 2, 0.5, 10, 9.96, 6, 7, 4, 1}}},     // r -0.04 → 0.0: the branch of r ≥ 0
        {0, 0, 0, {Row{0, 0, 0, 0, -50, 0, 0, 0, 0}, Row{3, 0, 0, 0, -50.1, 0, 0, 0, 0}}},
    };
    WriteOut(4, OutText(spans));
    Vertical_chart2::ReadTateOutFiles();
    Vertical_chart2::WriteSpanResultTables(*zv, 4);
    Vertical_chart2::WriteSpanResultTables(*zv, 10); // a file that is missing
    const std::vector<std::string> doc = Document();

    EXPECT_TRUE(Has(doc, "　　1スパン目（照査位置数 3箇所）"));
    EXPECT_TRUE(Has(doc, "　　2スパン目（照査位置数 2箇所）"));
    const auto rows = Rows(doc, 0);
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[1][12], "（kN/m）"); // the reaction per metre of culvert
    const std::vector<std::string> first = {"0", " 0.000", Marked("   1.0"), "   0.5", Marked("  10.0"), "  30.0",
                                            "  20.0", "  20.0", "OK", Marked("      5.00"), Marked("       7.00"),
                                            Marked("      -3.00"), Marked("      2.00")};
    EXPECT_EQ(rows[3], first);
    EXPECT_EQ(rows[4][6], "  20.1");
    EXPECT_EQ(rows[4][8], "OUT");
    EXPECT_EQ(rows[4][10], Marked("      -7.00"));
    EXPECT_EQ(rows[4][11], Marked("       4.00")); // equal maxima both marked
    EXPECT_EQ(rows[5][6], "   0.0");
    EXPECT_EQ(rows[5][7], "  20.0");
    EXPECT_EQ(rows[5][8], "OK");
    EXPECT_EQ(rows[5][12], Marked("      1.00"));
    EXPECT_EQ(rows[5][3], "   0.5"); // the body's axial displacement is never marked

    const auto second = Rows(doc, 1);
    ASSERT_EQ(second.size(), 5u);
    EXPECT_EQ(second[3][7], " -50.0"); // negative: the plain allowance
    EXPECT_EQ(second[3][8], "OK");
    EXPECT_EQ(second[4][6], " -50.1");
    EXPECT_EQ(second[4][8], "OUT");

    // The missing file: headings with no points, header rows only, the note after each.
    EXPECT_TRUE(Has(doc, "　　1スパン目（照査位置数 0箇所）"));
    EXPECT_EQ(Rows(doc, 2).size(), 3u);
    EXPECT_EQ(Rows(doc, 3).size(), 3u);
    EXPECT_EQ(std::count_if(doc.begin(), doc.end(),
                            [](const std::string& l) { return TextOf(l).rfind("　　※ 下線部：", 0) == 0; }),
              4);

    // A positive r beyond the blocks of the span has no allowance and is OUT.
    Spans({6});
    Inp05.spanCount = 1;
    Inp05.blockLength[1][1] = 6;
    WriteOut(4, OutText({{0, 0, 0, {Row{6.0004, 0, 0, 0, 0.1, 0, 0, 0, 0}}}}));
    Vertical_chart2::ReadTateOutFiles();
    Vertical_chart2::WriteSpanResultTables(*zv, 4);
    const auto beyond = Rows(Document(), 0);
    EXPECT_EQ(beyond[3][7], "   0.0");
    EXPECT_EQ(beyond[3][8], "OUT");

    // Judged on both printed columns: 20.049 prints 20.0 against 20.0; -49.98
    // prints -50.0 against an allowance of 49.96 that prints -50.0.
    Spans({10});
    Inp05.blockLength[1][1] = 10;
    Inp01.relativeAllowMm = 49.96;
    WriteOut(4, OutText({{0, 0, 0, {Row{1, 0, 0, 10, 30.049, 0, 0, 0, 0}, Row{2, 0, 0, 0, -49.98, 0, 0, 0, 0}}}}));
    Vertical_chart2::ReadTateOutFiles();
    Vertical_chart2::WriteSpanResultTables(*zv, 4);
    const auto edges = Rows(Document(), 0);
    ASSERT_EQ(edges.size(), 5u);
    EXPECT_EQ(edges[3][6], "  20.0");
    EXPECT_EQ(edges[3][7], "  20.0");
    EXPECT_EQ(edges[3][8], "OK");
    EXPECT_EQ(edges[4][6], " -50.0");
    EXPECT_EQ(edges[4][7], " -50.0");
    EXPECT_EQ(edges[4][8], "OK");
}

TEST_F(ResultTest, RelativeSettlementIsTheDecimalDifferenceRoundedOnce)
{
    // Culvert minus ground of the 3-decimal columns: in binary 157.650 - 159.000 is
    // -1.34999…94, 145.957 - 136.007 is 9.94999…89 and 150.000 - 150.345 is -0.34499…886; their
    // decimal halves round away from zero, in the columns and in the extremes.
    Spans({10, 6});
    Inp01.relativeAllowMm = 50;
    WriteOut(4, OutText({{0, 0, 0,
                          {Row{1, 0, 0, 159.000, 157.650, 0, 0, 0, 0}, Row{2, 0, 0, 136.007, 145.957, 0, 0, 0, 0},
                           Row{3, 0, 0, 160.000, 157.655, 0, 0, 0, 0}}},
                         {0, 0, 0, {Row{0, 0, 0, 150.345, 150.000, 0, 0, 0, 0}}}}));
    Vertical_chart2::ReadTateOutFiles();
    Vertical_chart2::WriteSpanResultTables(*zv, 4);
    Out_vertical::WriteForceSummaryTable(*zv, 4);
    const std::vector<std::string> doc = Document();
    const auto rows = Rows(doc, 0);
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[3][6], "  -1.4");
    EXPECT_EQ(rows[4][6], "  10.0");
    EXPECT_EQ(rows[5][6], "  -2.3");
    const auto summary = Rows(doc, 2);
    ASSERT_EQ(summary.size(), 6u);
    EXPECT_EQ(summary[3][10], "  -2.35");
    EXPECT_EQ(summary[3][11], "   9.95");
    EXPECT_EQ(summary[4][10], "  -0.35");
    EXPECT_EQ(summary[5][10], "{@Underline=single;  -2.35}");
}

TEST_F(ResultTest, JointTableShowsBothSidesOfEveryJoint)
{
    Spans({8, 8, 8});
    Inp11.spring[1][4] = 0.25;
    const std::vector<OutSpanRows> spans = {
        {0, 0, 0, {Row{0, 0, 1.25, 0, 10, 0, 0, 0, 0}, Row{8, 0, 1.5, 0, 12.5, 0, 0, 0, 0}}},
        {0.4, -1.2345, 0.01, {Row{0, 0, 2, 0, 13.0004, 0, 0, 0, 0}, Row{8, 0, 2.5, 0, 14, 0, 0, 0, 0}}},
        {0, 0, -0.0025, {Row{0, 0, 3, 0, 15, 0, 0, 0, 0}, Row{8, 0, 3.5, 0, 16, 0, 0, 0, 0}}},
    };
    WriteOut(1, OutText(spans));
    Vertical_chart2::ReadTateOutFiles();
    Out_vertical::WriteJointDispTable(*zv, 1);
    auto rows = Rows(Document());
    ASSERT_EQ(rows.size(), 6u);
    const std::vector<std::vector<std::string>> expected = {
        {"0", "始点", "    1.250", "----", "   10.000", "----", "----", "----", "----"},
        {"0", "スパン(2-1)間", "    2.000-(    1.500)", "  0.400", "   13.000-(   12.500)", " -1.235", "  0.250",
         " 0.01000", "  0.573"},
        {"0", "スパン(3-2)間", "    3.000-(    2.500)", "  0.000", "   15.000-(   14.000)", "  0.000", "  0.000",
         "-0.00250", " -0.143"},
        {"0", "終点", "    3.500", "----", "   16.000", "----", "----", "----", "----"},
    };
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(rows[2 + i], expected[i]) << i;

    // A span without points (a file that ended early): its cells read "----".
    WriteOut(1, OutText(spans).substr(0, OutText(spans).find("    2 ")));
    Vertical_chart2::ReadTateOutFiles();
    Out_vertical::WriteJointDispTable(*zv, 1);
    rows = Rows(Document());
    EXPECT_EQ(rows[3], (std::vector<std::string>{"0", "スパン(2-1)間", "----", "----", "----", "----", "  0.250", "----",
                                                 "----"}));
    EXPECT_EQ(rows[5][2], "----");

    // One span: start and end only.
    Spans({8});
    WriteOut(1, OutText({spans[0]}));
    Vertical_chart2::ReadTateOutFiles();
    Out_vertical::WriteJointDispTable(*zv, 1);
    rows = Rows(Document());
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[3][4], "   12.500");
    EXPECT_EQ(Out_vertical::RadToDeg(3.14159265358979), 180);
}

TEST_F(ResultTest, ForceSummaryGivesSpanAndWholeExtremes)
{
    Spans({5, 5});
    Units(false);
    const std::vector<OutSpanRows> spans = {
        {0, 0, 0, {Row{0, 0, 0, 1, 2.5, -1234567.891, 3, -4, 0}, Row{5, 0, 0, 0, 0, 10, -3, 5.555, 0}}},
        {0, 0, 0, {Row{0, 0, 0, 0, -1.25, 0, 0, 9, 7}, Row{5, 0, 0, 0, 0, 0, 0, 0, -7}}},
    };
    WriteOut(12, OutText(spans));
    Vertical_chart2::ReadTateOutFiles();
    Out_vertical::WriteForceSummaryTable(*zv, 12);
    Out_vertical::WriteForceSummaryTable(*zv, 3); // missing: zeros
    const std::vector<std::string> doc = Document();
    const auto rows = Rows(doc, 0);
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[1], (std::vector<std::string>{"4,1,4,8,12,16,20", "番号", "（tf）@2c", "", "（tf）@2c", "", "（tf･m）@2c",
                                                 "", "（tf/m）@2c", "", "(mm)@2c", ""}));
    EXPECT_EQ(rows[3], (std::vector<std::string>{"0", "スパン1", "-1234567.89", "    10.00", "    -3.00", "     3.00",
                                                 "     -4.00", "      5.56", "      0.00", "      0.00", "   0.00",
                                                 "   1.50"}));
    auto u = [](const char* t) { return std::string("{@Underline=single;") + t + "}"; };
    EXPECT_EQ(rows[5], (std::vector<std::string>{"0", "全スパン", u("-1234567.89"), u("    10.00"), u("    -3.00"),
                                                 u("     3.00"), u("     -4.00"), u("      9.00"), u("     -7.00"),
                                                 u("      7.00"), u("  -1.25"), u("   1.50")}));
    const auto zeros = Rows(doc, 1);
    EXPECT_EQ(zeros[3][2], "     0.00");
    EXPECT_EQ(zeros[5][11], u("   0.00"));
    EXPECT_TRUE(Has(doc, "軸力(＋)：引張り"));
}
