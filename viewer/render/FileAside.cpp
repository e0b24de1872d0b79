#include "viewer/render/FileAside.h"

#include "platform/files/Folders.h"
#include "platform/files/ReadFile.h"
#include "platform/files/WriteTarget.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace render {

namespace {

// What the writer collects before it writes: the PDF engine writes a few bytes at a time.
constexpr std::size_t kBufferBytes = 64 * 1024;

// The files aside being written, for a signal handler to remove: fixed slots, filled and emptied
// without a lock, read by the handler without one.
struct Slot {
    std::atomic<int> state{0}; // 0 free, 1 being filled or emptied, 2 names a file aside
    char path[4096];
};
Slot g_slots[16];

int Hold(const QString& aside)
{
    const QByteArray path = QFile::encodeName(aside);
    if (path.size() >= static_cast<qsizetype>(sizeof(Slot::path)))
        return -1;
    for (int i = 0; i < static_cast<int>(std::size(g_slots)); ++i) {
        int free = 0;
        if (!g_slots[i].state.compare_exchange_strong(free, 1))
            continue;
        std::memcpy(g_slots[i].path, path.constData(), static_cast<std::size_t>(path.size()) + 1);
        g_slots[i].state.store(2);
        return i;
    }
    return -1;
}

void Release(int slot)
{
    if (slot < 0)
        return;
    g_slots[slot].state.store(1);
    g_slots[slot].path[0] = '\0';
    g_slots[slot].state.store(0);
}

void RemoveAndEnd(int signal)
{
    for (Slot& s : g_slots)
        if (s.state.load() == 2)
            ::unlink(s.path);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// The first 150 bytes of a file's name, cut where a character begins: a file aside's name stays
// within the file system's limit however long the name it stands beside.
std::string ShortName(const std::string& name)
{
    std::size_t n = std::min<std::size_t>(name.size(), 150);
    while (n > 0 && n < name.size() && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80)
        --n;
    return name.substr(0, n);
}

// ".<short name>.": how the files aside of a file begin.
std::string AsidePrefix(const std::filesystem::path& target)
{
    return "." + ShortName(target.filename().string()) + ".";
}

bool AllOf(std::string_view text, std::string_view chars)
{
    return !text.empty() && text.find_first_not_of(chars) == std::string_view::npos;
}

files::WriteTarget Resolve(const QString& asked)
{
    return files::ResolveWriteTarget(std::filesystem::path(QFile::encodeName(asked).toStdString()));
}

// Removes the file aside `path` when nobody holds its lock; a file aside just made that is
// removed so is made again by its writer, which finds it gone once it holds the lock.
void RemoveUnlocked(const std::filesystem::path& path)
{
    // Open for writing where it may be: a network file system takes an exclusive lock only so.
    int fd = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat held {}, named {};
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) &&
        ::lstat(path.c_str(), &named) == 0 && named.st_dev == held.st_dev && named.st_ino == held.st_ino)
        ::unlink(path.c_str());
    ::close(fd);
}

// 64 random bits as 16 hexadecimal digits: no two writers, on any machine, name a file aside alike.
std::string RandomTag()
{
    static std::mutex lock;
    static std::random_device device;
    std::uint64_t bits = 0;
    {
        std::lock_guard g(lock);
        bits = (std::uint64_t{device()} << 32) ^ device();
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(bits));
    return text;
}

} // namespace

void RemoveDeadAsides(const QString& target)
{
    const files::WriteTarget t = Resolve(target);
    if (t.direct || t.path.empty() || !t.path.has_filename())
        return;
    const std::filesystem::path folder = t.path.has_parent_path() ? t.path.parent_path() : std::filesystem::path(".");
    const std::string prefix = AsidePrefix(t.path), old = "." + t.path.filename().string() + ".";
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!name.ends_with(".part"))
            continue;
        if (name.size() == prefix.size() + 16 + 5 && name.starts_with(prefix) &&
            AllOf(std::string_view(name).substr(prefix.size(), 16), "0123456789abcdef")) {
            RemoveUnlocked(it->path());
            continue;
        }
        // ".<name>.<pid>.<n>.part", as earlier versions named them, unlocked: its process tells.
        if (name.size() <= old.size() + 5 || !name.starts_with(old))
            continue;
        const std::string rest = name.substr(old.size(), name.size() - old.size() - 5);
        const std::size_t dot = rest.find('.');
        if (dot == std::string::npos || dot > 9 || !AllOf(std::string_view(rest).substr(0, dot), "0123456789") ||
            !AllOf(std::string_view(rest).substr(dot + 1), "0123456789"))
            continue;
        const long pid = std::stol(rest.substr(0, dot));
        struct stat st {};
        if (pid > 0 && pid != ::getpid() && !files::ProcessRuns(pid) && ::lstat(it->path().c_str(), &st) == 0 &&
            S_ISREG(st.st_mode))
            ::unlink(it->path().c_str());
    }
}

void RemoveAsidesOnSignals()
{
    for (const int s : {SIGTERM, SIGINT, SIGHUP}) {
        struct sigaction before {};
        if (::sigaction(s, nullptr, &before) == 0 && before.sa_handler == SIG_IGN)
            continue; // the caller's choice (nohup, a shell's background job)
        struct sigaction a {};
        a.sa_handler = RemoveAndEnd;
        sigemptyset(&a.sa_mask);
        ::sigaction(s, &a, nullptr);
    }
    // A file size limit fails the write, said, instead of ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
}

