#include "tests/support/FailingCall.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

namespace testsupport {

struct FailingCall::Rule {
    FailingCall::Call call;
    std::string prefix, suffix;
    int error = 0;
    int times = -1;
    int after = 0;
    std::atomic<int> matched{0}, failed{0};
};

} // namespace testsupport

namespace {

using testsupport::FailingCall;
using Rule = FailingCall::Rule;

// The rules armed, latest last: a list never changed once published, replaced whole when a rule
// is armed or ended.
using Rules = std::vector<Rule*>;
std::atomic<const Rules*> g_rules{nullptr};
std::mutex g_arming;
// The calls reading the rules now: a list replaced (or a rule ended) is freed only once none is.
std::atomic<int> g_readers{0};

// The armed rules, counted as read while this lives (counted before they are loaded).
class Reading {
public:
    Reading()
        : rules((++g_readers, g_rules.load()))
    {
    }
    ~Reading() { --g_readers; }
    Reading(const Reading&) = delete;
    Reading& operator=(const Reading&) = delete;
    bool Any(FailingCall::Call call) const
    {
        return rules && std::any_of(rules->begin(), rules->end(), [&](const Rule* r) { return r->call == call; });
    }
    const Rules* const rules;
};

// Publishes `changed` in place of the rules armed and frees the list it replaces once no call
// reads it, with `ended` (a rule no longer armed) if any.
void Publish(const Rules* changed, Rule* ended)
{
    const Rules* old = g_rules.exchange(changed);
    while (g_readers.load() != 0)
        std::this_thread::yield();
    delete old;
    delete ended;
}

// True (errno set) when an armed rule fails this call on path.
bool Fails(FailingCall::Call call, const char* path)
{
    const Reading reading;
    if (!reading.rules || !path)
        return false;
    const std::string_view p(path);
    for (auto it = reading.rules->rbegin(); it != reading.rules->rend(); ++it) {
        Rule& rule = **it;
        if (rule.call != call || !p.starts_with(rule.prefix) || !p.ends_with(rule.suffix))
            continue;
        if (rule.matched++ < rule.after)
            return false;
        if (rule.times >= 0 && rule.failed.load() >= rule.times)
            continue; // spent: an earlier rule may still fail it
        ++rule.failed;
        if (rule.error == FailingCall::kStall) {
            ::raise(SIGSTOP);
            return false;
        }
        errno = rule.error;
        return true;
    }
    return false;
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
int __interceptor_fsync(int) __attribute__((weak));
int __interceptor_close(int) __attribute__((weak));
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

// True (errno set) when an armed rule fails a call on the file fd is open on.
bool FailsOn(FailingCall::Call call, int fd)
{
    if (const Reading reading; !reading.Any(call))
        return false;
    char link[64], path[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t len = ::readlink(link, path, sizeof path - 1);
    if (len <= 0)
        return false;
    path[len] = '\0';
    return Fails(call, path);
}

} // namespace

extern "C" {

ssize_t write(int fd, const void* data, size_t n)
{
    if (FailsOn(FailingCall::Call::Write, fd))
        return -1;
    if (__interceptor_write)
        return __interceptor_write(fd, data, n);
    return ::syscall(SYS_write, fd, data, n);
}

// Streams of the C++ library write through this too.
ssize_t writev(int fd, const struct iovec* parts, int count)
{
    if (FailsOn(FailingCall::Call::Write, fd))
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

int fsync(int fd)
{
    if (FailsOn(FailingCall::Call::Sync, fd))
        return -1;
    if (__interceptor_fsync)
        return __interceptor_fsync(fd);
    return static_cast<int>(::syscall(SYS_fsync, fd));
}

int close(int fd)
{
    const bool fails = FailsOn(FailingCall::Call::Close, fd);
    const int error = errno;
    const int closed = __interceptor_close ? __interceptor_close(fd) : static_cast<int>(::syscall(SYS_close, fd));
    if (!fails)
        return closed;
    errno = error;
    return -1;
}

// Asked by the tests' flock (NoLocks.cpp), which stands in for the C library's.
int testsupport_failing_lock(int fd)
{
    return FailsOn(FailingCall::Call::Lock, fd) ? 1 : 0;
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

FailingCall::FailingCall(Call call, std::string prefix, std::string suffix, int error, int times, int after)
    : m_rule(new Rule{call, std::move(prefix), std::move(suffix), error, times, after})
{
    const std::lock_guard lock(g_arming);
    const Rules* armed = g_rules.load();
    auto* changed = new Rules(armed ? *armed : Rules{});
    changed->push_back(m_rule);
    Publish(changed, nullptr);
}

FailingCall::~FailingCall()
{
    // A call on another thread may still be reading it; those that begin now find it gone.
    const std::lock_guard lock(g_arming);
    auto* changed = new Rules(*g_rules.load());
    changed->erase(std::find(changed->begin(), changed->end(), m_rule));
    if (changed->empty()) {
        delete changed;
        changed = nullptr;
    }
    Publish(changed, m_rule);
}

int FailingCall::Failed() const { return m_rule->failed.load(); }

int FailingCall::Matched() const { return m_rule->matched.load(); }

} // namespace testsupport
