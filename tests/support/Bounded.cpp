#include "tests/support/Bounded.h"

#include "tests/support/FileHelpers.h"
#include "tests/support/ProgramOutput.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <map>

#include <gtest/gtest.h>

namespace testsupport {

namespace {

// The address space this process holds now, in bytes (0 when unknown).
std::size_t HeldAddressSpace()
{
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f)
        return 0;
    unsigned long pages = 0;
    if (std::fscanf(f, "%lu", &pages) != 1)
        pages = 0;
    std::fclose(f);
    return static_cast<std::size_t>(pages) * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

// `held`: the address space the limited code starts with, beyond which it may take addressBytes.
void Limit(std::size_t addressBytes, int cpuSeconds, std::size_t held = 0)
{
    if (AddressLimitWorks()) {
        const rlimit as{held + addressBytes, held + addressBytes};
        ::setrlimit(RLIMIT_AS, &as);
    } else {
        // A sanitizer runs the code ten to twenty times slower: the limit is for work without end.
        cpuSeconds *= 5;
    }
    const rlimit cpu{static_cast<rlim_t>(cpuSeconds), static_cast<rlim_t>(cpuSeconds) + 5};
    ::setrlimit(RLIMIT_CPU, &cpu);
}

ChildEnd Wait(pid_t child)
{
    ChildEnd end;
    int status = 0;
    rusage used{};
    if (child < 0 || ::wait4(child, &status, 0, &used) != child)
        return end;
    end.cpuSeconds = static_cast<double>(used.ru_utime.tv_sec + used.ru_stime.tv_sec) +
                     static_cast<double>(used.ru_utime.tv_usec + used.ru_stime.tv_usec) * 1e-6;
    end.peakKilobytes = used.ru_maxrss;
    end.exited = WIFEXITED(status);
    end.code = end.exited ? WEXITSTATUS(status) : -1;
    end.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return end;
}

double Seconds(const timespec& t)
{
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The CPU time of each thread of this process now, by thread id (read through the kernel's CPU
// clock of the thread, which any thread of the process may read).
std::map<long, double> ThreadCpu()
{
    std::map<long, double> cpu;
    DIR* d = ::opendir("/proc/self/task");
    if (!d)
        return cpu;
    while (const dirent* e = ::readdir(d)) {
        const long tid = std::strtol(e->d_name, nullptr, 10);
        timespec t{};
        const clockid_t clock = (~static_cast<clockid_t>(tid) << 3) | 6; // the thread's CPUCLOCK_SCHED
        if (tid > 0 && ::clock_gettime(clock, &t) == 0)
            cpu[tid] = Seconds(t);
    }
    ::closedir(d);
    return cpu;
}

double ProcessCpu()
{
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return Seconds(t);
}

} // namespace

std::string ChildEnd::Describe() const
{
    if (exited)
        return "exit " + std::to_string(code);
    return signal ? std::string("signal ") + ::strsignal(signal) : "not started";
}

bool AddressLimitWorks()
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
    return false;
#else
    return true;
#endif
#else
    return true;
#endif
}

AddressSpaceHeld::AddressSpaceHeld(std::size_t spareBytes)
{
    rlimit was{};
    ::getrlimit(RLIMIT_AS, &was);
    m_soft = was.rlim_cur;
    m_hard = was.rlim_max;
    const rlimit held{HeldAddressSpace() + spareBytes, was.rlim_max};
    ::setrlimit(RLIMIT_AS, &held);
}

AddressSpaceHeld::~AddressSpaceHeld()
{
    const rlimit was{m_soft, m_hard};
    ::setrlimit(RLIMIT_AS, &was);
}

ChildEnd RunLimited(const std::function<int()>& f, std::size_t addressBytes, int cpuSeconds)
{
    const pid_t child = ::fork();
    if (child == 0) {
        // What the earlier tests of this process left mapped (their threads' stacks and malloc
        // arenas, caches) is no part of what the code may take: a forked child starts with it.
        Limit(addressBytes, cpuSeconds, HeldAddressSpace());
        int status = 2;
        try {
            status = f();
        } catch (const std::exception& e) {
            // Not to the test framework's handler above the fork, which would run the tests after
            // this one in the child.
            std::fprintf(stderr, "the limited code threw %s\n", e.what());
        } catch (...) {
            std::fprintf(stderr, "the limited code threw\n");
        }
        std::fflush(stdout);
        std::fflush(stderr);
        ::_exit(status);
    }
    return Wait(child);
}

void ExpectBounded(const std::function<void()>& checks, std::size_t addressBytes, int cpuSeconds)
{
    std::fflush(stdout);
    const ChildEnd end = RunLimited(
        [&] {
            // Only what fails here counts: the test may have failed before the fork.
            const ::testing::TestResult& result = *::testing::UnitTest::GetInstance()->current_test_info()->result();
            const int before = result.total_part_count();
            checks();
            std::fflush(stdout);
            for (int i = before; i < result.total_part_count(); ++i)
                if (result.GetTestPartResult(i).failed())
                    return 1;
            return 0;
        },
        addressBytes, cpuSeconds);
    EXPECT_TRUE(end.exited && end.code == 0) << end.Describe();
}

double CpuSecondsWaitedFor(const std::function<void()>& f)
{
    const long self = ::gettid();
    const std::map<long, double> before = ThreadCpu();
    const double start = ProcessCpu();
    f();
    const double spent = ProcessCpu() - start;
    double aside = 0;
    for (const auto& [tid, cpu] : ThreadCpu()) {
        if (tid == self)
            continue;
        const auto was = before.find(tid);
        aside += cpu - (was == before.end() ? 0.0 : was->second);
    }
    return spent - aside;
}

long PeakKilobytes()
{
    // The high-water mark of this process's own memory. getrusage's figure also keeps what the
    // process held before its exec, which for a child forked from a test is the whole parent.
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f)
        return -1;
    long kb = -1;
    char line[256];
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmHWM: %ld kB", &kb) == 1)
            break;
    std::fclose(f);
    return kb;
}

ChildEnd RunProgramLimited(const std::vector<std::string>& argv, std::size_t addressBytes, int cpuSeconds)
{
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<std::string> env = ChildEnvironment();
    const std::vector<char*> envp = ExecEnvironment(env);
    const pid_t child = ::fork();
    if (child == 0) {
        Limit(addressBytes, cpuSeconds);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        ::execve(args[0], args.data(), envp.data());
        ::_exit(127);
    }
    return Wait(child);
}

void ExpectOwnTestsPass(const std::string& filter, std::size_t addressBytes, int cpuSeconds, const std::string& what)
{
    const TempFolder dir;
    const fs::path account = dir.File("account.xml"); // the child's own account of its tests
    const ChildEnd end = RunProgramLimited({fs::read_symlink("/proc/self/exe").string(), "--gtest_filter=" + filter,
                                            "--gtest_also_run_disabled_tests", "--gtest_output=xml:" + account.string()},
                                           addressBytes, cpuSeconds);
    const std::string xml = ReadFileText(account).value_or("");
    int ran = 0;
    for (std::size_t at = xml.find("<testcase "); at != std::string::npos; at = xml.find("<testcase ", at + 1))
        if (xml.substr(at, xml.find('>', at) - at).find("result=\"completed\"") != std::string::npos)
            ++ran;
    std::string failures;
    for (std::size_t at = xml.find("<failure message=\""); at != std::string::npos;
         at = xml.find("<failure message=\"", at + 1)) {
        const std::size_t from = at + 18;
        failures += "\n  " + xml.substr(from, xml.find('"', from) - from);
    }
    EXPECT_TRUE(end.exited && end.code == 0) << what << " (" << filter << "): " << end.Describe() << failures;
    EXPECT_GT(ran, 0) << what << " (" << filter << "): the child ran no test";
}

} // namespace testsupport
