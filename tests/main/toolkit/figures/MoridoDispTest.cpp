// Embankment preview figures: layers, surcharges, check positions, displacements and strip loads.
#include "main/toolkit/figures/ChinkaLoadDisp.h"
#include "main/toolkit/figures/KentouDisp.h"
#include "main/toolkit/figures/MoridoDisp.h"

#include "FigureAxisGridTest.h"

#include <QImage>

#include <limits>

using namespace figtest;

namespace {

// Draws each figure into a recording device or an image and compares the result with pixel
// positions worked out again from the figure's own scale and origin. Those are read only after
// DrawFigure has run. The figures hold a pointer to the embankment data, so the data is a local
// that outlives the drawing and can be changed between calls. The later cases use figures with
// more inputs: check positions, displacements, strip loads, and finally extreme values in all of
// them.
const QRect kMoridoFrame(0, 0, 340, 240);

void SetPoints(MoridoLayer& l, std::initializer_list<QPointF> pts)
{
    // Slots past the end of the list keep what they held, so a shorter list written over a longer
    // one leaves old points behind. The list must fit the layer's arrays.
    int k = 0;
    for (const QPointF& p : pts) {
        l.x[k] = p.x();
        l.y[k] = p.y();
        ++k;
    }
}

// Fixed type 5: the existing levee and two side fills.
MoridoData Type5()
{
    // Zeroing matters: surcharges and point slots not set below must read as 0.
    MoridoData m = {};
    m.settingMode = 1;
    m.moridoType = 5;
    m.layerCount = 3;
    SetPoints(m.layer[0], {{-10, 0}, {-3, 4}, {3, 4}, {10, 0}});
    SetPoints(m.layer[1], {{-16, 0}, {-12, 2}, {-8, 2}});
    SetPoints(m.layer[2], {{8, 2}, {12, 2}, {16, 0}});
    m.layer[2].surcharge[0] = 10;
    m.layer[2].x[4] = 1;  // start offset from the base point
    m.layer[2].y[4] = 2;  // width
    return m;
}

} // namespace

TEST(MoridoDisp, FixedTypeLayersBorrowTheLeveePoints)
{
    const MoridoData m = Type5();
    MoridoDisp f;
    f.moridoData = &m;
    // Layer 1 stores three points but yields four: the levee's left toe (-10, 0) comes first.
    // Layer 2 mirrors this, with the right toe (10, 0) last.
    EXPECT_EQ(f.LayerPolygon(1), QPolygonF({{-10, 0}, {-16, 0}, {-12, 2}, {-8, 2}}));
    EXPECT_EQ(f.LayerPolygon(2), QPolygonF({{8, 2}, {12, 2}, {16, 0}, {10, 0}}));
    EXPECT_EQ(f.LayerPolygon(0), QPolygonF({{-10, 0}, {-3, 4}, {3, 4}, {10, 0}}));

    Recording rec([&](QPainter& p) { f.DrawFigure(p, kMoridoFrame); });
    EXPECT_EQ(f.xScale, f.yScale);  // the embankment keeps its proportions
    const auto fills = rec.Of(Kind::Polygon);
    ASSERT_EQ(fills.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(fills[i].brush.color(), MoridoLayerColor(i));
        EXPECT_EQ(fills[i].composition, QPainter::RasterOp_SourceAndDestination);
    }
    auto map = [&](double x, double y) {
        // The offset is cut toward zero before the origin is added. Cutting the sum instead can
        // differ by a pixel left of the origin: int(-12.3) + 170 is 158, but int(157.7) is 157.
        return QPoint(int(x * f.xScale) + f.origin.x(), f.origin.y() - int(y * f.yScale));
    };
    EXPECT_EQ(Points(fills[1]), QPolygon({map(-10, 0), map(-16, 0), map(-12, 2), map(-8, 2)}));
    // Layer 2's surcharge stands 0.5 m high on its own point 0, from 1 m to 3 m beyond it.
    const auto red = rec.Of(Kind::Polyline, kRed);
    ASSERT_FALSE(red.empty());
    const QPoint base = map(8, 2);
    // Offset and base are truncated separately, so this is not map(9, 2). With a scale of 9.7, 9 +
    // 77 gives 86 while int(87.3) gives 87.
    const int left = int(1 * f.xScale) + base.x();
    const int right = int(3 * f.xScale) + base.x();
    const int top = base.y() - int(0.5 * f.yScale);
    EXPECT_EQ(Points(red[0]), QPolygon(QList<QPoint>{{left, base.y()}, {left, top}, {right, top}, {right, base.y()}, {left, base.y()}}));
}

