#include "platform/files/Folders.h"

#include "platform/files/ReadFile.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <system_error>
#include <vector>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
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
    return !LockHeld(folder, pid);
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

// Errors of a file system that takes no locks at all.
bool TakesNoLocks(int error)
{
    return error == ENOLCK || error == EOPNOTSUPP || error == ENOSYS;
}

std::mutex g_noLocksMutex;
bool g_noLocksTold = false;
std::function<void(const fs::path&)> g_noLocksHandler;

void TellNoLocks(const fs::path& p)
{
    std::function<void(const fs::path&)> tell;
    {
        std::lock_guard lock(g_noLocksMutex);
        if (g_noLocksTold || !g_noLocksHandler)
            return;
        g_noLocksTold = true;
        tell = g_noLocksHandler;
    }
    std::error_code ec;
    tell(fs::is_directory(p, ec) ? p : p.parent_path());
}

enum class Locking { Locked, Held, NoLocks };

// Locked, held by another (or failed otherwise, errno set), or no locks on this file system.
Locking Lock(int fd, int operation, const fs::path& p)
{
    int result = 0;
    while ((result = ::flock(fd, operation)) != 0 && errno == EINTR) {
    }
    if (result == 0)
        return Locking::Locked;
    if (!TakesNoLocks(errno))
        return Locking::Held;
    TellNoLocks(p);
    return Locking::NoLocks;
}

// True while process pid runs and started before `changed` (a file's time): a process started
// later took the number of the one that wrote the file (after a reboot, or when numbers wrap).
bool ProcessRunsSince(long pid, const timespec& changed)
{
    if (!ProcessRuns(pid))
        return false;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos)
        return true;
    // The fields after the name: state is the 3rd of the line, the start time (ticks since boot) the 22nd.
    std::istringstream fields(line.substr(close + 1));
    std::string field;
    for (int i = 3; i <= 22 && (fields >> field); ++i) {
    }
    char* end = nullptr;
    const unsigned long long ticks = std::strtoull(field.c_str(), &end, 10);
    const long perSecond = ::sysconf(_SC_CLK_TCK);
    timespec real {}, boot {};
    if (!fields || end == field.c_str() || perSecond <= 0 || ::clock_gettime(CLOCK_REALTIME, &real) != 0 ||
        ::clock_gettime(CLOCK_BOOTTIME, &boot) != 0)
        return true;
    const auto ns = [](const timespec& t) { return static_cast<long double>(t.tv_sec) * 1e9L + t.tv_nsec; };
    const long double started = ns(real) - ns(boot) + static_cast<long double>(ticks) * 1e9L / perSecond;
    constexpr long double kSlack = 50e6L; // the clocks' drift against each other, and a tick
    return started <= ns(changed) + kSlack;
}

// True while process pid has the file or folder `st` open (open, ownFd of this process not
// counted); nullopt when its open files cannot be seen (another user's process). Where the file
// system takes no locks, what a program still works on is the file it holds open: unlike the
// times of a file and a process, that does not take a process started just after the holder ended
// for the holder.
std::optional<bool> ProcessHolds(long pid, const struct stat& st, int ownFd)
{
    const std::string folder = "/proc/" + std::to_string(pid) + "/fd";
    DIR* fds = ::opendir(folder.c_str());
    if (!fds)
        return std::nullopt;
    bool holds = false;
    while (const dirent* e = ::readdir(fds)) {
        if (e->d_name[0] == '.' || (pid == ::getpid() && std::atoi(e->d_name) == ownFd))
            continue;
        struct stat open {};
        if (::fstatat(::dirfd(fds), e->d_name, &open, 0) == 0 && open.st_dev == st.st_dev && open.st_ino == st.st_ino) {
            holds = true;
            break;
        }
    }
    ::closedir(fds);
    return holds;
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

int MakeProgramSubfolder(const fs::path& folder)
{
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return errno;
    struct stat parent {}, st {};
    const fs::path above = folder.has_parent_path() ? folder.parent_path() : fs::path(".");
    if (::stat(above.c_str(), &parent) != 0 || (parent.st_mode & S_IWGRP) == 0)
        return 0;
    if (::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
        (st.st_mode & S_IRWXG) != S_IRWXG)
        ::chmod(folder.c_str(), (st.st_mode & 07777) | S_IRWXG | (parent.st_mode & S_ISGID));
    return 0;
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
    fs::create_directories(program, ec);
    const int makeError = MakeProgramSubfolder(base);
    RemoveStaleWorkFolders(base);
    std::string templ = (base / (std::to_string(::getpid()) + "-XXXXXX")).string();
    if (!::mkdtemp(templ.data())) {
        g_workFolderProblem = FolderProblemText(base, makeError != 0 ? makeError : errno);
        return {};
    }
    const int fd = ::open(templ.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || !TakeLock(fd, LOCK_EX | LOCK_NB, templ)) {
        g_workFolderProblem = FolderProblemText(templ, errno);
        if (fd >= 0) ::close(fd);
        fs::remove_all(templ, ec);
        return {};
    }
    g_work = {templ, program, ::getpid(), fd};
    return g_work.folder;
}

fs::path MadeWorkFolder()
{
    const fs::path program = ProgramFolder();
    std::lock_guard lock(g_mutex);
    return g_work.pid == ::getpid() && g_work.under == program ? g_work.folder : fs::path();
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

bool LockHeld(const fs::path& p, long pid)
{
    const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return true;
    // A shared lock, so that two who look at once do not take each other for the holder.
    const Locking locking = Lock(fd, LOCK_SH | LOCK_NB, p);
    struct stat st {};
    bool held = locking == Locking::Held;
    if (locking == Locking::NoLocks) {
        // The holder's open files tell; the times only for another user's process, whose files are hidden.
        const bool known = ::fstat(fd, &st) == 0;
        const std::optional<bool> holds = known && ProcessRuns(pid) ? ProcessHolds(pid, st, fd) : std::nullopt;
        held = !known || (holds ? *holds : ProcessRunsSince(pid, st.st_mtim));
    }
    ::close(fd);
    return held;
}

bool TakeLock(int fd, int operation, const fs::path& p, bool* noLocks)
{
    const Locking locking = Lock(fd, operation, p);
    if (noLocks)
        *noLocks = locking == Locking::NoLocks;
    return locking != Locking::Held;
}

void SetNoLocksHandler(std::function<void(const fs::path& folder)> handler)
{
    std::lock_guard lock(g_noLocksMutex);
    g_noLocksHandler = std::move(handler);
    g_noLocksTold = false;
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
