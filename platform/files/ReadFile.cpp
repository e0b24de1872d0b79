/*
 * Reads a whole regular file into memory and turns read and write failures into short Japanese
 * sentences for the user. A read opens the path, checks the opened descriptor, lets an optional
 * callback run on it, then loops until end of file; a failure on the way gives a ReadError and no
 * data. The write side is separate: it maps an errno to a sentence and, for a full disk, adds the
 * mount folder found by walking up the path.
 */
#include "platform/files/ReadFile.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace files {

namespace {

// Owns one descriptor, so that each early return of a read closes it. Not copyable, since two
// owners would close the same number twice.
class Fd {
public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd()
    {
        if (m_fd >= 0) ::close(m_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

// A loop of links (ELOOP) counts as missing, since such a path leads to no file.
ReadError FromOpenErrno(int e)
{
    switch (e) {
    case ENOENT:
    case ENOTDIR:
    case ELOOP:
        return ReadError::Missing;
    case EACCES:
    case EPERM:
        return ReadError::NoAccess;
    case EISDIR:
    case ENXIO: // a socket, or a device without its driver
    case ENODEV:
        return ReadError::NotRegular;
    default:
        return ReadError::Failed;
    }
}

FileContents Failure(ReadError error) { return {{}, error}; }

} // namespace

FileContents ReadRegularFile(const std::filesystem::path& path)
{
    return ReadRegularFile(path, {});
}

FileContents ReadRegularFile(const std::filesystem::path& path, const std::function<bool(int fd)>& beforeRead)
{
    if (path.empty()) return Failure(ReadError::Missing);
    // O_NONBLOCK: opening a pipe must not wait for a writer; the check below then refuses it.
    const Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (fd.get() < 0) return Failure(FromOpenErrno(errno));
    // Checked on the opened file itself, so a file swapped after a path check cannot slip through.
    struct stat st{};
    if (::fstat(fd.get(), &st) != 0) return Failure(ReadError::Failed);
    if (!S_ISREG(st.st_mode)) return Failure(ReadError::NotRegular);
    // An empty function skips this step. The size was taken before the call, so it may be out of
    // date once the callback has waited.
    if (beforeRead && !beforeRead(fd.get())) return Failure(ReadError::Canceled);

    FileContents result;
    // The size only saves reallocations. The loop below reads until read() returns 0, so a file
    // that grew, or that reports size 0, is still read to its end.
    if (st.st_size > 0) result.data.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n > 0) {
            result.data.append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0) {
            return result;
        } else if (errno != EINTR) {
            // EINTR falls through and reads again. Other errors return fresh contents, dropping
            // the bytes gathered so far.
            return Failure(errno == EISDIR ? ReadError::NotRegular : ReadError::Failed);
        }
    }
}

std::string ReadErrorText(ReadError error)
{
    switch (error) {
    case ReadError::None: return {};
    case ReadError::Missing: return "ファイルがありません。";
    case ReadError::NotRegular: return "ファイルではありません（フォルダまたは特殊なファイルです）。";
    case ReadError::NoAccess: return "ファイルを読む権限がありません。";
    case ReadError::Failed: return "ファイルを読み込めません。";
    case ReadError::Canceled: return "ほかのプログラムの保存を待たずに取り消しました。";
    }
    return "ファイルを読み込めません。";
}

std::string WrittenAtText(const std::filesystem::path& path)
{
    struct stat st {};
    std::tm t {};
    char text[48] = "不明";
    if (::stat(path.c_str(), &st) == 0 && ::localtime_r(&st.st_mtime, &t)) {
        const std::size_t n = std::strftime(text, sizeof text, "%Y/%m/%d %H:%M:%S", &t);
        // Appends after the n characters strftime wrote: 482000000 ns / 1000000 gives ".482",
        // zero-padded to three digits.
        std::snprintf(text + n, sizeof text - n, ".%03ld", st.st_mtim.tv_nsec / 1000000);
    }
    return text;
}

std::string WriteErrorText(int error)
{
    switch (error) {
    case 0: return "";
    case ENOSPC:
    case EDQUOT: return "ディスクの空き容量が足りません。";
    case EACCES:
    case EPERM: return "書き込みの権限がありません。";
    case EROFS: return "読み取り専用のファイルシステムです。";
    case ENOENT:
    case ENOTDIR: return "保存先のフォルダがありません。";
    case EISDIR: return "同じ名前のフォルダがあります。";
    case ELOOP: return "シンボリックリンクが循環しています。";
    case ENAMETOOLONG: return "ファイル名が長すぎます。";
    case EIO: return "ディスクの読み書きに失敗しました。";
    case EFBIG: return "ファイルが大きすぎます。";
    case EEXIST: return "同じ名前のファイルがあります。";
    case EBUSY:
    case ETXTBSY: return "ファイルが使用中です。";
    case EMFILE:
    case ENFILE: return "開いているファイルが多すぎます。";
    case ENOMEM: return "メモリが足りません。";
    case EMLINK: return "リンクが多すぎます。";
    case ESTALE: return "ネットワーク上のファイルが見つからなくなりました。";
    case ENXIO:
    case ENODEV: return "装置がありません。";
    case EOPNOTSUPP: return "このファイルシステムではできない操作です。";
    case ENOLCK: return "ファイルをロックできません。";
    case EPIPE: return "書き込み先を読むプログラムがありません。";
    case ECANCELED: return "ほかのプログラムの保存を待たずに取り消しました。";
    default: return "システムエラー " + std::to_string(error) + " (" + std::strerror(error) + ")";
    }
}

namespace {

// The folder a file system is mounted on, found from place (or the nearest folder of it that is
// there) up to where the device changes.
std::filesystem::path MountPoint(std::filesystem::path place)
{
    struct stat st {};
    // Stops at the root or an empty path, which have no relative part left to strip.
    while (::stat(place.c_str(), &st) != 0 && place.has_relative_path())
        place = place.parent_path();
    std::filesystem::path mount = place;
    // With /home mounted separately and /home/u/new missing, place becomes /home/u; /home has the
    // same device, / another, so the result is /home. At the root, parent_path() returns the root
    // itself, which ends the loop.
    for (std::filesystem::path up = place.parent_path(); up != mount; mount = up, up = up.parent_path()) {
        struct stat above {};
        if (::stat(up.c_str(), &above) != 0 || above.st_dev != st.st_dev)
            break;
    }
    return mount;
}

} // namespace

std::string WriteErrorTextAt(int error, const std::filesystem::path& place)
{
    if ((error != ENOSPC && error != EDQUOT) || place.empty())
        return WriteErrorText(error);
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(place, ec);
    const std::filesystem::path mount = MountPoint(ec ? place : absolute);
    struct statvfs vfs {};
    // ENOSPC covers both no room and no free file entries. f_files must be above 0 because some
    // file systems report no total, and then a zero f_favail says nothing.
    const bool noFiles = error == ENOSPC && ::statvfs(mount.c_str(), &vfs) == 0 && vfs.f_files > 0 && vfs.f_favail == 0;
    return (noFiles ? std::string("ディスクにこれ以上ファイルを作れません（ファイル数の上限です）。") : WriteErrorText(error)) +
           "（" + mount.string() + " のファイルシステム）";
}

} // namespace files
