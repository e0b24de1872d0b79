#pragma once
// Stands in for a file system that takes no locks (a network folder without a lock service):
// while a NoLocks lives, flock fails with ENOLCK in this test program and in the children it forks.
// The test program's own flock stands before the C library's, as a preloaded one would.
namespace testsupport {

class NoLocks {
public:
    NoLocks();
    ~NoLocks();
    NoLocks(const NoLocks&) = delete;
    NoLocks& operator=(const NoLocks&) = delete;
};

} // namespace testsupport
