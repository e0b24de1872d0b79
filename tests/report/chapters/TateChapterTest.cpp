/*
 * Checks which headings, page breaks and sections the chapter on the longitudinal calculation
 * prints, and in which order, as the input changes. Small callbacks write one marker line each in
 * place of the larger sections, and the printed document is reduced to its headings, breaks,
 * markers and key sentences before it is compared with a list put together from the same pieces.
 * Two further tests compare the basic equations with stored documents and check the span captions,
 * also for spans and blocks that do not exist. Input goes in through global records, so the test
 * with many input combinations runs SetUp before each one.
 */
#include "report/chapters/Out_vertical.h"

#include "tests/report/chapters/ChapterFixture.h"

#include <sstream>

namespace {

// Sections of other parts of the chapter, each writing one marker line.
Out_vertical::TateSections TateMarkers()
{
    // The lambda keeps a copy of the pointer, not of the text, so m has to outlive it. The string
    // literals passed below do.
    auto marker = [](const char* m) { return [m](clsZVOut& zv) { zv.SetRowData(m); }; };
    auto results = [](const char* m) {
        return [m](clsZVOut& zv, Vertical_chart2::TateOutFiles&) { zv.SetRowData(m); };
    };
    // The braces fill by position. Five of the seven entries share one signature, so two swapped
    // entries would still compile and show only as a wrong order in the frame.
    return {marker("<hakotai>"),   marker("<kv>"),     marker("<load>"),   marker("<yaita>"),
            marker("<loadCases>"), results("<force>"), results("<stress>")};
}

// Headings ("# " and the text), page breaks, the markers and the first sentence of the basic
// equations ("~ rigid" or "~ flexible"): the frame of the chapter.
std::vector<std::string> TateFrame(const std::vector<std::string>& doc)
{
    // A line that matches no branch is dropped, so changes to tables or other body text leave the
    // frame as it is. A line adds at most one entry, from the first branch that matches.
    std::vector<std::string> frame;
    for (const std::string& l : doc) {
        const std::string t = ChapterTest::TextOf(l);
        if (l.rfind("@Title;", 0) == 0)
            frame.push_back("# " + t);
        else if (l == "@f;" || l.rfind("<", 0) == 0)
            frame.push_back(l);
        else if (t.find("函体縦方向の計算は、直接基礎") != std::string::npos)
            frame.push_back("~ rigid");
        else if (t.find("函体縦方向の計算は、地盤変位") != std::string::npos)
            frame.push_back("~ flexible");
        else if (t.find("ケース１の荷重は荷重データの設定に入力した値を用いるため、荷重計算は省略する。") != std::string::npos)
            frame.push_back("~ loads entered");
        else if (t.find("地盤反力係数は直接入力した値を用いるため、その算定は省略する。") != std::string::npos)
            frame.push_back("~ subgrade entered");
    }
    return frame;
}

} // namespace