TEST(MoridoDisp, FreeOutlineClosesAtTheLastReturnToItsStart)
{
    MoridoData m = {};
    m.settingMode = 0;
    m.layerCount = 2;
    SetPoints(m.layer[0], {{-5, 0}, {-2, 3}, {2, 3}, {5, 0}, {-5, 0}});
    // This outline meets its start at index 4 and again at index 7. The expected size of 8 shows
    // that the later return ends it.
    SetPoints(m.layer[1], {{-5, 0}, {-2, 3}, {2, 3}, {5, 0}, {-5, 0}, {6, 0}, {6, 1}, {-5, 0}});
    MoridoDisp f;
    f.moridoData = &m;
    EXPECT_EQ(f.LayerPolygon(0).size(), 5);
    EXPECT_EQ(f.LayerPolygon(1).size(), 8);
    // The fifth point replaces the one that closed the outline, and the slots after it are still
    // (0, 0), so no point equals the start.
    SetPoints(m.layer[0], {{-5, 0}, {-2, 3}, {2, 3}, {5, 0}, {5, 1}});
    EXPECT_TRUE(f.LayerPolygon(0).isEmpty());  // never returns: not filled

    // Free surcharges: a raised line 0.5 m above the segment with arrows at both ends.
    m.layer[1].surcharge[1] = 5;
    Recording rec([&](QPainter& p) { f.DrawFigure(p, kMoridoFrame); });
    std::vector<PaintRecord> raised;  // solid red: not the dotted axes
    for (const PaintRecord& r : rec.Of(Kind::Line, kRed))
        if (r.pen.style() == Qt::SolidLine)
            raised.push_back(r);
    ASSERT_EQ(raised.size(), 3u);  // the line, then the two arrow shafts
    // Surcharge 1 belongs to the segment from point 1 to point 2, which lies at y = 3. The full
    // height 3.5 is scaled and then truncated, not 3 and 0.5 apart.
    const int y3 = f.origin.y() - int(3.5 * f.yScale);
    EXPECT_EQ(Points(raised[0]), QPolygon(QList<QPoint>{{f.origin.x() + int(-2 * f.xScale), y3}, {f.origin.x() + int(2 * f.xScale), y3}}));
}

TEST(MoridoDisp, OverlappingLayersDarkenEachOther)
{
    MoridoData m = {};
    m.layerCount = 5;
    SetPoints(m.layer[2], {{-6, 0}, {-6, 6}, {2, 6}, {2, 0}, {-6, 0}});
    SetPoints(m.layer[4], {{-2, 0}, {-2, 6}, {6, 6}, {6, 0}, {-2, 0}});
    MoridoDisp f;
    f.moridoData = &m;
    // The image is not filled first, so the exact colours below also need DrawFigure to paint its
    // own background before the masked fills.
    QImage img(340, 240, QImage::Format_RGB32);
    {
        // The painter must end before the pixels are read, hence the inner scope.
        QPainter p(&img);
        f.DrawFigure(p, img.rect());
    }
    auto at = [&](double x, double y) {
        return img.pixelColor(int(x * f.xScale) + f.origin.x(), f.origin.y() - int(y * f.yScale));
    };
    EXPECT_EQ(at(-4, 3), QColor(255, 255, 128));
    EXPECT_EQ(at(4, 3), QColor(128, 128, 255));
    // Per channel, 255 & 128 is 128 and 128 & 255 is 128, so the overlap is grey whichever layer
    // is drawn first.
    EXPECT_EQ(at(0, 3), QColor(128, 128, 128));  // bitwise AND of both colours
}

