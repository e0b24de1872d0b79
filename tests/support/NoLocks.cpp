#include "tests/support/NoLocks.h"

#include <atomic>
#include <cerrno>

#include <sys/file.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {
std::atomic<int> g_noLocks{0};
} // namespace

// Declared by <sys/file.h> (no exception leaves it): defined here in its place for the tests.
extern "C" int flock(int fd, int operation) noexcept
{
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
