/*
 * Draws figures through DxfDrawing and checks the outcome at three depths: the entity list in
 * memory, the text DxfText returns, and the saved file as the ezdxf library loads and audits it.
 * Drawing calls turn into entities at once, while a polyline left open is finished when the text
 * is made, so the order of calls counts. Numbers that cannot be written are dropped on the way in
 * and counted, and texts end up in CP932. The last test turns to the recorder, which logs the
 * calls and writes no file.
 */
#include "platform/dxf/DxfDrawing.h"
#include "platform/dxf/DxfRecorder.h"

#include "tests/support/EzdxfCheck.h"
#include "tests/support/FileHelpers.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

using testsupport::CheckWithEzdxf;
using testsupport::TempFolder;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Every kind of call a figure makes, Japanese texts included.
void DrawSample(DxfDrawing& d)
{
    // The two calls give opposite corners of the drawing area. The sample test reads the second
    // one back as $LIMMAX.
    d.SetExtent(0, 0);
    d.SetExtent(160, 100);
    d.SetColor(1);
    d.DrawLine(10, 10, 150, 10);
    // Each of the three broken line types gets exactly one line, because the sample test expects a
    // count of 1 on each of their layers.
    d.SetLineType(16);
    d.DrawLine(10, 20, 150, 20);
    d.SetLineType(7);
    d.DrawLine(10, 30, 150, 30);
    d.SetLineType(4);
    d.DrawLine(10, 40, 150, 40);
    // Back to 0 before the other shapes, so that they cannot add to the counts on the broken
    // layers.
    d.SetLineType(0);
    d.SetColor(3);
    d.DrawCircle(80, 60, 10);
    // DXF arcs run counterclockwise, so this one passes through 0: 45 degrees up to 360 and 225
    // more, 270 in all.
    d.DrawArc(120, 60, 8, 315, 225);
    d.SetColor(7);
    d.DrawText(10, 80, "圧密沈下－時間 ①② ≦ φ ソ表", 2);
    d.DrawText(10, 85, "分布荷重Ａ：盛土", 1.5);
    d.DrawDimension(20, 50, 60, 50, 5, "2600", 0);
    d.DrawDimension(20, 50, 60, 50, -5, "(常)", 0);
    d.DrawDimension(100, 50, 100, 90, 6, "(地震)", 90);
    d.DrawDimension(100, 50, 100, 90, -6, "φ600", 90);
    d.DrawArrow(140, 90, 140, 70);
    d.DrawWaterMark(60, 30, 5, 5);
    d.BeginPolyline(true);
    d.AddVertex(0, 0);
    d.AddVertex(5, 0);
    d.AddVertex(5, 5, true);
    // The vertex before this one was marked as the last, so a second polyline starts here without
    // a BeginPolyline. That makes the two POLYLINE entities the sample test counts.
    d.AddVertex(10, 0);
    d.AddVertex(15, 0, true);
}

