/*
 * Makes painting grey by standing between two painters. A painter opened on a GreyDevice gets that
 * device's GreyEngine, which repeats state changes and drawing on the target painter; pens and
 * brushes pass through GreyPen and GreyBrush on the way, pictures through Grey. The device answers
 * questions of size and resolution from the target's own device. Device and engine share the
 * target by reference, so it must outlive both, and its state is saved when painting begins and
 * restored when it ends.
 */
#include "viewer/render/GreyPainting.h"

#include <QBrush>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QPen>

namespace render {

namespace {

// Gradients and textures are rebuilt, as their colours lie in stops or pixels and not in the
// brush's colour; solid fills and hatchings need only that one colour changed.
QBrush GreyBrush(const QBrush& b)
{
    switch (b.style()) {
    case Qt::NoBrush:
        return b;
    case Qt::LinearGradientPattern:
    case Qt::RadialGradientPattern:
    case Qt::ConicalGradientPattern: {
        QGradientStops stops = b.gradient()->stops();
        for (QGradientStop& s : stops)
            s.second = Grey(s.second);
        QBrush out;
        if (b.style() == Qt::LinearGradientPattern) {
            // The cast follows the brush's style, which tells the gradient's class. Copying the
            // gradient whole keeps its geometry and spread, so only the stops differ.
            QLinearGradient g(*static_cast<const QLinearGradient*>(b.gradient()));
            g.setStops(stops);
            out = QBrush(g);
        } else if (b.style() == Qt::RadialGradientPattern) {
            QRadialGradient g(*static_cast<const QRadialGradient*>(b.gradient()));
            g.setStops(stops);
            out = QBrush(g);
        } else {
            QConicalGradient g(*static_cast<const QConicalGradient*>(b.gradient()));
            g.setStops(stops);
            out = QBrush(g);
        }
        // A brush made from a gradient starts without a transformation, so the old one is set
        // again or the gradient would shift.
        out.setTransform(b.transform());
        return out;
    }
    case Qt::TexturePattern: {
        QBrush out(Grey(b.textureImage()));
        out.setTransform(b.transform());
        return out;
    }
    default: {
        QBrush out(b);
        out.setColor(Grey(b.color()));
        return out;
    }
    }
}

QPen GreyPen(const QPen& p)
{
    // The copy keeps width, dashes, caps and joins. Going through the brush also greys a pen that
    // draws with a gradient.
    QPen out(p);
    out.setBrush(GreyBrush(p.brush()));
    return out;
}

// Hands every call on to the target painter, its colours made grey. The state comes as the
// painter on the grey device sets it: its transformation is the device's whole, and a clip is
// given in the coordinates of the transformation in force, as the target painter takes it.
class GreyEngine : public QPaintEngine {
public:
    // With AllFeatures the painter leaves gradients, opacity and transformations to the engine
    // instead of working them out itself beforehand.
    explicit GreyEngine(QPainter& to) : QPaintEngine(AllFeatures), m_to(to) {}

    bool begin(QPaintDevice*) override
    {
        m_to.save();
        return true;
    }
    bool end() override
    {
        m_to.restore();
        return true;
    }
    Type type() const override { return User; }

    void updateState(const QPaintEngineState& s) override
    {
        // Only what changed is flagged, and only that is passed on; the rest stands in the target
        // from earlier calls.
        const DirtyFlags f = s.state();
        if (f & DirtyTransform)
            m_to.setTransform(s.transform());
        if (f & DirtyPen)
            m_to.setPen(GreyPen(s.pen()));
        if (f & DirtyBrush)
            m_to.setBrush(GreyBrush(s.brush()));
        if (f & DirtyBrushOrigin)
            m_to.setBrushOrigin(s.brushOrigin());
        if (f & DirtyBackground)
            m_to.setBackground(GreyBrush(s.backgroundBrush()));
        if (f & DirtyBackgroundMode)
            m_to.setBackgroundMode(s.backgroundMode());
        if (f & DirtyFont)
            m_to.setFont(s.font());
        if (f & DirtyHints) {
            // setRenderHints only switches the hints it is given, so the old ones are cleared
            // first: antialiasing left on in the target would otherwise stay on when the state no
            // longer has it.
            m_to.setRenderHints(m_to.renderHints(), false);
            m_to.setRenderHints(s.renderHints(), true);
        }
        if (f & DirtyCompositionMode)
            m_to.setCompositionMode(s.compositionMode());
        if (f & DirtyOpacity)
            m_to.setOpacity(s.opacity());
        // Comes after the transformation, in which the target reads the path.
        if (f & DirtyClipPath)
            m_to.setClipPath(s.clipPath(), s.clipOperation());
        if (f & DirtyClipRegion)
            m_to.setClipRegion(s.clipRegion(), s.clipOperation());
        // Last, because setting a clip path or region switches clipping on by itself.
        if (f & DirtyClipEnabled)
            m_to.setClipping(s.isClipEnabled());
    }

