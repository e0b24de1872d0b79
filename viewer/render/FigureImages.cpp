#include "viewer/render/FigureImages.h"

#include <QPaintDevice>
#include <QPainter>

#include <cmath>

namespace render {

namespace {

// Room around the drawing for the pen's half width and antialiasing, in device pixels.
constexpr double kImageMargin = 3;

} // namespace

FigureImages::FigureImages(std::size_t maxBytes) : m_maxBytes(maxBytes) {}

bool FigureImages::Paint(QPainter& p, const std::shared_ptr<const DxfFigure>& figure, const QRectF& box, int hAlign,
                         int vAlign)
{
    if (!figure || !figure->IsValid() || figure->Points() < kMinPoints)
        return false;
    const QTransform toDevice = p.combinedTransform();
    if (toDevice.type() > QTransform::TxScale || toDevice.m11() <= 0 || toDevice.m22() <= 0)
        return false;
    const QRectF used = figure->FitInto(box, hAlign, vAlign);
    const QRectF device = toDevice.mapRect(used).adjusted(-kImageMargin, -kImageMargin, kImageMargin, kImageMargin);
    const double ratio = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    // Copies of one size differ by rounding in the last bits: they share one image.
    const QSize pixels(static_cast<int>(std::ceil(device.width() * ratio - 1e-3)),
                       static_cast<int>(std::ceil(device.height() * ratio - 1e-3)));
    if (pixels.isEmpty())
        return false;
    const std::size_t bytes = std::size_t(pixels.width()) * std::size_t(pixels.height()) * 4;
    if (bytes > m_maxBytes / 2)
        return false;

    auto it = m_entries.begin();
    for (; it != m_entries.end(); ++it)
        if (it->identity == figure.get() && it->pixels == pixels && it->ratio == ratio)
            break;
    // A figure gone and another read at its address is not the one drawn.
    if (it != m_entries.end() && it->figure.lock() != figure) {
        m_bytes -= it->image.sizeInBytes();
        m_entries.erase(it);
        it = m_entries.end();
    }
    if (it != m_entries.end()) {
        m_entries.splice(m_entries.begin(), m_entries, it);
    } else {
        Entry e;
        e.figure = figure;
        e.identity = figure.get();
        e.pixels = pixels;
        e.ratio = ratio;
        e.image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        if (e.image.isNull())
            return false;
        e.image.setDevicePixelRatio(ratio);
        e.image.fill(Qt::transparent);
        {
            QPainter ip(&e.image);
            ip.setRenderHint(QPainter::Antialiasing);
            ip.setRenderHint(QPainter::TextAntialiasing);
            ip.setTransform(toDevice * QTransform::fromTranslate(-device.left(), -device.top()));
            figure->Paint(ip, box, hAlign, vAlign);
        }
        ++m_made;
        m_bytes += e.image.sizeInBytes();
        m_entries.push_front(std::move(e));
        while (m_bytes > m_maxBytes && m_entries.size() > 1) {
            m_bytes -= m_entries.back().image.sizeInBytes();
            m_entries.pop_back();
        }
    }
    p.save();
    p.resetTransform();
    p.drawImage(device.topLeft(), m_entries.front().image);
    p.restore();
    return true;
}

} // namespace render
