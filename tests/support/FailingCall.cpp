#include "tests/support/FailingCall.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string_view>
#include <thread>

#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

namespace {

using testsupport::FailingCall;

struct Rule {
    FailingCall::Call call;
    std::string prefix, suffix;
    int error = 0;
    int times = -1;
};

std::atomic<const Rule*> g_rule{nullptr};
std::atomic<int> g_failed{0};
// The calls reading the rule now: ~FailingCall frees it only once none is.
std::atomic<int> g_readers{0};

// The armed rule, counted as read while this lives (counted before it is loaded).
class Reading {
public:
    Reading()
        : rule((++g_readers, g_rule.load()))
    {
    }
    ~Reading() { --g_readers; }
    Reading(const Reading&) = delete;
    Reading& operator=(const Reading&) = delete;
    const Rule* const rule;
};

// True (errno set) when the armed rule fails this call on path.
bool Fails(FailingCall::Call call, const char* path)
{
    const Reading reading;
    const Rule* rule = reading.rule;
    if (!rule || rule->call != call || !path)
        return false;
    const std::string_view p(path);
    if (!p.starts_with(rule->prefix) || !p.ends_with(rule->suffix))
        return false;
    if (rule->times >= 0 && g_failed.load() >= rule->times)
        return false;
    ++g_failed;
    if (rule->error == FailingCall::kStall) {
        ::raise(SIGSTOP);
        return false;
    }
    errno = rule->error;
    return true;
}

} // namespace

// The sanitizers' own versions of these calls, which check the buffers and paths passed (a heap
// overflow handed to write is reported): the calls that do not fail go on through them, as they
// would without this file. Null in a program built without a sanitizer, or for a call it leaves be.
extern "C" {
int __interceptor_open(const char*, int, ...) __attribute__((weak));
ssize_t __interceptor_write(int, const void*, size_t) __attribute__((weak));
ssize_t __interceptor_writev(int, const struct iovec*, int) __attribute__((weak));
int __interceptor_symlink(const char*, const char*) __attribute__((weak));
int __interceptor_rename(const char*, const char*) __attribute__((weak));
int __interceptor_mkdir(const char*, mode_t) __attribute__((weak));
}

extern "C" {

int open(const char* path, int flags, ...)
{
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list args;
        va_start(args, flags);
        mode = static_cast<mode_t>(va_arg(args, int));
        va_end(args);
    }
    if (Fails(FailingCall::Call::Open, path))
        return -1;
    if (__interceptor_open)
        return __interceptor_open(path, flags, mode);
    return static_cast<int>(::syscall(SYS_openat, AT_FDCWD, path, flags, mode));
}

}

namespace {

// True (errno set) when the armed rule fails a write on fd.
bool WriteFails(int fd)
{
    if (const Reading reading; !reading.rule || reading.rule->call != FailingCall::Call::Write)
        return false;
    char link[64], path[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t len = ::readlink(link, path, sizeof path - 1);
    if (len <= 0)
        return false;
    path[len] = '\0';
    return Fails(FailingCall::Call::Write, path);
}

} // namespace

extern "C" {

ssize_t write(int fd, const void* data, size_t n)
{
    if (WriteFails(fd))
        return -1;
    if (__interceptor_write)
        return __interceptor_write(fd, data, n);
    return ::syscall(SYS_write, fd, data, n);
}

// Streams of the C++ library write through this too.
ssize_t writev(int fd, const struct iovec* parts, int count)
{
    if (WriteFails(fd))
        return -1;
    if (__interceptor_writev)
        return __interceptor_writev(fd, parts, count);
    return ::syscall(SYS_writev, fd, parts, count);
}

int symlink(const char* target, const char* link)
{
    if (Fails(FailingCall::Call::Symlink, link))
        return -1;
    if (__interceptor_symlink)
        return __interceptor_symlink(target, link);
    return static_cast<int>(::syscall(SYS_symlinkat, target, AT_FDCWD, link));
}

int rename(const char* from, const char* to)
{
    if (Fails(FailingCall::Call::Rename, from))
        return -1;
    if (__interceptor_rename)
        return __interceptor_rename(from, to);
    return static_cast<int>(::syscall(SYS_renameat, AT_FDCWD, from, AT_FDCWD, to));
}

int mkdir(const char* path, mode_t mode)
{
    if (Fails(FailingCall::Call::Mkdir, path))
        return -1;
    if (__interceptor_mkdir)
        return __interceptor_mkdir(path, mode);
    return static_cast<int>(::syscall(SYS_mkdirat, AT_FDCWD, path, mode));
}

} // extern "C"

namespace testsupport {

FailingCall::FailingCall(Call call, std::string prefix, std::string suffix, int error, int times)
{
    g_failed = 0;
    g_rule = new Rule{call, std::move(prefix), std::move(suffix), error, times};
}

FailingCall::~FailingCall()
{
    const Rule* rule = g_rule.exchange(nullptr);
    // A call on another thread may still be reading it; those that begin now find none.
    while (g_readers.load() != 0)
        std::this_thread::yield();
    delete rule;
}

int FailingCall::Failed() const { return g_failed.load(); }

} // namespace testsupport