TEST(DxfDrawing, SampleFigureLoadsAndAuditsWithItsTextsDecoded)
{
    TempFolder folder;
    const auto file = folder.File("sample.dxf");
    DxfDrawing d;
    DrawSample(d);
    ASSERT_TRUE(d.SaveDxf(file)) << d.LastError();
    // A save that succeeded must not leave its temporary file beside the target.
    EXPECT_FALSE(std::filesystem::exists(folder.File("sample.dxf.tmp")));

    const auto r = CheckWithEzdxf(file);
    ASSERT_TRUE(r.loaded) << r.error;
    // AC1009 is the R12 format, whose texts are stored in the code page named in the header. A
    // reader decodes the Japanese correctly only if that name and the bytes agree.
    EXPECT_EQ(r.version, "AC1009");
    EXPECT_EQ(r.codepage, "ANSI_932");
    EXPECT_EQ(r.encoding, "cp932");
    EXPECT_EQ(r.auditErrors, 0) << (r.auditMessages.empty() ? "" : r.auditMessages.front());
    EXPECT_EQ(r.nonFinite, 0);
    // Two DrawText calls and four dimensions give at least six texts, in the order of drawing:
    // index 2 is the first dimension's, index 5 the fourth's.
    ASSERT_GE(r.texts.size(), 6u);
    EXPECT_EQ(r.texts[0], "圧密沈下－時間 ①② ≦ φ ソ表");
    EXPECT_EQ(r.texts[1], "分布荷重Ａ：盛土");
    EXPECT_EQ(r.texts[2], "2600");
    EXPECT_EQ(r.texts[5], "φ600");
    EXPECT_EQ(r.entities.at("CIRCLE"), 1);
    EXPECT_EQ(r.entities.at("ARC"), 1);
    EXPECT_EQ(r.entities.at("POLYLINE"), 2);
    // The three broken types are three different line types; dimensions, arrows and water marks
    // stay continuous whatever line type is set.
    EXPECT_EQ(r.byLayer.at("DASHED"), 1);
    EXPECT_EQ(r.byLayer.at("DASHDOT"), 1);
    EXPECT_EQ(r.byLayer.at("DIVIDE"), 1);
    EXPECT_EQ(r.layerLinetype.at("DASHED"), "DASHED");
    EXPECT_EQ(r.layerLinetype.at("DASHDOT"), "DASHDOT");
    EXPECT_EQ(r.layerLinetype.at("DIVIDE"), "DIVIDE");
    EXPECT_EQ(r.header.at("$LIMMAX"), (std::array<double, 2>{160, 100}));
}

TEST(DxfDrawing, FileIsTheSameInADecimalCommaLocale)
{
    // Draws everything afresh on each call, so the two results can differ only through the locale
    // set at that moment.
    auto draw = [] {
        DxfDrawing d;
        DrawSample(d);
        // Adds numbers with fractions. 2.125 is exact in binary, so it can be looked for as a line
        // of its own below.
        d.DrawLine(0.5, 1.25, 2.125, 1e-3);
        return d.DxfText();
    };
    const std::string inC = draw();
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "locale de_DE.UTF-8 is not installed";
    const std::string inDe = draw();
    // The locale belongs to the whole process, so it goes back before the checks and cannot leak
    // into later tests.
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(inC, inDe);
    EXPECT_NE(inC.find("\r\n2.125\r\n"), std::string::npos);
    // Searching the whole file works because the sample texts hold no ASCII comma and the second
    // byte of a CP932 character is never 0x2C.
    EXPECT_EQ(inC.find(','), std::string::npos);
}

