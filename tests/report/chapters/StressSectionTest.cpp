// The stress-check section: when it is written, its order of titles, variants and pages, the
// calculation-condition tables and the theory clause.
#include "report/chapters/Out_verticalStress.h"
#include "tests/report/chapters/ResultFixture.h"

namespace {

using Out_vertical::CheckValue;
using Row = std::array<double, 9>;
using Lines = std::vector<std::string>;

// Page breaks "/", headings "# ", span lines "span N", condition captions and tables "[table]".
Lines Trace(const Lines& doc)
{
    // Reduces the document to its skeleton, so that a test can compare order and page breaks as
    // one list. Each line takes the first branch that fits, and lines that fit none are dropped.
    // The span branch cuts the indent and the suffix by their byte lengths, leaving just the
    // number.
    Lines out;
    for (const std::string& l : doc) {
        const std::string t = ChapterTest::TextOf(l);
        if (l == "@f;")
            out.push_back("/");
        else if (l.rfind("@Title;", 0) == 0)
            out.push_back("# " + t);
        else if (l.rfind("@Chart_Begin;", 0) == 0)
            out.push_back("[table]");
        else if (t.ends_with("スパン目"))
            out.push_back("span " + t.substr(std::string("　　").size(), t.size() - std::string("　　スパン目").size()));
        else if (t.ends_with("の場合の計算条件"))
            out.push_back(t);
        else if (t.find("計算結果ファイル") != std::string::npos)
            out.push_back("! " + t);
        else if (t.empty())
            out.push_back("");
    }
    return out;
}

} // namespace

// Prepares a project in which every combination is calculated and loaded, so that each test only
// has to switch off what it is about. Section() writes the whole stress section and gives back its
// lines; some tests call a single writer on zv instead.
class StressSectionTest : public ResultTest {
protected:
    void SetUp() override
    {
        ResultTest::SetUp();
        Sections(2);
        out1::hasKukeiSection = true;
        // The records count combinations from 1, so index 0 stays untouched. Mode 1 marks a
        // combination as calculated, 0 as not calculated, and a false use flag as one without
        // loads.
        for (int c = 1; c <= 3; ++c) {
            Inp08.caseModeN[c] = Inp08.caseModeE[c] = 1;
            Inp08.caseUseN[c][1] = Inp08.caseUseE[c][1] = true;
            Inp08.caseFactorN[c] = 1.0;
            Inp08.caseFactorE[c] = 1.5;
        }
    }

    // n spans of 10 m, each with a section and one result file holding them.
    void Sections(int n)
    {
        // The result files are written for the same number of spans as the project has, each span
        // with one row at 0 m and one at 10 m. A test that changes the number of spans has to come
        // through here so that both stay in step.
        Spans(std::vector<double>(n, 10.0));
        std::vector<OutSpanRows> spans(n, OutSpanRows{0, 0, 0, {Row{0, 1, 1, 1, 1, 1, 1, 1, 1}, Row{10, 2, 2, 2, 2, 2, 2, 2, 2}}});
        for (int f = 1; f <= 12; ++f)
            WriteOut(f, OutText(spans));
        for (int s = 1; s <= n; ++s) {
            KukeiSpanRecord& sec = mInp13.span[s];
            // Clearing the record first lets a later call bring back a span whose width a test has
            // set to 0.
            sec = {};
            // Metres here, millimetres in the tables: 3.0 is printed as 3000. The two slabs differ
            // in thickness, web width and bars, so a table that takes the wrong slab fails.
            sec.width = 3.0;
            sec.height = 2.5;
            sec.topThick = 0.4;
            sec.topWidth = 0.8;
            sec.bottomThick = 0.45;
            sec.bottomWidth = 0.6;
            sec.topBar1Dia = 19;
            sec.topBar1Count = 20;
            sec.bottomBar1Dia = 22;
            sec.bottomBar1Count = 12;
            sec.bottomBar2Dia = 13;
            sec.bottomBar2Count = 5;
        }
    }