    void drawPath(const QPainterPath& path) override { m_to.drawPath(path); }
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override
    {
        switch (mode) {
        case PolylineMode: m_to.drawPolyline(points, count); break;
        case ConvexMode: m_to.drawConvexPolygon(points, count); break;
        case WindingMode: m_to.drawPolygon(points, count, Qt::WindingFill); break;
        default: m_to.drawPolygon(points, count, Qt::OddEvenFill); break;
        }
    }
    void drawPolygon(const QPoint* points, int count, PolygonDrawMode mode) override
    {
        // Converted to floating point so that the choice by mode stands in one place, the other
        // overload.
        QPolygonF f;
        f.reserve(count);
        for (int i = 0; i < count; ++i)
            f << QPointF(points[i]);
        drawPolygon(f.constData(), count, mode);
    }
    void drawLines(const QLineF* lines, int count) override { m_to.drawLines(lines, count); }
    void drawLines(const QLine* lines, int count) override { m_to.drawLines(lines, count); }
    void drawRects(const QRectF* rects, int count) override { m_to.drawRects(rects, count); }
    void drawRects(const QRect* rects, int count) override { m_to.drawRects(rects, count); }
    void drawEllipse(const QRectF& r) override { m_to.drawEllipse(r); }
    void drawPoints(const QPointF* points, int count) override { m_to.drawPoints(points, count); }
    // The text is drawn with the target's pen, already made grey in updateState.
    void drawTextItem(const QPointF& at, const QTextItem& text) override { m_to.drawTextItem(at, text); }
    void drawPixmap(const QRectF& r, const QPixmap& pixmap, const QRectF& source) override
    {
        m_to.drawImage(r, Grey(pixmap.toImage()), source);
    }
    void drawImage(const QRectF& r, const QImage& image, const QRectF& source, Qt::ImageConversionFlags flags) override
    {
        m_to.drawImage(r, Grey(image), source, flags);
    }
    void drawTiledPixmap(const QRectF& r, const QPixmap& pixmap, const QPointF& offset) override
    {
        // As a brush of the image: a pixmap made here would be made outside the window's thread.
        m_to.save();
        m_to.setPen(Qt::NoPen);
        m_to.setBrush(QBrush(Grey(pixmap.toImage())));
        // Puts the point `offset` of the tile at the rectangle's corner: for a corner at (100, 50)
        // and an offset of (10, 5) the tiles start from (90, 45).
        m_to.setBrushOrigin(r.topLeft() - offset);
        m_to.drawRect(r);
        // Brings back the pen, brush and origin that updateState set; the engine is not told of
        // them again until they change.
        m_to.restore();
    }

private:
    QPainter& m_to;
};

} // namespace

QColor Grey(const QColor& c)
{
    // qGray weighs the channels as (11r + 16g + 5b) / 32, so pure red (255, 0, 0) becomes 87. The
    // alpha is no part of it and is carried over separately.
    const int g = qGray(c.rgb());
    return QColor(g, g, g, c.alpha());
}

QImage Grey(const QImage& image)
{
    if (!image.hasAlphaChannel())
        return image.convertToFormat(QImage::Format_Grayscale8);
    // ARGB32 is not premultiplied, so a pixel's colour can be weighed without regard to its alpha.
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        // scanLine detaches the data first: an image already in this format would otherwise share
        // its pixels with the caller's.
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const int g = qGray(line[x]);
            line[x] = qRgba(g, g, g, qAlpha(line[x]));
        }
    }
    return out;
}

GreyDevice::GreyDevice(QPainter& target) : m_target(target), m_engine(std::make_unique<GreyEngine>(target)) {}

// Defined here, where QPaintEngine is a complete type, as deleting the engine needs.
GreyDevice::~GreyDevice() = default;

QPaintEngine* GreyDevice::paintEngine() const
{
    return m_engine.get();
}

int GreyDevice::metric(PaintDeviceMetric metric) const
{
    const QPaintDevice* device = m_target.device();
    // Without an active target there is no device to ask, and the base class's answer stands.
    if (!device)
        return QPaintDevice::metric(metric);
    switch (metric) {
    case PdmWidth: return device->width();
    case PdmHeight: return device->height();
    case PdmWidthMM: return device->widthMM();
    case PdmHeightMM: return device->heightMM();
    case PdmNumColors: return device->colorCount();
    case PdmDepth: return device->depth();
    case PdmDpiX: return device->logicalDpiX();
    case PdmDpiY: return device->logicalDpiY();
    case PdmPhysicalDpiX: return device->physicalDpiX();
    case PdmPhysicalDpiY: return device->physicalDpiY();
    // The whole-number ratio loses its fraction (1.5 gives 1); the scaled one below keeps it.
    case PdmDevicePixelRatio: return static_cast<int>(device->devicePixelRatio());
    case PdmDevicePixelRatioScaled: return static_cast<int>(device->devicePixelRatio() * devicePixelRatioFScale());
    }
    return QPaintDevice::metric(metric);
}

} // namespace render
