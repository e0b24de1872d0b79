/*
 * Exercises the checks on section and axis records, the type lists, the block and span rules and
 * the geometry of the drawn section. Valid and Box1 fill records that pass; a table entry then
 * edits such a record, and the result is compared with the exact message and, for sections, with
 * the tab and row too. Draw combines both builders into a figure whose outlines, circles and
 * dimensions are compared. The table loops build a new record for each entry, so entries do not
 * depend on one another.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "main/dialogs/rules/AxisRules.h"
#include "main/dialogs/rules/SectionRules.h"
#include "main/dialogs/rules/SectionShape.h"
#include "main/dialogs/rules/TextRules.h"

namespace {

using namespace section;

// One valid section of type t on every page, automatic settings.
void Valid(KeijyoYokoData& d, int s, int t)
{
    // The reset supplies what is not assigned below, such as autoCalc, spanLength and the name.
    // Without it those would stay at the zeros of a fresh record, and autoCalc 0 selects the
    // directly entered values.
    ResetSection(d.page[s]);
    for (int pg = 0; pg < kSectionPages; ++pg)
        d.page[s][pg].typeCode = t;
    // Pages 0 and 3 carry the full dimensions: a fault on page 0 is reported on tab 0, one on page
    // 3 on tab 2. Pages 1 and 2 need only the few values set after the loop, and their failures
    // appear on tab 1 unless their autoCalc is 0.
    for (int pg : {0, 3}) {
        SectionPage& p = d.page[s][pg];
        p.footingWidth = 3.0;
        p.topThickness = p.bottomThickness = p.footingThickness = p.wallThickness = 0.3;
        p.haunch = 0.1;
        // Only the open types 5 and 6 take their inside from the page. With walls of 0.3, type 5
        // needs 0.6 + 1.0 = 1.6 of footing and type 6 needs 0.6 + 1.0 + 0.8 + 0.2 = 2.6, so both
        // fit the 3.0 set above.
        if (t == 5 || t == 6) {
            p.wallHeight = 2.0;
            p.innerWidth1 = 1.0;
            p.innerWidth2 = 0.8;
            p.middleWallThickness = 0.2;
            p.waterLevel = 0.5;
        }
    }
    d.page[s][1].footingWidth = 3.0;
    d.page[s][1].bottomThickness = 0.3;
    d.page[s][2].footingWidth = 3.0;
}

struct SectionCase {
    const char* what;
    int type;
    // Receives the whole page array of one section, because some cases must change two pages at
    // once, for example to show that a direct value on one page makes the dimensions on another
    // irrelevant.
    std::function<void(SectionPage (&)[kSectionPages])> edit;
    const char* message; // nullptr: passes
    int tab;
    // Matters for the Eom bottom slab: the pipe cases with culvert types 3 and 4 accept a slab of
    // 0, while -0.001 is still refused.
    int culvert = 1; // the culvert type
};

TEST(SectionChecks, EachRuleGroupFailsOnItsTabWithTheNumberedPrefix)
{
    // Several entries sit on a limit. Two walls of 1.0 on a footing of 2.0 pass for a box but not
    // for the encased type 4. For the inverted T, 2 × 0.3 + 1.4 = 2.0 fits a footing of 2.0 and
    // not 1.9. A water level of 1.7 is below the wall height of 2.0, yet with the 0.4 bottom slab
    // it reaches 2.1 and is refused.
    const SectionCase cases[] = {
        {"valid box", 1, [](auto&) {}, nullptr, -1},
        {"footing too small", 1, [](auto& p) { p[0].footingWidth = 0; }, "剛性評価の 2 番目の基礎幅を範囲内で入力してください。", 0},
        {"box walls equal footing", 1, [](auto& p) { p[0].footingWidth = 2.0; p[0].wallThickness = 1.0; }, nullptr, -1},
        {"encased walls equal footing", 4,
         [](auto& p) { p[0].footingWidth = 2.0; p[0].wallThickness = 1.0; },
         "剛性評価の 2 番目の側壁厚の合計が既に基礎幅を超えています。\n\n内空幅も考慮して側壁厚と基礎幅を設定してください。", 0},
        {"bottom slab", 2, [](auto& p) { p[0].bottomThickness = 10.0; }, "剛性評価の 2 番目の底版厚を範囲内で入力してください。", 0},
        {"inverted T fits", 5, [](auto& p) { p[0].wallThickness = 0.3; p[0].innerWidth1 = 1.4; p[0].footingWidth = 2.0; }, nullptr, -1},
        {"inverted T too wide", 5, [](auto& p) { p[0].wallThickness = 0.3; p[0].innerWidth1 = 1.4; p[0].footingWidth = 1.9; },
         "剛性評価の 2 番目の側壁厚+内空の合計が既に基礎幅を超えています。\n\n内空幅も考慮して側壁厚と基礎幅を設定してください。", 0},
        {"two cells too wide", 6, [](auto& p) { p[0].footingWidth = 2.2; },
         "剛性評価の 2 番目の側壁厚+内空の合計が既に基礎幅を超えています。\n\n内空幅も考慮して側壁厚と基礎幅を設定してください。", 0},
        {"water zero", 5, [](auto& p) { p[0].waterLevel = 0; p[3].waterLevel = 0; }, nullptr, -1},
        {"water above wall", 5, [](auto& p) { p[0].bottomThickness = 0.4; p[0].waterLevel = 1.7; },
         "剛性評価の 2 番目の内水位が竪壁高を超えています。\n\n竪壁高を考慮して底版厚と内水位を設定してください。", 0},
        {"direct inertia too small, dimensions ignored", 1,
         [](auto& p) { p[1].autoCalc = 0; p[1].footingThickness = 0.00005; p[0].topThickness = 0; },
         "剛性評価の 2 番目の断面二次モーメントを範囲内で入力してください。", 0},
        {"circular pipe ignores dimensions", 3, [](auto& p) { p[0].wallThickness = 0; p[3].wallThickness = 0; }, nullptr, -1},
        {"span length 0 means block length", 1, [](auto& p) { p[1].spanLength = 0; }, nullptr, -1},
        {"k footing", 3, [](auto& p) { p[2].footingWidth = 0; }, "係数算出の 2 番目のk 算出用 基礎幅を範囲内で入力してください。", 1},
        {"Eom bottom slab of a box", 1, [](auto& p) { p[1].bottomThickness = 0; }, "係数算出の 2 番目のEom 算出用 底版厚を範囲内で入力してください。", 1},
        {"Eom bottom slab 0 of a pipe", 3, [](auto& p) { p[1].bottomThickness = 0; }, nullptr, -1, 4},
        {"Eom bottom slab 0 of a concrete pipe", 4, [](auto& p) { p[1].bottomThickness = 0; }, nullptr, -1, 3},
        {"Eom bottom slab of a pipe below 0", 3, [](auto& p) { p[1].bottomThickness = -0.001; }, "係数算出の 2 番目のEom 算出用 底版厚を範囲内で入力してください。", 1, 4},
        {"weight top slab", 1, [](auto& p) { p[3].topThickness = 0; }, "自重算出の 2 番目の頂版厚を範囲内で入力してください。", 2},
        {"weight encased variant", 4, [](auto& p) { p[3].typeCode = 8; p[3].haunch = -1; }, "自重算出の 2 番目のハンチ長を範囲内で入力してください。", 2},
        {"weight direct", 1, [](auto& p) { p[2].autoCalc = 0; p[2].footingThickness = 0; p[3].topThickness = 0; },
         "自重算出の 2 番目の自重を範囲内で入力してください。", 2},
    };
    for (const SectionCase& c : cases) {
        KeijyoYokoData d{};
        // Section 0 stays valid and only section 1 is edited, so a failure must be found past the
        // first section. That is why the messages say 2 番目 while the row is 1: texts count from
        // one, rows from zero.
        Valid(d, 0, c.type);
        Valid(d, 1, c.type);
        c.edit(d.page[1]);
        const CheckResult r = CheckSections(d, 2, c.culvert);
        if (!c.message) {
            EXPECT_FALSE(r) << c.what << ": " << (r ? r->message : "");
            continue;
        }
        // A fatal assertion, because the lines after it read through r and need a failure to be
        // there. It also ends the test, so later cases are not run.
        ASSERT_TRUE(r) << c.what;
        EXPECT_EQ(r->message, c.message) << c.what;
        EXPECT_EQ(r->tab, c.tab) << c.what;
        EXPECT_EQ(r->row, 1) << c.what; // the section, for the grid's current cell
        // Only a lower bound is held: the exact column differs by case and is not pinned here.
        EXPECT_GE(r->col, 3) << c.what;
    }
}

TEST(SectionChecks, NamesRefuseCommasAndDuplicatesButNotTwoEmptyNames)
{
    KeijyoYokoData d{};
    for (int s = 0; s < 3; ++s)
        Valid(d, s, 1);
    EXPECT_FALSE(CheckSections(d, 3, 1)); // three empty names
    // Names are read from page 0. Sections 0 and 2 share one, so the result depends on the count
    // passed: 3 includes the pair, 2 leaves the second one out.
    std::strcpy(d.page[0][0].name, "A");
    std::strcpy(d.page[2][0].name, "A");
    auto r = CheckSections(d, 3, 1);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->message, "重複した断面名称が設定されています。");
    // A duplicate belongs to no particular tab, which the result expresses as -1.
    EXPECT_EQ(r->tab, -1);
    EXPECT_FALSE(CheckSections(d, 2, 1)); // the duplicate is beyond the count
    std::strcpy(d.page[1][0].name, "B,C");
    r = CheckSections(d, 2, 1);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->message, textrule::kCommaMessage);
}

TEST(SectionTypes, ListsPerCulvertTypeAndTabMapBothWays)
{
    // The position in the list is the index a choice is stored under, and the codes are not
    // sorted: here index 4 stands for code 5. Code that adds a type must keep the order or every
    // later index changes meaning.
    EXPECT_EQ(TypeCodes(4, kWeight), (std::vector<int>{3, 4, 7, 8, 5}));
    EXPECT_EQ(TypeCodes(5, kStiffness), (std::vector<int>{3, 4, 5}));
    EXPECT_EQ(CodeAt(TypeCodes(4, kWeight), 2), 7);       // 巻立管(内径)
    EXPECT_EQ(CodeAt(TypeCodes(2, kStiffness), 9), 6);    // outside: the last code
    EXPECT_EQ(IndexOf(TypeCodes(1, kStiffness), 0), 0);   // not set: the first entry
    // Because a missing code falls back to the last entry, going from code to index and back can
    // return a different code: 8 is not in this list.
    EXPECT_EQ(IndexOf(TypeCodes(4, kStiffness), 8), 2);   // missing: the last entry
    EXPECT_EQ(IndexOf(TypeCodes(2, kStiffness), 6), 2);
}

TEST(SectionTypes, UnusedSectionsGetTheDefaults)
{
    KeijyoYokoData d{};
    Valid(d, 0, 1);
    Valid(d, 1, 1);
    // Turned off beforehand so that the loop at the end proves the value goes back to 1 and was
    // not simply left over from Valid.
    d.page[1][3].autoCalc = 0;
    // The second argument is the number of sections in use, so index 0 survives and index 1 is
    // reset. Defaults differ by page: autoCalc becomes 0 on page 0 and 1 on the others.
    ClearUnused(d, 1);
    EXPECT_EQ(d.page[0][0].footingWidth, 3.0);
    EXPECT_EQ(d.page[1][0].footingWidth, 0.0);
    EXPECT_EQ(d.page[1][0].typeCode, 0);
    EXPECT_EQ(d.page[1][0].autoCalc, 0);
    for (int p = 1; p < kSectionPages; ++p)
        EXPECT_EQ(d.page[1][p].autoCalc, 1);
}

KeijyoTateData Box1()
{
    // Starts from zeros, so there are no haunches, no water and no outer diameter. That passes as
    // a box of type 1; the pipe cases have to set their diameters themselves.
    KeijyoTateData a{};
    a.spanCount = 1;
    a.blockCount[0] = 1;
    a.blockLength[0][0] = 5;
    a.innerWidth = 2.0;
    a.innerHeight = 2.0;
    return a;
}

TEST(AxisChecks, SpansBlocksHaunchesAndPipes)
{
    // Haunch widths count on both sides: 2 × 1.0 fills the inner width of 2.0 and is refused, 2 ×
    // 0.999 = 1.998 fits. Top and bottom haunch heights of 1.0 each likewise use up the 2.0 inner
    // height. Mortar is held against (1.0 - 0.9) / 2 = 0.05, where 0.05 is refused and 0.049
    // passes. For the pipe, water of 1.1 is printed as 1100.0 against an outer diameter of 1.0, a
    // factor of 1000 that the box message does not use.
    struct Case {
        const char* what;
        int type;
        std::function<void(KeijyoTateData&)> edit;
        const char* message;
    } cases[] = {
        {"valid box", 1, [](auto&) {}, nullptr},
        {"no spans", 1, [](auto& a) { a.spanCount = 0; }, "スパン数 の値 0 は範囲外です。\n\n1～20 の範囲で設定してください。"},
        {"blocks unset", 1, [](auto& a) { a.blockCount[0] = 0; }, "ブロック数で未設定があります。\n\n1 スパン目のブロック数 の値 0 は範囲外です。\n\n1～5 の範囲で設定してください。"},
        {"blocks beyond", 1, [](auto& a) { a.blockCount[0] = 6; }, "1 スパン目のブロック数 の値 6 は範囲外です。\n\n1～5 の範囲で設定してください。"},
        {"comma", 1, [](auto& a) { std::strcpy(a.spanName[0], "a,b"); }, "カンマ\",\"は文字列として使用不可となります。"},
        {"haunch fills width", 1, [](auto& a) { a.topHaunchWidth = 1.0; a.topHaunchHeight = 0.2; }, "頂版部のハンチ幅が内空幅に収まりません。"},
        {"haunch fits", 1, [](auto& a) { a.topHaunchWidth = 0.999; a.topHaunchHeight = 0.2; }, nullptr},
        {"haunch without height", 1, [](auto& a) { a.topHaunchWidth = 0.2; }, "頂版部ハンチ高を範囲内で設定してください。"},
        {"bottom haunch", 1, [](auto& a) { a.bottomHaunchWidth = 1.5; a.bottomHaunchHeight = 0.2; }, "底版部のハンチ幅が内空幅に収まりません。"},
        {"haunch heights", 1, [](auto& a) { a.topHaunchWidth = a.bottomHaunchWidth = 0.2; a.topHaunchHeight = a.bottomHaunchHeight = 1.0; },
         "内空高に対して頂版部と底版部のハンチ高さが収まりません。"},
        {"water above inner height", 1, [](auto& a) { a.waterLevelSeismic = 2.1; },
         "地震時の内水位 の値 2.100 は範囲外です。\n\n0.000～2.000 の範囲で設定してください。\n\n内水位は内空高までです。"},
        {"second cell", 2, [](auto& a) { a.innerWidth2 = 0; },
         "二連目内空幅 の値 0.000 は範囲外です。\n\n0.001～9.999 の範囲で設定してください。"},
        // The inside takes what its fields show, as the sections' inner widths do.
        {"widest inside", 1, [](auto& a) { a.innerWidth = 9.999; a.innerHeight = 9.999; }, nullptr},
        {"inside beyond", 1, [](auto& a) { a.innerHeight = 10; },
         "内空高 の値 10.000 は範囲外です。\n\n0.001～9.999 の範囲で設定してください。"},
        {"concrete pipe skips inner diameter", 3, [](auto& a) { a.outerDiameter = 1.0; }, nullptr},
        {"steel pipe inner >= outer", 4, [](auto& a) { a.outerDiameter = a.innerDiameter = 1.0; }, "外径 ＞ 内径 を満たすように設定してください。"},
        {"mortar thicker than half the wall", 5, [](auto& a) { a.outerDiameter = 1.0; a.innerDiameter = 0.9; a.mortarThickness = 0.05; },
         "モルタル厚が管厚を超えて設定されています。"},
        {"mortar fits", 5, [](auto& a) { a.outerDiameter = 1.0; a.innerDiameter = 0.9; a.mortarThickness = 0.049; }, nullptr},
        {"pipe water", 4, [](auto& a) { a.outerDiameter = 1.0; a.innerDiameter = 0.9; a.waterLevelNormal = 1.1; },
         "常時の内水位 の値 1100.0 は範囲外です。\n\n0.0～1000.0 の範囲で設定してください。\n\n内水位は外径までです。"},
    };
    for (const Case& c : cases) {
        KeijyoTateData a = Box1();
        c.edit(a);
        // Only the message is compared in this table; where a failure points to is covered by the
        // next test.
        const CheckResult r = axis::CheckAxis(a, c.type);
        if (!c.message) {
            EXPECT_FALSE(r) << c.what << ": " << (r ? r->message : "");
            continue;
        }
        ASSERT_TRUE(r) << c.what;
        EXPECT_EQ(r->message, c.message) << c.what;
    }
}

TEST(AxisChecks, AZeroFirstBlockNamesItsSpanAndOpensItsBlocks)
{
    KeijyoTateData a = Box1();
    a.spanCount = 2;
    a.blockCount[1] = 2;
    a.blockLength[1][1] = 3; // only the second block set
    const CheckResult r = axis::CheckAxis(a, 1);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->message, "2 スパン目の スパン長（ブロック長設定）を設定してください。");
    // The failure lies in a dialog below the axis one, so the result names that dialog and the
    // zero-based span row to open there.
    EXPECT_EQ(r->subDialog, axis::kBlockDialog);
    EXPECT_EQ(r->subRow, 1);
    // The span's total is 0 + 3 = 3.0, which is positive. A check of the total alone would
    // therefore not notice the unset first block.
    EXPECT_DOUBLE_EQ(axis::SpanLength(a, 1), 3.0);
}

TEST(BlockChecks, UndefinedSectionsAndZeroLengthsAreRefusedInBlockOrder)
{
    // Section numbers are zero-based. With two sections defined, 0 and 1 are accepted, while 2 and
    // -1 are refused below.
    int sections[kMaxBlocks] = {0, 1, 0, 7, -1};
    double lengths[kMaxBlocks] = {1, 0.001, 2, 0, 0};
    EXPECT_FALSE(axis::CheckBlocks(0, 3, sections, lengths, 2)); // blocks 4 and 5 are not read
    sections[1] = 2;
    EXPECT_EQ(axis::CheckBlocks(0, 3, sections, lengths, 2)->message, "定義済みの断面を設定してください。");
    sections[1] = -1;
    EXPECT_EQ(axis::CheckBlocks(0, 3, sections, lengths, 2)->message, "定義済みの断面を設定してください。");
    // Made valid again before the length is broken, so that the message seen next can only come
    // from block 1's length.
    sections[1] = 1;
    lengths[0] = 0;
    EXPECT_EQ(
        axis::CheckBlocks(0, 3, sections, lengths, 2)->message,
        "ブロック長［スパン 1 ブロック 1］ の値 0.000 は範囲外です。\n\n0.001～99.999 の範囲で設定してください。");
}

TEST(BlockChecks, UnnamedSectionsAreListedWithFullWidthNumbers)
{
    SectionPage p{};
    // The index is zero-based and the label counts from one; for index 9 both digits come out full
    // width.
    EXPECT_EQ(axis::SectionListEntry(p, 2), "定義断面３");
    EXPECT_EQ(axis::SectionListEntry(p, 9), "定義断面１０");
    std::strcpy(p.name, "  A1 ");
    // Surrounding blanks are removed, and a name that is present replaces the numbered label
    // entirely.
    EXPECT_EQ(axis::SectionListEntry(p, 0), "A1");
}

TEST(SpanSetting, CountAndLengths)
{
    TateModelData m{};
    EXPECT_EQ(axis::CheckSpanSetting(m)->message, "スパン数を範囲内で設定してください。");
    m.spanCount = 2;
    m.spanLength[0] = 4;
    // A length still at 0 gets its own text as not entered, unlike the 100 below, which is
    // reported as out of range.
    EXPECT_EQ(axis::CheckSpanSetting(m)->message,
              "未入力のスパン長があります。\n\n2 スパン目のスパン長を 0.001～99.999 の範囲で設定してください。");
    m.spanLength[1] = 100;
    EXPECT_EQ(axis::CheckSpanSetting(m)->message,
              "2 スパン目のスパン長 の値 100.000 は範囲外です。\n\n0.001～99.999 の範囲で設定してください。");
    // Both ends of the range are themselves accepted.
    for (const double taken : {0.001, 99.999}) {
        m.spanLength[1] = taken;
        EXPECT_FALSE(axis::CheckSpanSetting(m)) << taken;
    }
}

// Section 0, box type `t`, drawn on page `page`.
shape::Figure Draw(int t, int page, const std::function<void(KeijyoYokoData&, KeijyoTateData&)>& edit = {})
{
    KeijyoYokoData d{};
    Valid(d, 0, t);
    KeijyoTateData a = Box1();
    // These haunches are present for each figure, but the box shows them only on page 3 and only
    // while that page's autoCalc is on. On page 0 the opening stays rectangular.
    a.topHaunchHeight = a.topHaunchWidth = a.bottomHaunchHeight = a.bottomHaunchWidth = 0.2;
    a.outerDiameter = 1.0;
    a.innerDiameter = 0.8;
    // An empty std::function throws when called, and the default argument is an empty one.
    if (edit)
        edit(d, a);
    return shape::SectionFigure(d, 0, page, a);
}

TEST(SectionShape, OneCellBoxCornersWithAndWithoutHaunches)
{
    // Footing 3.0, walls 0.3, inner 2.0: body 2.6, overhang 0.2 each side; H = 0.3 + 0.3 + 2.0.
    const shape::Figure plain = Draw(1, 0);
    ASSERT_EQ(plain.outlines.size(), 2u);
    EXPECT_DOUBLE_EQ(plain.width, 3.0);
    EXPECT_DOUBLE_EQ(plain.height, 2.6);
    // The corners start at the bottom left and run along the footing's underside first. Heights
    // grow in the negative y direction, so the footing's top is at -0.3 and the body's at -2.6.
    const std::vector<shape::Pt> outer{{0, 0}, {3, 0}, {3, -0.3}, {2.8, -0.3}, {2.8, -2.6}, {0.2, -2.6}, {0.2, -0.3}, {0, -0.3}};
    ASSERT_EQ(plain.outlines[0].size(), outer.size());
    for (std::size_t i = 0; i < outer.size(); ++i) {
        EXPECT_NEAR(plain.outlines[0][i].x, outer[i].x, 1e-12) << i;
        EXPECT_NEAR(plain.outlines[0][i].y, outer[i].y, 1e-12) << i;
    }
    // Without haunches the opening is a plain rectangle (its chamfer corners coincide).
    EXPECT_EQ(plain.outlines[1][0], plain.outlines[1][1]);
    const shape::Figure chamfered = Draw(1, 3);
    EXPECT_NEAR(chamfered.outlines[1][0].y, -0.5, 1e-12); // inner bottom -0.3, haunch height 0.2
    EXPECT_NEAR(chamfered.outlines[1][1].x, 0.7, 1e-12);  // inner left 0.5, haunch width 0.2
    // The same page without the inner haunch considered.
    EXPECT_EQ(Draw(1, 3, [](auto& d, auto&) { d.page[0][3].autoCalc = 0; }).outlines[1][0],
              Draw(1, 3, [](auto& d, auto&) { d.page[0][3].autoCalc = 0; }).outlines[1][1]);
}

TEST(SectionShape, WhatIsDrawnPerTypeAndSetting)
{
    // The box takes its cells from the axis record, the open types from the page. The open
    // two-cell body is 0.6 + 1.0 + 0.8 + 0.2 = 2.6, equal to its footing, so both overhangs drop
    // out and footing, walls, cells and middle wall leave 6. The last box is flush in the same
    // way: 0.6 + 2.0 = 2.6 leaves footing, two walls and one cell, 4 in total.
    struct Case {
        const char* what;
        int type, page;
        std::function<void(KeijyoYokoData&, KeijyoTateData&)> edit;
        std::size_t outlines, circles, bottomDims;
    } cases[] = {
        {"two cells", 2, 0,
         [](auto& d, auto& a) {
             a.innerWidth2 = 0.6;
             d.page[0][0].middleWallThickness = 0.2;
             d.page[0][0].footingWidth = 4.0;
         },
         3, 0, 8},                                   // footing; 2 overhangs, 2 walls, 2 cells, middle wall
        {"open one cell", 5, 0, {}, 1, 0, 6},        // footing; 2 overhangs, 2 walls, the cell
        {"open two cells", 6, 0, [](auto& d, auto&) { d.page[0][0].footingWidth = 2.6; }, 1, 0, 6},
        {"pipe without foundation", 3, 0, [](auto& d, auto&) { d.page[0][0].wallThickness = 0; }, 0, 2, 2},
        {"encased pipe", 4, 0, {}, 1, 1, 8},         // + two haunch lengths
        {"direct stiffness draws nothing", 1, 0, [](auto& d, auto&) { d.page[0][1].autoCalc = 0; }, 0, 0, 0},
        {"type 8 draws nothing", 8, 3, {}, 0, 0, 0},
        {"footing as wide as the body", 1, 0, [](auto& d, auto&) { d.page[0][0].footingWidth = 2.6; }, 2, 0, 4},
    };
    for (const Case& c : cases) {
        const shape::Figure f = Draw(c.type, c.page, c.edit);
        EXPECT_EQ(f.outlines.size(), c.outlines) << c.what;
        EXPECT_EQ(f.circles.size(), c.circles) << c.what;
        std::size_t bottom = 0;
        // Adding the flag counts the horizontal dimensions, since true adds one and false nothing.
        for (const auto& dim : f.dims)
            bottom += dim.horizontal;
        EXPECT_EQ(bottom, c.bottomDims) << c.what;
    }
    // No overhang slab dimension when the footing is no wider than the body.
    const shape::Figure flush = Draw(1, 0, [](auto& d, auto&) {
        d.page[0][0].footingWidth = 2.6;
        d.page[0][0].footingThickness = 0.5;
    });
    for (const auto& dim : flush.dims)
        EXPECT_FALSE(!dim.horizontal && dim.level == 1.0);
}

} // namespace
