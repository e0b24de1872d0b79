#include "tests/support/NoLocks.h"

#include <atomic>
#include <cerrno>

#include <sys/file.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {
std::atomic<int> g_noLocks{0};
} // namespace

// A lock that FailingCall fails (where the test links it).
extern "C" int testsupport_failing_lock(int fd) __attribute__((weak));

// Declared by <sys/file.h> (no exception leaves it): defined here in its place for the tests.
extern "C" int flock(int fd, int operation) noexcept
{
    if (testsupport_failing_lock && testsupport_failing_lock(fd) != 0)
        return -1;
    if (g_noLocks.load() > 0) {
        errno = ENOLCK;
        return -1;
    }
    return static_cast<int>(::syscall(SYS_flock, fd, operation));
}

namespace testsupport {

NoLocks::NoLocks() { ++g_noLocks; }
NoLocks::~NoLocks() { --g_noLocks; }

} // namespace testsupport