FileAside::FileAside(const QString& target)
{
    const files::WriteTarget t = Resolve(target);
    m_target = t.direct || t.path.empty() ? target : QFileInfo(QFile::decodeName(t.path.c_str())).absoluteFilePath();
    if (t.error != 0) {
        m_errno = t.error;
        return;
    }
    if (t.direct) {
        // A device, a pipe or standard output takes the bytes as they come.
        m_fd = files::OpenToWriteInto(t.path);
        if (m_fd < 0)
            m_errno = errno;
        m_direct = m_fd >= 0;
    } else {
        RemoveDeadAsides(m_target);
    }
    const std::filesystem::path folder = t.path.has_parent_path() ? t.path.parent_path() : std::filesystem::path(".");
    for (int tries = 0; tries < 100 && m_fd < 0 && m_errno == 0; ++tries) {
        const std::filesystem::path path = folder / (AsidePrefix(t.path) + RandomTag() + ".part");
        const QString aside = QFile::decodeName(path.c_str());
        // Named for a signal to remove before it is made: a signal right after would leave it.
        const int slot = Hold(aside);
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        const int error = errno;
        struct stat made {}, named {};
        // Locked before anything is written; one that another writer's clean-up took first goes
        // with it, and another name is tried.
        const bool held = fd >= 0 && (::flock(fd, LOCK_EX | LOCK_NB) == 0 || errno == ENOLCK || errno == EOPNOTSUPP) &&
                          ::fstat(fd, &made) == 0 && ::lstat(path.c_str(), &named) == 0 &&
                          made.st_dev == named.st_dev && made.st_ino == named.st_ino;
        if (!held) {
            if (fd >= 0)
                ::close(fd);
            Release(slot);
            if (fd < 0 && error != EEXIST)
                m_errno = error;
            continue;
        }
        if (t.exists)
            (void)::fchmod(fd, t.st.st_mode & 07777);
        m_fd = fd;
        m_lock = ::dup(fd);
        m_aside = aside;
        m_slot = slot;
    }
    if (m_fd < 0 && m_errno == 0)
        m_errno = EEXIST;
    if (m_fd >= 0) {
        m_buffer.reserve(kBufferBytes);
        QIODevice::open(QIODevice::WriteOnly);
    }
}

FileAside::~FileAside()
{
    Discard();
}

void FileAside::Failed(int error)
{
    if (m_errno == 0)
        m_errno = error != 0 ? error : EIO;
}

bool FileAside::Flush()
{
    std::optional<files::PipeSignalHeld> held;
    if (m_direct)
        held.emplace();
    std::size_t done = 0;
    while (m_errno == 0 && done < m_buffer.size()) {
        const ssize_t n = ::write(m_fd, m_buffer.data() + done, m_buffer.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            Failed(n < 0 ? errno : ENOSPC);
        else
            done += static_cast<std::size_t>(n);
    }
    m_buffer.clear();
    return m_errno == 0;
}

qint64 FileAside::writeData(const char* data, qint64 length)
{
    if (m_fd < 0 || m_errno != 0)
        return -1;
    if (m_buffer.size() + static_cast<std::size_t>(length) > kBufferBytes && !Flush())
        return -1;
    m_buffer.insert(m_buffer.end(), data, data + length);
    if (m_buffer.size() >= kBufferBytes && !Flush())
        return -1;
    return length;
}

bool FileAside::Finish()
{
    if (m_fd < 0)
        return false;
    Flush();
    if (m_errno == 0 && ::fsync(m_fd) != 0 && errno != EINVAL && errno != EROFS)
        Failed(errno);
    // A file system may tell a failed write only at the close (a network share, a quota).
    if (::close(m_fd) != 0 && errno != EINTR)
        Failed(errno);
    m_fd = -1;
    QIODevice::close();
    return m_errno == 0;
}

bool FileAside::Commit()
{
    if (m_fd >= 0)
        Finish();
    if (m_direct)
        return m_errno == 0;
    if (m_aside.isEmpty() || m_errno != 0) {
        Discard();
        return false;
    }
    if (::rename(QFile::encodeName(m_aside).constData(), QFile::encodeName(m_target).constData()) != 0) {
        Failed(errno);
        Discard();
        return false;
    }
    Release(m_slot);
    m_slot = -1;
    m_aside.clear();
    Unlock();
    return true;
}

void FileAside::Discard()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
        QIODevice::close();
    }
    if (!m_aside.isEmpty())
        ::unlink(QFile::encodeName(m_aside).constData());
    Release(m_slot);
    m_slot = -1;
    m_aside.clear();
    Unlock();
}

void FileAside::Unlock()
{
    if (m_lock >= 0)
        ::close(m_lock);
    m_lock = -1;
}

QString FileAside::Failure(const QString& what) const
{
    QString text = what + QStringLiteral(": ") + m_target;
    if (m_errno != 0)
        text += QLatin1Char('\n') +
                QString::fromStdString(files::WriteErrorTextAt(m_errno, QFile::encodeName(QFileInfo(m_target).absolutePath()).toStdString()));
    return text;
}

} // namespace render
