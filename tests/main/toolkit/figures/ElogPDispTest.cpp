// Consolidation-curve graphs: decade axes, value axes, labels and curves through the lookups.
#include "main/toolkit/figures/ElogPDisp.h"
#include "main/toolkit/figures/LogPDisp.h"

#include "FigureAxisGridTest.h"

#include "main/model/ConsolidationCurves.h"

#include <cstring>
#include <limits>

using namespace figtest;

namespace {

// The margins leave 280 by 200 pixels, and the scales expected below are these sizes divided by
// the decades or value units shown.
const QRect kElogPFrame(0, 0, 345, 250);  // plot 45 .. 325 across, 20 .. 220 down

CurveData Curve(int id, int interp, std::initializer_list<std::pair<double, double>> pts)
{
    // The points go into parallel arrays whose unused entries stay zero. No point count is set, so
    // the end of the curve shows only in the entries themselves.
    CurveData c = {};
    c.curveId = id;
    c.interp = interp;
    int k = 0;
    for (const auto& [p, v] : pts) {
        c.curveP[k] = p;
        c.curveValue[k] = v;
        ++k;
    }
    return c;
}

template <class G>
Recording Draw(G& g)
{
    // DrawFrame has to come first, since it works out the origins and scales by which DrawCurve
    // places its points. The Recording is constructed directly in the caller's variable, so the
    // paint device is not copied.
    return Recording([&](QPainter& p) {
        g.DrawFrame(p, kElogPFrame);
        g.DrawCurve(p);
    });
}

} // namespace

TEST(ElogPDisp, DecadeAxisAndWholeValueAxis)
{
    struct Case { double v1; double v2; QStringList values; };
    const Case cases[] = {
        {0.8, 1.6, {"0.0", "0.5", "1.0", "1.5", "2.0"}},
        {0.9, 1.6, {"0.0", "0.5", "1.0", "1.5", "2.0"}},
        {1.2, 1.8, {"1.0", "1.2", "1.4", "1.6", "1.8", "2.0"}},
        {0.5, 3.5, {"0.0", "1.0", "2.0", "3.0", "4.0"}},
    };
    // The value range widens to whole numbers and the step follows its length: 0.2 over 1 unit,
    // 0.5 over 2 and 1 over 4. So 1.2 .. 1.8 is shown as 1.0 .. 2.0 in steps of 0.2.
    for (const Case& c : cases) {
        ElogPDisp g;
        g.curve = Curve(1, 1, {{10, c.v2}, {100, (c.v1 + c.v2) / 2}, {800, c.v1}});
        g.minValue = c.v1;  // the caller's ranges over all shown curves
        g.maxValue = c.v2;
        Recording rec([&](QPainter& p) { g.DrawFrame(p, kElogPFrame); });
        QStringList expected{"10", "100", "1000"};
        expected += c.values;
        EXPECT_EQ(rec.dev.texts(), expected) << c.v1;
        EXPECT_EQ(g.originP, 10);
        // 10 .. 800 widens to the full decades 10 .. 1000, and the two share 280 pixels, 140 each.
        EXPECT_DOUBLE_EQ(g.scaleX, 280.0 / 2);
    }
    // Twenty vertical lines, ten per decade, the decade labels right-aligned at their last line.
    ElogPDisp g;
    g.curve = Curve(1, 1, {{10, 1.6}, {800, 0.8}});
    Recording rec([&](QPainter& p) { g.DrawFrame(p, kElogPFrame); });
    int vertical = 0;
    int horizontal = 0;
    for (const PaintRecord& r : rec.Of(Kind::Line, kGrey)) {
        EXPECT_EQ(r.pen.style(), Qt::DotLine);
        vertical += r.p1().x() == r.p2().x();
        horizontal += r.p1().y() == r.p2().y();
    }
    EXPECT_EQ(vertical, 20);
    EXPECT_EQ(horizontal, 5);  // 0 to 2 in steps of 0.5
    const PaintRecord* hundred = rec.dev.findText("100");
    // A label's width is reckoned as its character count times the width of a space, so the
    // metrics must come from the recorded font and device. With three characters, "100" starts 3 *
    // sw left of its line at 45 + 140.
    const int sw = QFontMetrics(hundred->font, &rec.dev).horizontalAdvance(' ');
    EXPECT_EQ(hundred->rect.left(), 45 + 140 - 3 * sw);
    EXPECT_EQ(hundred->rect.top(), 220);
}

