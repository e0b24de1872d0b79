#include "platform/archive/Saving.h"

#include "platform/files/ReadFile.h"
#include "platform/files/WriteTarget.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace archive {

namespace fs = std::filesystem;

bool WriteAll(int fd, const std::uint8_t* p, std::size_t n, int& err)
{
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            err = w < 0 ? errno : EIO;
            return false;
        }
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

bool ReadAll(int fd, std::vector<std::uint8_t>& out, int& err)
{
    std::uint8_t buf[65536];
    for (;;) {
        const ssize_t r = ::read(fd, buf, sizeof buf);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) {
            err = errno;
            return false;
        }
        if (r == 0) return true;
        out.insert(out.end(), buf, buf + r);
    }
}

// Writes the whole of the file `from`, from its start, to fd where it stands.
bool CopyAll(int from, int fd, int& err)
{
    std::vector<std::uint8_t> buf(1 << 16);
    for (off_t copied = 0;;) {
        const ssize_t r = ::pread(from, buf.data(), buf.size(), copied);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return err = errno, false;
        if (r == 0) return true;
        if (!WriteAll(fd, buf.data(), static_cast<std::size_t>(r), err)) return false;
        copied += r;
    }
}

fs::path FolderOf(const fs::path& p) { return p.has_parent_path() ? p.parent_path() : fs::path("."); }

void SyncFolder(const fs::path& folder)
{
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// This machine's name as side files and backup notes carry it: cut, and without '/'.
std::string HostTag()
{
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) != 0 || host[0] == '\0') std::strcpy(host, "localhost");
    std::string h = std::string(host).substr(0, 40);
    for (char& c : h)
        if (c == '/') c = '_';
    return h;
}

// The first 150 bytes of the file's name, cut where a UTF-8 character begins, so that a side
// file's name stays valid text. `bytewise`: cut at 150 whatever falls there, as earlier versions
// named their side files.
std::string CutFileName(const fs::path& target, bool bytewise)
{
    const std::string name = target.filename().string();
    std::size_t n = std::min<std::size_t>(name.size(), 150);
    while (!bytewise && n > 0 && n < name.size() && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80)
        --n;
    return name.substr(0, n);
}

// ".<file>.<host>.": how every temporary or backup file of one file on this machine begins. The
// host keeps saves from other machines on a shared folder apart: their processes are not ours to
// judge. Both parts are cut so that the whole name stays a valid file name.
std::string SideFilePrefix(const fs::path& target, bool bytewise)
{
    return "." + CutFileName(target, bytewise) + "." + HostTag() + ".";
}

// The prefixes side files of target may have: that of this version, and the one earlier versions
// gave them where it differs (a name cut inside a character).
std::vector<std::string> SideFilePrefixes(const fs::path& target)
{
    std::vector<std::string> prefixes{SideFilePrefix(target)};
    if (std::string old = SideFilePrefix(target, true); old != prefixes.front())
        prefixes.push_back(std::move(old));
    return prefixes;
}

