// Background grid of the preview figures.
#include "main/toolkit/figures/FigureAxisGrid.h"

#include "FigureAxisGridTest.h"

#include <QFontMetrics>

using namespace figtest;

namespace {

AxisGrid Grid(int minX, int maxX, int minY, int maxY)
{
    AxisGrid g;
    g.SetFrame(10.0, 10.0, 100, 100, maxX, maxY, minX, minY);
    return g;
}

} // namespace

TEST(FigureAxisGrid, LinesAxesAndLabelsAtTheirPlaces)
{
    const AxisGrid g = Grid(-4, 4, -2, 2);
    Recording rec([&](QPainter& p) { g.Draw(p, 50, 70, 150, 130); });

    std::vector<int> xs;
    for (const PaintRecord& r : rec.Of(Kind::Line, kGrey)) {
        EXPECT_EQ(r.pen.style(), Qt::DotLine);
        if (r.p1().x() == r.p2().x()) {
            xs.push_back(int(r.p1().x()));
            EXPECT_EQ(r.p1().y(), 70);
            EXPECT_EQ(r.p2().y(), 130);
        } else { // horizontal lines from the first to the last vertical line
            EXPECT_EQ(r.p1().x(), 60);
            EXPECT_EQ(r.p2().x(), 140);
        }
    }
    EXPECT_EQ(xs, (std::vector<int>{60, 80, 120, 140}));  // no grid line on the axis
    const auto axes = rec.Of(Kind::Line, kRed);
    ASSERT_EQ(axes.size(), 2u);
    EXPECT_EQ(Points(axes[0]), QPolygon({QPoint(60, 100), QPoint(140, 100)}));
    EXPECT_EQ(Points(axes[1]), QPolygon({QPoint(100, 70), QPoint(100, 130)}));

    EXPECT_EQ(rec.dev.texts(), (QStringList{"-4", "-2", "0", "2", "4", "-2", "0", "2"}));
    const PaintRecord* zero = rec.dev.findText("0");
    ASSERT_TRUE(zero);
    EXPECT_EQ(zero->pen.color(), kRed);
    const QFontMetrics fm(zero->font, &rec.dev);
    const int sw = fm.horizontalAdvance(' ');
    EXPECT_EQ(zero->rect.left(), 100 - sw / 2);  // centred under its line, just below the area
    EXPECT_EQ(zero->rect.top(), 132);
    const PaintRecord* minus4 = rec.dev.findText("-4");
    EXPECT_EQ(minus4->pen.color(), kGrey);
    EXPECT_EQ(minus4->rect.left(), 60 - 2 * sw / 2);
    // Row labels stand left of the first vertical line, centred on their line.
    const auto texts = rec.Of(Kind::Text);
    const PaintRecord& rowLabel = texts[5];  // "-2" of the y axis at Y = 120
    EXPECT_EQ(rowLabel.rect.left(), 60 - 2 * sw - 2);
    EXPECT_EQ(rowLabel.rect.top(), 120 - fm.height() / 2);
}

TEST(FigureAxisGrid, OutsideLinesSkippedAndEmptyAreaDrawsNothing)
{
    const AxisGrid g = Grid(-8, 8, -2, 2);
    Recording rec([&](QPainter& p) { g.Draw(p, 50, 70, 150, 130); });
    EXPECT_EQ(rec.dev.texts(), (QStringList{"-4", "-2", "0", "2", "4", "-2", "0", "2"}));
    // The ends of the horizontal lines fall back to the area's edges when the end lines are outside.
    for (const PaintRecord& r : rec.Of(Kind::Line, kGrey)) {
        if (r.p1().y() != r.p2().y())
            continue;
        EXPECT_EQ(Points(r), QPolygon({QPoint(50, r.p1().y()), QPoint(150, r.p1().y())}));
    }

    Recording empty([&](QPainter& p) { g.Draw(p, 50, 70, 40, 130); });
    EXPECT_TRUE(empty.dev.records().empty());
}

TEST(FigureAxisGrid, HugeRangesAreThinnedKeepingEndsAndZero)
{
    const std::vector<long long> v = AxisGrid::LineValues(-100000000, 100000000, 2);
    ASSERT_LE(v.size(), 410u);
    EXPECT_EQ(v.front(), -100000000);
    EXPECT_EQ(v.back(), 100000000);
    EXPECT_TRUE(std::is_sorted(v.begin(), v.end()));
    EXPECT_NE(std::find(v.begin(), v.end(), 0), v.end());
    EXPECT_EQ(AxisGrid::LineValues(-2, 10, 2), (std::vector<long long>{-2, 0, 2, 4, 6, 8, 10}));
    EXPECT_EQ(AxisGrid::LineValues(-2, 2, 0).size(), 5u);  // a step below 1 counts as 1
}

TEST(FigureAxisGrid, ExtentsWidenToTheNextGridMultiple)
{
    struct Case { double v; double below; double above; };
    const Case cases[] = {{-5, -6, 0}, {10, 0, 12}, {0, -2, 2}, {-6, -8, 0}, {9, 0, 10}, {1e300, 0, 1e8 + 2}};
    for (const Case& c : cases) {
        EXPECT_EQ(figure::GridBelow(c.v, 2.0), c.below) << c.v;
        EXPECT_EQ(figure::GridAbove(c.v, 2.0), c.above) << c.v;
    }
    // Spring and arrow spacing: 30 wide gives one at the middle, 40 wide three from left + 5.
    EXPECT_EQ(figure::SpacedPositions(100, 130, 15, -1000, 1000), (std::vector<int>{115}));
    EXPECT_EQ(figure::SpacedPositions(100, 140, 15, -1000, 1000), (std::vector<int>{105, 120, 135}));
    EXPECT_EQ(figure::SpacedPositions(0, 16000000, 15, 100, 130).size(), 2u);  // only what shows
}
