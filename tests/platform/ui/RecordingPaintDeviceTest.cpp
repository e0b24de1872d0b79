/*
 * Paints a line, a polyline, a polygon, a filled rectangle and a text through an ordinary
 * QPainter, then compares what the device recorded. Records keep drawing order, so the indices
 * below follow the calls above them. Each is expected to hold the painter state of its own call.
 */
#include "platform/ui/RecordingPaintDevice.h"

#include <QFontMetrics>

#include <gtest/gtest.h>

namespace {

using ui::PaintRecord;

TEST(RecordingPaintDevice, RecordsPrimitivesInDevicePixels)
{
    ui::RecordingPaintDevice dev(QSize(200, 100), 96);
    EXPECT_EQ(dev.logicalDpiX(), 96);
    {
        // The inner scope destroys the painter, which ends painting before the records are read.
        QPainter p(&dev);
        p.setPen(QPen(Qt::red, 2, Qt::DotLine));
        p.drawLine(1, 2, 30, 40);
        p.translate(10, 20); // the transform is applied to what is recorded
        p.drawPolyline(QPolygon({QPoint(0, 0), QPoint(5, 5), QPoint(10, 0)}));
        p.setBrush(Qt::blue);
        p.drawPolygon(QPolygon({QPoint(0, 0), QPoint(5, 5), QPoint(10, 0)}), Qt::WindingFill);
        p.fillRect(QRect(0, 0, 4, 3), Qt::green);
        p.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
        p.drawText(QPoint(3, 15), QStringLiteral("基礎幅"));
    }
    const auto& r = dev.records();
    // Five drawing calls give five records; pen, brush, transform and composition changes add
    // none. Stopping here on a mismatch keeps the indexing below in range.
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(r[0].kind, PaintRecord::Kind::Line);
    EXPECT_EQ(r[0].p1(), QPointF(1, 2));
    EXPECT_EQ(r[0].p2(), QPointF(30, 40));
    EXPECT_EQ(r[0].pen.color(), QColor(Qt::red));
    EXPECT_EQ(r[0].pen.style(), Qt::DotLine);
    EXPECT_EQ(r[1].kind, PaintRecord::Kind::Polyline);
    // Shifted by (10, 20): the middle point (5, 5) becomes (15, 25).
    EXPECT_EQ(r[1].points, QPolygonF({QPointF(10, 20), QPointF(15, 25), QPointF(20, 20)}));
    EXPECT_EQ(r[2].kind, PaintRecord::Kind::Polygon);
    EXPECT_EQ(r[2].fillRule, Qt::WindingFill);
    EXPECT_EQ(r[2].brush.color(), QColor(Qt::blue));
    EXPECT_EQ(r[3].kind, PaintRecord::Kind::Rect);
    EXPECT_EQ(r[3].rect, QRectF(10, 20, 4, 3));
    EXPECT_EQ(r[3].brush.color(), QColor(Qt::green));
    EXPECT_EQ(r[4].kind, PaintRecord::Kind::Text);
    EXPECT_EQ(r[4].text, QStringLiteral("基礎幅"));
    EXPECT_EQ(r[4].p1(), QPointF(13, 35));
    // The text point is on the baseline, 15 + 20 = 35, so the rectangle's top is one ascent
    // higher, measured with the device's own metrics.
    EXPECT_EQ(r[4].rect.top(), 35 - QFontMetrics(r[4].font, &dev).ascent());
    EXPECT_EQ(r[4].composition, QPainter::RasterOp_SourceAndDestination);
    EXPECT_EQ(dev.texts(), QStringList({QStringLiteral("基礎幅")}));
    EXPECT_EQ(dev.recordsOf(PaintRecord::Kind::Line).size(), 1u);
    dev.clear();
    EXPECT_TRUE(dev.records().empty());
}

} // namespace
