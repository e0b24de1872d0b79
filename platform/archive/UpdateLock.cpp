#include "platform/archive/Saving.h"

#include "platform/files/ReadFile.h"

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace archive {

namespace fs = std::filesystem;

namespace {

WaitWatcher& Watcher()
{
    static WaitWatcher watcher;
    return watcher;
}

} // namespace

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

namespace {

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

} // namespace

// Waits while a save in place of the open file fd runs, or another program's update of it
// (UpdateLock). Locked when fd holds the file's lock from now on (shared for a reader, exclusive
// for a save), which keeps such saves out until fd is closed, or when this process holds it for an
// update; Unlocked where the file system takes no locks: there the notes of saves tell, and a save
// that begins after this has to be told by the caller; GivenUp when the watcher gave the wait up.
// st: the file as it is after the wait. `told`: the wait the caller tells already.
Waited WaitForSavesInPlace(int fd, int operation, const fs::path& p, struct stat& st, ToldWait* told)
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

namespace {

bool SameState(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
           a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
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

} // namespace archive