TEST_F(ChapterTest, ChapterFrameFollowsSupportInputLoadsPilesAndSpans)
{
    struct Case {
        bool rigid, entered, autoLoad;
        int piles, spans;
        std::vector<std::string> frame;
    };
    // The subgrade part when the coefficients are derived instead of entered. <hakotai> and <kv>
    // each stand between two page breaks.
    const std::vector<std::string> derived = {
        "@f;", "# 地盤反力係数", "# 地盤の変形係数", "@f;", "@f;", "<hakotai>", "@f;", "# 鉛直方向地盤反力係数",
        "@f;", "<kv>", "@f;", "# 水平方向せん断地盤反力係数", "# 地盤反力係数の一覧"};
    // Joins the opening with the sentence for the support type, the subgrade part and a tail that
    // depends on loads, piles and spans. The three closing markers follow whatever the input is.
    auto frame = [&](bool rigid, bool entered, std::vector<std::string> tail) {
        std::vector<std::string> f = {"# 本体縦方向の検討", "# 基本式", rigid ? "~ rigid" : "~ flexible"};
        if (entered) // left out, the section says why
            f.insert(f.end(), {"@f;", "# 地盤反力係数", "~ subgrade entered", "# 地盤反力係数の一覧"});
        else
            f.insert(f.end(), derived.begin(), derived.end());
        f.insert(f.end(), tail.begin(), tail.end());
        f.insert(f.end(), {"<loadCases>", "<force>", "<stress>"});
        return f;
    };
    const std::vector<std::string> load = {"@f;", "# 荷重計算", "<load>"};
    // Left out, the section says why.
    const std::vector<std::string> entered = {"@f;", "# 荷重計算", "~ loads entered"};
    const std::vector<std::string> yaita = {"@f;", "# 矢板(杭)バネ定数", "<yaita>"};
    const std::vector<std::string> joints = {"@f;", "# 継手部バネ定数"};
    auto cat = [](std::initializer_list<std::vector<std::string>> parts) {
        std::vector<std::string> all;
        for (const auto& p : parts)
            all.insert(all.end(), p.begin(), p.end());
        return all;
    };
    // The pile section needs at least one pile and the joint section a second span. The load
    // calculation needs an automatic first load and derived subgrade values together: with both
    // flags set, the frame has the sentence on entered loads instead.
    const Case cases[] = {
        {true, false, false, 0, 1, frame(true, false, entered)},
        {false, false, false, 0, 1, frame(false, false, entered)},
        {true, true, false, 0, 1, frame(true, true, entered)},
        {false, true, true, 0, 1, frame(false, true, entered)}, // entered values: no load calculation
        {false, false, true, 0, 1, frame(false, false, load)},
        {true, false, false, 1, 1, frame(true, false, cat({entered, yaita}))},
        {false, false, false, 0, 2, frame(false, false, cat({entered, joints}))},
        {false, false, true, 3, 2, frame(false, false, cat({load, yaita, joints}))},
        {true, true, true, 1, 2, frame(true, true, cat({entered, yaita, joints}))},
    };
    for (const Case& c : cases) {
        // GoogleTest runs SetUp once per test, so the loop runs it again to keep the records of
        // one case out of the next.
        SetUp();
        out1::isRigidSupport = c.rigid;
        Inp01.inputTateVal = c.entered;
        Inp08.loadN[1].loadCount[1] = 2;
        Inp08.loadN[1].span[1].autoFlag[1] = c.autoLoad;
        Inp08.loadN[1].span[1].autoFlag[2] = true; // only the first load decides
        Inp10.pileCount = c.piles;
        // The span count is held in two records, and both are set so that they agree.
        elsInp.spanCount = Inp05.spanCount = c.spans;
        for (int s = 1; s <= c.spans; ++s)
            Inp09.blockCount[s] = Inp05.blockCount[s] = 1;
        Out_vertical::WriteTateChapter(*zv, TateMarkers());
        EXPECT_EQ(TateFrame(Document()), c.frame)
            << "rigid " << c.rigid << ", entered " << c.entered << ", auto " << c.autoLoad << ", piles " << c.piles
            << ", spans " << c.spans;
    }
    // The registered sections are the ones the report program runs; none registered writes none.
    SetUp();
    Out_vertical::WriteTateChapter(*zv);
    const std::vector<std::string> doc = Document();
    // Position 0 makes rfind test the start of the line only, which is the form of the markers.
    EXPECT_EQ(std::count_if(doc.begin(), doc.end(), [](const std::string& l) { return l.rfind("<", 0) == 0; }), 0);
    EXPECT_EQ(rec.Count(), 0u);
}

TEST_F(ChapterTest, BasicEquationsAreTheGoldenDocuments)
{
    Out_vertical::WriteBasicRigid(*zv);
    const std::vector<std::string> rigid = Document();
    EXPECT_EQ(rigid, Golden("basic-rigid-si.txt", rigid));
    // The rigid text is compared in SI units, the flexible one in tf, so each document covers one
    // unit system.
    Units(false);
    Out_vertical::WriteBasicFlexible(*zv);
    const std::vector<std::string> flexible = Document();
    EXPECT_EQ(flexible, Golden("basic-flexible-tf.txt", flexible));
}

TEST_F(ChapterTest, SpanCaptionNamesSpanAndSectionWhenGiven)
{
    Inp05.spanCount = 3;
    Inp05.blockCount[1] = 1;
    Inp05.blockCount[2] = 2;
    Inp05.blockCount[3] = 1;
    // Names are stored padded with blanks. The expected captions have none of the padding, and a
    // name of blanks only counts as no name.
    Inp05.spanName[2] = "A                   ";
    Inp05.spanName[3] = "門柱部              ";
    // Section numbers are stored from 0, the pages from 1. Block 2 of span 2 holds 1, which leads
    // to page[2][2] and the name S1; block 1 holds 0, which leads to the blank name in page[1][2],
    // so its caption ends after the span name.
    Inp05.blockSection[2][1] = 0;
    Inp05.blockSection[2][2] = 1;
    Inp05.blockSection[3][1] = 12; // no such section
    Inp07.page[1][2].name = "                     ";
    Inp07.page[2][2].name = "S1                   ";
    Inp07.page[2][1].name = "page 1 is not read";
    struct Case {
        int span, block;
        std::string caption;
    };
    // The numbers asked for are printed even where nothing is stored for them. Only the names
    // depend on a valid span and block.
    const Case cases[] = {
        {1, 1, "スパン 1 - 1"},
        {2, 1, "スパン 2 - 1　A"},
        {2, 2, "スパン 2 - 2　A ( S1 )"},
        {3, 1, "スパン 3 - 1　門柱部"},
        {3, 2, "スパン 3 - 2　門柱部"},   // a block the span does not have
        {12, 3, "スパン 12 - 3"},         // a span beyond the axis
        {25, 1, "スパン 25 - 1"},         // beyond the tables
        {0, 0, "スパン 0 - 0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Out_vertical_sub::GetSpanCaption(c.span, c.block), c.caption) << c.span << "-" << c.block;
    // No span name: the section is not looked up.
    Inp05.spanName[2] = "";
    EXPECT_EQ(Out_vertical_sub::GetSpanCaption(2, 2), "スパン 2 - 2");
}