TEST(KentouDisp, PositionsStretchTheEmbankmentToTheFrame)
{
    const MoridoData m = Type5();
    KentouDisp f;
    f.moridoData = &m;
    Recording none([&](QPainter& p) { f.DrawFigure(p, kMoridoFrame); });
    EXPECT_EQ(f.xScale, f.yScale);

    KentouDisp g;
    g.moridoData = &m;
    g.kentou.posCount = 2;
    g.kentou.position[0] = -4;
    g.kentou.position[1] = 20;  // widens the x range beyond the embankment
    Recording rec([&](QPainter& p) { g.DrawFigure(p, kMoridoFrame); });
    // The embankment ends at 16, so position 20 sets the range, with 2 added beyond it.
    EXPECT_EQ(g.maxX, 22);
    EXPECT_NE(g.xScale, g.yScale);
    EXPECT_EQ(g.frameRect.Height(), int(std::round((std::fabs(g.minY) + g.maxY) * g.yScale)));
    const auto marks = rec.Of(Kind::Polyline, kBlue);
    ASSERT_EQ(marks.size(), 2u);
    const int x = g.origin.x() + int(-4 * g.xScale);
    // A closed triangle with its tip on the ground line, 10 px high and 6 px wide; the label below
    // rests on its flat side.
    EXPECT_EQ(Points(marks[0]), QPolygon(QList<QPoint>{{x, g.origin.y()}, {x + 3, g.origin.y() - 10}, {x - 3, g.origin.y() - 10}, {x, g.origin.y()}}));
    const PaintRecord* label = rec.dev.findText("1");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->pen.color(), kDarkGrey);
    EXPECT_EQ(label->composition, QPainter::CompositionMode_SourceOver);  // text is never masked
    EXPECT_EQ(label->rect.bottom(), g.origin.y() - 10);
}

TEST(KentouDisp, GroundDisplacementsDrawnDownwardWithoutEmbankment)
{
    KentouDisp f;
    f.showDisplacement = 1;
    f.kentou.posCount = 3;
    const double pos[] = {-10, 0, 10};
    const double sokuji[] = {0.01, 0.05, 0.02};
    const double chinka[] = {0.1, 0.25, 0.08};
    const double lateral[] = {-0.05, 0, 0.05};
    for (int i = 0; i < 3; ++i) {
        f.kentou.position[i] = pos[i];
        f.kentou.sokujiChinka[i] = sokuji[i];
        f.kentou.chinka[i] = chinka[i];
        f.kentou.sokuhouHeni[i] = lateral[i];
    }
    Recording rec([&](QPainter& p) { f.DrawFigure(p, kMoridoFrame); });
    EXPECT_TRUE(rec.Of(Kind::Polygon).empty());
    EXPECT_EQ(f.minY, -0.05);
    // The depth is the largest sum of both settlements at one position: 0.11, 0.30 and 0.10 here.
    // The sum of two doubles need not be exactly 0.3, hence the tolerant comparison.
    EXPECT_DOUBLE_EQ(f.maxY, 0.3);
    EXPECT_EQ(f.origin.y(), f.frameRect.bottom - int(0.3 * f.yScale));
    const auto blue = rec.Of(Kind::Polyline, kBlue);
    ASSERT_EQ(blue.size(), 4u);  // three marks and the settlement line
    const int x = f.origin.x();
    EXPECT_EQ(blue[3].points[1], QPointF(x, f.origin.y() + int(0.3 * f.yScale)));
    const auto magenta = rec.Of(Kind::Polyline, QColor(255, 0, 255));
    ASSERT_EQ(magenta.size(), 1u);
    // Values grow downward from the origin, so a negative lateral displacement lands above it.
    EXPECT_EQ(magenta[0].points[0].y(), f.origin.y() + int(-0.05 * f.yScale));
    EXPECT_EQ(rec.dev.texts().mid(rec.dev.texts().size() - 3), (QStringList{"1", "2", "3"}));
}

