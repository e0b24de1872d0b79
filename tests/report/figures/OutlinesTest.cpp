#include "report/figures/Danmenzu.h"
#include "report/figures/LabelFit.h"

#include "tests/report/figures/FigureFixture.h"

namespace {

using Line = std::vector<double>;

std::vector<Line> Lines(const DxfLog& log)
{
    std::vector<Line> out;
    for (const DxfCall& c : log.Calls("DrawLine"))
        out.push_back(c.args);
    return out;
}

// The frame of these tests: x0 50, y0 20, one unit per metre.
constexpr double X0 = 50, Y0 = 20;

void SetPoints(int layer, std::vector<std::pair<double, double>> points)
{
    for (std::size_t j = 0; j < points.size(); ++j) {
        Inp06.layer[layer].x[j + 1] = points[j].first;
        Inp06.layer[layer].y[j + 1] = points[j].second;
    }
}

Line L(double x1, double y1, double x2, double y2) { return {X0 + x1, Y0 + y1, X0 + x2, Y0 + y2}; }

bool Near(const Line& a, const Line& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::fabs(a[i] - b[i]) > 1e-9)
            return false;
    return true;
}

class OutlineTest : public FigureTest {
protected:
    void SetUp() override
    {
        FigureTest::SetUp();
        d.TextHeight(1.5);
    }
    DxfRecorder d;
};

// How layers 2 and 3 of a typed embankment close against layer 1, by embankment type.
TEST_F(OutlineTest, TypedLayersCloseByTheirRule)
{
    struct Case {
        int type;
        Line close2, close3; // the closing line of layers 2 and 3
        int sides2, sides3;  // outline sides walked before it
    };
    // Layer 1 points (-20,0) (-5,5) (5,5) (20,0); layers 2 and 3 four points each.
    const Line own2 = L(-30, 0, -40, 0), own3 = L(30, 0, 40, 0);
    const Case cases[] = {
        {0, own2, own3, 3, 3},
        {3, L(-32, 2, 20, 0), own3, 2, 3},
        {4, L(-40, 0, -20, 0), own3, 2, 3},
        {5, L(-40, 0, -20, 0), L(32, 2, 20, 0), 2, 2},
        {6, L(-30, 0, 20, 0), own3, 3, 3},
        {7, L(-40, 0, -20, 0), own3, 3, 3},
        {8, L(-30, 0, 20, 0), L(40, 0, -20, 0), 3, 2},
        {9, L(-40, 0, -20, 0), L(32, 2, 20, 0), 3, 2},
    };
    for (const Case& c : cases) {
        ClearExchangeRecords();
        Inp06.settingMode = true;
        Inp06.moridoType = c.type;
        Inp06.layerCount = 3;
        SetPoints(1, {{-20, 0}, {-5, 5}, {5, 5}, {20, 0}, {99, 99}}); // point 5: a surcharge start, not outline
        SetPoints(2, {{-40, 0}, {-35, 2}, {-32, 2}, {-30, 0}});
        SetPoints(3, {{40, 0}, {35, 2}, {32, 2}, {30, 0}});
        DxfRecorder rec;
        Danmenzu::DrawMorido(rec, X0, Y0, 1, 1, false);
        const auto lines = Lines(rec.Log());
        ASSERT_EQ(lines.size(), 4u + c.sides2 + 1 + c.sides3 + 1) << c.type;
        EXPECT_EQ(lines[3], L(20, 0, -20, 0)) << c.type; // layer 1 closes on itself
        EXPECT_EQ(lines[4 + c.sides2], c.close2) << c.type;
        EXPECT_EQ(lines.back(), c.close3) << c.type;
        EXPECT_TRUE(rec.Log().Calls("DrawText").empty());
    }
}

