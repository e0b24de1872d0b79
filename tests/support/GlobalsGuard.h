#pragma once
// Saves global records and clears them to their value-initialised state (a program's records as it
// starts); puts the saved ones back, in the reverse order, when it goes. The record guards of the
// main and the report program hand it their lists.
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <type_traits>
#include <vector>

namespace testsupport {

// Copies plain records and (nested) arrays of them alike.
template <class T>
void AssignRecord(T& to, const T& from)
{
    if constexpr (std::is_array_v<T>) {
        for (std::size_t i = 0; i < std::extent_v<T>; ++i)
            AssignRecord(to[i], from[i]);
    } else {
        to = from;
    }
}

class GlobalsGuard {
public:
    GlobalsGuard() = default;
    ~GlobalsGuard()
    {
        for (auto it = m_restore.rbegin(); it != m_restore.rend(); ++it)
            (*it)();
    }
    GlobalsGuard(const GlobalsGuard&) = delete;
    GlobalsGuard& operator=(const GlobalsGuard&) = delete;

    // Saves `live` and clears it.
    template <class T>
    void Take(T& live)
    {
        std::shared_ptr<Holder<T>> saved = Spare<T>();
        AssignRecord(saved->value, live);
        m_restore.push_back([&live, saved] { AssignRecord(live, saved->value); });
        m_clear.push_back([&live] { AssignRecord(live, Cleared<T>().value); });
        m_clear.back()();
    }

    // Clears every record taken again (a test that starts over); the saved ones stay.
    void Clear() const
    {
        for (const auto& clear : m_clear)
            clear();
    }

private:
    template <class T>
    struct Holder {
        T value{};
    };

    // The value-initialised record, made once: some records are megabytes.
    template <class T>
    static const Holder<T>& Cleared()
    {
        static const auto cleared = std::make_unique<const Holder<T>>();
        return *cleared;
    }

    // A holder for a saved record, taken from those earlier guards gave back. A matrix test makes
    // hundreds of guards over megabytes of records; fresh ones each time cost page faults, under
    // the address sanitizer (whose large blocks are fresh pages every time) most of its run.
    template <class T>
    static std::shared_ptr<Holder<T>> Spare()
    {
        static std::mutex lock;
        static std::vector<std::unique_ptr<Holder<T>>> spare;
        std::unique_ptr<Holder<T>> holder;
        {
            const std::lock_guard<std::mutex> hold(lock);
            if (!spare.empty()) {
                holder = std::move(spare.back());
                spare.pop_back();
            }
        }
        if (!holder)
            holder = std::make_unique<Holder<T>>(); // on the heap: some records are megabytes
        return std::shared_ptr<Holder<T>>(holder.release(), [](Holder<T>* h) {
            const std::lock_guard<std::mutex> hold(lock);
            spare.emplace_back(h);
        });
    }

    std::vector<std::function<void()>> m_restore;
    std::vector<std::function<void()>> m_clear;
};

} // namespace testsupport
