#include "platform/files/WriteTarget.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <system_error>

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace files {

namespace {

// The folder that p's name leads to, every link in it resolved; empty, with error set, when
// there is none (ENOENT) or it cannot be searched.
std::filesystem::path RealFolder(const std::filesystem::path& p, int& error)
{
    const std::filesystem::path folder = p.has_parent_path() ? p.parent_path() : std::filesystem::path(".");
    char* real = ::realpath(folder.c_str(), nullptr);
    if (!real) {
        error = errno;
        return {};
    }
    std::filesystem::path resolved(real);
    std::free(real);
    return resolved;
}

} // namespace

WriteTarget ResolveWriteTarget(const std::filesystem::path& asked)
{
    WriteTarget t;
    if (asked.empty()) {
        t.error = ENOENT;
        return t;
    }
    t.path = asked;
    const bool there = ::stat(asked.c_str(), &t.st) == 0;
    if (!there && errno != ENOENT) {
        t.error = errno;
        return t;
    }
    if (there && S_ISDIR(t.st.st_mode)) {
        t.error = EISDIR;
        return t;
    }
    if (there && !S_ISREG(t.st.st_mode)) {
        t.direct = true;
        return t;
    }
    // Each link in turn, as the kernel resolves them: a link's target is taken from the folder
    // that the link's own name leads to, so ".." in it goes up from there, never from the text.
    for (int hops = 0;; ++hops) {
        struct stat l {};
        if (::lstat(t.path.c_str(), &l) != 0 || !S_ISLNK(l.st_mode))
            break;
        std::error_code ec;
        const std::filesystem::path link = std::filesystem::read_symlink(t.path, ec);
        if (hops == 40 || ec) {
            t.error = hops == 40 ? ELOOP : ec.value();
            return t;
        }
        if (link.is_absolute()) {
            t.path = link;
            continue;
        }
        const std::filesystem::path folder = RealFolder(t.path, t.error);
        if (t.error != 0)
            return t;
        t.path = folder / link;
    }
    if (!t.path.has_filename()) { // "folder/" that is not there
        t.error = ENOENT;
        return t;
    }
    // The folder as the kernel finds it, so that the name stays right however it is cleaned later.
    if (const std::filesystem::path folder = RealFolder(t.path, t.error); t.error == 0)
        t.path = folder / t.path.filename();
    else
        return t;
    if (there) {
        struct stat end {};
        // A link the system resolves to no name (an open file of /proc): written into as it is.
        if (::stat(t.path.c_str(), &end) != 0 || end.st_dev != t.st.st_dev || end.st_ino != t.st.st_ino) {
            t.path = asked;
            t.direct = true;
            return t;
        }
        t.exists = true;
        // A file the user may not write is not replaced behind its back.
        if (::access(t.path.c_str(), W_OK) != 0)
            t.error = errno;
    }
    return t;
}

int OpenToWriteInto(const std::filesystem::path& path, bool waitForReader)
{
    if (waitForReader)
        return ::open(path.c_str(), O_WRONLY | O_TRUNC | O_NOCTTY | O_CLOEXEC);
    const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        struct stat st {};
        if (errno == ENXIO && ::stat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode))
            errno = EPIPE; // a pipe nobody reads
        return -1;
    }
    // Opened: the writes wait for the reader as usual.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

PipeSignalHeld::PipeSignalHeld()
{
    sigset_t pipe, pending;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    ::pthread_sigmask(SIG_BLOCK, &pipe, &m_before);
    m_pending = ::sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
}

PipeSignalHeld::~PipeSignalHeld()
{
    sigset_t pipe, pending;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    // The signal a write raised here is taken before the mask opens, so that it ends nothing.
    if (!m_pending && ::sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1) {
        const struct timespec now {};
        while (::sigtimedwait(&pipe, nullptr, &now) < 0 && errno == EINTR) {
        }
    }
    ::pthread_sigmask(SIG_SETMASK, &m_before, nullptr);
}

} // namespace files