TEST_F(OutlineTest, FreePolygonsEndAtTwoZeroPointsAndStayOpen)
{
    struct Case {
        const char* what;
        std::vector<std::pair<double, double>> points;
        std::size_t sides;
    };
    std::vector<std::pair<double, double>> all;
    for (int j = 1; j <= 21; ++j)
        all.push_back({j, j % 3});
    auto withZero = all;
    withZero[20] = {0, 0}; // point 21 zero after a set point 20
    auto single = all;
    single[9] = {0, 0}; // a (0, 0) vertex in the middle
    const Case cases[] = {
        {"all 21", all, 20},
        {"two zero points end it", {{1, 1}, {2, 2}, {3, 1}, {4, 2}, {5, 1}, {0, 0}, {0, 0}, {7, 7}}, 4},
        {"a zero point 21", withZero, 19},
        {"a single zero vertex", single, 20},
    };
    for (const Case& c : cases) {
        ClearExchangeRecords();
        Inp06.layerCount = 1;
        SetPoints(1, c.points);
        DxfRecorder rec;
        Danmenzu::DrawMorido(rec, X0, Y0, 1, 1, true);
        const auto lines = Lines(rec.Log());
        ASSERT_EQ(lines.size(), c.sides) << c.what;
        EXPECT_EQ(lines[0], L(c.points[1].first, c.points[1].second, c.points[0].first, c.points[0].second));
        EXPECT_EQ(rec.Log().Calls("DrawText").size(), 1u);
    }
}

TEST_F(OutlineTest, NamesStandAbovePointOneAndUnsetLayersKeepOnlyTheirSurcharges)
{
    Inp06.settingMode = false;
    Inp06.layerCount = 2;
    SetPoints(1, {{-10, 0}, {0, 4}, {10, 0}});
    Inp06.layer[1].layerName = "盛土                ";
    // Layer 2: points 1 and 2 at (0, 0), a surcharge on its side 2-3.
    SetPoints(2, {{0, 0}, {0, 0}, {6, 3}, {16, 3}});
    Inp06.layer[2].layerName = "unset";
    Inp06.layer[2].surcharge[3] = 10;
    Danmenzu::DrawMorido(d, X0, Y0, 1, 1, true);
    const auto texts = d.Log().Calls("DrawText");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "　盛土");
    // DrawTextAligned(P1, 1, 4) at the drawing's height 1.5: gap 0.5 right of and above point 1,
    // where the side rising 0.4 would run through the name: it stands along the base by halves
    // of its height (six) till the side passes its top left corner.
    EXPECT_EQ(texts[0].args, (std::vector<double>{X0 - 10 + 0.5 + 6 * 0.75, Y0 + 0.5, 1.5}));
    const auto lines = Lines(d.Log());
    ASSERT_EQ(lines.size(), 2u + 2 + 3); // two sides; base and load lines; two end arrows and one at x 11
    EXPECT_EQ(lines[2], L(6, 3, 16, 3));  // the load's base on side 2-3
    EXPECT_EQ(lines[3], L(6, 4, 16, 4));  // its load line 1 m above
    const std::vector<DxfCall> colours = d.Log().Calls("SetColor");
    EXPECT_EQ(colours.front().args[0], 3);
    EXPECT_EQ(colours.back().args[0], 7);
}

TEST_F(OutlineTest, TypedSurchargesStandOnTheCrest)
{
    Inp06.settingMode = true;
    Inp06.moridoType = 3;
    Inp06.layerCount = 2;
    SetPoints(1, {{-20, 0}, {-5, 5}, {5, 5}, {20, 0}, {2, 4}});   // surcharge 1 from crest x + 2, 4 wide
    SetPoints(2, {{-40, 3}, {-35, 2}, {-32, 2}, {-30, 0}, {1, 3}}); // type 3, layer 2: crest is point 1
    Inp06.layer[1].surcharge[1] = 5;
    Inp06.layer[2].surcharge[1] = 5;
    Inp06.layer[2].surcharge[2] = 0; // not a load
    Danmenzu::DrawMorido(d, X0, Y0, 1, 1, false);
    const auto lines = Lines(d.Log());
    auto has = [&](const Line& l) { return std::find(lines.begin(), lines.end(), l) != lines.end(); };
    EXPECT_TRUE(has(L(-3, 5, 1, 5)));    // layer 1: crest point 2 (-5, 5), from -3 to 1
    EXPECT_TRUE(has(L(-3, 6, 1, 6)));
    EXPECT_TRUE(has(L(-39, 3, -36, 3))); // layer 2: crest point 1 (-40, 3), from -39 to -36
}

