// Checks of the pile springs, the auxiliary pile data and the single load cases; the pile insert
// and delete that keep the auxiliary rows aligned.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "main/dialogs/rules/PileRules.h"
#include "main/dialogs/rules/TateLoadRules.h"
#include "platform/messages/MessageService.h"

namespace {

// Feeds hand-built piles and loads to the rule functions and compares the exact message and grid
// cell of a refusal. The table-driven checks start from a small structure, change a few fields and
// expect the first broken rule back; an empty result means accepted, so it is tested before its
// members are read. The insert and delete test instead edits one set step by step, with the
// message recorder supplying the answers. Both groups share these span lengths, which differ so
// that a check against the wrong span shows up.
const double kSpans[] = {10.0, 12.0};

// Builds the accepted baseline that the cases below edit: one pile in each span, with the springs
// not set here left at zero, which also passes.
YaitaData TwoPiles()
{
    YaitaData y{};
    y.pileCount = 2;
    // Both states get the same values, so a fault edited into one of them must be reported with
    // that state's tag and tab.
    for (YaitaSide* s : {&y.normal, &y.seismic}) {
        s->pileSpan[0] = 1;
        s->pilePos[0] = 10.0; // exactly the span's length
        s->pileSpan[1] = 2;
        s->pilePos[1] = 5.0;
        // Just inside the upper limit: the "earthquake vertical" case raises this to 10000000.0
        // and is refused.
        s->pileKv[1] = 9999999.9;
    }
    return y;
}

TEST(PileRules, EachStateAgainstItsOwnSpan)
{
    EXPECT_FALSE(pile::CheckPiles(TwoPiles(), 2, 2, kSpans));
    // An empty message marks a case that must pass. Tab 0 is the normal state and tab 1 the
    // earthquake state; the row is the pile's index plus 2, so pile 2 is expected in row 3.
    struct Case {
        const char* what;
        void (*edit)(YaitaData&);
        std::string message;
        int tab, col, row;
    } cases[] = {
        {"beyond the span by 1 mm", [](YaitaData& y) { y.normal.pilePos[0] = 10.001; },
         "1 個目の矢板位置[常時] の値 10.001 は範囲外です。\n\n0.000～10.000 の範囲で設定してください。", 0, 2, 2},
        {"earthquake pile in span 1 tested against 10 m", [](YaitaData& y) { y.seismic.pileSpan[1] = 1; y.seismic.pilePos[1] = 11.0; },
         "2 個目の矢板位置[地震時] の値 11.000 は範囲外です。\n\n0.000～10.000 の範囲で設定してください。", 1, 2, 3},
        {"normal pile in span 2 may lie at 11 m", [](YaitaData& y) { y.normal.pileSpan[0] = 2; y.normal.pilePos[0] = 11.0; }, "", -1, -1, -1},
        {"span removed since", [](YaitaData& y) { y.seismic.pileSpan[1] = 3; },
         "2 個目の矢板のスパン番号を範囲(1～2)内で設定してください。[地震時]", 1, 1, 3},
        {"no span", [](YaitaData& y) { y.normal.pileSpan[1] = 0; },
         "2 個目の矢板のスパン番号を範囲(1～2)内で設定してください。[常時]", 0, 1, 3},
        {"pile by pile", [](YaitaData& y) { y.seismic.pileKh[0] = -1; y.normal.pilePos[1] = 13; },
         "1 個目の矢板の水平バネ定数を範囲内で設定してください。[地震時]", 1, 4, 2},
        {"normal bending", [](YaitaData& y) { y.normal.pileKr[0] = -1; },
         "1 個目の矢板の曲げバネ定数を範囲内で設定してください。[常時]", 0, 5, 2},
        {"earthquake vertical", [](YaitaData& y) { y.seismic.pileKv[1] = 10000000.0; },
         "2 個目の矢板の鉛直バネ定数を範囲内で設定してください。[地震時]", 1, 3, 3},
        {"normal horizontal before earthquake", [](YaitaData& y) { y.seismic.pileKv[0] = -1; y.normal.pileKh[0] = -1; },
         "1 個目の矢板の水平バネ定数を範囲内で設定してください。[常時]", 0, 4, 2},
    };
    // Two cases hold two faults each to fix the order of checking. A fault of pile 1 in the
    // earthquake state comes before one of pile 2 in the normal state, and within one pile the
    // normal state comes first.
    for (const Case& c : cases) {
        // A fresh copy for each case keeps one case's fault from hiding the next one's.
        YaitaData y = TwoPiles();
        c.edit(y);
        const CheckResult f = pile::CheckPiles(y, 2, 2, kSpans);
        if (c.message.empty()) {
            EXPECT_FALSE(f) << c.what;
            continue;
        }
        // ASSERT leaves the test here, because the lines below read through the result and an
        // empty one has nothing to read.
        ASSERT_TRUE(f) << c.what;
        EXPECT_EQ(f->message, c.message) << c.what;
        EXPECT_EQ(f->tab, c.tab) << c.what;
        EXPECT_EQ(f->col, c.col) << c.what;
        EXPECT_EQ(f->row, c.row) << c.what;
    }
    // Piles beyond the count are not checked.
    YaitaData y = TwoPiles();
    // 99 m lies far outside the 12 m span, and pileCount is still 2; the count of 1 passed to the
    // call is what leaves this pile out.
    y.normal.pilePos[1] = 99.0;
    EXPECT_FALSE(pile::CheckPiles(y, 1, 2, kSpans));
}

TEST(PileRules, AuxiliaryRowsInOrder)
{
    YaitaInpData inp{};
    EXPECT_FALSE(pile::CheckPileInputs(inp, 1)); // an empty row passes
    // Limits are probed from the refused side, for example 100.0 or -0.001. The last case sets
    // three fields: only the 1e8 may be refused, while 99.999 and 99999999.99 must not be
    // reported.
    const struct {
        void (*edit)(YaitaInpRow&);
        const char* message;
    } cases[] = {
        {[](YaitaInpRow& r) { r.ap = 100.0; }, "1 個目の矢板の純断面積を範囲内で設定してください。"},
        {[](YaitaInpRow& r) { r.length = -0.001; }, "1 個目の矢板長さを範囲内で設定してください。"},
        {[](YaitaInpRow& r) { r.count = 100; }, "1 個目の枚数を範囲内で設定してください。"},
        {[](YaitaInpRow& r) { r.ai = 100.0; }, "1 個目の矢板先端面積を範囲内で設定してください。"},
        {[](YaitaInpRow& r) { r.perimeter = 100.0; }, "1 個目の矢板周長を範囲内で設定してください。"},
        {[](YaitaInpRow& r) { r.kvNormal = 1e8; }, "1 個目の鉛直方向地盤反力係数(常時)を範囲内で設定してください。"},
        {[](YaitaInpRow& r) { r.kvSeismic = -1; }, "1 個目の鉛直方向地盤反力係数(地震時)を範囲内で設定してください。"},
        {[](YaitaInpRow& r) { r.cs = 1e8; r.ap = 99.999; r.kvSeismic = 99999999.99; }, "1 個目のすべり係数を範囲内で設定してください。"},
    };
    for (const auto& c : cases) {
        YaitaInpData d{};
        c.edit(d.row[0]);
        const CheckResult f = pile::CheckPileInputs(d, 1);
        ASSERT_TRUE(f) << c.message;
        EXPECT_EQ(f->message, c.message);
    }
    // The flag selects the factor: 200000 x 1000 = 2.0e8 when true, 2100000 x 10 = 2.1e7 when
    // false.
    EXPECT_DOUBLE_EQ(pile::DefaultPileModulus(200000.0, true), 2.0e8);
    EXPECT_DOUBLE_EQ(pile::DefaultPileModulus(2100000.0, false), 2.1e7);
}

TEST(PileRules, InsertAndDeleteMoveTheAuxiliaryRowsAlong)
{
    msg::Recorder messages;
    pile::PileSet s{};
    s.piles.pileCount = 3;
    // Each array gets its own number series, so a row that stays behind or lands in the wrong
    // array is visible in the comparison.
    for (int i = 0; i < 3; ++i) {
        s.piles.normal.pilePos[i] = 1.0 + i;
        s.piles.seismic.pilePos[i] = 11.0 + i;
        s.inputs.row[i].ap = 0.1 * (i + 1);
        s.terms[i].betaL = 10.0 * (i + 1);
    }
    // Inserting at index 1 keeps the first pile, moves the old second and third down by one and
    // leaves a zero row between them, in both states, the inputs and the terms alike.
    ASSERT_TRUE(pile::InsertPile(s, 1));
    EXPECT_EQ(s.piles.pileCount, 4);
    const double normal[] = {1, 0, 2, 3}, seismic[] = {11, 0, 12, 13}, ap[] = {0.1, 0, 0.2, 0.3}, beta[] = {10, 0, 20, 30};
    for (int i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(s.piles.normal.pilePos[i], normal[i]) << i;
        EXPECT_DOUBLE_EQ(s.piles.seismic.pilePos[i], seismic[i]) << i;
        EXPECT_DOUBLE_EQ(s.inputs.row[i].ap, ap[i]) << i;
        EXPECT_DOUBLE_EQ(s.terms[i].betaL, beta[i]) << i;
    }
    // The answer has to be queued before the call, since the deletion asks for confirmation while
    // it runs.
    messages.QueueAnswer(msg::Answer::Yes);
    ASSERT_TRUE(pile::DeletePile(s, 0));
    EXPECT_EQ(s.piles.pileCount, 3);
    // Removing row 0 from 0.1, 0, 0.2, 0.3 leaves 0, 0.2, 0.3, so the blank row inserted above is
    // now first.
    EXPECT_DOUBLE_EQ(s.inputs.row[1].ap, 0.2);
    EXPECT_DOUBLE_EQ(s.piles.seismic.pilePos[2], 13.0);
    EXPECT_DOUBLE_EQ(s.inputs.row[3].ap, 0.0); // the freed last row is empty
    EXPECT_DOUBLE_EQ(s.terms[3].betaL, 0.0);

    // Changing the count alone is enough to reach the full and the single-pile limits; the rows
    // need no data for these refusals.
    s.piles.pileCount = kMaxPiles;
    EXPECT_FALSE(pile::InsertPile(s, 0));
    EXPECT_EQ(messages.Last().text, "これ以上、行挿入することは出来ません。");
    s.piles.pileCount = 1;
    // With Yes queued, the refusal can only come from the last pile having to stay, not from a
    // declined question.
    messages.QueueAnswer(msg::Answer::Yes);
    EXPECT_FALSE(pile::DeletePile(s, 0));
    EXPECT_EQ(messages.Last().text, "これ以上、行削除することは出来ません。");
}

// Puts a single load into the second span and leaves the first without loads, so a refusal must
// name span 2 and use its 12 m length.
TateLoadList OneLoad(int kind, double pos, double end, double q1, double q2, double value)
{
    TateLoadList l{};
    l.loadCount[1] = 1;
    TateLoadSpan& s = l.span[1];
    s.loadType[0] = kind;
    s.loadValue[3][0] = pos;
    s.loadValue[4][0] = end;
    s.loadValue[5][0] = q1;
    s.loadValue[6][0] = q2;
    // Kinds 1 to 3 keep their value in rows 0 to 2. Without this guard kind 0 would index row -1
    // and kind 4 would overwrite the position in row 3.
    if (kind >= 1 && kind <= 3)
        s.loadValue[kind - 1][0] = value;
    return l;
}

TEST(TateLoadRules, EachKindInSpanOrder)
{
    // Positions may lie exactly on either end of the span, but a distributed load's start must be
    // strictly below its end. One of its two end values may be zero, not both. Kind 0 is not
    // checked for position, so even 99 m passes.
    const struct {
        int kind;
        double pos, end, q1, q2, value;
        const char* message; // "" passes
        int col;
    } cases[] = {
        {1, 12.0, 0, 0, 0, 5.0, "", -1},
        {1, 12.001, 0, 0, 0, 5.0, "2 スパン目の軸力の設定位置 の値 12.001 は範囲外です。\n\n0.000～12.000 の範囲で設定してください。", 2},
        {1, 1.0, 0, 0, 0, 0.0, "2 スパン目の軸力の値を設定してください。", 6},
        {2, -0.1, 0, 0, 0, 5.0, "2 スパン目の鉛直力の設定位置 の値 -0.100 は範囲外です。\n\n0.000～12.000 の範囲で設定してください。", 2},
        {2, 1.0, 0, 0, 0, 0.0, "2 スパン目の鉛直力の値を設定してください。", 6},
        {3, 13.0, 0, 0, 0, 1.0, "2 スパン目のモーメントの設定位置 の値 13.000 は範囲外です。\n\n0.000～12.000 の範囲で設定してください。", 2},
        {3, 1.0, 0, 0, 0, 0.0, "2 スパン目のモーメントの値を設定してください。", 6},
        {4, 0.0, 12.0, 0.0, 5.0, 0, "", -1},
        {4, 12.5, 13.0, 1, 1, 0, "2 スパン目の分布荷重の開始位置 の値 12.500 は範囲外です。\n\n0.000～12.000 の範囲で設定してください。", 2},
        {4, 1.0, 12.5, 1, 1, 0, "2 スパン目の分布荷重の終了位置 の値 12.500 は範囲外です。\n\n0.000～12.000 の範囲で設定してください。", 3},
        {4, 2.0, 2.0, 1, 1, 0, "2 スパン目の分布荷重の設置位置を \"開始位置 ＜ 終了位置\"を満たすように入力してください。", 2},
        {4, 1.0, 2.0, 0, 0, 0, "2 スパン目の分布荷重の値で開始位置・終了位置ともにゼロを設定することは出来ません。", 4},
        {0, 99.0, 0, 0, 0, 0, "", -1},
    };
    for (const auto& c : cases) {
        const TateLoadList l = OneLoad(c.kind, c.pos, c.end, c.q1, c.q2, c.value);
        const CheckResult f = tateload::CheckLoadList(l, 2, kSpans, 4);
        if (!*c.message) {
            EXPECT_FALSE(f) << c.kind << " " << c.pos;
            continue;
        }
        ASSERT_TRUE(f) << c.message;
        EXPECT_EQ(f->message, c.message);
        // The tab is not derived from the list: the 4 passed to the call has to come back
        // unchanged.
        EXPECT_EQ(f->tab, 4);
        EXPECT_EQ(f->col, c.col);
        EXPECT_EQ(f->row, tateload::kFirstRow);
        // The failed span is a zero-based index, so 1 here belongs to the message that says span
        // 2.
        EXPECT_EQ(tateload::FailedSpan(*f), 1);
    }
    // A comma in the name, also of a load with no kind; spans beyond the count are not checked.
    TateLoadList l = OneLoad(0, 0, 0, 0, 0, 0);
    std::strcpy(l.span[1].loadName[0], "a,b");
    const CheckResult f = tateload::CheckLoadList(l, 2, kSpans, 0);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->message, "2 スパン目の 荷重名称でカンマ\",\"は文字列として使用不可となります。");
    EXPECT_FALSE(tateload::CheckLoadList(l, 1, kSpans, 0));
}

