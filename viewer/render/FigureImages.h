#pragma once
// The window's figures kept as images of the size they are shown at: a page that places one figure
// many times, or is painted again while scrolling, draws its paths once per size. A printer or a
// PDF is given no such store and draws the figures' lines. For one thread (the window's); a figure
// is known by its identity, so one read again is drawn again.
//
// Painted aside, the images are made on worker threads: what a figure's lines cost is not known
// from its points (five thousand points scattered over a figure take seconds), so the window
// thread never draws them. A figure whose image is not ready by the paint's deadline shows a
// placeholder, and the window is asked to paint again when it is.
#include "viewer/render/DxfFigure.h"

#include <QImage>
#include <QRectF>
#include <QSize>

#include <chrono>
#include <cstddef>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <tuple>

class QObject;
class QPainter;

namespace render {

class FigureImages {
public:
    // Figures of fewer points draw their lines as fast as an image (when not painted aside).
    static constexpr long kMinPoints = 20000;

    // Keeps images of at most `maxBytes` in all, those used longest ago given up first.
    explicit FigureImages(std::size_t maxBytes = std::size_t{96} << 20);
    ~FigureImages();
    FigureImages(const FigureImages&) = delete;
    FigureImages& operator=(const FigureImages&) = delete;

    // From now on every figure's image is made on a worker thread, whatever its points; one too
    // large to keep is made smaller and shown enlarged. `widget` is updated when one is ready.
    void PaintAside(QObject* widget);
    // Painted aside: how long a paint waits for images being made before it shows placeholders.
    void WaitUntil(std::chrono::steady_clock::time_point deadline) { m_deadline = deadline; }

    // Paints `figure` into `box` as DxfFigure::Paint does, from its image for this size, made when
    // missing (or its placeholder while the image is being made aside). False, painting nothing,
    // for a painter that turns or shears, and unless painted aside for a figure of few points or
    // an image too large to keep: the caller draws the figure itself.
    bool Paint(QPainter& p, const std::shared_ptr<const DxfFigure>& figure, const QRectF& box, int hAlign,
               int vAlign);

    // Painted aside: images still being made of figures other than these are given up, their
    // workers stopped (the reader has left those figures behind).
    void KeepMakingOnly(const std::set<const DxfFigure*>& figures);

    std::size_t Bytes() const { return m_bytes; }
    std::size_t MaxBytes() const { return m_maxBytes; }
    // Images made so far (or begun aside): each time a figure's paths were drawn.
    int Made() const { return m_made; }
    // Images being made aside now.
    int Pending() const;

private:
    // The figure, the image's width and height in pixels, the device's pixel ratio.
    using Key = std::tuple<const DxfFigure*, int, int, double>;
    struct Aside;
    struct Entry {
        Key key;
        std::weak_ptr<const DxfFigure> figure;
        QImage image;
        std::shared_ptr<Aside> aside; // while being made aside
        bool failed = false;          // made aside, it could not be (no memory, no thread)
        std::size_t bytes = 0;
    };
    struct Notice;
    void Drop(std::list<Entry>::iterator it);
    // The image of the entry when ready, taken over from its worker.
    const QImage* Ready(Entry& e);

    std::list<Entry> m_entries; // most recently used first
    std::map<Key, std::list<Entry>::iterator> m_index;
    std::size_t m_maxBytes;
    std::size_t m_bytes = 0;
    int m_made = 0;
    std::shared_ptr<Notice> m_notice; // painted aside
    std::chrono::steady_clock::time_point m_deadline{};
};

} // namespace render
