#pragma once
// Painting in shades of grey onto another painter: every colour (pens, brushes and their
// gradients, the background, images) becomes the grey of its brightness, with its transparency;
// texts stay texts and paths paths, at the same places. A print asked for in greyscale is made so
// where no printer does it (into a file).
#include <QColor>
#include <QPaintDevice>

#include <memory>

class QImage;
class QPainter;

namespace render {

class GreyDevice : public QPaintDevice {
public:
    // What a painter paints here goes to `target`, in grey, which is active on its device by then:
    // this one takes that device's size and resolution. `target`'s state is as it was after each
    // painting.
    explicit GreyDevice(QPainter& target);
    ~GreyDevice() override;
    GreyDevice(const GreyDevice&) = delete;
    GreyDevice& operator=(const GreyDevice&) = delete;

    QPaintEngine* paintEngine() const override;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    QPainter& m_target;
    std::unique_ptr<QPaintEngine> m_engine;
};

// The grey of a colour's brightness, its transparency kept.
QColor Grey(const QColor& c);
// An image in greys (its transparency kept).
QImage Grey(const QImage& image);

} // namespace render
