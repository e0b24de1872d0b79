/*
 * Turns bytes into a short text that tests can store and compare, and reads the environment switch
 * for storing anew.
 */
#include "tests/support/Digests.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace testsupport {

std::string Digest(const void* data, std::size_t size)
{
    std::uint64_t h = 14695981039346656037ull;
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    char text[48];
    // Hash (16), space, size (up to 20 digits) and terminator need 38 characters at most.
    std::snprintf(text, sizeof text, "%016llx %zu", static_cast<unsigned long long>(h), size);
    return text;
}

bool WriteDigestsWanted()
{
    const char* write = std::getenv("KD4_WRITE_DIGESTS");
    return write && std::string_view(write) == "1";
}

} // namespace testsupport
