/*
 * Pins the rules for embankment layers: the shape each type gives its layers, the points that are
 * computed, and the inputs that are refused, down to the message text and the cell to focus. Layer
 * and Embankment build the records, and Message turns a check's result into text that tables can
 * compare. For types other than 0 the first layer is the base: LeveeOf makes it the reference for
 * the shape checks, and RederiveLayers carries its corners over to the dependent layers. Arrays
 * count points, layers and surcharges from 0, while messages count them from 1. The same record
 * holds free polygons when settingMode is 0 and fixed shapes when it is 1.
 */
#include <gtest/gtest.h>

#include <vector>

#include "main/dialogs/rules/MoridoRules.h"
#include "main/dialogs/rules/ToleranceScope.h"
#include "platform/text/Cp932.h"

using namespace morido;

namespace {

// The lists may be shorter than the point arrays and of different lengths; the remaining slots
// stay 0, which several tests rely on as "not entered". There is no bounds check, so a list must
// not be longer than the arrays. The default weight of 19 lies within the accepted range, so
// CheckMorido gets past the weight and reaches the rule under test.
MoridoLayer Layer(std::vector<double> xs, std::vector<double> ys, double weight = 19.0)
{
    MoridoLayer l{};
    for (std::size_t i = 0; i < xs.size(); ++i)
        l.x[i] = xs[i];
    for (std::size_t i = 0; i < ys.size(); ++i)
        l.y[i] = ys[i];
    l.unitWeight = weight;
    return l;
}

// Levee (0,0) (5,4) (15,4) (20,0).
const MoridoLayer kLevee = Layer({0, 5, 15, 20}, {0, 4, 4, 0});

// Builds a fixed-shape record whose layerCount equals the number of layers passed. Tests that need
// free polygons, or a count beyond the shaped layers, overwrite settingMode or layerCount
// afterwards.
MoridoData Embankment(int type, std::vector<MoridoLayer> layers)
{
    MoridoData m{};
    m.settingMode = 1;
    m.moridoType = type;
    m.layerCount = int(layers.size());
    for (std::size_t i = 0; i < layers.size(); ++i)
        m.layer[i] = layers[i];
    return m;
}

// An empty result means the check passed. Giving that a text of its own lets one string column
// hold both outcomes.
std::string Message(const CheckResult& r) { return r ? r->message : std::string("(passes)"); }

TEST(MoridoTypes, TableGivesCountsNamesCodesAndDependencies)
{
    const int counts[kTypeCount] = {1, 2, 2, 2, 2, 3, 2, 2, 3, 3};
    for (int t = 0; t < kTypeCount; ++t)
        EXPECT_EQ(GetTypeLayerCount(t), counts[t]) << t;
    // Type 5 has three layers, so indexes 1 and 2 have shape codes of their own.
    EXPECT_EQ(ShapeCode(5, 1), 4);
    EXPECT_EQ(ShapeCode(5, 2), 3);
    EXPECT_EQ(ShapeCode(9, 1), 6);
    // Type 1 has two layers and type 0 has one, so these indexes lie past the type's own layers;
    // such layers get code 10.
    EXPECT_EQ(ShapeCode(1, 2), 10);
    EXPECT_EQ(ShapeCode(0, 1), 10);
    EXPECT_EQ(PointCount(3), 3);
    EXPECT_EQ(PointCount(7), 4);
    // Type 0 has no base layer, and index 2 of type 1 is past its two layers, so neither depends
    // on the first layer.
    EXPECT_FALSE(DependsOnFirst(0, 1));
    EXPECT_TRUE(DependsOnFirst(1, 1));
    EXPECT_TRUE(DependsOnFirst(8, 2));
    EXPECT_FALSE(DependsOnFirst(1, 2));
    EXPECT_EQ(BaseLayerMissing(1), "先に新設のデータを入力してください。");
    EXPECT_EQ(BaseLayerMissing(4), "先に旧堤のデータを入力してください。");
}

TEST(MoridoTypes, TypeChangeClearsShapesNamesBaseLayersAndKeepsTheRest)
{
    // Four shaped layers go into type 5, which has three. The last one therefore shows what
    // happens to a layer beyond the new count: its name and weight survive, its shape and
    // surcharge do not.
    MoridoData m = Embankment(0, {kLevee, kLevee, kLevee, kLevee});
    text::SetText(m.layer[3].layerName, text::Cp932("第四"));
    m.layer[3].surcharge[0] = 5;
    ResetFixedShapes(m, 5);
    EXPECT_EQ(m.layerCount, 3);
    EXPECT_EQ(text::ToUtf8Lossy(text::BufferText(m.layer[1].layerName)), "左腹付け盛土");
    EXPECT_EQ(text::ToUtf8Lossy(text::BufferText(m.layer[2].layerName)), "右腹付け盛土");
    EXPECT_EQ(text::ToUtf8Lossy(text::BufferText(m.layer[3].layerName)), "第四");
    // Walks every slot of the record, not only the first layerCount, because stale shapes past the
    // count must go as well.
    for (const MoridoLayer& l : m.layer)
        EXPECT_FALSE(IsShapeSet(l));
    EXPECT_EQ(m.layer[3].surcharge[0], 0.0);
    EXPECT_EQ(m.layer[3].unitWeight, 19.0);
}

TEST(MoridoTypes, DependentLayersFollowTheFirst)
{
    // A levee raised by 1 m (5,4)->(5,5) so every derived value is distinct.
    const MoridoLayer l0 = Layer({0, 5, 15, 20}, {1, 5, 5, 1});
    // Only the height 3 of point 2 is an input here. The 9s and 0s are markers: an expected 9 or 0
    // below means that RederiveLayers left the value alone, any other number means it was written.
    MoridoLayer fill = Layer({0, 0, 0, 0}, {9, 3, 9, 9});
    struct Case {
        int type;
        // The columns are the second layer's x0, y0, x2, y2, y3, then the third layer's x0, x2,
        // y0, y2. In type 5 the second layer joins the left slope at 0 + 5 * (3 - 1) / 4 = 2.5,
        // and the third joins the right slope at 15 + 5 * (5 - 3) / 4 = 17.5. Base heights come
        // out as 1 and crest heights as 5.
        double l1x0, l1y0, l1x2, l1y2, l1y3, l2x0, l2x2, l2y0, l2y2;
    } cases[] = {
        // right slope at y 3: x 17.5; left slope at y 3: x 2.5
        {1, 0, 5, 0, 9, 5, 0, 0, 9, 9},
        {2, 0, 1, 0, 9, 1, 0, 0, 9, 9},
        {3, 17.5, 9, 0, 1, 9, 0, 0, 9, 9},
        {4, 0, 1, 2.5, 9, 9, 0, 0, 9, 9},
        {5, 0, 1, 2.5, 9, 9, 17.5, 0, 9, 1},
        {6, 0, 5, 0, 9, 1, 0, 0, 9, 9},
        {7, 0, 1, 0, 9, 5, 0, 0, 9, 9},
        {8, 0, 5, 0, 9, 1, 0, 2.5, 1, 9},
        {9, 0, 1, 0, 9, 5, 17.5, 0, 9, 1},
    };
    for (const Case& c : cases) {
        // The third layer is filled for two-layer types too, so their rows also prove that a layer
        // past the type's count is not touched.
        MoridoData m = Embankment(c.type, {l0, fill, fill});
        RederiveLayers(m, c.type);
        const MoridoLayer& a = m.layer[1];
        const MoridoLayer& b = m.layer[2];
        EXPECT_DOUBLE_EQ(a.x[0], c.l1x0) << c.type;
        EXPECT_DOUBLE_EQ(a.y[0], c.l1y0) << c.type;
        EXPECT_DOUBLE_EQ(a.x[2], c.l1x2) << c.type;
        EXPECT_DOUBLE_EQ(a.y[2], c.l1y2) << c.type;
        EXPECT_DOUBLE_EQ(a.y[3], c.l1y3) << c.type;
        EXPECT_DOUBLE_EQ(b.x[0], c.l2x0) << c.type;
        EXPECT_DOUBLE_EQ(b.x[2], c.l2x2) << c.type;
        EXPECT_DOUBLE_EQ(b.y[0], c.l2y0) << c.type;
        EXPECT_DOUBLE_EQ(b.y[2], c.l2y2) << c.type;
    }
    EXPECT_EQ(XAtHeightOnLine(0, 2, 10, 2, 2), 0.0); // horizontal line

    // Layers never shaped stay unshaped, so the check still asks for them.
    for (int type = 1; type < kTypeCount; ++type) {
        // The shape is all zero but the weight is valid. Deriving heights from the base must not
        // make such a layer look shaped, or CheckMorido would stop asking for its shape.
        const MoridoLayer unshaped = Layer({}, {});
        MoridoData m = Embankment(type, {l0, unshaped, unshaped});
        RederiveLayers(m, type);
        EXPECT_FALSE(IsShapeSet(m.layer[1])) << type;
        EXPECT_FALSE(IsShapeSet(m.layer[2])) << type;
        EXPECT_EQ(Message(CheckMorido(m)), "2 番目の 盛土の形状を設定してください。") << type;
    }
}

TEST(MoridoTypes, TypeRulesBothWays)
{
    const std::string pass = "(passes)";
    // Layer 2 shapes against the levee (0,0) (5,4) (15,4) (20,0).
    const MoridoLayer onCrest = Layer({5, 8, 12, 15}, {4, 6, 6, 4});
    // The top lies at 4, level with the crest. A layer on the crest has to rise above it, so
    // equality is refused here, whereas a side fill may reach exactly 4.
    const MoridoLayer onCrestLow = Layer({5, 8, 12, 15}, {4, 4, 4, 4});
    const MoridoLayer widening = Layer({-2, 4, 16, 22}, {0, 5, 5, 0});
    // The left toe at 1 lies inside the base, which runs from 0 to 20; a widening has to reach the
    // base's ends or beyond on its sides.
    const MoridoLayer wideningInside = Layer({1, 4, 16, 22}, {0, 5, 5, 0});
    const MoridoLayer rightFill = Layer({17.5, 25, 26}, {1, 4, 0});   // top at the crest height
    const MoridoLayer rightFillInside = Layer({17.5, 18, 19}, {1, 3, 0});
    const MoridoLayer rightFillHigh = Layer({17.5, 25, 26}, {1, 4.001, 0});
    const MoridoLayer leftFill = Layer({-6, -3, 2.5}, {0, 2, 2});
    const MoridoLayer leftFillInside = Layer({1, 1.5, 2.5}, {0, 2, 2});
    const MoridoLayer rightRaise = Layer({10, 12, 20, 22}, {4, 6, 6, 0});
    // The raising starts at x 3, left of the crest that runs from 5 to 15, while rightRaise starts
    // on it at 10.
    const MoridoLayer rightRaiseOff = Layer({3, 12, 20, 22}, {4, 6, 6, 0});
    const MoridoLayer leftRaise = Layer({-2, 0, 8, 10}, {0, 6, 6, 4});
    const MoridoLayer leftRaiseLow = Layer({-2, 0, 8, 10}, {0, 4, 4, 4});
    struct Case {
        int type;
        MoridoLayer l1, l2;
        int layers;
        std::string message;
    } cases[] = {
        {1, onCrest, {}, 2, pass},
        {1, Layer({4.9, 8, 12, 15}, {4, 6, 6, 4}), {}, 2, "盛土幅が新設盛土の範囲外に設定されています。"},
        {1, onCrestLow, {}, 2, "盛土頂部高さが新設盛土の範囲外に設定されています。"},
        {2, widening, {}, 2, pass},
        {2, wideningInside, {}, 2, "拡幅盛土幅が旧堤盛土の範囲外に設定されています。"},
        {2, widening, {}, 17, pass},
        {2, widening, {}, 18, "このタイプは最大ブロック数 18 個までと成ります。"},
        {3, rightFill, {}, 2, pass},
        {3, rightFillInside, {}, 2, "腹付け盛土幅が旧堤盛土の範囲外に設定されています。"},
        {3, rightFillHigh, {}, 2, "盛土頂部高さが旧堤盛土の範囲外に設定されています。"},
        {3, rightFill, {}, 20, pass},
        {4, leftFill, {}, 2, pass},
        {4, leftFillInside, {}, 2, "腹付け盛土幅が旧堤盛土の範囲外に設定されています。"},
        {5, leftFill, rightFill, 3, pass},
        {5, leftFill, rightFillInside, 3, "右腹付け盛土幅が旧堤盛土の範囲外に設定されています。"},
        {5, leftFill, rightFillHigh, 3, "右腹付け盛土頂部高さが旧堤盛土の範囲外に設定されています。"},
        {5, leftFillInside, rightFill, 3, "左腹付け盛土幅が旧堤盛土の範囲外に設定されています。"},
        {6, rightRaise, {}, 18, pass},
        {6, rightRaise, {}, 19, "このタイプは最大ブロック数 19 個までと成ります。"},
        {6, rightRaiseOff, {}, 2, "右嵩上げ盛土位置が旧堤盛土の範囲外に設定されています。"},
        {7, leftRaise, {}, 2, pass},
        {7, leftRaiseLow, {}, 2, "左嵩上げ盛土頂部高さが旧堤盛土の範囲外に設定されています。"},
        {8, rightRaise, leftFill, 3, pass},
        {8, rightRaise, leftFillInside, 3, "左腹付け盛土幅が旧堤盛土の範囲外に設定されています。"},
        {8, rightRaise, leftFill, 19, "このタイプは最大ブロック数 19 個までと成ります。"},
        {9, leftRaise, rightFill, 3, pass},
        {9, leftRaise, rightFillHigh, 3, "右腹付け盛土頂部高さが旧堤盛土の範囲外に設定されています。"},
        {0, {}, {}, 20, pass},
    };
    // With a tolerance of 1e-4 the top of 4.001 is still above the crest at 4, since it is off by
    // 1e-3, so rightFillHigh is refused.
    ToleranceScope wide(1e-4);
    for (const Case& c : cases) {
        MoridoData m = Embankment(c.type, {kLevee, c.l1, c.l2});
        // Replaces the count that Embankment took from the list. The limit on the number of blocks
        // can then be reached without shaping that many layers, because CheckTypeRules does not
        // ask for the shapes of the extra ones.
        m.layerCount = c.layers;
        EXPECT_EQ(Message(CheckTypeRules(m)), c.message) << c.type << " " << c.layers;
    }
}

// A refused shape or type points at what it speaks of: the point cell of a shape, the shape
// button of the layer, the layer count.
TEST(MoridoCheck, FailuresPointAtTheOffendingCell)
{
    const Levee r = LeveeOf(kLevee);
    struct Case {
        int code;
        MoridoLayer l;
        // col is the point number from 1; row is 1 for the x coordinate and 2 for the y
        // coordinate.
        int col, row;
    } shapes[] = {
        {2, Layer({4, 8, 12, 15}, {4, 6, 6, 4}), 1, 1},    // point 1 off the crest
        {2, Layer({5, 8, 12, 16}, {4, 6, 6, 4}), 4, 1},    // point 4 off the crest
        {3, Layer({17.5, 18, 19.9}, {1, 4, 0}), 3, 1},     // outer toe inside the base
        {4, Layer({1, 2, 2.5}, {0, 2, 2}), 1, 1},          // outer toe inside the base
        {6, Layer({-2, 0, 8, 16}, {0, 6, 6, 4}), 4, 1},    // raising's end off the crest
        {7, Layer({-2, 4, 16, 22}, {0, 3, 3, 0}), 2, 2},   // widening not above the crest
        {1, Layer({0, 5, 15, 20}, {4, 4, 4, 4}), 2, 2},    // height order
    };
    for (const Case& c : shapes) {
        const CheckResult f = CheckFixedShape(c.code, c.l, r);
        ASSERT_TRUE(f) << c.code;
        EXPECT_EQ(f->focusId, IDC_POINT_GRID) << f->message;
        EXPECT_EQ(f->col, c.col) << f->message;
        EXPECT_EQ(f->row, c.row) << f->message;
    }

    ToleranceScope wide(1e-4);
    const MoridoLayer leftFill = Layer({-6, -3, 2.5}, {0, 2, 2});
    const MoridoLayer rightFillInside = Layer({17.5, 18, 19}, {1, 3, 0});
    MoridoData offCrest = Embankment(1, {kLevee, Layer({4, 8, 12, 15}, {4, 6, 6, 4})});
    MoridoData secondFill = Embankment(5, {kLevee, leftFill, rightFillInside});
    MoridoData tooMany = Embankment(2, {kLevee, Layer({-2, 4, 16, 22}, {0, 5, 5, 0})});
    // The widening itself is valid, so the count is the only thing left to refuse, and the focus
    // goes to the count field instead of a grid.
    tooMany.layerCount = 18;
    // Closed triangle against closed levee: the corner (10,3) lies under the crest at height 4, so
    // the second polygon has a point inside the first.
    MoridoData overlap = Embankment(0, {Layer({0, 5, 15, 20, 0}, {0, 4, 4, 0, 0}),
                                        Layer({8, 10, 12, 8}, {1, 3, 1, 1})});
    overlap.settingMode = 0;
    struct TypeCase {
        MoridoData m;
        // The grid row is the layer's number plus one: row 3 for the second layer, row 4 for the
        // third. A row of -1 marks a failure that belongs to no grid cell.
        int focusId, row;
    } types[] = {
        {offCrest, IDC_LAYER_GRID, 3},
        {secondFill, IDC_LAYER_GRID, 4},
        {tooMany, IDC_LAYER_COUNT, -1},
        {overlap, IDC_LAYER_GRID, 3},
    };
    for (const TypeCase& c : types) {
        // The overlap case is a free-polygon record and is refused by CheckOverlap; the
        // fixed-shape records go to CheckTypeRules.
        const CheckResult f = c.m.settingMode == 1 ? CheckTypeRules(c.m) : CheckOverlap(c.m);
        ASSERT_TRUE(f) << c.m.moridoType;
        EXPECT_EQ(f->focusId, c.focusId) << f->message;
        EXPECT_EQ(f->row, c.row) << f->message;
        // Column 4 holds the shape button, which matters only when the failure names a grid row.
        if (c.row >= 0) {
            EXPECT_EQ(f->col, 4) << f->message;
        }
    }
}

TEST(MoridoCheck, LayerWeightShapeTimeAndNameInOrder)
{
    ToleranceScope wide(1e-4);
    // One record is changed step by step. Each step clears the previous failure and brings up the
    // next, so the order of the statements fixes the order in which CheckMorido runs its rules.
    MoridoData m = Embankment(0, {kLevee, Layer({0, 5, 15, 20}, {4, 6, 6, 4})});
    EXPECT_FALSE(CheckMorido(m));
    m.layer[1].unitWeight = 0.0098; // below 0.01 by more than the tolerance
    EXPECT_EQ(Message(CheckMorido(m)), "2 番目の 盛土の単位体積重量を範囲内で入力してください。");
    // Replacing the whole layer also restores the weight to 19; otherwise the weight would still
    // be reported before the missing shape.
    m.layer[1] = Layer({}, {});
    const CheckResult noShape = CheckMorido(m);
    ASSERT_TRUE(noShape);
    EXPECT_EQ(noShape->message, "2 番目の 盛土の形状を設定してください。");
    EXPECT_EQ(noShape->subDialog, kShapeDialog);
    // subRow is the layer's index from 0, so the second layer of the message is 1 here.
    EXPECT_EQ(noShape->subRow, 1);
    // Dropping the count to 1 takes the shapeless second layer out of the check, which lets the
    // time rule be reached.
    m.layerCount = 1;
    m.timeCalc = 1;
    EXPECT_EQ(Message(CheckMorido(m)), "圧密時間の計算を行う設定となりますが、圧密に考慮する盛土荷重がありません。");
    // With the flag set on the one remaining layer the time rule is satisfied, and the comma in
    // the name becomes the first failure.
    m.layer[0].chinkaFlag = 1;
    text::SetText(m.layer[0].layerName, "a,b");
    EXPECT_EQ(Message(CheckMorido(m)), "カンマ\",\"は文字列として使用不可となります。");
}

TEST(MoridoCheck, FreePolygonsOverlapOnlyByAPointInside)
{
    ToleranceScope wide(1e-4);
    const MoridoLayer square = Layer({0, 0, 10, 10, 0}, {0, 10, 10, 0, 0});
    // Shares the whole edge x = 10 with the square. Points on the outline do not count as inside,
    // so neighbouring fills may meet.
    const MoridoLayer touching = Layer({10, 10, 20, 20, 10}, {0, 10, 10, 0, 0});
    const MoridoLayer inside = Layer({2, 2, 4, 4, 2}, {2, 4, 4, 2, 2});
    // Its outline crosses the square's while none of the two holds a corner of the other.
    const MoridoLayer cross = Layer({-2, -2, 12, 12, -2}, {4, 6, 6, 4, 4});
    struct Case {
        MoridoLayer a, b;
        // The message names the containing polygon first and the one with a point inside it
        // second, so swapping the two layers swaps the numbers.
        std::string message;
    } cases[] = {
        {square, touching, "(passes)"},
        {square, inside, "1 番目と 2 番目の盛土が重なっています。"},
        {inside, square, "2 番目と 1 番目の盛土が重なっています。"},
        {square, cross, "(passes)"},
    };
    for (const Case& c : cases) {
        MoridoData m = Embankment(0, {c.a, c.b});
        // Embankment sets 1 for fixed shapes; only with 0 are these outlines checked as free
        // polygons and against each other.
        m.settingMode = 0;
        EXPECT_EQ(Message(CheckMorido(m)), c.message);
    }
}

TEST(FixedShape, CellsAndAutomaticPointsPerCode)
{
    // The arguments are the shape code, the point index from 0, and true for y or false for x.
    // Auto cells are computed from the layer's other points or the levee's slope, Ref cells take a
    // height from the levee, and Edit cells are typed.
    EXPECT_EQ(FixedCell(1, 2, true), Cell::Auto);
    EXPECT_EQ(FixedCell(2, 0, true), Cell::Ref);
    EXPECT_EQ(FixedCell(3, 0, false), Cell::Auto);
    EXPECT_EQ(FixedCell(3, 2, true), Cell::Ref);
    EXPECT_EQ(FixedCell(4, 2, false), Cell::Auto);
    EXPECT_EQ(FixedCell(5, 3, true), Cell::Ref);
    EXPECT_EQ(FixedCell(7, 1, true), Cell::Edit);

    // Only the heights of points 1 and 2 are given; point 3 takes the height 4 of point 2 and
    // point 4 the height 0 of point 1.
    MoridoLayer base = Layer({0, 5, 15, 20}, {0, 4});
    ComputeAutoPoints(1, base, {});
    EXPECT_EQ(base.y[2], 4.0);
    EXPECT_EQ(base.y[3], 0.0);

    const Levee r = LeveeOf(kLevee);
    // Point 3 takes height 2 from point 2 and then its x from the levee's left slope, (0,0) to
    // (5,4): 5 * 2 / 4 = 2.5. The fourth slot stays 0, as this shape has three points.
    MoridoLayer left = Layer({-6, -3}, {0, 2});
    ApplyReferenceHeights(4, left, r);
    ComputeAutoPoints(4, left, r);
    EXPECT_DOUBLE_EQ(left.x[2], 2.5);
    EXPECT_DOUBLE_EQ(left.y[2], 2.0);
    EXPECT_EQ(left.x[3], 0.0);
    EXPECT_EQ(left.y[3], 0.0);

    // Mirror case: at height 2 the right slope, (15,4) to (20,0), gives x 17.5 for point 1. Here
    // the fourth slot is filled too, with the levee's right toe at 20.
    MoridoLayer right = Layer({0, 25, 26}, {0, 2, 0});
    ApplyReferenceHeights(3, right, r);
    ComputeAutoPoints(3, right, r);
    EXPECT_DOUBLE_EQ(right.x[0], 17.5);
    EXPECT_DOUBLE_EQ(right.y[0], 2.0);
    EXPECT_EQ(right.x[3], 20.0);
}

TEST(FixedShape, ChecksPerCode)
{
    const Levee r = LeveeOf(kLevee);
    // Reference heights are not applied, because the toe's height 0 already equals the levee's
    // base.
    auto side = [&](double top) {
        MoridoLayer l = Layer({0, 25, 26}, {0, top, 0});
        ComputeAutoPoints(3, l, r);
        return l;
    };
    MoridoLayer withLoads = kLevee;
    withLoads.x[4] = 2;   // start, width, intensity: ends at the crest's right corner
    withLoads.y[4] = 8;
    withLoads.surcharge[0] = 10;
    MoridoLayer loadNoWidth = kLevee;
    // x[4] and y[4] stay 0, so the intensity stands without a width.
    loadNoWidth.surcharge[0] = 10;
    MoridoLayer loadTooWide = withLoads;
    loadTooWide.y[4] = 8.01;
    MoridoLayer loadNoIntensity = withLoads;
    loadNoIntensity.surcharge[0] = 0;
    MoridoLayer endsList = kLevee; // an empty row ends the list
    // This second load has no width either. It would be refused like loadNoWidth if the scan did
    // not stop at the empty first row.
    endsList.surcharge[1] = 10;
    // For code 1 the x order allows equal neighbours but the y order is strict. Four equal x
    // values thus pass the order rule and need the separate rule against identical coordinates.
    struct Case {
        int code;
        MoridoLayer l;
        std::string message;
    } cases[] = {
        {1, kLevee, "(passes)"},
        {1, Layer({0, 5, 4, 20}, {0, 4, 4, 0}), "X2≦X3 の関係を満たすように入力してください。\n\nX2 の値 5.000、X3 の値 4.000"},
        {1, Layer({3, 3, 3, 3}, {0, 4, 4, 0}), "全てのｘ座標に対して同一座標を指定しています。"},
        {1, Layer({0, 5, 15, 20}, {4, 4, 4, 4}), "Y1＜Y2 の関係を満たすように入力してください。\n\nY1 の値 4.000、Y2 の値 4.000"},
        {3, side(4), "(passes)"},
        {3, side(4.001), "新堤・旧堤の盛土高さ(0.000～4.000)に対して ｙ座標が範囲外に設定されています。"},
        {3, Layer({17.5, 18, 19.9, 20}, {1, 4, 0, 0}),
         "新堤・旧堤の盛土底版部幅(0.000～20.000)に対して ３番目のｘ座標が範囲外に設定されています。"},
        {2, Layer({4, 8, 12, 15}, {4, 6, 6, 4}),
         "新堤・旧堤の盛土頂版部幅(5.000～15.000)に対して １番目のｘ座標が範囲外に設定されています。"},
        {5, Layer({10, 12, 20, 22}, {4, 4, 4, 0}),
         "新堤・旧堤の盛土高さ(0.000～4.000)に対して ｙ座標が範囲外に設定されています。"},
        {1, withLoads, "(passes)"},
        {1, loadNoWidth, "1 番目の上載荷重が設定されていますが、載荷幅が入力されていません。"},
        {1, loadTooWide, "1 番目の上載荷重の載荷範囲が、盛土頂部幅(10.000)を超えて設定されています。\n\n"
                         "開始位置は点②から測ります：開始位置 2.000 ＋ 載荷幅 8.010 ＝ 10.010"},
        {1, loadNoIntensity, "1 番目の上載荷重が設定されていません。"},
        {1, endsList, "(passes)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Message(CheckFixedShape(c.code, c.l, r)), c.message) << c.code;
}

TEST(FreeShape, PolygonChecks)
{
    // surcharge[k] lies on the segment from point k+1 to k+2, so index 1 is segment 2 to 3. Here
    // that runs from (5,3) to (5,5), which is vertical and has no width to carry a load; in rising
    // it is level and five wide.
    MoridoLayer vertical = Layer({0, 5, 5, 10, 0}, {0, 3, 5, 0, 0});
    vertical.surcharge[1] = 2;
    MoridoLayer rising = Layer({0, 5, 10, 15, 0}, {0, 3, 3, 0, 0});
    rising.surcharge[1] = 2;
    // The rows respect the order of the rules. The outline must return to its start before its
    // points are counted, and in the crossing row (0,0)-(10,4) meets (10,0)-(0,4) at (5,2).
    struct Case {
        MoridoLayer l;
        std::string message;
    } cases[] = {
        {rising, "(passes)"},
        {Layer({1, 5, 10}, {1, 3, 3}), "盛土座標の始点に対して終点を設定してください。"},
        {Layer({0, 5, 0}, {0, 3, 0}), "構成点は４点以上を設定してください。"},
        {Layer({0, 10, 5, 8, 0}, {0, 0, 5, 2, 0}),
         "No (4) のｘ座標が No (3) よりも大きく設定されています。\n\n一度Ｘ座標が減少するように設定した状態では\n\n"
         "再度ｘ座標を増加させる指定は出来ません。"},
        {Layer({0, 5, 10, 15, 0}, {0, 0, 0, 0, 0}), "ｙ座標が全て同じｙ座標で設定されています。"},
        {Layer({0, 10, 10, 0, 0}, {0, 4, 0, 4, 0}), "1～2 と 3～4 の線が交差しています。"},
        {vertical, "2～3間には上載荷重は設定できません。"},
    };
    ToleranceScope wide(1e-4);
    for (const Case& c : cases)
        EXPECT_EQ(Message(CheckFreeShape(c.l)), c.message);
    // The closing point is counted. The unused slots after it also equal the start (0,0) but are
    // not counted; an outline that never returns to its start counts as 0.
    EXPECT_EQ(FreePointCount(rising), 5);
    EXPECT_EQ(FreePointCount(Layer({1}, {1})), 0);
}

TEST(FreeShape, CrossingIgnoresNeighboursAndTouches)
{
    // Closed square: neighbours share a point, the closing segment meets the first.
    const double sx[] = {0, 0, 10, 10, 0};
    const double sy[] = {0, 10, 10, 0, 0};
    int i = 0;
    int j = 0;
    EXPECT_EQ(FindCrossingSegments(sx, sy, 5, i, j), 0);
    // A dent that touches the first segment at its end point only.
    const double tx[] = {0, 5, 10, 5, 0, 0};
    const double ty[] = {0, 5, 0, 5, 0, 0};
    EXPECT_EQ(FindCrossingSegments(tx, ty, 4, i, j), 0);
    // Slanted segments crossing.
    const double cx[] = {0, 10, 10, 0};
    const double cy[] = {0, 5, 0, 6};
    ASSERT_EQ(FindCrossingSegments(cx, cy, 4, i, j), 1);
    EXPECT_EQ(i, 1);
    EXPECT_EQ(j, 3);
}

TEST(FreeShape, InsertAndDeleteShiftPointsAndSurcharges)
{
    MoridoLayer l{};
    // Each slot gets a value that tells where it came from, so a shift by one in either direction
    // shows up in the number itself.
    for (int p = 0; p < kMaxMoridoPoints; ++p)
        l.x[p] = l.y[p] = p + 1;
    for (int k = 0; k < kMoridoSegments; ++k)
        l.surcharge[k] = 100 + k;
    MoridoLayer a = l;
    // The new point is blank, and so is the surcharge of the segment that starts at it. Later
    // values move up one place, and the last surcharge, 119, drops out like the last point.
    InsertFreePoint(a, 2);
    EXPECT_EQ(a.x[2], 0.0);
    EXPECT_EQ(a.x[3], 3.0);
    EXPECT_EQ(a.x[20], 20.0); // point 21's old value dropped
    EXPECT_EQ(a.surcharge[2], 0.0);
    EXPECT_EQ(a.surcharge[3], 102.0);
    EXPECT_EQ(a.surcharge[19], 118.0);
    MoridoLayer b = l;
    // No segment starts at the last point, so the surcharges stay as they are.
    InsertFreePoint(b, 20);
    EXPECT_EQ(b.x[20], 0.0);
    EXPECT_EQ(b.surcharge[19], 119.0);

    MoridoLayer c = l;
    // The reverse shift: later points and surcharges move down one place, and the freed last slots
    // become 0.
    DeleteFreePoint(c, 2);
    EXPECT_EQ(c.x[2], 4.0);
    EXPECT_EQ(c.x[20], 0.0);
    EXPECT_EQ(c.surcharge[2], 103.0);
    EXPECT_EQ(c.surcharge[19], 0.0);
    MoridoLayer d = l;
    DeleteFreePoint(d, 20); // the last point: coordinates cleared, its surcharge kept
    EXPECT_EQ(d.x[20], 0.0);
    EXPECT_EQ(d.y[20], 0.0);
    EXPECT_EQ(d.surcharge[19], 119.0);
}

} // namespace
