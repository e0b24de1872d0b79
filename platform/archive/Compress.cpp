/*
 * Packs and unpacks whole byte vectors in memory with zlib. The deflated bytes do not tell how
 * long the content is, so the caller keeps that length and passes it to Inflate, which accepts
 * only an exact match.
 */
#include "platform/archive/Compress.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

namespace archive {

std::vector<std::uint8_t> Deflate(const std::vector<std::uint8_t>& bytes)
{
    // The bound is the worst case, so the output cannot run out of room; n then becomes the length
    // really used. Even empty input deflates to some bytes, so an empty result means failure.
    uLongf n = compressBound(uLong(bytes.size()));
    std::vector<std::uint8_t> out(n);
    if (compress2(out.data(), &n, bytes.data(), uLong(bytes.size()), Z_BEST_SPEED) != Z_OK)
        return {};
    out.resize(n);
    return out;
}

std::optional<std::vector<std::uint8_t>> Inflate(const std::vector<std::uint8_t>& deflated, std::size_t size)
{
    if (size > std::numeric_limits<uInt>::max() || deflated.size() > std::numeric_limits<uInt>::max())
        return std::nullopt;
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return std::nullopt;
    // Grown as the stream gives bytes: a damaged length makes no large allocation of its own.
    std::vector<std::uint8_t> out;
    z.next_in = const_cast<Bytef*>(deflated.data());
    z.avail_in = uInt(deflated.size());
    int status = Z_OK;
    while (status == Z_OK && out.size() <= size) {
        // For a size of 200000 the full steps are 65536, 65536 and 68929, ending at 200001. Input
        // cut short ends the loop with a status other than Z_OK.
        const std::size_t done = out.size();
        // (room for one byte past `size` tells a stream that holds more)
        const std::size_t step = std::min<std::size_t>(size + 1 - done, std::max<std::size_t>(done, 1 << 16));
        out.resize(done + step);
        z.next_out = out.data() + done;
        z.avail_out = uInt(step);
        status = inflate(&z, Z_NO_FLUSH);
        out.resize(done + step - z.avail_out);
    }
    const bool whole = status == Z_STREAM_END && out.size() == size && z.avail_in == 0;
    inflateEnd(&z);
    return whole ? std::optional<std::vector<std::uint8_t>>(std::move(out)) : std::nullopt;
}

} // namespace archive
