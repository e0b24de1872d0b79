#include "viewer/render/DxfCache.h"

#include "viewer/markup/ReportDocument.h"
#include "viewer/markup/Waypoints.h"

#include <condition_variable>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <new>
#include <set>
#include <system_error>

namespace render {

DxfCache::~DxfCache()
{
    // A figure being read is left where it is: closing the window does not wait for it.
    m_stop->store(true);
    for (std::thread& t : m_workers)
        t.join();
}

struct DxfCache::Job {
    std::filesystem::path file;
    std::promise<std::shared_ptr<const DxfFigure>> promise;
    std::atomic<bool> claimed{false}; // a worker or the caller of Get reads it
    // Read and waiting for the jobs before it to take their places (under Spent's lock).
    bool read = false;
    std::shared_ptr<const DxfFigure> figure;
    std::exception_ptr failed;
};

namespace {

// Figures read at once hold their files, the text given to the reader, what the reader keeps and
// their shapes (a bulged polyline takes fifty times its bytes as points): the workers together
// take files of no more than this many bytes (one file of any size alone), so that eight large
// figures do not hold eight times the memory of one. Our figures are a few ten kilobytes.
constexpr std::uintmax_t kBytesReadAtOnce = 2u << 20;

// Readings begin in the order of their jobs, so that a job is never passed by the ones after it.
struct ReadGate {
    std::mutex mutex;
    std::condition_variable freed;
    std::uintmax_t bytes = 0;
    std::set<std::size_t> waiting; // jobs waiting to begin
};

// What the figures of one layout may hold: kMaxHeldBytes, or less where a caller asks for less.
std::size_t HeldBytesAllowed()
{
    if (!waypoints::FigureBytesAllowed)
        return DxfCache::kMaxHeldBytes;
    return std::min(waypoints::FigureBytesAllowed(DxfCache::kMaxHeldBytes), DxfCache::kMaxHeldBytes);
}

} // namespace

// The figures read take their places in what a layout's figures may hold in the order the
// document names them, whichever is read first: the window, a print and a PDF leave out the same
// ones. Once one finds no room, no more files are read, however small.
struct DxfCache::Spent {
    std::mutex mutex;
    std::size_t held = 0;
    bool full = false;
    std::vector<Job*> order; // every job announced, in the document's order
    std::size_t turn = 0;    // the first of them without its place

    bool Full()
    {
        std::lock_guard lock(mutex);
        return full;
    }

    // A figure not announced: its place at once.
    std::shared_ptr<const DxfFigure> Read(const std::filesystem::path& file)
    {
        if (Full())
            return NoRoom(file);
        std::shared_ptr<const DxfFigure> figure = DxfFigure::Load(file);
        std::lock_guard lock(mutex);
        return Place(file, std::move(figure));
    }

    // Reads the job's figure, unless no more are read, and gives it and the jobs after it that
    // wait for it their places.
    void Read(Job& job, const std::atomic<bool>* stop = nullptr)
    {
        std::shared_ptr<const DxfFigure> figure;
        std::exception_ptr failed;
        try {
            figure = Full() ? NoRoom(job.file) : DxfFigure::Load(job.file, stop);
        } catch (...) {
            failed = std::current_exception();
        }
        Settle(job, std::move(figure), failed);
    }

    // The job is read (or `failed`): it and the jobs after it that wait for it take their
    // places. Allocates nothing but a place's mark, whose failure fails that job alone: a job
    // left unsettled would be waited for for ever.
    void Settle(Job& job, std::shared_ptr<const DxfFigure> figure, std::exception_ptr failed)
    {
        std::lock_guard lock(mutex);
        job.read = true;
        job.figure = std::move(figure);
        job.failed = failed;
        for (; turn < order.size() && order[turn]->read; ++turn) {
            Job* j = order[turn];
            if (!j->failed)
                try {
                    j->figure = Place(j->file, std::move(j->figure));
                } catch (...) {
                    j->failed = std::current_exception();
                }
            if (j->failed)
                j->promise.set_exception(j->failed);
            else
                j->promise.set_value(std::move(j->figure));
        }
    }

private:
    // Under the lock.
    std::shared_ptr<const DxfFigure> Place(const std::filesystem::path& file, std::shared_ptr<const DxfFigure> figure)
    {
        if (full)
            return NoRoom(file);
        if (!figure->IsValid())
            return figure;
        const std::size_t bytes = figure->Bytes();
        if (held == 0 || held + bytes <= HeldBytesAllowed()) {
            held += bytes;
            return figure;
        }
        full = true;
        return NoRoom(file);
    }

