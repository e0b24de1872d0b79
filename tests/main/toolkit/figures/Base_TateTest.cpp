// Longitudinal preview figures: frame, span band, springs, camber, piles and loads.
#include "main/toolkit/figures/Base_Tate.h"
#include "main/toolkit/figures/Camber_Tate.h"
#include "main/toolkit/figures/Jiban_Tate.h"
#include "main/toolkit/figures/Load_Tate.h"
#include "main/toolkit/figures/Yaita_Tate.h"

#include "FigureAxisGridTest.h"

#include <limits>

using namespace figtest;

namespace {

// Frame control 340 x 240: drawing area 20 .. 320 across, 20 .. 220 down.
const QRect kTateFrame(0, 0, 340, 240);

// Works on any figure with spanCount and spanLength. The count doubles as the write index, so it
// ends equal to the number of lengths given, and a second call replaces the first layout. Entries
// past the new count keep their old values.
template <class F>
void SetSpans(F& f, std::initializer_list<double> lengths)
{
    f.spanCount = 0;
    for (double l : lengths)
        f.spanLength[f.spanCount++] = l;
}

// The polylines drawn with a pen of that colour whose first point is at x.
int CountStartingAt(const std::vector<PaintRecord>& rs, int x)
{
    // The colour is not looked at here: rs must already be filtered, as by Recording::Of. value(0)
    // yields the point (0, 0) for a polyline without points, so an empty record counts only when x
    // is 0.
    int n = 0;
    for (const PaintRecord& r : rs)
        n += r.points.value(0).x() == x;
    return n;
}

} // namespace

TEST(Base_Tate, SelectedSpanStartsOnTheAxisOfAWidenedGrid)
{
    // startSpan counts from 0, so span 1 begins at x = 0 with 5 m before it and 6 + 4 = 10 m from
    // there to the right end. An end already on the 2 m grid still moves out by one step, which
    // turns -5 .. 10 into -6 .. 12.
    Jiban_Tate f;
    SetSpans(f, {5, 6, 4});
    f.startSpan = 1;
    Recording rec([&](QPainter& p) { f.DrawFigure(p, kTateFrame); });

    EXPECT_EQ(f.minX, -6);
    EXPECT_EQ(f.maxX, 12);
    EXPECT_EQ(f.minY, -2);
    EXPECT_EQ(f.maxY, 2);
    // The whole list is compared, so this also shows that the figure writes no numbers beside the
    // y axis.
    EXPECT_EQ(rec.dev.texts(), (QStringList{"-6", "-4", "-2", "0", "2", "4", "6", "8", "10", "12"}));
    // 18 units over 300 pixels give 16.67 per unit, so x = 0 lies 100 pixels right of the area's
    // edge at 20. The 4 units of height over 200 pixels give 50 each, which puts y = 0 at 120.
    EXPECT_EQ(f.origin, QPoint(120, 120));
    // The y axis runs through the left end of the selected span.
    const auto axes = rec.Of(Kind::Line, kRed);
    // The horizontal axis is drawn before the vertical one, so index 1 is the y axis.
    ASSERT_EQ(axes.size(), 2u);
    EXPECT_EQ(axes[1].p1().x(), 120);
    const auto bands = rec.Of(Kind::Polyline, Qt::black);
    ASSERT_EQ(bands.size(), 3u);
    const int top = 120 - int(1.5 * f.yScale);
    // Bands come in span order, so index 1 is the selected span: 6 units wide, from 120 to 220,
    // and 1.5 units high, 75 pixels up to y = 45.
    EXPECT_EQ(Points(bands[1]), QPolygon(QList<QPoint>{{120, 120}, {120, top}, {220, top}, {220, 120}, {120, 120}}));
    EXPECT_EQ(bands[0].points[0].x(), 120 + int(-5 * f.xScale));  // the span before, left of the axis

    // A layout 9 m long from x = 0: numbers -2 .. 10, a line every 2 m.
    Base_Tate g;
    SetSpans(g, {4, 5});
    Recording nine([&](QPainter& p) { g.DrawFigure(p, kTateFrame); });
    EXPECT_EQ(nine.dev.texts(), (QStringList{"-2", "0", "2", "4", "6", "8", "10"}));
}

