#include "viewer/render/FigureImages.h"

#include "viewer/render/DisplayList.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

namespace render {

namespace {

// Room around the drawing for the pen's half width and antialiasing, in device pixels.
constexpr double kImageMargin = 3;

// Threads that make images aside. They are never joined: a figure may take minutes to draw, and
// the viewer leaves without waiting for one (it ends by _Exit). A program that ends by taking its
// application apart waits for the images being drawn (not for those not begun), which draw with
// what the application keeps.
class Workers {
public:
    // False when no thread can run it (none could start).
    static bool Post(std::function<void()> job) { return Get()->Add(std::move(job)); }

private:
    static Workers* Get()
    {
        static Workers* workers = [] {
            qAddPostRoutine([] { Get()->Drain(); });
            return new Workers;
        }();
        return workers;
    }
    void Drain()
    {
        std::unique_lock lock(m_mutex);
        m_closed = true;
        m_jobs.clear();
        m_wake.wait(lock, [this] { return m_idle == m_threads; });
    }
    bool Add(std::function<void()> job)
    {
        std::lock_guard lock(m_mutex);
        if (m_closed)
            return true; // the application is being taken apart: nothing may draw with it any more
        m_jobs.push_back(std::move(job));
        if (m_idle == 0 && m_threads < kThreads) {
            try {
                std::thread([this] { Run(); }).detach();
                ++m_threads;
            } catch (const std::system_error&) {
                // No room for another thread's stack: the ones there take the job in turn.
                if (m_threads == 0) {
                    m_jobs.pop_back();
                    return false;
                }
            }
        }
        m_wake.notify_all();
        return true;
    }
    void Run()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            ++m_idle;
            m_wake.notify_all(); // a drain waits for every thread idle
            m_wake.wait(lock, [this] { return !m_jobs.empty(); });
            --m_idle;
            std::function<void()> job = std::move(m_jobs.front());
            m_jobs.pop_front();
            lock.unlock();
            job();
            lock.lock();
        }
    }
    static constexpr int kThreads = 2;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    int m_threads = 0, m_idle = 0;
    bool m_closed = false;
};

} // namespace

// An image being made aside: the worker hands it over when done.
struct FigureImages::Aside {
    std::mutex mutex;
    std::condition_variable done;
    bool ready = false;
    QImage image; // null when it could not be made
    bool failed = false;
    std::atomic<bool> dropped{false}; // not wanted any more: a worker that has not begun skips it
};

// Whom a worker tells that an image is ready; cleared when the store goes.
struct FigureImages::Notice {
    std::mutex mutex;
    QObject* widget = nullptr;
};

FigureImages::FigureImages(std::size_t maxBytes) : m_maxBytes(maxBytes) {}

FigureImages::~FigureImages()
{
    if (m_notice) {
        std::lock_guard lock(m_notice->mutex);
        m_notice->widget = nullptr;
    }
    for (Entry& e : m_entries)
        if (e.aside)
            e.aside->dropped = true;
}

void FigureImages::PaintAside(QObject* widget)
{
    m_notice = std::make_shared<Notice>();
    m_notice->widget = widget;
}

int FigureImages::Pending() const
{
    return static_cast<int>(std::count_if(m_entries.begin(), m_entries.end(), [](const Entry& e) {
        if (!e.aside)
            return false;
        std::lock_guard lock(e.aside->mutex);
        return !e.aside->ready;
    }));
}

const QImage* FigureImages::Ready(Entry& e)
{
    if (!e.aside)
        return &e.image;
    std::unique_lock lock(e.aside->mutex);
    if (!e.aside->done.wait_until(lock, m_deadline, [&] { return e.aside->ready; }))
        return nullptr;
    e.image = std::move(e.aside->image);
    e.failed = e.aside->failed;
    lock.unlock();
    e.aside.reset();
    return &e.image;
}

