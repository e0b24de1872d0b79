// Subgrade reaction blocks (checks, the copy between the states) and the camber (its checks and
// the settlement reference along the culvert).
#include <gtest/gtest.h>

#include <string>

#include "main/dialogs/rules/SubgradeRules.h"

namespace {

// Two spans of 10 m and 8 m, each one block over the whole span in both states.
struct TwoSpans {
    TateModelData model{};
    TateValData v{};
    TwoSpans()
    {
        model.spanCount = 2;
        model.spanLength[0] = 10.0;
        model.spanLength[1] = 8.0;
        for (int s = 0; s < 2; ++s) {
            v.blockCount[s] = 1;
            for (TateValSpan* t : {&v.normal[s], &v.seismic[s]}) {
                t->blockEnd[0] = model.spanLength[s];
                t->axial[0] = 100;
                t->vertical[0] = 300;
            }
        }
    }
    void Blocks(int s, std::initializer_list<std::pair<double, double>> ranges, bool seismicToo = true)
    {
        v.blockCount[s] = int(ranges.size());
        int b = 0;
        for (const auto& [start, end] : ranges) {
            for (TateValSpan* t : {&v.normal[s], &v.seismic[s]}) {
                if (t == &v.seismic[s] && !seismicToo)
                    continue;
                t->blockStart[b] = start;
                t->blockEnd[b] = end;
            }
            ++b;
        }
    }
};

TEST(SubgradeRules, BlocksMustCoverEachSpanInOrderWithoutOverlap)
{
    struct Case {
        const char* what;
        std::initializer_list<std::pair<double, double>> blocks; // of span 2
        const char* message;
        int tab;
        int row;
        int col = subgrade::kStartCol;
    };
    const Case cases[] = {
        {"one block", {{0, 8}}, "", -1, -1},
        {"two blocks", {{0, 3}, {3, 8}}, "", -1, -1},
        {"overlap", {{0, 4}, {3, 8}}, "スパン 2 の 2 ブロック目の範囲を他の部分と重ねて設定することは出来ません。[常時]", 0, 1},
        // A gap names the cell at its end, or the last block's end when the span ends uncovered.
        {"gap", {{0, 3}, {4, 8}}, "スパン 2 の 地盤反力係数の設定区間で係数を設置しない区間が存在します。[常時]", 0, 1},
        {"gap first", {{1, 3}, {3, 8}}, "スパン 2 の 地盤反力係数の設定区間で係数を設置しない区間が存在します。[常時]", 0, 0},
        {"gap last", {{0, 3}, {3, 7}}, "スパン 2 の 地盤反力係数の設定区間で係数を設置しない区間が存在します。[常時]", 0, 1,
         subgrade::kEndCol},
        {"start at L", {{8, 8}}, "スパン 2 の 1 ブロック目の開始位置を スパン長以内で入力を行ってください。[常時]", 0, 0},
        {"end below 0.001", {{0, 0.0004}}, "スパン 2 の 1 ブロック目の終了位置[常時] の値 0.000 は範囲外です。\n\n0.001～8.000 の範囲で設定してください。", 0, 0,
         subgrade::kEndCol},
        {"reversed", {{5, 2}}, "スパン 2 の 1 ブロック目の設定位置を \"開始位置 ＜ 終了位置\" を満たす入力を行ってください。[常時]", 0, 0},
    };
    for (const Case& c : cases) {
        TwoSpans t;
        t.Blocks(1, c.blocks);
        int span = 99;
        const CheckResult f = subgrade::CheckTateVal(t.v, t.model, &span);
        EXPECT_EQ(f ? f->message : std::string(), c.message) << c.what;
        EXPECT_EQ(span, f ? 1 : -1) << c.what;
        if (f) {
            EXPECT_EQ(f->tab, c.tab) << c.what;
            EXPECT_EQ(f->row, c.row) << c.what;
            EXPECT_EQ(f->col, c.col) << c.what;
        }
    }
    // The earthquake state alone: its tag and tab.
    TwoSpans t;
    t.v.seismic[0].blockEnd[0] = 9.0;
    int span = -1;
    CheckResult f = subgrade::CheckTateVal(t.v, t.model, &span);
    EXPECT_EQ(f->message, "スパン 1 の 地盤反力係数の設定区間で係数を設置しない区間が存在します。[地震時]");
    EXPECT_EQ(f->tab, 1);
    EXPECT_EQ(f->row, 0);
    EXPECT_EQ(f->col, subgrade::kEndCol);
    t.v.seismic[0].blockEnd[0] = 10.0;
    t.v.seismic[0].vertical[0] = 1e8;
    f = subgrade::CheckTateVal(t.v, t.model, &span);
    EXPECT_EQ(f->message, "スパン 1 の 1 ブロック目の 鉛直方向地盤反力係数を入力範囲内で入力を行ってください。[地震時]");
    EXPECT_EQ(f->col, subgrade::kVerticalCol);
}

TEST(SubgradeRules, BlockCountsOfEverySpanAreChecked)
{
    TwoSpans t;
    t.v.blockCount[1] = 0; // span 1 complete
    int span = 5;
    CheckResult f = subgrade::CheckTateVal(t.v, t.model, &span);
    EXPECT_EQ(f->message, "スパン 2 の地盤反力係数を設定して下さい。\n\nスパン 2 のブロック数 の値 0 は範囲外です。\n\n1～5 の範囲で設定してください。");
    EXPECT_EQ(span, 1); // its count brought forward
    t.v.blockCount[1] = 7;
    f = subgrade::CheckTateVal(t.v, t.model, &span);
    EXPECT_EQ(f->message, "スパン 2 のブロック数 の値 7 は範囲外です。\n\n1～5 の範囲で設定してください。");
    // Spans beyond the span setting are not looked at.
    t.v.blockCount[1] = 1;
    t.v.blockCount[2] = 0;
    EXPECT_FALSE(subgrade::CheckTateVal(t.v, t.model, &span));
}

TEST(SubgradeRules, CopyBetweenStatesScalesTheCoefficientsInUse)
{
    TwoSpans t;
    t.Blocks(0, {{0, 4}, {4, 10}});
    t.v.normal[0].axial[1] = 50;
    t.v.normal[0].axial[4] = 7; // beyond the count: copied unscaled
    subgrade::CopyState(t.v, 2, subgrade::kNormal, 1.0, 2.0);
    EXPECT_EQ(t.v.seismic[0].axial[0], 200);
    EXPECT_EQ(t.v.seismic[0].axial[1], 100);
    EXPECT_EQ(t.v.seismic[0].vertical[0], 600);
    EXPECT_EQ(t.v.seismic[0].axial[4], 7);
    EXPECT_EQ(t.v.seismic[0].blockEnd[1], 10);
    EXPECT_EQ(t.v.seismic[1].vertical[0], 600);
    t.v.seismic[1].vertical[0] = 900;
    subgrade::CopyState(t.v, 2, subgrade::kSeismic, 1.5, 3.0);
    EXPECT_EQ(t.v.normal[1].vertical[0], 450);
    EXPECT_EQ(t.v.normal[0].axial[1], 50);
}

TEST(CamberRules, ChecksInOrderAndTheEnds)
{
    struct Case {
        std::initializer_list<std::pair<double, double>> points; // position m, camber m
        const char* message;
    };
    const Case cases[] = {
        {{}, ""},
        {{{0, 0.01}, {20, 0.01}}, ""},
        {{{0, 0.01}}, "函体の始点(0.0)から終点(20.000)までのキャンバー量を 入力範囲内で設定して下さい。"},
        {{{0, 0.01}, {0, 0.02}, {20, 0}}, "1 ～ 2 の位置指定を \"X(1) ＜ X(2)\" を満たすように設定した下さい。"},
        {{{0, 0.01}, {21, 0.01}}, "2 のキャンバー設置位置を 函体の範囲内で入力して下さい。"},
        {{{0, 9.9999}, {20, 10.0}}, "2 のキャンバー量を 入力範囲内で設定して下さい。"},
    };
    for (const Case& c : cases) {
        TateHeniData h{};
        for (const auto& [pos, value] : c.points) {
            h.camberPos[h.camberCount] = pos;
            h.camberValue[h.camberCount++] = value;
        }
        const CheckResult f = camber::CheckCamber(h, 20.0);
        EXPECT_EQ(f ? f->message : std::string(), c.message);
    }
    TateHeniData h{};
    h.camberCount = 51;
    EXPECT_EQ(camber::CheckCamber(h, 20.0)->message, "キャンバー数を 0 ～ 50 の範囲で設定して下さい。");
}

TEST(CamberRules, ReferenceInterpolatedAtTheCulvertEnds)
{
    KentouData k{};
    auto set = [&k](std::initializer_list<std::pair<double, double>> points) {
        k = KentouData{};
        for (const auto& [x, s] : points) {
            k.position[k.posCount] = x;
            k.sokujiChinka[k.posCount++] = s;
        }
    };
    set({{0, 0.10}, {8, 0.20}, {30, 0.42}});
    camber::Reference r = camber::BuildReference(k, 0, 20.0);
    ASSERT_EQ(r.count, 3);
    EXPECT_EQ(r.pos[1], 8);
    EXPECT_EQ(r.pos[2], 20);
    EXPECT_NEAR(r.value[2], 0.32, 1e-12);

    // Offset: the first position lies before the culvert; the one after it gives the value at 0
    // and is listed itself.
    set({{-4, 0.0}, {6, 0.10}, {12, 0.30}});
    r = camber::BuildReference(k, -2.0, 20.0);
    ASSERT_EQ(r.count, 3);
    EXPECT_EQ(r.pos[0], 0);
    EXPECT_NEAR(r.value[0], 0.06, 1e-12);
    EXPECT_EQ(r.pos[1], 4);
    EXPECT_EQ(r.value[1], 0.10);
    EXPECT_EQ(r.pos[2], 10);
    set({{-4, 0.0}, {4, 0.10}, {12, 0.30}}); // the one after lies at the start: listed once
    r = camber::BuildReference(k, -4.0, 20.0);
    ASSERT_EQ(r.count, 2);
    EXPECT_EQ(r.pos[1], 8);

    // A span deleted: the old span end at 20 is now the culvert's end, listed once.
    set({{0, 0.10}, {20, 0.20}, {30, 0.42}});
    r = camber::BuildReference(k, 0, 10.0 + 10.0);
    ASSERT_EQ(r.count, 2);
    EXPECT_EQ(r.pos[1], 20);
    EXPECT_EQ(r.value[1], 0.20);

    set({{-3, 0.1}, {-1, 0.2}});
    EXPECT_EQ(camber::BuildReference(k, 0, 20.0).count, 0);
    set({{25, 0.3}}); // beyond the end with nothing before it
    r = camber::BuildReference(k, 0, 20.0);
    ASSERT_EQ(r.count, 1);
    EXPECT_EQ(r.pos[0], 20);
    EXPECT_EQ(r.value[0], 0.3);
}

} // namespace
