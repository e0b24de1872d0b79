#include "main/dialogs/rules/SoilRules.h"

#include <gtest/gtest.h>

#include <regex>

#include <functional>

#include "platform/text/Cp932.h"
#include "tests/main/engine/ConditionTestSupport.h"

using namespace soil;

using conditiontest::MakeCurve;

namespace {

// Two layers that pass every check: sand over clay (Δe method, curve 1).
SoilData ValidSoil()
{
    SoilData s = DefaultSoil();
    s.layerCount = 2;
    for (int i = 0; i < 2; ++i)
        NewLayer(s, i, true);
    s.depth[0] = 2.0;
    s.depth[1] = 10.0;
    for (int i = 0; i < 2; ++i) {
        s.eSokuji[i] = 5000;
        s.eTate[i] = 20000;
    }
    s.soilKind[1] = 2;
    s.chinkaMethod[1] = 1;
    s.elogpNo[1] = 1;
    s.logMvNo[1] = 0;
    s.logCvNo[1] = 0;
    s.depthSokuji = s.depthChinka = s.depthTate = 10.0;
    return s;
}

} // namespace

TEST(SoilRules, NewLayerAndModuliFromN)
{
    SoilData s = DefaultSoil();
    NewLayer(s, 3, false);
    EXPECT_EQ(s.soilKind[3], 1);
    EXPECT_EQ(s.unitWeightWet[3], 1.9);
    EXPECT_EQ(s.unitWeightSat[3], 1.8);
    EXPECT_EQ(s.eMethodSokuji[3], 1);
    EXPECT_EQ(s.drainage[3], 1);
    EXPECT_EQ(s.elogpNo[3], -1);
    NewLayer(s, 3, true);
    EXPECT_EQ(s.unitWeightWet[3], 19.0);
    EXPECT_EQ(s.unitWeightSat[3], 18.0);
    EXPECT_EQ(ESokujiFromN(10, true), 7000.0);
    EXPECT_EQ(ETateFromN(10, true), 28000.0);
    EXPECT_EQ(ESokujiFromN(10, false), 700.0);
    EXPECT_EQ(ETateFromN(10, false), 2800.0);
}

TEST(SoilRules, CurveListsOfTheGrid)
{
    CurveData t[kMaxCurves] = {};
    EXPECT_EQ(CurveChoices(t, 0), "");
    t[0] = MakeCurve(3, 1, {});
    t[1] = MakeCurve(12, 1, {});
    EXPECT_EQ(CurveChoices(t, 2), "曲線 3\n曲線 12");
    EXPECT_EQ(CurveChoiceOf(t, 2, 12), 1);
    EXPECT_EQ(CurveChoiceOf(t, 2, 7), 0); // not in the table: the first curve
    EXPECT_EQ(CurveChoiceOf(t, 2, -1), 0);
}

