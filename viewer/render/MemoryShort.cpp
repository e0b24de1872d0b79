/*
 * Holds a block of address space in an atomic pointer and unmaps it when an allocation fails,
 * leaving room for another try. A counter of failures lets callers notice afterwards.
 * RetakeMemoryReserve does nothing until HoldMemoryReserve has been called.
 */
#include "viewer/render/MemoryShort.h"

#include <atomic>
#include <cstddef>
#include <mutex>
#include <new>

#include <sys/mman.h>

namespace render {

namespace {

// Enough for Qt to end a page or a figure's piece and for the program to say what failed.
constexpr std::size_t kReserveBytes = std::size_t{32} << 20;

constinit std::atomic<unsigned long> failed{0};
constinit std::atomic<bool> used{false};
constinit std::atomic<void*> reserve{nullptr};
constinit std::mutex retaking;

bool Take()
{
    // PROT_NONE takes up addresses but no memory pages.
    void* r = ::mmap(nullptr, kReserveBytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (r == MAP_FAILED)
        return false;
    void* none = nullptr;
    // When another thread has stored its block first, this one is returned.
    if (!reserve.compare_exchange_strong(none, r))
        ::munmap(r, kReserveBytes);
    return true;
}

} // namespace

void HoldMemoryReserve()
{
    used.store(true);
    Take();
}

void GiveUpMemoryReserve()
{
    failed.fetch_add(1, std::memory_order_relaxed);
    // The exchange hands the pointer to one thread only, so the block is unmapped once.
    if (void* r = reserve.exchange(nullptr))
        ::munmap(r, kReserveBytes);
}

bool RetakeMemoryReserve()
{
    if (!used.load() || reserve.load())
        return true;
    // Looks again under the lock, as another thread may have retaken it meanwhile.
    std::lock_guard lock(retaking);
    return reserve.load() || Take();
}

unsigned long AllocationsFailed()
{
    return failed.load(std::memory_order_relaxed);
}

void ThrowIfAllocationsFailedSince(unsigned long before)
{
    if (AllocationsFailed() != before)
        throw std::bad_alloc();
}

} // namespace render