// Positions typed from the first span's start: a refusal names the value and the range as typed.
TEST(TateLoadRules, APositionIsNamedAsTyped)
{
    const double offsets[2] = {0.0, 10.0};
    const struct {
        double typed;
        const char* message;   // "" passes
    } cases[] = {
        {10.0, ""}, {22.0, ""}, {16.0, ""},
        {5.0, "2 スパン目の鉛直力の設定位置 の値 5.000 は範囲外です。\n\n10.000～22.000 の範囲で設定してください。"},
        {22.001, "2 スパン目の鉛直力の設定位置 の値 22.001 は範囲外です。\n\n10.000～22.000 の範囲で設定してください。"},
    };
    for (const auto& c : cases) {
        // Loads are stored relative to their own span, so a typed 22.0 is stored as 12.0 and a
        // typed 5.0 as -5.0. The check must add the offset back before it words the refusal.
        const TateLoadList l = OneLoad(2, c.typed - offsets[1], 0, 0, 0, 5.0);
        const CheckResult f = tateload::CheckLoadList(l, 2, kSpans, 0, offsets);
        if (!*c.message) {
            // The streamed text is evaluated only if the expectation fails, which is exactly when
            // there is a message to read.
            EXPECT_FALSE(f) << c.typed << ": " << f->message;
            continue;
        }
        ASSERT_TRUE(f) << c.typed;
        EXPECT_EQ(f->message, c.message);
        // The range shown to the user is the offset and the offset plus the length: 10 and 10 + 12
        // = 22.
        const tateload::PositionRange r = tateload::SpanPositions(offsets[1], kSpans[1]);
        EXPECT_EQ(r.min, 10.0);
        EXPECT_EQ(r.max, 22.0);
    }
}

