#include "platform/archive/Archive.h"

#include "platform/files/ReadFile.h"

#include <atomic>
#include <bit>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
    T v = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i)
        v = static_cast<T>(v | (static_cast<T>(p[i]) << (8 * i)));
    return v;
}

bool WriteAll(int fd, const std::uint8_t* p, std::size_t n)
{
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

// Creates a new file beside `target` with a name nobody else uses; -1 on failure.
int CreateTempBeside(const std::filesystem::path& target, std::filesystem::path& temp)
{
    static std::atomic<unsigned> counter{0};
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = folder / ("." + target.filename().string() + "." + std::to_string(::getpid()) + "."
                         + std::to_string(counter++) + ".tmp");
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

void SyncFolder(const std::filesystem::path& folder)
{
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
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
        throw std::length_error("archive string longer than 32 bits can count");
    }
    Bytes(s.data(), n);
}

bool Writer::SaveAtomically(const std::filesystem::path& path) const
{
    if (path.empty() || !path.has_filename()) return false;
    // Renaming would replace a file the user made read-only; refuse as writing in place would.
    if (::access(path.c_str(), F_OK) == 0 && ::access(path.c_str(), W_OK) != 0) return false;
    std::filesystem::path temp;
    const int fd = CreateTempBeside(path, temp);
    if (fd < 0) return false;

    bool ok = WriteAll(fd, m_data.data(), m_data.size());
    // A replaced file keeps its permissions; a new one gets the usual 0666 less the umask.
    struct stat old {};
    if (ok && ::stat(path.c_str(), &old) == 0) ok = S_ISREG(old.st_mode) && ::fchmod(fd, old.st_mode & 07777) == 0;
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    SyncFolder(path.parent_path());
    return true;
}

bool Reader::Take(void* p, std::size_t n)
{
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
