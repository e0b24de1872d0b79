#include "viewer/render/FileAside.h"

#include "platform/files/Folders.h"
#include "platform/files/ReadFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace render {

namespace detail {

namespace {

const FileCalls kSystemCalls{::write, ::fsync, ::close, ::rename};
std::atomic<const FileCalls*> g_calls{&kSystemCalls};

} // namespace

const FileCalls& CurrentFileCalls()
{
    return *g_calls.load();
}

void SetFileCalls(const FileCalls* calls)
{
    g_calls.store(calls ? calls : &kSystemCalls);
}

} // namespace detail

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

// The process number in the name of a file aside of `name` (".<name>.<pid>.<n>.part"), 0 for
// any other name.
long AsidePid(const QString& file, const QString& name)
{
    const QString head = QLatin1Char('.') + name + QLatin1Char('.');
    if (!file.startsWith(head) || !file.endsWith(QStringLiteral(".part")))
        return 0;
    const QStringList parts = file.mid(head.size(), file.size() - head.size() - 5).split(QLatin1Char('.'));
    bool pidOk = false, countOk = false;
    if (parts.size() != 2)
        return 0;
    const long pid = parts[0].toLong(&pidOk);
    parts[1].toLong(&countOk);
    return pidOk && countOk && pid > 0 ? pid : 0;
}

QString Followed(const QString& target)
{
    const QFileInfo asked(target);
    return asked.isSymLink() ? asked.symLinkTarget() : asked.absoluteFilePath();
}

} // namespace

void RemoveDeadAsides(const QString& target)
{
    const QFileInfo info(Followed(target));
    const QDir folder = info.absoluteDir();
    const QStringList hidden = folder.entryList({QLatin1Char('.') + info.fileName() + QStringLiteral(".*.part")},
                                                QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QString& name : hidden) {
        const long pid = AsidePid(name, info.fileName());
        if (pid > 0 && pid != ::getpid() && !files::ProcessRuns(pid))
            ::unlink(QFile::encodeName(folder.filePath(name)).constData());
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

FileAside::FileAside(const QString& target) : m_target(Followed(target))
{
    RemoveDeadAsides(m_target);
    const QFileInfo info(m_target);
    struct stat old {};
    const bool replaces = ::stat(QFile::encodeName(m_target).constData(), &old) == 0;
    static std::atomic<int> count{0};
    for (int tries = 0; tries < 100 && m_fd < 0; ++tries) {
        const QString aside = info.absolutePath() + QStringLiteral("/.") + info.fileName() + QLatin1Char('.') +
                              QString::number(::getpid()) + QLatin1Char('.') + QString::number(count++) +
                              QStringLiteral(".part");
        // Named for a signal to remove before it is made: a signal right after would leave it.
        const int slot = Hold(aside);
        const int fd = ::open(QFile::encodeName(aside).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        const int error = errno;
        if (fd < 0)
            Release(slot);
        if (fd < 0 && error != EEXIST) {
            m_errno = error;
            break;
        }
        if (fd < 0)
            continue;
        if (replaces)
            (void)::fchmod(fd, old.st_mode & 07777);
        m_fd = fd;
        m_aside = aside;
        m_slot = slot;
    }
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
    std::size_t done = 0;
    while (m_errno == 0 && done < m_buffer.size()) {
        const ssize_t n = detail::CurrentFileCalls().write(m_fd, m_buffer.data() + done, m_buffer.size() - done);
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
    if (m_errno == 0 && detail::CurrentFileCalls().fsync(m_fd) != 0 && errno != EINVAL && errno != EROFS)
        Failed(errno);
    // A file system may tell a failed write only at the close (a network share, a quota).
    if (detail::CurrentFileCalls().close(m_fd) != 0 && errno != EINTR)
        Failed(errno);
    m_fd = -1;
    QIODevice::close();
    return m_errno == 0;
}

bool FileAside::Commit()
{
    if (m_fd >= 0)
        Finish();
    if (m_aside.isEmpty() || m_errno != 0) {
        Discard();
        return false;
    }
    if (detail::CurrentFileCalls().rename(QFile::encodeName(m_aside).constData(), QFile::encodeName(m_target).constData()) != 0) {
        Failed(errno);
        Discard();
        return false;
    }
    Release(m_slot);
    m_slot = -1;
    m_aside.clear();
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