TEST(TateLoadRules, OffsetsAndAutomaticCaseOne)
{
    TateModelData m{};
    m.spanCount = 3;
    m.spanLength[0] = 10.0;
    m.spanLength[1] = 12.0;
    m.spanLength[2] = 5.0;
    double o[kMaxSpans];
    // With mode 0 each offset is the sum of the lengths before it: 0, 10, then 10 + 12 = 22.
    tateload::SpanOffsets(m, 0, o);
    EXPECT_DOUBLE_EQ(o[0], 0.0);
    EXPECT_DOUBLE_EQ(o[1], 10.0);
    EXPECT_DOUBLE_EQ(o[2], 22.0);
    // The array is reused on purpose: mode 1 must overwrite the 22 left from the call above with
    // zero.
    tateload::SpanOffsets(m, 1, o);
    EXPECT_DOUBLE_EQ(o[2], 0.0);

    TateLoadData t{};
    KihonData k{};
    // Two conditions decide the result: the automatic mark on the first load of the first list
    // must be set, and inputTateVal must be 0. Each is switched in turn below.
    EXPECT_FALSE(tateload::IsCaseOneAutomatic(t, k));
    t.listN[0].span[0].loadAuto[0] = 1;
    EXPECT_TRUE(tateload::IsCaseOneAutomatic(t, k));
    k.inputTateVal = 1;
    EXPECT_FALSE(tateload::IsCaseOneAutomatic(t, k));
    // Comparing addresses shows that the tab leads to the list inside t itself and not to a copy.
    EXPECT_EQ(&tateload::ListOfTab(t, 4), &t.listE[1]);
}

} // namespace
