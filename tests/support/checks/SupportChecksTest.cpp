// The test helpers' own checks: the calls that fail on demand leave the sanitizers' checks of the
// calls they let through, and end safely under other threads' calls; a run in a child counts only
// when it ran its tests; limited code has its budget whatever its process held before; a whole run
// that crashes still runs the tests after the crash.
#include "tests/support/Bounded.h"
#include "tests/support/FailingCall.h"
#include "tests/support/FileHelpers.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using testsupport::FailingCall;

bool AddressSanitized()
{
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}

// A heap buffer written one byte past its end, through write or writev, to /dev/null.
void WritePastTheEnd(bool vector)
{
    const int fd = ::open("/dev/null", O_WRONLY);
    auto buffer = std::make_unique<char[]>(16);
    std::memset(buffer.get(), 'x', 16);
    volatile std::size_t n = 17;
    if (vector) {
        iovec part{buffer.get(), n};
        (void)!::writev(fd, &part, 1);
    } else {
        (void)!::write(fd, buffer.get(), n);
    }
    ::close(fd);
}

// The calls of this program are FailingCall's: those it lets through are still the sanitizer's to
// check, whether a rule is armed or not.
TEST(FailingCallUnderASanitizer, AHeapOverflowPassedToWriteIsReported)
{
    if (!AddressSanitized())
        GTEST_SKIP() << "only the address sanitizer's build checks the buffers passed";
    for (const bool armed : {false, true})
        for (const bool vector : {false, true}) {
            SCOPED_TRACE(std::string(vector ? "writev" : "write") + (armed ? ", a rule armed for another file" : ""));
            std::optional<FailingCall> failing;
            if (armed)
                failing.emplace(FailingCall::Call::Write, "/nowhere/", "", ENOSPC);
            EXPECT_DEATH(WritePastTheEnd(vector), "heap-buffer-overflow");
        }
}

// Rules armed and ended while other threads write: a call that read the rule as it ended never
// reads freed memory (which the address sanitizer's build reports).
TEST(FailingCall, EndsWhileOtherThreadsCallsReadItsRule)
{
    const testsupport::TempFolder dir;
    const std::string file = dir.File("written").string();
    // A long prefix that the written file's path begins with: the comparison reads the rule long.
    const std::string prefix = dir.Path().string() + "/" + std::string(200, 'p');
    std::atomic<bool> stop{false};
    std::atomic<int> writes{0};
    std::vector<std::thread> writers;
    for (int i = 0; i < 3; ++i)
        writers.emplace_back([&] {
            const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT, 0600);
            while (!stop) {
                (void)!::write(fd, "x", 1);
                ++writes;
            }
            ::close(fd);
        });
    while (writes < 100)
        std::this_thread::yield();
    int failed = 0;
    for (int i = 0; i < 20000; ++i) {
        const FailingCall failing(FailingCall::Call::Write, prefix, "", ENOSPC);
        failed += failing.Failed();
    }
    stop = true;
    for (std::thread& t : writers)
        t.join();
    EXPECT_EQ(failed, 0) << "no write was on the rule's path";
}

TEST(OwnTestsInAChild, DISABLED_Passes) {}
TEST(OwnTestsInAChild, DISABLED_Fails) { ADD_FAILURE() << "a planted failure"; }
TEST(OwnTestsInAChild, DISABLED_Skips) { GTEST_SKIP() << "nothing to see"; }

// A child's run passes its parent only when it ran a test and that passed: not when its filter
// names none, nor when the test skipped.
TEST(OwnTestsInAChild, CountOnlyWhenTheyRanAndPassed)
{
    constexpr std::size_t kGigabyte = std::size_t{1} << 30;
    testsupport::ExpectOwnTestsPass("OwnTestsInAChild.DISABLED_Passes", kGigabyte, 60);
    EXPECT_NONFATAL_FAILURE(testsupport::ExpectOwnTestsPass("OwnTestsInAChild.DISABLED_Fails", kGigabyte, 60),
                            "a planted failure");
    EXPECT_NONFATAL_FAILURE(testsupport::ExpectOwnTestsPass("OwnTestsInAChild.DISABLED_NoSuchTest", kGigabyte, 60),
                            "the child ran no test");
    EXPECT_NONFATAL_FAILURE(testsupport::ExpectOwnTestsPass("OwnTestsInAChild.DISABLED_Skips", kGigabyte, 60),
                            "the child ran no test");
}

