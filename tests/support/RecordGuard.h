#pragma once
// A guard of the tests that change the project: saves every global record of the main program
// (main/model/GlobalRecords.h) and clears them to the state a fresh program starts with; puts the
// saved ones back when it goes. So a test starts from a clean state whatever ran before it, and
// leaves none of its own behind. Header-only: test_support has no main/model dependency, and only
// the tests that link main_model include it.
#include <cstddef>
#include <memory>
#include <type_traits>

#include "main/model/GlobalRecords.h"

namespace testsupport {

class RecordGuard {
public:
    RecordGuard()
        : m_saved(std::make_unique<Records>())
    {
        Exchange(*m_saved, Globals{});
        Clear(Globals{});
    }
    ~RecordGuard() { Exchange(Globals{}, *m_saved); }
    RecordGuard(const RecordGuard&) = delete;
    RecordGuard& operator=(const RecordGuard&) = delete;

private:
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

    // A record as the program starts with it: value-initialised, as the model defines them.
    template <class T>
    static void Reset(T& r)
    {
        if constexpr (std::is_array_v<T>) {
            for (std::size_t i = 0; i < std::extent_v<T>; ++i)
                Reset(r[i]);
        } else {
            r = T{};
        }
    }

    // The saved copies (large: kept on the heap).
    struct Records {
#define KD4_TEST_MEMBER(name) std::remove_cvref_t<decltype(::name)> name;
        KD4_GLOBAL_RECORDS(KD4_TEST_MEMBER)
#undef KD4_TEST_MEMBER
    };
    // The live records, by reference.
    struct Globals {
#define KD4_TEST_MEMBER(name) decltype(::name)& name = ::name;
        KD4_GLOBAL_RECORDS(KD4_TEST_MEMBER)
#undef KD4_TEST_MEMBER
    };

    template <class To, class From>
    static void Exchange(To&& to, const From& from)
    {
#define KD4_TEST_ASSIGN(name) Assign(to.name, from.name);
        KD4_GLOBAL_RECORDS(KD4_TEST_ASSIGN)
#undef KD4_TEST_ASSIGN
    }

    static void Clear(const Globals& live)
    {
#define KD4_TEST_RESET(name) Reset(live.name);
        KD4_GLOBAL_RECORDS(KD4_TEST_RESET)
#undef KD4_TEST_RESET
        live.g_Tolerance = kDefaultTolerance;
    }

    std::unique_ptr<Records> m_saved;
};

} // namespace testsupport
