#include "viewer/render/PdfExport.h"

#include "viewer/markup/Waypoints.h"
#include "viewer/render/FileAside.h"
#include "platform/ui/FileNames.h"
#include "viewer/render/GreyPainting.h"
#include "viewer/render/MemoryShort.h"
#include "viewer/render/PageLayout.h"

#include "platform/files/ReadFile.h"

#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <cerrno>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace render {

namespace {

off_t AsideSize(const QString& aside)
{
    struct stat st {};
    return ::stat(ui::FileNameBytes(aside).constData(), &st) == 0 ? st.st_size : 0;
}

bool Fail(QString* error, const QString& file)
{
    if (error)
        *error = QStringLiteral("PDF を書き込めません: ") + file;
    return false;
}

bool Fail(QString* error, const PdfFile& out)
{
    if (error)
        *error = out.Failure();
    return false;
}

} // namespace

struct PdfFile::Impl {
    Impl(const QString& file) : aside(file), writer(&aside) {}
    FileAside aside;
    QPdfWriter writer;
    QPainter painter;
    int pages = 0;
    unsigned long allocationsFailed = AllocationsFailed(); // as the writing began
    // Memory ran out since (on any thread, where the program counts it): a failed write.
    bool OutOfMemory()
    {
        if (AllocationsFailed() == allocationsFailed && RetakeMemoryReserve())
            return false;
        aside.Failed(ENOMEM);
        return true;
    }
    // In grey: a page is painted on the grey device, which paints on `painter`.
    std::optional<GreyDevice> grey;
    QPainter greyPainter;
    Impl* nextLost = nullptr;
};

PdfFile::PdfFile(const QString& file, const QString& title, int resolution, bool grey) : m(std::make_unique<Impl>(file))
{
    if (grey)
        m->grey.emplace(m->painter);
    m->writer.setCreator(QStringLiteral("zelva"));
    m->writer.setTitle(title);
    m->writer.setResolution(resolution);
    m->writer.setPageMargins(QMarginsF(0, 0, 0, 0));
}

PdfFile::~PdfFile()
{
    // Memory ran out: ending the painting would write the file's tail, which Qt's PDF engine does
    // not survive without memory (an allocation it does not check). The painting is left as it
    // is, its memory lost, and the file aside goes.
    try {
        if (m->aside.ErrorNumber() != ENOMEM) {
            if (m->greyPainter.isActive())
                m->greyPainter.end();
            if (m->painter.isActive())
                m->painter.end();
            return;
        }
    } catch (const std::bad_alloc&) {
        // Ran out in the tail itself (a writing its caller did not end).
    }
    m->aside.Discard();
    // The writings given up so, kept reachable: lost on purpose, not leaked.
    static std::atomic<Impl*> lostWritings{nullptr};
    Impl* lost = m.release();
    lost->nextLost = lostWritings.load();
    while (!lostWritings.compare_exchange_weak(lost->nextLost, lost)) {
    }
}

QPainter* PdfFile::NewPage(const QPageLayout& paper)
{
    if (!m->aside.isOpen() || m->aside.ErrorNumber() != 0 || m->OutOfMemory())
        return nullptr;
    // A new page writes the last one out: where memory runs out, that is a failed write.
    try {
        if (m->greyPainter.isActive())
            m->greyPainter.end(); // each page from the painter's first state, as on the writer's own
        m->writer.setPageLayout(paper);
        if (!m->painter.isActive()) {
            if (m->pages > 0 || !m->painter.begin(&m->writer))
                return nullptr;
        } else if (!m->writer.newPage()) {
            return nullptr;
        }
    } catch (const std::bad_alloc&) {
        m->aside.Failed(ENOMEM);
        return nullptr;
    }
    ++m->pages;
    if (m->grey)
        return m->greyPainter.begin(&*m->grey) ? &m->greyPainter : nullptr;
    return &m->painter;
}

int PdfFile::Width() const
{
    return m->writer.width();
}

int PdfFile::Height() const
{
    return m->writer.height();
}