// A layer's name stands in its own band: the old levee's, where a widening runs around it, not
// beyond the levee's toe in the widening's band, though that place is clear.
TEST_F(OutlineTest, ALayerNameStandsInItsOwnBand)
{
    Inp06.settingMode = true;
    Inp06.moridoType = 2;
    Inp06.layerCount = 2;
    SetPoints(1, {{-10, 0}, {-5, 4}, {5, 4}, {10, 0}});
    SetPoints(2, {{-30, 0}, {-7, 6}, {7, 6}, {30, 0}});
    Inp06.layer[1].layerName = "旧堤";
    Inp06.layer[2].layerName = "拡幅盛土";
    d.DrawLine(X0 - 9, Y0 + 0.3, X0 + 9, Y0 + 0.3); // low in the levee, along its whole base
    d.DrawLine(X0 - 9, Y0 + 1, X0 + 9, Y0 + 1);
    Danmenzu::DrawMorido(d, X0, Y0, 1, 1, true);
    const auto texts = d.Log().Calls("DrawText");
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "　旧堤");
    const double middleX = texts[0].args[0] - X0 + DxfTextWidth(texts[0].text, texts[0].args[2]) / 2;
    const double middleY = texts[0].args[1] - Y0 + texts[0].args[2] / 2;
    // Inside the levee: above its base, below its crest and inside its slopes.
    EXPECT_GT(middleY, 0);
    EXPECT_LT(middleY, 4);
    EXPECT_LT(std::fabs(middleX), 10 - middleY * 5 / 4) << middleX << " " << middleY;
}

