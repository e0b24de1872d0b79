// Texts of a finished figure kept clear of each other and of its lines, and only those that need it.
#include "report/figures/TextClearance.h"
#include "report/figures/LabelFit.h"
#include "tests/support/Bounded.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

struct Box {
    double left, bottom, right, top;
};

// The upright box of an upright or a turned text (0 or 90 degrees).
Box BoxOf(const DxfEntity& e)
{
    const double w = DxfTextWidth(e.text, e.height);
    const DxfPoint at = e.points[0];
    return e.rotation == 0 ? Box{at.x, at.y, at.x + w, at.y + e.height} : Box{at.x - e.height, at.y, at.x, at.y + w};
}

bool Overlap(const Box& a, const Box& b)
{
    return a.left < b.right && b.left < a.right && a.bottom < b.top && b.bottom < a.top;
}

// True when the line from (x1, y1) to (x2, y2), upright or level, runs into the box.
bool Crosses(const DxfEntity& line, const Box& b)
{
    const DxfPoint p = line.points[0], q = line.points[1];
    return Overlap({std::min(p.x, q.x), std::min(p.y, q.y), std::max(p.x, q.x) + 1e-9, std::max(p.y, q.y) + 1e-9}, b);
}

const DxfEntity& Text(const DxfDrawing& d, std::string_view text)
{
    for (const DxfEntity& e : d.Entities())
        if (e.kind == DxfEntity::Kind::Text && e.text == text)
            return e;
    ADD_FAILURE() << "no text " << text;
    return d.Entities().front();
}

} // namespace

// A text on one drawn before it, a text a line runs through, a turned dimension text crossed by an
// extension line: each moves off, to a place no line or text runs into, near where it stood; the
// texts clear of everything stay exactly where they are.
TEST(TextClearance, TextsOnOthersOrUnderLinesMoveAndOnlyThey)
{
    DxfDrawing d;
    d.SetExtent(0, 0);
    d.SetExtent(100, 60);
    d.DrawText(10, 10, "120000", 2);
    d.DrawText(13, 10.5, "114000", 2); // on the first
    d.DrawLine(50, 0, 50, 40);
    d.DrawText(47, 20, "盛土", 2);     // the line runs through it
    d.DrawText(70, 30, "clear", 2);    // nothing near it
    d.DrawLine(80, 5, 90, 5);
    d.DrawUprightText(85, 20, "3800", 2);
    d.DrawLine(84, 20, 90, 20);        // through the turned text
    const DxfEntity first = Text(d, "120000"), clear = Text(d, "clear");
    std::vector<Box> before;
    for (const char* moved : {"114000", "盛土", "3800"})
        before.push_back(BoxOf(Text(d, moved)));

    EXPECT_EQ(figure::ClearTexts(d), 3);

    const Box a = BoxOf(Text(d, "120000")), b = BoxOf(Text(d, "114000"));
    EXPECT_FALSE(Overlap(a, b));
    EXPECT_EQ(Text(d, "120000").points[0].x, first.points[0].x);
    EXPECT_EQ(Text(d, "120000").points[0].y, first.points[0].y);
    EXPECT_EQ(Text(d, "clear").points[0].x, clear.points[0].x);
    EXPECT_EQ(Text(d, "clear").points[0].y, clear.points[0].y);
    std::size_t k = 0;
    for (const char* moved : {"114000", "盛土", "3800"}) {
        const Box box = BoxOf(Text(d, moved)), was = before[k++];
        for (const DxfEntity& e : d.Entities())
            if (e.kind == DxfEntity::Kind::Line) {
                EXPECT_FALSE(Crosses(e, box)) << moved;
            }
        // Near where it stood: its middle within four heights of where it was.
        const double dx = (box.left + box.right - was.left - was.right) / 2;
        const double dy = (box.bottom + box.top - was.bottom - was.top) / 2;
        EXPECT_GT(std::hypot(dx, dy), 0) << moved;
        EXPECT_LE(std::hypot(dx, dy), 4 * 2 + 1e-9) << moved;
    }
    const DxfEntity& turned = Text(d, "3800");
    EXPECT_EQ(turned.rotation, 90);
    ASSERT_EQ(turned.points.size(), 2u); // still centred on its alignment point, which moved along
    EXPECT_NEAR(turned.points[1].y - turned.points[0].y, DxfTextWidth("3800", turned.height) / 2, 1e-9);

    // A drawing already clear keeps every text as it was.
    EXPECT_EQ(figure::ClearTexts(d), 0);
}