    Lines Section()
    {
        // The file reader is made anew for each call, so result files written or removed since the
        // last call are seen.
        Vertical_chart2::TateOutFiles files;
        Out_vertical::WriteStressSection(*zv, files);
        return Document();
    }
};

TEST_F(StressSectionTest, VariantsTitlesAndPages)
{
    // The same for every case below, since the condition tables are written once whether one
    // variant or two follow.
    const Lines conditions = {"/", "頂版が引張りの場合の計算条件", "[table]", "", "底版が引張りの場合の計算条件", "[table]"};
    auto block = [](const std::string& title) { return Lines{"/", "# " + title, "span 1", "[table]", "span 2", "[table]"}; };
    auto summary = [](const std::string& title) { return Lines{"/", "# " + title, "[table]"}; };
    // Both variants need four things at once: no rigid support, camber on, a camber count above 0
    // and output mode 0. Each of the first four cases breaks just one of them and expects three
    // titles; the last meets them all and expects six, with the variants paired side by side and
    // the summaries at the end.
    struct Case {
        bool rigid, camber;
        int camberCount, outMode;
        std::vector<std::string> titles;
    } cases[] = {
        {true, true, 3, 0, {"応力度－頂版引張り", "応力度－底版引張り", "応力度の集計"}},
        {false, false, 3, 0, {"応力度－頂版引張り", "応力度－底版引張り", "応力度の集計"}},
        {false, true, 0, 0, {"応力度－頂版引張り", "応力度－底版引張り", "応力度の集計"}},
        {false, true, 3, 1, {"応力度－頂版引張り", "応力度－底版引張り", "応力度の集計"}},
        {false, true, 3, 0,
         {"応力度－頂版引張り", "応力度－頂版引張り（キャンバー無し）", "応力度－底版引張り",
          "応力度－底版引張り（キャンバー無し）", "応力度の集計", "応力度の集計（キャンバー無し）"}},
    };
    for (const Case& c : cases) {
        out1::isRigidSupport = c.rigid;
        Inp01.camber = c.camber;
        mInp12.camberCount = c.camberCount;
        OPTTATE.camberOutMode = c.outMode;
        const Lines trace = Trace(Section());
        // Only the presence of this theory heading is checked here; the theory's text has a test
        // of its own.
        const auto theoryEnd = std::find(trace.begin(), trace.end(), "# 中立軸の計算");
        ASSERT_NE(theoryEnd, trace.end());
        EXPECT_EQ(*trace.begin(), "/");
        EXPECT_EQ(trace[1], "# 応力度の計算");
        Lines expected = conditions;
        for (const std::string& t : c.titles) {
            // The summary titles share a prefix and bring one table without span lines; the other
            // titles bring a table for each of the two spans.
            const Lines b = t.rfind("応力度の集計", 0) == 0 ? summary(t) : block(t);
            expected.insert(expected.end(), b.begin(), b.end());
        }
        // One step back from the first caption takes in the page break before it, which is the
        // first entry of the expected list.
        const auto from = std::find(trace.begin(), trace.end(), "頂版が引張りの場合の計算条件") - 1;
        EXPECT_EQ(Lines(from, trace.end()), expected) << c.rigid << c.camber << c.camberCount << c.outMode;
    }

    // Five spans, the second without a section: two span tables under the title, then three.
    Sections(6);
    // A width of 0 marks a span without a section. Spans 1, 3, 4, 5 and 6 are left and keep their
    // own numbers.
    mInp13.span[2].width = 0;
    const Lines trace = Trace(Section());
    const auto top = std::find(trace.begin(), trace.end(), "# 応力度－頂版引張り");
    // Twelve entries: the title, five pairs of span line and table, and the one page break after
    // span 3.
    EXPECT_EQ(Lines(top, top + 12), (Lines{"# 応力度－頂版引張り", "span 1", "[table]", "span 3", "[table]", "/",
                                           "span 4", "[table]", "span 5", "[table]", "span 6", "[table]"}));
    // Eight spans: one empty line between the condition tables; nine: a new page.
    for (const auto& [spans, between] : {std::pair{8, ""}, {9, "/"}}) {
        // Calling this again also gives span 2 its section back, so all eight or nine spans count.
        Sections(spans);
        const Lines t = Trace(Section());
        const auto second = std::find(t.begin(), t.end(), "底版が引張りの場合の計算条件");
        ASSERT_NE(second, t.end());
        EXPECT_EQ(*(second - 1), between) << spans;
    }
}

