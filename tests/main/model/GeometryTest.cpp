/*
 * Checks the plane geometry and interpolation helpers against values worked out by hand, exactly
 * where a result must be a class code or a clean zero and with a small tolerance where rounding
 * may enter. Some helpers signal failure with a return of 0 or an index of -1, and the cases also
 * fix what the outputs hold then. The polyline class is instead compared with the free function
 * PolylineYAt, which is its reference, so a change to either must be matched in the other.
 */
#include "main/model/Geometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace {

TEST(GeometryTest, RangeTestIsAsymmetricAtItsEnds)
{
    struct Case {
        double a, b, x;
        int cls;
        bool within;
    };
    // The class tells where x fell: 1 below, 2 at the low end, 3 at the high end, 4 above, 5
    // between. When both ends coincide, as in the last row, the low end wins and the class is 2.
    const Case cases[] = {
        {0, 1, -1e-12, 1, false},      // just below lo is outside
        {0, 1, 0.0, 2, true},
        {0, 1, 1 + 5e-11, 3, true},    // just above hi is inside
        {0, 1, 1 + 1e-9, 4, false},
        {0, 1, 0.5, 5, true},
        {1, 0, 0.5, 5, true},          // bounds in any order
        {2, 2, 2, 2, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ClassifyInRange(c.a, c.b, c.x), c.cls) << c.a << " " << c.b << " " << c.x;
        EXPECT_EQ(IsWithinRange(c.a, c.b, c.x), c.within) << c.a << " " << c.b << " " << c.x;
    }
}

TEST(GeometryTest, InterpolationOnSegmentsAndLogAxes)
{
    EXPECT_DOUBLE_EQ(InterpolateOnSegment(0, 0, 2, 4, 1, 0, 1e-10), 2.0);
    // x = 3 lies beyond the segment. With the sixth argument 0 that yields 0; with 1 the line y =
    // 2x is prolonged to 6.
    EXPECT_EQ(InterpolateOnSegment(0, 0, 2, 4, 3, 0, 1e-10), 0.0);
    EXPECT_DOUBLE_EQ(InterpolateOnSegment(0, 0, 2, 4, 3, 1, 1e-10), 6.0);
    EXPECT_EQ(InterpolateOnSegment(1, 0, 1, 4, 1, 1, 1e-10), 0.0); // vertical segment

    const double p = std::pow(10.0, 1.5);
    // p is halfway between 10 and 100 on a log axis, so the plain ordinate is (1.5 + 1.2) / 2 =
    // 1.35 and the logarithmic one is halfway between -2 and -3.
    EXPECT_NEAR(LogLinearInterp(10, 1.5, 100, 1.2, p), 1.35, 1e-12);
    EXPECT_NEAR(LogLogInterp(10, 0.01, 100, 0.001, p), std::pow(10.0, -2.5), 1e-15);
    EXPECT_EQ(LogLogInterp(10, 0.0, 100, 0.001, p), 0.0); // no log of zero leaks out
}

TEST(GeometryTest, LinesAreNormalisedAndIntersect)
{
    LineCoef l;
    MakeLineFromPoints(2, 1, 2, 5, l);
    // The coefficients satisfy a*x + b*y + c = 0, so x = 2 becomes (1, 0, -2).
    EXPECT_EQ(l.a, 1.0);
    EXPECT_EQ(l.b, 0.0);
    EXPECT_EQ(l.c, -2.0);
    MakeLineFromPoints(0, 3, 4, 3, l);
    EXPECT_EQ(l.a, 0.0);
    EXPECT_EQ(l.b, 1.0);
    EXPECT_EQ(l.c, -3.0);

    LineCoef v1, v2, d;
    MakeLineFromPoints(0, 0, 0, 1, v1);
    MakeLineFromPoints(1, 0, 1, 1, v2);
    double x = 9, y = 9;
    // Parallel lines return 0 and clear both outputs; the starting 9s show that they are really
    // written.
    EXPECT_EQ(IntersectLines(x, y, v1, v2), 0);
    EXPECT_EQ(x, 0.0);
    EXPECT_EQ(y, 0.0);

    MakeLineFromPoints(0, 0, 2, 2, d);
    EXPECT_EQ(IntersectLines(x, y, v2, d), 1);
    EXPECT_NEAR(x, 1.0, 1e-12);
    EXPECT_NEAR(y, 1.0, 1e-12);

    EXPECT_EQ(PerpendicularFoot(x, y, 2, 0, d), 1);
    EXPECT_NEAR(x, 1.0, 1e-12);
    EXPECT_NEAR(y, 1.0, 1e-12);
    EXPECT_TRUE(IsSameLine(d, d));
}

TEST(GeometryTest, Angles)
{
    EXPECT_DOUBLE_EQ(DirectionAngleDeg(0, 0, -1, -1), 225.0);
    // Two equal points have no direction, yet the result is a fixed 180 and not an error, so
    // callers cannot tell it from a true 180.
    EXPECT_EQ(DirectionAngleDeg(0, 0, 0, 0), 180.0);
    EXPECT_EQ(DirectionAngleDeg(0, 0, 0, -1), 270.0);
    EXPECT_DOUBLE_EQ(DirectionAngleDeg(0, 0, 1, -1), 315.0);
    EXPECT_DOUBLE_EQ(LineAngleDeg(0, 0, 1, 1, 0), 45.0);
    // The last argument 1 measures from the vertical: 45 - 90 = -45. A horizontal line then gives
    // 90, not -90.
    EXPECT_DOUBLE_EQ(LineAngleDeg(0, 0, 1, 1, 1), -45.0);
    EXPECT_EQ(LineAngleDeg(0, 0, 1, 0, 1), 90.0);
}