TEST(ChinkaLoadDisp, StripLoadsStackedLastLoadLowest)
{
    struct Case { int loads; double unit; };
    // Three loads of height 1 reach 3 and eight of height 0.5 reach 4, yet both cases expect the
    // same y range of 4.
    for (const Case c : {Case{3, 1.0}, Case{8, 0.5}}) {
        ChinkaLoadDisp f;
        f.load.loadCount = c.loads;
        for (int i = 0; i < c.loads; ++i) {
            // The strips nest, each 1 m shorter at both ends, so a band drawn for the wrong load
            // shows up in its left edge.
            f.load.loadStart[i] = -10 + i;
            f.load.loadEnd[i] = 10 - i;
        }
        Recording rec([&](QPainter& p) { f.DrawFigure(p, kMoridoFrame); });
        EXPECT_EQ(f.minY, 0);
        EXPECT_EQ(f.maxY, 4);
        const auto bands = rec.Of(Kind::Polygon, QColor(128, 0, 0));
        ASSERT_EQ(int(bands.size()), c.loads);
        for (int i = 0; i < c.loads; ++i) {
            // With three loads, load 0 gets level 3 and spans heights 2 to 3, while load 2 gets
            // level 1 and stands on the axis.
            const int level = c.loads - i;
            EXPECT_EQ(f.bandLevel[i], level);
            const QRect box = Points(bands[i]).boundingRect();
            EXPECT_EQ(box.bottom(), f.origin.y() - int((level - 1) * c.unit * f.yScale));
            EXPECT_EQ(box.top(), f.origin.y() - int(level * c.unit * f.yScale));
            EXPECT_EQ(box.left(), f.origin.x() + int((-10 + i) * f.xScale));
            EXPECT_EQ(bands[i].brush.color(), MoridoLayerColor(i));
        }
        for (const PaintRecord& t : rec.Of(Kind::Text))  // numbers only under the x axis
            EXPECT_GT(t.rect.top(), f.frameRect.bottom);
    }
}

TEST(MoridoDisp, AnyRecordContentDrawsBoundedFiniteFigures)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // 1e-300 passes a test for zero but still ruins a scale: 340 / 1e-300 is 3.4e302.
    const double values[] = {0, 1e300, -1e300, inf, -inf, nan, 1e-300};
    for (double v : values) {
        MoridoData m = Type5();
        m.moridoType = 42;
        m.layerCount = 999;
        for (int k = 0; k < kMaxMoridoPoints; ++k)
            m.layer[3].x[k] = m.layer[3].y[k] = v;
        m.layer[1].x[1] = v;
        m.layer[2].surcharge[0] = v;
        m.layer[2].y[4] = v;
        // Copied after the bad values are in, so the free outline meets the same ones as the fixed
        // type.
        MoridoData free = m;
        free.settingMode = 0;
        // This class takes embankment, position and load data alike, so one array can drive all
        // the figure kinds.
        ChinkaLoadDisp figs[4];
        figs[0].moridoData = &m;
        figs[1].moridoData = &free;
        figs[2].kentou.posCount = 1000;
        figs[2].kentou.position[1] = v;
        figs[2].kentou.chinka[2] = v;
        figs[2].showDisplacement = 1;
        figs[3].load.loadCount = 100000;
        figs[3].load.loadEnd[3] = v;
        for (ChinkaLoadDisp& f : figs) {
            Recording rec([&](QPainter& p) { f.DrawFigure(p, kMoridoFrame); });
            EXPECT_TRUE(AllCoordinatesSane(rec.dev)) << v;
            // A load count of 100000 drawn as given would pass this limit, so counts have to be
            // bounded too.
            EXPECT_LT(rec.dev.records().size(), 20000u);
        }
    }
}