TEST_F(StressSectionTest, NothingWithoutSectionsAndNoTablesWithoutResults)
{
    // The sections themselves are still in the records; the flag alone has to silence the whole
    // section, page break included.
    out1::hasKukeiSection = false;
    EXPECT_TRUE(Section().empty());

    out1::hasKukeiSection = true;
    for (int f = 1; f <= 12; ++f)
        std::filesystem::remove(out1::tateOutFiles[f]);
    // The condition tables need only the sections, so both remain, while the detail tables and
    // summaries give way to a single message that ends the section.
    const Lines trace = Trace(Section());
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "[table]"), 2);
    EXPECT_EQ(trace.back(), "! 　　　縦方向の計算結果ファイルがないため、応力度の計算結果は出力しない。");
    EXPECT_EQ(std::count_if(trace.begin(), trace.end(), [](const std::string& l) { return l.rfind("# 応力度－", 0) == 0; }),
              0);
}

TEST_F(StressSectionTest, ConditionTablesShowTheSectionsAndCombinationOne)
{
    Sections(3);
    mInp13.span[2].width = 0;
    // Only the variants without camber are filled, and the earthquake values lie 1000 higher, so a
    // printed number tells which state it came from: 2420 is normal, 3420 earthquake.
    for (int v : {kVariantN, kVariantE})
        for (int s : {1, 3}) {
            TateSpanRecord& e = Out06.result[v][1].span[s];
            const double base = v == kVariantN ? 0 : 1000;
            for (int side = 1; side <= 2; ++side) {
                // Method 1 is printed as the rectangular section and 2 as the T-section. Using the
                // side number gives the two tables different methods.
                e.method[side] = side;
                // For span 3 the value 0.04, which would be 0.0 at one decimal, must come out as
                // the words for full compression instead of a number.
                e.value[static_cast<int>(CheckValue::neutralAxisT)][side] = s == 3 ? 0.04 : base + 312.34;
                e.value[static_cast<int>(CheckValue::effDepth)][side] = base + 2420;
                e.value[static_cast<int>(CheckValue::steelArea)][side] = 5730;
            }
        }
    // The first variant is 1 when the one with camber is printed and 2 when only the one without
    // is.
    auto rows = [&](int side, int firstVariant) {
        Out_vertical::WriteStressConditions(*zv, firstVariant, side);
        return Rows(Document());
    };
    const auto top = rows(1, 2);
    // Two heading rows and two for each of spans 1 and 3. The second row of a span is there for
    // the second layer of bars and shows "----" in the bar column if there is none.
    ASSERT_EQ(top.size(), 6u);
    EXPECT_EQ(top[0], (Lines{"2", "スパン番号", "Ｂ", "Ｈ", "ｄ", "ｂ@_{o}", "ｔ", "使用鉄筋", "Ａ@_{s}", "ｘ", "計算方法"}));
    EXPECT_EQ(top[1], (Lines{"0", "", "（mm）", "（mm）", "（mm）", "（mm）", "（mm）", "径×本数", "（mm@^{2}）", "（mm）", ""}));
    // Top slab in tension: the bottom slab is the flange, with the top slab's web width.
    EXPECT_EQ(top[2], (Lines{"2", "スパン1@c/2", " 3000@c/2", " 2500@c/2", " 2420@c/2", "  800@c/2", "  450@c/2",
                             "D19×20本", " 5730.0@c/2", "  312.3@c/2", "矩形断面@c/2"}));
    EXPECT_EQ(top[3], (Lines{"0", "", "", "", "", "", "", "----", "", "", ""}));
    EXPECT_EQ(top[4][1], "スパン3@c/2");
    EXPECT_EQ(top[4][9], "全断面圧縮@c/2");
    const auto bottom = rows(2, 2);
    // The sides swap: 600 is the web width at the bottom slab, 400 the thickness of the top slab,
    // now the flange.
    EXPECT_EQ(bottom[2][5], "  600@c/2");
    EXPECT_EQ(bottom[2][6], "  400@c/2");
    EXPECT_EQ(bottom[2][7], "D22×12本");
    EXPECT_EQ(bottom[3][7], "D13× 5本");
    EXPECT_EQ(bottom[2][10], "Ｔ形断面@c/2");

    // The T-section decided per case: "ケース毎" only when the variant with camber is printed.
    OPTTATE.axialMode = 2;
    EXPECT_EQ(rows(1, 1)[2][9], "ケース毎@c/2");
    EXPECT_EQ(rows(1, 1)[2][10], "ケース毎@c/2");
    // Same option, but without the variant with camber the table goes back to the single value of
    // combination 1.
    EXPECT_EQ(rows(1, 2)[2][9], "  312.3@c/2");

    // Combination 1 not calculated in the normal state: its earthquake results; in neither state
    // and no other combination calculated: no results, never a section method.
    Inp08.caseModeN[1] = 0;
    EXPECT_EQ(rows(1, 2)[2][4], " 3420@c/2");
    for (int c = 1; c <= 3; ++c)
        Inp08.caseModeN[c] = Inp08.caseModeE[c] = 0;
    // Columns 4, 8, 9 and 10 are effective depth, steel area, neutral axis and method, which come
    // from the results. Width, height, web and flange come from the section and are not expected
    // to vanish.
    const auto none = rows(1, 2);
    for (int i : {4, 8, 9, 10})
        EXPECT_EQ(none[2][i], "----@c/2") << i;
}

