#include "tests/support/UserFolders.h"

#include "tests/support/FileHelpers.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <time.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

namespace {

std::filesystem::path g_home, g_runtime;

// The process's folders besides its home, for a signal's handler as well: each slot free (0), being
// filled (1) or holding the folder (2) that the process `owner` made (not a forked child, as a
// death test's, which shares them).
struct Kept {
    std::atomic<int> state{0};
    pid_t owner = 0;
    char path[PATH_MAX];
};
Kept g_kept[256];

void RemoveTreeAt(int parent, const char* name, int depth);

void RemoveKept()
{
    for (Kept& k : g_kept)
        if (k.state.load() == 2 && k.owner == ::getpid())
            RemoveTreeAt(AT_FDCWD, k.path, 0);
}

void RemoveHome()
{
    RemoveKept();
    std::error_code ec;
    std::filesystem::remove_all(g_home, ec);
    if (!g_runtime.empty())
        std::filesystem::remove_all(g_runtime, ec);
}

// The same, for a signal's handler: the paths as they were made, and the process that made them
// (not a forked child, as a death test's, which shares them).
char g_homeC[PATH_MAX], g_runtimeC[PATH_MAX];
pid_t g_owner = 0;

// Removes name (in the folder parent) and what it holds with calls a signal's handler may make.
void RemoveTreeAt(int parent, const char* name, int depth)
{
    int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 && errno == EACCES && ::fchmodat(parent, name, S_IRWXU, 0) == 0)
        fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        ::unlinkat(parent, name, 0);
        return;
    }
    ::fchmod(fd, S_IRWXU); // a read-only folder a test left (555): its names may go
    alignas(dirent64) char buffer[2048];
    for (long n; depth < 64 && (n = ::syscall(SYS_getdents64, fd, buffer, sizeof buffer)) > 0;)
        for (long at = 0; at < n;) {
            const auto* e = reinterpret_cast<const dirent64*>(buffer + at);
            at += e->d_reclen;
            if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0)
                continue;
            if (e->d_type == DT_DIR || (::unlinkat(fd, e->d_name, 0) != 0 && errno == EISDIR))
                RemoveTreeAt(fd, e->d_name, depth + 1);
        }
    ::close(fd);
    ::unlinkat(parent, name, AT_REMOVEDIR);
}

// The temporary folder, for a signal's handler.
char g_tmpC[PATH_MAX];

// What a signal's handler reads: a whole small file, "" where it cannot.
std::size_t ReadSmall(int at, const char* name, char* out, std::size_t size)
{
    const int fd = ::openat(at, name, O_RDONLY | O_CLOEXEC);
    std::size_t n = 0;
    if (fd >= 0) {
        for (ssize_t got; n + 1 < size && (got = ::read(fd, out + n, size - 1 - n)) > 0;)
            n += static_cast<std::size_t>(got);
        ::close(fd);
    }
    out[n] = '\0';
    return n;
}

