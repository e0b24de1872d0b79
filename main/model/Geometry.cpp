/*
 * Works out plane geometry for profiles, outlines and curves: interpolation, polyline lookup, line
 * crossing, point-in-outline and areas. Points become LineCoef lines by way of an angle:
 * LineAngleDeg feeds MakeLineFromAngle, and IntersectLines and PerpendicularFoot then rely on that
 * normalised form. Polyline lookups first choose the segment that holds x, then cross its line
 * with a vertical. The free lookup functions build that line on each call, while Polyline builds
 * its lines and search cells once in Assign. Degenerate input mostly ends in 0 or -1, so a caller
 * cannot tell a 0 result from a true zero.
 */
#include "main/model/Geometry.h"

#include <algorithm>
#include <cmath>

#include "main/model/Tolerance.h"

namespace {

bool SamePoint(double x1, double y1, double x2, double y2) { return Near(x1, x2) && Near(y1, y2); }

} // namespace

double InterpolateOnSegment(double x1, double y1, double x2, double y2, double x, int extrapolate,
                            double tol)
{
    if (std::fabs(x2 - x1) <= tol)
        return 0.0;
    // Only an extrapolate of exactly 1 lets x outside the segment through to the formula, which
    // then runs on along the same slope.
    if (!IsWithinRange(x1, x2, x) && extrapolate != 1)
        return 0.0;
    return y1 + (x - x1) * (y2 - y1) / (x2 - x1);
}

// With value 1.0 at p = 10 and 0.8 at p = 100, s is -0.2 for each decade, so p = 1000 gives 0.6.
// The final finite test turns the infinities and NaNs that log10 yields for zero or negative p
// into 0.
double LogLinearInterp(double p1, double e1, double p2, double e2, double p)
{
    const double s = DivideSafe(e2 - e1, std::log10(p2) - std::log10(p1));
    const double v = e1 + s * (std::log10(p) - std::log10(p1));
    return std::isfinite(v) ? v : 0.0;
}

double LogLogInterp(double p1, double m1, double p2, double m2, double p)
{
    // The slope is taken between the logarithms of both quantities. From 0.01 at p = 10 to 0.001
    // at p = 1000 it is -0.5, so p = 100 gives 10^-2.5, about 0.00316.
    const double s = DivideSafe(std::log10(m2) - std::log10(m1), std::log10(p2) - std::log10(p1));
    const double v = std::pow(10.0, std::log10(m1) + s * (std::log10(p) - std::log10(p1)));
    return std::isfinite(v) ? v : 0.0;
}

namespace {

// The line through segment i, as the profile lookups cross it.
LineCoef SegmentLine(const double* xs, const double* ys, int i)
{
    LineCoef segment;
    MakeLineFromPoints(xs[i], ys[i], xs[i + 1], ys[i + 1], segment);
    return segment;
}

// The last segment that holds x, searched from the end; -1 when none does.
int LastSegmentHolding(double x, const double* xs, int n)
{
    // Going backwards makes the later segment win at a shared point, which decides the value where
    // the profile steps. Positions need not be ascending here.
    for (int i = n - 2; i >= 0; --i) {
        if (IsWithinRange(xs[i], xs[i + 1], x))
            return i;
    }
    return -1;
}

// The same on ascending positions: the segments that hold x are consecutive and end with the last
// one that starts at or before x; that one holds x, or none does.
int AscendingSegmentHolding(double x, const double* xs, int n)
{
    if (n < 2)
        return -1;
    // The last point is left out of the search so that i never passes n - 2, the last segment. For
    // xs 0, 5, 10, x = 5 gives segment 1, x = 10 also gives 1, and x = -1 gives -1.
    const int i = static_cast<int>(std::upper_bound(xs, xs + n - 1, x) - xs) - 1;
    return i >= 0 && IsWithinRange(xs[i], xs[i + 1], x) ? i : -1;
}

} // namespace

double LineYAtX(const LineCoef& line, double x)
{
    LineCoef vertical;
    MakeLineFromAngle(x, 0.0, 90.0, vertical);
    double px = 0.0;
    double y = 0.0;
    // The returned flag can be ignored, because IntersectLines sets y to 0 for parallel lines, and
    // that is the result wanted for a vertical segment.
    IntersectLines(px, y, vertical, line);
    return y;
}

double PolylineYAtIndex(double x, const double* xs, const double* ys, int n, int& index)
{
    // Only the last segment that holds x counts.
    index = LastSegmentHolding(x, xs, n);
    return index < 0 ? 0.0 : LineYAtX(SegmentLine(xs, ys, index), x);
}

bool IsAscending(const double* xs, int n)
{
    for (int i = 0; i + 1 < n; ++i) {
        // Written as a negated <= so that a NaN, for which every comparison is false, makes the
        // answer false.
        if (!(xs[i] <= xs[i + 1]))
            return false;
    }
    return true;
}

double PolylineYAtAscending(double x, const double* xs, const double* ys, int n)
{
    const int i = AscendingSegmentHolding(x, xs, n);
    return i < 0 ? 0.0 : LineYAtX(SegmentLine(xs, ys, i), x);
}