// Where the exploded dimension lies: the dimension line is the longest line, the text is centred
// on it, on the side the offset's sign gives, whatever the order of the points.
TEST(DxfDrawing, DimensionLiesOnTheSideOfItsOffsetSign)
{
    // The expected line is measured from the outer point on the offset's side. At angle 0, heights
    // 5 and 9 give 9 + 8 = 17 above and 5 - 8 = -3 below. At angle 90 a positive offset goes left,
    // 40 - 15 = 25, and a negative one right of the larger x, 40 + 15 = 55.
    struct Case {
        double x1, y1, x2, y2, offset;
        int angle;
        DxfPoint lineStart, lineEnd; // the dimension line
        double textRotation;
    };
    const Case cases[] = {
        {10, 5, 30, 5, 8, 0, {10, 13}, {30, 13}, 0},     // above
        {30, 5, 10, 5, 8, 0, {30, 13}, {10, 13}, 0},     // points swapped
        {10, 5, 30, 9, -8, 0, {10, -3}, {30, -3}, 0},    // below the lower point
        {10, 5, 30, 9, 8, 0, {10, 17}, {30, 17}, 0},     // above the upper point
        {40, 0, 40, 20, 15, 90, {25, 0}, {25, 20}, 90},  // left
        {40, 20, 40, 0, -15, 90, {55, 20}, {55, 0}, 90}, // right
        {38, 0, 40, 20, -15, 90, {55, 0}, {55, 20}, 90}, // right of the outer point
    };
    for (const Case& c : cases) {
        DxfDrawing d;
        // The gap between the dimension line and the centre of its text, which the centre checks
        // below expect as 0.3.
        d.DimSizeB(0.3);
        d.DrawDimension(c.x1, c.y1, c.x2, c.y2, c.offset, "123", c.angle);
        const auto& es = d.Entities();
        const DxfEntity* longest = nullptr;
        const DxfEntity* text = nullptr;
        auto length = [](const DxfEntity& e) {
            return std::hypot(e.points[1].x - e.points[0].x, e.points[1].y - e.points[0].y);
        };
        // Picking the longest line works because the measured points lie 20 apart in each case,
        // while no point is farther than 17 from its dimension line (38 to 55 in the last case).
        // Change the cases with that margin in mind.
        for (const auto& e : es) {
            if (e.kind == DxfEntity::Kind::Text)
                text = &e;
            else if (!longest || length(e) > length(*longest))
                longest = &e;
        }
        ASSERT_TRUE(longest && text);
        SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " " << c.offset << " " << c.angle);
        // The ends are compared in order: the line starts at the first point given, so swapped
        // points give a swapped line.
        EXPECT_DOUBLE_EQ(longest->points[0].x, c.lineStart.x);
        EXPECT_DOUBLE_EQ(longest->points[0].y, c.lineStart.y);
        EXPECT_DOUBLE_EQ(longest->points[1].x, c.lineEnd.x);
        EXPECT_DOUBLE_EQ(longest->points[1].y, c.lineEnd.y);
        EXPECT_EQ(text->rotation, c.textRotation);
        EXPECT_TRUE(text->centred);
        // For a centred text the second point is the one it is centred on.
        const DxfPoint centre = text->points[1];
        if (c.angle == 90) {
            EXPECT_DOUBLE_EQ(centre.x, c.lineStart.x - 0.3); // reads upward, left of its line
            EXPECT_DOUBLE_EQ(centre.y, (c.y1 + c.y2) / 2);
        } else {
            EXPECT_DOUBLE_EQ(centre.x, (c.x1 + c.x2) / 2);
            EXPECT_DOUBLE_EQ(centre.y, c.lineStart.y + 0.3);
        }
        EXPECT_EQ(text->height, d.TextHeight());
    }
}

TEST(DxfDrawing, PolylinesEndOnTheirLastVertexAndTheNextStartsByItself)
{
    DxfDrawing d;
    d.BeginPolyline(true);
    for (double x : {0.0, 1.0, 2.0})
        d.AddVertex(x, 0);
    d.AddVertex(3, 1, true);
    // Starts a new polyline by itself, since the vertex before it carried the last flag. The eight
    // vertices thus split into 4, 2 and 2.
    d.AddVertex(5, 0);
    d.AddVertex(6, 0, true);
    d.AddVertex(9, 9); // left open: finished at the save
    d.AddVertex(9, 10);
    // Has to come before the entities are counted: making the text is what finishes the third
    // polyline.
    const std::string file = d.DxfText();
    ASSERT_EQ(d.Entities().size(), 3u);
    EXPECT_EQ(d.Entities()[0].points.size(), 4u);
    EXPECT_EQ(d.Entities()[1].points.size(), 2u);
    EXPECT_EQ(d.Entities()[2].points.size(), 2u);
}

