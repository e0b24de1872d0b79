#pragma once
// Runs code or a program in a child process under an address-space limit and a CPU-time limit, so
// that a test of hostile input fails, where it would otherwise hang or take the machine's memory,
// when the code is not bounded.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace testsupport {

struct ChildEnd {
    bool exited = false;
    int code = -1;  // the exit status when it exited
    int signal = 0; // the signal that ended it otherwise
    std::string Describe() const;
};

// False under the address and thread sanitizers, which reserve far more address space than any
// limit: the child then runs under the CPU-time limit alone, five times as long for their slower
// code.
bool AddressLimitWorks();

// Runs f in a forked child; what f returns is the child's exit status.
ChildEnd RunLimited(const std::function<int()>& f, std::size_t addressBytes, int cpuSeconds);

// Runs the checks (gtest expectations) in a forked child under the limits: the child prints its
// own failures, and a child that fails, dies or is killed fails the test.
void ExpectBounded(const std::function<void()>& checks, std::size_t addressBytes = std::size_t{1} << 30,
                   int cpuSeconds = 60);

// The most memory this process has held since it started its program, in KB (-1 when unknown).
long PeakKilobytes();

// Runs a program (argv[0] its path) with its output thrown away.
ChildEnd RunProgramLimited(const std::vector<std::string>& argv, std::size_t addressBytes, int cpuSeconds);

} // namespace testsupport
