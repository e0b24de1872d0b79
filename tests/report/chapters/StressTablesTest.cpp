// The stress-check tables: allowable stresses, ratios and judgements at their edges, the largest
// ratios with their cases, and the rows and "----" columns of the detail table.
#include "report/chapters/Out_verticalStress.h"
#include "tests/report/chapters/ResultFixture.h"

namespace {

using Out_vertical::CheckValue;
using Out_vertical::StressCaseFlags;
using Out_vertical::StressFactors;

// Expected text of a cell printed underlined, which the tests use for a ratio that fails its
// check.
std::string U(const std::string& t)
{
    return "{@Underline=single;" + t + "}";
}

// Each test changes the global input and result records from the baseline in SetUp, has Summary or
// Detail write one table from them, and compares the parsed cells. Changes to records, factors or
// flags must therefore come before the call whose rows are examined.
class StressTest : public ResultTest {
protected:
    void SetUp() override
    {
        ResultTest::SetUp();
        Spans({10, 10});
        // Round allowables keep the ratios readable: σc 5, σs 50 and τm 0.5 in a normal case each
        // give 0.50. The bars have separate values for the normal and earthquake states.
        Inp01.allowConcComp = 10;
        Inp01.allowRebarNormal = 100;
        Inp01.allowRebarSeismic = 200;
        Inp01.allowConcShear = 1;
        for (int s = 1; s <= 2; ++s) {
            KukeiSpanRecord& sec = mInp13.span[s];
            sec.width = 0.85;
            sec.height = 1.2;
            sec.topBar1Dia = 13;
            sec.topBar1Count = 5;
            sec.topBar1Cover = 70;
            // The bottom bars differ from the top ones in diameter, count and cover, so a table
            // that takes the wrong side's bars shows it.
            sec.bottomBar1Dia = 22;
            sec.bottomBar1Count = 12;
            sec.bottomBar1Cover = 80;
        }
        factors.fill(1.0);
        flags.fill(true);
        // Case columns run from 1 to 6, so index 0 belongs to no case.
        flags[0] = false;
    }

    // The check entry of case column k (1-3 normal, 4-6 earthquake) of the variant without camber.
    static TateSpanRecord& Entry(int k, int span = 1)
    {
        // Columns 4 to 6 map to cases 1 to 3 of the earthquake variant: k = 5 gives case 2 of
        // kVariantE.
        return Out06.result[k <= 3 ? kVariantN : kVariantE][k <= 3 ? k : k - 3].span[span];
    }
    // Both sides calculated with the same stresses.
    static void Set(int k, double sigmaC, double sigmaS, double tauM, int span = 1)
    {
        TateSpanRecord& e = Entry(k, span);
        for (int side = 1; side <= 2; ++side) {
            // A method other than 0 marks the side as having a result. Using the side number gives
            // side 1 method 1, printed as 矩形断面, where 2 prints as Ｔ形断面.
            e.method[side] = side;
            e.value[static_cast<int>(CheckValue::sigmaC)][side] = sigmaC;
            e.value[static_cast<int>(CheckValue::sigmaS)][side] = sigmaS;
            e.value[static_cast<int>(CheckValue::tauM)][side] = tauM;
        }
    }

    std::vector<std::vector<std::string>> Summary()
    {
        // Tests call this repeatedly and expect five rows each time, so Document() has to return
        // only the table just written.
        Out_vertical::WriteStressSummaryTable(*zv, 2, factors, flags);
        return Rows(Document());
    }
    std::vector<std::vector<std::string>> Detail(int side = 1, int span = 1)
    {
        Out_vertical::WriteStressDetailTable(*zv, side, 2, span, factors, flags);
        auto rows = Rows(Document());
        for (auto& r : rows) // the item column is left-aligned: "@l"
            if (r.size() > 1 && r[1].size() >= 2 && r[1].ends_with("@l"))
                r[1].resize(r[1].size() - 2);
        return rows;
    }
    // The row of a detail table by its item text (the n-th of that text).
    static std::vector<std::string> RowOf(const std::vector<std::vector<std::string>>& rows, const std::string& item,
                                          int nth = 0)
    {
        // The counter drops only when the text matches, because && stops earlier otherwise. With
        // nth = 1 the first 使用鉄筋 is passed over and the second, for the second bar layer, is
        // returned.
        for (const auto& r : rows)
            if (r.size() > 1 && r[1] == item && nth-- == 0)
                return r;
        ADD_FAILURE() << "no row " << item;
        // Ten empty cells let callers index up to column 9 after the failure is recorded, without
        // reading out of range.
        return std::vector<std::string>(10);
    }