TEST(Base_Tate, SpringBoxesOfBlocksScaledToTheLargestCoefficient)
{
    Jiban_Tate f;
    SetSpans(f, {10});
    f.blockCount[0] = 3;
    // The lists go by quantity, not by block: entry k of each list belongs to block k, so block 1
    // runs from 4 to 6 with the coefficient 2000.
    f.block[0] = {{0, 4, 6}, {4, 6, 10}, {1000, 2000, 1000}, {0, 0, 0}};
    f.block[0].blockEnd[2] = 10;
    f.block[0].vertical[2] = 0;  // no coefficient: no box
    Recording rec([&](QPainter& p) { f.DrawFigure(p, kTateFrame); });

    const auto red = rec.Of(Kind::Polyline, kRed);
    const int x0 = f.origin.x();
    const int x4 = x0 + int(4 * f.xScale);
    const int x6 = x0 + int(6 * f.xScale);
    // Box outlines: the larger coefficient reaches 1.5 units below the axis, the other half of it.
    const int deep = f.origin.y() + int(1.5 * f.yScale);
    // Depth is relative to the largest coefficient: 1000 / 2000 * 1.5 = 0.75 units, or int(37.5) =
    // 37 pixels at 50 per unit.
    const int half = f.origin.y() + int(1.5 * f.yScale / 2);
    EXPECT_EQ(Points(red[0]), QPolygon(QList<QPoint>{{x0, f.origin.y()}, {x0, half}, {x4, half}, {x4, f.origin.y()}, {x0, f.origin.y()}}));
    int boxes = 0;
    // Springs share the red pen with the boxes. A closed rectangle has 5 points while a spring has
    // 6 or 9, so the point count tells them apart.
    for (const PaintRecord& r : red)
        boxes += r.points.size() == 5;
    EXPECT_EQ(boxes, 2);
    EXPECT_EQ(CountStartingAt(red, x4), 1);  // only the second box starts there
    // The second box is searched for, not indexed, because springs lie between the outlines in the
    // list. Both lower corners must be at full depth.
    bool deepBox = false;
    for (const PaintRecord& r : red)
        deepBox |= r.points.size() == 5 && r.points[1] == QPointF(x4, deep) && r.points[2] == QPointF(x6, deep);
    EXPECT_TRUE(deepBox);
}

TEST(Base_Tate, SpringShapes)
{
    // These helpers take plain pixel coordinates, so they run without DrawFigure having set a
    // scale.
    Base_Tate f;
    Recording rec([&](QPainter& p) {
        f.DrawSpringBox(p, 100, 130, 50, 150);
        f.DrawSpringBox(p, 200, 240, 50, 150);
        f.DrawSpring(p, 10, 0, 15);
    });
    const auto lines = rec.Of(Kind::Polyline);
    // Each box records its outline first and then its springs: 0 is an outline, 1 its spring, 2 an
    // outline, 3 to 5 its springs, and 6 the spring drawn directly.
    ASSERT_EQ(lines.size(), 2u + 1 + 3 + 1);
    // The 100-pixel spring has straight ends of 20 and a 60-pixel zigzag between them, swinging 10
    // to each side in steps of 10.
    EXPECT_EQ(Points(lines[1]), QPolygon(QList<QPoint>{{115, 50}, {115, 70}, {105, 80}, {125, 90}, {105, 100}, {125, 110},
                                          {105, 120}, {115, 130}, {115, 150}}));
    // A width of 40 holds three springs, 15 apart from 200 + 5, where the width of 30 held one at
    // its middle.
    EXPECT_EQ(lines[3].points[0].x(), 205);
    EXPECT_EQ(lines[4].points[0].x(), 220);
    EXPECT_EQ(lines[5].points[0].x(), 235);
    // A short spring zigzags in fifths.
    EXPECT_EQ(Points(lines[6]), QPolygon(QList<QPoint>{{10, 0}, {10, 3}, {7, 6}, {13, 9}, {10, 12}, {10, 15}}));
}

