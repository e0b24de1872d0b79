/*
 * Turns ints, doubles, bytes and strings into one flat run of bytes and back. The writing side
 * appends to a growing vector, which SaveAtomically hands whole to SaveBytes; nothing reaches the
 * disk before that. The reading side walks a vector from front to back, each read moving the
 * position on by what it took. The data carries no type tags or field names, so a caller must read
 * values in the same order and with the same types as they were written.
 */
#include "platform/archive/Archive.h"

#include "platform/files/ReadFile.h"

#include <bit>
#include <cstring>
#include <stdexcept>

namespace archive {

namespace {

constexpr std::uint8_t kLongString = 0xFF;
constexpr std::uint16_t kWideString = 0xFFFE;  // a UTF-16 string follows; never written here
constexpr std::uint16_t kLength32 = 0xFFFF;

template <typename T>
void PutLittleEndian(std::vector<std::uint8_t>& out, T v)
{
    for (std::size_t i = 0; i < sizeof(T); ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

template <typename T>
T GetLittleEndian(const std::uint8_t* p)
{
    // T has to be unsigned and as wide as the value: each byte is widened to T before its shift,
    // so the top byte of a 64-bit value is not lost in an int. The bytes 34 12 give 0x34 | 0x12 <<
    // 8 = 0x1234.
    T v = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i)
        v = static_cast<T>(v | (static_cast<T>(p[i]) << (8 * i)));
    return v;
}

} // namespace

void Writer::Int(std::int32_t v)
{
    PutLittleEndian(m_data, static_cast<std::uint32_t>(v));
}

void Writer::Double(double v)
{
    PutLittleEndian(m_data, std::bit_cast<std::uint64_t>(v));
}

void Writer::Byte(std::uint8_t v)
{
    m_data.push_back(v);
}

void Writer::Bytes(const void* p, std::size_t n)
{
    if (n == 0) return;
    const auto* b = static_cast<const std::uint8_t*>(p);
    m_data.insert(m_data.end(), b, b + n);
}

void Writer::String(std::string_view s)
{
    const std::size_t n = s.size();
    // A length of 254 takes the single byte FE, 255 takes FF FF 00, and 0xFFFE takes FF FF FF FE
    // FF 00 00, because its 16-bit form would read as the wide string mark.
    if (n < kLongString) {
        Byte(static_cast<std::uint8_t>(n));
    } else if (n < kWideString) {
        Byte(kLongString);
        PutLittleEndian(m_data, static_cast<std::uint16_t>(n));
    } else if (n <= 0xFFFFFFFFu) {
        Byte(kLongString);
        PutLittleEndian(m_data, kLength32);
        PutLittleEndian(m_data, static_cast<std::uint32_t>(n));
    } else {
        // Thrown before any byte of this string is appended, so the data still ends at the
        // previous value.
        throw std::length_error("archive string longer than 32 bits can count");
    }
    Bytes(s.data(), n);
}

bool Writer::SaveAtomically(const std::filesystem::path& path, int* error, std::filesystem::path* place,
                            bool* incomplete) const
{
    return SaveBytes(std::string_view(reinterpret_cast<const char*>(m_data.data()), m_data.size()), path, error, place,
                     incomplete);
}

bool Reader::Take(void* p, std::size_t n)
{
    // Comparing n with what remains, rather than adding it to m_pos, cannot overflow, and it keeps
    // m_pos from ever passing the end.
    if (m_failed || n > Remaining()) {
        m_failed = true;
        return false;
    }
    if (n > 0) std::memcpy(p, m_data.data() + m_pos, n);
    m_pos += n;
    return true;
}

bool Reader::Int(std::int32_t& v)
{
    // Read into a local first, so v keeps its old value when the data is too short.
    std::uint8_t b[4];
    if (!Take(b, sizeof b)) return false;
    v = static_cast<std::int32_t>(GetLittleEndian<std::uint32_t>(b));
    return true;
}

bool Reader::Double(double& v)
{
    std::uint8_t b[8];
    if (!Take(b, sizeof b)) return false;
    v = std::bit_cast<double>(GetLittleEndian<std::uint64_t>(b));
    return true;
}

bool Reader::Byte(std::uint8_t& v)
{
    return Take(&v, 1);
}

bool Reader::Bytes(void* p, std::size_t n)
{
    return Take(p, n);
}

bool Reader::String(std::string& s)
{
    std::uint8_t b1 = 0;
    if (!Byte(b1)) return false;
    std::size_t n = b1;
    if (b1 == kLongString) {
        std::uint8_t b2[2];
        if (!Take(b2, sizeof b2)) return false;
        const auto n16 = GetLittleEndian<std::uint16_t>(b2);
        n = n16;
        if (n16 == kWideString) {
            m_failed = true;  // UTF-16 strings are not part of our files
            return false;
        }
        if (n16 == kLength32) {
            std::uint8_t b4[4];
            if (!Take(b4, sizeof b4)) return false;
            n = GetLittleEndian<std::uint32_t>(b4);
        }
    }
    // Checked before the assign, so a damaged length allocates nothing and leaves s as it was.
    if (n > Remaining()) {
        m_failed = true;
        return false;
    }
    s.assign(reinterpret_cast<const char*>(m_data.data() + m_pos), n);
    m_pos += n;
    return true;
}

std::optional<std::vector<std::uint8_t>> Reader::LoadFile(const std::filesystem::path& path)
{
    const files::FileContents file = files::ReadRegularFile(path);
    if (!file) return std::nullopt;
    return std::vector<std::uint8_t>(file.data.begin(), file.data.end());
}

} // namespace archive