// Whether fd is still the file named p: one that another's clean-up took away is not.
bool Named(int fd, const fs::path& p)
{
    struct stat held {}, named {};
    return ::fstat(fd, &held) == 0 && ::lstat(p.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

namespace {

// The files aside being written, for a signal handler to remove (RemoveHeldAsides): fixed slots,
// filled and emptied without a lock, read by the handler without one.
struct Slot {
    std::atomic<int> state{0}; // 0 free, 1 being filled or emptied, 2 names a file aside
    char path[4096];
};
Slot g_slots[16];

int Hold(const fs::path& path)
{
    const std::string& name = path.native();
    if (name.size() >= sizeof(Slot::path))
        return -1;
    for (int i = 0; i < static_cast<int>(std::size(g_slots)); ++i) {
        int free = 0;
        if (!g_slots[i].state.compare_exchange_strong(free, 1))
            continue;
        std::memcpy(g_slots[i].path, name.c_str(), name.size() + 1);
        g_slots[i].state.store(2);
        return i;
    }
    return -1;
}

} // namespace

void Release(int& slot)
{
    if (slot < 0)
        return;
    g_slots[slot].state.store(1);
    g_slots[slot].path[0] = '\0';
    g_slots[slot].state.store(0);
    slot = -1;
}

// The process of a side file of target ("<prefix><pid>.<n><suffix>"), 0 when the name is not one.
pid_t SideFileProcess(const std::string& prefix, const std::string& name, std::string_view suffix)
{
    if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
        !name.ends_with(suffix))
        return 0;
    const std::string rest = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    const std::size_t dot = rest.find('.');
    const auto digits = [](std::string_view d) {
        return !d.empty() && d.size() <= 9 && d.find_first_not_of("0123456789") == std::string_view::npos;
    };
    if (dot == std::string::npos || !digits(std::string_view(rest).substr(0, dot)) ||
        !digits(std::string_view(rest).substr(dot + 1)))
        return 0;
    return static_cast<pid_t>(std::stol(rest.substr(0, dot)));
}

// Creates a new file beside target, "<prefix><pid>.<n><suffix>", and locks it for as long as it is
// open: the lock, not the process number in the name, tells that its save still runs. A file that
// another program took for a left one and removed before it was locked is made again under another
// name. -1 on failure.
int CreateBeside(const fs::path& target, const char* suffix, mode_t mode, fs::path& made, int& err, int* slot)
{
    static std::atomic<unsigned> counter{0};
    const fs::path folder = FolderOf(target);
    const std::string prefix = SideFilePrefix(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        made = folder / (prefix + std::to_string(::getpid()) + "." + std::to_string(counter++) + suffix);
        // Named for a signal to remove before it is made: a signal right after would leave it.
        if (slot)
            *slot = Hold(made);
        const int fd = ::open(made.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        const int error = errno;
        if (fd >= 0) {
            // Waits only for one that is about to remove it.
            if (files::TakeLock(fd, LOCK_EX, made) && Named(fd, made))
                return fd;
            ::close(fd);
        }
        if (slot)
            Release(*slot);
        if (fd < 0 && error != EEXIST) {
            err = error;
            return -1;
        }
    }
    err = EEXIST;
    return -1;
}

// Side files of target that saves on this machine left: those whose lock nobody holds. Plain files
// only. One just made and not yet locked is among them: its maker finds it gone and makes another.
std::vector<fs::path> LeftSideFiles(const fs::path& target, std::string_view suffix)
{
    const std::vector<std::string> prefixes = SideFilePrefixes(target);
    std::vector<fs::path> left;
    std::error_code ec;
    for (fs::directory_iterator it(FolderOf(target), ec), end; !ec && it != end; it.increment(ec)) {
        pid_t pid = 0;
        for (const std::string& prefix : prefixes)
            if (pid <= 0)
                pid = SideFileProcess(prefix, it->path().filename().string(), suffix);
        struct stat st {};
        if (pid <= 0 || ::lstat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        if (files::LockHeld(it->path(), pid))
            continue;
        left.push_back(it->path());
    }
    return left;
}

// The identity of a file whatever name it is reached by: "<device>-<inode>".
std::string Identity(const struct stat& st)
{
    return std::to_string(static_cast<unsigned long long>(st.st_dev)) + "-" +
           std::to_string(static_cast<unsigned long long>(st.st_ino));
}

// Removes side files that saves left, each while this holds its lock: one that its save took
// meanwhile is its save's. Where the file system takes no locks, LeftSideFiles has judged.
void RemoveSideFiles(const std::vector<fs::path>& files)
{
    for (const fs::path& f : files) {
        const int fd = ::open(f.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        bool noLocks = false;
        if (files::TakeLock(fd, LOCK_EX | LOCK_NB, f, &noLocks) && Named(fd, f))
            ::unlink(f.c_str());
        ::close(fd);
    }
}

// The file a write to path writes (files::ResolveWriteTarget); false where it names none (a
// loop, a folder, no regular file, a folder that is not there).
bool ResolvedTarget(const fs::path& path, fs::path& target)
{
    const files::WriteTarget t = files::ResolveWriteTarget(path);
    if (t.direct || t.path.empty() || (t.error != 0 && !t.exists))
        return false;
    target = t.path;
    return true;
}

namespace {

// What a signal during a writing in place says (CopyNotice), made before, written by the handler,
// and what the signals did before.
constexpr int kToldSignals[] = {SIGTERM, SIGINT, SIGHUP};
struct Notice {
    std::mutex mutex;
    char text[8192];
    std::size_t length = 0;
    struct sigaction before[std::size(kToldSignals)];
    bool set[std::size(kToldSignals)];
};
Notice g_copyNotice;

void TellAndEnd(int signal)
{
    Notice& n = g_copyNotice;
    (void)!::write(2, n.text, n.length);
    for (std::size_t i = 0; i < std::size(kToldSignals); ++i) {
        if (kToldSignals[i] != signal)
            continue;
        // On to what the signal did before: the program's handler, or the end of the process once
        // this handler returns.
        const struct sigaction before = n.before[i];
        ::sigaction(signal, &before, nullptr);
        if (before.sa_flags & SA_SIGINFO)
            before.sa_sigaction(signal, nullptr, nullptr);
        else if (before.sa_handler != SIG_DFL && before.sa_handler != SIG_IGN)
            before.sa_handler(signal);
        else
            ::raise(signal);
        return;
    }
}

} // namespace

CopyNotice::CopyNotice(const fs::path& target, const std::string& then)
{
    Notice& n = g_copyNotice;
    n.mutex.lock();
    const std::string text = "\n" + target.string() + "\n" +
                             "ファイルそのものへの書き込みの途中で中断されたため、このファイルは不完全です。\n" + then + "\n";
    n.length = std::min(text.size(), sizeof n.text);
    std::memcpy(n.text, text.data(), n.length);
    for (std::size_t i = 0; i < std::size(kToldSignals); ++i) {
        n.set[i] = ::sigaction(kToldSignals[i], nullptr, &n.before[i]) == 0 && n.before[i].sa_handler != SIG_IGN;
        if (!n.set[i])
            continue; // the caller's choice (nohup): the signal ends nothing
        struct sigaction a {};
        a.sa_handler = TellAndEnd;
        sigemptyset(&a.sa_mask);
        for (const int s : kToldSignals)
            sigaddset(&a.sa_mask, s);
        ::sigaction(kToldSignals[i], &a, nullptr);
    }
}

CopyNotice::~CopyNotice()
{
    Notice& n = g_copyNotice;
    for (std::size_t i = 0; i < std::size(kToldSignals); ++i)
        if (n.set[i])
            ::sigaction(kToldSignals[i], &n.before[i], nullptr);
    n.mutex.unlock();
}

void RemoveHeldAsides()
{
    for (Slot& s : g_slots)
        if (s.state.load() == 2)
            ::unlink(s.path);
}

void RemoveLeftSideFiles(const std::filesystem::path& path)
{
    if (fs::path target; ResolvedTarget(path, target))
        RemoveSideFiles(LeftSideFiles(target, ".tmp"));
}

std::filesystem::path SaveTarget(const std::filesystem::path& path)
{
    fs::path target;
    return ResolvedTarget(path, target) ? target : path;
}

} // namespace archive
