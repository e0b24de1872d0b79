// The test helpers' own checks: the calls that fail on demand leave the sanitizers' checks of the
// calls they let through, and end safely under other threads' calls; a run in a child counts only
// when it ran its tests; limited code has its budget whatever its process held before; a whole run
// that crashes still runs the tests after the crash.
#include "tests/support/Bounded.h"
#include "tests/support/FailingCall.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/ProgramOutput.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <time.h>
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

// Whether open fails on path, and with which errno.
int OpenError(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT, 0600);
    if (fd >= 0) {
        ::close(fd);
        return 0;
    }
    return errno;
}

// Two rules alive at once each fail their own calls, counted apart, and one that ends leaves the
// other armed; on a path both match the later one fails first, the earlier one once it is spent.
TEST(FailingCall, RulesAliveAtOnceStack)
{
    const testsupport::TempFolder dir;
    const std::string a = dir.File("a").string(), b = dir.File("b").string();
    std::optional<FailingCall> onA(std::in_place, FailingCall::Call::Open, a, "", ENOSPC);
    {
        const FailingCall onB(FailingCall::Call::Open, b, "", EDQUOT);
        const FailingCall onBoth(FailingCall::Call::Open, dir.Path().string(), "", EIO, 1, 1);
        EXPECT_EQ(OpenError(a), 0) << "let through by the latest rule: the earlier ones not reached";
        EXPECT_EQ(OpenError(a), EIO);
        EXPECT_EQ(OpenError(a), ENOSPC);
        EXPECT_EQ(OpenError(b), EDQUOT);
        EXPECT_EQ(onA->Failed(), 1);
        EXPECT_EQ(onB.Failed(), 1);
        EXPECT_EQ(onBoth.Failed(), 1);
        EXPECT_EQ(onBoth.Matched(), 4);
    }
    EXPECT_EQ(OpenError(b), 0);
    EXPECT_EQ(OpenError(a), ENOSPC);
    onA.reset();
    EXPECT_EQ(OpenError(a), 0);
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

// Faults planted for the whole-run check below, which runs them in a child of its own: elsewhere
// they skip.
void Plant(void (*fault)())
{
    if (!std::getenv("KD4_RUN_WHOLE_PLANTS"))
        GTEST_SKIP() << "a fault planted for the whole-run check";
    fault();
}
TEST(RunWholePlant, DISABLED_Left) { Plant([] {}); }
TEST(RunWholePlant, A) { Plant([] {}); }
TEST(RunWholePlant, B) { Plant([] {}); }
TEST(RunWholePlant, Hangs) { Plant([] { for (;;) ::pause(); }); }
TEST(RunWholePlant, C) { Plant([] {}); }
TEST(RunWholePlant, Aborts) { Plant([] { std::abort(); }); }
TEST(RunWholePlant, D) { Plant([] {}); }
TEST(RunWholePlant, Segfaults) { Plant([] { std::raise(SIGSEGV); }); }
TEST(RunWholePlant, Exits) { Plant([] { std::_Exit(3); }); }

// Work of the CPU: `seconds` of the calling thread's CPU time, however long the clock takes.
void Work(double seconds)
{
    const auto cpu = [] {
        timespec t {};
        ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
    };
    volatile unsigned long spin = 0;
    for (const double end = cpu() + seconds; cpu() < end;)
        for (int i = 0; i < 10000; ++i)
            spin = spin + 1;
}

// The hang outside any test: a suite's set-up, and the executable's start (a static initialiser).
class RunWholeSetUpPlant : public ::testing::Test {
public:
    static void SetUpTestSuite()
    {
        if (std::getenv("KD4_RUN_WHOLE_PLANTS"))
            for (;;)
                ::pause();
    }
};
TEST_F(RunWholeSetUpPlant, NeverStarts) {}
TEST_F(RunWholeSetUpPlant, NorThis) {}
const bool g_hangAtStart = [] {
    if (std::getenv("KD4_RUN_WHOLE_HANG_AT_START"))
        for (;;)
            ::pause();
    return true;
}();

// Tests that take the clock's time of several bounds, busy themselves or waiting for a busy child,
// at the share of a core a loaded machine gives them (RunWhole.AHangIsKnownByItsProgressWhereverItLies
// crowds their core), and one that never ends, busy.
TEST(RunWholeBusyPlant, SlowButBusy) { Plant([] { Work(1.5); }); }
TEST(RunWholeBusyPlant, WaitsForABusyChild)
{
    Plant([] {
        const pid_t child = ::fork();
        if (child == 0) {
            Work(1.5);
            std::_Exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
    });
}
TEST(RunWholeBusyPlant, Spins) { Plant([] { Work(1e9); }); }
// Waits that poll forever: a sleep between looks (as a loop of usleep, or of processEvents and a
// sleep), and one that works a third of its time between looks (as a wait of the toolkit's whose
// every look runs events).
TEST(RunWholePollPlant, Polls)
{
    Plant([] {
        for (;;) {
            ::usleep(20000);
            Work(0.0002);
        }
    });
}
TEST(RunWholePollPlant, PollsBusily)
{
    Plant([] {
        for (;;) {
            ::usleep(6000);
            Work(0.003);
        }
    });
}

// The calling thread and the processes it starts share one core with a thread that spins, as on
// a machine loaded past its cores, while it lives.
class CrowdedCore {
public:
    CrowdedCore()
    {
        cpu_set_t all;
        if (::sched_getaffinity(0, sizeof all, &all) != 0)
            return;
        m_was = all;
        int cpu = 0;
        while (cpu < CPU_SETSIZE && !CPU_ISSET(cpu, &all))
            ++cpu;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(cpu, &one);
        if (::sched_setaffinity(0, sizeof one, &one) != 0)
            return;
        m_pinned = true;
        m_spinner = std::thread([this, one] {
            ::sched_setaffinity(0, sizeof one, &one);
            while (!m_stop.load(std::memory_order_relaxed)) {
            }
        });
    }
    ~CrowdedCore()
    {
        m_stop = true;
        if (m_spinner.joinable())
            m_spinner.join();
        if (m_pinned)
            ::sched_setaffinity(0, sizeof m_was, &m_was);
    }
    CrowdedCore(const CrowdedCore&) = delete;
    CrowdedCore& operator=(const CrowdedCore&) = delete;

private:
    cpu_set_t m_was {};
    bool m_pinned = false;
    std::atomic<bool> m_stop {false};
    std::thread m_spinner;
};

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

// A word quoted for the shell reaches the program as it was, whatever it holds: the tests build
// command lines from temporary paths, and a TMPDIR may hold a blank or a quote.
TEST(ShellQuoted, AWordReachesTheProgramAsItWas)
{
    for (const std::string word : {"", "plain", "a blank", "it's", "'", "''", "$HOME", "`id`", "a\\b", "*", "x\ny", "\"q\"",
                                   "ü 日本"}) {
        const Output out = RunCommand("printf %s " + testsupport::ShellQuoted(word));
        EXPECT_EQ(out.status, 0) << word;
        EXPECT_EQ(out.text, word);
    }
}

// A whole run that ends in a test (a signal, a sanitizer's report, an exit, a hang) runs the tests
// it did not reach in further runs and names where each run ended; the tests of the other shards
// stay theirs, and a disabled test is neither named nor counted in the shards' split unless the
// run asks for the disabled tests too.
TEST(RunWhole, TheTestsAfterACrashOrAHangRunAndWhereTheRunsEndedIsNamed)
{
    // The runs' temporary folder, where what the runs that crash leave stays: shallow enough for
    // their runtime folders to lie in it as well (75 bytes deep at most, 23 below it).
    const testsupport::fs::path root = testsupport::TempRoot();
    const testsupport::TempFolder dir("kd4test-", root.string().size() + 15 + 23 <= 75 ? root : "/tmp");
    const std::string runner = KD4_SOURCE_DIR "/cmake/RunWhole.sh";
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::vector<std::string> ended = {"Aborts", "Segfaults", "Exits", "Hangs"};
    const struct {
        int seed, shards;
        bool alsoDisabled;
    } runs[] = {{1, 1, false}, {2, 2, false}, {3, 1, true}, {4, 2, true}, {5, 2, false}};
    for (const auto& run : runs) {
        SCOPED_TRACE("seed " + std::to_string(run.seed) + ", shards " + std::to_string(run.shards) +
                     (run.alsoDisabled ? ", the disabled tests too" : ""));
        // The tests the run has, in GoogleTest's order (as declared): the disabled one first, where
        // counting it would move every other test to the other shard.
        std::vector<std::string> all = {"A", "B", "Hangs", "C", "Aborts", "D", "Segfaults", "Exits"};
        if (run.alsoDisabled)
            all.insert(all.begin(), "DISABLED_Left");
        std::vector<std::string> mine;
        for (std::size_t i = 0; i < all.size(); ++i)
            if (static_cast<int>(i) % run.shards == 0) // shard 0 of the tests in their order
                mine.push_back(all[i]);
        // (The temporary folders of the runs that crash stay behind: in this test's own.)
        const Output out = RunCommand(
            "TMPDIR=" + testsupport::ShellQuoted(dir.Path().string()) +
            " KD4_RUN_WHOLE_PLANTS=1 KD4_HANG_SECONDS=2 GTEST_TOTAL_SHARDS=" + std::to_string(run.shards) +
            " GTEST_SHARD_INDEX=0 bash " + testsupport::ShellQuoted(runner) + " " +
            testsupport::ShellQuoted(dir.File("log").string()) + " " + testsupport::ShellQuoted(self) + " --gtest_shuffle --gtest_random_seed=" + std::to_string(run.seed) +
            (run.alsoDisabled ? " --gtest_also_run_disabled_tests" : "") + " --gtest_filter='RunWholePlant.*'");
        EXPECT_EQ(out.status, 1) << out.text;
        if (!run.alsoDisabled) {
            EXPECT_EQ(out.text.find("RunWhole:     RunWholePlant.DISABLED_Left"), std::string::npos) << out.text;
        }
        for (const std::string& t : all) {
            const std::string name = "RunWholePlant." + t;
            const bool ends = std::find(ended.begin(), ended.end(), t) != ended.end();
            const bool ours = std::find(mine.begin(), mine.end(), t) != mine.end();
            if (!ours)
                EXPECT_EQ(out.text.find("[ RUN      ] " + name + "\n"), std::string::npos) << name << "\n" << out.text;
            else if (ends)
                EXPECT_NE(out.text.find("RunWhole: " + name + ": the run ended in it (" +
                                        (t == "Hangs" ? "hung" : "")),
                          std::string::npos)
                    << name << "\n" << out.text;
            else
                EXPECT_NE(out.text.find("[       OK ] " + name + " ("), std::string::npos) << name << "\n" << out.text;
        }
    }
}

// A run is hung by its progress, not by its time: tests that take several bounds of the clock
// while they or their children work on a crowded core are not hung; one that spins past the CPU
// bound is, and so is one that waits, however it waits (blocked, or polling, also busily): a
// suite's set-up that waits is named as such, the suite's tests not run and the other suites' run.
// A hang at the executable's start is named at once, as is a hang of a run of one test.
TEST(RunWhole, AHangIsKnownByItsProgressWhereverItLies)
{
    const testsupport::fs::path root = testsupport::TempRoot();
    const testsupport::TempFolder dir("kd4test-", root.string().size() + 15 + 23 <= 75 ? root : "/tmp");
    const std::string runner = testsupport::ShellQuoted(KD4_SOURCE_DIR "/cmake/RunWhole.sh");
    const std::string self = testsupport::ShellQuoted(std::filesystem::read_symlink("/proc/self/exe").string());
    const std::string env = "TMPDIR=" + testsupport::ShellQuoted(dir.Path().string()) +
                            " KD4_RUN_WHOLE_PLANTS=1 KD4_HANG_SECONDS=2 KD4_HANG_CPU_SECONDS=4 ";
    const std::string log = testsupport::ShellQuoted(dir.File("log").string());
    const std::string idle = "(hung: idle for 2 s, neither working nor waiting for a CPU";

    const Output whole = RunCommand(env + "bash " + runner + " " + log + " " + self +
                                    " --gtest_shuffle --gtest_filter='RunWholeSetUpPlant.*:RunWholeBusyPlant.Spins:"
                                    "RunWholePollPlant.*:RunWholePlant.A'");
    EXPECT_EQ(whole.status, 1) << whole.text;
    EXPECT_NE(whole.text.find("[       OK ] RunWholePlant.A ("), std::string::npos) << whole.text;
    EXPECT_NE(whole.text.find("RunWhole: RunWholeBusyPlant.Spins: the run ended in it (hung: took more than 4 s of CPU time"),
              std::string::npos)
        << whole.text;
    for (const char* polls : {"RunWholePollPlant.Polls", "RunWholePollPlant.PollsBusily"})
        EXPECT_NE(whole.text.find("RunWhole: " + std::string(polls) + ": the run ended in it " + idle), std::string::npos)
            << polls << "\n" << whole.text;
    EXPECT_NE(whole.text.find("RunWhole: in the set-up of suite RunWholeSetUpPlant: the run ended there " + idle),
              std::string::npos)
        << whole.text;
    EXPECT_NE(whole.text.find("RunWhole:   not run, with their suite: 2 tests"), std::string::npos) << whole.text;
    EXPECT_EQ(whole.text.find("[ RUN      ] RunWholeSetUpPlant."), std::string::npos) << whole.text;

    {
        const CrowdedCore crowded;
        const Output busy = RunCommand(env + "bash " + runner + " " + log + " " + self +
                                       " --gtest_shuffle --gtest_filter='RunWholeBusyPlant.*-*.Spins'");
        EXPECT_EQ(busy.status, 0) << busy.text;
        for (const char* passed : {"RunWholeBusyPlant.SlowButBusy", "RunWholeBusyPlant.WaitsForABusyChild"})
            EXPECT_NE(busy.text.find("[       OK ] " + std::string(passed) + " ("), std::string::npos) << passed << "\n" << busy.text;
        const Output passes = RunCommand(env + "bash " + runner + " - " + self + " --gtest_filter='RunWholeBusyPlant.SlowButBusy'");
        EXPECT_EQ(passes.status, 0) << passes.text;
    }

    const Output start = RunCommand("KD4_RUN_WHOLE_HANG_AT_START=1 " + env + "bash " + runner + " " + log + " " + self +
                                    " --gtest_filter='RunWholePlant.A'");
    EXPECT_EQ(start.status, 1) << start.text;
    EXPECT_NE(start.text.find("RunWhole: at the start, before any test (static initialisers, main): the run ended there " + idle),
              std::string::npos)
        << start.text;

    const Output once = RunCommand(env + "bash " + runner + " - " + self + " --gtest_filter='RunWholePlant.Hangs'");
    EXPECT_EQ(once.status, 1) << once.text;
    EXPECT_NE(once.text.find("RunWhole: RunWholePlant.Hangs: the run ended there " + idle), std::string::npos) << once.text;
    for (const auto& e : testsupport::fs::directory_iterator(dir.Path()))
        EXPECT_FALSE(e.path().filename().string().starts_with("kd4-watched")) << "left: " << e.path();
}

// A test process that writes where its folders are (its home, its runtime folder and a test's
// temporary folder, which holds a read-only folder), the report folders of the programs it ran (its
// own alone, and one it shares with another process) and, unless it is one, the test process it
// started and that one's temporary folder; and waits to be ended.
TEST(UserFoldersPlant, DISABLED_Waits)
{
    const char* file = std::getenv("KD4_FOLDERS_FILE");
    ASSERT_TRUE(file);
    const testsupport::TempFolder fixture("kd4test-");
    ASSERT_TRUE(testsupport::WriteFile(fixture.File("ro/kept"), "a file"));
    ::chmod(fixture.File("ro").c_str(), 0555);
    const std::string pid = std::to_string(::getpid());
    const std::filesystem::path ours = testsupport::TempRoot() / ("QVX-ours" + pid);
    const std::filesystem::path shared = testsupport::TempRoot() / ("QVX-shared" + pid);
    // (The other user of its own, a viewer that has ended: a process number no process has.)
    ASSERT_TRUE(testsupport::WriteFile(ours / ".users", pid + "\n" + std::to_string(std::numeric_limits<pid_t>::max()) + "\n"));
    ASSERT_TRUE(testsupport::WriteFile(shared / ".users", "1\n" + pid + "\n"));
    pid_t child = -1;
    std::string childFixture;
    if (!std::getenv("KD4_FOLDERS_CHILD")) {
        const std::string childFile = std::string(file) + ".child";
        const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
        std::filesystem::remove(childFile);
        child = ::fork();
        if (child == 0) {
            ::setenv("KD4_FOLDERS_CHILD", "1", 1);
            ::setenv("KD4_FOLDERS_FILE", childFile.c_str(), 1);
            ::execl(self.c_str(), self.c_str(), "--gtest_also_run_disabled_tests", "--gtest_filter=UserFoldersPlant.DISABLED_Waits",
                    static_cast<char*>(nullptr));
            std::_Exit(127);
        }
        while (!std::filesystem::exists(childFile))
            ::usleep(10000);
        std::ifstream in(childFile);
        for (int line = 0; line < 3; ++line)
            std::getline(in, childFixture);
    }
    {
        std::ofstream out(std::string(file) + ".new");
        out << std::getenv("HOME") << "\n" << std::getenv("XDG_RUNTIME_DIR") << "\n" << fixture.Path().string() << "\n"
            << ours.string() << "\n" << shared.string() << "\n" << child << "\n" << childFixture << "\n";
    }
    std::filesystem::rename(std::string(file) + ".new", file);
    for (;;)
        ::pause();
}

// The folders of a test process started in a temporary folder too deep for a socket's path
// (HOME there, the runtime folder in /tmp): waits for it to say where they are.
struct Folders {
    pid_t pid = -1;
    std::string home, runtime, fixture, ours, shared;
    pid_t child = -1;
    std::string childFixture;
};
Folders StartWaiting(const testsupport::TempFolder& dir, const std::string& tmp)
{
    const std::string file = dir.File("folders").string();
    std::filesystem::remove(file);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (!std::string_view(*e).starts_with("TMPDIR=") && !std::string_view(*e).starts_with("GTEST_"))
            env.emplace_back(*e);
    env.push_back("TMPDIR=" + tmp);
    env.push_back("KD4_FOLDERS_FILE=" + file);
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::vector<std::string> args = {self, "--gtest_also_run_disabled_tests", "--gtest_filter=UserFoldersPlant.DISABLED_Waits"};
    std::vector<char*> argv, envp;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const std::string& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    Folders f;
    f.pid = ::fork();
    if (f.pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::execve(self.c_str(), argv.data(), envp.data());
        std::_Exit(127);
    }
    // (No deadline: a child that never writes is the run's hang, ended and named by its watch.)
    while (!std::filesystem::exists(file)) {
        int status = 0;
        if (::waitpid(f.pid, &status, WNOHANG) == f.pid) {
            ADD_FAILURE() << "the child ended before it said where its folders are";
            f.pid = -1;
            return f;
        }
        ::usleep(10000);
    }
    std::ifstream in(file);
    std::getline(in, f.home);
    std::getline(in, f.runtime);
    std::getline(in, f.fixture);
    std::getline(in, f.ours);
    std::getline(in, f.shared);
    std::string child;
    std::getline(in, child);
    f.child = static_cast<pid_t>(std::atol(child.c_str()));
    std::getline(in, f.childFixture);
    return f;
}

// A test process stopped by SIGTERM, SIGINT or SIGHUP leaves neither its home nor its runtime
// folder nor a test's temporary folder (a read-only folder in it too), nor the report folder of a
// program it ran that no other process shares, and ends by that signal; the test process it started
// is stopped too and leaves nothing either. The runtime folder of one ended by SIGKILL goes when the
// next test process starts.
TEST(UserFolders, AStoppedTestProcessLeavesNoFolders)
{
    const testsupport::TempFolder dir("kd4test-", testsupport::TempRoot());
    const std::string deep = dir.File(std::string(80, 'd')).string();
    std::filesystem::create_directories(deep);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGKILL}) {
        SCOPED_TRACE(::strsignal(signal));
        const Folders f = StartWaiting(dir, deep);
        ASSERT_GT(f.pid, 0);
        EXPECT_TRUE(f.runtime.starts_with("/tmp/kd4run-" + std::to_string(f.pid) + "-")) << f.runtime;
        EXPECT_TRUE(std::filesystem::is_directory(f.home)) << f.home;
        EXPECT_TRUE(std::filesystem::is_directory(f.runtime)) << f.runtime;
        EXPECT_TRUE(std::filesystem::is_regular_file(f.fixture + "/ro/kept")) << f.fixture;
        EXPECT_TRUE(std::filesystem::is_regular_file(f.childFixture + "/ro/kept")) << f.childFixture;
        EXPECT_GT(f.child, 0);
        ::kill(f.pid, signal);
        int status = 0;
        ASSERT_EQ(::waitpid(f.pid, &status, 0), f.pid);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        if (signal == SIGKILL) {
            // The next test process, in a folder as deep, removes what the killed one left.
            const Folders next = StartWaiting(dir, deep);
            ASSERT_GT(next.pid, 0);
            ::kill(next.pid, SIGTERM);
            ::waitpid(next.pid, &status, 0);
            std::filesystem::remove_all(f.home);
            ::chmod((f.fixture + "/ro").c_str(), 0700);
            std::filesystem::remove_all(f.fixture);
            std::filesystem::remove_all(f.ours);
            if (f.child > 0)
                ::kill(f.child, SIGTERM); // (no longer ours to wait for)
            for (int i = 0; i < 1000 && std::filesystem::exists(f.childFixture); ++i)
                ::usleep(10000);
        }
        EXPECT_FALSE(std::filesystem::exists(f.home)) << f.home;
        EXPECT_FALSE(std::filesystem::exists(f.runtime)) << f.runtime;
        EXPECT_FALSE(std::filesystem::exists(f.fixture)) << f.fixture;
        EXPECT_FALSE(std::filesystem::exists(f.ours)) << f.ours;
        EXPECT_FALSE(std::filesystem::exists(f.childFixture)) << f.childFixture;
        EXPECT_TRUE(std::filesystem::exists(f.shared)) << "another process's: " << f.shared;
        std::filesystem::remove_all(f.shared);
        if (signal == SIGKILL)
            continue;
        // (Its parent gone, an ended child may wait a while to be reaped.)
        const std::string stat = testsupport::ReadFileText("/proc/" + std::to_string(f.child) + "/stat").value_or("");
        if (!stat.empty() && stat.find(") Z ") == std::string::npos) {
            ADD_FAILURE() << "the test process it started still runs";
            ::kill(f.child, SIGTERM);
        }
    }
}

// The seams' check knows a test-only function by its library, whatever its name: a program that
// has one linked in fails it, naming the function; the same program reaching it only weakly passes.
TEST(NoTestSeams, AFunctionOfTheTestsLibraryInAProgramFailsWhateverItsName)
{
    const std::string check = "bash " + testsupport::ShellQuoted(KD4_SOURCE_DIR "/tests/support/checks/NoTestSeams.sh") +
                              " " + testsupport::ShellQuoted(SEAM_PLANT_SUPPORT) + " -- ";
    const Output planted = RunCommand(check + testsupport::ShellQuoted(SEAM_PLANT));
    EXPECT_EQ(planted.status, 1) << planted.text;
    EXPECT_NE(planted.text.find("seamplant::QueueDelayForTests()"), std::string::npos) << planted.text;
    const Output clean = RunCommand(check + testsupport::ShellQuoted(SEAM_PLANT_CLEAN));
    EXPECT_EQ(clean.status, 0) << clean.text;
}

} // namespace
