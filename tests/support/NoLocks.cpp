#include "tests/support/NoLocks.h"

#include <atomic>
#include <cerrno>

#include <sys/syscall.h>
#include <unistd.h>

namespace {
std::atomic<int> g_noLocks{0};
} // namespace

extern "C" int flock(int fd, int operation)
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
