// Checks of the stress-check sections, load combinations, calculation options and section-force
// positions.
#include <gtest/gtest.h>

#include <cstring>

#include "main/dialogs/rules/ConbineRules.h"
#include "main/dialogs/rules/KukeiRules.h"
#include "main/dialogs/rules/TateOptionRules.h"
#include "main/model/ZeroRecord.h"

namespace {

KukeiSection ValidSection()
{
    KukeiSection c{};
    c.memberWidth = 3.0;
    c.memberHeight = 2.5;
    c.webWidth1 = 0.8;
    c.flangeThickness1 = 0.4;
    c.flangeThickness2 = 0.5;
    // A bar layer is given as diameter, count and cover. The second layers below have a diameter
    // but neither count nor cover, which the check takes as no second layer.
    c.barTop1 = {16, 10, 60};
    c.barBottom1 = {16, 10, 60};
    c.barTop2 = {13, 0, 0};
    c.barBottom2 = {13, 0, 0};
    return c;
}

CheckResult KukeiCheck(const KukeiSection& c, int span)
{
    KukeiData k{};
    // The other spans are filled with valid values, so a failure can only come from the span under
    // test. Passing span + 1 as the count makes that span the last one examined.
    for (auto& s : k.section)
        s = ValidSection();
    k.section[span] = c;
    return kukei::CheckKukei(k, span + 1, 7);
}

TEST(KukeiRules, ChecksEachItemInOrderAndSkipsZeroWidth)
{
    // Span 2 takes grid rows 5 (top slab) and 6 (bottom slab); the failure names the value's cell.
    struct Case {
        // Plain function pointers are enough here because the lambdas in the table capture
        // nothing.
        void (*edit)(KukeiSection&);
        const char* message;
        int col, row;
    };
    // Items of the two slabs share a column and differ by one row: the flange thickness is in
    // column 5, at row 5 for the top and row 6 for the bottom. With a first cover of 60, a second
    // cover of 50 is refused and 60 is accepted. The width is looked at first, and a width of 0
    // leaves out everything else.
    const Case cases[] = {
        {[](KukeiSection&) {}, "", -1, -1},
        {[](KukeiSection& c) { c = KukeiSection{}; }, "", -1, -1}, // width 0: not checked at all
        {[](KukeiSection& c) { c.memberWidth = 100; }, "スパン 2 の 部材幅 の値 100.000 は範囲外です。\n\n0.001～99.999 の範囲で設定してください。", 2, 5},
        {[](KukeiSection& c) { c.memberHeight = 0; }, "スパン 2 の 部材高 の値 0.000 は範囲外です。\n\n0.001～99.999 の範囲で設定してください。", 3, 5},
        {[](KukeiSection& c) { c.webWidth1 = 0; }, "スパン 2 の 頂版フランジ幅 の値 0.000 は範囲外です。\n\n0.001～99.999 の範囲で設定してください。", 4, 5},
        {[](KukeiSection& c) { c.flangeThickness1 = 0; }, "スパン 2 の 頂版フランジ厚 の値 0.000 は範囲外です。\n\n0.001～99.999 の範囲で設定してください。", 5, 5},
        {[](KukeiSection& c) { c.flangeThickness2 = 0; }, "スパン 2 の 底版フランジ厚 の値 0.000 は範囲外です。\n\n0.001～99.999 の範囲で設定してください。", 5, 6},
        {[](KukeiSection& c) { c.barTop1.count = 0; }, "スパン 2 の 頂版の１段目鉄筋本数 の値 0 は範囲外です。\n\n1～99 の範囲で設定してください。", 7, 5},
        {[](KukeiSection& c) { c.barTop1.cover = 1000; }, "スパン 2 の 頂版の１段目鉄筋かぶり の値 1000 は範囲外です。\n\n1～999 の範囲で設定してください。", 8, 5},
        {[](KukeiSection& c) { c.barBottom1.count = 100; }, "スパン 2 の 底版の１段目鉄筋本数 の値 100 は範囲外です。\n\n1～99 の範囲で設定してください。", 7, 6},
        {[](KukeiSection& c) { c.barBottom1.cover = 0; }, "スパン 2 の 底版の１段目鉄筋かぶり の値 0 は範囲外です。\n\n1～999 の範囲で設定してください。", 8, 6},
        // Second layers: count 0 with cover 0 passes; count 0 with a cover, or a count without one, fail.
        {[](KukeiSection& c) { c.barTop2 = {13, 0, 1.0}; }, "スパン 2 の 頂版の２段目鉄筋本数 の値 0 は範囲外です。\n\n1～99 の範囲で設定してください。\n（２段目にかぶりがあるとき）", 10, 5},
        {[](KukeiSection& c) { c.barTop2 = {13, 2, 0}; }, "スパン 2 の 頂版の２段目鉄筋かぶり の値 0 は範囲外です。\n\n1～999 の範囲で設定してください。\n（２段目に鉄筋本数があるとき）", 11, 5},
        {[](KukeiSection& c) { c.barTop2 = {13, 2, 50}; },
         "スパン 2 の 頂版の鉄筋かぶりを１段目かぶり≦２段目かぶりで設定してください。", 11, 5},
        {[](KukeiSection& c) { c.barTop2 = {13, 2, 60}; }, "", -1, -1}, // equal covers
        {[](KukeiSection& c) { c.barBottom2 = {13, 2, 50}; },
         "スパン 2 の 底版の鉄筋かぶりを１段目かぶり≦２段目かぶりで設定してください。", 11, 6},
        {[](KukeiSection& c) { c.barBottom2 = {13, 0, 5}; }, "スパン 2 の 底版の２段目鉄筋本数 の値 0 は範囲外です。\n\n1～99 の範囲で設定してください。\n（２段目にかぶりがあるとき）", 10, 6},
    };
    for (const Case& c : cases) {
        KukeiSection s = ValidSection();
        c.edit(s);
        const CheckResult f = KukeiCheck(s, 1);
        EXPECT_EQ(f ? f->message : std::string(), c.message);
        if (f) {
            // The number given to CheckKukei comes back unchanged as the control to focus, so the
            // rule itself needs no knowledge of the dialog.
            EXPECT_EQ(f->focusId, 7) << c.message;
            EXPECT_EQ(f->col, c.col) << c.message;
            EXPECT_EQ(f->row, c.row) << c.message;
        }
    }
}

TEST(KukeiRules, SpansBeyondTheModelAreNotChecked)
{
    KukeiData k{};
    k.section[0] = ValidSection();
    k.section[1] = ValidSection();
    // The height is out of range but the width is not 0, so the section is skipped only because of
    // the count passed.
    k.section[1].memberHeight = -1;
    EXPECT_FALSE(kukei::CheckKukei(k, 1, 7));
    EXPECT_TRUE(kukei::CheckKukei(k, 2, 7));
}

TEST(KukeiRules, BarListMapsTheSixSizes)
{
    // Index and diameter must undo each other for the six entries. Outside the list the two
    // differ: an unknown diameter gives index 0, an index past the end gives diameter 0.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(kukei::BarIndex(kukei::BarDiameter(i)), i);
    EXPECT_EQ(kukei::BarIndex(32), 0); // an unknown size shows D13
    EXPECT_EQ(kukei::BarDiameter(6), 0);
}

struct LinkedProject {
    KukeiData kukei{};
    KeijyoTateData axis{};
    KeijyoYokoData sections{};
};

// Two spans: span 1 uses sections 0 and 1 (section 1 has the narrower footing), span 2 section 2
// (an open section, left alone).
LinkedProject TwoCellProject()
{
    LinkedProject p;
    p.axis.spanCount = 2;
    p.axis.blockCount[0] = 2;
    p.axis.blockSection[0][0] = 0;
    p.axis.blockSection[0][1] = 1;
    p.axis.blockCount[1] = 1;
    p.axis.blockSection[1][0] = 2;
    p.axis.innerWidth = 2.0;
    p.axis.innerWidth2 = 2.0;
    p.axis.innerHeight = 2.0;
    // The wider section has a different wall thickness and no slab thicknesses, so taking values
    // from it by mistake would change the expected width and height.
    SectionPage& wide = p.sections.page[0][0];
    wide.typeCode = 2;
    wide.footingWidth = 6.0;
    wide.wallThickness = 0.9;
    SectionPage& narrow = p.sections.page[1][0];
    narrow.typeCode = 2;
    narrow.footingWidth = 5.5;
    narrow.wallThickness = 0.4;
    narrow.middleWallThickness = 0.3;
    narrow.topThickness = 0.4;
    narrow.bottomThickness = 0.5;
    p.sections.page[2][0].typeCode = 5;
    // A recognisable value in the span with the open section; it must still be there after
    // filling.
    p.kukei.section[1].memberWidth = 7.7;
    return p;
}

TEST(KukeiRules, FillFromSectionsTakesTheNarrowestFootingOfEachSpan)
{
    LinkedProject p = TwoCellProject();
    // An empty string means the sections were taken over; a refusal returns its message instead.
    EXPECT_EQ(kukei::FillFromSections(p.kukei, 2, p.axis, p.sections, 2), "");
    const KukeiSection& c = p.kukei.section[0];
    // The width comes from the body and not from the 5.5 footing: 2 × 0.4 + 2.0 + 2.0 + 0.3 = 5.1.
    // The height is 2.0 + 0.4 + 0.5 = 2.9, and the webs add up to 2 × 0.4 + 0.3 = 1.1.
    EXPECT_DOUBLE_EQ(c.memberWidth, 5.1);
    EXPECT_DOUBLE_EQ(c.memberHeight, 2.9);
    EXPECT_DOUBLE_EQ(c.flangeThickness1, 0.4);
    EXPECT_DOUBLE_EQ(c.flangeThickness2, 0.5);
    EXPECT_DOUBLE_EQ(c.webWidth1, 1.1);
    EXPECT_DOUBLE_EQ(c.webWidth2, 1.1);
    EXPECT_DOUBLE_EQ(c.reservedWidth, 0.4);
    EXPECT_DOUBLE_EQ(p.kukei.section[1].memberWidth, 7.7); // open section: left as it was
}

TEST(KukeiRules, FillFromSectionsRefusesAndChangesNothing)
{
    LinkedProject p = TwoCellProject();
    const KukeiData before = p.kukei;
    // The count passed, 3, does not match the 2 spans of the axis record. The second call passes
    // matching counts, so only the culvert type 4 is left to refuse.
    EXPECT_EQ(kukei::FillFromSections(p.kukei, 3, p.axis, p.sections, 2),
              "連動先のデータ（断面定義、函軸定義）と縦方向検討用のスパン数が一致しません。");
    EXPECT_EQ(kukei::FillFromSections(p.kukei, 2, p.axis, p.sections, 4), "連動先の断面形状が矩形以外です。");
    // One comparison with the copy taken at the start covers both refusals, byte for byte.
    EXPECT_EQ(std::memcmp(&before, &p.kukei, sizeof before), 0);
}

TEST(ConbineRules, SuperpositionIsAPropertyOfThePair)
{
    using conbine::PairModes;
    // Slots 0 to 2 are the normal combinations and 3 to 5 the earthquake ones, so a pair is i and
    // i + 3. Mode 2 is superposed, 1 ordinary and 0 off. Each step works on the result of the one
    // before.
    std::array<int, 6> m{1, 1, 1, 1, 1, 1};
    m = PairModes(m, 4, 2); // earthquake 2 superposed: normal 2 too
    EXPECT_EQ(m, (std::array<int, 6>{1, 2, 1, 1, 2, 1}));
    m = PairModes(m, 1, 1); // normal 2 back to ordinary: earthquake 2 is reset
    EXPECT_EQ(m, (std::array<int, 6>{1, 1, 1, 1, 0, 1}));
    m = PairModes(m, 0, 0); // the pair was not superposed: left alone
    EXPECT_EQ(m, (std::array<int, 6>{0, 1, 1, 1, 0, 1}));
}

TEST(ConbineRules, ActiveCombinationsNeedACaseAndNoComma)
{
    TateLoadData t{};
    EXPECT_FALSE(conbine::CheckConbine(t));
    std::strcpy(t.nameN[1], "a,b"); // off: its name is not examined
    EXPECT_FALSE(conbine::CheckConbine(t));
    t.caseModeN[1] = 1;
    // The name still contains a comma, but the lack of a load case is reported first. Only after a
    // case is included does the comma message appear.
    EXPECT_EQ(conbine::CheckConbine(t)->message,
              "組合せを検討する場合は、単体荷重ケースを１つ以上設定してください。[常時]");
    t.includeN[1][2] = 1;
    EXPECT_EQ(conbine::CheckConbine(t)->message, "カンマ\",\"は文字列として使用不可となります。");
    std::strcpy(t.nameN[1], "ab");
    // A superposed combination also needs a case. The normal side is valid by now, so the message
    // moves on to the earthquake side.
    t.caseModeE[0] = 2;
    EXPECT_EQ(conbine::CheckConbine(t)->message,
              "組合せを検討する場合は、単体荷重ケースを１つ以上設定してください。[地震時]");
}

TEST(TateOptionRules, DivisionsByCountAndByInterval)
{
    TateOptionData o{};
    TateModelData m{};
    m.spanCount = 1;
    m.spanLength[0] = 10.0;
    o.divisionMode = 1;
    o.divisionCount[0] = 149;
    EXPECT_FALSE(tateoption::CheckDivisions(o, m));
    o.divisionCount[0] = 150;
    EXPECT_EQ(tateoption::CheckDivisions(o, m)->message, "1 スパン目の 分割数を 1～149 の範囲で設定してください。");
    o.divisionCount[0] = 0;
    EXPECT_EQ(tateoption::CheckDivisions(o, m)->message, "1 スパン目の 分割数を 1～149 の範囲で設定してください。");
    o.divisionCount[0] = 150;
    // A failure names the span's cell of the value at fault.
    EXPECT_EQ(tateoption::CheckDivisions(o, m)->row, 0);
    EXPECT_EQ(tateoption::CheckDivisions(o, m)->col, tateoption::kCountCol);

    // The span is in metres and the interval in millimetres. An interval of 50 gives 10000 / 50 =
    // 200 divisions, which is too many, and the suggested value is 10000 / 20 = 500. The count of
    // 150 left from above does not matter in this mode.
    o.divisionMode = 2;
    const auto intervalMessage = [](int n, int hint) {
        return "1 スパン目の 間隔指定を 分割数が 150 未満で収まるように設定してください。\n\n 現在の分割数 (" +
               std::to_string(n) + ") \n\n 分割数を20にする場合の目安 " + std::to_string(hint);
    };
    o.divisionInterval[0] = 500;
    EXPECT_FALSE(tateoption::CheckDivisions(o, m));
    o.divisionInterval[0] = 50;
    EXPECT_EQ(tateoption::CheckDivisions(o, m)->message, intervalMessage(200, 500));
    EXPECT_EQ(tateoption::CheckDivisions(o, m)->col, tateoption::kIntervalCol);
    // An interval of 0 is reported as 0 divisions with the usual suggestion.
    o.divisionInterval[0] = 0;
    EXPECT_EQ(tateoption::CheckDivisions(o, m)->message, intervalMessage(0, 500));

    // Both columns are stored whatever the mode: a value the project and exchange files could not
    // hold is refused, so a 700 m span cannot carry one.
    m.spanLength[0] = 700.0;
    const char* const interval = "1 スパン目の 間隔を -32768～32767 の範囲で設定してください。";
    const struct {
        int mode, interval, count;
        const char* message;
    } cases[] = {
        {2, 9999, 20, nullptr},
        {2, 40000, 20, interval},
        {1, 40000, 20, interval},
        {1, -32769, 20, interval},
        {2, 9999, 40000, "1 スパン目の 分割数を -32768～32767 の範囲で設定してください。"},
        {2, 32767, 32767, nullptr}, // 21 divisions
    };
    for (const auto& c : cases) {
        o.divisionMode = c.mode;
        o.divisionInterval[0] = c.interval;
        o.divisionCount[0] = c.count;
        const CheckResult f = tateoption::CheckDivisions(o, m);
        EXPECT_EQ(f ? f->message : std::string(), c.message ? c.message : "") << c.interval << " " << c.count;
        if (f) {
            // Compares pointers, not text. It works because the table entries use the variable
            // interval itself; a copy of the wording in the table would not be recognised
            // reliably.
            EXPECT_EQ(f->col, c.message == interval ? tateoption::kIntervalCol : tateoption::kCountCol);
        }
    }
}

TEST(TateOptionRules, ForcePointsCountRangeAndDuplicates)
{
    double p[kMaxForcePoints]{};
    // An empty list still counts as one point.
    EXPECT_EQ(tateoption::ForcePointCount(p), 1);
    p[0] = 1.0;
    p[1] = 3.0;
    p[2] = 0.0;
    p[3] = 3.0;
    // Counting stops at the first 0 after the start, so the 3.0 behind it is not included.
    EXPECT_EQ(tateoption::ForcePointCount(p), 2);

    p[2] = 12.5;
    // A point exactly at the total length of 12.5 is allowed; 12.6 below is not.
    EXPECT_FALSE(tateoption::CheckForcePoints(p, 3, 12.5));
    p[0] = 12.6;
    EXPECT_EQ(tateoption::CheckForcePoints(p, 3, 12.5)->message, "No 1 の任意断面照査位置を範囲内で設定して下さい。");
    // Points 1, 2 and 4 are now all 3.0, and the pair with the lowest numbers is named. Once point
    // 2 moves to 2.0, the pair 1 and 4 is left, which shows that points need not be neighbours to
    // be compared.
    p[0] = 3.0;
    EXPECT_EQ(tateoption::CheckForcePoints(p, 4, 12.5)->message,
              "No 1 と No 2 が同一照査位置を示しています。どちらか一方を別の位置で設定して下さい。");
    p[1] = 2.0;
    EXPECT_EQ(tateoption::CheckForcePoints(p, 4, 12.5)->message,
              "No 1 と No 4 が同一照査位置を示しています。どちらか一方を別の位置で設定して下さい。");
}

} // namespace
