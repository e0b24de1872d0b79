/*
 * Checks how CheckMoridoShape cuts the outline of an embankment into triangles (kind 1) and
 * quadrilaterals (kind 2), or refuses it with a message. Decompose runs the outlines that must be
 * accepted and RefusalOf those that must not; both record the messages shown meanwhile. Most
 * expectations name the shapes point by point and in order, while the raised base is checked by
 * its area alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/engine/MoridoShape.h"
#include "platform/messages/MessageService.h"
#include "tests/main/engine/PlanePoint.h"

namespace {


// Takes a closed outline, its last point repeating the first. With the default of 0 expected
// messages, an outline that is cut correctly but shows a message still fails.
std::vector<LoadShape> Decompose(const std::vector<Pt>& pts, int expectedMessages = 0)
{
    std::vector<double> xs, ys;
    for (const Pt& p : pts) {
        xs.push_back(p.x);
        ys.push_back(p.y);
    }
    msg::Recorder rec;
    std::vector<LoadShape> shapes;
    const int n = CheckMoridoShape(xs.data(), ys.data(), static_cast<int>(xs.size()), shapes);
    EXPECT_EQ(n, static_cast<int>(shapes.size()));
    EXPECT_EQ(static_cast<int>(rec.Count()), expectedMessages);
    return shapes;
}

// Compares only as many points as are given, so pass three for kind 1 and four for kind 2. A wrong
// kind ends this helper but not the calling test.
void ExpectShape(const LoadShape& s, int kind, const std::vector<Pt>& pts, double tol = 1e-9)
{
    ASSERT_EQ(s.kind, kind);
    for (std::size_t k = 0; k < pts.size(); ++k) {
        EXPECT_NEAR(s.x[k], pts[k].x, tol) << "point " << k;
        EXPECT_NEAR(s.y[k], pts[k].y, tol) << "point " << k;
    }
}

std::string RefusalOf(const std::vector<Pt>& pts)
{
    std::vector<double> xs, ys;
    for (const Pt& p : pts) {
        xs.push_back(p.x);
        ys.push_back(p.y);
    }
    msg::Recorder rec;
    // Starts with three shapes so that the check for an empty vector proves a refusal clears old
    // contents.
    std::vector<LoadShape> shapes(3);
    EXPECT_EQ(CheckMoridoShape(xs.data(), ys.data(), static_cast<int>(xs.size()), shapes), 0);
    EXPECT_TRUE(shapes.empty());
    EXPECT_EQ(rec.Count(), 1u);
    // Last() is read only when there is exactly one message; otherwise the caller gets an empty
    // text, in which its search finds nothing.
    if (rec.Count() != 1)
        return {};
    EXPECT_EQ(rec.Last().buttons, msg::Buttons::Ok);
    return rec.Last().text;
}

} // namespace

TEST(CheckMoridoShape, SingleBandsGiveOneShape)
{
    auto trapezoid = Decompose({{0, 0}, {2, 3}, {8, 3}, {10, 0}, {0, 0}});
    ASSERT_EQ(trapezoid.size(), 1u);
    ExpectShape(trapezoid[0], 2, {{0, 0}, {2, 3}, {8, 3}, {10, 0}});

    auto triangle = Decompose({{0, 0}, {5, 4}, {10, 0}, {0, 0}});
    ASSERT_EQ(triangle.size(), 1u);
    ExpectShape(triangle[0], 1, {{0, 0}, {5, 4}, {10, 0}});

    // Started elsewhere on the outline: the shape still starts at the lowest, leftmost point.
    auto rotated = Decompose({{8, 3}, {10, 0}, {0, 0}, {2, 3}, {8, 3}});
    ASSERT_EQ(rotated.size(), 1u);
    ExpectShape(rotated[0], 2, {{0, 0}, {2, 3}, {8, 3}, {10, 0}});
}

TEST(CheckMoridoShape, BermIsCutIntoTwoBandsAtTheBermLevel)
{
    auto shapes = Decompose({{0, 0}, {2, 2}, {4, 2}, {6, 5}, {8, 5}, {14, 0}, {0, 0}});
    ASSERT_EQ(shapes.size(), 2u);
    // The right slope is cut at 1e-8 above the berm level 2, which moves the point from x = 8 + 3
    // * 6 / 5 = 11.6 to the left by 1.2e-8. The tolerance of 1e-12 is tight enough to hold that
    // shift, while y stays at 2.
    const double c = 8 + (5 - 2 - 1e-8) * 6 / 5.0;
    EXPECT_NEAR(c, 11.6 - 1.2e-8, 1e-12);
    ExpectShape(shapes[0], 2, {{0, 0}, {2, 2}, {c, 2}, {14, 0}}, 1e-12);
    ExpectShape(shapes[1], 2, {{4, 2}, {6, 5}, {8, 5}, {c, 2}}, 1e-12);
}

TEST(CheckMoridoShape, TwoHumpsSplitAtTheValley)
{
    auto shapes = Decompose({{0, 0}, {2, 4}, {4, 2}, {6, 4}, {8, 0}, {0, 0}});
    // The valley level 2 meets the outer slopes at x = 1 and x = 7. The shapes come as right hump,
    // band below, left hump.
    ASSERT_EQ(shapes.size(), 3u);
    ExpectShape(shapes[0], 1, {{4, 2}, {6, 4}, {7, 2}}, 1e-8);
    ExpectShape(shapes[1], 2, {{0, 0}, {1, 2}, {7, 2}, {8, 0}}, 1e-8);
    ExpectShape(shapes[2], 1, {{1, 2}, {2, 4}, {4, 2}}, 1e-8);
}

TEST(CheckMoridoShape, OutlineOnRaisedLeftGroundIsMirroredAndComesBackInPlace)
{
    // Left end on ground 1 m higher than the right end.
    auto shapes = Decompose({{0, 1}, {3, 4}, {6, 4}, {10, 0}, {0, 1}});
    // The right slope falls 4 over a width of 4, so it reaches level 1 at x = 9, the corner both
    // shapes share.
    ASSERT_EQ(shapes.size(), 2u);
    // The lower band between the sloping ground and level 1, then the band above it; both back in
    // the input's orientation (x from 0 to 10), together covering the outline.
    ExpectShape(shapes[0], 1, {{0, 1}, {10, 0}, {9, 1}}, 1e-7);
    ExpectShape(shapes[1], 2, {{0, 1}, {3, 4}, {6, 4}, {9, 1}}, 1e-7);
}

TEST(CheckMoridoShape, RefusalsShowTheirMessageAndGiveNoShapes)
{
    const std::string threeHumps =
        RefusalOf({{0, 0}, {1, 3}, {2, 1}, {3, 3}, {4, 1}, {5, 3}, {6, 0}, {0, 0}});
    EXPECT_NE(threeHumps.find("２箇所以上"), std::string::npos);
    // One valley and a raised base are each accepted alone, as the tests for two humps and for the
    // raised base show; together they are refused.
    const std::string humpsOnRaisedBase = RefusalOf(
        {{0, 0}, {2, 4}, {4, 2}, {6, 4}, {10, 0}, {7, 1}, {3, 1}, {0, 0}});
    EXPECT_NE(humpsOnRaisedBase.find("２箇所以上"), std::string::npos);
    // A first edge that runs down (here by less than the level tolerance of the start search).
    const std::string down =
        RefusalOf({{0, 0}, {2, -5e-11}, {4, 3}, {8, 3}, {10, 0}, {0, 0}});
    EXPECT_NE(down.find("ｙ座標がマイナス方向"), std::string::npos);
}

TEST(CheckMoridoShape, DuplicatedInputPointIsDroppedOnce)
{
    auto shapes = Decompose({{0, 0}, {2, 3}, {2, 3}, {8, 3}, {10, 0}, {0, 0}});
    ASSERT_EQ(shapes.size(), 1u);
    ExpectShape(shapes[0], 2, {{0, 0}, {2, 3}, {8, 3}, {10, 0}});

    MoridoOutline o;
    const double xs[] = {0, 2, 2, 8, 10, 0};
    const double ys[] = {0, 3, 3, 3, 0, 0};
    SetOutline(o, xs, ys, 6);
    // Six points less the repeated one. The closing point equals the first but is kept, since it
    // closes the outline.
    ASSERT_EQ(o.count, 5);
    EXPECT_EQ(o.x[1], 2);
    EXPECT_EQ(o.x[2], 8);
}

TEST(CheckMoridoShape, RaisedBaseSplitsIntoShapesCoveringTheOutline)
{
    const std::vector<Pt> pts = {{0, 0}, {3, 3}, {6, 3}, {10, 0}, {7, 1}, {3, 1}, {0, 0}};
    auto shapes = Decompose(pts);
    ASSERT_GE(shapes.size(), 2u);
    double area = 0;
    // Each area is made positive before adding, because shapes may run in either direction and
    // would otherwise cancel. In the test with raised left ground, the triangle runs
    // counterclockwise and the quadrilateral clockwise.
    for (const LoadShape& s : shapes) {
        const int n = s.kind == 1 ? 3 : 4;
        double a = 0;
        for (int k = 0; k < n; ++k) {
            const int m = (k + 1) % n;
            a += s.x[k] * s.y[m] - s.x[m] * s.y[k];
        }
        area += std::abs(a) / 2;
    }
    double whole = 0;
    for (std::size_t k = 0; k + 1 < pts.size(); ++k)
        whole += pts[k].x * pts[k + 1].y - pts[k + 1].x * pts[k].y;
    // The trapezoid over level 0 has 19.5 and the raised base takes away 7, so the shapes must add
    // up to 12.5, however the outline is cut.
    EXPECT_NEAR(area, std::abs(whole) / 2, 1e-6);
}
