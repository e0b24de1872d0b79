#pragma once
// Zeroing of plain records: every byte 0, padding included, so copies and byte comparisons of
// records are deterministic.
#include <cstring>
#include <type_traits>

// Zeroes a record or an array of records.
template <typename T>
void ZeroRecord(T& r)
{
    static_assert(std::is_trivially_copyable_v<T>);
    std::memset(static_cast<void*>(&r), 0, sizeof r);
}

// A zeroed record, as a starting value for the defaults.
template <typename T>
T Zeroed()
{
    T r;
    ZeroRecord(r);
    return r;
}
