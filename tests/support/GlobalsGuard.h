#pragma once
// Saves global records and clears them to their value-initialised state (a program's records as it
// starts); puts the saved ones back, in the reverse order, when it goes. The record guards of the
// main and the report program hand it their lists.
#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

namespace testsupport {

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
        // On the heap, value-initialised: some records are megabytes.
        auto saved = std::make_shared<Holder<T>>();
        Assign(saved->value, live);
        m_restore.push_back([&live, saved] { Assign(live, saved->value); });
        m_clear.push_back([&live] { Assign(live, std::make_unique<Holder<T>>()->value); });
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

    // Copies plain records and (nested) arrays of them alike.
    template <class T>
    static void Assign(T& to, const T& from)
    {
        if constexpr (std::is_array_v<T>) {
            for (std::size_t i = 0; i < std::extent_v<T>; ++i)
                Assign(to[i], from[i]);
        } else {
            to = from;
        }
    }

    std::vector<std::function<void()>> m_restore;
    std::vector<std::function<void()>> m_clear;
};

} // namespace testsupport
