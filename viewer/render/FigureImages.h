#pragma once
// The window's figures of many points kept as images of the size they are shown at: a page that
// places one figure many times, or is painted again while scrolling, draws its paths once per size.
// A printer or a PDF is given no such store and draws the figures' lines. For one thread (the
// window's); a figure is known by its identity, so one read again is drawn again.
#include "viewer/render/DxfFigure.h"

#include <QImage>
#include <QRectF>
#include <QSize>

#include <cstddef>
#include <list>
#include <map>
#include <memory>
#include <tuple>

class QPainter;

namespace render {

class FigureImages {
public:
    // Figures of fewer points draw their lines as fast as an image.
    static constexpr long kMinPoints = 20000;

    // Keeps images of at most `maxBytes` in all, those used longest ago given up first.
    explicit FigureImages(std::size_t maxBytes = std::size_t{96} << 20);

    // Paints `figure` into `box` as DxfFigure::Paint does, from its image for this size, made when
    // missing. False, painting nothing, for a figure of few points, a painter that turns or
    // shears, or an image too large to keep: the caller draws the figure itself.
    bool Paint(QPainter& p, const std::shared_ptr<const DxfFigure>& figure, const QRectF& box, int hAlign,
               int vAlign);

    std::size_t Bytes() const { return m_bytes; }
    std::size_t MaxBytes() const { return m_maxBytes; }
    // Images made so far: each time a figure's paths were drawn.
    int Made() const { return m_made; }

private:
    // The figure, the image's width and height in pixels, the device's pixel ratio.
    using Key = std::tuple<const DxfFigure*, int, int, double>;
    struct Entry {
        Key key;
        std::weak_ptr<const DxfFigure> figure;
        QImage image;
    };
    void Drop(std::list<Entry>::iterator it);

    std::list<Entry> m_entries; // most recently used first
    std::map<Key, std::list<Entry>::iterator> m_index;
    std::size_t m_maxBytes;
    std::size_t m_bytes = 0;
    int m_made = 0;
};

} // namespace render
