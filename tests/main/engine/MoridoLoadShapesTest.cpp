/*
 * Checks how embankment layers become load shapes: soil pieces with their weights and flags,
 * surcharge rectangles with flags only, and the height read from a shape at a position. The
 * helpers write layers and shapes from point lists, and FixedThreeLayers supplies the record that
 * the tests of the fixed types vary. The soil and surcharge functions fill parallel vectors, where
 * one index means the same shape in each, and return the number of shapes.
 */
#include <gtest/gtest.h>

#include <vector>

#include "main/engine/MoridoLoadShapes.h"
#include "main/model/Geometry.h"
#include "platform/messages/MessageService.h"
#include "tests/main/engine/PlanePoint.h"

namespace {


// Writes only the points given; the remaining points and the surcharges keep what the layer held
// before. The caller keeps the list within the layer's point arrays.
void SetPoints(MoridoLayer& l, const std::vector<Pt>& pts, double unitWeight = 18, int flag = 1)
{
    for (std::size_t k = 0; k < pts.size(); ++k) {
        l.x[k] = pts[k].x;
        l.y[k] = pts[k].y;
    }
    l.unitWeight = unitWeight;
    l.chinkaFlag = static_cast<unsigned char>(flag);
}

// Needs at least four points, of which the first four are used. Kind 2 is the quadrilateral; the
// triangle further down uses kind 1.
LoadShape Quad(const std::vector<Pt>& p)
{
    LoadShape s;
    const double x[4] = {p[0].x, p[1].x, p[2].x, p[3].x};
    const double y[4] = {p[0].y, p[1].y, p[2].y, p[3].y};
    SetLoadShape(s, 2, x, y);
    return s;
}

// Layer 1 encloses layer 0, and layer 2 is a triangle written as four points with its top doubled.
// The weights 18, 19 and 20 differ, so a weight tells which layer a shape came from.
MoridoData FixedThreeLayers(int type)
{
    MoridoData m = DefaultMorido();
    m.settingMode = 1;
    m.moridoType = type;
    m.layerCount = 3;
    SetPoints(m.layer[0], {{2, 0}, {4, 2}, {8, 2}, {10, 0}}, 18, 1);
    SetPoints(m.layer[1], {{0, 0}, {3, 3}, {9, 3}, {12, 0}}, 19, 0);
    SetPoints(m.layer[2], {{-3, 0}, {0, 1}, {0, 1}, {2, 0}}, 20, 1);
    return m;
}

} // namespace

TEST(MakeMoridoSoilShapes, ShapeCountPerFixedType)
{
    // type: N, N + 2 for the widening, N + 1 for the raisings; unknown types as type 0.
    const int expected[] = {3, 3, 5, 3, 3, 3, 4, 4, 4, 4};
    // With three layers, type 2 gives 5 because layer 1 alone yields three pieces: 1 + 3 + 1.
    // Types 6 to 9 add one piece to the three.
    for (int type = 0; type < 10; ++type) {
        MoridoData m = FixedThreeLayers(type);
        std::vector<LoadShape> shapes;
        std::vector<unsigned char> flags;
        std::vector<double> weights;
        EXPECT_EQ(MakeMoridoSoilShapes(m, shapes, flags, weights), expected[type]) << type;
        EXPECT_EQ(flags.size(), shapes.size());
        EXPECT_EQ(weights.size(), shapes.size());
    }
    for (int type : {-1, 10, 99}) {
        MoridoData m = FixedThreeLayers(type);
        std::vector<LoadShape> shapes;
        std::vector<unsigned char> flags;
        std::vector<double> weights;
        EXPECT_EQ(MakeMoridoSoilShapes(m, shapes, flags, weights), 3);
    }
    // The edit has no third layer to work on here, so the two layers must come out as two pieces.
    MoridoData twoLayers = FixedThreeLayers(5); // type 5 edits three layers
    twoLayers.layerCount = 2;
    EXPECT_EQ(FixedMoridoPieces(twoLayers).size(), 2u);
}

TEST(MakeMoridoSoilShapes, TypeZeroKeepsLayersAndTypeTwoCoversTheWidening)
{
    MoridoData m = FixedThreeLayers(0);
    std::vector<LoadShape> shapes;
    std::vector<unsigned char> flags;
    std::vector<double> weights;
    ASSERT_EQ(MakeMoridoSoilShapes(m, shapes, flags, weights), 3);
    // Exact comparison is right here: type 0 passes the points through without arithmetic.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(shapes[i].kind, 2);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(shapes[i].x[k], m.layer[i].x[k]);
        EXPECT_EQ(weights[i], m.layer[i].unitWeight);
        EXPECT_EQ(flags[i], m.layer[i].chinkaFlag);
    }

    // The vectors still hold the type 0 shapes and must be started afresh. If the new shapes were
    // appended, weights[2] would still be 20 instead of 19.
    m.moridoType = 2;
    ASSERT_EQ(MakeMoridoSoilShapes(m, shapes, flags, weights), 5);
    double parts = 0;
    for (int i = 1; i <= 3; ++i) {
        parts += QuadArea(shapes[i].x, shapes[i].y);
        EXPECT_EQ(weights[i], 19);
        EXPECT_EQ(flags[i], 0);
    }
    // Layer 1 has the area (12 + 6) / 2 * 3 = 27 and layer 0 (8 + 4) / 2 * 2 = 12, so the three
    // pieces must cover the 15 between them.
    EXPECT_NEAR(parts, 27.0 - 12.0, 1e-9);
    EXPECT_EQ(weights[4], 20);
}

