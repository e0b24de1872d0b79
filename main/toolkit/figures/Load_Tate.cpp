/*
 * Draws the span band, then the concentrated loads one by one, then the distributed loads in a
 * positive and a negative pass. For the distributed ones the axis is cut at the ends of the
 * selected loads, the intensities are summed at both ends of the resulting segments, and the sums
 * are scaled and drawn as trapezoids. Without a load list the band alone is drawn.
 */
#include "main/toolkit/figures/Load_Tate.h"

#include <algorithm>
#include <cmath>

#include "main/model/Tolerance.h"
#include "main/model/ValueArrays.h"

namespace {

// The value of a concentrated load is read from row type - 1, so types 1 to 3 and the first three
// rows must keep the same order.
enum { kAxial = 1, kVertical = 2, kMoment = 3, kDistributed = 4 };
enum { kRowAxial = 0, kRowVertical = 1, kRowMoment = 2, kRowStart = 3, kRowEnd = 4, kRowQStart = 5, kRowQEnd = 6 };

struct Distributed {
    double x1;
    double x2;
    double q1;
    double q2;
};

} // namespace

void Load_Tate::Draw(QPainter& p)
{
    const QPen entryPen = p.pen();
    p.setPen(figure::Pen(QColor(128, 128, 128)));
    DrawSpanBand(p, -SpanStart(startSpan), 2.0);
    if (loadList) {
        p.setPen(figure::Pen(QColor(0, 0, 255)));
        for (int i = 0; i < SpansInUse(); ++i) {
            const TateLoadSpan& s = loadList->span[i];
            const int n = std::clamp(loadList->loadCount[i], 0, kMaxSpanLoads);
            for (int j = 0; j < n; ++j) {
                const int type = s.loadType[j];
                if (type < kAxial || type > kMoment)
                    continue;
                DrawConcentrated(p, type, MapX(SpanStart(i) + s.loadValue[kRowStart][j]),
                                 s.loadValue[type - 1][j]);
            }
        }
        p.setPen(figure::Pen(QColor(255, 0, 0)));
        DrawDistributedLoads(p, false);
        DrawDistributedLoads(p, true);
    }
    p.setPen(entryPen);
}

// The value gives the direction but not the size: with yScale 50 an arrowhead is 20 long and 7 to
// either side.
void Load_Tate::DrawConcentrated(QPainter& p, int type, int x, double value) const
{
    if (value == 0.0 || std::isnan(value))
        return;
    const int y = origin.y();
    const int a = figure::Trunc(0.15 * yScale);
    const int b = figure::Trunc(0.4 * yScale);
    const int sign = value > 0.0 ? 1 : -1;
    if (type == kAxial) {
        const int hx = x - sign * b;  // positive: head pointing right
        const QPoint pts[4] = {{x, y}, {hx, y + a}, {hx, y - a}, {x, y}};
        p.drawPolyline(pts, 4);
        return;
    }
    if (type == kVertical) {
        const int hy = y - sign * b;  // positive: head above the axis pointing down at it
        const QPoint pts[4] = {{x, y}, {x + a, hy}, {x - a, hy}, {x, y}};
        p.drawPolyline(pts, 4);
        return;
    }
    // Moment: three quarters of a circle counterclockwise, from the left (positive) or the top
    // (negative) point, and a stroke up to the arc's start.
    const QRectF circle(x - b, y - b, 2.0 * b, 2.0 * b);
    // drawArc counts sixteenths of a degree counterclockwise from the right. The positive arc ends
    // at the top, the negative one at the right, where its stroke meets it.
    const int startDeg = sign > 0 ? 180 : 90;
    p.drawArc(circle, startDeg * 16, 270 * 16);
    const int sx = x - sign * b;
    p.drawLine(sx, y + b, sx, y);
}

std::vector<Load_Tate::Segment> Load_Tate::DistributedSegments(bool negativePart) const
{
    std::vector<Segment> out;
    if (!loadList)
        return out;
    std::vector<Distributed> loads;
    std::vector<double> xs;
    for (int i = 0; i < SpansInUse(); ++i) {
        const TateLoadSpan& s = loadList->span[i];
        const int n = std::clamp(loadList->loadCount[i], 0, kMaxSpanLoads);
        for (int j = 0; j < n; ++j) {
            if (s.loadType[j] != kDistributed)
                continue;
            const double q1 = s.loadValue[kRowQStart][j];
            const double q2 = s.loadValue[kRowQEnd][j];
            // A load that changes sign, such as -2 to 3, passes both filters and enters both
            // diagrams with its two end values.
            const bool selected = negativePart ? (q1 < 0.0 || q2 < 0.0) : (q1 > 0.0 || q2 > 0.0);
            if (!selected)
                continue;
            const double left = SpanStart(i);
            loads.push_back({left + s.loadValue[kRowStart][j], left + s.loadValue[kRowEnd][j], q1, q2});
            xs.push_back(loads.back().x1);
            xs.push_back(loads.back().x2);
        }
    }
    if (xs.empty())
        return out;
    // Merging compares neighbours and the segments join neighbours, so the ends must be in order
    // first.
    SortValues(xs.data(), static_cast<int>(xs.size()), 1);
    std::vector<double> points;
    for (double x : xs)
        if (points.empty() || !IsEqualTol(x, points.back()))
            points.push_back(x);

    for (std::size_t k = 0; k + 1 < points.size(); ++k)
        out.push_back({points[k], points[k + 1], 0.0, 0.0});
    for (const Distributed& d : loads) {
        // A load from 2 at x 4 to 6 at x 12 has the slope 0.5, which gives 4 at x 8.
        const double slope = DivideSafe(d.q1 - d.q2, d.x1 - d.x2);
        auto q = [&](double x) { return d.q1 + (x - d.x1) * slope; };
        for (Segment& seg : out) {
            if (IsGreaterTol(seg.start, d.x2))
                break;
            // Where a segment starts or ends with the load, the stored end value is used, not an
            // interpolated one. Constant loads of 4 over 0 to 10 and 2 over 5 to 15 add up to 6 at
            // both ends of the segment 5 to 10.
            if (IsEqualTol(seg.start, d.x1))
                seg.qStart += d.q1;
            else if (IsBetweenTol(d.x1, seg.start, d.x2))
                seg.qStart += q(seg.start);
            if (IsEqualTol(seg.end, d.x2))
                seg.qEnd += d.q2;
            else if (IsBetweenTol(d.x1, seg.end, d.x2))
                seg.qEnd += q(seg.end);
        }
    }
    return out;
}

void Load_Tate::DrawDistributedLoads(QPainter& p, bool negativePart) const
{
    const std::vector<Segment> segments = DistributedSegments(negativePart);
    double qMax = 0.0;
    for (const Segment& s : segments)
        qMax = std::max({qMax, std::fabs(s.qStart), std::fabs(s.qEnd)});
    // The largest intensity stands 2 data units high: yScale 20 and qMax 40 give 1 unit per
    // intensity, upward for positive sums.
    const double scale = DivideSafe(2.0 * yScale, qMax);
    for (const Segment& s : segments) {
        const int l = figure::Trunc(scale * s.qStart);
        const int m = figure::Trunc(scale * s.qEnd);
        if (l == 0 && m == 0)
            continue;
        DrawLoadTrapezoid(p, MapX(s.start), MapX(s.end), origin.y() - l, origin.y() - m, origin.y());
    }
}
