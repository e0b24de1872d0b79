/*
 * Turns QPainter calls into a list of PaintRecord entries. The painter hands its state changes to
 * the engine, which keeps the latest pen, brush, font, transform and composition mode; each draw
 * call then goes through add(), which maps the points to device pixels and stamps that state on
 * the record. The device owns both the engine and the list, and its query methods only read the
 * list.
 */
#include "platform/ui/RecordingPaintDevice.h"

#include <QFontMetrics>
#include <QPaintEngine>
#include <QPainterPath>
#include <QTextItem>

namespace ui {

class RecordingPaintEngine : public QPaintEngine {
public:
    // Claiming all features makes QPainter pass transforms, pens and brushes through as they are
    // instead of emulating them with simpler calls.
    explicit RecordingPaintEngine(RecordingPaintDevice* dev) : QPaintEngine(AllFeatures), m_dev(dev) {}

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return User; }

    void updateState(const QPaintEngineState& s) override
    {
        // Only the flagged parts have changed; the others keep the values of earlier updates.
        const DirtyFlags f = s.state();
        if (f & DirtyPen) m_pen = s.pen();
        if (f & DirtyBrush) m_brush = s.brush();
        if (f & DirtyFont) m_font = s.font();
        if (f & DirtyTransform) m_transform = s.transform();
        if (f & DirtyCompositionMode) m_composition = s.compositionMode();
    }

    void drawLines(const QLineF* lines, int count) override
    {
        for (int i = 0; i < count; ++i)
            add(PaintRecord::Kind::Line, QPolygonF({lines[i].p1(), lines[i].p2()}));
    }
    void drawLines(const QLine* lines, int count) override
    {
        for (int i = 0; i < count; ++i)
            add(PaintRecord::Kind::Line, QPolygonF({QPointF(lines[i].p1()), QPointF(lines[i].p2())}));
    }
    void drawRects(const QRectF* rects, int count) override
    {
        // A QPolygonF made from a rectangle is closed, with the first corner repeated as a fifth
        // point; mid(0, 4) drops the repeat.
        for (int i = 0; i < count; ++i)
            add(PaintRecord::Kind::Rect, QPolygonF(rects[i]).mid(0, 4));
    }
    void drawRects(const QRect* rects, int count) override
    {
        for (int i = 0; i < count; ++i)
            add(PaintRecord::Kind::Rect, QPolygonF(QRectF(rects[i])).mid(0, 4));
    }
    // The points are the corners of the enclosing rectangle, not points on the curve.
    void drawEllipse(const QRectF& r) override { add(PaintRecord::Kind::Ellipse, QPolygonF(r).mid(0, 4)); }
    void drawEllipse(const QRect& r) override { drawEllipse(QRectF(r)); }
    void drawPoints(const QPointF* pts, int count) override
    {
        // A point becomes a line of zero length, so p1() equals p2().
        for (int i = 0; i < count; ++i)
            add(PaintRecord::Kind::Line, QPolygonF({pts[i], pts[i]}));
    }
    void drawPolygon(const QPointF* pts, int count, PolygonDrawMode mode) override
    {
        QPolygonF poly;
        for (int i = 0; i < count; ++i)
            poly << pts[i];
        PaintRecord& r = add(mode == PolylineMode ? PaintRecord::Kind::Polyline : PaintRecord::Kind::Polygon, poly);
        // The reference from add() is good only until the next record is appended, so the extra
        // fields are filled in at once.
        r.fillRule = mode == WindingMode ? Qt::WindingFill : Qt::OddEvenFill;
    }
    void drawPolygon(const QPoint* pts, int count, PolygonDrawMode mode) override
    {
        QPolygonF poly;
        for (int i = 0; i < count; ++i)
            poly << QPointF(pts[i]);
        drawPolygon(poly.constData(), count, mode);
    }
    void drawPath(const QPainterPath& path) override
    {
        // Curves are flattened and subpaths merged into one polygon here, before add() applies the
        // transform.
        PaintRecord& r = add(PaintRecord::Kind::Path, path.toFillPolygon());
        r.fillRule = path.fillRule();
    }
    void drawPixmap(const QRectF& target, const QPixmap&, const QRectF&) override
    {
        add(PaintRecord::Kind::Image, QPolygonF(target).mid(0, 4));
    }
    void drawImage(const QRectF& target, const QImage&, const QRectF&, Qt::ImageConversionFlags) override
    {
        add(PaintRecord::Kind::Image, QPolygonF(target).mid(0, 4));
    }
    void drawTextItem(const QPointF& p, const QTextItem& ti) override
    {
        // Integer metrics, as layouts place text tops with them.
        const QFontMetrics fm(ti.font(), m_dev);
        // The position is the baseline: at y = 50 with ascent 12 and descent 3, the box runs from
        // 38 with a height of 15.
        const QRectF box(p.x(), p.y() - fm.ascent(), ti.width(), fm.ascent() + fm.descent());
        // With a single point, add() leaves an empty bounding box, so the mapped text box replaces
        // it.
        PaintRecord& r = add(PaintRecord::Kind::Text, QPolygonF({p}));
        r.rect = m_transform.mapRect(box);
        r.text = ti.text();
        r.font = ti.font();
    }

private:
    PaintRecord& add(PaintRecord::Kind kind, const QPolygonF& pts)
    {
        PaintRecord r;
        r.kind = kind;
        // Mapping comes before the bounding box, so under a rotation rect is the upright box
        // around the turned shape. With a scale of 2, a rectangle at (10, 10) of 20 x 5 is
        // recorded at (20, 20) as 40 x 10. The pen's width is not counted in.
        r.points = m_transform.map(pts);
        r.rect = r.points.boundingRect();
        r.pen = m_pen;
        r.brush = m_brush;
        r.font = m_font;
        r.composition = m_composition;
        m_dev->m_records.push_back(r);
        return m_dev->m_records.back();
    }