TEST(MakeMoridoSurchargeShapes, FreeLayerWithoutFlagGivesSurchargesOnly)
{
    MoridoData m = DefaultMorido();
    m.settingMode = 0;
    m.layerCount = 1;
    SetPoints(m.layer[0], {{0, 0}, {2, 3}, {8, 3}, {10, 0}, {0, 0}}, 18, 0);
    m.layer[0].surcharge[1] = 10;      // over the top, points 1 to 2
    m.layer[0].surcharge[2] = 0.000005; // below the threshold
    std::vector<LoadShape> shapes;
    std::vector<unsigned char> flags;
    std::vector<double> weights;
    EXPECT_EQ(MakeMoridoSoilShapes(m, shapes, flags, weights), 0);
    // The soil is left out because the flag is 0, but the surcharge still gives a shape and
    // carries that flag along. Surcharge 2 is too small to count.
    ASSERT_EQ(MakeMoridoSurchargeShapes(m, shapes, flags), 1);
    EXPECT_EQ(flags[0], 0);
    // The rectangle stands on level 0, not on the layer's top at 3: its height is the surcharge
    // value itself.
    const double x[4] = {2, 2, 8, 8}, y[4] = {0, 10, 10, 0};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(shapes[0].x[k], x[k]);
        EXPECT_EQ(shapes[0].y[k], y[k]);
    }

    m.layer[0].chinkaFlag = 1;
    ASSERT_EQ(MakeMoridoSoilShapes(m, shapes, flags, weights), 1);
    EXPECT_EQ(weights[0], 18);
}

TEST(MakeMoridoSurchargeShapes, FixedPlacementAndPointsBeyondTheLayerAreSkipped)
{
    MoridoData m = FixedThreeLayers(3);
    // Both surcharges below read entry 4, since 0 + 4 = 1 + 3. They share offset 1 and width 2 and
    // differ only in the point they start from: x from 5 to 7 and from 3 to 5.
    m.layer[0].x[4] = 1.0; // offset and width of the surcharge entry
    m.layer[0].y[4] = 2.0;
    m.layer[0].surcharge[0] = 5;  // offset from point 1, entry 0 + 4
    m.layer[0].surcharge[1] = 7;  // type 3, surcharge 1: offset from point 0, entry 1 + 3
    m.layer[0].surcharge[19] = 9; // would read entry 23 of 21
    std::vector<LoadShape> shapes;
    std::vector<unsigned char> flags;
    ASSERT_EQ(MakeMoridoSurchargeShapes(m, shapes, flags), 2);
    EXPECT_EQ(shapes[0].x[0], 4 + 1);
    EXPECT_EQ(shapes[0].x[2], 4 + 1 + 2);
    EXPECT_EQ(shapes[0].y[1], 5);
    EXPECT_EQ(shapes[1].x[0], 2 + 1);
    EXPECT_EQ(shapes[1].x[2], 2 + 1 + 2);
    EXPECT_EQ(shapes[1].y[1], 7);
}

TEST(ShapeHeight, ReadsTheShapeAtAPosition)
{
    const LoadShape trapezoid = Quad({{0, 0}, {2, 3}, {8, 3}, {10, 0}});
    // On the left slope: 3 * 1 / 2 = 1.5.
    EXPECT_DOUBLE_EQ(ShapeHeightAt(trapezoid, 1), 1.5);
    EXPECT_DOUBLE_EQ(ShapeHeightAt(trapezoid, 5), 3);
    EXPECT_DOUBLE_EQ(ShapeHeightAt(trapezoid, 2), 3);
    EXPECT_DOUBLE_EQ(ShapeHeightAt(trapezoid, 11), 0);
    EXPECT_DOUBLE_EQ(CalcShapeLoadAt(trapezoid, 1), 1.5);
    EXPECT_DOUBLE_EQ(CalcShapeLoadAt(trapezoid, 5), 3);

    // The base lies at level 1, which separates the two functions: ShapeHeightAt gives the top
    // level 4, CalcShapeLoadAt the thickness 4 - 1 = 3. Position 8 is on the vertical edge, where
    // the upper end must be taken.
    const LoadShape verticalRight = Quad({{0, 1}, {2, 4}, {8, 4}, {8, 1}});
    EXPECT_DOUBLE_EQ(ShapeHeightAt(verticalRight, 8), 4);
    EXPECT_DOUBLE_EQ(CalcShapeLoadAt(verticalRight, 8), 3);

    LoadShape triangle;
    const double tx[3] = {0, 5, 10}, ty[3] = {0, 4, 0};
    SetLoadShape(triangle, 1, tx, ty);
    EXPECT_DOUBLE_EQ(ShapeHeightAt(triangle, 2.5), 2);
    EXPECT_DOUBLE_EQ(ShapeHeightAt(triangle, 5), 4);
    EXPECT_DOUBLE_EQ(ShapeHeightAt(triangle, 7.5), 2);

    LoadShape empty;
    ClearLoadShape(empty);
    EXPECT_EQ(ShapeHeightAt(empty, 1), 0);
    EXPECT_EQ(CalcShapeLoadAt(empty, 1), 0);
}