bool FigureImages::Paint(QPainter& p, const std::shared_ptr<const DxfFigure>& figure, const QRectF& box, int hAlign,
                         int vAlign)
{
    const bool aside = m_notice != nullptr;
    if (!figure || !figure->IsValid() || (!aside && figure->Points() < kMinPoints))
        return false;
    const QTransform toDevice = p.combinedTransform();
    if (toDevice.type() > QTransform::TxScale || toDevice.m11() <= 0 || toDevice.m22() <= 0)
        return false;
    const QRectF used = figure->FitInto(box, hAlign, vAlign);
    const QRectF device = toDevice.mapRect(used).adjusted(-kImageMargin, -kImageMargin, kImageMargin, kImageMargin);
    const double ratio = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    // Copies of one size differ by rounding in the last bits: they share one image.
    double scale = ratio;
    auto pixelsAt = [&](double s) {
        return QSize(static_cast<int>(std::ceil(device.width() * s - 1e-3)),
                     static_cast<int>(std::ceil(device.height() * s - 1e-3)));
    };
    QSize pixels = pixelsAt(scale);
    if (pixels.isEmpty())
        return false;
    auto bytesOf = [](QSize s) { return std::size_t(s.width()) * std::size_t(s.height()) * 4; };
    if (bytesOf(pixels) > m_maxBytes / 2) {
        if (!aside)
            return false;
        // Aside, an image too large to keep is made smaller and shown enlarged.
        scale *= std::sqrt(static_cast<double>(m_maxBytes / 2) / static_cast<double>(bytesOf(pixels))) * 0.999;
        pixels = pixelsAt(scale);
        if (pixels.isEmpty())
            return false;
    }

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
        e.bytes = bytesOf(pixels);
        // The image's pixels from the page's units: the painter's own mapping, moved to the
        // image's corner and scaled to its size.
        const QTransform toImage = toDevice * QTransform::fromTranslate(-device.left(), -device.top()) *
                                   QTransform::fromScale(scale / ratio, scale / ratio);
        auto draw = [figure, box, hAlign, vAlign, pixels, ratio, toImage](const std::atomic<bool>* stop) {
            QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
            if (image.isNull())
                return image;
            image.setDevicePixelRatio(ratio);
            image.fill(Qt::transparent);
            QPainter ip(&image);
            ip.setRenderHint(QPainter::Antialiasing);
            ip.setRenderHint(QPainter::TextAntialiasing);
            ip.setTransform(toImage);
            figure->Paint(ip, box, hAlign, vAlign, stop);
            return image;
        };
        if (aside) {
            e.aside = std::make_shared<Aside>();
            const bool posted = Workers::Post([job = e.aside, draw, notice = m_notice] {
                if (job->dropped)
                    return;
                QImage image;
                try {
                    image = draw(&job->dropped);
                } catch (const std::bad_alloc&) {
                    image = QImage();
                }
                {
                    std::lock_guard lock(job->mutex);
                    // No memory for the image: said on the figure, as no thread to make it on.
                    job->failed = image.isNull() && !job->dropped;
                    job->image = std::move(image);
                    job->ready = true;
                }
                job->done.notify_all();
                std::lock_guard lock(notice->mutex);
                if (notice->widget)
                    QMetaObject::invokeMethod(notice->widget, "update", Qt::QueuedConnection);
            });
            if (!posted) {
                e.aside->ready = true;
                e.aside->failed = true;
            }
        } else {
            e.image = draw(nullptr);
            if (e.image.isNull())
                return false;
        }
        ++m_made;
        m_bytes += e.bytes;
        m_entries.push_front(std::move(e));
        m_index[key] = m_entries.begin();
        while (m_bytes > m_maxBytes && m_entries.size() > 1)
            Drop(std::prev(m_entries.end()));
    }
    const QImage* image = Ready(m_entries.front());
    if (m_entries.front().failed) {
        // Tried again at the next paint: memory may have come back by then.
        Drop(m_entries.begin());
        PaintFigureMark(p, used, QStringLiteral("図を描くメモリーが足りません"));
        return true;
    }
    if (!image || image->isNull()) {
        // Still being made: a placeholder where the figure will stand.
        p.save();
        p.setPen(QPen(QColor(160, 160, 160), 0, Qt::DashLine));
        p.setBrush(QColor(238, 238, 238));
        p.drawRect(used);
        p.restore();
        return true;
    }
    p.save();
    p.resetTransform();
    if (scale == ratio)
        p.drawImage(device.topLeft(), *image);
    else
        p.drawImage(QRectF(device.topLeft(), QSizeF(pixels) / scale), *image);
    p.restore();
    return true;
}

void FigureImages::KeepMakingOnly(const std::set<const DxfFigure*>& figures)
{
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        const auto next = std::next(it);
        if (it->aside && !figures.contains(std::get<0>(it->key)))
            Drop(it);
        it = next;
    }
}

void FigureImages::Drop(std::list<Entry>::iterator it)
{
    if (it->aside)
        it->aside->dropped = true;
    m_bytes -= it->bytes;
    m_index.erase(it->key);
    m_entries.erase(it);
}

} // namespace render