TEST(SoilRules, ChecksInOrder)
{
    EXPECT_FALSE(CheckSoil(ValidSoil(), {1, 0, 0}, false));
    struct Case {
        const char* message;
        std::function<void(SoilData&)> edit;
        CurveCounts counts{1, 0, 0};
        bool timeCalc = false;
        // Where the failure takes the user: the control, and in the layer grid the cell.
        int focus = IDC_LAYER_GRID;
        int col = -1;
        int layer = -1;
    };
    constexpr int G = IDC_LAYER_GRID;
    const Case cases[] = {
        {"地層数 の値 0 は範囲外です。\n\n1～20 の範囲で設定してください。", [](SoilData& s) { s.layerCount = 0; }, {1, 0, 0}, false, IDC_LAYER_COUNT},
        {"地層数 の値 21 は範囲外です。\n\n1～20 の範囲で設定してください。", [](SoilData& s) { s.layerCount = 21; }, {1, 0, 0}, false, IDC_LAYER_COUNT},
        {"深度を範囲内で入力してください。", [](SoilData& s) { s.depth[1] = 100.0; }, {1, 0, 0}, false, G, kColDepth, 1},
        {"湿潤単位体積重量を範囲内で入力してください。", [](SoilData& s) { s.unitWeightWet[0] = 0.0; }, {1, 0, 0}, false,
         G, kColWet, 0},
        {"飽和単位体積重量を範囲内で入力してください。", [](SoilData& s) { s.unitWeightSat[1] = 100.0; }, {1, 0, 0},
         false, G, kColSat, 1},
        {"地盤の変形係数を範囲内で入力してください。", [](SoilData& s) { s.eTate[0] = 0.05; }, {1, 0, 0}, false, G,
         kColET, 0},
        {"地盤の変形係数を範囲内で入力してください。", [](SoilData& s) { s.eSokuji[1] = 0.0; }, {1, 0, 0}, false, G,
         kColES, 1},
        {"地盤のＮ値を範囲内で入力してください。", [](SoilData& s) { s.eMethodSokuji[1] = 2; }, {1, 0, 0}, false, G,
         kColNS, 1},
        {"地盤のＮ値を範囲内で入力してください。", [](SoilData& s) { s.eMethodTate[0] = 2; }, {1, 0, 0}, false, G,
         kColNT, 0},
        // Equal depths are refused; the depth message of an earlier layer comes first.
        {"2 層目 の深度 2.000 は 1 層目 の深度 2.000 より深くありません。\n\n地層深さ順に並べて設定してください。", [](SoilData& s) { s.depth[1] = 2.0; }, {1, 0, 0}, false, G,
         kColDepth, 1},
        {"深度を範囲内で入力してください。", [](SoilData& s) { s.depth[0] = -1.0, s.depth[1] = 0.5; }, {1, 0, 0}, false,
         G, kColDepth, 0},
        {"e-logP 線図の登録データがありません。", [](SoilData&) {}, {0, 5, 5}, false, G, kColElogP, 1},
        // A Cc layer reads e0 from its e-logP curve: refused without one.
        {"e-logP 線図の登録データがありません。", [](SoilData& s) { s.chinkaMethod[1] = 3; }, {0, 5, 5}, false, G,
         kColElogP, 1},
        {"圧縮指数Ｃｃを範囲内で入力してください。", [](SoilData& s) { s.chinkaMethod[1] = 3, s.cc[1] = 10.0; },
         {1, 0, 0}, false, G, kColCc, 1},
        {"logMv-logP 線図の登録データがありません。", [](SoilData& s) { s.chinkaMethod[1] = 2; }, {1, 0, 0}, false, G,
         kColLogMv, 1},
        {"圧密先行荷重を範囲内で入力してください。", [](SoilData& s) { s.qo[1] = 10000.0; }, {1, 0, 0}, false, G,
         kColQo, 1},
        {"logCv-logP 線図の登録データがありません。", [](SoilData&) {}, {1, 0, 0}, true, G, kColLogCv, 1},
        {"即時沈下用の影響深度 の値 10.500 は範囲外です。\n\n0.001～10.000 の範囲で設定してください。\n\n影響深度は最下層の深さまでです。", [](SoilData& s) { s.depthSokuji = 10.5; }, {1, 0, 0}, false,
         IDC_DEPTH_SOKUJI},
        {"圧密沈下用の影響深度 の値 0.000 は範囲外です。\n\n0.001～10.000 の範囲で設定してください。\n\n影響深度は最下層の深さまでです。", [](SoilData& s) { s.depthChinka = 0.0; }, {1, 0, 0}, false,
         IDC_DEPTH_CHINKA},
        {"縦方向算出用の影響深度 の値 11.000 は範囲外です。\n\n0.001～10.000 の範囲で設定してください。\n\n影響深度は最下層の深さまでです。", [](SoilData& s) { s.depthTate = 11.0; }, {1, 0, 0}, false,
         IDC_DEPTH_TATE},
    };
    for (const Case& c : cases) {
        SoilData s = ValidSoil();
        c.edit(s);
        const CheckResult f = CheckSoil(s, c.counts, c.timeCalc);
        ASSERT_TRUE(f) << c.message;
        // A layer's message names its layer.
        EXPECT_EQ(f->message, c.focus == G && std::string(c.message).find("を範囲内で") != std::string::npos
                                  ? std::to_string(c.layer + 1) + " 層目の" + c.message
                                  : c.message);
        EXPECT_EQ(f->focusId, c.focus) << c.message;
        EXPECT_EQ(f->col, c.col) << c.message;
        EXPECT_EQ(f->row, c.layer < 0 ? -1 : kFirstLayerRow + c.layer) << c.message;
    }
    // Passing cases: a first layer at depth 0, N from the estimate, clay without a method, the
    // time columns with their curve.
    SoilData s = ValidSoil();
    s.depth[0] = 0.0;
    s.eMethodTate[0] = 2;
    s.nTate[0] = 99;
    EXPECT_FALSE(CheckSoil(s, {1, 0, 0}, false));
    s.chinkaMethod[1] = 0;
    EXPECT_FALSE(CheckSoil(s, {0, 0, 0}, true));
    s.chinkaMethod[1] = 1;
    s.logCvNo[1] = 4;
    EXPECT_FALSE(CheckSoil(s, {1, 0, 1}, true));
}

