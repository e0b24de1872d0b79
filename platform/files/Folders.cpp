#include "platform/files/Folders.h"

#include "platform/files/ReadFile.h"

#include <cctype>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <system_error>
#include <vector>

#include <cerrno>
#include <cstring>
#include <fstream>

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace files {

namespace {

std::mutex g_mutex;
std::optional<fs::path> g_programFolder;
std::string g_programFolderProblem;
std::string g_workFolderProblem;

// This process's work folder, the program folder it lies in, and the folder's descriptor that holds
// the lock on it.
struct WorkState {
    fs::path folder;
    fs::path under;
    pid_t pid = 0;
    int lock = -1;
};
WorkState g_work;

constexpr const char* kWorkFolder = "work";

fs::path HomeFolder()
{
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
    return {};
}

fs::path SharedTempFolder()
{
    std::error_code ec;
    fs::path tmp = fs::temp_directory_path(ec);
    return ec ? fs::path("/tmp") : tmp;
}

// XDG ignores a relative $XDG_DATA_HOME. `shared` tells that the folder lies in the shared
// temporary folder.
fs::path DefaultProgramFolder(bool& shared)
{
    shared = false;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && fs::path(xdg).is_absolute())
        return fs::path(xdg) / "Kd4";
    if (fs::path home = HomeFolder(); !home.empty()) return home / ".local" / "share" / "Kd4";
    shared = true;
    return SharedTempFolder() / ("Kd4-" + std::to_string(getuid()));
}

// Resolves the default program folder once (caller holds g_mutex).
fs::path ResolveProgramFolder()
{
    bool shared = false;
    fs::path folder = DefaultProgramFolder(shared);
    if (shared) {
        if (std::string why = MakePrivateFolder(folder); !why.empty()) {
            g_programFolderProblem = "プログラムフォルダを使えません。\n" + folder.string() + "\n" + why +
                                     "\nホームフォルダ (HOME) を設定してから起動してください。";
            folder.clear(); // the program does not start: nothing is made in its place
        }
    } else {
        std::error_code ec;
        fs::create_directories(folder, ec);
    }
    if (!folder.empty())
        if (fs::path shipped = ShippedDataFolder(); !shipped.empty()) SeedMissingFiles(shipped, folder);
    g_programFolder = folder;
    return folder;
}

// A work folder "<pid>-XXXXXX" is left over when its process is gone and nobody holds the lock on
// the folder (the lock also holds where process numbers are not shared; the process test covers
// the moment between making the folder and locking it).
bool IsStaleWorkFolder(const fs::path& folder)
{
    const std::string name = folder.filename().string();
    const std::size_t dash = name.find('-');
    if (dash == 0 || dash == std::string::npos || name.find_first_not_of("0123456789") != dash)
        return false;
    const long pid = std::strtol(name.c_str(), nullptr, 10);
    if (pid <= 0 || pid == ::getpid() || ProcessRuns(pid))
        return false;
    return !LockHeld(folder);
}

void RemoveStaleWorkFolders(const fs::path& base)
{
    std::error_code ec;
    std::vector<fs::path> stale;
    for (fs::directory_iterator it(base, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code fileEc;
        if (it->is_directory(fileEc) && !it->is_symlink(fileEc) && IsStaleWorkFolder(it->path()))
            stale.push_back(it->path());
    }
    for (const fs::path& folder : stale)
        fs::remove_all(folder, ec);
}

// Lets go of the work folder's lock (a forked child closes its copy only).
void ForgetWorkFolder()
{
    if (g_work.lock >= 0)
        ::close(g_work.lock);
    g_work = {};
}

bool IsDirectory(const fs::path& p)
{
    std::error_code ec;
    return fs::is_directory(p, ec);
}

// Why `folder` could not be made (error: the errno of the attempt), naming the nearest folder on
// its path that is there: the one the user has to mend.
std::string FolderProblemText(const fs::path& folder, int error)
{
    fs::path there = folder;
    std::error_code ec;
    while (there.has_relative_path() && !fs::exists(there, ec))
        there = there.parent_path();
    std::string why;
    if (there != folder && !IsDirectory(there))
        why = there.string() + " はフォルダではありません。";
    else
        why = there.string() + ": " + WriteErrorText(error != 0 ? error : EIO);
    return "計算の作業フォルダを作れません。\n" + folder.string() + "\n" + why;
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
    return ResolveProgramFolder();
}

std::string ProgramFolderProblem()
{
    std::lock_guard lock(g_mutex);
    if (!g_programFolder) ResolveProgramFolder();
    return g_programFolderProblem;
}

fs::path WorkFolder()
{
    const fs::path program = ProgramFolder();
    std::lock_guard lock(g_mutex);
    if (g_work.pid == ::getpid() && g_work.under == program && !g_work.folder.empty())
        return g_work.folder;
    ForgetWorkFolder();
    g_workFolderProblem.clear();
    if (program.empty())
        return {};
    const fs::path base = program / kWorkFolder;
    std::error_code ec;
    fs::create_directories(base, ec);
    const int makeError = ec ? ec.value() : 0;
    RemoveStaleWorkFolders(base);
    std::string templ = (base / (std::to_string(::getpid()) + "-XXXXXX")).string();
    if (!::mkdtemp(templ.data())) {
        g_workFolderProblem = FolderProblemText(base, makeError != 0 ? makeError : errno);
        return {};
    }
    const int fd = ::open(templ.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        g_workFolderProblem = FolderProblemText(templ, errno);
        if (fd >= 0) ::close(fd);
        fs::remove_all(templ, ec);
        return {};
    }
    g_work = {templ, program, ::getpid(), fd};
    return g_work.folder;
}

std::string WorkFolderProblem()
{
    if (!WorkFolder().empty())
        return {};
    std::lock_guard lock(g_mutex);
    if (!g_workFolderProblem.empty())
        return g_workFolderProblem;
    return g_programFolderProblem.empty() ? "作業フォルダを作れません。" : g_programFolderProblem;
}

void RemoveWorkFolder()
{
    std::lock_guard lock(g_mutex);
    if (g_work.pid == ::getpid() && !g_work.folder.empty()) {
        std::error_code ec;
        fs::remove_all(g_work.folder, ec);
    }
    ForgetWorkFolder();
}

void SetProgramFolder(const fs::path& folder)
{
    std::error_code ec;
    fs::create_directories(folder, ec);
    std::lock_guard lock(g_mutex);
    g_programFolder = folder;
    g_programFolderProblem.clear();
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
    g_programFolderProblem.clear();
}

std::string MakePrivateFolder(const fs::path& folder)
{
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return WriteErrorText(errno);
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0)
        return WriteErrorText(errno);
    if (!S_ISDIR(st.st_mode))
        return "フォルダではありません。";
    if (st.st_uid != ::getuid())
        return "ほかのユーザーのフォルダです。";
    if ((st.st_mode & 022) != 0)
        return "ほかのユーザーも書き込めるフォルダです。";
    if ((st.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0)
        return WriteErrorText(errno);
    return {};
}

bool ProcessRuns(long pid)
{
    if (pid <= 0 || static_cast<pid_t>(pid) != pid)
        return false;
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
        return false;
    // "<pid> (<name>) <state> ...": Z is an ended process not yet collected.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const std::size_t close = line.rfind(')');
    return close == std::string::npos || close + 2 >= line.size() || line[close + 2] != 'Z';
}

bool LockHeld(const fs::path& p)
{
    const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return true;
    // A shared lock, so that two who look at once do not take each other for the holder.
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0;
    ::close(fd);
    return held;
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

int CopyMatching(const fs::path& from, std::string_view pattern, const fs::path& to, std::string* failure)
{
    const auto fail = [failure](const fs::path& what, const std::string& why) {
        if (failure && failure->empty())
            *failure = what.string() + "\n" + why;
    };
    if (!IsDirectory(to)) {
        fail(to, "フォルダがありません。");
        return -1;
    }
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
        if (fs::copy_file(it->path(), to / name, fs::copy_options::overwrite_existing, fileEc) && !fileEc) {
            ++count;
        } else {
            failed = true;
            const bool readable = ::access(it->path().c_str(), R_OK) == 0;
            fail(it->path(), (readable ? "→ " + (to / name).string() + "\n" + WriteErrorText(fileEc ? fileEc.value() : EIO)
                                       : ReadErrorText(ReadError::NoAccess)));
        }
    }
    if (ec)
        fail(from, WriteErrorText(ec.value()));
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