// A layer too small for its name at the figure's scale (a narrow or steep old levee, inside a
// widening around it or beside one on either side) has it beside its band at full height: no
// outline and no load runs through it, no other name lies on it, and it stands nearer its own band
// than any other (bands meeting within a quarter of its height there count as one place: under a
// levee inside a widening, their common base). Set apart, a leader joins it to its band.
TEST_F(OutlineTest, ANameTooLargeForItsBandStandsBesideItClear)
{
    using P = std::vector<std::pair<double, double>>;
    struct Case {
        const char* what;
        int type;        // 2: a widening around the levee (layer 2); 0: free polygons side by side
        P levee, other;  // layer 1, layer 2
        double scale;    // of the figure, one or the other unit system's
    };
    const Case cases[] = {
        {"narrow levee in a widening", 2, {{-2, 0}, {-0.5, 1}, {0.5, 1}, {2, 0}}, {{-30, 0}, {-7, 6}, {7, 6}, {30, 0}}, 1},
        {"small levee near a widening's toe", 2, {{6, 0}, {10, 3}, {12, 3}, {16, 0}}, {{0, 0}, {8, 4}, {180, 4}, {188, 0}}, 0.53},
        {"the same, other scale", 2, {{6, 0}, {10, 3}, {12, 3}, {16, 0}}, {{0, 0}, {8, 4}, {180, 4}, {188, 0}}, 0.5},
        {"steep narrow levee", 2, {{-1, 0}, {-0.5, 3}, {0.5, 3}, {1, 0}}, {{-20, 0}, {-4, 5}, {4, 5}, {20, 0}}, 1},
        {"widening on the right", 0, {{-2, 0}, {-0.5, 1.5}, {0.5, 1.5}, {2, 0}}, {{2, 0}, {0.5, 1.5}, {3, 1.5}, {8, 0}}, 1},
        {"widening on the left", 0, {{-2, 0}, {-0.5, 1.5}, {0.5, 1.5}, {2, 0}}, {{-8, 0}, {-3, 1.5}, {-0.5, 1.5}, {-2, 0}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearExchangeRecords();
        Inp06.settingMode = c.type != 0;
        Inp06.moridoType = c.type;
        Inp06.layerCount = 2;
        SetPoints(1, c.levee);
        SetPoints(2, c.other);
        Inp06.layer[1].layerName = "旧堤";
        Inp06.layer[2].layerName = "拡幅盛土";
        Inp06.layer[2].surcharge[1] = 10; // a load over the widening's crest (typed: from its point 2)
        Inp06.layer[2].x[5] = 1;
        Inp06.layer[2].y[5] = 3;
        DxfRecorder rec;
        rec.TextHeight(1.5);
        Danmenzu::DrawMorido(rec, X0, Y0, c.scale, c.scale, true);
        const auto texts = rec.Log().Calls("DrawText");
        ASSERT_EQ(texts.size(), 2u);
        auto boxOf = [](const DxfCall& t) {
            return figure::Box{t.args[0], t.args[1], t.args[0] + DxfTextWidth(t.text, t.args[2]), t.args[1] + t.args[2]};
        };
        const figure::Box name = boxOf(texts[0]), other = boxOf(texts[1]);
        EXPECT_EQ(texts[0].text, "　旧堤");
        EXPECT_DOUBLE_EQ(texts[0].args[2], 1.5);
        EXPECT_TRUE(name.right <= other.left || other.right <= name.left || name.top <= other.bottom ||
                    other.top <= name.bottom);
        // Lines through the name: every one but a leader that ends on its edge.
        auto onEdge = [&](double x, double y) {
            return x >= name.left - 1e-9 && x <= name.right + 1e-9 && y >= name.bottom - 1e-9 && y <= name.top + 1e-9;
        };
        int leaders = 0;
        for (const Line& l : Lines(rec.Log())) {
            const figure::Box inner{name.left + 1e-6, name.bottom + 1e-6, name.right - 1e-6, name.top - 1e-6};
            if (onEdge(l[2], l[3]) && !onEdge(l[0], l[1])) {
                ++leaders;
                continue;
            }
            EXPECT_FALSE(figure::SegmentMeets({l[0], l[1]}, {l[2], l[3]}, inner))
                << l[0] << "," << l[1] << " - " << l[2] << "," << l[3];
        }
        EXPECT_LE(leaders, 1);
        // Its own band (the levee's outline) and the other's, at the figure's scale.
        auto outline = [&](const P& pts) {
            std::vector<DxfPoint> o;
            for (const auto& [x, y] : pts)
                o.push_back({X0 + x * c.scale, Y0 + y * c.scale});
            return o;
        };
        // The point of a band nearest p, p itself inside it.
        auto nearest = [](const std::vector<DxfPoint>& o, DxfPoint p) {
            double best = std::numeric_limits<double>::infinity();
            DxfPoint at = p;
            bool in = false;
            for (std::size_t i = 0, j = o.size() - 1; i < o.size(); j = i++) {
                if ((o[i].y > p.y) != (o[j].y > p.y) &&
                    p.x < o[j].x + (o[i].x - o[j].x) * (p.y - o[j].y) / (o[i].y - o[j].y))
                    in = !in;
                const double dx = o[i].x - o[j].x, dy = o[i].y - o[j].y;
                const double t = std::clamp(((p.x - o[j].x) * dx + (p.y - o[j].y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
                if (const double d = std::hypot(p.x - o[j].x - t * dx, p.y - o[j].y - t * dy); d < best) {
                    best = d;
                    at = {o[j].x + t * dx, o[j].y + t * dy};
                }
            }
            return in ? p : at;
        };
        auto dist = [](DxfPoint a, DxfPoint b) { return std::hypot(a.x - b.x, a.y - b.y); };
        const DxfPoint middle{(name.left + name.right) / 2, (name.bottom + name.top) / 2};
        const DxfPoint own = nearest(outline(c.levee), middle), theirs = nearest(outline(c.other), middle);
        if (dist(middle, theirs) < dist(middle, own)) {
            EXPECT_LE(dist(nearest(outline(c.levee), theirs), theirs), 0.25 * 1.5) << "nearer the other band";
        }
        const double apart = std::hypot(own.x - std::clamp(own.x, name.left, name.right),
                                        own.y - std::clamp(own.y, name.bottom, name.top));
        if (apart > 1.05 * 1.5) {
            EXPECT_EQ(leaders, 1) << "set apart without a leader";
        }
    }
}

// A typed layer with a missing point closes from the last point it reached, not from (0, 0).
TEST_F(OutlineTest, AMissingTypedPointClosesFromTheLastPointDrawn)
{
    Inp06.settingMode = true;
    Inp06.layerCount = 1;
    SetPoints(1, {{-20, 0}, {-5, 5}, {5, 5}, {0, 0}});
    Danmenzu::DrawMorido(d, X0, Y0, 1, 1, false);
    EXPECT_EQ(Lines(d.Log()), (std::vector<Line>{L(-5, 5, -20, 0), L(5, 5, -5, 5), L(5, 5, -20, 0)}));
}

// The culvert in side view: spans alone, or blocks with the thickness of their sections.
TEST_F(OutlineTest, CulvertFromSpansAlone)
{
    struct Case {
        double foundationDepth;
        double yTop, yBot, dimOffset;
    };
    const Case cases[] = {{1.5, Y0, Y0 - 1.5, -3}, {0, Y0 + 1, Y0, -10}};
    for (const Case& c : cases) {
        elsInp.spanCount = 2;
        elsInp.spanLength[1] = 10;
        elsInp.spanLength[2] = 15;
        Inp06.offset = 5;
        Inp02.foundationDepth = c.foundationDepth;
        DxfRecorder rec;
        Danmenzu::DrawHakotai(rec, X0, Y0, 1, 1);
        const auto lines = Lines(rec.Log());
        ASSERT_EQ(lines.size(), 8u);
        EXPECT_EQ(lines[0], (Line{45, c.yTop, 55, c.yTop}));
        EXPECT_EQ(lines[7], (Line{70, c.yTop, 70, c.yBot}));
        const auto dims = rec.Log().Calls("DrawDimension");
        ASSERT_EQ(dims.size(), 1u);
        EXPECT_EQ(dims[0].text, "25000");
        EXPECT_EQ(dims[0].args, (std::vector<double>{45, c.yBot, 70, c.yBot, c.dimOffset, 0}));
        EXPECT_EQ(rec.Log().calls.front(), (DxfCall{"SetColor", {1}, ""}));
        EXPECT_EQ(rec.Log().calls[1], (DxfCall{"SetLineType", {16}, ""}));
    }
}

TEST_F(OutlineTest, CulvertBlocksRestTheirThinnestBottomOnTheFormationLevel)
{
    Inp01.culvertType = 1;
    Inp05.innerHeight = 2;
    Inp05.spanCount = 1;
    Inp05.blockCount[1] = 3;
    const int sections[] = {0, 1, 2};
    const double lengths[] = {4, 6, 5};
    for (int j = 1; j <= 3; ++j) {
        Inp05.blockSection[1][j] = sections[j - 1];
        Inp05.blockLength[1][j] = lengths[j - 1];
    }
    Inp07.page[1][1].typeCode = 1; // box: top from page 1, bottom from page 2
    Inp07.page[1][1].topSlab = 0.4;
    Inp07.page[1][2].bottomSlab = 0.5;
    Inp07.page[2][1].typeCode = 5; // open section: top = wall height - h - bottom
    Inp07.page[2][1].wallHeight = 3;
    Inp07.page[2][2].bottomSlab = 0.7;
    Inp07.page[3][1].typeCode = 7; // not drawn with thicknesses
    Inp02.foundationDepth = 3;
    elsInp.spanCount = 1;
    elsInp.spanLength[1] = 15;
    Danmenzu::DrawHakotai(d, X0, Y0, 2, 2);
    const auto lines = Lines(d.Log());
    ASSERT_EQ(lines.size(), 18u);
    // The thinnest bottom (0, type 7) on the formation level: floor at 20 - 3 * 2 = 14.
    EXPECT_TRUE(Near(lines[0], {50, 18.8, 58, 18.8}));
    EXPECT_TRUE(Near(lines[1], {50, 13, 58, 13}));
    EXPECT_TRUE(Near(lines[4], {50, 18.8, 58, 13})); // a diagonal
    EXPECT_TRUE(Near(lines[6], {58, 18.6, 70, 18.6}));
    EXPECT_TRUE(Near(lines[13], {70, 14, 80, 14}));
    const auto dim = d.Log().Calls("DrawDimension");
    ASSERT_EQ(dim.size(), 1u);
    EXPECT_EQ(dim[0].text, "15000");
    EXPECT_EQ(dim[0].args, (std::vector<double>{50, 14, 80, 14, -3, 0}));
}

TEST_F(OutlineTest, FloorLevelRoundsHalvesToEven)
{
    struct Case {
        double foundationDepth, floor;
    };
    // y0 20, scale 1, thinnest bottom 0: floor = round(20 - depth).
    const Case cases[] = {{2.5, 18}, {3.5, 16}, {2.4, 18}, {2.6, 17}, {-0.5, 20}};
    for (const Case& c : cases) {
        ClearExchangeRecords();
        Inp05.spanCount = 1;
        Inp05.blockCount[1] = 1;
        Inp05.blockLength[1][1] = 5;
        Inp02.foundationDepth = c.foundationDepth;
        DxfRecorder rec;
        Danmenzu::DrawHakotai(rec, X0, Y0, 1, 1);
        EXPECT_EQ(Lines(rec.Log())[1][1], c.floor) << c.foundationDepth;
        EXPECT_TRUE(rec.Log().Calls("DrawDimension").empty()); // no span setting: no total length
    }
}

// Nothing to draw, or records that are not what they should be: no crash, only finite lines.
TEST_F(OutlineTest, EmptyAndBadRecords)
{
    Danmenzu::DrawHakotai(d, X0, Y0, 1, 1);
    Danmenzu::DrawMorido(d, X0, Y0, 1, 1, true);
    const std::vector<DxfCall> expected = {
        {"TextHeight", {1.5}, ""},  {"SetColor", {1}, ""}, {"SetLineType", {16}, ""}, {"SetLineType", {0}, ""},
        {"SetColor", {7}, ""},      {"SetColor", {3}, ""}, {"SetColor", {1}, ""},     {"SetColor", {3}, ""},
        {"SetColor", {7}, ""},
    };
    EXPECT_EQ(d.Log().calls, expected);

    // Blocks without any block: the floor on the formation level, not 9999 away.
    Inp05.spanCount = 2;
    elsInp.spanCount = 1;
    elsInp.spanLength[1] = 10;
    Inp02.foundationDepth = 2;
    DxfRecorder none;
    Danmenzu::DrawHakotai(none, X0, Y0, 1, 1);
    EXPECT_EQ(none.Log().Calls("DrawDimension").at(0).args[1], 18);

    // Counts beyond the tables, a section number beyond the sections, numbers that are not numbers.
    ClearExchangeRecords();
    Inp05.spanCount = 999;
    elsInp.spanCount = 999;
    for (int i = 1; i <= rpt::kSpans; ++i) {
        Inp05.blockCount[i] = 99;
        for (int j = 1; j <= rpt::kBlocks; ++j) {
            Inp05.blockSection[i][j] = 57;
            Inp05.blockLength[i][j] = i == 3 ? kNaN : 1e300;
        }
    }
    Inp06.layerCount = 999;
    Inp06.layer[1].x[1] = kNaN;
    Inp06.layer[1].x[2] = 1e300;
    Inp06.layer[1].surcharge[1] = 1;
    Inp06.layer[2].x[1] = 1;
    Inp06.layer[2].x[2] = kInf;
    Inp06.layer[2].surcharge[1] = 1;
    DxfRecorder bad;
    Danmenzu::DrawHakotai(bad, X0, Y0, 1, 1);
    Danmenzu::DrawMorido(bad, X0, Y0, kNaN, 1, true);
    bad.SaveDxf(dir.File("bad.dxf"));
    EXPECT_TRUE(AllFinite(bad.Log()));
    EXPECT_LT(bad.Log().calls.size(), 100000u);
}

} // namespace
