#include "viewer/render/FileAside.h"

#include "platform/files/Folders.h"
#include "platform/files/ReadFile.h"
#include "platform/archive/Archive.h"
#include "platform/ui/FileNames.h"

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

void RemoveAndEnd(int signal)
{
    archive::RemoveHeldAsides();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

bool AllOf(std::string_view text, std::string_view chars)
{
    return !text.empty() && text.find_first_not_of(chars) == std::string_view::npos;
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

std::filesystem::path NameOf(const QString& name)
{
    return std::filesystem::path(ui::FileNameBytes(name).toStdString());
}

QString NameOf(const std::filesystem::path& name)
{
    return ui::FileNameFromBytes(QByteArray::fromStdString(name.string()));
}


// Earlier versions named their files aside ".<name>.<16 hexadecimal digits>.part", locked, or
// ".<name>.<pid>.<n>.part", unlocked: those that nobody holds, or whose process has ended, go.
void RemoveEarlierAsides(const QString& target)
{
    const std::filesystem::path resolved = archive::SaveTarget(NameOf(target));
    if (!resolved.has_filename())
        return;
    const std::filesystem::path folder = resolved.has_parent_path() ? resolved.parent_path() : std::filesystem::path(".");
    const std::string old = "." + resolved.filename().string() + ".";
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!name.ends_with(".part"))
            continue;
        if (name.size() > 22 && name[name.size() - 22] == '.' &&
            AllOf(std::string_view(name).substr(name.size() - 21, 16), "0123456789abcdef")) {
            RemoveUnlocked(it->path());
            continue;
        }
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

} // namespace

void RemoveDeadAsides(const QString& target)
{
    archive::RemoveLeftSideFiles(NameOf(target));
    RemoveEarlierAsides(target);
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

FileAside::FileAside(const QString& target) : m_writer(NameOf(target))
{
    m_target = m_writer.Direct() ? target : NameOf(std::filesystem::absolute(m_writer.Target()));
    if (!m_writer.Ok())
        return;
    if (!m_writer.Direct())
        RemoveEarlierAsides(target); // the writer has removed its own kind's
    m_aside = NameOf(m_writer.Aside());
    m_buffer.reserve(kBufferBytes);
    QIODevice::open(QIODevice::WriteOnly);
}

FileAside::~FileAside()
{
    Discard();
}

void FileAside::Failed(int error)
{
    m_writer.Fail(error);
}

bool FileAside::Flush()
{
    if (!m_buffer.empty())
        m_writer.Write(m_buffer.data(), m_buffer.size());
    m_buffer.clear();
    return m_writer.Ok();
}

qint64 FileAside::writeData(const char* data, qint64 length)
{
    if (!isOpen() || !m_writer.Ok())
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
    if (!isOpen())
        return false;
    Flush();
    QIODevice::close();
    return m_writer.Finish();
}

bool FileAside::Commit()
{
    if (isOpen())
        Finish();
    const bool ok = m_writer.Commit();
    m_aside.clear();
    return ok;
}

void FileAside::Discard()
{
    if (isOpen())
        QIODevice::close();
    m_writer.Discard();
    m_aside.clear();
}

QString FileAside::Failure(const QString& what) const
{
    QString text = what + QStringLiteral(": ") + m_target;
    if (m_writer.Error() != 0) {
        // The folder that failed: the file's, or the temporary one that held the whole content.
        std::error_code ec;
        std::filesystem::path folder = std::filesystem::absolute(m_writer.Place(), ec);
        if (!std::filesystem::is_directory(folder, ec))
            folder = folder.parent_path();
        text += QLatin1Char('\n') + QString::fromStdString(files::WriteErrorTextAt(m_writer.Error(), folder));
        if (m_writer.Incomplete())
            text += QLatin1Char('\n') + QString::fromUtf8(archive::IncompleteFileText());
        if (const std::string killed = archive::KilledWritingText(m_writer.KilledBackups()); !killed.empty())
            text += QLatin1Char('\n') + QString::fromStdString(killed);
    }
    return text;
}

} // namespace render
