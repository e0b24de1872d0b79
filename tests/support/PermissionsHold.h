#pragma once
// File permissions as any user meets them, also in a test run as root: while a PermissionsHold
// lives, the calling thread (and the children it forks) works without the capabilities that let
// root read, write and search whatever the permission bits say. A test of a read-only folder then
// shows what a user sees instead of root's way through it.
namespace testsupport {

class PermissionsHold {
public:
    PermissionsHold();
    ~PermissionsHold();
    PermissionsHold(const PermissionsHold&) = delete;
    PermissionsHold& operator=(const PermissionsHold&) = delete;

    // False only where the thread keeps a way past the permissions (the capabilities could not be
    // set aside): a test of permissions cannot tell anything then.
    explicit operator bool() const { return m_holds; }

private:
    bool m_holds = false;
    bool m_restore = false;
    int m_securebits = 0;
    unsigned m_effective[2] = {0, 0};
};

} // namespace testsupport