// What earlier tests of the process left mapped (here 3 GB reserved and never touched) takes
// nothing from the budget of the code limited after them, and the budget still holds.
TEST(Bounded, TheBudgetIsWhatTheLimitedCodeTakesBeyondWhatItsProcessHeld)
{
    if (!testsupport::AddressLimitWorks())
        GTEST_SKIP() << "the sanitizers' runtimes reserve more address space than any limit";
    constexpr std::size_t kLeft = std::size_t{3} << 30, kTaken = std::size_t{512} << 20;
    void* left = ::mmap(nullptr, kLeft, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    ASSERT_NE(left, MAP_FAILED);
    testsupport::ExpectBounded(
        [&] {
            void* taken = ::mmap(nullptr, kTaken, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            EXPECT_NE(taken, MAP_FAILED) << "half the budget";
            void* past = ::mmap(nullptr, 2 * kTaken, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            EXPECT_EQ(past, MAP_FAILED) << "past the budget";
        },
        std::size_t{1} << 30, 10);
    ::munmap(left, kLeft);
}

TEST(RunWhole, DISABLED_A) {}
TEST(RunWhole, DISABLED_B) {}
TEST(RunWhole, DISABLED_C) {}
TEST(RunWhole, DISABLED_D) {}
TEST(RunWhole, DISABLED_Aborts) { std::abort(); }
TEST(RunWhole, DISABLED_Segfaults) { std::raise(SIGSEGV); }
TEST(RunWhole, DISABLED_Exits) { std::_Exit(3); }

// The output and status of a command run by the shell.
struct Output {
    std::string text;
    int status = -1;
};

Output RunCommand(const std::string& command)
{
    Output out;
    std::FILE* p = ::popen((command + " 2>&1").c_str(), "r");
    if (!p)
        return out;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;)
        out.text.append(buffer, n);
    const int status = ::pclose(p);
    out.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

// A whole run that ends in a test (a signal, a sanitizer's report, an exit) runs the tests it did
// not reach in further runs and names where each run ended; the tests of the other shards stay
// theirs.
TEST(RunWhole, TheTestsAfterACrashRunAndTheCrashesAreNamed)
{
    const testsupport::TempFolder dir;
    const std::string runner = KD4_SOURCE_DIR "/cmake/RunWhole.sh";
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::vector<std::string> all = {"A", "B", "C", "D", "Aborts", "Segfaults", "Exits"};
    for (const int seed : {1, 2, 3})
        for (const int shards : {1, 2}) {
            SCOPED_TRACE("seed " + std::to_string(seed) + ", shards " + std::to_string(shards));
            std::vector<std::string> mine;
            for (std::size_t i = 0; i < all.size(); ++i)
                if (static_cast<int>(i) % shards == 0) // shard 0 of the tests in their order
                    mine.push_back(all[i]);
            // (The temporary folders of the runs that crash stay behind: in this test's own.)
            const Output out = RunCommand("TMPDIR=" + dir.Path().string() + " GTEST_TOTAL_SHARDS=" + std::to_string(shards) +
                                          " GTEST_SHARD_INDEX=0 bash " + runner +
                                   " " + dir.File("log").string() + " " + self + " --gtest_shuffle --gtest_random_seed=" +
                                   std::to_string(seed) + " --gtest_also_run_disabled_tests --gtest_filter='RunWhole.DISABLED_*'");
            EXPECT_EQ(out.status, 1) << out.text;
            for (const std::string& t : all) {
                const std::string name = "RunWhole.DISABLED_" + t;
                const bool crashes = t == "Aborts" || t == "Segfaults" || t == "Exits";
                const bool ours = std::find(mine.begin(), mine.end(), t) != mine.end();
                if (!ours)
                    EXPECT_EQ(out.text.find("[ RUN      ] " + name + "\n"), std::string::npos) << name << "\n" << out.text;
                else if (crashes)
                    EXPECT_NE(out.text.find("RunWhole: " + name + ": the run ended in it"), std::string::npos)
                        << name << "\n" << out.text;
                else
                    EXPECT_NE(out.text.find("[       OK ] " + name + " ("), std::string::npos) << name << "\n" << out.text;
            }
        }
}

} // namespace
