#include "platform/files/Folders.h"

#include <cctype>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <system_error>
#include <vector>

#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

namespace files {

namespace {

std::mutex g_mutex;
std::optional<fs::path> g_programFolder;

fs::path HomeFolder()
{
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
    return {};
}

// XDG ignores a relative $XDG_DATA_HOME.
fs::path DefaultProgramFolder()
{
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && fs::path(xdg).is_absolute())
        return fs::path(xdg) / "Kd4";
    if (fs::path home = HomeFolder(); !home.empty()) return home / ".local" / "share" / "Kd4";
    std::error_code ec;
    fs::path tmp = fs::temp_directory_path(ec);
    if (ec) tmp = "/tmp";
    return tmp / ("Kd4-" + std::to_string(getuid()));
}

bool IsDirectory(const fs::path& p)
{
    std::error_code ec;
    return fs::is_directory(p, ec);
}

char FoldAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Bytes of the UTF-8 character that starts at name[i], so '?' stands for a whole character.
std::size_t CharLength(std::string_view name, std::size_t i)
{
    const auto lead = static_cast<unsigned char>(name[i]);
    std::size_t len = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    while (len > 1 && (i + len > name.size()))
        --len;
    return len;
}

} // namespace

fs::path ProgramFolder()
{
    std::lock_guard lock(g_mutex);
    if (g_programFolder) return *g_programFolder;
    fs::path folder = DefaultProgramFolder();
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (fs::path shipped = ShippedDataFolder(); !shipped.empty()) SeedMissingFiles(shipped, folder);
    g_programFolder = folder;
    return folder;
}

void SetProgramFolder(const fs::path& folder)
{
    std::error_code ec;
    fs::create_directories(folder, ec);
    std::lock_guard lock(g_mutex);
    g_programFolder = folder;
}

fs::path ProgramFolderIfSet()
{
    std::lock_guard lock(g_mutex);
    return g_programFolder.value_or(fs::path());
}

void ResetProgramFolder()
{
    std::lock_guard lock(g_mutex);
    g_programFolder.reset();
}

fs::path ExecutableFolder()
{
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : exe.parent_path();
}

fs::path ShippedDataFolder()
{
    std::vector<fs::path> candidates;
    if (fs::path exe = ExecutableFolder(); !exe.empty()) {
        candidates.push_back(exe / "data");
        candidates.push_back(exe.parent_path() / "data");
    }
#ifdef KD4_SOURCE_DATA_DIR
    candidates.push_back(KD4_SOURCE_DATA_DIR); // a build run where it was made, before any install
#endif
    for (const fs::path& c : candidates)
        if (IsDirectory(c)) return c.lexically_normal();
    return {};
}

std::size_t SeedMissingFiles(const fs::path& from, const fs::path& to)
{
    std::size_t count = 0;
    std::error_code ec;
    fs::recursive_directory_iterator it(from, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        std::error_code fileEc;
        if (!it->is_regular_file(fileEc)) continue;
        const fs::path target = to / it->path().lexically_relative(from);
        if (fs::exists(target, fileEc) || fileEc) continue;
        fs::create_directories(target.parent_path(), fileEc);
        if (fs::copy_file(it->path(), target, fs::copy_options::skip_existing, fileEc) && !fileEc) ++count;
    }
    return count;
}

int CopyMatching(const fs::path& from, std::string_view pattern, const fs::path& to)
{
    if (!IsDirectory(to)) return -1;
    if (!IsDirectory(from)) return 0;  // nothing matches in a folder that is not there
    int count = 0;
    bool failed = false;
    std::error_code ec;
    fs::directory_iterator it(from, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        std::error_code fileEc;
        if (!it->is_regular_file(fileEc)) continue;
        const std::string name = it->path().filename().string();
        if (!MatchWildcard(pattern, name)) continue;
        // Carry on after a failed copy so one bad file does not hold back the others.
        if (fs::copy_file(it->path(), to / name, fs::copy_options::overwrite_existing, fileEc) && !fileEc)
            ++count;
        else
            failed = true;
    }
    return (failed || ec) ? -1 : count;
}

bool FileExists(const fs::path& p)
{
    std::error_code ec;
    return !p.empty() && fs::is_regular_file(p, ec);
}

fs::path MakeTempWorkFolder(std::string_view prefix)
{
    if (prefix.find('/') != std::string_view::npos) return {};
    std::error_code ec;
    fs::path base = fs::temp_directory_path(ec);
    if (ec) return {};
    std::string templ = (base / std::string(prefix)).string() + "XXXXXX";
    if (!mkdtemp(templ.data())) return {};
    return templ;
}

// Case is ignored for ASCII letters, so "*.dat" also finds "TATEIN1.DAT".
bool MatchWildcard(std::string_view pattern, std::string_view name)
{
    std::size_t p = 0, n = 0;
    std::size_t starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '?') {
            ++p;
            n += CharLength(name, n);
        } else if (p < pattern.size() && pattern[p] != '*' && FoldAscii(pattern[p]) == FoldAscii(name[n])) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            starN += CharLength(name, starN);
            n = starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

} // namespace files
