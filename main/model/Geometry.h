#pragma once
// Range tests, interpolation, straight lines in the plane, a point-in-outline test and areas.
// Every comparison here uses the fixed absolute tolerance 1e-10 (not the adjustable g_Tolerance)
// unless a routine takes its tolerance as an argument; divisions that may meet a zero divisor go
// through DivideSafe.

#include <algorithm>
#include <cmath>
#include <vector>

constexpr double kGeomTol = 1e-10;

// Coordinates closer than kGeomTol are one.
inline bool Near(double a, double b) { return std::fabs(a - b) < kGeomTol; }
constexpr double kRadToDeg = 57.29577951308232;
constexpr double kDegToRad = 0.017453292519943295;

// A straight line a*x + b*y + c = 0, normalised to b = 1, or a = 1 and b = 0 for a vertical line.
struct LineCoef {
    double a;
    double b;
    double c;
};

// 1 below the range, 2 at its low end, 3 at its high end, 5 inside, 4 above (bounds in any order).
// Inline: the profile and curve lookups call it millions of times.
inline int ClassifyInRange(double a, double b, double x)
{
    const double lo = std::min(a, b);
    const double hi = std::max(a, b);
    if (x < lo)
        return 1;
    if (x - lo < kGeomTol)
        return 2;
    if (std::fabs(x - hi) < kGeomTol)
        return 3;
    if (x <= hi)
        return 5;
    return 4;
}

// lo <= x < hi + 1e-10: a value just below lo is outside, one just above hi inside.
inline bool IsWithinRange(double a, double b, double x)
{
    const int c = ClassifyInRange(a, b, x);
    return c == 2 || c == 3 || c == 5;
}

// y on the segment at x; 0 for a vertical segment or, unless extrapolate is 1, outside it.
double InterpolateOnSegment(double x1, double y1, double x2, double y2, double x, int extrapolate,
                            double tol);

// Value linear in log10 p.
double LogLinearInterp(double p1, double e1, double p2, double e2, double p);

// log10 of the value linear in log10 p. Non-positive values give 0.
double LogLogInterp(double p1, double m1, double p2, double m2, double p);

// y of the polyline xs/ys at x (the last segment that holds x wins); 0 when none does.
double PolylineYAt(double x, const double* xs, const double* ys, int n);
// The same, with the index of the winning segment (-1 when none).
double PolylineYAtIndex(double x, const double* xs, const double* ys, int n, int& index);

// Whether xs[0 .. n) never decreases (and holds no value that is not a number).
bool IsAscending(const double* xs, int n);
// PolylineYAt for positions that are IsAscending, found by bisection: the same value.
double PolylineYAtAscending(double x, const double* xs, const double* ys, int n);

// y where the vertical through x crosses the line (0 when the line is vertical too).
double LineYAtX(const LineCoef& line, double x);

// A polyline read at many positions: each segment's line is made once, from ys as they are then;
// xs are read where they stand. YAt gives PolylineYAt's value. The segment that holds x depends on
// the positions alone: polylines on the same positions may share it.
class Polyline {
public:
    void Assign(const double* xs, const double* ys, int n);
    double YAt(double x) const { return YOnSegment(Segment(x), x); }
    bool Ascending() const { return m_ascending; }
    // The segment whose y YAt takes (-1 for none), and y on it.
    int Segment(double x) const;
    double YOnSegment(int segment, double x) const
    {
        return segment < 0 ? 0.0 : LineYAtX(m_lines[static_cast<std::size_t>(segment)], x);
    }

private:

    const double* m_xs = nullptr;
    int m_n = 0;
    bool m_ascending = true;
    std::vector<LineCoef> m_lines;
    // Ascending finite positions: equal cells over their range, each with the last segment that
    // starts at or before the cell's start, where the search for x sets out.
    std::vector<int> m_cellStart;
    double m_from = 0.0;
    double m_cellsPerUnit = 0.0;
};

// Angle of a segment in degrees, -90 .. 90; perpendicular = 1 turns it by 90 degrees.
double LineAngleDeg(double x1, double y1, double x2, double y2, int perpendicular);

// Direction of the vector from the first to the second point, 0 .. 360 degrees.
double DirectionAngleDeg(double x1, double y1, double x2, double y2);

void MakeLineFromAngle(double x, double y, double angleDeg, LineCoef& line);
void MakeLineFromPoints(double x1, double y1, double x2, double y2, LineCoef& line);

// 1 and the crossing point, or 0 and (0, 0) for parallel lines.
int IntersectLines(double& x, double& y, const LineCoef& l1, const LineCoef& l2);

// Foot of the perpendicular from (px, py) on the line; 1, or 0 when it cannot be found.
int PerpendicularFoot(double& x, double& y, double px, double py, const LineCoef& line);

bool IsSameLine(const LineCoef& l1, const LineCoef& l2);

// Inside test of a closed outline (last point repeats the first). A point on a vertex or on the
// line through an edge gives onEdgeResult == 1.
bool IsPointInShape(const double* xs, const double* ys, int n, double px, double py,
                    int onEdgeResult);

double PointDistance(double x1, double y1, double x2, double y2);
double TriangleArea(const double xs[3], const double ys[3]);
double TrapezoidArea(double a, double b, double h);
double QuadArea(const double xs[4], const double ys[4]);
// Distance of the centroid of a trapezoid with parallel sides a and b from side a.
double TrapezoidCentroid(double a, double b, double h);