TEST(Base_Tate, CamberAndReferenceLinesDrawnDownward)
{
    Camber_Tate f;
    SetSpans(f, {5, 5});
    f.startSpan = 1;  // ignored: the camber view starts at the first span
    f.camber.camberCount = 3;
    // The record is the point count, then the positions, then the values: 0.1 in the middle of the
    // 10 m layout and 0 at both ends.
    f.camber = {3, {0, 5, 10}, {0, 0.1, 0}};
    f.refCount = 2;
    f.refPos[1] = 10;
    f.refValue[0] = 0.2;
    Recording rec([&](QPainter& p) { f.DrawFigure(p, kTateFrame); });

    const auto band = rec.Of(Kind::Polyline, kDarkGrey);
    ASSERT_EQ(band.size(), 2u);
    EXPECT_EQ(band[0].points[0].x(), f.origin.x());
    const int y0 = f.origin.y();
    const auto camber = rec.Of(Kind::Polyline, kRed);
    ASSERT_EQ(camber.size(), 1u);
    const int x5 = f.origin.x() + int(5 * f.xScale);
    // Camber and reference line share one scale, set by the largest value of either, 0.2. The
    // camber's 0.1 therefore reaches 2 / 0.2 * 0.1 = 1 unit, added to y0 because pixel rows grow
    // downward.
    EXPECT_EQ(camber[0].points[1], QPointF(x5, y0 + int(2 * f.yScale / 0.2 * 0.1)));
    const auto ref = rec.Of(Kind::Polyline, kBlue);
    ASSERT_EQ(ref.size(), 1u);
    EXPECT_EQ(ref[0].points[0].y(), y0 + int(2 * f.yScale));  // the largest value reaches 2 units
}

TEST(Base_Tate, PilesPlacedByTheirSpan)
{
    Yaita_Tate f;
    SetSpans(f, {4, 6});
    f.pileCount = 3;
    f.piles.pileSpan[0] = 0;  // measured from x = 0
    f.piles.pilePos[0] = 1;
    // Pile span numbers count from 1, unlike startSpan: 2 is the second span, which starts at x =
    // 4, so a pile 1 m into it stands at x = 5.
    f.piles.pileSpan[1] = 2;
    f.piles.pilePos[1] = 1;
    f.piles.pileSpan[2] = 99;  // no such span: not drawn
    Recording rec([&](QPainter& p) { f.DrawFigure(p, kTateFrame); });
    const auto springs = rec.Of(Kind::Polyline, kRed);
    ASSERT_EQ(springs.size(), 2u);
    EXPECT_EQ(springs[0].points[0], QPointF(f.origin.x() + int(1 * f.xScale), f.origin.y()));
    EXPECT_EQ(springs[1].points[0].x(), f.origin.x() + int(5 * f.xScale));
    // The spring starts on the axis and ends one unit below it.
    EXPECT_EQ(springs[1].points.back().y(), f.origin.y() + int(f.yScale));
}

