#include "report/figures/Jijyu.h"
#include "report/figures/dispDanmen.h"

#include "tests/report/figures/FigureFixture.h"

#include <algorithm>
#include <functional>

namespace {

// The single box of the worked example: footing 3.0, walls 0.3, cell 2.0 x 1.8, slabs 0.3.
std::string SingleBox(int mode, double topSlab = 0.3, double footing = 3.0, double wN = 0, double wS = 0,
                      double haunchW = 0, double haunchH = 0, int span = 3, int block = 2)
{
    return Jijyu::DrawSingleBoxFigure(span, block, footing, 2.0, 1.8, haunchW, haunchH, haunchW, haunchH, topSlab, 0.3,
                                      0.3, 0.4, wN, wS, mode);
}

std::string DoubleBox(int mode, double topSlab = 0.3, double footing = 5.2, double wN = 0, double wS = 0,
                      double haunchW = 0, double haunchH = 0)
{
    return dispDanmen::DrawDoubleBoxFigure(1, 1, 2.0, 1.5, 1.8, footing, 0.3, 0.3, topSlab, 0.3, 0.4, wN, wS, haunchW,
                                           haunchH, haunchW, haunchH, mode);
}

std::string BarePipe(int mode, double wN = 0, double wS = 0)
{
    return dispDanmen::DrawPipeFigure(1, 1, 1.0, 0.8, 0, 0, 0, 0, 0, 0, wN, wS, mode);
}

std::string EncasedPipe(int mode, double haunch = 0.15, double footing = 2.4, double wN = 0, double wS = 0)
{
    return dispDanmen::DrawPipeFigure(1, 1, 1.2, 1.0, footing, 0.3, 0.3, 0.3, 0.35, haunch, wN, wS, mode);
}

using SectionFigureTest = RecordedFigureTest;

TEST_F(SectionFigureTest, NamesCarryModeSpanAndBlock)
{
    struct Case {
        std::function<std::string()> draw;
        const char* name;
    };
    const Case cases[] = {
        {[] { return SingleBox(2, 0.3, 3.0, 0, 0, 0, 0, 3, 2); }, "\\jijyu32.dxf"},
        {[] { return SingleBox(1, 0.3, 3.0, 0, 0, 0, 0, 12, 1); }, "\\danmenSeinou121.dxf"},
        {[] { return SingleBox(3); }, "\\suijyu32.dxf"},
        {[] { return SingleBox(9); }, "32.dxf"},
        {[] { return DoubleBox(2); }, "\\jijyu11.dxf"},
        {[] { return BarePipe(4); }, "\\danmenSeinou11.dxf"},
        {[] { return BarePipe(5); }, "\\jijyu11.dxf"},
        {[] { return EncasedPipe(6); }, "\\jijyu11.dxf"},
        {[] { return EncasedPipe(7); }, "\\suijyu11.dxf"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.draw(), c.name);
        EXPECT_EQ(recording.Last().savedAs, dir.File(std::string(c.name).substr(c.name[0] == '\\' ? 1 : 0)));
    }
}

TEST_F(SectionFigureTest, SingleBoxWorkedExample)
{
    SingleBox(2);
    const DxfLog& log = recording.Last();
    // scale = min(90 / 3.0, 40 / 2.4) = 16.67: the footing from x 10 to 60, the top at y 60.
    EXPECT_TRUE(HasLine(log, 10, 20, 60, 20));
    EXPECT_TRUE(HasLine(log, 10 + 2.8 * 40 / 2.4, 60, 10 + 0.2 * 40 / 2.4, 60));
    const std::vector<std::string> dims = DimensionTexts(log);
    for (const char* t : {"2000", "300", "2600", "400", "1800", "3000", "2400"})
        EXPECT_NE(std::find(dims.begin(), dims.end(), t), dims.end()) << t;
    EXPECT_TRUE(TextCall(log, "200")); // the projection's, beside its dimension
    EXPECT_EQ(log.calls[0], (DxfCall{"SetExtent", {0, 0}, ""}));
    EXPECT_EQ(log.calls[1], (DxfCall{"SetExtent", {120, 70}, ""}));
    EXPECT_EQ(log.Calls("TextHeight").front().args[0], 3);
    EXPECT_EQ(log.Calls("DimSizeA").front().args[0], 0.6);
}

// The part labels of every mode, closed and open, with and without footing projections.
TEST_F(SectionFigureTest, PartLabels)
{
    struct Case {
        const char* what;
        std::function<std::string()> draw;
        std::vector<std::string> labels;
    };
    const Case cases[] = {
        {"single 1", [] { return SingleBox(1); }, {"①", "②", "③", "③", "④", "④"}},
        {"single 1 open", [] { return SingleBox(1, 0); }, {"②", "①", "①", "③", "③"}},
        {"single 1 no projection", [] { return SingleBox(1, 0.3, 2.6); }, {"①", "②", "③", "③"}},
        {"single 2", [] { return SingleBox(2); }, {"A1", "A3", "A3"}},
        {"single 2 haunches", [] { return SingleBox(2, 0.3, 3.0, 0, 0, 0.15, 0.15); }, {"A1", "A2", "A3", "A3"}},
        {"single 2 haunch heights only", [] { return SingleBox(2, 0.3, 3.0, 0, 0, 0, 0.15); }, {"A1", "A3", "A3"}},
        {"single 2 open", [] { return SingleBox(2, 0); }, {"A1", "A1", "A2", "A3", "A3"}},
        {"single 3", [] { return SingleBox(3, 0.3, 3.0, 0.5, 0.5); }, {}},
        {"single other mode", [] { return SingleBox(7); }, {}},
        {"double 1", [] { return DoubleBox(1); }, {"①", "②", "③", "③", "④", "⑤", "⑤"}},
        {"double 1 open", [] { return DoubleBox(1, 0); }, {"③", "①", "①", "②", "④", "④"}},
        {"double 1 no projection", [] { return DoubleBox(1, 0.3, 4.4); }, {"①", "②", "③", "③", "④"}},
        {"double 2 haunches", [] { return DoubleBox(2, 0.3, 5.2, 0, 0, 0.15, 0.15); }, {"A1", "A2", "A2", "A3", "A3"}},
        {"double 2 haunch widths only", [] { return DoubleBox(2, 0.3, 5.2, 0, 0, 0.15, 0); }, {"A1", "A3", "A3"}},
        {"double 2 open", [] { return DoubleBox(2, 0); }, {"A2", "A1", "A1", "A1", "A3", "A3"}},
        {"encased 1", [] { return EncasedPipe(1); }, {"②", "③", "①", "④", "④"}},
        {"encased 1 plain", [] { return EncasedPipe(1, 0, 1.8); }, {"②", "③"}},
        {"encased 2", [] { return EncasedPipe(2); }, {"A1", "A2", "A3"}},
        {"encased 5", [] { return EncasedPipe(5); }, {"A1", "A2", "A3"}},
        {"encased 6", [] { return EncasedPipe(6); }, {"A1", "A2,W4", "A3"}},
        {"encased 4", [] { return EncasedPipe(4); }, {}},
        {"bare 1", [] { return BarePipe(1); }, {}},
        {"bare 4", [] { return BarePipe(4); }, {"モルタル厚:12.0(mm)"}},
        {"bare 5", [] { return BarePipe(5); }, {"モルタル厚:12.0(mm)"}},
    };
    Inp05.mortarThickness = 0.012;
    for (const Case& c : cases) {
        c.draw();
        std::vector<std::string> labels = Texts(recording.Last());
        // Narrow projections' dimension texts stand beside their dimensions.
        std::erase_if(labels, [](const std::string& t) {
            return std::all_of(t.begin(), t.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
        });
        EXPECT_EQ(labels, c.labels) << c.what;
    }
}

// Dimension rows that depend on the shape, the mode and the water levels.
TEST_F(SectionFigureTest, DimensionRows)
{
    struct Case {
        const char* what;
        std::function<std::string()> draw;
        std::vector<std::string> dims;
        int waterMarks;
    };
    const Case cases[] = {
        {"single water equal", [] { return SingleBox(3, 0.3, 3.0, 0.5, 0.5); }, {"2000", "500"}, 1},
        {"single water differ", [] { return SingleBox(3, 0.3, 3.0, 0.5, 0.8); }, {"2000", "", ""}, 2},
        {"single water zero", [] { return SingleBox(3, 0.3, 3.0, 0, 0.8); }, {"2000", ""}, 2},
        {"single water none", [] { return SingleBox(3); }, {"2000"}, 1},
        // The walls' texts, too wide between their extension lines, stand upright there.
        {"single 1 no projection, open",
         [] { return SingleBox(1, 0, 2.6); },
         {"2000", "", "", "300", "1800", "2600", "2100"}, 0},
        {"single 2 haunches (their texts beside the dimensions, too wide between their ends)",
         [] { return SingleBox(2, 0.3, 2.6, 0, 0, 0.15, 0.1); },
         {"2000", "", "", "300", "1800", "300", "2600", "2400", "", "", "", ""}, 0},
        {"single 1 haunches: none of their dimensions",
         [] { return SingleBox(1, 0.3, 2.6, 0, 0, 0.15, 0.1); },
         {"2000", "", "", "300", "1800", "300", "2600", "2400"}, 0},
        {"double water differ",
         [] { return DoubleBox(3, 0.3, 5.2, 0.5, 0.8); },
         {"2000", "1500", "", ""}, 4},
        {"double 2 haunch widths only: dimensions stay",
         [] { return DoubleBox(2, 0.3, 4.7, 0, 0, 0.15, 0); },
         {"2000", "1500", "", "", "", "", "", "4400", "400", "300", "1800", "300", "4700", "2400",
          "", "", "", ""}, 0},
        {"bare 1", [] { return BarePipe(1); }, {"800", "1000"}, 0},
        {"bare water", [] { return BarePipe(3, 0.5, 0.5); }, {"800", "400"}, 1},
        {"bare water at the top", [] { return BarePipe(3, 1.0, 1.0); }, {"800"}, 1},
        {"bare water differ", [] { return BarePipe(7, 0.5, 0.7); }, {"800", "", "600(地震時)"}, 2},
        {"encased 2 plain",
         [] { return EncasedPipe(2, 0, 1.8); },
         {"φ1200", "1200", "1200", "300", "300", "300", "300", "1800", "1800"}, 0},
        {"encased 1",
         [] { return EncasedPipe(1); },
         {"φ1200", "1200", "1200", "300", "300", "300", "300", "1800", "350", "300", "300", "2400", "1800", "150"}, 0},
        {"encased water", [] { return EncasedPipe(3, 0.15, 2.4, 0.5, 0.5); }, {"φ1200", "500"}, 1},
    };
    for (const Case& c : cases) {
        c.draw();
        EXPECT_EQ(DimensionTexts(recording.Last()), c.dims) << c.what;
        EXPECT_EQ(recording.Last().Calls("DrawWaterMark").size(), static_cast<std::size_t>(c.waterMarks)) << c.what;
    }
}

// A footing projection too narrow for its text has the text beyond the footing's edge, on the
// dimension text's baseline, where it cannot run into the wall's; a wide one keeps it inside.
TEST_F(SectionFigureTest, NarrowProjectionTextsStandOutsideTheFooting)
{
    struct Case {
        const char* what;
        std::function<std::string()> draw;
        const char* text;
        double left, right; // the footing's edges on the sheet
    };
    // Single box 3.0 wide, 2.4 high: scale 40 / 2.4, projections 0.2 (3.3 on the sheet) for a text
    // 5.4 wide. Double box 5.2 wide (box 4.4): the same scale, projections 0.4 (6.7 on the sheet).
    const double s = 40 / 2.4;
    const Case cases[] = {
        {"single", [] { return SingleBox(1); }, "200", 10, 10 + 3.0 * s},
        {"single self weight", [] { return SingleBox(2); }, "200", 10, 10 + 3.0 * s},
        {"double, wide enough", [] { return DoubleBox(1); }, nullptr, 10, 10 + 5.2 * s},
        {"double narrow", [] { return DoubleBox(1, 0.3, 4.5); }, "50", 10, 10 + 4.5 * s},
    };
    const double h = 3, width = 0.6 * h;
    for (const Case& c : cases) {
        c.draw();
        const DxfLog& log = recording.Last();
        const std::vector<std::string> dims = DimensionTexts(log);
        if (!c.text) { // projections and the projection's thickness
            EXPECT_EQ(std::count(dims.begin(), dims.end(), "400"), 3) << c.what;
            EXPECT_FALSE(TextCall(log, "400")) << c.what;
            continue;
        }
        std::vector<DxfCall> outside;
        for (const DxfCall& t : log.Calls("DrawText"))
            if (t.text == c.text)
                outside.push_back(t);
        ASSERT_EQ(outside.size(), 2u) << c.what;
        const double w = width * std::string(c.text).size();
        EXPECT_NEAR(outside[0].args[0], c.left - h / 3 - w, 1e-9) << c.what;
        EXPECT_NEAR(outside[1].args[0], c.right + h / 3, 1e-9) << c.what;
        EXPECT_NEAR(outside[0].args[1], 20 - 8 + 0.3, 1e-9) << c.what;
        EXPECT_EQ(std::count(dims.begin(), dims.end(), c.text), 0) << c.what;
    }
}

// A water level's text longer than its dimension stands at full height under the lower end (the
// cross-sections print their texts at the least legible height, so none is set smaller); one that
// fits keeps the drawing's text height between the dimension's ends.
TEST_F(SectionFigureTest, WaterLevelTextsStayClearOfTheirDimensionsEnds)
{
    enum class Set { fits, below };
    struct Case {
        const char* what;
        std::function<std::string()> draw;
        const char* text;
        Set set;
    };
    // Box sections at 40 / 2.4 a metre (0.5 m is 8.3 on the sheet), the bare pipe at 40 (its levels
    // from the inner invert, 0.1 above the outer one).
    const Case cases[] = {
        {"single, normal", [] { return SingleBox(3, 0.3, 3.0, 0.5, 0.8); }, "500(常)", Set::below},
        {"single, earthquake", [] { return SingleBox(3, 0.3, 3.0, 0.5, 0.8); }, "800(地震)", Set::below},
        {"single, long enough", [] { return SingleBox(3, 0.3, 3.0, 1.5, 1.7); }, "1500(常)", Set::fits},
        {"single, equal levels", [] { return SingleBox(3, 0.3, 3.0, 0.5, 0.5); }, "500", Set::fits},
        {"single, too short", [] { return SingleBox(3, 0.3, 3.0, 0.3, 0.8); }, "300(常)", Set::below},
        {"double, normal", [] { return DoubleBox(3, 0.3, 5.2, 0.5, 0.8); }, "500(常)", Set::below},
        {"double, long enough", [] { return DoubleBox(3, 0.3, 5.2, 1.5, 1.7); }, "1700(地震)", Set::fits},
        {"bare pipe, normal", [] { return BarePipe(7, 0.4, 0.7); }, "300(常時)", Set::below},
        {"bare pipe, long enough", [] { return BarePipe(7, 0.4, 0.7); }, "600(地震時)", Set::fits},
        {"bare pipe, too short", [] { return BarePipe(7, 0.3, 0.7); }, "200(常時)", Set::below},
    };
    for (const Case& c : cases) {
        c.draw();
        const DxfLog& log = recording.Last();
        const DxfEntity* text = nullptr;
        double full = 0;
        for (const DxfEntity& e : log.entities) {
            if (e.kind != DxfEntity::Kind::Text)
                continue;
            if (e.text == c.text)
                text = &e;
            else
                full = std::max(full, e.height); // the other dimensions keep the drawing's height
        }
        ASSERT_TRUE(text && full > 0) << c.what;
        EXPECT_EQ(text->rotation, 90) << c.what;
        EXPECT_EQ(text->height, full) << c.what;
        const auto dims = log.Calls("DrawDimension");
        const auto dim = std::find_if(dims.begin(), dims.end(), [&](const DxfCall& d) {
            return d.text == (c.set == Set::below ? "" : c.text) && d.args[5] == 90;
        });
        ASSERT_NE(dim, dims.end()) << c.what;
        const double lo = std::min(dim->args[1], dim->args[3]), hi = std::max(dim->args[1], dim->args[3]);
        const double half = DxfTextWidth(c.text, text->height) / 2, centre = text->points.at(1).y;
        if (c.set == Set::below) { // where it was set, before the least legible height raised it
            EXPECT_NEAR(centre + DxfTextWidth(c.text, text->drawnHeight) / 2, lo - text->drawnHeight / 3, 1e-9) << c.what;
            continue;
        }
        EXPECT_GE(centre - half, lo) << c.what;
        EXPECT_LE(centre + half, hi) << c.what;
    }
}

TEST_F(SectionFigureTest, WaterSurfacesStandInTheCells)
{
    // Double box, footing 5.2 (box 4.4) and 2.4 high: scale min(120 / 5.2, 40 / 2.4) = 16.67; the
    // cells span u 0.7 to 2.7 and 3.0 to 4.5, the surface 0.5 above the floor at v = 0.3.
    DoubleBox(3, 0.3, 5.2, 0.5, 0.5);
    const double s = 40 / 2.4;
    const auto marks = recording.Last().Calls("DrawWaterMark");
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_NEAR(marks[0].args[0], 10 + 1.7 * s, 1e-9);
    EXPECT_NEAR(marks[1].args[0], 10 + 3.75 * s, 1e-9);
    EXPECT_NEAR(marks[0].args[1], 20 + 0.8 * s, 1e-9);
    EXPECT_TRUE(HasLine(recording.Last(), 10 + 0.7 * s, 20 + 0.8 * s, 10 + 2.7 * s, 20 + 0.8 * s));

    // Bare pipe D 1.0, d 0.8: scale 40, circles of 20 and 16 about (30, 40); the surface 0.4 above
    // the inner invert at y 40 with a half chord of 0.4 m.
    BarePipe(3, 0.5, 0.5);
    const DxfLog& pipe = recording.Last();
    const auto circles = pipe.Calls("DrawCircle");
    ASSERT_EQ(circles.size(), 2u);
    EXPECT_EQ(circles[0].args, (std::vector<double>{30, 40, 20}));
    EXPECT_EQ(circles[1].args, (std::vector<double>{30, 40, 16}));
    EXPECT_TRUE(HasLine(pipe, 14, 40, 46, 40));
    // A level above the circle becomes a point at its top.
    BarePipe(3, 1.0, 1.0);
    EXPECT_TRUE(HasLine(recording.Last(), 30, 56, 30, 56));
    // Mode 7 is mode 3.
    BarePipe(7, 0.5, 0.7);
    const auto seven = recording.Last().calls;
    BarePipe(3, 0.5, 0.7);
    EXPECT_EQ(seven, recording.Last().calls);
    const auto twoMarks = recording.Last().Calls("DrawWaterMark");
    EXPECT_NEAR(twoMarks[0].args[0], 0.45 * 60, 1e-9);
    EXPECT_NEAR(twoMarks[1].args[0], 0.55 * 60, 1e-9);
}

// Every caller's type and mode, written to files: each loads and audits cleanly in ezdxf and holds
// exactly the texts drawn, decoded.
TEST_F(FigureTest, EveryCallersFigureIsAValidDrawing)
{
    DxfRecording recording(true);
    Inp05.mortarThickness = 0.012;
    // single box: types 1 and 5 (open), modes 1 to 3
    for (int mode = 1; mode <= 3; ++mode) {
        Jijyu::DrawSingleBoxFigure(1, mode, 3.2, 2.0, 1.8, mode == 1 ? 0 : 0.15, mode == 1 ? 0 : 0.15,
                                   mode == 1 ? 0 : 0.15, mode == 1 ? 0 : 0.15, 0.35, 0.4, 0.35, 0.45,
                                   mode == 3 ? 0.6 : 0, mode == 3 ? 0.9 : 0, mode);
        Jijyu::DrawSingleBoxFigure(2, mode, 3.0, 2.0, 1.9, 0, 0, mode == 3 ? 0.1 : 0, mode == 3 ? 0.1 : 0,
                                   mode == 3 ? 0.3 : 0, 0.35, 0.3, 0.35, mode == 3 ? 0.5 : 0, mode == 3 ? 0.5 : 0,
                                   mode);
        // double box: types 2 and 6 (open U)
        dispDanmen::DrawDoubleBoxFigure(3, mode, 2.0, 1.8, 1.8, 5.4, 0.35, 0.3, 0.35, 0.4, 0.45, mode == 3 ? 0.6 : 0,
                                        mode == 3 ? 0.9 : 0, mode == 1 ? 0 : 0.15, mode == 1 ? 0 : 0.15,
                                        mode == 1 ? 0 : 0.15, mode == 1 ? 0 : 0.15, mode);
        dispDanmen::DrawDoubleBoxFigure(4, mode, 1.5, 1.5, 1.6, 4.4, 0.3, 0.3, 0, 0.35, 0.35, mode == 3 ? 0.5 : 0,
                                        mode == 3 ? 0.5 : 0, 0, 0, 0, 0, mode);
    }
    // pipes: type 3 (bare, lined or not), 4 (encased), 7 and 8 (encasement taken at the inner diameter)
    const struct {
        int block;
        double D, d, fw, wall, top, bottom, proj, k, wN, wS;
        int mode;
    } pipes[] = {
        {1, 1.2, 1.0, 0, 0, 0, 0, 0, 0, 0, 0, 1},        {2, 1.2, 1.024, 0, 0, 0, 0, 0, 0, 0, 0, 4},
        {3, 1.2, 1.0, 0, 0, 0, 0, 0, 0, 0, 0, 2},        {4, 1.2, 1.0, 0, 0, 0, 0, 0, 0, 0, 0, 5},
        {5, 1.2, 1.0, 0, 0, 0, 0, 0, 0, 0.4, 0.7, 3},    {6, 1.2, 1.0, 2.4, 0.3, 0.3, 0.3, 0.35, 0.15, 0, 0, 1},
        {7, 1.2, 1.0, 2.4, 0.3, 0.3, 0.3, 0.35, 0.15, 0, 0, 2}, {8, 1.2, 1.0, 2.4, 0.3, 0.3, 0.3, 0.35, 0.15, 0.5, 0.5, 3},
        {9, 1.0, 1.0, 2.2, 0.3, 0.3, 0.3, 0.35, 0.1, 0, 0, 2},  {10, 1.2, 1.0, 2.4, 0.3, 0.3, 0.3, 0.35, 0.15, 0, 0, 6},
        {11, 1.0, 1.0, 2.2, 0.3, 0.3, 0.3, 0.35, 0.1, 0.4, 0.6, 7},
    };
    for (const auto& p : pipes)
        dispDanmen::DrawPipeFigure(5, p.block, p.D, p.d, p.fw, p.wall, p.top, p.bottom, p.proj, p.k, p.wN, p.wS, p.mode);

    std::vector<std::filesystem::path> files;
    for (const auto& log : recording.Drawings())
        files.push_back(log->savedAs);
    ASSERT_EQ(files.size(), 23u);
    const auto results = testsupport::CheckWithEzdxf(files);
    for (std::size_t i = 0; i < files.size(); ++i) {
        const DxfLog& log = *recording.Drawings()[i];
        const auto& r = results[i];
        SCOPED_TRACE(files[i].filename().string());
        ASSERT_TRUE(r.loaded) << r.error;
        EXPECT_EQ(r.auditErrors, 0) << (r.auditMessages.empty() ? "" : r.auditMessages[0]);
        EXPECT_EQ(r.nonFinite, 0);
        std::vector<std::string> drawn;
        for (const DxfCall& c : log.calls) {
            if ((c.op == "DrawText" || c.op == "DrawUprightText" || c.op == "DrawDimension") && !c.text.empty())
                drawn.push_back(c.text);
        }
        EXPECT_EQ(r.texts, drawn);
        // Nothing falls outside the sheet of 120 x 70 by accident (a wide footing may reach 130).
        EXPECT_GE(r.header.at("$EXTMIN")[0], -1) << "left";
        EXPECT_GE(r.header.at("$EXTMIN")[1], -1) << "bottom";
        EXPECT_LE(r.header.at("$EXTMAX")[0], 135) << "right";
        EXPECT_LE(r.header.at("$EXTMAX")[1], 75) << "top"; // the width dimension's text above the top
    }
    EXPECT_EQ(messages.Count(), 0u);
}

// Zeros, NaN, huge and negative records give valid drawings without a crash or a bad coordinate.
TEST_F(FigureTest, HostileDimensionsGiveValidDrawings)
{
    DxfRecording recording(true);
    const double values[] = {0.0, kNaN, 1e300, -1.0, kInf};
    for (int k = 1; k <= 5; ++k) {
        const double v = values[k - 1];
        for (int mode : {1, 2, 3}) {
            Jijyu::DrawSingleBoxFigure(k, mode, v, v, v, v, v, v, v, v, v, v, v, v, v, mode);
            dispDanmen::DrawDoubleBoxFigure(10 + k, mode, v, v, v, v, v, v, v, v, v, v, v, v, v, v, v, mode);
        }
        for (int mode : {1, 3, 4, 6}) {
            dispDanmen::DrawPipeFigure(20 + k, mode, v, v, v, v, v, v, v, v, v, v, mode);
            dispDanmen::DrawPipeFigure(30 + k, mode, v, v, v, 0, v, v, v, v, v, v, mode); // bare
        }
    }
    std::vector<std::filesystem::path> files;
    for (const auto& log : recording.Drawings()) {
        EXPECT_TRUE(AllFinite(*log)) << log->savedAs;
        EXPECT_TRUE(log->saved);
        files.push_back(log->savedAs);
    }
    ASSERT_EQ(files.size(), 70u);
    for (const auto& r : testsupport::CheckWithEzdxf(files)) {
        ASSERT_TRUE(r.loaded) << r.error;
        EXPECT_EQ(r.auditErrors, 0);
        EXPECT_EQ(r.nonFinite, 0);
    }
    EXPECT_EQ(messages.Count(), 0u);
}

} // namespace
