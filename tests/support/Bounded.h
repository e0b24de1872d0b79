#pragma once
// Runs code or a program in a child process under an address-space limit and a CPU-time limit, so
// that a test of hostile input fails, where it would otherwise hang or take the machine's memory,
// when the code is not bounded.
#include <cstddef>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace testsupport {

// The deadline of a wait for what must come (QTest::qWaitFor and the like): none of its own. The
// work waited for is bounded apart (a CPU limit, a count), and what never comes is the test's
// time-out; a deadline on the wall clock fails on a busy machine.
inline constexpr int kWaitForever = std::numeric_limits<int>::max();

struct ChildEnd {
    bool exited = false;
    int code = -1;  // the exit status when it exited
    int signal = 0; // the signal that ended it otherwise
    double cpuSeconds = 0;  // the CPU time it took, user and system
    long peakKilobytes = 0; // the most memory it held: at least what this process held as it forked it
    std::string Describe() const;
};

// False under the address and thread sanitizers, which reserve far more address space than any
// limit: the child then runs under the CPU-time limit alone, five times as long for their slower
// code.
bool AddressLimitWorks();

// While it lives, this process may take the address space it holds now and `spareBytes` more: a
// thread's stack (megabytes) finds no room, a small allocation does. (Not under the sanitizers.)
class AddressSpaceHeld {
public:
    explicit AddressSpaceHeld(std::size_t spareBytes);
    ~AddressSpaceHeld();
    AddressSpaceHeld(const AddressSpaceHeld&) = delete;
    AddressSpaceHeld& operator=(const AddressSpaceHeld&) = delete;

private:
    unsigned long long m_soft = 0, m_hard = 0;
};

// Runs f in a forked child; what f returns is the child's exit status.
ChildEnd RunLimited(const std::function<int()>& f, std::size_t addressBytes, int cpuSeconds);

// Runs the checks (gtest expectations) in a forked child under the limits: the child prints its
// own failures, and a child that fails, dies or is killed fails the test.
void ExpectBounded(const std::function<void()>& checks, std::size_t addressBytes = std::size_t{1} << 30,
                   int cpuSeconds = 60);

// The CPU time, in seconds, that f costs this process as one thread waits for it: that of the
// calling thread and of the threads that ended meanwhile (those it waited for, or that were done
// anyway); what threads still running afterwards spent beside it (work left to go on aside) does
// not count. Unlike the time it takes, it does not grow when the machine is busy.
double CpuSecondsWaitedFor(const std::function<void()>& f);

// The most memory this process has held since it started its program, in KB (-1 when unknown).
long PeakKilobytes();

// Runs a program (argv[0] its path) with its output thrown away.
ChildEnd RunProgramLimited(const std::vector<std::string>& argv, std::size_t addressBytes, int cpuSeconds);

// Runs the tests of this test program that the filter names (disabled ones too) in a process of its
// own under the limits, its output thrown away: a child that fails, dies, is killed or ran no test
// (a filter that names none, a test that skipped) fails the test, with the child's own failures.
// `what` names the run in those failures.
void ExpectOwnTestsPass(const std::string& filter, std::size_t addressBytes, int cpuSeconds, const std::string& what = "");

} // namespace testsupport