TEST(Base_Tate, OverlappingDistributedLoadsSummedPerSegment)
{
    TateLoadList list = {};
    list.loadCount[0] = 3;
    // Type 4 is a distributed load. Rows of loadValue are quantities and columns are loads: rows 3
    // and 4 hold the start and end, rows 5 and 6 the intensities there.
    auto set = [&](int j, double x1, double x2, double q1, double q2) {
        list.span[0].loadType[j] = 4;
        list.span[0].loadValue[3][j] = x1;
        list.span[0].loadValue[4][j] = x2;
        list.span[0].loadValue[5][j] = q1;
        list.span[0].loadValue[6][j] = q2;
    };
    set(0, 0, 4, 10, 10);
    set(1, 2, 6, 10, 10);
    set(2, 8, 10, 5, -5);  // both signs: in both diagrams
    Load_Tate f;
    SetSpans(f, {10});
    // The figure holds a pointer, so list has to live until the drawing is done.
    f.loadList = &list;

    using S = Load_Tate::Segment;
    auto same = [](const std::vector<S>& a, const std::vector<S>& b) {
        // Sizes are compared first so that b[i] stays in range. Positions must match exactly,
        // intensities only to within 1e-9.
        if (a.size() != b.size())
            return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (a[i].start != b[i].start || a[i].end != b[i].end || std::fabs(a[i].qStart - b[i].qStart) > 1e-9 ||
                std::fabs(a[i].qEnd - b[i].qEnd) > 1e-9)
                return false;
        return true;
    };
    // The load ends 0, 2, 4, 6, 8 and 10 cut the axis. Loads 0 and 1 overlap from 2 to 4, giving
    // 10 + 10 = 20, and the gap from 6 to 8 stays in the list with zero intensity.
    EXPECT_TRUE(same(f.DistributedSegments(false),
                     {{0, 2, 10, 10}, {2, 4, 20, 20}, {4, 6, 10, 10}, {6, 8, 0, 0}, {8, 10, 5, -5}}));
    // The two positive loads leave neither a cut nor a gap in the negative diagram, so its list
    // starts at 8.
    EXPECT_TRUE(same(f.DistributedSegments(true), {{8, 10, 5, -5}}));

    Recording rec([&](QPainter& p) { f.DrawFigure(p, kTateFrame); });
    const int y0 = f.origin.y();
    std::vector<QPolygon> outlines;  // trapezoid outlines: 5 points from the base up and back
    for (const PaintRecord& r : rec.Of(Kind::Polyline, kRed))
        if (r.points.size() == 5)
            outlines.push_back(Points(r));
    ASSERT_EQ(outlines.size(), 5u);  // 4 segments with load, then the mixed load again
    const int full = int(2 * f.yScale);
    EXPECT_EQ(outlines[1][1].y(), y0 - full);  // the middle segment reaches the full 2 units
    // Heights in the positive diagram are relative to its largest sum, 20, so 10 reaches 1 unit
    // and 5 reaches half a unit.
    EXPECT_EQ(outlines[0][1].y(), y0 - int(2 * f.yScale / 20 * 10));
    EXPECT_EQ(outlines[3][1].y(), y0 - int(2 * f.yScale / 20 * 5));
    EXPECT_EQ(outlines[4][1].y(), y0 - full);  // own maximum 5 in the negative diagram
    // Point 1 is the corner at the segment's start and point 2 the one at its end; the intensity
    // -5 puts the latter below the axis.
    EXPECT_EQ(outlines[4][2].y(), y0 + full);
}

TEST(Base_Tate, ConcentratedLoadsAsArrowsAndArcs)
{
    TateLoadList list = {};
    list.loadCount[0] = 4;
    const int types[] = {1, 2, 3, 2};
    const double values[] = {5, -3, 2, 0};
    for (int j = 0; j < 4; ++j) {
        list.span[0].loadType[j] = types[j];
        // Types 1 to 3 keep their value in row type - 1, that is rows 0 to 2, so the position
        // written to row 3 below cannot overwrite it.
        list.span[0].loadValue[types[j] - 1][j] = values[j];
        list.span[0].loadValue[3][j] = 5;
    }
    Load_Tate f;
    SetSpans(f, {10});
    f.loadList = &list;
    Recording rec([&](QPainter& p) { f.DrawFigure(p, kTateFrame); });

    const int x = f.origin.x() + int(5 * f.xScale);
    const int y = f.origin.y();
    const int a = int(0.15 * f.yScale);
    const int b = int(0.4 * f.yScale);
    const auto heads = rec.Of(Kind::Polyline, kBlue);
    ASSERT_EQ(heads.size(), 2u);  // a zero force draws nothing
    // The tip sits on the load point with the base b behind it: the 5 of type 1 points right, and
    // the -3 of type 2 has its base below and points up.
    EXPECT_EQ(Points(heads[0]), QPolygon(QList<QPoint>{{x, y}, {x - b, y + a}, {x - b, y - a}, {x, y}}));
    EXPECT_EQ(Points(heads[1]), QPolygon(QList<QPoint>{{x, y}, {x + a, y + b}, {x - a, y + b}, {x, y}}));
    const auto arcs = rec.Of(Kind::Path, kBlue);
    ASSERT_EQ(arcs.size(), 1u);
    // Three quarters of the circle, open toward the upper left, with the stroke on its left.
    const QRectF box = arcs[0].points.boundingRect();
    EXPECT_NEAR(box.left(), x - b, 1);
    EXPECT_NEAR(box.right(), x + b, 1);
    EXPECT_NEAR(box.bottom(), y + b, 1);
    const auto strokes = rec.Of(Kind::Line, kBlue);
    // The stroke ends at (x - b, y), the leftmost point of the arc. The force arrows add no blue
    // line of their own.
    ASSERT_EQ(strokes.size(), 1u);
    EXPECT_EQ(Points(strokes[0]), QPolygon(QList<QPoint>{{x - b, y + b}, {x - b, y}}));
}