// The process's children (of every thread), at most `most`: their count.
int Children(pid_t* out, int most)
{
    int count = 0;
    const int tasks = ::open("/proc/self/task", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (tasks < 0)
        return 0;
    alignas(dirent64) char buffer[2048];
    for (long n; (n = ::syscall(SYS_getdents64, tasks, buffer, sizeof buffer)) > 0;)
        for (long at = 0; at < n;) {
            const auto* e = reinterpret_cast<const dirent64*>(buffer + at);
            at += e->d_reclen;
            if (e->d_name[0] < '0' || e->d_name[0] > '9')
                continue;
            char path[64] = {};
            std::size_t length = std::strlen(e->d_name);
            if (length + 10 > sizeof path)
                continue;
            std::memcpy(path, e->d_name, length);
            std::memcpy(path + length, "/children", 10);
            char list[4096];
            ReadSmall(tasks, path, list, sizeof list);
            for (const char* c = list; *c && count < most;) {
                long pid = 0;
                for (; *c >= '0' && *c <= '9'; ++c)
                    pid = pid * 10 + (*c - '0');
                if (pid > 0)
                    out[count++] = static_cast<pid_t>(pid);
                while (*c && (*c < '0' || *c > '9'))
                    ++c;
            }
        }
    ::close(tasks);
    return count;
}

// Whether every process named in `text` (numbers apart by other characters) is one of `ours` or
// has ended (a viewer a test ended, which left its number behind).
bool AllOurs(const char* text, const pid_t* ours, int count)
{
    bool any = false;
    for (const char* c = text; *c;) {
        if (*c < '0' || *c > '9') {
            ++c;
            continue;
        }
        long pid = 0;
        for (; *c >= '0' && *c <= '9'; ++c)
            pid = pid * 10 + (*c - '0');
        bool found = false;
        for (int i = 0; i < count && !found; ++i)
            found = ours[i] == pid;
        if (!found && !(::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH))
            return false;
        any = true;
    }
    return any;
}

// The report folders the programs under test made in the temporary folder for this process and its
// children alone, or with processes that have ended (QVX-..., their users one process number a
// line): those the programs remove at their end, or at their next start after they were killed.
void RemoveOurReportFolders(const pid_t* ours, int count)
{
    const int tmp = ::open(g_tmpC, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (tmp < 0)
        return;
    alignas(dirent64) char buffer[2048];
    for (long n; (n = ::syscall(SYS_getdents64, tmp, buffer, sizeof buffer)) > 0;)
        for (long at = 0; at < n;) {
            const auto* e = reinterpret_cast<const dirent64*>(buffer + at);
            at += e->d_reclen;
            if (std::strncmp(e->d_name, "QVX-", 4) != 0 || std::strlen(e->d_name) > 200)
                continue;
            char users[PATH_MAX];
            std::strcpy(users, e->d_name);
            std::strcat(users, "/.users");
            char list[4096];
            if (ReadSmall(tmp, users, list, sizeof list) > 0 && AllOurs(list, ours, count))
                RemoveTreeAt(tmp, e->d_name, 0);
        }
    ::close(tmp);
}

// A test process stopped by a signal (SIGTERM, SIGINT, SIGHUP: a run stopped) stops the processes
// it started the same way (a test process started by a test removes its own folders then), waits
// a little for them to end, removes its folders as an ending one does, and then ends by that
// signal.
void RemoveHomeOnSignal(int signal)
{
    const int saved = errno;
    pid_t ours[256];
    ours[0] = ::getpid();
    const int count = 1 + Children(ours + 1, 255);
    for (int i = 1; i < count; ++i)
        ::kill(ours[i], signal);
    // (At most two seconds: a child may ignore the signal.)
    for (int round = 0; round < 100; ++round) {
        bool running = false;
        for (int i = 1; i < count && !running; ++i) {
            siginfo_t info {};
            running = ::waitid(P_PID, static_cast<id_t>(ours[i]), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
                      info.si_pid == 0;
        }
        if (!running)
            break;
        const timespec pause{0, 20 * 1000 * 1000};
        ::nanosleep(&pause, nullptr);
    }
    RemoveKept();
    if (g_tmpC[0])
        RemoveOurReportFolders(ours, count);
    if (::getpid() == g_owner) {
        RemoveTreeAt(AT_FDCWD, g_homeC, 0);
        if (g_runtimeC[0])
            RemoveTreeAt(AT_FDCWD, g_runtimeC, 0);
    }
    errno = saved;
    ::raise(signal); // the default action, restored as the handler was entered
}

void RemoveHomeOnSignals()
{
    std::strncpy(g_homeC, g_home.c_str(), sizeof g_homeC - 1);
    std::strncpy(g_runtimeC, g_runtime.c_str(), sizeof g_runtimeC - 1);
    std::strncpy(g_tmpC, TempRoot().c_str(), sizeof g_tmpC - 1);
    g_owner = ::getpid();
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        struct sigaction was {};
        // (One ignored, as under nohup, stays so.)
        if (::sigaction(signal, nullptr, &was) != 0 || was.sa_handler != SIG_DFL)
            continue;
        struct sigaction act {};
        act.sa_handler = RemoveHomeOnSignal;
        sigemptyset(&act.sa_mask);
        act.sa_flags = SA_RESETHAND | SA_NODEFER;
        ::sigaction(signal, &act, nullptr);
    }
}

// The deepest runtime folder the viewer takes for its sockets (a socket's address holds 108 bytes):
// past it the viewer makes its own folder in the temporary folder, which the tests would leave
// behind there.
constexpr std::size_t kDeepestRuntime = 107 - 23 - 9;

// The runtime folders made in /tmp, named for their process: a process that crashed or was killed
// leaves its own, which the next test process removes.
constexpr std::string_view kRuntimePrefix = "kd4run-";

void RemoveRuntimesOfEndedProcesses()
{
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator("/tmp", ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!name.starts_with(kRuntimePrefix))
            continue;
        const long pid = std::strtol(name.c_str() + kRuntimePrefix.size(), nullptr, 10);
        struct stat st {};
        if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH &&
            ::lstat(it->path().c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid()) {
            std::error_code removed;
            std::filesystem::remove_all(it->path(), removed);
        }
    }
}

} // namespace

