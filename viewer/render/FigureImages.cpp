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

    const Key key(figure.get(), pixels.width(), pixels.height(), ratio);
    bool kept = false;
    if (const auto found = m_index.find(key); found != m_index.end()) {
        // A figure gone and another read at its address is not the one drawn.
        kept = found->second->figure.lock() == figure;
        if (kept)
            m_entries.splice(m_entries.begin(), m_entries, found->second);
        else
            Drop(found->second);
    }
    if (!kept) {
        Entry e;
        e.key = key;
        e.figure = figure;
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
        m_bytes += static_cast<std::size_t>(e.image.sizeInBytes());
        m_entries.push_front(std::move(e));
        m_index[key] = m_entries.begin();
        while (m_bytes > m_maxBytes && m_entries.size() > 1)
            Drop(std::prev(m_entries.end()));
    }
    p.save();
    p.resetTransform();
    p.drawImage(device.topLeft(), m_entries.front().image);
    p.restore();
    return true;
}

void FigureImages::Drop(std::list<Entry>::iterator it)
{
    m_bytes -= static_cast<std::size_t>(it->image.sizeInBytes());
    m_index.erase(it->key);
    m_entries.erase(it);
}

} // namespace render