TEST(GeometryTest, PolylineTakesTheLaterSegmentAtASharedX)
{
    const double xs[] = {0, 1, 2};
    const double ys[] = {0, 10, 30};
    // Neither a segment number nor the -1 for no segment, so a missing write would show.
    int index = -2;
    EXPECT_NEAR(PolylineYAtIndex(1.0, xs, ys, 3, index), 10.0, 1e-9);
    EXPECT_EQ(index, 1);
    EXPECT_NEAR(PolylineYAt(1.5, xs, ys, 3), 20.0, 1e-9);
    EXPECT_EQ(PolylineYAtIndex(5.0, xs, ys, 3, index), 0.0);
    EXPECT_EQ(index, -1);
}

// The polyline read at many positions gives PolylineYAt's bits everywhere: on uneven, repeated,
// out-of-order and non-finite positions, at the points, beside them, outside the range and at no
// number.
TEST(GeometryTest, PolylineReadManyTimesIsPolylineYAtToTheBit)
{
    // The fixed seed repeats the same shapes on each run with the same library.
    std::mt19937 random(7);
    const auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(random); };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (int shape = 0; shape < 300; ++shape) {
        const int n = static_cast<int>(random() % 12);
        std::vector<double> xs, ys;
        for (int k = 0; k < n; ++k) {
            // Rounding about a quarter of the positions to whole numbers from 0 to 8 makes
            // repeated positions likely.
            xs.push_back(random() % 4 == 0 ? std::round(uniform(0, 8)) : uniform(-2, 40));
            ys.push_back(uniform(-1, 1));
        }
        if (shape % 3 != 0)
            std::sort(xs.begin(), xs.end()); // else out of order now and then
        if (shape % 7 == 1 && n > 3)
            xs[2] = xs[1]; // a step
        // Set after the sort, because a NaN among the values would break the ordering std::sort
        // relies on.
        if (shape % 11 == 2 && n > 0)
            xs.back() = shape % 2 ? inf : nan;
        Polyline line;
        line.Assign(xs.data(), ys.data(), n);
        std::vector<double> at{nan, inf, -inf, -3.0, 50.0};
        for (const double x : xs)
            for (const double d : {0.0, 1e-10, 5e-11, 1e-9, 0.3})
                at.insert(at.end(), {x - d, x + d});
        for (int k = 0; k < 40; ++k)
            at.push_back(uniform(-3, 45));
        for (const double x : at) {
            const double expected = PolylineYAt(x, xs.data(), ys.data(), n);
            const double got = line.YAt(x);
            // Bytes are compared because == would reject equal NaNs and accept 0.0 for -0.0.
            EXPECT_EQ(std::memcmp(&expected, &got, sizeof got), 0) << "shape " << shape << " x " << x;
        }
    }
}

TEST(GeometryTest, PointInClockwiseOutline)
{
    // Clockwise square with y upwards: (0,0) -> (0,2) -> (2,2) -> (2,0) -> (0,0).
    const double xs[] = {0, 0, 2, 2, 0};
    const double ys[] = {0, 2, 2, 0, 0};
    // The outline repeats its first point at the end, hence 5 points for 4 corners. The last
    // argument says whether a point on the boundary counts as inside.
    EXPECT_TRUE(IsPointInShape(xs, ys, 5, 1, 1, 0));
    EXPECT_FALSE(IsPointInShape(xs, ys, 5, 3, 1, 0));
    EXPECT_FALSE(IsPointInShape(xs, ys, 5, 1, 3, 0));
    EXPECT_FALSE(IsPointInShape(xs, ys, 5, 1, 2, 0));  // on an edge
    EXPECT_TRUE(IsPointInShape(xs, ys, 5, 1, 2, 1));
    EXPECT_FALSE(IsPointInShape(xs, ys, 5, 2, 2, 0));  // on a vertex

    // Triangle: a point on the prolongation of an edge counts as on the boundary.
    const double tx[] = {0, 1, 2, 0};
    const double ty[] = {0, 1, 0, 0};
    // (3, -1) satisfies x + y = 2, the line through (1, 1) and (2, 0).
    EXPECT_FALSE(IsPointInShape(tx, ty, 4, 3, -1, 0));
    EXPECT_TRUE(IsPointInShape(tx, ty, 4, 1, 0.5, 0));
}

TEST(GeometryTest, Areas)
{
    const double tx[] = {0, 4, 0};
    const double ty[] = {0, 0, 3};
    EXPECT_NEAR(TriangleArea(tx, ty), 6.0, 1e-12);
    const double flatX[] = {0, 1, 2};
    const double flatY[] = {0, 0, 0};
    EXPECT_EQ(TriangleArea(flatX, flatY), 0.0);
    const double qx[] = {0, 0, 2, 2};
    const double qy[] = {0, 2, 2, 0};
    EXPECT_NEAR(QuadArea(qx, qy), 4.0, 1e-12);
    EXPECT_EQ(TrapezoidArea(1, 3, 2), 4.0);
    EXPECT_NEAR(TrapezoidCentroid(1, 1, 3), 1.5, 1e-15);
    // With both sides zero there is no area to divide by, and the result is 0 instead of NaN.
    EXPECT_EQ(TrapezoidCentroid(0, 0, 3), 0.0);
    EXPECT_EQ(PointDistance(0, 0, 3, 4), 5.0);
}

} // namespace
