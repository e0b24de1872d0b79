#pragma once
#include "viewer/render/DxfFigure.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace render {

// Drawings read once per file for a whole layout. Files announced by Prefetch are read on worker
// threads meanwhile, in the order given; Get waits for one being read, and reads one no worker
// has begun itself.
//
// The figures of one layout hold no more than kMaxHeldBytes together (one alone may hold more):
// figures past that are not read, marked as ones past the points a document draws. Many large
// figures would otherwise take gigabytes and minutes to read, for a layout that leaves out all but
// a few of them.
class DxfCache {
public:
    // Our reports' figures hold a few megabytes together.
    static constexpr std::size_t kMaxHeldBytes = std::size_t{256} << 20;

    DxfCache();
    ~DxfCache();
    DxfCache(const DxfCache&) = delete;
    DxfCache& operator=(const DxfCache&) = delete;

    // Throws std::bad_alloc where not one reader thread can start.
    void Prefetch(const std::vector<std::filesystem::path>& files);
    // Waits until `until` for a file announced by Prefetch to be read: false when it is still
    // being read then. A file not announced is not waited for.
    bool Await(const std::filesystem::path& file, std::chrono::steady_clock::time_point until);
    std::shared_ptr<const DxfFigure> Get(const std::filesystem::path& file);
    // The figure a document names: only a file in the document's own folder (a name written with
    // another system's folders is looked up there by its last part); anything else is refused,
    // marked.
    std::shared_ptr<const DxfFigure> GetBeside(const std::filesystem::path& folder, std::string_view name);

private:
    struct Job;
    struct Pending {
        std::future<std::shared_ptr<const DxfFigure>> result;
        Job* job;
    };
    std::map<std::filesystem::path, std::shared_ptr<const DxfFigure>> m_figures;
    std::map<std::pair<std::filesystem::path, std::string>, std::shared_ptr<const DxfFigure>> m_beside;
    std::map<std::filesystem::path, Pending> m_pending;
    std::vector<std::shared_ptr<std::vector<std::unique_ptr<Job>>>> m_jobs;
    std::vector<std::thread> m_workers;
    std::shared_ptr<std::atomic<bool>> m_stop = std::make_shared<std::atomic<bool>>(false);
    struct Spent;
    std::shared_ptr<Spent> m_spent;
};

} // namespace render