TEST(ElogPDisp, CurvesDrawnThroughTheLookupsWithTheSlotRestored)
{
    // The table is global and may still hold curves of other tests.
    std::memset(g_ElogP, 0, sizeof g_ElogP);
    g_ElogP[2] = Curve(9, 1, {{1, 1}, {2, 1}});  // another curve in the graph's slot
    ElogPDisp g;
    // The lookups read from the table, so drawing has to place g.curve in this slot for a while.
    // The different ids, 4 and 9, show which of the two is left there afterwards.
    g.curveSlot = 2;
    g.curve = Curve(4, 2, {{10, 1.5}, {100, 1.2}, {1000, 0.9}, {5000, 0.8}});
    g.maxValue = 2;
    Recording rec = Draw(g);
    EXPECT_EQ(g_ElogP[2].curveId, 9);  // put back after drawing

    const auto curves = rec.Of(Kind::Polyline, Qt::black);
    ASSERT_EQ(curves.size(), 1u);
    const QPolygon line = Points(curves[0]);
    // Sampled every unit up to 100, every 10 up to 1000, every 100 up to the last point.
    EXPECT_EQ(line.size(), 90 + 90 + 40 + 1);
    // Both helpers read g when called, so they follow the axes of the latest draw. The 1
    // subtracted in x is the logarithm of 10, where the axis starts.
    auto y = [&](double v) { return 220 - int((v - g.originY) * g.scaleY); };
    auto x = [&](double pr) { return 45 + int((std::log(pr) / std::log(10.0) - 1) * g.scaleX); };
    EXPECT_EQ(line.first(), QPoint(x(10), y(1.5)));
    EXPECT_EQ(line.last(), QPoint(x(5000), y(0.8)));
    // Samples 0 to 89 are P = 10 to 99, so index 90 is exactly P = 100.
    EXPECT_EQ(line[90], QPoint(x(100), y(1.2)));  // the spline passes through its points
    EXPECT_TRUE(rec.dev.findText("4"));

    // Two points: one straight segment even when the curve asks for the spline.
    g.curve = Curve(4, 2, {{10, 1.5}, {1000, 0.9}});
    Recording two = Draw(g);
    const auto seg = two.Of(Kind::Polyline, Qt::black);
    ASSERT_EQ(seg.size(), 1u);
    // Only the two ends are recorded, with no samples between them.
    EXPECT_EQ(Points(seg[0]), QPolygon({QPoint(x(10), y(1.5)), QPoint(x(1000), y(0.9))}));

    // One point: a small circle labelled with the curve's id.
    g.curve = Curve(4, 1, {{100, 1.0}});
    Recording one = Draw(g);
    const auto dots = one.Of(Kind::Ellipse);
    ASSERT_EQ(dots.size(), 1u);
    EXPECT_EQ(dots[0].rect.center(), QPointF(x(100), y(1.0)));
}

TEST(ElogPDisp, EmptyCurveLeavesOnlyTheWhiteArea)
{
    ElogPDisp g;
    Recording rec = Draw(g);
    // The background is painted even though the curve has no points; no axis, label or curve
    // follows it.
    ASSERT_EQ(rec.dev.records().size(), 1u);
    EXPECT_EQ(rec.dev.records()[0].kind, Kind::Rect);
    EXPECT_EQ(rec.dev.records()[0].brush.color(), QColor(255, 255, 255));
}

TEST(ElogPDisp, NumberTextsAndDecades)
{
    // Trailing zeros go, and so does a decimal point left with nothing behind it.
    EXPECT_EQ(ElogPDisp::TrimNumberText("10.0000"), "10");
    EXPECT_EQ(ElogPDisp::TrimNumberText("0.0100"), "0.01");
    EXPECT_EQ(ElogPDisp::DecadeExponent(1000), 3);
    EXPECT_EQ(ElogPDisp::DecadeExponent(1e-5), -5);
    // 20 is not a power of ten and yields 11 instead of a rounded exponent.
    EXPECT_EQ(ElogPDisp::DecadeExponent(20), 11);
}

TEST(LogPDisp, LogarithmicValueAxis)
{
    std::memset(g_LogMv, 0, sizeof g_LogMv);
    LogPDisp g;
    g.curve = Curve(3, 1, {{10, 0.01}, {100, 0.003}, {1000, 0.001}});
    g.minValue = 0.001;
    Recording rec = Draw(g);
    EXPECT_EQ(rec.dev.texts(),
              (QStringList{"10", "100", "1000", "0.000100", "0.001000", "0.010000", "0.100000", "3"}));
    // originY is an exponent here: the values 0.001 .. 0.01 get one more decade at each end, so
    // the axis runs from 10^-4 to 10^-1 and three decades share the 200 pixels.
    EXPECT_EQ(g.originY, -4);
    EXPECT_DOUBLE_EQ(g.scaleY, 200.0 / 3);
    const auto line = rec.Of(Kind::Polyline, Qt::black);
    ASSERT_EQ(line.size(), 1u);
    // 0.01 is two decades above 0.0001, so the point lies int(133.3) = 133 pixels up, at y = 87.
    // The P axis starts at 10, so x = 80 is the left edge of this plot, against 45 in the other
    // graph.
    EXPECT_EQ(line[0].points[0], QPointF(80, 220 - int(2 * 200.0 / 3)));
}

TEST(ElogPDisp, AnyCurveContentDrawsBoundedFiniteGraphs)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double values[] = {0, -5, 1e300, -1e300, inf, -inf, nan, 1e-300};
    for (double v : values) {
        for (int interp : {1, 2}) {
            // The odd value takes its turn as first, last and only P, and as the curve value at
            // both ends, since the range and the sampling depend on each of these.
            const CurveData curves[] = {
                Curve(1, interp, {{v, 1}, {10, 2}, {100, 3}}),
                Curve(1, interp, {{1, v}, {10, 2}, {100, v}}),
                Curve(1, interp, {{-10, 1}, {v, 2}}),
                Curve(1, interp, {{1, 1}, {10, 2}, {v, 3}}),
                Curve(1, interp, {{v, v}}),
            };
            for (const CurveData& c : curves) {
                ElogPDisp e;
                LogPDisp l;
                // The cast gives both pointers the one type the list needs, so Draw handles the
                // two graphs through their base class.
                for (ElogPDisp* g : {&e, static_cast<ElogPDisp*>(&l)}) {
                    g->curve = c;
                    g->curveSlot = 40;  // no such slot: the table is left alone
                    // The caller's ranges are spoiled along with the curve, because the axes may
                    // draw on either.
                    g->minP = v;
                    g->maxValue = v;
                    Recording rec = Draw(*g);
                    EXPECT_TRUE(AllCoordinatesSane(rec.dev)) << v << " " << interp;
                    // Grid lines and labels multiply with the number of decades, and 1e-300 beside
                    // 100 already spans about 300 of them, hence a limit on records.
                    EXPECT_LT(rec.dev.records().size(), 25000u);
                }
            }
        }
    }
}