TEST(CurveRules, PointsPerKindAndUnitSystem)
{
    struct Case {
        int kind;
        bool si;
        std::initializer_list<std::pair<double, double>> points;
        const char* message; // nullptr: accepted
        int row = -1;
        int col = 1;
    };
    const Case cases[] = {
        {1, true, {{0.1, 2.5}, {1, 2.0}, {10, 1.5}}, nullptr},
        {1, true, {{1, 2.0}, {1, 1.9}}, "圧密圧力は値の小さい順に並べて設定してください。", 1},
        {2, true, {{5, 0.01}, {4, 0.02}}, "平均圧密圧力は値の小さい順に並べて設定してください。", 1},
        {1, true, {{0, 1.5}}, "間隙比に値が入力されている場合は、圧密圧力をゼロと設定することはできません。\n\n圧密圧力 の値 0.000 は範囲外です。\n\n0.001～10000.000 の範囲で設定してください。", 0},
        {2, true, {{1, 0.1}, {0, 0.01}},
         "体積圧縮係数に値が入力されている場合は、平均圧密圧力をゼロと設定することはできません。\n\n平均圧密圧力 の値 0.0000 は範囲外です。\n\n0.0001～10000.0000 の範囲で設定してください。", 1},
        {3, false, {{0, 100}}, "圧密係数に値が入力されている場合は、圧密圧力をゼロと設定することはできません。\n\n圧密圧力 の値 0.0000 は範囲外です。\n\n0.0001～1000.0000 の範囲で設定してください。", 0},
        {1, true, {{10000, 1.0}}, nullptr},
        {1, false, {{10000, 1.0}}, "圧密圧力 の値 10000.000 は範囲外です。\n\n0.001～1000.000 の範囲で設定してください。", 0},
        {2, true, {{10001, 1.0}}, "平均圧密圧力 の値 10001.0000 は範囲外です。\n\n0.0001～10000.0000 の範囲で設定してください。", 0},
        {3, true, {}, "データを設定してください。", 0},
        {1, true, {{10, 0.0}}, nullptr}, // an e of zero with a pressure is a point
        // The log of mv and cv is taken: a point with a pressure has a value from the least its
        // decimals show.
        {2, true, {{10, 0.0}}, "体積圧縮係数 の値 0.000000 は範囲外です。\n\n0.000001～9.999999 の範囲で設定してください。", 0, 2},
        {3, false, {{1, 0.5}, {10, 0.0}}, "圧密係数 の値 0.000000 は範囲外です。\n\n0.000001～9.999999 の範囲で設定してください。", 1, 2},
        {3, true, {{10, 180}}, "圧密係数 の値 180.000000 は範囲外です。\n\n0.000001～9.999999 の範囲で設定してください。", 0, 2},
        {2, true, {{10, 0.000001}, {100, 9.999999}}, nullptr},
        // The least pressure a log takes, as the kind's decimals show it.
        {1, true, {{0.001, 2.0}}, nullptr},
        {2, true, {{0.0001, 0.1}}, nullptr},
    };
    for (const Case& c : cases) {
        double p[kMaxCurvePoints] = {};
        double v[kMaxCurvePoints] = {};
        int j = 0;
        for (const auto& [pp, vv] : c.points)
            p[j] = pp, v[j] = vv, ++j;
        const CheckResult f = curverule::CheckCurvePoints(c.kind, p, v, c.si, 1026);
        if (!c.message) {
            EXPECT_FALSE(f) << c.kind << " " << f->message;
            continue;
        }
        ASSERT_TRUE(f) << c.message;
        // A refused value is named with its point's number.
        const std::string numbered = std::regex_replace(
            c.message, std::regex("(^|\n\n)([^\n]+) の値"), "$01" + std::to_string(c.row + 1) + " 点目の$2 の値");
        EXPECT_EQ(f->message, numbered);
        EXPECT_EQ(f->row, c.row);
        EXPECT_EQ(f->col, c.col) << c.message;
        EXPECT_EQ(f->focusId, 1026);
    }
    // Rows after the ending point are not examined.
    double p[kMaxCurvePoints] = {10, 0, 5};
    double v[kMaxCurvePoints] = {1, 0, 2};
    EXPECT_FALSE(curverule::CheckCurvePoints(1, p, v, true, 1026));
}

