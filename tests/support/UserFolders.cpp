#include "tests/support/UserFolders.h"

#include <cstdlib>
#include <string>
#include <system_error>

namespace testsupport {

namespace {

std::filesystem::path g_home;

void RemoveHome()
{
    std::error_code ec;
    std::filesystem::remove_all(g_home, ec);
}

} // namespace

std::filesystem::path IsolateUserFolders()
{
    if (!g_home.empty())
        return g_home;
    std::error_code ec;
    std::filesystem::path tmp = std::filesystem::temp_directory_path(ec);
    if (ec)
        tmp = "/tmp";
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
        const std::filesystem::path p = *f.sub ? g_home / f.sub : g_home;
        std::filesystem::create_directories(p, ec);
        setenv(f.name, p.c_str(), 1);
    }
    std::filesystem::permissions(g_home / "runtime", std::filesystem::perms::owner_all, ec);
    std::atexit(RemoveHome);
    return g_home;
}

} // namespace testsupport