    // Both arrays are indexed by case column; a factor multiplies the allowable stresses of its
    // column.
    StressFactors factors{};
    StressCaseFlags flags{};
};

} // namespace

TEST_F(StressTest, RatiosAndJudgementsAtTheirEdges)
{
    // σc against σca = 10 (or 0); only normal case 1 takes part.
    struct Case {
        // The judgement follows the ratio as printed: 9.95 / 10 = 0.995 prints as 1.00 and is OUT,
        // although the stress is below the allowable. Rounding 0.99496 in two steps would give
        // 0.995 and then 1.00, hence the 9.9496 case.
        double sigmaC, allowable;
        std::string cell, judgement;
    } cases[] = {
        {9.94, 10, " 0.99", "OK"},
        {9.9496, 10, " 0.99", "OK"}, // 0.99496 rounds once to 0.99
        {9.95, 10, U(" 1.00"), "OUT"},
        {12.34, 10, U(" 1.23"), "OUT"},
        {123.4, 10, U("12.34"), "OUT"},
        {5, 0, U("----"), "OUT"}, // a stress against no allowable value never passes
        {0, 0, " 0.00", "OK"},
    };
    flags = {false, true, false, false, false, false, false};
    for (const Case& c : cases) {
        Inp01.allowConcComp = c.allowable;
        // σs = 50 / 100 and τm = 0.5 / 1 both stay at 0.50, so σc alone decides the judgement.
        Set(1, c.sigmaC, 50, 0.5);
        const auto rows = Summary();
        // One header row, then a top slab row and a bottom slab row for each of the two spans.
        ASSERT_EQ(rows.size(), 5u) << c.sigmaC;
        EXPECT_EQ(rows[0], (std::vector<std::string>{"0", "スパン番号", "引張側", "σ@_{c}/σ@_{ca}", "抽出ケース",
                                                     "σ@_{s}/σ@_{sa}", "抽出ケース", "τ@_{m}/τ@_{ma}", "抽出ケース",
                                                     "判定"}));
        EXPECT_EQ(rows[1][3], c.cell) << c.sigmaC;
        EXPECT_EQ(rows[1][4], "常時ケース1");
        EXPECT_EQ(rows[1][5], " 0.50");
        EXPECT_EQ(rows[1][9], c.judgement) << c.sigmaC;
        EXPECT_EQ(rows[2][9], c.judgement);

        const auto detail = Detail();
        EXPECT_EQ(RowOf(detail, " σ@_{c} / σ@_{ca} ＜ 1.00")[4], c.cell) << c.sigmaC;
    }
}

TEST_F(StressTest, SummaryTakesTheLargestRatioOfEachStressWithItsCase)
{
    Spans({10, 10, 10});
    // SetUp fills only spans 1 and 2, so the third needs a section before span 2 loses its own.
    mInp13.span[3] = mInp13.span[2];
    mInp13.span[2].width = 0; // no section: no rows
    // σc largest in earthquake 2; σs ties between normal 1 and earthquake 3 (the earlier stays);
    // τm largest in normal 3.
    Set(1, 5, 90, 0.1, 1);
    Set(4, 5, 60, 0.1, 1);
    Set(5, 8, 10, 0.1, 1);
    Set(2, 1, 10, 0.1, 1);
    Set(3, 1, 10, 0.8, 1);
    // 180 / 200 equals the 90 / 100 of normal case 1, which makes the tie at 0.90.
    Set(6, 1, 180, 0.1, 1);
    for (int k = 1; k <= 6; ++k)
        Set(k, 1, 1, 0.01, 3);
    const auto rows = Summary();
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[1], (std::vector<std::string>{"4,1,1", "スパン1@c/2", "頂版", " 0.80", "地震時ケース2", " 0.90", "常時ケース1",
                                                 " 0.80", "常時ケース3", "OK"}));
    EXPECT_EQ(rows[2][1], "");
    EXPECT_EQ(rows[2][2], "底版");
    EXPECT_EQ(rows[3][1], "スパン3@c/2"); // over both rows

    // With the factor off for the bars, 1.5 in earthquake 3 still raises σca and τma, not σsa.
    Inp01.increaseMode = 1;
    // σca becomes 10 × 1.5 = 15 and τma 1.5, so 14.9 prints as 0.99 and 1.4 as 0.93.
    factors[6] = 1.5;
    Set(6, 14.9, 198, 1.4, 1);
    const auto off = Summary();
    EXPECT_EQ(off[1][3], " 0.99");
    EXPECT_EQ(off[1][4], "地震時ケース3");
    EXPECT_EQ(off[1][5], " 0.99"); // 198 / 200
    EXPECT_EQ(off[1][6], "地震時ケース3");
    EXPECT_EQ(off[1][7], " 0.93");
    EXPECT_EQ(off[1][9], "OK");
    // With the factor applied to the bars, earthquake 3 falls to 0.66 and the 0.90 of normal case
    // 1 is the largest again.
    Inp01.increaseMode = 0;
    const auto on = Summary(); // 198 / 300
    EXPECT_EQ(on[1][5], " 0.90");
    EXPECT_EQ(on[1][6], "常時ケース1");
}