TEST(Base_Tate, AnyRecordContentDrawsBoundedFiniteFigures)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The pairs cover a layout of zero length, one span that swamps the other, negative and
    // non-finite lengths, and a total so tiny that dividing by it gives enormous scales.
    const double spanCases[][2] = {{0, 0}, {1e300, 1}, {-1e300, 5}, {inf, 1}, {nan, 1}, {1e-300, 1e-300}, {-3, 1}};
    for (const auto& spans : spanCases) {
        TateLoadList list = {};
        // The loop below fills kMaxSpanLoads entries and these counts do not follow it, so the
        // figure has to bound them itself.
        list.loadCount[0] = 1000;
        list.loadCount[1] = -5;
        for (int j = 0; j < kMaxSpanLoads; ++j) {
            // Types repeat every 4 loads and values every 3, so 12 loads in a row pair each type
            // with each value: type 1 gets 1e300 at j = 0, NaN at j = 4 and -inf at j = 8.
            list.span[0].loadType[j] = 1 + j % 4;
            for (int k = 0; k < kLoadValues; ++k)
                list.span[0].loadValue[k][j] = (j % 3 == 0) ? 1e300 : (j % 3 == 1 ? nan : -inf);
        }
        // The figures are built anew for every case, so a range or scale from one case cannot
        // carry over into the next.
        Jiban_Tate jiban;
        Camber_Tate camber;
        Yaita_Tate yaita;
        Load_Tate load;
        Base_Tate* figures[] = {&jiban, &camber, &yaita, &load};
        for (Base_Tate* f : figures) {
            f->spanCount = 2;
            f->spanLength[0] = spans[0];
            f->spanLength[1] = spans[1];
        }
        // The indices and counts from here on do not fit the two spans, such as a startSpan of 7.
        jiban.startSpan = 7;
        jiban.blockCount[0] = 99;
        jiban.block[0] = {{0, nan, 1}, {1e300, 2, inf}, {inf, 1e300, 1}, {1, 1, nan}};
        camber.camber.camberCount = 500;
        camber.camber.camberValue[1] = inf;
        camber.camber.camberPos[2] = -1e300;
        camber.refCount = 500;
        // 1 << 30 is about a thousand million, so a loop over the raw count would stall the test.
        yaita.pileCount = 1 << 30;
        yaita.piles.pileSpan[0] = -1;
        yaita.piles.pilePos[1] = 1e300;
        load.loadList = &list;
        for (Base_Tate* f : figures) {
            Recording rec([&](QPainter& p) { f->DrawFigure(p, kTateFrame); });
            EXPECT_TRUE(AllCoordinatesSane(rec.dev)) << spans[0] << " " << spans[1];
            // Sane coordinates alone would not reveal a grid whose number of lines grows with the
            // range, so the record count is bounded too.
            EXPECT_LT(rec.dev.records().size(), 20000u);
        }
    }
}