// Bad numbers never reach the file: the entity is left out and counted, and the file stays valid.
TEST(DxfDrawing, EntitiesWithUnusableNumbersAreLeftOut)
{
    TempFolder folder;
    const auto file = folder.File("bad.dxf");
    DxfDrawing d;
    d.SetExtent(0, 0);
    d.SetExtent(kNaN, kInf); // ignored
    d.SetExtent(120, 70);
    d.DrawLine(0, 0, 10, 10);
    d.DrawLine(kNaN, 0, 1, 1);
    d.DrawLine(0, -kInf, 1, 1);
    d.DrawLine(1e300, 0, 1, 1);
    d.DrawCircle(5, 5, 0);
    d.DrawCircle(5, 5, kNaN);
    d.DrawArc(5, 5, 2, kNaN, 90);
    d.DrawText(5, 5, "x", kNaN);
    d.DrawText(5, 5, "x", 0);
    d.DrawText(5, 5, "x", 1e-13); // would be written as 0
    // The limit itself is still too small. The file must hold no TEXT at all, so a height has to
    // lie above it.
    d.DrawText(5, 5, "x", DxfDrawing::kMinTextHeight);
    d.DrawText(kInf, 5, "x", 2);
    // Dimensions take their text height from this setting, so the bad value costs the next one its
    // text.
    d.TextHeight(kNaN);
    d.DrawDimension(0, 0, 10, 0, 5, "10", 0); // its lines stay, its text goes
    d.DrawDimension(0, kNaN, 10, 0, 1e300, "10", 90);
    d.DrawArrow(0, 0, kNaN, 1);
    d.DrawWaterMark(kNaN, 1);
    d.DrawWaterMark(1, 1, kInf, 5);
    d.AddVertex(0, 0);
    d.AddVertex(kNaN, 0);
    d.AddVertex(1, 1, true);
    d.AddVertex(kNaN, 1, true); // a polyline without two vertices
    ASSERT_TRUE(d.SaveDxf(file));
    // A lower bound, so the test does not depend on how many pieces a dimension or an arrow is
    // counted as.
    EXPECT_GT(d.DroppedCount(), 10);
    for (const auto& e : d.Entities()) {
        for (const auto& p : e.points)
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    }
    const auto r = CheckWithEzdxf(file);
    ASSERT_TRUE(r.loaded) << r.error;
    EXPECT_EQ(r.auditErrors, 0);
    EXPECT_EQ(r.nonFinite, 0);
    EXPECT_EQ(r.entities.count("TEXT"), 0u);
    // The ignored extent must not show in the header either. $LIMMAX comes from the third
    // SetExtent call, 120 by 70.
    for (const auto& [name, xy] : r.header) {
        EXPECT_TRUE(std::isfinite(xy[0]) && std::isfinite(xy[1])) << name;
    }
    EXPECT_EQ(r.header.at("$LIMMAX"), (std::array<double, 2>{120, 70}));
}

TEST(DxfDrawing, ArcAnglesAreWrittenAsTheirPlaceOnTheCircle)
{
    struct Case {
        double start, end, writtenStart, writtenEnd;
    };
    // Angles outside 0 to 360 are brought back by whole turns: -90 becomes 270, 370 becomes 10 and
    // 720 becomes 0. Huge values follow the same rule: 1e20 leaves 280, and -1e15 leaves -280,
    // which is written as 80.
    const Case cases[] = {
        {0, 180, 0, 180},         // within a turn: as given
        {180, 360, 180, 360},     // a whole turn's 360 stays
        {315, 225, 315, 225},
        {-90, 90, 270, 90},
        {0, 1e20, 0, std::fmod(1e20, 360.0)},
        {-1e15, 720, 360 + std::fmod(-1e15, 360.0), 0},
        {-360, 370, 0, 10},
    };
    DxfDrawing d;
    for (const Case& c : cases)
        d.DrawArc(0, 0, 1, c.start, c.end);
    ASSERT_EQ(d.Entities().size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& e = d.Entities()[i];
        EXPECT_EQ(e.startAngle, cases[i].writtenStart) << cases[i].start;
        EXPECT_EQ(e.endAngle, cases[i].writtenEnd) << cases[i].end;
        // The remainder of -360 is minus zero, which EXPECT_EQ takes as equal to 0, so the sign
        // has to be checked by itself.
        EXPECT_FALSE(std::signbit(e.startAngle)) << cases[i].start;
    }
}