// A text with no free place within reach (a grid of lines closer than the text is high) stays as it
// was rather than jumping far from what it labels; none leaves the figure's extents.
TEST(TextClearance, TextsStayWhereNoPlaceIsFreeAndInsideTheFigure)
{
    DxfDrawing d;
    d.SetExtent(0, 0);
    d.SetExtent(40, 40);
    for (double x = 0; x <= 40; x += 0.5)
        d.DrawLine(x, 0, x, 40);
    d.DrawText(20, 20, "1234", 2);
    EXPECT_EQ(figure::ClearTexts(d), 0);
    EXPECT_EQ(Text(d, "1234").points[0].x, 20);

    DxfDrawing edge;
    edge.SetExtent(0, 0);
    edge.SetExtent(20, 10);
    edge.DrawLine(0, 1, 20, 1);
    edge.DrawText(0, 0.5, "ab", 2); // at the bottom left corner, the line through it
    EXPECT_EQ(figure::ClearTexts(edge), 1);
    const Box b = BoxOf(Text(edge, "ab"));
    EXPECT_GE(b.left, 0);
    EXPECT_GE(b.bottom, 0);
    EXPECT_GT(b.bottom, 1);
}

// Texts stacked along one line (the letters at curve ends): apart enough, every one keeps its
// place; crowded, they move apart in their order at the pitch, as little as they must, a fixed one
// (the axis label) staying, all within the bounds.
TEST(TextClearance, StackedTextsMoveApartInTheirOrderOnlyWhenCrowded)
{
    struct Case {
        std::vector<double> wanted;
        std::vector<bool> fixed;
        std::vector<double> expected;
    };
    const Case cases[] = {
        {{10, 20, 13}, {}, {10, 20, 13}},                         // apart: as they are
        {{10, 11}, {}, {9.3, 11.7}},                               // a pair meets: each half-way
        {{48.8, 48, 30}, {true, false, false}, {48.8, 46.4, 30}},  // under the fixed one, the other untouched
        {{48.8, 47, 46.5}, {true, false, false}, {48.8, 46.4, 44}}, // pushed down in their order
        {{2, 2.5, 3}, {}, {2, 4.4, 6.8}},                          // not below the lower bound
    };
    for (const Case& c : cases) {
        const std::vector<double> at = figure::SpreadLabels(c.wanted, c.fixed, 2.4, 1.8, 2, 100);
        ASSERT_EQ(at.size(), c.expected.size());
        for (std::size_t i = 0; i < at.size(); ++i)
            EXPECT_NEAR(at[i], c.expected[i], 1e-9) << c.wanted[0] << " item " << i;
    }
}

// Labels of curve ends: each at its own end's height, none on another, each nearer its own end
// than any other end; ends too close for a leader between them share one text in the order given;
// a label in an outer column is joined to its end by a leader that passes between the inner ones;
// an end above the bounds has its label at the bound.
TEST(TextClearance, PointLabelsStandApartEachNearestItsOwnPoint)
{
    struct Case {
        const char* what;
        std::vector<double> ends;            // heights, all at x 100, labelled A, B, ...
        std::vector<std::string> expected;   // the texts, from the top down
        int leaders;
    };
    const Case cases[] = {
        {"apart", {40, 30, 20}, {"A", "B", "C"}, 0},
        {"level", {30, 30, 30}, {"A,B,C"}, 0},
        {"near", {30, 29.5, 30.4}, {"A,B,C"}, 0},
        {"close", {30, 28.5, 27, 25.5, 24}, {"A", "B", "C", "D", "E"}, 2},
        {"twenty", {30, 29.9, 29.5, 29, 28.2, 28, 27, 26.9, 26, 25}, {}, -1},
        {"above the bound", {49.5, 30}, {"A", "B"}, 1},
    };
    const double h = 2, hi = 47;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DxfDrawing d;
        std::vector<figure::PointLabel> labels;
        for (std::size_t i = 0; i < c.ends.size(); ++i)
            labels.push_back({{100, c.ends[i]}, std::string(1, char('A' + i))});
        figure::DrawPointLabels(d, labels, h, true, 0, hi);
        std::vector<const DxfEntity*> texts;
        int leaders = 0;
        for (const DxfEntity& e : d.Entities()) {
            if (e.kind == DxfEntity::Kind::Text)
                texts.push_back(&e);
            else if (e.kind == DxfEntity::Kind::Line)
                ++leaders;
        }
        if (!c.expected.empty()) {
            std::vector<std::string> got;
            for (const DxfEntity* t : texts)
                got.push_back(t->text);
            EXPECT_EQ(got, c.expected);
        }
        EXPECT_TRUE(c.leaders < 0 || leaders == c.leaders) << leaders << " leaders";
        for (const DxfEntity* t : texts) {
            const Box b = BoxOf(*t);
            EXPECT_LE(b.top, hi + 1e-9) << t->text;
            const double mx = (b.left + b.right) / 2, my = (b.bottom + b.top) / 2;
            const double own = std::hypot(mx - t->anchor.x, my - t->anchor.y);
            for (const double y : c.ends) {
                EXPECT_TRUE(std::fabs(y - t->anchor.y) <= 0.25 * h || own < std::hypot(mx - 100, my - y))
                    << t->text << " nearer the end at " << y;
            }
            for (const DxfEntity* o : texts) {
                EXPECT_TRUE(o == t || !Overlap(b, BoxOf(*o))) << t->text << " on " << o->text;
            }
            for (const DxfEntity& l : d.Entities()) {
                const Box inner{b.left + 0.1 * h, b.bottom + 0.1 * h, b.right - 0.1 * h, b.top - 0.1 * h};
                EXPECT_TRUE(l.kind != DxfEntity::Kind::Line || !Crosses(l, inner)) << t->text;
            }
        }
    }
}