int RemoveWithProcess(const std::filesystem::path& folder)
{
    const std::string path = std::filesystem::absolute(folder).string();
    if (path.size() >= PATH_MAX)
        return -1;
    for (int i = 0; i < static_cast<int>(std::size(g_kept)); ++i) {
        int free = 0;
        if (!g_kept[i].state.compare_exchange_strong(free, 1))
            continue;
        g_kept[i].owner = ::getpid();
        std::memcpy(g_kept[i].path, path.c_str(), path.size() + 1);
        g_kept[i].state.store(2);
        return i;
    }
    return -1;
}

void ForgetFolder(int token)
{
    if (token >= 0 && token < static_cast<int>(std::size(g_kept)))
        g_kept[token].state.store(0);
}

std::filesystem::path IsolateUserFolders()
{
    if (!g_home.empty())
        return g_home;
    std::error_code ec;
    const std::filesystem::path tmp = TempRoot();
    std::string pattern = (tmp / "kd4home-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        std::abort(); // running against the user's real folders is worse than not running
    g_home = pattern;
    const struct {
        const char* name;
        const char* sub;
    } folders[] = {
        {"HOME", ""},
        {"XDG_CONFIG_HOME", ".config"},
        {"XDG_DATA_HOME", ".local/share"},
        {"XDG_CACHE_HOME", ".cache"},
        {"XDG_STATE_HOME", ".local/state"},
        {"XDG_RUNTIME_DIR", "runtime"},
    };
    for (const auto& f : folders) {
        std::filesystem::path p = *f.sub ? g_home / f.sub : g_home;
        if (std::string(f.name) == "XDG_RUNTIME_DIR" && p.string().size() > kDeepestRuntime) {
            // Under a deep temporary folder: one of this process's own in /tmp, as the viewer's.
            RemoveRuntimesOfEndedProcesses();
            std::string runtime = "/tmp/" + std::string(kRuntimePrefix) + std::to_string(::getpid()) + "-XXXXXX";
            if (!mkdtemp(runtime.data()))
                std::abort();
            p = g_runtime = runtime;
        }
        std::filesystem::create_directories(p, ec);
        setenv(f.name, p.c_str(), 1);
        if (std::string(f.name) == "XDG_RUNTIME_DIR")
            std::filesystem::permissions(p, std::filesystem::perms::owner_all, ec);
    }
    std::atexit(RemoveHome);
    RemoveHomeOnSignals();
    return g_home;
}

} // namespace testsupport