TEST_F(StressSectionTest, BaseOfASuperpositionTakesNoPartInTheCheck)
{
    // Each normal column is lost for its own reason: combination 1 has no file, 2 is the base of a
    // superposition, 3 has no loads. Mode 2 does not take the earthquake column away, which still
    // expects 0.000.
    Inp08.caseModeN[2] = 2;
    Inp08.caseModeE[2] = 2;
    Inp08.caseUseN[3][1] = false; // a combination without loads takes no part either
    for (int v = kVariantNC; v <= kVariantE; ++v)
        for (int c = 1; c <= 3; ++c)
            for (int s = 1; s <= 2; ++s)
                Out06.result[v][c].span[s].method[1] = Out06.result[v][c].span[s].method[2] = 1;
    // Normal 1 without camber lost its result file: "----" whatever the records hold.
    std::filesystem::remove(out1::tateOutFiles[4]);
    const Lines doc = Section();
    int details = 0;
    for (int t = 0;; ++t) {
        // Rows() comes back empty past the last table, which ends the loop.
        const auto rows = Rows(doc, t);
        if (rows.empty())
            break;
        if (rows[0].size() != 10 || rows[0][1] != "項目")
            continue;
        ++details;
        // Row 2 is the moment row; its cells from 4 on are three normal and three earthquake
        // columns.
        const auto& moment = rows[2];
        EXPECT_EQ(Lines(moment.begin() + 4, moment.end()),
                  (Lines{"----", "----", "----", "    0.000", "    0.000", "    0.000"}));
    }
    // Two sides with two spans each, in one variant.
    EXPECT_EQ(details, 4);
    // The summary likewise: span 1 and 2 have results from the earthquake cases only.
    const auto summary = Rows(doc, static_cast<int>(std::count(doc.begin(), doc.end(), "@Chart_End;")) - 1);
    // The summary is the last table, so its index is the number of table ends less one.
    ASSERT_EQ(summary.size(), 5u);
    // With the normal combinations out, the case named must be an earthquake one.
    EXPECT_EQ(summary[1][4], "地震時ケース1");
}

