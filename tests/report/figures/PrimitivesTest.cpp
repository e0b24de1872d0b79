/*
 * Checks the small drawing helpers shared by the report figures: placed texts, dimensions, number
 * and scale texts, arrows, load arrows and the saving of a figure. The primitive tests mostly run
 * a table of cases, give every case a fresh DxfRecorder where something is drawn, and compare the
 * recorded calls with literal coordinates, so the order of strokes counts too. The last two tests
 * use FigureFixture's work folder and messages, and follow a save through to the file on disk or
 * to the reported failure.
 */
#include "report/figures/Danmenzu.h"
#include "report/figures/FigureFrame.h"
#include "report/figures/Jijyu.h"
#include "report/figures/dispDanmen.h"
#include "report/figures/zukei.h"

#include "tests/report/figures/FigureFixture.h"
#include "tests/support/FailingCall.h"

#include <cerrno>
#include <optional>

namespace {

// Both helpers turn an anchor point into the text's lower left corner, taking the width as
// character count times height. They differ in the order of their codes and in the gap: a tenth of
// the height when anchored, a third when aligned.
TEST(FigurePrimitives, TextsArePlacedByTheirAnchorCodes)
{
    struct Case {
        bool aligned; // Jijyu.DrawTextAligned (vertical code first) or zukei.DrawTextAnchored
        const char* text;
        double height;
        int first, second; // anchored: h, v; aligned: v, h
        double X, Y;
    };
    // Row 1: "ab" at height 2 is 4 wide with a gap of 0.2, so codes 0, 0 put it left of and above
    // the point: 50 - 4 - 0.2 = 45.8 and 30 + 0.2 = 30.2. Centred codes use no gap: 50 - 2 = 48,
    // 30 - 1 = 29.
    const Case cases[] = {
        {false, "ab", 2, 0, 0, 45.8, 30.2},
        {false, "ab", 2, 1, 1, 48, 29},
        {false, "ab", 2, 2, 2, 50.2, 27.8},
        {false, "", 2, 0, 2, 49.8, 27.8},          // an empty text: only the gap moves it
        {false, "盛土", 3, 1, 0, 47, 30.3},        // a full-width character counts one
        {true, "ab", 2, 3, 6, 48, 29},
        {true, "ab", 2, 1, 4, 50 + 2.0 / 3, 30 + 2.0 / 3},
        {true, "ab", 2, 2, 5, 50 - 4 - 2.0 / 3, 30 - 2 - 2.0 / 3},
        {true, "", 3, 1, 5, 49, 31},
        {true, "①", 3, 3, 6, 48.5, 28.5},
    };
    for (const Case& c : cases) {
        DxfRecorder d;
        if (c.aligned)
            Jijyu::DrawTextAligned(d, 50, 30, c.text, c.height, c.first, c.second);
        else
            zukei::DrawTextAnchored(d, 50, 30, c.text, c.height, c.first, c.second);
        ASSERT_EQ(d.Log().calls.size(), 1u);
        const DxfCall& call = d.Log().calls[0];
        SCOPED_TRACE(testing::Message() << c.aligned << " '" << c.text << "' " << c.first << c.second);
        EXPECT_EQ(call.op, "DrawText");
        // Thirds of the height have no exact binary value, so positions get a tolerance; the
        // height is passed through and must match exactly.
        EXPECT_NEAR(call.args[0], c.X, 1e-12);
        EXPECT_NEAR(call.args[1], c.Y, 1e-12);
        EXPECT_EQ(call.args[2], c.height);
        EXPECT_EQ(call.text, c.text);
    }
}

TEST(FigurePrimitives, DimensionModesSignTheOffsetsAndKeepThatSign)
{
    struct Case {
        int mode;
        double offsetPassed, angle, sign;
    };
    // Modes 2 and 3 negate the offset of 15, modes 3 and 4 turn the dimension to 90 degrees. The
    // sign column is what both stored lengths must carry.
    const Case cases[] = {{1, 15, 0, 1}, {2, -15, 0, -1}, {3, -15, 90, -1}, {4, 15, 90, 1}};
    for (const Case& c : cases) {
        DxfRecorder d;
        d.DimOffsetA(-1); // whatever sign came before
        d.DimOffsetB(2);
        Jijyu::DrawDimension(d, 0, 0, 10, 5, 15, "5000", c.mode);
        SCOPED_TRACE(c.mode);
        // The first two entries are this test's own setters. The helper must then set the sign of
        // both lengths before it draws, keeping their sizes 1 and 2: mode 1 turns the -1 into 1.
        const std::vector<DxfCall> expected = {
            {"DimOffsetA", {-1}, ""},
            {"DimOffsetB", {2}, ""},
            {"DimOffsetA", {c.sign * 1}, ""},
            {"DimOffsetB", {c.sign * 2}, ""},
            {"DrawDimension", {0, 0, 10, 5, c.offsetPassed, c.angle}, "5000"},
        };
        EXPECT_EQ(d.Log().calls, expected);
    }
    // Mode 3 leaves both lengths negative, a following mode 1 makes them positive again; another
    // mode draws nothing and leaves them.
    DxfRecorder d;
    Jijyu::DrawDimension(d, 0, 0, 0, 5, 15, "x", 3);
    EXPECT_LT(d.DimOffsetA(), 0);
    EXPECT_LT(d.DimOffsetB(), 0);
    Jijyu::DrawDimension(d, 0, 0, 5, 0, 15, "x", 1);
    EXPECT_GT(d.DimOffsetA(), 0);
    EXPECT_GT(d.DimOffsetB(), 0);
    Jijyu::DrawDimension(d, 0, 0, 5, 0, 15, "x", 3);
    // The recorder logs setters as well, so an unchanged count shows that mode 5 neither drew nor
    // touched the offsets.
    const std::size_t before = d.Log().calls.size();
    Jijyu::DrawDimension(d, 0, 0, 5, 0, 15, "x", 5);
    EXPECT_EQ(d.Log().calls.size(), before);
    EXPECT_LT(d.DimOffsetA(), 0);
}

TEST(FigurePrimitives, NumberTexts)
{
    struct Case {
        double value;
        int decimals;
        bool mm;
        const char* text;
    };
    // 2.125 is exact in binary, so "2.13" pins halves rounding away from zero; to even would give
    // 2.12. A value that rounds to zero loses its minus sign, and NaN prints as zero. The mm rows
    // multiply by 1000 first: 0.0125 gives "12.5".
    const Case cases[] = {
        {2.718, 2, false, "2.72"}, {-2.718, 1, false, "-2.7"}, {3, 0, false, "3"},
        {0.5, 2, false, "0.50"},   {12500, 0, false, "12500"}, {2.125, 2, false, "2.13"},
        {-0.0001, 2, false, "0.00"}, {kNaN, 1, false, "0.0"}, {0.6, 0, true, "600"},
        {0.35, 0, true, "350"},    {0.0125, 1, true, "12.5"},  {-0.2, 0, true, "-200"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.mm ? dispDanmen::FormatMm(c.value, c.decimals) : Jijyu::FormatDecimals(c.value, c.decimals), c.text)
            << c.value << " " << c.decimals;
    }
}

// A scale (mm a metre) to the usual one at or below it and the next above it, across the decades
// and at a hair off a usual one; the statement of one scale or of two.
TEST(FigurePrimitives, UsualScalesAndTheirStatement)
{
    struct Case {
        double mmPerMetre, below, above; // as denominators
    };
    // Denominators run against the scale: 3.99 mm a metre is about 1:250.6, so the usual scale
    // below is 1:300 and the one above 1:250. On a usual scale the lower result is that scale
    // itself and the upper one the next: 4 gives 250 and 200.
    const Case cases[] = {
        {4, 250, 200},           {3.99, 300, 250},         {1000 / 101.0, 150, 100}, {1000 / 850.0, 1000, 800},
        {10, 100, 80},           {1000 / 1.2, 1.5, 1},     {1000 / 4000.0, 4000, 3000},
        {1000 / 250.0000000001, 250, 200},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(1000 / figure::UsualScale(c.mmPerMetre), c.below, 1e-9 * c.below) << c.mmPerMetre;
        EXPECT_NEAR(1000 / figure::UsualScaleAbove(c.mmPerMetre), c.above, 1e-9 * c.above) << c.mmPerMetre;
    }
    // Zero stands for "no scale" for input that is not a positive finite number.
    for (const double none : {0.0, -1.0, kNaN, kInf}) {
        EXPECT_EQ(figure::UsualScale(none), 0) << none;
        EXPECT_EQ(figure::UsualScaleAbove(none), 0) << none;
    }
    EXPECT_EQ(figure::ScaleTexts(4, 4), std::vector<std::string>{"S=1:250"});
    // A second scale of 0 counts as not given, so one statement suffices, whereas a first scale of
    // 0 yields no text at all.
    EXPECT_EQ(figure::ScaleTexts(4, 0), std::vector<std::string>{"S=1:250"});
    EXPECT_EQ(figure::ScaleTexts(4, 1000 / 150.0), (std::vector<std::string>{"横 S=1:250", "縦 S=1:150"}));
    EXPECT_EQ(figure::ScaleTexts(1000 / 2.5, 1000 / 2.5), std::vector<std::string>{"S=1:2.5"});
    EXPECT_TRUE(figure::ScaleTexts(0, 4).empty());
}

// The strokes of the arrow and mark primitives.
TEST(FigurePrimitives, ArrowsAndTriangleMark)
{
    using Lines = std::vector<std::vector<double>>;
    auto lines = [](const DxfRecorder& d) {
        Lines out;
        for (const DxfCall& c : d.Log().Calls("DrawLine"))
            out.push_back(c.args);
        return out;
    };
    struct Case {
        const char* what;
        void (*draw)(DxfDrawing&);
        Lines expected;
    };
    // The tip is at the first of the two end coordinates, and the head strokes run 1.5 back
    // towards the tail, 0.5 to either side. A vertical arrow 1 long gets no head, one of 1.5 does.
    // With equal ends the vertical arrow draws nothing, but the horizontal one still draws a shaft
    // of no length and its head.
    const Case cases[] = {
        {"V short: line only", [](DxfDrawing& d) { Danmenzu::DrawArrowV(d, 5, 10, 11); }, {{5, 10, 5, 11}}},
        {"V 1.5: with head", [](DxfDrawing& d) { Danmenzu::DrawArrowV(d, 5, 10, 11.5); },
         {{5, 10, 5, 11.5}, {5, 10, 4.5, 11.5}, {5, 10, 5.5, 11.5}}},
        {"V downward tip", [](DxfDrawing& d) { Danmenzu::DrawArrowV(d, 5, 10, 6); },
         {{5, 10, 5, 6}, {5, 10, 4.5, 8.5}, {5, 10, 5.5, 8.5}}},
        {"V equal ends: nothing", [](DxfDrawing& d) { Danmenzu::DrawArrowV(d, 5, 10, 10); }, {}},
        {"H", [](DxfDrawing& d) { Danmenzu::DrawArrowH(d, 7, 2, 9); },
         {{2, 7, 9, 7}, {2, 7, 3.5, 6.5}, {2, 7, 3.5, 7.5}}},
        {"H equal ends: head toward smaller x", [](DxfDrawing& d) { Danmenzu::DrawArrowH(d, 7, 2, 2); },
         {{2, 7, 2, 7}, {2, 7, 0.5, 6.5}, {2, 7, 0.5, 7.5}}},
        {"triangle", [](DxfDrawing& d) { Danmenzu::DrawTriangleMark(d, 3, 4); },
         {{3, 4, 2.5, 5.5}, {3, 4, 3.5, 5.5}, {2.5, 5.5, 3.5, 5.5}}},
    };
    for (const Case& c : cases) {
        DxfRecorder d;
        c.draw(d);
        EXPECT_EQ(lines(d), c.expected) << c.what;
    }
}

// Where the intermediate load arrows stand: their x, in order, after the two end arrows.
TEST(FigurePrimitives, LoadArrowPositions)
{
    struct Case {
        double bx1, bx2;
        std::vector<double> arrows; // every arrow's x (end arrows first)
    };
    // Intermediate arrows stand 5 apart, centred on the extent: 12 leaves 2 over after two steps,
    // so they start at 1 and go on to 6 and 11. An extent of 10 adds only 5, without doubling the
    // end arrows; extents of 1 or running backwards keep the end arrows alone.
    const Case cases[] = {
        {0, 12, {0, 12, 1, 6, 11}},
        {0, 10, {0, 10, 5}},
        {0, 3, {0, 3, 1.5}},
        {0, 1, {0, 1}},
        {12, 0, {12, 0}},
    };
    for (const Case& c : cases) {
        DxfRecorder d;
        // A sloping base line from y 0 to 2 and a load line 4 above it.
        Danmenzu::DrawLoadArrows(d, c.bx1, 0, c.bx1, 4, c.bx2, 2, c.bx2, 6);
        std::vector<double> xs;
        const auto calls = d.Log().Calls("DrawLine");
        ASSERT_GE(calls.size(), 2u);
        // The first two lines are the base and the load line, so the arrows start at index 2.
        for (std::size_t i = 2; i < calls.size(); ++i) {
            const auto& a = calls[i].args;
            if (a[0] == a[2]) // a shaft; head strokes slant
                xs.push_back(a[0]);
        }
        EXPECT_EQ(xs, c.arrows) << c.bx1 << " to " << c.bx2;
    }
    // The tips lie on the base line, the tails on the load line.
    DxfRecorder d;
    Danmenzu::DrawLoadArrows(d, 0, 0, 0, 4, 12, 2, 12, 6);
    // Halfway along, the base has risen to 1 and the load line to 5.
    EXPECT_TRUE(FigureTest::HasLine(d.Log(), 6, 1, 6, 5));
    // Bad extents end after a bounded number of arrows.
    DxfRecorder huge;
    // At steps of 5 this extent would ask for about 2e19 arrows, so the count needs a cap.
    Danmenzu::DrawLoadArrows(huge, 0, 0, 0, 4, 1e20, 0, 1e20, 4);
    EXPECT_LE(huge.Log().calls.size(), 40000u);
    DxfRecorder bad;
    Danmenzu::DrawLoadArrows(bad, kNaN, 0, 0, 4, kInf, 0, 1, 4);
    EXPECT_LE(bad.Log().calls.size(), 10u);
}

TEST_F(FigureTest, FigureNamesWithABackslashAreSavedInTheWorkFolder)
{
    EXPECT_EQ(figure::PathOf("\\jijyu32.dxf"), dir.File("jijyu32.dxf"));
    EXPECT_EQ(figure::PathOf("Teitai.dxf"), dir.File("Teitai.dxf"));
    DxfDrawing d;
    // Save hands back the name as it was passed, backslash included; only the path on disk drops
    // it.
    EXPECT_EQ(figure::Save(d, "\\jijyu32.dxf"), "\\jijyu32.dxf");
    EXPECT_TRUE(std::filesystem::exists(dir.File("jijyu32.dxf")));
    EXPECT_EQ(messages.Count(), 0u);
    EXPECT_EQ(Jijyu::failedFigures, 0);
}

// Each figure that cannot be written is named with why, in the words of the other messages.
TEST_F(FigureTest, AFigureThatCannotBeWrittenIsReportedAndTheReportGoesOn)
{
    // The work folder is a global, kept here so that it can be put back after the loop.
    const std::filesystem::path work = out1::workFolder;
    const struct {
        bool folderGone;
        std::string why;
    } cases[] = {{true, "保存先のフォルダがありません。"}, {false, "ディスクの空き容量が足りません。（"}};
    int failed = 0;
    for (const auto& c : cases) {
        out1::workFolder = c.folderGone ? dir.File("gone") : work;
        // Being optional and local to the pass, the failing write is set up for the full disk case
        // only and ends with that pass.
        std::optional<testsupport::FailingCall> full;
        if (!c.folderGone)
            full.emplace(testsupport::FailingCall::Call::Write, dir.File(".Heimenzu.dxf.").string(), ".tmp", ENOSPC);
        messages.Clear();
        DxfDrawing d;
        EXPECT_EQ(figure::Save(d, "Heimenzu.dxf"), "Heimenzu.dxf");
        // The counter adds up over failures, 1 and then 2, while the messages are cleared on each
        // pass.
        EXPECT_EQ(Jijyu::failedFigures, ++failed);
        ASSERT_EQ(messages.Count(), 1u);
        const std::string& text = messages.Last().text;
        // rfind from position 0 tests for a prefix: the heading, the full path and the reason must
        // open the message, and what follows the opening bracket of the disk case is left free.
        EXPECT_EQ(text.rfind("図ファイルを書き込めません。\n" + (out1::workFolder / "Heimenzu.dxf").string() + "\n" + c.why, 0), 0u) << text;
    }
    out1::workFolder = work;
}

} // namespace
