#pragma once
// Stands in for a file system that refuses one kind of call (a full disk, no free inode): while a
// FailingCall lives, that call fails with the error given in this test program (and the children
// it forks) on every path that begins with `prefix` and ends with `suffix`; a write on the path of
// the file its descriptor is open on. The test program's own functions stand before the C
// library's, as preloaded ones would: only the programs that link test_failing_call have them, and
// the calls they let through go on to the sanitizers' checking versions where those are.
#include <string>

namespace testsupport {

class FailingCall {
public:
    enum class Call { Open, Write, Symlink, Rename, Mkdir };

    // An error that stops the process (SIGSTOP) at the call in place of failing it: continued, the
    // call goes through, as on a file system that stalled.
    static constexpr int kStall = -1;

    // Only the first `times` calls fail when times is not negative.
    FailingCall(Call call, std::string prefix, std::string suffix, int error, int times = -1);
    ~FailingCall();
    FailingCall(const FailingCall&) = delete;
    FailingCall& operator=(const FailingCall&) = delete;

    // How many calls it failed.
    int Failed() const;
};

} // namespace testsupport