// A figure of absurd records (ten thousand labels stacked on one another over half a million lines,
// as a grid of absurd ranges draws them) is saved in bounded work, counted in the clearing's own
// steps: the texts not reached stay as drawn, and are counted as not cleared. (The CPU time it
// takes, a few seconds, grows on a loaded machine; its limit here only ends a clearing that never
// ends.)
TEST(TextClearance, AbsurdFiguresTakeBoundedWork)
{
    testsupport::ExpectBounded(
        [] {
            constexpr int kLines = 500000, kTexts = 10000;
            DxfDrawing d;
            d.SetExtent(0, 0);
            d.SetExtent(100, 100);
            for (int i = 0; i < kLines; ++i)
                d.DrawLine(i % 100, 0, i % 100 + 0.5, 100);
            for (int i = 0; i < kTexts; ++i)
                d.DrawText(50, 50 + (i % 7) * 0.01, "12345", 2);
            long steps = 0;
            int unresolved = 0;
            EXPECT_GE(figure::ClearTexts(d, &unresolved, &steps), 0);
            EXPECT_GT(steps, figure::kClearStepsPerRound) << "the limit reached";
            EXPECT_LE(steps, figure::kClearRounds * (figure::kClearStepsPerRound + 4L * (kLines + kTexts)));
            EXPECT_GT(unresolved, 0) << "texts the work did not reach are not cleared";
        },
        std::size_t{1} << 30, 120);
}

// A figure that knows its print box prints no text below the least height: texts drawn smaller grow
// to it as the figure is saved, about their middles; texts at it or above stay as drawn.
TEST(TextClearance, TextsGrowToTheLeastHeightOfTheirPrintBox)
{
    DxfDrawing d;
    d.SetExtent(0, 0);
    d.SetExtent(100, 50);
    d.DrawLine(0, 0, 100, 50);
    d.PrintBox(50, 0); // half a millimetre a unit
    d.DrawText(10, 40, "12", 1.2);
    d.DrawText(60, 10, "34", 4);
    const DxfEntity small = Text(d, "12");
    EXPECT_NEAR(figure::PrintScale(d), 0.5, 1e-9);
    figure::ClearTexts(d);
    const DxfEntity& grown = Text(d, "12");
    EXPECT_GE(grown.height * figure::PrintScale(d), figure::kLeastPrintedTextMm);
    EXPECT_LT(grown.height * figure::PrintScale(d), figure::kLeastPrintedTextMm * 1.1);
    const Box was = BoxOf(small), now = BoxOf(grown);
    EXPECT_NEAR((now.left + now.right) / 2, (was.left + was.right) / 2, 1e-9);
    EXPECT_NEAR((now.bottom + now.top) / 2, (was.bottom + was.top) / 2, 1e-9);
    EXPECT_EQ(Text(d, "34").height, 4);

    // Without a print box nothing grows.
    DxfDrawing plain;
    plain.DrawText(10, 40, "12", 1.2);
    figure::ClearTexts(plain);
    EXPECT_EQ(Text(plain, "12").height, 1.2);
}

