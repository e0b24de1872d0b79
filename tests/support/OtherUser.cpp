/*
 * Answers what another user may do by forking a child that gives up root for that user's ids, so
 * the test process keeps its own. Yes-or-no checks come back as the child's exit status, and the
 * reason for a failed change comes back through a pipe. The folder search builds on these checks,
 * and its failure message names the same candidates.
 */
#include "tests/support/OtherUser.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

namespace {

// Becomes user and group `uid` (no other groups): errno's text where it cannot.
std::string Become(uid_t uid)
{
    // The groups go first and the user last: once the user id is no longer root's, the process may
    // not change the others. Setting real, effective and saved ids leaves no way back.
    if (::setgroups(0, nullptr) != 0 || ::setresgid(uid, uid, uid) != 0 || ::setresuid(uid, uid, uid) != 0)
        return std::strerror(errno);
    return {};
}

// Runs `check` in a child as user `uid`: its answer, false where the child could not become it.
template <class Check>
bool AsUser(uid_t uid, Check check)
{
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0)
        ::_exit(Become(uid).empty() && check() ? 0 : 1);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::vector<fs::path> Candidates()
{
    return {TempRoot(), "/tmp", "/var/tmp", "/dev/shm"};
}

} // namespace

std::string CannotActAs(uid_t uid)
{
    if (::geteuid() != 0)
        return "only root can act as user " + std::to_string(uid) + " in a child";
    int report[2];
    if (::pipe(report) != 0)
        return std::strerror(errno);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(report[0]);
        const std::string why = Become(uid);
        (void)!::write(report[1], why.data(), why.size());
        ::_exit(0);
    }
    ::close(report[1]);
    std::string why;
    char buf[256];
    // Reading ends when no write end is left open, which is why the parent closes its own first.
    for (ssize_t n; (n = ::read(report[0], buf, sizeof buf)) > 0;)
        why.append(buf, static_cast<std::size_t>(n));
    ::close(report[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return why.empty() ? std::string() : "cannot become user " + std::to_string(uid) + " here (" + why + ")";
}

bool Reaches(uid_t uid, const fs::path& path, int mode)
{
    // access judges by the real user id, which Become changes along with the effective one.
    return AsUser(uid, [&] { return ::access(path.c_str(), mode) == 0; });
}

fs::path FolderReachedBy(uid_t uid)
{
    for (const fs::path& folder : Candidates()) {
        // Not a folder of the user's own making: one made there, its mode as the tests give it.
        std::error_code ec;
        if (!fs::is_directory(folder, ec))
            continue;
        std::string probe = (folder / "kd4reach-XXXXXX").string();
        if (!::mkdtemp(probe.data()))
            continue;
        ::chmod(probe.c_str(), 0777);
        // The probe is open to everybody by now, so a refusal comes from the folders above it,
        // such as a TMPDIR of mode 700.
        const bool reached = Reaches(uid, probe, W_OK | X_OK);
        fs::remove(probe, ec);
        if (reached)
            return fs::canonical(folder, ec);
    }
    return {};
}

std::string NoFolderReachedBy(uid_t uid)
{
    std::string tried;
    for (const fs::path& folder : Candidates())
        tried += (tried.empty() ? "" : ", ") + folder.string();
    return "user " + std::to_string(uid) + " may enter none of " + tried;
}

std::string Unreached(uid_t uid, const fs::path& path)
{
    return "user " + std::to_string(uid) + " cannot reach " + path.string();
}

} // namespace testsupport
