#include "platform/archive/Archive.h"

#include "platform/files/Folders.h"
#include "platform/files/ReadFile.h"
#include "platform/files/WriteTarget.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace archive {

namespace {

constexpr std::uint8_t kLongString = 0xFF;
constexpr std::uint16_t kWideString = 0xFFFE;  // a UTF-16 string follows; never written here
constexpr std::uint16_t kLength32 = 0xFFFF;

template <typename T>
void PutLittleEndian(std::vector<std::uint8_t>& out, T v)
{
    for (std::size_t i = 0; i < sizeof(T); ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

template <typename T>
T GetLittleEndian(const std::uint8_t* p)
{
    T v = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i)
        v = static_cast<T>(v | (static_cast<T>(p[i]) << (8 * i)));
    return v;
}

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
std::string CutFileName(const fs::path& target, bool bytewise = false)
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
std::string SideFilePrefix(const fs::path& target, bool bytewise = false)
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

// Creates a new file beside target, "<prefix><pid>.<n><suffix>", and locks it for as long as it is
// open: the lock, not the process number in the name, tells that its save still runs. A file that
// another program took for a left one and removed before it was locked is made again under another
// name. -1 on failure.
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

void Release(int& slot)
{
    if (slot < 0)
        return;
    g_slots[slot].state.store(1);
    g_slots[slot].path[0] = '\0';
    g_slots[slot].state.store(0);
    slot = -1;
}

int CreateBeside(const fs::path& target, const char* suffix, mode_t mode, fs::path& made, int& err,
                 int* slot = nullptr)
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

// Where saves in place note their backups by the identity of the file, so that the file's other
// hard links, in other folders, find them too: a symbolic link "<identity>.<host>.<pid>.<n>" to
// the backup. Empty when there is no program folder.
fs::path BackupNotes()
{
    const fs::path program = files::ProgramFolder();
    return program.empty() ? fs::path() : program / "saves";
}

// "<host>.<pid>.<n>" of a side file's name: what tells two saves apart.
std::string SaveOf(const std::string& prefix, const fs::path& side, std::string_view suffix)
{
    const std::string name = side.filename().string();
    return HostTag() + "." + name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
}

// Makes the notes folder when it is missing; 0, else the errno of why it cannot hold a note.
int PrepareNotes(const fs::path& notes)
{
    if (notes.empty())
        return ENOENT;
    if (::mkdir(notes.c_str(), 0700) != 0 && errno != EEXIST)
        return errno;
    struct stat st {};
    if (::stat(notes.c_str(), &st) != 0)
        return errno;
    if (!S_ISDIR(st.st_mode))
        return ENOTDIR;
    return ::access(notes.c_str(), W_OK | X_OK) == 0 ? 0 : errno;
}

// Notes the backup by the file's identity; empty path, with err set, when it cannot.
fs::path NoteBackup(const struct stat& file, const fs::path& target, const fs::path& backup, int& err)
{
    const fs::path notes = BackupNotes();
    if ((err = PrepareNotes(notes)) != 0)
        return {};
    const fs::path note = notes / (Identity(file) + "." + SaveOf(SideFilePrefix(target), backup, ".bak"));
    std::error_code ec;
    const fs::path absolute = fs::absolute(backup, ec);
    if (ec || ::symlink(absolute.c_str(), note.c_str()) != 0) {
        err = ec ? ec.value() : errno;
        return {};
    }
    SyncFolder(notes);
    return note;
}

// When the file came into being, where the file system tells it (0 where not).
std::int64_t BirthTime(const fs::path& p)
{
    struct statx sx {};
    if (::statx(AT_FDCWD, p.c_str(), 0, STATX_BTIME, &sx) != 0 || !(sx.stx_mask & STATX_BTIME))
        return 0;
    return static_cast<std::int64_t>(sx.stx_btime.tv_sec) * 1000000000 + sx.stx_btime.tv_nsec;
}

// A note of a backup: the save's process number, and the backup it names (empty when it cannot be
// read) and the part of it the save writes first.
struct Note {
    fs::path note;
    long pid = 0;
    fs::path backup, part;
};

bool IsRegular(const fs::path& p)
{
    struct stat st {};
    return !p.empty() && ::lstat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The notes that saves in place of the file `st` on this machine made. Only this machine's: a
// shared home folder holds other machines' notes, whose identities (device and inode there) may
// equal that of an unrelated file here.
std::vector<Note> NotesOf(const struct stat& st)
{
    std::vector<Note> found;
    const fs::path notes = BackupNotes();
    if (notes.empty())
        return found;
    const std::string prefix = Identity(st) + "." + HostTag() + ".";
    std::error_code ec;
    for (fs::directory_iterator it(notes, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0)
            continue;
        Note n{it->path(), std::strtol(name.c_str() + prefix.size(), nullptr, 10), {}, {}};
        std::error_code linkEc;
        n.backup = fs::read_symlink(it->path(), linkEc);
        const std::string bak = n.backup.string();
        if (linkEc)
            n.backup.clear();
        else if (bak.ends_with(".bak"))
            n.part = bak.substr(0, bak.size() - 4) + ".tmp";
        found.push_back(std::move(n));
    }
    return found;
}

// Backups that saves in place of the file `st` left, found by its identity, whatever folder and
// name they were saved under. Notes of backups that are gone are removed.
std::vector<fs::path> NotedBackups(const fs::path& target, const struct stat& st)
{
    std::vector<fs::path> found;
    for (const Note& n : NotesOf(st)) {
        if (!IsRegular(n.backup)) {
            // Not yet there: its save may still write it under the temporary name. A save killed
            // then had not touched the file yet: what it wrote is of no use, beside whichever name.
            const bool written = IsRegular(n.part);
            if (written && files::LockHeld(n.part, n.pid))
                continue;
            if (written)
                ::unlink(n.part.c_str());
            ::unlink(n.note.c_str());
            continue;
        }
        // A file made after the backup only took the number of one that was deleted.
        const std::int64_t born = BirthTime(target), backupBorn = BirthTime(n.backup);
        if (born != 0 && backupBorn != 0 && born > backupBorn)
            continue;
        if (!files::LockHeld(n.backup, n.pid))
            found.push_back(n.backup);
    }
    return found;
}

// True while a save in place of the file `st` runs on this machine, under any of its names: the
// note of its backup is there and the save holds the backup, whole or in part.
bool SaveInPlaceRuns(const struct stat& st)
{
    for (const Note& n : NotesOf(st))
        for (const fs::path& held : {n.backup, n.part})
            if (IsRegular(held) && files::LockHeld(held, n.pid))
                return true;
    return false;
}

WaitWatcher& Watcher()
{
    static WaitWatcher watcher;
    return watcher;
}

// Tells the watcher of a wait, and that it is over once it was told.
class ToldWait {
public:
    explicit ToldWait(const fs::path& file) : m_file(file) {}
    ~ToldWait()
    {
        if (m_told && Watcher().over)
            Watcher().over();
    }
    ToldWait(const ToldWait&) = delete;
    ToldWait& operator=(const ToldWait&) = delete;

    // One more moment of the wait: false when the watcher gives it up.
    bool Goes()
    {
        m_told = true;
        if (!Watcher().waiting(m_file))
            return false;
        ::usleep(10000);
        return true;
    }

private:
    fs::path m_file;
    bool m_told = false;
};

enum class Waited { Locked, Unlocked, GivenUp };

// The files whose lock this process holds for an update (UpdateLock): its own reads and writes of
// them go on under that lock, where a lock of their own would wait for it.
struct UpdatedFile {
    pid_t pid;
    dev_t dev;
    ino_t ino;
};
std::mutex g_updatedMutex;
std::vector<UpdatedFile> g_updated;

// This process's entry of the file st (the caller holds g_updatedMutex), else the end.
std::vector<UpdatedFile>::iterator UpdatedEntry(const struct stat& st)
{
    return std::find_if(g_updated.begin(), g_updated.end(), [&](const UpdatedFile& f) {
        return f.pid == ::getpid() && f.dev == st.st_dev && f.ino == st.st_ino;
    });
}

bool HeldForUpdate(const struct stat& st)
{
    const std::lock_guard lock(g_updatedMutex);
    return UpdatedEntry(st) != g_updated.end();
}

// Waits while a save in place of the open file fd runs, or another program's update of it
// (UpdateLock). Locked when fd holds the file's lock from now on (shared for a reader, exclusive
// for a save), which keeps such saves out until fd is closed, or when this process holds it for an
// update; Unlocked where the file system takes no locks: there the notes of saves tell, and a save
// that begins after this has to be told by the caller; GivenUp when the watcher gave the wait up.
// st: the file as it is after the wait. `told`: the wait the caller tells already.
Waited WaitForSavesInPlace(int fd, int operation, const fs::path& p, struct stat& st, ToldWait* told = nullptr)
{
    if (::fstat(fd, &st) == 0 && HeldForUpdate(st))
        return Waited::Locked;
    if (!Watcher().waiting) {
        bool noLocks = false;
        const bool locked = files::TakeLock(fd, operation, p, &noLocks) && !noLocks;
        while (!locked && ::fstat(fd, &st) == 0 && SaveInPlaceRuns(st))
            ::usleep(10000);
        ::fstat(fd, &st);
        return locked ? Waited::Locked : Waited::Unlocked;
    }
    // Watched: the lock is tried, not waited for, so that the watcher is told all along.
    std::optional<ToldWait> own;
    ToldWait& wait = told ? *told : own.emplace(p);
    for (;;) {
        bool noLocks = false;
        const bool taken = files::TakeLock(fd, operation | LOCK_NB, p, &noLocks);
        const bool held = !taken && errno == EWOULDBLOCK;
        if (taken && !noLocks) {
            ::fstat(fd, &st);
            return Waited::Locked;
        }
        if (!held && (::fstat(fd, &st) != 0 || !SaveInPlaceRuns(st))) {
            ::fstat(fd, &st);
            return Waited::Unlocked;
        }
        if (!wait.Goes())
            return Waited::GivenUp;
    }
}

bool SameState(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
           a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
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

// Why a save failed: the errno, and the file or folder that could not be written or read.
struct Failure {
    int error = 0;
    fs::path place;

    bool At(const fs::path& p, int e)
    {
        error = e;
        place = p;
        return false;
    }
};

// Writes data over the file itself, which keeps its links, owner and group. The old content goes
// to a backup beside it first, on disk before the file is touched, and noted by the file's
// identity for its other names; the backup goes only once the new content is on disk, or the old
// content is back. The backup is written under a temporary name and renamed once whole, and stays
// locked while the save runs: a save killed on the way leaves a backup that nobody holds. Without
// the note, opening the file by another name would not find the backup: then nothing is written.
// `writeNew` writes the new content, `size` bytes, where the file stands.
bool SaveInPlace(const std::function<bool(int fd, int& err)>& writeNew, off_t size, const fs::path& target, Failure& f)
{
    const int fd = ::open(target.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return f.At(target, errno);
    const fs::path folder = FolderOf(target);
    struct stat st {};
    std::vector<std::uint8_t> old;
    fs::path part, backup;
    int bfd = -1, err = 0;
    // Another save in place of the file, and anyone opening it, wait until this one has ended.
    if (WaitForSavesInPlace(fd, LOCK_EX, target, st) == Waited::GivenUp) {
        ::close(fd);
        return f.At(target, ECANCELED);
    }
    bool ok = (::fstat(fd, &st) == 0 || (err = errno, false)) && ReadAll(fd, old, err);
    if (!ok)
        f.At(target, err);
    else if ((bfd = CreateBeside(target, ".tmp", 0600, part, err)) < 0)
        ok = f.At(folder, err);
    fs::path note;
    if (bfd >= 0) {
        const std::string name = part.filename().string();
        backup = part.parent_path() / (name.substr(0, name.size() - 4) + ".bak");
        // The note comes first, so that no backup, nor a part of one, is ever there without it.
        note = NoteBackup(st, target, backup, err);
        if (note.empty())
            ok = f.At(BackupNotes(), err);
        else if (!WriteAll(bfd, old.data(), old.size(), err) || (::fsync(bfd) != 0 && (err = errno)) ||
                 (::rename(part.c_str(), backup.c_str()) != 0 && (err = errno)))
            ok = f.At(folder, err); // the backup beside the file
        if (!ok) {
            ::unlink(part.c_str());
            if (!note.empty()) ::unlink(note.c_str());
            ::close(bfd);
        } else {
            SyncFolder(folder); // the backup's name is on disk before the file changes
        }
    }
    if (!ok) {
        ::close(fd);
        return false;
    }
    const auto writeFromStart = [fd](const std::function<bool(int&)>& write, off_t size, int& e) {
        if (::lseek(fd, 0, SEEK_SET) != 0) return e = errno, false;
        if (!write(e)) return false;
        if (::ftruncate(fd, size) != 0) return e = errno, false;
        if (::fsync(fd) != 0) return e = errno, false;
        return true;
    };
    ok = writeFromStart([&](int& e) { return writeNew(fd, e); }, size, err);
    int ignored = 0;
    const bool keepBackup =
        !ok && !writeFromStart([&](int& e) { return WriteAll(fd, old.data(), old.size(), e); }, static_cast<off_t>(old.size()), ignored);
    if (::close(fd) != 0 && ok) ok = false, err = errno;
    if (!ok)
        f.At(target, err);
    if (!keepBackup) {
        ::unlink(backup.c_str());
        if (!note.empty()) ::unlink(note.c_str());
    }
    ::close(bfd); // a backup kept is offered from now on
    SyncFolder(folder);
    return ok;
}

// Writes data as FileWriter writes it. A save waits for no pipe's reader to come: the program
// that saves would stand still meanwhile.
bool SaveData(const void* data, std::size_t size, const fs::path& path, Failure& f, bool& incomplete)
{
    FileWriter w(path, false, true);
    if (w.Write(data, size) && w.Commit())
        return true;
    incomplete = w.InPlace();
    return f.At(w.Place(), w.Error());
}

// The lock file of updates of target (UpdateLock).
fs::path UpdateLockOf(const fs::path& target)
{
    return FolderOf(target) / ("." + CutFileName(target) + ".lock");
}

// Whether fd, locked, is still the file at p: a holder removes the lock file as it lets go, and a
// lock on a file no longer there keeps nobody out.
bool StillThere(int fd, const fs::path& p)
{
    struct stat held {}, there {};
    return ::fstat(fd, &held) == 0 && ::stat(p.c_str(), &there) == 0 && held.st_dev == there.st_dev &&
           held.st_ino == there.st_ino;
}

// Removes the lock file that an update killed on the way left, taken as an update takes it: one
// under way keeps its own.
void RemoveLeftUpdateLock(const fs::path& target)
{
    const fs::path lock = UpdateLockOf(target);
    const int fd = ::open(lock.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    bool noLocks = false;
    if (files::TakeLock(fd, LOCK_EX | LOCK_NB, lock, &noLocks) && !noLocks && StillThere(fd, lock))
        ::unlink(lock.c_str());
    ::close(fd);
}

} // namespace

void SetWaitWatcher(WaitWatcher watcher)
{
    Watcher() = std::move(watcher);
}

void Writer::Int(std::int32_t v)
{
    PutLittleEndian(m_data, static_cast<std::uint32_t>(v));
}

void Writer::Double(double v)
{
    PutLittleEndian(m_data, std::bit_cast<std::uint64_t>(v));
}

void Writer::Byte(std::uint8_t v)
{
    m_data.push_back(v);
}

void Writer::Bytes(const void* p, std::size_t n)
{
    if (n == 0) return;
    const auto* b = static_cast<const std::uint8_t*>(p);
    m_data.insert(m_data.end(), b, b + n);
}

void Writer::String(std::string_view s)
{
    const std::size_t n = s.size();
    if (n < kLongString) {
        Byte(static_cast<std::uint8_t>(n));
    } else if (n < kWideString) {
        Byte(kLongString);
        PutLittleEndian(m_data, static_cast<std::uint16_t>(n));
    } else if (n <= 0xFFFFFFFFu) {
        Byte(kLongString);
        PutLittleEndian(m_data, kLength32);
        PutLittleEndian(m_data, static_cast<std::uint32_t>(n));
    } else {
        throw std::length_error("archive string longer than 32 bits can count");
    }
    Bytes(s.data(), n);
}

bool Writer::SaveAtomically(const std::filesystem::path& path, int* error, std::filesystem::path* place,
                            bool* incomplete) const
{
    return SaveBytes(std::string_view(reinterpret_cast<const char*>(m_data.data()), m_data.size()), path, error, place,
                     incomplete);
}

bool SaveBytes(std::string_view bytes, const std::filesystem::path& path, int* error, std::filesystem::path* place,
               bool* incomplete)
{
    Failure f;
    bool cut = false;
    const bool ok = SaveData(bytes.data(), bytes.size(), path, f, cut);
    if (error) *error = ok ? 0 : f.error;
    if (place) *place = ok ? fs::path() : f.place;
    if (incomplete) *incomplete = cut;
    return ok;
}

FileWriter::FileWriter(const std::filesystem::path& path, bool waitForReader, bool inMemory)
{
    if (path.empty()) {
        Fail(EINVAL, path);
        return;
    }
    // A folder, a link loop or a file the user made read-only is refused: renaming would replace
    // what writing in place would not.
    const files::WriteTarget t = files::ResolveWriteTarget(path);
    m_target = t.path.empty() ? path : t.path;
    const fs::path folder = FolderOf(m_target);
    if (t.error != 0) {
        Fail(t.error, t.error == EACCES && !t.exists ? folder : m_target);
        return;
    }
    if (t.direct) {
        // A device, a pipe or standard output takes the bytes as they come and stays what it is.
        m_direct = true;
        m_fd = files::OpenToWriteInto(m_target, waitForReader);
        if (m_fd < 0)
            Fail(errno, m_target);
        return;
    }
    m_exists = t.exists;
    m_old = t.st;
    RemoveSideFiles(LeftSideFiles(m_target, ".tmp"));
    if (m_exists)
        NotedBackups(m_target, m_old); // removes what saves killed under the file's other names left unfinished
    if (inMemory && m_exists && m_old.st_nlink > 1) {
        // Nothing aside that only this name's next writing would find.
        m_memory = m_overFile = true;
        return;
    }
    int err = 0;
    m_fd = CreateBeside(m_target, ".tmp", 0666, m_aside, err, &m_slot);
    if (m_fd >= 0) {
        m_lock = ::dup(m_fd); // held until the file aside is in place or gone
        return;
    }
    m_aside.clear();
    if (m_exists && (err == EACCES || err == EPERM)) {
        // Nothing may be made beside the file (a folder the user may not write): the file itself
        // is written, as cp writes it, under its lock, which keeps out readers and another
        // program's update of it (UpdateLock) meanwhile.
        for (;;) {
            m_fd = ::open(m_target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
            if (m_fd < 0) {
                Fail(errno, m_target);
                return;
            }
            struct stat st {};
            const Waited waited = WaitForSavesInPlace(m_fd, LOCK_EX, m_target, st);
            // One that a rename replaced meanwhile is written in its place.
            if (waited != Waited::GivenUp && !Named(m_fd, m_target)) {
                ::close(m_fd);
                continue;
            }
            if (waited == Waited::GivenUp || ::ftruncate(m_fd, 0) != 0) {
                Fail(waited == Waited::GivenUp ? ECANCELED : errno, m_target);
                ::close(m_fd);
                m_fd = -1;
                return;
            }
            m_inPlace = true;
            return;
        }
    }
    Fail(err, folder);
}

void RemoveHeldAsides()
{
    for (Slot& s : g_slots)
        if (s.state.load() == 2)
            ::unlink(s.path);
}

FileWriter::~FileWriter()
{
    Discard();
}

void FileWriter::Fail(int error, const std::filesystem::path& place)
{
    if (m_error != 0)
        return;
    m_error = error != 0 ? error : EIO;
    m_place = place.empty() ? m_target : place;
}

bool FileWriter::Write(const void* data, std::size_t n)
{
    if (m_memory && m_error == 0) {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        m_data.insert(m_data.end(), bytes, bytes + n);
        return true;
    }
    if (m_fd < 0 || m_error != 0)
        return false;
    int err = 0;
    bool ok = false;
    if (m_direct) {
        const files::PipeSignalHeld held;
        ok = WriteAll(m_fd, static_cast<const std::uint8_t*>(data), n, err);
    } else {
        ok = WriteAll(m_fd, static_cast<const std::uint8_t*>(data), n, err);
    }
    // The new content is the file's: a failure to write it is the file's (its disk full, its size
    // limit); only the rename is the folder's.
    if (!ok)
        Fail(err, m_target);
    return ok;
}

bool FileWriter::Finish()
{
    if (m_fd < 0)
        return m_error == 0 && (m_direct || m_inPlace || m_memory || !m_aside.empty());
    int err = 0;
    bool ok = m_error == 0;
    if (ok && !m_aside.empty() && m_exists) {
        // The new file takes the old one's owner and group (which clears set-id bits), then its
        // permissions. Where it cannot, or the file has other names that a rename would leave with
        // the old content, the file itself is written over at Commit.
        struct stat made {};
        const bool sameOwner = ::fstat(m_fd, &made) == 0 && made.st_uid == m_old.st_uid && made.st_gid == m_old.st_gid;
        m_overFile = m_old.st_nlink > 1 || (!sameOwner && ::fchown(m_fd, m_old.st_uid, m_old.st_gid) != 0);
        if (!m_overFile && ::fchmod(m_fd, m_old.st_mode & 07777) != 0)
            ok = false, err = errno;
    }
    // A pipe or a character device has nothing to sync.
    if (ok && ::fsync(m_fd) != 0 && !(m_direct && (errno == EINVAL || errno == EROFS)))
        ok = false, err = errno;
    // A file system may tell a failed write only at the close (a network share, a quota).
    if (::close(m_fd) != 0 && ok && errno != EINTR)
        ok = false, err = errno;
    m_fd = -1;
    if (!ok)
        Fail(err, m_target);
    return m_error == 0;
}

bool FileWriter::Commit()
{
    Finish();
    if (m_direct || m_inPlace)
        return m_error == 0;
    const fs::path folder = FolderOf(m_target);
    if (m_memory && m_error == 0) {
        Failure f;
        const auto write = [this](int fd, int& e) { return WriteAll(fd, m_data.data(), m_data.size(), e); };
        if (!SaveInPlace(write, static_cast<off_t>(m_data.size()), m_target, f))
            Fail(f.error, f.place);
        return m_error == 0;
    }
    if (m_aside.empty() || m_error != 0) {
        Discard();
        return false;
    }
    bool over = m_overFile;
    const bool keepMade = m_keepMade && !m_exists;
    if (!over && (keepMade ? ::renameat2(AT_FDCWD, m_aside.c_str(), AT_FDCWD, m_target.c_str(), RENAME_NOREPLACE)
                           : ::rename(m_aside.c_str(), m_target.c_str())) != 0) {
        // A file its folder does not let go (a bind mount, another's file in a sticky folder) is
        // written over in place.
        const int error = errno;
        if (keepMade && error == EEXIST) {
            Discard();
            return true;
        }
        over = m_exists && (error == EBUSY || error == EPERM || error == EACCES || error == EXDEV);
        if (!over)
            Fail(error, folder);
    } else if (!over) {
        m_aside.clear();
    }
    if (over) {
        Failure f;
        const int from = ::open(m_aside.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat made {};
        const auto write = [from](int fd, int& e) { return CopyAll(from, fd, e); };
        if (from < 0 || ::fstat(from, &made) != 0 ? !f.At(folder, errno) : !SaveInPlace(write, made.st_size, m_target, f))
            Fail(f.error, f.place);
        if (from >= 0)
            ::close(from);
    }
    Discard();
    if (m_error == 0)
        SyncFolder(folder);
    return m_error == 0;
}

void FileWriter::Discard()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_aside.empty())
        ::unlink(m_aside.c_str());
    m_aside.clear();
    Release(m_slot);
    if (m_lock >= 0)
        ::close(m_lock);
    m_lock = -1;
}

bool Reader::Take(void* p, std::size_t n)
{
    if (m_failed || n > Remaining()) {
        m_failed = true;
        return false;
    }
    if (n > 0) std::memcpy(p, m_data.data() + m_pos, n);
    m_pos += n;
    return true;
}

bool Reader::Int(std::int32_t& v)
{
    std::uint8_t b[4];
    if (!Take(b, sizeof b)) return false;
    v = static_cast<std::int32_t>(GetLittleEndian<std::uint32_t>(b));
    return true;
}

bool Reader::Double(double& v)
{
    std::uint8_t b[8];
    if (!Take(b, sizeof b)) return false;
    v = std::bit_cast<double>(GetLittleEndian<std::uint64_t>(b));
    return true;
}

bool Reader::Byte(std::uint8_t& v)
{
    return Take(&v, 1);
}

bool Reader::Bytes(void* p, std::size_t n)
{
    return Take(p, n);
}

bool Reader::String(std::string& s)
{
    std::uint8_t b1 = 0;
    if (!Byte(b1)) return false;
    std::size_t n = b1;
    if (b1 == kLongString) {
        std::uint8_t b2[2];
        if (!Take(b2, sizeof b2)) return false;
        const auto n16 = GetLittleEndian<std::uint16_t>(b2);
        n = n16;
        if (n16 == kWideString) {
            m_failed = true;  // UTF-16 strings are not part of our files
            return false;
        }
        if (n16 == kLength32) {
            std::uint8_t b4[4];
            if (!Take(b4, sizeof b4)) return false;
            n = GetLittleEndian<std::uint32_t>(b4);
        }
    }
    if (n > Remaining()) {
        m_failed = true;
        return false;
    }
    s.assign(reinterpret_cast<const char*>(m_data.data() + m_pos), n);
    m_pos += n;
    return true;
}

UpdateLock::UpdateLock(const std::filesystem::path& path)
{
    fs::path target = path;
    const bool regular = ResolvedTarget(path, target);
    m_lock = UpdateLockOf(target);
    m_file = target;
    std::optional<ToldWait> wait;
    if (Watcher().waiting)
        wait.emplace(path);
    for (;;) {
        m_fd = ::open(m_lock.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666); // any user's to lock
        if (m_fd < 0) {
            // One that is there but cannot be opened (another user's under a strict umask, mode
            // 000, a link) keeps its holder's update from being seen: nothing may be written.
            // Where none can be made at all, the file itself is locked.
            const int err = errno;
            struct stat there {};
            if (err != ENOENT && ::lstat(m_lock.c_str(), &there) == 0) {
                m_refused = err;
                return;
            }
            m_lockError = err;
            break;
        }
        // Made under a strict umask, it would keep other users' updates from the lock; they open it
        // to read only, so reading is all they need (nobody needs to write it).
        struct stat made {};
        if (::fstat(m_fd, &made) == 0 && made.st_uid == ::geteuid() && (made.st_mode & 0444) != 0444)
            ::fchmod(m_fd, (made.st_mode & 07777) | 0444);
        // Watched, it is tried, not waited for, so that the watcher is told all along.
        bool noLocks = false;
        const bool taken = files::TakeLock(m_fd, wait ? LOCK_EX | LOCK_NB : LOCK_EX, m_lock, &noLocks);
        if (taken && noLocks) {
            ::close(m_fd);
            m_fd = -1;
            return;
        }
        if (taken && StillThere(m_fd, m_lock))
            break;
        const int err = errno;
        const bool busy = !taken && err == EWOULDBLOCK;
        ::close(m_fd);
        m_fd = -1;
        if (!taken && !busy) {
            m_lockError = err;
            break;
        }
        if (busy && wait && !wait->Goes()) {
            m_givenUp = true;
            return;
        }
    }
    // A pipe or a device has no content to merge; a folder or a loop the save refuses.
    if (!regular)
        return;
    // The file itself, locked as a writing in place locks it: one replaced meanwhile (renamed over
    // by another's update) is locked anew.
    for (;;) {
        // Open for writing where it may be: a network file system takes an exclusive lock only so.
        const int flags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
        int fd = ::open(target.c_str(), O_RDWR | flags);
        if (fd < 0 && errno != ENOENT)
            fd = ::open(target.c_str(), O_RDONLY | flags);
        if (fd < 0) {
            // Not there yet: the lock file keeps others out, where there is one.
            if (m_fd < 0)
                m_unlockable = errno;
            return;
        }
        struct stat st {};
        const Waited waited = WaitForSavesInPlace(fd, LOCK_EX, target, st, wait ? &*wait : nullptr);
        if (waited == Waited::Locked && S_ISREG(st.st_mode) && Named(fd, target)) {
            m_fileFd = fd;
            const std::lock_guard lock(g_updatedMutex);
            g_updated.push_back({::getpid(), st.st_dev, st.st_ino});
            return;
        }
        ::close(fd);
        if (waited == Waited::GivenUp) {
            m_givenUp = true;
            return;
        }
        if (waited == Waited::Unlocked || !S_ISREG(st.st_mode))
            return; // no locks on this file system, or no file to lock
    }
}

UpdateLock::~UpdateLock()
{
    if (m_fileFd >= 0) {
        struct stat st {};
        if (::fstat(m_fileFd, &st) == 0) {
            const std::lock_guard lock(g_updatedMutex);
            if (const auto held = UpdatedEntry(st); held != g_updated.end())
                g_updated.erase(held);
        }
        ::close(m_fileFd);
    }
    if (m_fd < 0)
        return;
    // Removed while held, so that nothing is left beside the file: one waiting for it then finds
    // its lock on a file no longer there, and takes the lock anew.
    ::unlink(m_lock.c_str());
    ::close(m_fd);
}

std::vector<std::filesystem::path> SaveBackups(const std::filesystem::path& path)
{
    fs::path target;
    if (!ResolvedTarget(path, target))
        return {};
    std::vector<fs::path> backups = LeftSideFiles(target, ".bak");
    // Saves killed on another machine sharing the folder left theirs under their host's name.
    std::error_code ec;
    for (fs::directory_iterator it(FolderOf(target), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::string file;
        for (const bool bytewise : {false, true})
            if (const std::string f = "." + CutFileName(target, bytewise) + "."; file.empty() && name.starts_with(f) &&
                                                                                  !name.starts_with(SideFilePrefix(target, bytewise)))
                file = f;
        if (file.empty() || !name.ends_with(".bak"))
            continue;
        // ".<file>.<host>.<pid>.<n>.bak": the host is what stands between the file and the numbers.
        const std::size_t n = name.rfind('.', name.size() - 5);
        const std::size_t pid = n == std::string::npos || n == 0 ? std::string::npos : name.rfind('.', n - 1);
        struct stat st {};
        if (pid != std::string::npos && pid > file.size() &&
            SideFileProcess(name.substr(0, pid + 1), name, ".bak") > 0 && ::lstat(it->path().c_str(), &st) == 0 &&
            S_ISREG(st.st_mode))
            backups.push_back(it->path());
    }
    // Saves under the file's other names (hard links) left theirs beside those names.
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0)
        for (const fs::path& noted : NotedBackups(target, st))
            if (std::none_of(backups.begin(), backups.end(), [&](const fs::path& b) {
                    std::error_code same;
                    return fs::equivalent(b, noted, same);
                }))
                backups.push_back(noted);
    std::vector<std::pair<fs::file_time_type, fs::path>> dated;
    for (const fs::path& b : backups) {
        std::error_code ec;
        dated.emplace_back(fs::last_write_time(b, ec), b);
    }
    std::sort(dated.begin(), dated.end(), [](const auto& x, const auto& y) { return x.first > y.first; });
    backups.clear();
    for (const auto& d : dated)
        backups.push_back(d.second);
    return backups;
}

void RemoveLeftSideFiles(const std::filesystem::path& path)
{
    if (fs::path target; ResolvedTarget(path, target))
        RemoveSideFiles(LeftSideFiles(target, ".tmp"));
}

files::FileContents ReadSavedFile(const std::filesystem::path& path)
{
    // What saves killed on the way left goes when the file is next opened, not only when it is
    // next saved under the same name; a save under way holds its own.
    if (fs::path target; ResolvedTarget(path, target)) {
        RemoveSideFiles(LeftSideFiles(target, ".tmp"));
        RemoveLeftUpdateLock(target);
    }
    for (;;) {
        Waited waited = Waited::Unlocked;
        struct stat before {}, after {};
        files::FileContents file = files::ReadRegularFile(path, [&](int fd) {
            waited = WaitForSavesInPlace(fd, LOCK_SH, path, before);
            return waited != Waited::GivenUp;
        });
        // Without locks, a save in place that began while the file was read shows in its note, or,
        // had it ended by now, in the file's times.
        if (!file || waited == Waited::Locked ||
            (!SaveInPlaceRuns(before) && ::stat(path.c_str(), &after) == 0 && SameState(before, after)))
            return file;
    }
}

std::optional<std::vector<std::uint8_t>> Reader::LoadFile(const std::filesystem::path& path)
{
    const files::FileContents file = files::ReadRegularFile(path);
    if (!file) return std::nullopt;
    return std::vector<std::uint8_t>(file.data.begin(), file.data.end());
}

std::string SaveErrorText(int error)
{
    return files::WriteErrorText(error);
}

std::filesystem::path SaveTarget(const std::filesystem::path& path)
{
    fs::path target;
    return ResolvedTarget(path, target) ? target : path;
}

const char* IncompleteFileText()
{
    return "ファイルのあるフォルダには書き込めないため、ファイルそのものに書き込みました。"
           "書き込みが途中で失敗したため、このファイルは不完全です。";
}

std::string SaveFailureText(const std::filesystem::path& path, int error, const std::filesystem::path& place,
                            bool incomplete)
{
    if (incomplete)
        return SaveFailureText(path, error, place) + "\n" + IncompleteFileText();
    const fs::path target = SaveTarget(path);
    const fs::path notes = BackupNotes();
    std::string where;
    const std::string why = files::WriteErrorTextAt(error, place.empty() ? target : place);
    std::error_code ec;
    if (place.empty()) {
        // Told after the fact: a folder that cannot be written over a file that can is the folder's.
        const fs::path folder = FolderOf(target);
        const bool fileWritable = ::access(target.c_str(), W_OK) == 0 || errno == ENOENT;
        if ((error == EACCES || error == EPERM || error == EROFS) && fileWritable && ::access(folder.c_str(), W_OK) != 0)
            where = "フォルダ " + folder.string() + ": ";
        struct stat st {};
        if (::stat(target.c_str(), &st) == 0 && st.st_nlink > 1)
            if (const int notesError = PrepareNotes(notes); notesError != 0)
                return SaveFailureText(path, notesError, notes);
    } else if (!notes.empty() && place == notes) {
        return "フォルダ " + notes.string() + ": " + (error == ENOTDIR ? std::string("フォルダではありません。") : why) +
               "\nほかの名前（ハードリンク）もあるファイルは、中断に備えたバックアップをこのフォルダに記録してから"
               "書き換えます。記録できないため、保存しません。";
    } else if (place.lexically_normal() != path.lexically_normal()) {
        // The caller names path: name what failed when it is something else (a folder, a link's target).
        where = (fs::is_directory(place, ec) ? "フォルダ " : "ファイル ") + place.string() + ": ";
    }
    return where + why;
}

} // namespace archive
