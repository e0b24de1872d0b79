// Culvert plan: blocks by foundation width, inner lines, joints and the block hit list.
#include "main/toolkit/figures/KeijyoTateDisp.h"

#include "FigureAxisGridTest.h"

#include <limits>

using namespace figtest;

namespace {

// The expected pixels below rest on a drawing area of 20 .. 320 across and 20 .. 220 down, 300 by
// 200, with its middle at x = 170.
const QRect kKeijyoFrame(0, 0, 340, 240);

// Two spans of two 3 m blocks; sections 0 and 1 one-cell boxes with the given foundation widths.
KeijyoTateDisp Plan(double width0, double width1)
{
    KeijyoTateDisp f;
    f.keijyoTate.spanCount = 2;
    for (int i = 0; i < 2; ++i) {
        f.keijyoTate.blockCount[i] = 2;
        for (int j = 0; j < 2; ++j)
            f.keijyoTate.blockLength[i][j] = 3;
    }
    // Only the second block of the first span uses section 1; the other three stay with section 0.
    // Plan(2, 4) therefore has the widths 2, 4, 2, 2 from left to right.
    f.keijyoTate.blockSection[0][1] = 1;
    // A one-cell box has its inner faces at half this width, 1 m on each side of the axis.
    f.keijyoTate.innerWidth = 2;
    for (int s = 0; s < 2; ++s)
        f.sections[s].typeCode = 1;
    f.sections[0].footingWidth = width0;
    f.sections[1].footingWidth = width1;
    return f;
}

bool HasLine(const std::vector<PaintRecord>& rs, QPoint a, QPoint b)
{
    // The end points must come in the order drawn: a line from b to a does not match. Testing the
    // kind allows unfiltered records to be passed.
    for (const PaintRecord& r : rs)
        if (r.kind == Kind::Line && Points(r) == QPolygon({a, b}))
            return true;
    return false;
}

} // namespace

TEST(KeijyoTateDisp, BlocksInSpanOrderWithJointLines)
{
    KeijyoTateDisp f = Plan(4, 4);
    Recording rec([&](QPainter& p) { f.Draw(p, kKeijyoFrame); });

    // x from -2 to 14, y from -2 to 6; the axis at data y = 2.
    EXPECT_EQ(rec.dev.texts(), (QStringList{"-2", "0", "2", "4", "6", "8", "10", "12", "14", "-2", "0", "2", "4", "6"}));
    // Four blocks of 3 m give 0 .. 12, widened to -2 .. 14, which is 16 units at 18.75 pixels. The
    // width 4 gives 0 .. 4, widened to -2 .. 6, which is 8 units at 25 pixels.
    const double xs = 300.0 / 16;
    const double ys = 200.0 / 8;
    // The plan is centred on x = 170: half its width, 150, to the left, then the 2 units before
    // zero, int(37.5) = 37, back to the right, giving 57.
    const int ox = 170 - int(16 * xs * 0.5) + int(2 * xs);
    const int oy = 220 - int(2 * ys);
    // The axis lies half the foundation width above data y = 0: oy is 220 - 50 = 170, so the axis
    // is at 120 and the blocks reach from 70 to 170.
    const int axis = oy - int(2 * ys);
    const int half = int(2 * ys);
    ASSERT_EQ(f.blockRects.size(), 4);
    for (int k = 0; k < 4; ++k) {
        const QRect& r = f.blockRects[k];
        EXPECT_EQ(r.left(), ox + int(3 * k * xs));
        // QRect::right() is the last column inside, one less than the drawn edge, hence the + 1.
        // Edges are truncated from the running length, not summed from rounded widths, so
        // neighbours meet exactly: block 0 ends and block 1 starts at 57 + 56 = 113.
        EXPECT_EQ(r.right() + 1, ox + int(3 * (k + 1) * xs));
        EXPECT_EQ(r.top(), axis - half);
        EXPECT_EQ(r.bottom() + 1, axis + half);
    }
    EXPECT_TRUE(f.blockRects[2].contains(f.blockRects[2].center()));
    EXPECT_FALSE(f.blockRects[1].contains(f.blockRects[2].topLeft()));  // a joint belongs to the next block

    const std::vector<PaintRecord>& all = rec.dev.records();
    const int joint1 = f.blockRects[0].right() + 1;  // inside span 1: light grey
    const int span2 = f.blockRects[1].right() + 1;   // between the spans: full-height black line
    bool greyJoint = false;
    // The dotted grid lines have the same grey, so the solid pen style is what marks a joint.
    for (const PaintRecord& r : rec.Of(Kind::Line, kGrey))
        greyJoint |= r.pen.style() == Qt::SolidLine && Points(r) == QPolygon(QList<QPoint>{{joint1, axis - half}, {joint1, axis + half}});
    EXPECT_TRUE(greyJoint);
    EXPECT_TRUE(HasLine(rec.Of(Kind::Line, Qt::black), {span2, axis - half}, {span2, axis + half}));
    EXPECT_TRUE(HasLine(all, {ox, axis - half}, {ox, axis + half}));
    const int end = f.blockRects[3].right() + 1;
    EXPECT_TRUE(HasLine(rec.Of(Kind::Line, Qt::black), {end, axis - half}, {end, axis + half}));
    // Inner faces of a one-cell box, blue dotted, 1 m each side of the axis.
    const auto inner = rec.Of(Kind::Line, kBlue);
    // Two lines for each of the four blocks, the upper one first: 120 - 25 = 95 and 120 + 25 = 145
    // here.
    ASSERT_EQ(inner.size(), 8u);
    EXPECT_EQ(inner[0].pen.style(), Qt::DotLine);
    EXPECT_EQ(inner[0].p1().y(), axis - int(1 * ys));
    EXPECT_EQ(inner[1].p1().y(), axis + int(1 * ys));
}

