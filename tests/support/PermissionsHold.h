#pragma once
// File permissions as any user meets them, also in a test run as root: while a PermissionsHold
// lives, the calling thread (and the children it forks) works without the capabilities that let
// root read, write and search whatever the permission bits say. A test of a read-only folder then
// shows what a user sees instead of root's way through it: a test takes one as
//     const testsupport::PermissionsHold permissions;
//     KD4_SKIP_UNLESS_HELD(permissions);
// (or the guard alone in the cases that need it), so that a process that cannot set the way aside
// skips the test rather than failing it.
#include <gtest/gtest.h>

namespace testsupport {

class PermissionsHold {
public:
    PermissionsHold();
    ~PermissionsHold();
    PermissionsHold(const PermissionsHold&) = delete;
    PermissionsHold& operator=(const PermissionsHold&) = delete;

    // False only where the thread keeps a way past the permissions (root without CAP_SETPCAP, which
    // cannot change its securebits): a test of permissions cannot tell anything then.
    bool Holds() const { return m_holds; }

private:
    bool m_holds = false;
    bool m_restore = false;
    int m_securebits = 0;
    unsigned m_effective[2] = {0, 0};
};

} // namespace testsupport

// Skips the rest of the test where the hold could not be made.
#define KD4_SKIP_UNLESS_HELD(hold)                                                                             \
    if ((hold).Holds()) {                                                                                      \
    } else                                                                                                     \
        GTEST_SKIP() << "root's way past the permissions could not be set aside (no CAP_SETPCAP)"
