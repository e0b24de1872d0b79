#include "platform/text/Cp932.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <iconv.h>

namespace text {
namespace {

// One converter per direction and thread: iconv descriptors carry state and are not thread-safe,
// and opening one per call costs more than the conversion of a short text.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from))
    {
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
    }
    ~Converter() { iconv_close(cd_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts all of in; on a byte sequence that cannot be converted, onError(rest) is asked how
    // many input bytes to skip (0 stops with failure) and what to append in their place.
    template <class OnError>
    std::optional<std::string> Convert(std::string_view in, OnError onError)
    {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        std::string out(in.size() * 3 + 4, '\0'); // one CP932 byte gives at most 3 UTF-8 bytes
        char* src = const_cast<char*>(in.data());
        std::size_t srcLeft = in.size();
        std::size_t used = 0;
        while (srcLeft > 0) {
            char* dst = out.data() + used;
            std::size_t dstLeft = out.size() - used;
            const std::size_t rc = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
            used = out.size() - dstLeft;
            if (rc != static_cast<std::size_t>(-1))
                break;
            if (errno == E2BIG) {
                out.resize(out.size() * 2);
                continue;
            }
            // EILSEQ or EINVAL (truncated sequence at the end)
            std::string replacement;
            const std::size_t skip = onError(std::string_view(src, srcLeft), replacement);
            if (skip == 0)
                return std::nullopt;
            // Written into the free room after the output, never inserted before it: a line of
            // bad bytes by the million stays linear.
            const std::size_t need = used + replacement.size() + srcLeft * 3 + 4;
            if (out.size() < need)
                out.resize(std::max(need, out.size() * 2));
            std::copy(replacement.begin(), replacement.end(), out.begin() + static_cast<std::ptrdiff_t>(used));
            used += replacement.size();
            src += skip;
            srcLeft -= skip;
            iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        }
        out.resize(used);
        return out;
    }

private:
    iconv_t cd_;
};

std::size_t Fail(std::string_view, std::string&) { return 0; }

Converter& ToCp932Converter()
{
    thread_local Converter c("CP932", "UTF-8");
    return c;
}

Converter& ToUtf8Converter()
{
    thread_local Converter c("UTF-8", "CP932");
    return c;
}

bool IsTrailByte(unsigned char b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

} // namespace

std::optional<std::string> ToCp932(std::string_view utf8)
{
    return ToCp932Converter().Convert(utf8, Fail);
}

std::optional<std::string> ToUtf8(std::string_view cp932)
{
    // ASCII is itself in both: a line of megabytes of markup goes without the converter.
    if (std::all_of(cp932.begin(), cp932.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return std::string(cp932);
    return ToUtf8Converter().Convert(cp932, Fail);
}

std::string AsReadBack(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        const std::size_t len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 1;
        const std::string_view ch = utf8.substr(i, std::min(len, utf8.size() - i));
        i += ch.size();
        const auto stored = ToCp932(ch);
        const auto back = stored ? ToUtf8(*stored) : std::nullopt;
        out += back ? *back : std::string(ch);
    }
    return out;
}

std::string Cp932(std::string_view utf8)
{
    auto s = ToCp932(utf8);
    if (!s)
        throw std::logic_error("text not representable in CP932: " + std::string(utf8));
    return std::move(*s);
}

std::string ToUtf8Lossy(std::string_view cp932)
{
    // An unmapped double-byte code is replaced as one character, so its trail byte is not shown
    // as a stray ASCII letter.
    auto skip = [](std::string_view rest, std::string& replacement) -> std::size_t {
        replacement = "\xEF\xBF\xBD";
        const auto b0 = static_cast<unsigned char>(rest[0]);
        if (IsLeadByte(b0) && rest.size() > 1 && IsTrailByte(static_cast<unsigned char>(rest[1])))
            return 2;
        return 1;
    };
    return *ToUtf8Converter().Convert(cp932, skip);
}

bool IsLeadByte(unsigned char b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

std::size_t CutLength(std::string_view s, std::size_t maxBytes)
{
    std::size_t i = 0;
    while (i < s.size()) {
        const std::size_t len =
            IsLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size() ? 2 : 1;
        if (i + len > maxBytes)
            break;
        i += len;
    }
    return i;
}

std::string_view BufferText(const char* buf, std::size_t size)
{
    if (buf == nullptr)
        return {};
    const void* zero = std::memchr(buf, 0, size);
    return {buf, zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - buf) : size};
}

bool CopyToBuffer(char* buf, std::size_t size, std::string_view s)
{
    if (buf == nullptr || size == 0)
        return s.empty();
    const std::size_t n = CutLength(s, size - 1);
    if (n > 0) // an empty view may have no data at all
        std::memcpy(buf, s.data(), n);
    std::memset(buf + n, 0, size - n);
    return n == s.size();
}

} // namespace text