TEST(KeijyoTateDisp, WidthStepsCloseAndTheGreyJointSpansTheNarrowerBlock)
{
    KeijyoTateDisp f = Plan(2, 4);  // the second block of each span is wider
    Recording rec([&](QPainter& p) { f.Draw(p, kKeijyoFrame); });
    const QRect& narrow = f.blockRects[0];
    const QRect& wide = f.blockRects[1];
    // The right edge of the narrow block is also the left edge of the wide one, so the step lines
    // and the joint share this x.
    const int x = narrow.right() + 1;
    const auto black = rec.Of(Kind::Line, Qt::black);
    // A step line runs from the left block's edge to the right block's, once above and once below
    // the axis; without the pair the outline would stay open where the width changes.
    EXPECT_TRUE(HasLine(black, {x, narrow.top()}, {x, wide.top()}));
    EXPECT_TRUE(HasLine(black, {x, narrow.bottom() + 1}, {x, wide.bottom() + 1}));
    bool grey = false;
    for (const PaintRecord& r : rec.Of(Kind::Line, kGrey))
        grey |= r.pen.style() == Qt::SolidLine && Points(r) == QPolygon(QList<QPoint>{{x, narrow.top()}, {x, narrow.bottom() + 1}});
    EXPECT_TRUE(grey);

    // A narrower following block draws the grey line across its own width.
    KeijyoTateDisp g = Plan(4, 2);
    Recording rec2([&](QPainter& p) { g.Draw(p, kKeijyoFrame); });
    // With the widths swapped, the second block sets the joint's length, while its left edge is
    // still the shared x.
    const QRect& second = g.blockRects[1];
    grey = false;
    for (const PaintRecord& r : rec2.Of(Kind::Line, kGrey))
        grey |= r.pen.style() == Qt::SolidLine &&
                Points(r) == QPolygon(QList<QPoint>{{second.left(), second.top()}, {second.left(), second.bottom() + 1}});
    EXPECT_TRUE(grey);
}

