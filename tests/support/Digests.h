#pragma once
// Digests that tell a changed byte from an unchanged run, for tests that hold results or written
// files to values stored by an earlier build. KD4_WRITE_DIGESTS=1 asks such tests to store the
// values anew instead of comparing.
#include <cstddef>
#include <string>

namespace testsupport {

// FNV-1a over 64 bits, with the size: "%016llx %zu".
std::string Digest(const void* data, std::size_t size);

template <typename T>
std::string Digest(const T& record)
{
    return Digest(&record, sizeof record);
}

bool WriteDigestsWanted();

} // namespace testsupport
