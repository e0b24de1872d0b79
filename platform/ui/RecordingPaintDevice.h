#pragma once
// A paint device that draws nothing and records what was painted, for figure and caption tests:
//
//     ui::RecordingPaintDevice dev(QSize(300, 200));
//     { QPainter p(&dev); figure.paint(p); }
//     for (const ui::PaintRecord& r : dev.records()) ...    // in paint order
//     dev.texts();                                           // just the text runs
//
// Every record is in device pixels: the painter's transform at the time of the call is applied.
// Lines are recorded one record per line (2 points); polylines and polygons with all vertices;
// rectangles (also fillRect) and ellipses with `rect` and their 4 corners; texts with the left end
// of their baseline in points[0] and the run's box in `rect` (top = baseline - ascent, height =
// ascent + descent, from the integer QFontMetrics of the font on this device).
// Pen, brush, font and composition mode are those in effect for the call.
#include <QBrush>
#include <QFont>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace ui {

struct PaintRecord {
    enum class Kind { Line, Polyline, Polygon, Rect, Ellipse, Path, Text, Image };
    Kind kind = Kind::Line;
    QPolygonF points;
    QRectF rect;
    QString text;
    QPen pen;
    QBrush brush;
    QFont font;
    QPainter::CompositionMode composition = QPainter::CompositionMode_SourceOver;
    Qt::FillRule fillRule = Qt::OddEvenFill; // polygons and paths

    QPointF p1() const { return points.value(0); }
    QPointF p2() const { return points.value(1); }
};

class RecordingPaintEngine;

class RecordingPaintDevice : public QPaintDevice {
public:
    explicit RecordingPaintDevice(QSize size = QSize(640, 480), int dpi = 96);
    ~RecordingPaintDevice() override;

    const std::vector<PaintRecord>& records() const { return m_records; }
    std::vector<PaintRecord> recordsOf(PaintRecord::Kind kind) const;
    QStringList texts() const;
    // The first text record whose text equals t; null when none.
    const PaintRecord* findText(const QString& t) const;
    void clear() { m_records.clear(); }

    QPaintEngine* paintEngine() const override;

protected:
    int metric(PaintDeviceMetric m) const override;

private:
    friend class RecordingPaintEngine;
    QSize m_size;
    int m_dpi;
    std::vector<PaintRecord> m_records;
    std::unique_ptr<RecordingPaintEngine> m_engine;
};

} // namespace ui