TEST(KeijyoTateDisp, HalfWidthsBySectionType)
{
    KeijyoTateDisp f;
    f.keijyoTate.spanCount = 1;
    f.keijyoTate.blockCount[0] = 1;
    f.keijyoTate.innerWidth = 2.0;
    f.keijyoTate.innerWidth2 = 1.5;
    f.keijyoTate.outerDiameter = 1.2;
    // s refers into f, so changing it between the cases changes what the half-width methods read.
    SectionPage& s = f.sections[0];
    s.footingWidth = 6;
    s.middleWallThickness = 0.4;
    s.innerWidth1 = 1.8;
    s.innerWidth2 = 1.4;
    struct Case { int type; double above; double below; double wall; };
    // Type 1 halves the plan's innerWidth, 5 the section's innerWidth1, and 3 and 8 the outer
    // diameter, 1.2 / 2 = 0.6. Types 2 and 6 put a whole cell on each side of half the middle
    // wall: 2.0 + 0.2 = 2.2 above and 1.5 + 0.2 = 1.7 below for type 2, and 1.8 + 0.2 and 1.4 +
    // 0.2 for type 6. Type 9 yields zeros.
    const Case cases[] = {{1, 1.0, 1.0, 0}, {2, 2.2, 1.7, 0.2}, {5, 0.9, 0.9, 0}, {6, 2.0, 1.6, 0.2},
                          {3, 0.6, 0.6, 0}, {8, 0.6, 0.6, 0},   {9, 0, 0, 0}};
    for (const Case& c : cases) {
        s.typeCode = c.type;
        // The outer half width is footingWidth / 2 = 3 whatever the type.
        EXPECT_DOUBLE_EQ(f.OuterHalfWidth(0, 0), 3.0);
        EXPECT_DOUBLE_EQ(f.InnerHalfWidthAbove(0, 0), c.above) << c.type;
        EXPECT_DOUBLE_EQ(f.InnerHalfWidthBelow(0, 0), c.below) << c.type;
        EXPECT_DOUBLE_EQ(f.MiddleWallHalf(0, 0), c.wall) << c.type;
    }
    // A section index beyond the definitions reads as an empty section.
    f.keijyoTate.blockSection[0][0] = 57;
    EXPECT_EQ(f.OuterHalfWidth(0, 0), 0.0);

    // Two-cell box: inner lines 2.2 above and 1.7 below the axis, walls at +-0.2.
    f.keijyoTate.blockSection[0][0] = 0;
    f.keijyoTate.blockLength[0][0] = 4;
    s.typeCode = 2;
    Recording rec([&](QPainter& p) { f.Draw(p, kKeijyoFrame); });
    const auto inner = rec.Of(Kind::Line, kBlue);
    ASSERT_EQ(inner.size(), 4u);
    // The width 6 gives 0 .. 6, widened to -2 .. 8, so 10 units share 200 pixels, 20 each. The
    // axis is 3 units, 60 pixels, below the top of the block.
    const int axis = f.blockRects[0].top() + int(3 * 200.0 / 10);
    const double ys = 200.0 / 10;
    // The order is the cell face above, the cell face below, the wall below, then the wall above:
    // 44 up, 34 down, 4 down and 4 up.
    EXPECT_EQ(inner[0].p1().y(), axis - int(2.2 * ys));
    EXPECT_EQ(inner[1].p1().y(), axis + int(1.7 * ys));
    EXPECT_EQ(inner[2].p1().y(), axis + int(0.2 * ys));
    EXPECT_EQ(inner[3].p1().y(), axis - int(0.2 * ys));
}

TEST(KeijyoTateDisp, AnyRecordContentDrawsBoundedFiniteFigures)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (double v : {0.0, 1e300, -1e300, inf, nan, -5.0}) {
        // v enters as a foundation width here and as a block length and a wall thickness below, so
        // it reaches the scales of both directions as well as the inner lines.
        KeijyoTateDisp f = Plan(v, 4);
        // The counts and the section index -1 do not fit the arrays, so drawing has to limit each
        // of them before using it.
        f.keijyoTate.spanCount = 500;
        f.keijyoTate.blockCount[1] = 77;
        f.keijyoTate.blockCount[2] = -3;
        f.keijyoTate.blockLength[0][1] = v;
        f.keijyoTate.blockSection[1][1] = -1;
        f.sections[1].typeCode = 2;
        f.sections[1].middleWallThickness = v;
        Recording rec([&](QPainter& p) { f.Draw(p, kKeijyoFrame); });
        EXPECT_TRUE(AllCoordinatesSane(rec.dev)) << v;
        // blockRects has at most one entry per block the arrays can hold, however large the counts
        // are.
        EXPECT_LE(f.blockRects.size(), kMaxSpans * kMaxBlocks);
    }
    KeijyoTateDisp empty;
    Recording rec([&](QPainter& p) { empty.Draw(p, kKeijyoFrame); });
    EXPECT_TRUE(empty.blockRects.isEmpty());
    // Without blocks both ranges are 0 .. 0, and each end still widens by one 2 m step, so the
    // frame shows -2 .. 2 both ways.
    EXPECT_EQ(rec.dev.texts(), (QStringList{"-2", "0", "2", "-2", "0", "2"}));
}
