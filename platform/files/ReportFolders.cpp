#include "platform/files/ReportFolders.h"

#include "platform/files/Folders.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace files {

namespace {

// The users file, open and locked while this lives; not ok() when the folder is not ours or was
// removed while we waited for the lock.
class LockedUsers {
public:
    LockedUsers(const fs::path& folder, bool make)
    {
        const fs::path file = folder / kReportUsersName;
        m_fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | (make ? O_CREAT : 0), 0600);
        if (m_fd < 0)
            return;
        struct stat st {};
        if (!TakeLock(m_fd, LOCK_EX, file) || ::fstat(m_fd, &st) != 0 || st.st_nlink == 0 || !S_ISREG(st.st_mode)) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~LockedUsers()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    LockedUsers(const LockedUsers&) = delete;
    LockedUsers& operator=(const LockedUsers&) = delete;

    bool ok() const { return m_fd >= 0; }

    std::vector<long> Read() const
    {
        std::string text;
        char buf[512];
        for (off_t at = 0;;) {
            const ssize_t n = ::pread(m_fd, buf, sizeof buf, at);
            if (n <= 0 || text.size() > 65536)
                break;
            text.append(buf, static_cast<std::size_t>(n));
            at += n;
        }
        std::vector<long> pids;
        const char* p = text.c_str();
        for (char* end = nullptr;; p = end) {
            const long pid = std::strtol(p, &end, 10);
            if (end == p)
                break;
            if (pid > 0)
                pids.push_back(pid);
        }
        return pids;
    }

    bool Write(const std::vector<long>& pids) const
    {
        std::string text;
        for (long pid : pids)
            text += std::to_string(pid) + "\n";
        return ::ftruncate(m_fd, 0) == 0 &&
               ::pwrite(m_fd, text.data(), text.size(), 0) == static_cast<ssize_t>(text.size());
    }

private:
    int m_fd = -1;
};

// A user's own lock file in the folder, locked by that user for as long as it uses the folder.
fs::path UserLock(const fs::path& folder, long pid)
{
    return folder / (std::string(kReportUsersName) + "." + std::to_string(pid));
}

// The folders this process uses, each with its lock file open and locked.
std::map<fs::path, int>& HeldLocks()
{
    static std::map<fs::path, int> held;
    return held;
}

// Called under the users file's lock, before the pid is written: no one reads the users between.
bool HoldUserLock(const fs::path& folder)
{
    if (HeldLocks().count(folder))
        return true;
    const int fd = ::open(UserLock(folder, ::getpid()).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    if (!TakeLock(fd, LOCK_EX | LOCK_NB, UserLock(folder, ::getpid()))) {
        ::close(fd);
        return false;
    }
    HeldLocks()[folder] = fd;
    return true;
}

void ReleaseUserLock(const fs::path& folder)
{
    const auto it = HeldLocks().find(folder);
    if (it == HeldLocks().end())
        return;
    ::unlink(UserLock(folder, ::getpid()).c_str());
    ::close(it->second);
    HeldLocks().erase(it);
}

// Whether a user still uses the folder: told by the lock it holds, so that a process number taken
// again by another process after the user was killed does not keep the folder. A user without a
// lock file (one that joined for another process), or one on a file system without locks, is told
// by its process number.
bool StillUses(const fs::path& folder, long pid)
{
    const fs::path lock = UserLock(folder, pid);
    struct stat st {};
    if (::lstat(lock.c_str(), &st) == 0)
        return LockHeld(lock, pid);
    return ProcessRuns(pid);
}

// The users that still use the folder, pid left out.
std::vector<long> Running(const fs::path& folder, std::vector<long> pids, long pid)
{
    std::erase_if(pids, [&](long p) { return p == pid || !StillUses(folder, p); });
    return pids;
}

bool Gone(const fs::path& folder)
{
    std::error_code ec;
    return !fs::exists(folder, ec) && !ec;
}

} // namespace

bool JoinReportFolder(const fs::path& folder, long pid, bool make)
{
    const LockedUsers users(folder, make);
    if (!users.ok())
        return false;
    if (pid == ::getpid() && !HoldUserLock(folder))
        return false;
    std::vector<long> pids = users.Read();
    if (std::find(pids.begin(), pids.end(), pid) == pids.end())
        pids.push_back(pid);
    return users.Write(pids);
}

bool LeaveReportFolder(const fs::path& folder, long pid)
{
    const LockedUsers users(folder, false);
    if (pid == ::getpid())
        ReleaseUserLock(folder);
    if (!users.ok())
        return Gone(folder);
    const std::vector<long> others = Running(folder, users.Read(), pid);
    if (!others.empty()) {
        users.Write(others);
        return false;
    }
    std::error_code ec;
    fs::remove_all(folder, ec); // under the lock: a user waiting for it finds the file gone
    return Gone(folder);
}

int RemoveLeftReportFolders()
{
    std::error_code ec;
    const fs::path tmp = fs::temp_directory_path(ec);
    if (ec)
        return 0;
    std::vector<fs::path> candidates;
    for (fs::directory_iterator it(tmp, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& p = it->path();
        struct stat st {};
        if (p.filename().string().rfind("QVX-", 0) == 0 && ::lstat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
            st.st_uid == ::getuid())
            candidates.push_back(p);
    }
    int removed = 0;
    for (const fs::path& folder : candidates) {
        const LockedUsers users(folder, false);
        if (!users.ok() || !Running(folder, users.Read(), 0).empty())
            continue;
        std::error_code removeEc;
        fs::remove_all(folder, removeEc);
        removed += Gone(folder) ? 1 : 0;
    }
    return removed;
}

} // namespace files