bool PdfFile::Add(const Page& page, const std::atomic<bool>* stop)
{
    QPainter* p = NewPage(QPageLayout(QPageSize(page.geometry.size, QPageSize::Millimeter), QPageLayout::Portrait, QMarginsF()));
    if (!p)
        return false;
    PaintPage(*p, page, QRectF(0, 0, Width(), Height()), nullptr, stop);
    return !m->OutOfMemory() && m->aside.ErrorNumber() == 0;
}

bool PdfFile::End()
{
    bool painted = false;
    // The file's tail is not written once memory has run out (see the destructor).
    if (!m->OutOfMemory()) {
        try {
            if (m->greyPainter.isActive())
                m->greyPainter.end();
            painted = m->painter.isActive() && m->painter.end();
        } catch (const std::bad_alloc&) {
            m->aside.Failed(ENOMEM);
        }
        m->OutOfMemory();
    }
    return m->aside.Finish() && painted && (m->aside.Direct() || AsideSize(m->aside.Aside()) > 0);
}

bool PdfFile::Commit()
{
    return !m->OutOfMemory() && m->aside.Commit();
}

const QString& PdfFile::Aside() const
{
    return m->aside.Aside();
}

bool PdfFile::Direct() const
{
    return m->aside.Direct();
}

void PdfFile::Failed(int error)
{
    m->aside.Failed(error);
}

QString PdfFile::Failure() const
{
    return m->aside.Failure();
}

int PdfFile::Pages() const
{
    return m->pages;
}