TEST_F(StressTest, NothingCheckedIsNoPass)
{
    // No column takes part, or the one that does holds no result (its method 0).
    Set(1, 50, 500, 5);
    // The stresses set above are five times each allowable, so a column wrongly taken in would
    // show 5.00 and OUT instead of dashes.
    for (int variant = 0; variant < 2; ++variant) {
        if (variant == 0) {
            flags.fill(false);
        } else {
            flags = {false, true, false, false, false, false, false};
            Entry(1).method[1] = Entry(1).method[2] = 0;
        }
        const auto rows = Summary();
        ASSERT_EQ(rows.size(), 5u);
        for (int i : {3, 4, 5, 6, 7, 8, 9})
            EXPECT_EQ(rows[1][i], "----") << variant << " " << i;
        const auto detail = Detail();
        for (const auto& r : detail) {
            // Skips the two header rows; columns 4 to 9 are the six cases.
            if (r.size() == 10 && r[1] != "" && r[1] != "項目") {
                for (int i = 4; i <= 9; ++i)
                    EXPECT_EQ(r[i], "----") << r[1];
            }
        }
    }
}

TEST_F(StressTest, DetailRowsFollowTheAxialModeAndInactiveColumnsShowDashes)
{
    const std::vector<std::string> always = {
        "モーメント", "せん断力", "部材幅", "部材高", "有効高", "使用鉄筋", "１段目", "使用鉄筋", "２段目", "鉄筋量",
        "中立軸", "コンクリート圧縮応力度", "鉄筋引張応力度", "平均せん断応力度", "コンクリート許容圧縮応力度",
        "鉄筋の許容引張応力度", "許容平均せん断応力度", " σ@_{c} / σ@_{ca} ＜ 1.00", " σ@_{s} / σ@_{sa} ＜ 1.00",
        " τ@_{m} / τ@_{ma} ＜ 1.00"};
    for (int k = 1; k <= 6; ++k)
        Set(k, 5, 50, 0.5);
    for (int mode = 0; mode <= 4; ++mode) {
        OPTTATE.axialMode = mode;
        std::vector<std::string> expected = always;
        // 軸力 must go in before 計算方法 is put at the front; in the other order, begin() + 2 would
        // place it ahead of せん断力.
        if (mode != 0)
            expected.insert(expected.begin() + 2, "軸力");
        if (mode == 2 || mode == 4)
            expected.insert(expected.begin(), "計算方法");
        const auto rows = Detail();
        // The two extra rows are the header.
        ASSERT_EQ(rows.size(), expected.size() + 2) << mode;
        for (std::size_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ(rows[i + 2][1], expected[i]) << mode;
    }

    // Normal case 2 not taken part: its column is "----" everywhere, header cells kept.
    flags[2] = false;
    Entry(5).method[1] = 0; // earthquake 2 has no result for the top slab
    Entry(3).method[1] = 2;
    // Without a second layer its 使用鉄筋 row would be dashes in the active columns too, and the check
    // on column 4 below would fail.
    mInp13.span[1].topBar2Dia = 13;
    mInp13.span[1].topBar2Count = 3;
    mInp13.span[1].topBar2Cover = 140;
    const auto rows = Detail();
    EXPECT_EQ(rows[0], (std::vector<std::string>{"4,1,3,5,8,10,14,16", "項目", "記号", "単位", "", "常時", "", "", "地震時", ""}));
    EXPECT_EQ(rows[1], (std::vector<std::string>{"0", "", "", "", "ケース1", "ケース2", "ケース3", "ケース1",
                                                 "ケース2", "ケース3"}));
    for (std::size_t i = 2; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i][5], "----") << rows[i][1];
        EXPECT_EQ(rows[i][8], "----") << rows[i][1];
        EXPECT_NE(rows[i][4], "----") << rows[i][1];
    }
    // This row exists because the loop above left axialMode at 4.
    EXPECT_EQ(RowOf(rows, "計算方法")[4], "矩形断面");
    EXPECT_EQ(RowOf(rows, "計算方法")[6], "Ｔ形断面");
}

