#include "tests/support/UserFolders.h"

#include "tests/support/FileHelpers.h"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <string_view>
#include <system_error>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

namespace {

std::filesystem::path g_home, g_runtime;

void RemoveHome()
{
    std::error_code ec;
    std::filesystem::remove_all(g_home, ec);
    if (!g_runtime.empty())
        std::filesystem::remove_all(g_runtime, ec);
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
    return g_home;
}

} // namespace testsupport
