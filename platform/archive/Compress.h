#pragma once
// Deflated (zlib) runs of bytes inside an archive: written with their own length and the length of
// what they hold, so a reader takes no more memory than a run may hold.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace archive {

// The bytes deflated at the fastest level (the zlib format, its check sum among them).
std::vector<std::uint8_t> Deflate(const std::vector<std::uint8_t>& bytes);

// The `size` bytes that `deflated` holds; nothing when it holds other than exactly that many, or
// is damaged.
std::optional<std::vector<std::uint8_t>> Inflate(const std::vector<std::uint8_t>& deflated, std::size_t size);

} // namespace archive