// Two curves ending close together, their letters tied to their ends: the second letter, whose place
// a band of lines covers, moves at its height to the nearest place that is nearer its own end than
// the other's (above the band, not down by the other letter), and a leader joins it to its end.
TEST(TextClearance, AMovedLabelStaysNearestItsOwnObjectWithALeader)
{
    DxfDrawing d;
    d.SetExtent(0, 0);
    d.SetExtent(100, 60);
    d.PrintBox(100, 60);
    for (double y = 21.5; y <= 26; y += 0.5)
        d.DrawLine(40, y, 60, y);
    d.DrawText(50.2, 19, "A", 2);
    d.AnchorLastText({50, 20});
    d.DrawText(50.2, 21, "B", 2);
    d.AnchorLastText({50, 22});
    EXPECT_EQ(figure::ClearTexts(d), 1);
    const DxfEntity& b = Text(d, "B");
    EXPECT_EQ(b.height, 2);
    const Box box = BoxOf(b);
    const double cx = (box.left + box.right) / 2, cy = (box.bottom + box.top) / 2;
    EXPECT_LT(std::hypot(cx - 50, cy - 22), std::hypot(cx - 50, cy - 20));
    EXPECT_GT(box.bottom, 26);
    bool leader = false;
    for (const DxfEntity& e : d.Entities())
        if (e.kind == DxfEntity::Kind::Line && e.points[0].x == 50 && e.points[0].y == 22) {
            const DxfPoint end = e.points[1];
            leader = end.x >= box.left - 0.5 && end.x <= box.right + 0.5 && end.y >= box.bottom - 0.5 && end.y <= box.top + 0.5;
        }
    EXPECT_TRUE(leader);
    EXPECT_EQ(Text(d, "A").points[0].y, 19); // clear, where it was
}

// A layer's name tied to its thin band, lines over it and around it, and under them a wider band
// whose caption is drawn smaller: names of bands are one kind whatever their height, so the name
// moves above the lines, nearer its own band than the other, not the shorter way down into the
// other.
TEST(TextClearance, ANameOfABandStaysNearestItsBandWhateverTheOthersHeight)
{
    DxfDrawing d;
    d.SetExtent(0, 0);
    d.SetExtent(100, 60);
    d.PrintBox(100, 60);
    d.DrawText(12, 2, "soil", 1.5);
    d.AnchorLastText(std::vector<DxfPoint>{{0, 0}, {100, 0}, {100, 15}, {0, 15}});
    for (double y = 17; y <= 27; y += 0.5)
        d.DrawLine(20, y, 80, y);
    d.DrawText(44, 19.5, "B", 2);
    d.AnchorLastText(std::vector<DxfPoint>{{30, 20}, {70, 20}, {70, 21}, {30, 21}});
    EXPECT_EQ(figure::ClearTexts(d), 1);
    const Box box = BoxOf(Text(d, "B"));
    const double cx = (box.left + box.right) / 2, cy = (box.bottom + box.top) / 2;
    auto toRect = [&](double l, double b, double r, double t) {
        return std::hypot(cx - std::clamp(cx, l, r), cy - std::clamp(cy, b, t));
    };
    EXPECT_LT(toRect(30, 20, 70, 21), toRect(0, 0, 100, 15)) << cx << ", " << cy;
    EXPECT_GT(box.bottom, 27);
    EXPECT_EQ(Text(d, "soil").points[0].y, 2); // clear, where it was
}

// A place for a text is clear of a circle's outline as of any line, as the clearing of texts at
// saving takes it (a joint's circle on a diagram's zero line): a box the outline runs through is
// taken, one inside the circle or beside it is not.
TEST(TextClearance, APlaceIsClearOfCirclesAndArcsAsOfLines)
{
    DxfDrawing d;
    d.DrawCircle(10, 10, 0.5);
    d.DrawArc(20, 10, 2, 0, 90);
    EXPECT_FALSE(figure::IsClear(d, {10.2, 9.0, 12.0, 10.2}));  // the circle's right side through it
    EXPECT_TRUE(figure::IsClear(d, {9.8, 9.8, 10.2, 10.2}));    // inside the circle
    EXPECT_TRUE(figure::IsClear(d, {10.6, 9.0, 12.0, 11.0}));   // beside it
    EXPECT_TRUE(figure::IsClear(d, {10.2, 9.0, 12.0, 10.2}, false)); // lines left out
    EXPECT_FALSE(figure::IsClear(d, {21.5, 10.8, 22.5, 11.8})); // the arc's first quarter
    EXPECT_TRUE(figure::IsClear(d, {17.5, 8.0, 18.5, 9.0}));    // where the arc does not run
}