TEST_F(StressTest, DetailPrintsTheSectionTheBarsAndTheAllowableStresses)
{
    OPTTATE.axialMode = 1;
    flags = {false, true, false, false, true, false, false};
    factors[1] = 1.0;
    factors[4] = 1.5;
    Set(1, 5, 50, 0.5);
    Set(4, 5, 50, 0.5);
    for (int k : {1, 4}) {
        TateSpanRecord& e = Entry(k);
        // Moment and shear are expected without their sign, whereas the axial force keeps its
        // minus.
        e.value[static_cast<int>(CheckValue::moment)][1] = -12.3456;
        e.value[static_cast<int>(CheckValue::shear)][1] = -4.5;
        e.value[static_cast<int>(CheckValue::axial)][1] = -7.25;
        e.value[static_cast<int>(CheckValue::effDepth)][1] = 1130;
        e.value[static_cast<int>(CheckValue::steelArea)][1] = 633.5;
        e.value[static_cast<int>(CheckValue::neutralAxis)][1] = 95.04;
    }
    mInp13.span[1].topBar2Cover = 140; // a cover entered for a layer without bars
    Inp01.allowConcShear = 0.39;
    // Width and height are entered as 0.85 and 1.2 and print as 850 and 1200, while the effective
    // depth of 1130 prints unscaled.
    struct Expect {
        std::string item;
        int nth;
        std::string normal, quake;
    } expected[] = {
        {"モーメント", 0, "   12.346", "   12.346"},
        {"せん断力", 0, "    4.500", "    4.500"},
        {"軸力", 0, "   -7.250", "   -7.250"},
        {"部材幅", 0, "  850", "  850"},
        {"部材高", 0, " 1200", " 1200"},
        {"有効高", 0, " 1130", " 1130"},
        {"使用鉄筋", 0, "D13× 5本", "D13× 5本"},
        {"１段目", 0, "   70", "   70"},
        {"使用鉄筋", 1, "----", "----"},
        {"２段目", 0, "  140", "  140"},
        {"鉄筋量", 0, "  633.5", "  633.5"},
        {"中立軸", 0, "   95.0", "   95.0"},
        {"コンクリート許容圧縮応力度", 0, "   10.0", "   15.0"},
        {"鉄筋の許容引張応力度", 0, "  100.0", "  300.0"},
        {"許容平均せん断応力度", 0, "   0.39", "   0.58"}, // 0.585 truncated
    };
    auto rows = Detail();
    for (const Expect& e : expected) {
        const auto r = RowOf(rows, e.item, e.nth);
        ASSERT_EQ(r.size(), 10u) << e.item;
        EXPECT_EQ(r[4], e.normal) << e.item;
        EXPECT_EQ(r[7], e.quake) << e.item;
        // Column 5 is normal case 2, which the flags leave out.
        EXPECT_EQ(r[5], "----") << e.item;
    }
    // Without the factor for the bars both states print their basic σsa.
    Inp01.increaseMode = 1;
    rows = Detail();
    // 200 stays 200 instead of becoming 300, while σca still rises from 10 to 15.
    EXPECT_EQ(RowOf(rows, "鉄筋の許容引張応力度")[7], "  200.0");
    EXPECT_EQ(RowOf(rows, "コンクリート許容圧縮応力度")[7], "   15.0");
    // The bottom slab in tension takes the bottom bars; no second layer and no cover: "----".
    rows = Detail(2);
    EXPECT_EQ(RowOf(rows, "使用鉄筋")[4], "D22×12本");
    EXPECT_EQ(RowOf(rows, "２段目")[4], "----");
    EXPECT_EQ(Out_vertical::FormatBarText(13, 0), "----");
    EXPECT_EQ(Out_vertical::FormatCaseLabel(0, 1), "----");
}