TEST(DxfDrawing, AnEmptyDrawingWithoutExtentsIsAValidFile)
{
    TempFolder folder;
    DxfDrawing d;
    ASSERT_TRUE(d.SaveDxf(folder.File("empty.dxf")));
    const auto r = CheckWithEzdxf(folder.File("empty.dxf"));
    ASSERT_TRUE(r.loaded) << r.error;
    EXPECT_EQ(r.auditErrors, 0);
}

TEST(DxfDrawing, TextsCp932CannotHoldBecomeQuestionMarks)
{
    DxfDrawing d;
    // The four UTF-8 bytes after the first two characters are one character outside CP932 and
    // become a single question mark, not four. The control byte 0x01 becomes a blank.
    d.DrawText(0, 0, "盛土\xF0\x9F\x98\x80\x01層", 2);
    const std::string file = d.DxfText();
    // "盛土?" + blank + "層" in CP932
    EXPECT_NE(file.find("\r\n\x90\xB7\x93\x79? \x91\x77\r\n"), std::string::npos);
}

TEST(DxfDrawing, AFileThatCannotBeWrittenIsReported)
{
    TempFolder folder;
    DxfDrawing d;
    d.DrawLine(0, 0, 1, 1);
    // The parent folder does not exist, and saving does not create it.
    EXPECT_FALSE(d.SaveDxf(folder.File("missing") / "figure.dxf"));
    EXPECT_NE(d.LastError(), 0);
    std::filesystem::create_directory(folder.File("taken.dxf")); // a folder in the file's place
    EXPECT_FALSE(d.SaveDxf(folder.File("taken.dxf")));
    EXPECT_NE(d.LastError(), 0);
    // The folder taken.dxf is not listed as a file, so an empty list means that the failed saves
    // left no temporary file here.
    EXPECT_EQ(testsupport::ListFiles(folder.Path()), std::vector<std::string>{});
    // A good save replaces an earlier file.
    ASSERT_TRUE(testsupport::WriteFile(folder.File("old.dxf"), "old"));
    EXPECT_TRUE(d.SaveDxf(folder.File("old.dxf")));
    EXPECT_EQ(testsupport::ListFiles(folder.Path()), std::vector<std::string>{"old.dxf"});
    // EOF is the closing mark of a DXF file, so finding it shows that the new content was written
    // to its end.
    EXPECT_NE(testsupport::ReadFileText(folder.File("old.dxf"))->find("EOF"), std::string::npos);
}

TEST(DxfRecorder, LogsEveryCallAndTheFactoryMakesRecordersWhileARecordingLives)
{
    {
        // Its lifetime switches the factory: drawings made inside this block are recorders, and
        // the check after the block gets an ordinary drawing again.
        DxfRecording recording;
        auto d = dxf::NewDrawing();
        d->SetColor(3);
        d->DimOffsetA(-1.5);
        d->DrawDimension(0, 0, 5, 0, -2, "5000", 90);
        d->DrawText(1, 2, "①", 3);
        // Reading the value back is not logged: the expected calls hold DimOffsetA once, for the
        // setter.
        EXPECT_EQ(d->DimOffsetA(), -1.5);
        EXPECT_TRUE(d->SaveDxf("/nonexistent/figure.dxf")); // recorders write nothing
        ASSERT_EQ(recording.Count(), 1u);
        const DxfLog& log = recording.Last();
        // A logged call keeps its numbers in argument order and its text apart, so the dimension's
        // angle 90 directly follows the offset -2. The path of a save counts as its text.
        const std::vector<DxfCall> expected = {
            {"SetColor", {3}, ""},
            {"DimOffsetA", {-1.5}, ""},
            {"DrawDimension", {0, 0, 5, 0, -2, 90}, "5000"},
            {"DrawText", {1, 2, 3}, "①"},
            {"SaveDxf", {}, "/nonexistent/figure.dxf"},
        };
        EXPECT_EQ(log.calls, expected);
        EXPECT_TRUE(log.saved);
        EXPECT_FALSE(log.entities.empty());
    }
    EXPECT_EQ(dynamic_cast<DxfRecorder*>(dxf::NewDrawing().get()), nullptr);
}

} // namespace
