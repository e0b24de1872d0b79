#pragma once
// Stands in for a file system that refuses one kind of call (a full disk, no free inode): while a
// FailingCall lives, that call fails with the error given in this test program (and the children
// it forks) on every path that begins with `prefix` and ends with `suffix`; a write, sync, close or lock (flock)
// on the path of the file its descriptor is open on (a close closes the file all the same, as a
// close that tells a failed write late does). The test program's own functions stand before the C
// library's, as preloaded ones would: only the programs that link test_failing_call have them, and
// the calls they let through go on to the sanitizers' checking versions where those are.
//
// Rules alive at once stack: a call is failed by the latest armed rule that it matches and that
// has failures left, and each rule counts its own.
#include <string>

namespace testsupport {

class FailingCall {
public:
    enum class Call { Open, Write, Symlink, Rename, Mkdir, Sync, Close, Lock };

    // An error that stops the process (SIGSTOP) at the call in place of failing it: continued, the
    // call goes through, as on a file system that stalled.
    static constexpr int kStall = -1;

    // Only the first `times` calls matched after the first `after` fail when times is not
    // negative; the first `after` go through.
    FailingCall(Call call, std::string prefix, std::string suffix, int error, int times = -1, int after = 0);
    ~FailingCall();
    FailingCall(const FailingCall&) = delete;
    FailingCall& operator=(const FailingCall&) = delete;

    // How many calls it failed.
    int Failed() const;
    // How many calls it matched, failed or not.
    int Matched() const;

    struct Rule; // (FailingCall.cpp)

private:
    Rule* m_rule;
};

} // namespace testsupport