TEST_F(StressSectionTest, TheoryFollowsTheOptionsAndPrintsN)
{
    const Lines legend = {"　　　ここに、", "　　　　　　 ｘ@_{ }　：中立軸の位置 (mm)",
                          "　　　　　　 ｎ@_{ }　：鉄筋コンクリートの弾性係数比 (15)",
                          "　　　　　　 Ａ@_{s}　：引張鉄筋量 （mm@^{2}）", "　　　　　　 ｄ@_{ }　：梁の有効高さ (mm)",
                          "　　　　　　 Ｂ@_{ }　：突縁（フランジ）幅 (mm)",
                          "　　　　　　 ｔ@_{ }　：突縁（フランジ）厚さ (mm)"};
    // The note belongs to the modes that calculate with a T-section and must be absent from the
    // others.
    const std::string note = "※ Ｔ形断面で中立軸を計算した際に、全断面圧縮及び計算不可となった場合は、無条件に矩形断面とする。";
    const std::string shear = "但し、せん断応力度の計算については腹部のみで計算する。";
    Inp01.youngRatio = 15;
    // Ten runs, five axial modes by two shear modes, because the shear sentence must depend on the
    // shear mode alone and the rest of the text on the axial mode alone.
    for (int mode = 0; mode <= 4; ++mode)
        for (int shearMode = 0; shearMode <= 1; ++shearMode) {
            OPTTATE.axialMode = mode;
            OPTTATE.shearWidthMode = shearMode;
            Out_vertical::WriteStressTheory(*zv);
            const Lines doc = Document();
            // Modes 2 and 4 bring the T-section text; 0, 1 and 3 bring the legend and the equation
            // of the rectangular section. The two texts exclude each other, so the legend is
            // checked for absence as well.
            const bool tee = mode == 2 || mode == 4;
            EXPECT_EQ(Has(doc, shear), shearMode == 1);
            EXPECT_EQ(Has(doc, note), tee) << mode;
            EXPECT_EQ(Has(doc, "曲げモーメントと軸力を考慮した、Ｔ形断面の"), tee) << mode;
            for (const std::string& l : legend)
                EXPECT_EQ(Has(doc, l), !tee) << mode << l;
            const auto equations = std::count_if(doc.begin(), doc.end(), [](const std::string& l) {
                return l.find("@frac{ｎ･Ａ_{s}･ｄ＋Ｂ･ｔ^{2}／2}{ｎ･Ａ_{s}＋Ｂ･ｔ}") != std::string::npos;
            });
            EXPECT_EQ(equations, tee ? 0 : 1) << mode;
            // Both figures appear in every mode. Their sizes, 150 x 100 and 90 x 50, are the ones
            // StaticFiguresTest holds the drawings to, so a change of size has to be made in both
            // places.
            EXPECT_EQ(Count(doc, "@Grap=perm.dxf;Left=10.0;Height=100.0;Width=150.0;Align=left;Valign=top;NextPos=0") +
                          Count(doc, "@Grap=permMid.dxf;Left=30.0;Height=50.0;Width=90.0;Align=left;Valign=top;NextPos=0"),
                      2)
                << mode;
            // The figure follows the first line directly without the shear sentence.
            const auto first = std::find_if(doc.begin(), doc.end(), [](const std::string& l) {
                return TextOf(l) == "函体縦方向の設計は、Ｔ形断面として設計する。";
            });
            // The next check reads the line after this one, so the sentence must have been found.
            ASSERT_NE(first, doc.end());
            EXPECT_EQ((first + 1)->rfind("@Grap=perm.dxf", 0) == 0, shearMode == 0) << mode;
        }
    OPTTATE.axialMode = 0;
    // The ratio is printed as a whole number two characters wide: 8 gets a leading space, and 7.5
    // goes up to 8.
    for (const auto& [n, text] : {std::pair{15.0, "(15)"}, {8.0, "( 8)"}, {7.5, "( 8)"}}) {
        Inp01.youngRatio = n;
        Out_vertical::WriteStressTheory(*zv);
        EXPECT_TRUE(Has(Document(), std::string("　　　　　　 ｎ@_{ }　：鉄筋コンクリートの弾性係数比 ") + text)) << n;
    }
}