namespace detail {

// Only the page tree's list of pages changes, its length kept, so every offset in the file stays
// right.
bool MoveLastPagesToFront(const QString& file, int count)
{
    if (count <= 0)
        return true;
    const int fd = ::open(ui::FileNameBytes(file).constData(), O_RDWR | O_CLOEXEC);
    QFile f;
    if (fd < 0 || !f.open(fd, QIODevice::ReadWrite, QFileDevice::AutoCloseHandle)) {
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    QByteArray data = f.readAll();
    const QByteArray head = "/Type /Pages\n/Kids \n[\n";
    const qsizetype from = data.indexOf(head);
    if (from < 0 || data.lastIndexOf(head) != from)
        return false;
    const qsizetype begin = from + head.size();
    const qsizetype end = data.indexOf("]", begin);
    if (end < 0)
        return false;
    QList<QByteArray> refs = data.mid(begin, end - begin).split('\n');
    if (!refs.isEmpty() && refs.back().isEmpty())
        refs.pop_back();
    if (refs.size() < count)
        return false;
    QByteArray kids;
    for (qsizetype i = refs.size() - count; i < refs.size(); ++i)
        kids += refs[i] + '\n';
    for (qsizetype i = 0; i < refs.size() - count; ++i)
        kids += refs[i] + '\n';
    if (kids.size() != end - begin)
        return false;
    data.replace(begin, kids.size(), kids);
    return f.seek(0) && f.write(data) == data.size() && f.flush() && ::fsync(f.handle()) == 0;
}

} // namespace detail

bool WritePdf(const ReportLayout& layout, const QString& file, QString* error, const QString& title,
              const std::atomic<bool>* stop, std::atomic<int>* pages)
{
    PdfFile out(file, title);
    auto stopped = [&] { return stop && stop->load(std::memory_order_relaxed); };
    try {
        for (int i = 0; i < layout.PageCount(); ++i) {
            if (waypoints::BeforeTaskPage)
                waypoints::BeforeTaskPage(i, stop);
            if (stopped())
                return false;
            if (!out.Add(layout.PageAt(i), stop))
                return Fail(error, out);
            if (stopped())
                return false;
            if (pages)
                ++*pages;
        }
        return (out.End() && out.Commit()) || Fail(error, out);
    } catch (const std::bad_alloc&) {
        // Said as any failed write; the file aside goes with `out`.
        out.Failed(ENOMEM);
        return Fail(error, out);
    }
}

namespace detail {

bool WritePdfWhileLayingOut(markup::Document doc, const QString& file, QString* error, const QString& title,
                            bool (*moveToFront)(const QString& file, int count))
{
    // The layout runs on a thread of its own and hands its finished body pages over; they go into
    // the file as they come, the contents pages (which need every heading's page) last.
    std::mutex lock;
    std::condition_variable changed;
    std::deque<Page> ready;
    std::optional<ReportLayout> finished;
    bool failed = false, noMemory = false, givenUp = false;
    auto job = std::make_unique<LayoutJob>(std::move(doc));
    const unsigned long allocationsFailed = AllocationsFailed();
    auto work = [&] {
        try {
            bool done = false;
            while (!done) {
                done = job->Step(std::chrono::milliseconds(2));
                ThrowIfAllocationsFailedSince(allocationsFailed);
                std::vector<Page> pages = job->TakeReadyPages();
                std::lock_guard g(lock);
                if (givenUp)
                    return;
                for (Page& p : pages)
                    ready.push_back(std::move(p));
                if (done)
                    finished = job->Finish();
                changed.notify_one();
            }
        } catch (const std::bad_alloc&) {
            std::lock_guard g(lock);
            failed = noMemory = true;
            changed.notify_one();
        } catch (...) {
            std::lock_guard g(lock);
            failed = true;
            changed.notify_one();
        }
    };
    std::thread layout;
    try {
        layout = std::thread(work);
    } catch (const std::system_error&) {
        // No memory left for the thread's stack.
        if (error)
            *error = QStringLiteral("PDF を書き込めません: ") + file + QLatin1Char('\n') +
                     QString::fromStdString(files::WriteErrorText(ENOMEM));
        return false;
    }
    PdfFile out(file, title);
    // Memory running out on this side stops the layout too, and is said as a failed write.
    auto outOfMemory = [&](PdfFile& written) {
        {
            std::lock_guard g(lock);
            givenUp = true;
        }
        if (layout.joinable())
            layout.join();
        written.Failed(ENOMEM);
        return Fail(error, written);
    };
    bool ok = true;
    // Pages are taken over in batches and freed together at the end, not one by one into the
    // other thread's heap.
    std::vector<std::deque<Page>> painted;
    int contents = 0;
    try {
        for (;;) {
            std::unique_lock g(lock);
            changed.wait(g, [&] { return !ready.empty() || finished || failed; });
            if (ready.empty())
                break;
            std::deque<Page> batch;
            batch.swap(ready);
            g.unlock();
            // A device or a pipe takes the pages in their order only: they go once all are laid out.
            for (const Page& page : batch)
                ok = ok && (out.Direct() || out.Add(page));
            painted.push_back(std::move(batch));
            ThrowIfAllocationsFailedSince(allocationsFailed);
        }
        layout.join();
        if (noMemory) {
            out.Failed(ENOMEM);
            return Fail(error, out);
        }
        if (failed || !finished)
            return Fail(error, file);
        for (; contents < finished->PageCount() && finished->PageAt(contents).number == 0; ++contents)
            ok = ok && (out.Direct() || out.Add(finished->PageAt(contents)));
        // The contents are moved to the front in the file aside, before it takes the file's place.
        if (!out.Direct() && !(out.End() && ok))
            return Fail(error, out);
        if (!out.Direct() && (out.Pages() == contents || moveToFront(out.Aside(), contents)))
            return out.Commit() || Fail(error, out);
    } catch (const std::bad_alloc&) {
        return outOfMemory(out);
    }
    // The page list is not in the form the move knows (a Qt that writes it differently), or the
    // target takes the pages only in order: the file is written in order, the contents from the
    // finished layout and then the body pages painted above, which the layout handed over and
    // holds only empty.
    std::optional<PdfFile> other;
    PdfFile& again = out.Direct() ? out : other.emplace(file, title);
    try {
        int next = 0;
        for (; next < contents; ++next)
            ok = ok && again.Add(finished->PageAt(next));
        for (const std::deque<Page>& batch : painted)
            for (const Page& page : batch) {
                ok = ok && again.Add(page);
                ++next;
            }
        for (; next < finished->PageCount(); ++next)
            ok = ok && again.Add(finished->PageAt(next));
        return (again.End() && ok && again.Commit()) || Fail(error, again);
    } catch (const std::bad_alloc&) {
        return outOfMemory(again);
    }
}

} // namespace detail

bool WritePdfWhileLayingOut(markup::Document doc, const QString& file, QString* error, const QString& title)
{
    return detail::WritePdfWhileLayingOut(std::move(doc), file, error, title, detail::MoveLastPagesToFront);
}

} // namespace render
