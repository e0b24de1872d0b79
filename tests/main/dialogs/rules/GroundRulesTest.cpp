/*
 * Checks the ground-side rules: load strips, examined positions along the culvert, and
 * displacements with their verdict text. Small builders make a record from a few numbers, and
 * Message turns a result into text so that passing and failing cases share one comparison.
 */
#include <gtest/gtest.h>

#include "main/dialogs/rules/GroundRules.h"
#include "platform/text/Cp932.h"

using namespace ground;

namespace {

// The placeholder for a pass differs from an empty string, so a failure that carried no text would
// still show up as a mismatch.
std::string Message(const CheckResult& r) { return r ? r->message : std::string("(passes)"); }

LoadData OneLoad(double start, double end, double q)
{
    LoadData d{};
    d.widthB = d.depthL = d.depth2b = 10.0;
    d.loadCount = 1;
    d.loadStart[0] = start;
    d.loadEnd[0] = end;
    d.loadIntensity[0] = q;
    return d;
}

TEST(LoadRules, OpenRangesOrderAndDimensions)
{
    // The limits themselves are refused: an intensity of 0.001 fails and 0.002 passes, and a start
    // of -999.999 fails where -999.998 passes. A strip of zero length, from 10 to 10, counts as
    // wrong order.
    struct Case {
        LoadData d;
        std::string message;
    } cases[] = {
        {OneLoad(0, 10, 0.002), "(passes)"},
        {OneLoad(0, 10, 0.001), " (荷重No 1)載荷荷重データを範囲内で設定して下さい。"},
        {OneLoad(-999.998, 10, 5), "(passes)"},
        {OneLoad(-999.999, 10, 5), " (荷重No 1)開始位置を範囲内で設定して下さい。"},
        {OneLoad(0, 999.999, 5), " (荷重No 1)終了位置を範囲内で設定して下さい。"},
        {OneLoad(10, 10, 5), " (荷重No 1)開始位置が終了位置を越えて設定されています。"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Message(CheckLoads(c.d)), c.message);

    LoadData none = OneLoad(0, 10, 5);
    // With no loads the strip values are not examined, but the dimensions still are, as the zero
    // depth shows.
    none.loadCount = 0;
    EXPECT_FALSE(CheckLoads(none));
    none.depthL = 0;
    const CheckResult dim = CheckLoads(none);
    ASSERT_TRUE(dim);
    EXPECT_EQ(dim->focusId, IDC_DEPTH_L);
    LoadData comma = OneLoad(0, 10, 5);
    text::SetText(comma.loadName[0], "a,b");
    EXPECT_EQ(Message(CheckLoads(comma)), "カンマ\",\"は文字列として使用不可となります。");
}

KentouData Positions(std::initializer_list<double> xs)
{
    KentouData k{};
    for (double x : xs)
        k.position[k.posCount++] = x;
    return k;
}

TEST(PositionRules, CulvertEndsOrderAndCount)
{
    TateModelData model{};
    model.spanCount = 2;
    model.spanLength[0] = 10;
    model.spanLength[1] = 20;
    // The start is the offset with its sign turned, -5, and the end is -5 + 10 + 20 = 25.
    const CulvertRange r = CulvertEnds(5.0, CulvertLength(model));
    EXPECT_EQ(PositionNote(r), " 検討位置は Xn+1＞Xnで入力してください。\n"
                               " 函体の始点と終点に必ず検討位置を設定してください。\n"
                               " 函体始点(-5.000) ～ 函体終点(25.000)");
    const std::string missing = "函体の始点と終点を必ず検討位置として設定してください。";
    // Positions may lie outside the culvert as long as both ends are among them. A difference of
    // 1e-10 still matches an end, and with 0 spans the ends are not required.
    struct Case {
        KentouData k;
        int spans;
        std::string message;
    } cases[] = {
        {Positions({-10, -5, 0, 25, 40}), 2, "(passes)"},
        {Positions({-5 + 1e-10, 25}), 2, "(passes)"},
        {Positions({-5, 24}), 2, missing},
        {Positions({3, 8}), 0, "(passes)"},
        {Positions({-5, -5, 25}), 2, "検討位置を小さい値から順に並べて入力してください。"},
        {Positions({}), 0, "検討位置数を範囲内で設定してください。"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Message(CheckPositions(c.k, c.spans, r)), c.message);
    EXPECT_NE(PositionNote(CulvertEnds(0.0, 16.0)).find(" 函体始点(0.000) ～ 函体終点(16.000)"), std::string::npos);
    const CulvertRange none = CulvertEnds(5.0, CulvertLength(TateModelData{}));
    EXPECT_EQ(none.start, -5.0);
    EXPECT_EQ(none.end, -5.0);
}

TEST(DisplacementRules, MillimetresVerdictTextAndDirectRanges)
{
    // Converted to millimetres and rounded to one decimal: 12.345 gives 12.3, 12.35 gives 12.4.
    EXPECT_DOUBLE_EQ(ShownMm(0.012345), 12.3);
    EXPECT_DOUBLE_EQ(ShownMm(0.01235), 12.4);
    EXPECT_EQ(VerdictText(50, false), " 残留沈下量が 剛体と見なす 50mm に対して\n 許容範囲内のため 剛支持基礎とする。");
    EXPECT_EQ(VerdictText(50, true),
              " 残留沈下量が 剛体と見なす 50mm に対して\n 許容範囲をこえるデータが存在するため 柔支持基礎とする。");

    KihonData kihon{};
    kihon.inputSokuji = kihon.inputChinka = kihon.inputSokuhou = 1;
    KentouData k = Positions({0, 10});
    // This displacement may be negative, unlike the immediate settlement at the end of the test.
    k.sokuhouHeni[1] = -9.9999;
    EXPECT_FALSE(CheckDisplacements(k, kihon));
    k.chinka[1] = 10.0;
    EXPECT_EQ(Message(CheckDisplacements(k, kihon)), "検討位置 2 の圧密沈下量を範囲内で設定してください。");
    kihon.inputChinka = 0; // computed values are not checked
    EXPECT_FALSE(CheckDisplacements(k, kihon));
    k.sokujiChinka[0] = -0.001;
    EXPECT_EQ(Message(CheckDisplacements(k, kihon)), "検討位置 1 の即時沈下量を範囲内で設定してください。");
}

} // namespace