    RecordingPaintDevice* m_dev;
    QPen m_pen;
    QBrush m_brush;
    QFont m_font;
    QTransform m_transform;
    QPainter::CompositionMode m_composition = QPainter::CompositionMode_SourceOver;
};

RecordingPaintDevice::RecordingPaintDevice(QSize size, int dpi)
    : m_size(size), m_dpi(dpi), m_engine(std::make_unique<RecordingPaintEngine>(this))
{
}

// Defined here because unique_ptr needs the complete engine type to delete it, and the header only
// declares that type.
RecordingPaintDevice::~RecordingPaintDevice() = default;

QPaintEngine* RecordingPaintDevice::paintEngine() const { return m_engine.get(); }

std::vector<PaintRecord> RecordingPaintDevice::recordsOf(PaintRecord::Kind kind) const
{
    std::vector<PaintRecord> out;
    for (const PaintRecord& r : m_records)
        if (r.kind == kind)
            out.push_back(r);
    return out;
}

QStringList RecordingPaintDevice::texts() const
{
    QStringList out;
    for (const PaintRecord& r : m_records)
        if (r.kind == PaintRecord::Kind::Text)
            out << r.text;
    return out;
}

// The pointer leads into m_records, so it must not be used after further painting or clear();
// recordsOf() returns copies that outlast both.
const PaintRecord* RecordingPaintDevice::findText(const QString& t) const
{
    for (const PaintRecord& r : m_records)
        if (r.kind == PaintRecord::Kind::Text && r.text == t)
            return &r;
    return nullptr;
}

int RecordingPaintDevice::metric(PaintDeviceMetric m) const
{
    switch (m) {
    case PdmWidth: return m_size.width();
    case PdmHeight: return m_size.height();
    // 254 / 10 is the 25.4 mm of an inch, kept in integers: 640 pixels at 96 dpi give 162560 / 960
    // = 169 mm, rounded down.
    case PdmWidthMM: return m_size.width() * 254 / (10 * m_dpi);
    case PdmHeightMM: return m_size.height() * 254 / (10 * m_dpi);
    case PdmNumColors: return 0x7fffffff;
    case PdmDepth: return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY: return m_dpi;
    case PdmDevicePixelRatio: return 1;
    case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
    }
    return 0;
}

} // namespace ui