    static std::shared_ptr<const DxfFigure> NoRoom(const std::filesystem::path& file)
    {
        return DxfFigure::Refused(QStringLiteral("図が多すぎます（ここでは省きます）: ") +
                                  QString::fromStdString(file.filename().string()));
    }
};

DxfCache::DxfCache() : m_spent(std::make_shared<Spent>()) {}

void DxfCache::Prefetch(const std::vector<std::filesystem::path>& files)
{
    auto jobs = std::make_shared<std::vector<std::unique_ptr<Job>>>();
    for (const auto& f : files)
        if (!m_figures.contains(f) && !m_pending.contains(f)) {
            auto job = std::make_unique<Job>();
            job->file = f;
            m_pending.emplace(f, Pending{job->promise.get_future(), job.get()});
            jobs->push_back(std::move(job));
        }
    if (jobs->empty())
        return;
    m_jobs.push_back(jobs);
    {
        std::lock_guard lock(m_spent->mutex);
        for (const auto& job : *jobs)
            m_spent->order.push_back(job.get());
    }
    auto next = std::make_shared<std::atomic<std::size_t>>(0);
    auto gate = std::make_shared<ReadGate>();
    // A worker for each 2 MB to read: small figures read faster than threads start.
    std::uintmax_t bytes = 0;
    for (const auto& job : *jobs) {
        std::error_code ec;
        const std::uintmax_t size = std::filesystem::file_size(job->file, ec);
        bytes += ec ? 0 : std::min(size, DxfFigure::kMaxBytes);
    }
    const std::size_t threads = std::min<std::size_t>(
        {8, std::max(1u, std::thread::hardware_concurrency()), jobs->size(), static_cast<std::size_t>(1 + bytes / (2u << 20))});
    std::size_t started = 0;
    for (std::size_t i = 0; i < threads; ++i, ++started) try {
        m_workers.emplace_back([jobs, next, gate, stop = m_stop, spent = m_spent] {
            for (std::size_t j; !stop->load() && (j = (*next)++) < jobs->size();) {
                if (waypoints::BeforeFigure)
                    waypoints::BeforeFigure(*stop);
                if (stop->load())
                    return;
                Job& job = *(*jobs)[j];
                if (job.claimed.exchange(true))
                    continue;
                std::error_code ec;
                const std::uintmax_t size = std::min<std::uintmax_t>(std::filesystem::file_size(job.file, ec), kBytesReadAtOnce);
                {
                    std::unique_lock lock(gate->mutex);
                    try {
                        gate->waiting.insert(j);
                    } catch (const std::bad_alloc&) {
                        // No memory even to wait in line: the figure is not read, as one that
                        // ran out of memory while read.
                        lock.unlock();
                        spent->Settle(job, nullptr, std::current_exception());
                        continue;
                    }
                    while (!((*gate->waiting.begin() == j &&
                              (gate->bytes == 0 || gate->bytes + size <= kBytesReadAtOnce)) ||
                             stop->load()))
                        gate->freed.wait_for(lock, std::chrono::milliseconds(20));
                    gate->waiting.erase(j);
                    // Stopped while it waited its turn: the file is not begun at all.
                    if (stop->load())
                        return;
                    gate->bytes += ec ? 0 : size;
                }
                gate->freed.notify_all(); // the next in line may begin beside it
                spent->Read(job, stop.get());
                {
                    std::lock_guard lock(gate->mutex);
                    gate->bytes -= ec ? 0 : size;
                }
                gate->freed.notify_all();
            }
        });
    } catch (const std::system_error&) {
        break;
    }
    if (started > 0)
        return;
    // Not one thread could start (no room for its stack): memory has run out, and the files are
    // no longer announced, so that nothing waits for a reader that is not there.
    for (const auto& job : *jobs)
        m_pending.erase(job->file);
    {
        std::lock_guard lock(m_spent->mutex);
        m_spent->order.resize(m_spent->order.size() - jobs->size());
    }
    m_jobs.pop_back();
    throw std::bad_alloc();
}

bool DxfCache::Await(const std::filesystem::path& file, std::chrono::steady_clock::time_point until)
{
    const auto p = m_pending.find(file);
    return p == m_pending.end() || p->second.result.wait_until(until) == std::future_status::ready;
}

std::shared_ptr<const DxfFigure> DxfCache::GetBeside(const std::filesystem::path& folder, std::string_view name)
{
    // Looked up once per name: a document may place one figure a million times.
    auto& known = m_beside[{folder, std::string(name)}];
    if (!known) {
        const QString shown = QString::fromUtf8(name.data(), static_cast<int>(name.size()));
        if (const auto file = markup::ResolveFigure(folder, name)) {
            known = Get(*file);
        } else {
            // In the folder itself but a folder, a FIFO or a device: no file to read.
            const bool special = !name.empty() && name.front() != '/' && name.find('\0') == std::string_view::npos &&
                                 markup::IsSpecialFile(markup::ResolveFile(folder, name));
            known =
                DxfFigure::Refused(special ? QStringLiteral("図のファイルが通常のファイルではありません: ") + shown
                                           : QStringLiteral("図は文書と同じフォルダーのものだけを読みます: ") + shown);
        }
    }
    return known;
}

std::shared_ptr<const DxfFigure> DxfCache::Get(const std::filesystem::path& file)
{
    auto it = m_figures.find(file);
    if (it != m_figures.end())
        return it->second;
    std::shared_ptr<const DxfFigure> figure;
    if (auto p = m_pending.find(file); p != m_pending.end()) {
        // Not begun by a worker yet: read here rather than wait for one.
        if (!p->second.job->claimed.exchange(true))
            m_spent->Read(*p->second.job);
        try {
            figure = p->second.result.get();
        } catch (...) {
        }
        // Read beside other figures, memory ran out: alone it may read.
        if (figure && figure->m_lowMemory)
            figure = nullptr;
        m_pending.erase(p);
    }
    if (!figure)
        figure = m_spent->Read(file);
    // Not even alone: a figure left out for want of memory would make the report incomplete
    // unsaid, so the layout fails as memory running out.
    if (figure->m_lowMemory)
        throw std::bad_alloc();
    return m_figures.emplace(file, figure).first->second;
}

} // namespace render