double PolylineYAt(double x, const double* xs, const double* ys, int n)
{
    int index = -1;
    return PolylineYAtIndex(x, xs, ys, n, index);
}

// Keeps the pointer xs but not ys, so the positions must outlive the object and stay unchanged. If
// either array changes, Assign must run again, or the stored lines and cells no longer match.
void Polyline::Assign(const double* xs, const double* ys, int n)
{
    m_xs = xs;
    m_n = n;
    m_ascending = IsAscending(xs, n);
    m_lines.clear();
    for (int i = 0; i + 1 < n; ++i)
        m_lines.push_back(SegmentLine(xs, ys, i));
    m_cellStart.clear();
    // Cells need a finite range of positive length, since the next steps divide by it. An empty
    // cell list sends Segment to a plain search instead.
    if (!m_ascending || n < 2 || !std::isfinite(xs[0]) || !std::isfinite(xs[n - 1]) || !(xs[n - 1] > xs[0]))
        return;
    m_from = xs[0];
    // There are as many cells as points. For xs 0, 5, 10 the cells start at 0, 3.33 and 6.67, and
    // their stored segments are 0, 0 and 1.
    m_cellsPerUnit = n / (xs[n - 1] - xs[0]);
    for (int k = 0; k < n; ++k) {
        const double start = m_from + k / m_cellsPerUnit;
        m_cellStart.push_back(std::max(0, static_cast<int>(std::upper_bound(xs, xs + n - 1, start) - xs) - 1));
    }
}

int Polyline::Segment(double x) const
{
    if (!m_ascending)
        return LastSegmentHolding(x, m_xs, m_n);
    if (m_cellStart.empty())
        return AscendingSegmentHolding(x, m_xs, m_n);
    // From the cell's segment to the last one that starts at or before x: what the bisection finds.
    const double cell = (x - m_from) * m_cellsPerUnit;
    const int last = static_cast<int>(m_cellStart.size()) - 1;
    // The cell number is compared as a double before the cast, because converting a NaN or a huge
    // value to int is undefined. Positions beyond either end use the first or last cell.
    int i = m_cellStart[static_cast<std::size_t>(cell > 0.0 ? (cell < last ? static_cast<int>(cell) : last) : 0)];
    while (i + 2 < m_n && m_xs[i + 1] <= x)
        ++i;
    // Rounding can place x in a cell whose stored segment starts just after it, so the search may
    // also step back. Left of the first point it reaches -1.
    while (i >= 0 && m_xs[i] > x)
        --i;
    return i >= 0 && IsWithinRange(m_xs[i], m_xs[i + 1], x) ? i : -1;
}

double LineAngleDeg(double x1, double y1, double x2, double y2, int perpendicular)
{
    double a;
    // The flat case is tested first, so two coincident points count as horizontal, not vertical.
    if (std::fabs(y2 - y1) < kGeomTol)
        a = 0.0;
    else if (std::fabs(x2 - x1) < kGeomTol)
        a = 90.0;
    else
        a = std::atan((y2 - y1) / (x2 - x1)) * kRadToDeg;
    if (perpendicular != 1)
        return a;
    if (std::fabs(a) < kGeomTol)
        return 90.0;
    // The turn goes towards zero to stay within -90 to 90: 30 becomes -60 and -30 becomes 60.
    return a > 0.0 ? a - 90.0 : a + 90.0;
}

double DirectionAngleDeg(double x1, double y1, double x2, double y2)
{
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    if (std::fabs(dy) < kGeomTol)
        return dx <= kGeomTol ? 180.0 : 0.0;
    if (std::fabs(dx) < kGeomTol)
        return dy <= kGeomTol ? 270.0 : 90.0;
    // atan knows only the slope, so the signs of dx and dy choose the quadrant. For (-1, 1) it
    // gives -45, corrected to 135; for (1, -1) it gives -45, corrected to 315. Coincident points
    // have already returned 180.
    const double a = std::atan(dy / dx) * kRadToDeg;
    if (dx <= kGeomTol)
        return a + 180.0;
    if (dy <= kGeomTol)
        return a + 360.0;
    return a;
}

void MakeLineFromAngle(double x, double y, double angleDeg, LineCoef& line)
{
    if (std::fabs(angleDeg) < kGeomTol) {
        line = {0.0, 1.0, -y};
        return;
    }
    // Only +90 is taken as vertical, which is the value LineAngleDeg returns for an upright
    // segment.
    if (std::fabs(angleDeg - 90.0) < kGeomTol) {
        line = {1.0, 0.0, -x};
        return;
    }
    const double a = -std::tan(angleDeg * kDegToRad);
    line = {a, 1.0, -a * x - y};
}

void MakeLineFromPoints(double x1, double y1, double x2, double y2, LineCoef& line)
{
    MakeLineFromAngle(x1, y1, LineAngleDeg(x1, y1, x2, y2, 0), line);
}

