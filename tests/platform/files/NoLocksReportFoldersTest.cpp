/*
 * Takes report folders through joining, leaving and the clean-up at start while NoLocks is in
 * force, with forked children as their users. TMPDIR points to a fresh folder meanwhile, so the
 * clean-up counts concern the folders made here. Children are killed and also collected before
 * their numbers have to count as ended.
 */
#include "platform/files/Folders.h"
#include "platform/files/ReportFolders.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/NoLocks.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using testsupport::TempFolder;

// Where the temporary folder takes no locks, the users are told by their process numbers, as before
// locks: a report folder goes after a normal close, and one of a killed program at the next start,
// not one whose user runs. The program is told once that it judges by numbers.
TEST(ReportFolders, WithoutLocksUsersAreToldByTheirNumbers)
{
    TempFolder tmp;
    const char* old = std::getenv("TMPDIR");
    // Copied before TMPDIR is changed. An empty optional means it was not set and is removed again
    // at the end.
    const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
    ::setenv("TMPDIR", tmp.Path().c_str(), 1);
    std::vector<fs::path> told;
    files::SetNoLocksHandler([&](const fs::path& folder) { told.push_back(folder); });
    {
        testsupport::NoLocks noLocks;
        const fs::path closed = tmp.File("QVX-closed");
        fs::create_directory(closed);
        const pid_t viewer = ::fork();
        if (viewer == 0) {
            ::pause();
            ::_exit(0);
        }
        ASSERT_TRUE(files::JoinReportFolder(closed, ::getpid()));
        ASSERT_TRUE(files::JoinReportFolder(closed, viewer));
        // Leaving reports whether the folder went. The viewer is still entered and running, so it
        // stays.
        EXPECT_FALSE(files::LeaveReportFolder(closed, ::getpid())) << "the viewer shows it";
        ::kill(viewer, SIGKILL);
        ::waitpid(viewer, nullptr, 0);
        ASSERT_TRUE(files::JoinReportFolder(closed, ::getpid()));
        // The killed viewer never left, but its number no longer runs, so this process is the last
        // user and the folder goes.
        EXPECT_TRUE(files::LeaveReportFolder(closed, ::getpid()));
        EXPECT_FALSE(fs::exists(closed));

        for (const bool killed : {false, true}) {
            const fs::path folder = tmp.File(killed ? "QVX-killed" : "QVX-runs");
            fs::create_directory(folder);
            ASSERT_TRUE(testsupport::WriteFile(folder / files::kReportUsersName, ""));
            int ready[2];
            ASSERT_EQ(::pipe(ready), 0);
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                // The child enters itself and then reports through the pipe. Without that signal
                // the clean-up could run before the entry exists.
                const char ok = files::JoinReportFolder(folder, ::getpid(), false) ? '1' : '0';
                (void)!::write(ready[1], &ok, 1);
                ::pause();
                ::_exit(0);
            }
            char ok = 0;
            ::close(ready[1]);
            EXPECT_EQ(::read(ready[0], &ok, 1), 1);
            ::close(ready[0]);
            EXPECT_EQ(ok, '1');
            if (killed) {
                ::kill(child, SIGKILL);
                ::waitpid(child, nullptr, 0);
            }
            // A running user keeps its folder, count 0. Once it is killed the next clean-up takes
            // it, so the second round finds only its own folder.
            EXPECT_EQ(files::RemoveLeftReportFolders(), killed ? 1 : 0);
            EXPECT_EQ(fs::exists(folder), !killed);
            if (!killed) {
                ::kill(child, SIGKILL);
                ::waitpid(child, nullptr, 0);
                EXPECT_EQ(files::RemoveLeftReportFolders(), 1);
            }
        }
    }
    files::SetNoLocksHandler({});
    ASSERT_EQ(told.size(), 1u) << "said once";
    // The first folder joined is the one reported. The two after it cause no further report.
    EXPECT_EQ(told[0], tmp.File("QVX-closed"));
    saved ? ::setenv("TMPDIR", saved->c_str(), 1) : ::unsetenv("TMPDIR");
}

} // namespace