TEST(CurveRules, ListChecksAndCaptions)
{
    CurveData t[kMaxCurves] = {};
    t[0] = MakeCurve(1, 1, {{10, 1}});
    t[1] = MakeCurve(2, 1, {{10, 1}});
    EXPECT_FALSE(curverule::CheckCurveList(t, 2, 1026));
    t[1].curveId = 0;
    EXPECT_EQ(curverule::CheckCurveList(t, 2, 1026)->message, "ゼロ以外の番号を設定してください。\n\n2 行目の曲線番号 の値 0 は範囲外です。\n\n1～99 の範囲で設定してください。");
    // Numbers the library and project files could not hold are refused.
    for (const int id : {-32769, 32768, 40000}) {
        t[1].curveId = id;
        const CheckResult f = curverule::CheckCurveList(t, 2, 1026);
        ASSERT_TRUE(f) << id;
        EXPECT_EQ(f->message, "曲線番号を -32768～32767 の範囲で設定してください。");
        EXPECT_EQ(f->row, 1);
    }
    t[1].curveId = 32767;
    EXPECT_FALSE(curverule::CheckCurveList(t, 2, 1026));
    for (int id : {0, -4}) { // a number below 1 reads back as an empty slot
        t[1].curveId = id;
        EXPECT_EQ(curverule::CheckCurveList(t, 2, 1026)->message,
                  "ゼロ以外の番号を設定してください。\n\n2 行目の曲線番号 の値 " + std::to_string(id)
                      + " は範囲外です。\n\n1～99 の範囲で設定してください。");
    }
    t[1] = MakeCurve(2, 1, {});
    const CheckResult none = curverule::CheckCurveList(t, 2, 1026);
    ASSERT_TRUE(none);
    EXPECT_EQ(none->message, "線図データを設定してください。");
    EXPECT_EQ(none->subDialog, curverule::kPointsDialog);
    EXPECT_EQ(none->subRow, 1);
    t[1] = MakeCurve(2, 1, {{10, 1}});
    text::SetText(t[1].curveName, "a,b");
    EXPECT_EQ(curverule::CheckCurveList(t, 2, 1026)->message, "カンマ\",\"は文字列として使用不可となります。");
    EXPECT_FALSE(curverule::CheckCurveList(t, 1, 1026)); // rows beyond the count are not read

    EXPECT_EQ(curverule::ListCaption(2), "logMv - logP 線図 設定一覧");
    EXPECT_EQ(curverule::PointCaption(1, 3), "e-logP線図 (曲線番号 3)");
    EXPECT_EQ(curverule::GraphCaption(3, true, 0), "全 logCv - logP 線図 ");
    EXPECT_EQ(curverule::GraphCaption(1, false, 7), "e - logP 線図 曲線番号 7");
    EXPECT_EQ(curverule::NoCurveMessage(2), "logMv-logP 線図の登録データがありません。");
}

TEST(CurveRules, AllCurvesGraphExtentsAndFirstCurve)
{
    CurveData t[kMaxCurves] = {};
    t[0] = MakeCurve(1, 1, {{0, 0.5}, {10, 2.0}, {100, 1.0}}); // first pressure zero, a point in use
    t[1] = MakeCurve(2, 1, {{5, 2.0}, {50, 0.8}});
    t[2] = MakeCurve(3, 1, {{1000, 0.01}});
    const curverule::GraphChoice e = curverule::ChooseGraph(1, t, 3);
    EXPECT_EQ(e.first, 0);  // the first curve holding the largest value
    EXPECT_EQ(e.maxP, 1000.0);
    EXPECT_EQ(e.minP, 5.0); // zero pressures do not count
    EXPECT_EQ(e.maxValue, 2.0);
    EXPECT_EQ(e.minValue, 0.01);
    // logMv/logCv: the later of the largest-pressure curve and the largest-value curve.
    EXPECT_EQ(curverule::ChooseGraph(2, t, 3).first, 2);
    EXPECT_EQ(curverule::ChooseGraph(2, t, 2).first, 0);
    // Old entries after a curve's end do not widen the graph.
    t[1].curveP[3] = 99999;
    t[1].curveValue[3] = 50;
    EXPECT_EQ(curverule::ChooseGraph(1, t, 3).maxValue, 2.0);
    // Nothing to draw: values all zero.
    CurveData z[kMaxCurves] = {};
    z[0] = MakeCurve(1, 1, {{10, 0}, {20, 0}});
    EXPECT_EQ(curverule::ChooseGraph(1, z, 1).first, -1);
    EXPECT_EQ(curverule::ChooseGraph(2, z, 1).first, 0); // its pressures still place it
}