int IntersectLines(double& x, double& y, const LineCoef& l1, const LineCoef& l2)
{
    const double det = l1.a * l2.b - l2.a * l1.b;
    if (std::fabs(det) <= kGeomTol) {
        x = 0.0;
        y = 0.0;
        return 0;
    }
    x = (l2.c * l1.b - l1.c * l2.b) / det;
    // y is read from a line whose b is 1. When l1 is vertical, l2 cannot be, because the
    // determinant would then have been zero.
    y = std::fabs(l1.b) <= kGeomTol ? -l2.c - l2.a * x : -l1.c - l1.a * x;
    return 1;
}

int PerpendicularFoot(double& x, double& y, double px, double py, const LineCoef& line)
{
    if (std::fabs(line.a) < kGeomTol) {
        x = px;
        y = -line.c;
        return 1;
    }
    if (std::fabs(line.b) < kGeomTol) {
        x = -line.c;
        y = py;
        return 1;
    }
    const double angle = std::atan(-line.a) * kRadToDeg;
    LineCoef normal;
    MakeLineFromAngle(px, py, angle > 0.0 ? angle + 90.0 : angle - 90.0, normal);
    return IntersectLines(x, y, normal, line);
}

bool IsSameLine(const LineCoef& l1, const LineCoef& l2)
{
    // Comparing coefficients is enough only because both lines are normalised; a scaled copy of
    // the same line would not match.
    return Near(l1.a, l2.a) && Near(l1.b, l2.b) && Near(l1.c, l2.c);
}

namespace {

// The edge P -> Q has the point on its right-hand (clockwise) side.
bool EdgeAccepts(double x1, double y1, double x2, double y2, double px, double py)
{
    const double l = DirectionAngleDeg(x1, y1, x2, y2);
    const double m = DirectionAngleDeg(x1, y1, px, py);
    // The accepted directions span the 180 degrees clockwise from l. An upward edge, l = 90,
    // accepts 0 to 90 and 270 to 360, two pieces because the span crosses zero.
    if (IsWithinRange(0.0, 180.0, l))
        return IsWithinRange(0.0, l, m) || IsWithinRange(l + 180.0, 360.0, m);
    return IsWithinRange(l - 180.0, l, m);
}

} // namespace

// Points on the boundary are settled first, then each edge whose x range holds px must have the
// point on its right, so the outline must run clockwise. In the square (0,0), (0,4), (4,4), (4,0),
// the point (1,2) passes the top and bottom edges, while (1,5) fails at the top one.
bool IsPointInShape(const double* xs, const double* ys, int n, double px, double py,
                    int onEdgeResult)
{
    const bool onEdge = onEdgeResult == 1;
    for (int i = 0; i < n; ++i) {
        if (SamePoint(xs[i], ys[i], px, py))
            return onEdge;
    }
    for (int i = 0; i + 1 < n; ++i) {
        LineCoef edge;
        MakeLineFromPoints(xs[i], ys[i], xs[i + 1], ys[i + 1], edge);
        double fx = 0.0;
        double fy = 0.0;
        if (PerpendicularFoot(fx, fy, px, py, edge) == 0)
            return true;
        if (SamePoint(fx, fy, px, py))
            return onEdge;
    }
    bool spanned = false;
    for (int i = 0; i + 1 < n; ++i) {
        if (!IsWithinRange(xs[i], xs[i + 1], px))
            continue;
        spanned = true;
        if (!EdgeAccepts(xs[i], ys[i], xs[i + 1], ys[i + 1], px, py))
            return false;
    }
    // With no edge above or below the point nothing could reject it, so a point left or right of
    // the outline needs this flag to come out as outside.
    return spanned;
}

double PointDistance(double x1, double y1, double x2, double y2)
{
    return std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
}

double TriangleArea(const double xs[3], const double ys[3])
{
    const double a = PointDistance(xs[0], ys[0], xs[1], ys[1]);
    const double b = PointDistance(xs[1], ys[1], xs[2], ys[2]);
    const double c = PointDistance(xs[2], ys[2], xs[0], ys[0]);
    const double s = (a + b + c) / 2.0;
    // A flat triangle can come out a hair below zero under the root.
    return std::sqrt(std::max(0.0, s * (s - a) * (s - b) * (s - c)));
}

double TrapezoidArea(double a, double b, double h) { return (a + b) * h / 2.0; }

// Splits along the diagonal from corner 0 to corner 2, so the corners must follow each other
// around the shape and that diagonal must lie inside it.
double QuadArea(const double xs[4], const double ys[4])
{
    const double x1[3] = {xs[0], xs[1], xs[2]};
    const double y1[3] = {ys[0], ys[1], ys[2]};
    const double x2[3] = {xs[0], xs[2], xs[3]};
    const double y2[3] = {ys[0], ys[2], ys[3]};
    return TriangleArea(x1, y1) + TriangleArea(x2, y2);
}

double TrapezoidCentroid(double a, double b, double h)
{
    // For a = 2, b = 4 and h = 3 this is 30 / 18, about 1.67, past mid-height towards the longer
    // side.
    return DivideSafe((2.0 * b + a) * h, 3.0 * (a + b));
}
