#include "platform/files/ReportFolders.h"

#include "platform/files/Folders.h"

#include "tests/support/FileHelpers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using testsupport::TempFolder;

// A process that runs until it is ended.
class Running {
public:
    Running()
    {
        m_pid = ::fork();
        if (m_pid == 0) {
            ::pause();
            ::_exit(0);
        }
    }
    ~Running() { End(); }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;

    long Pid() const { return m_pid; }
    // As if killed: the process number stays in the folder's users.
    void End()
    {
        if (m_pid <= 0 || m_ended)
            return;
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
        m_ended = true;
    }

private:
    pid_t m_pid = -1;
    bool m_ended = false;
};

// A report folder of a main program and the viewer it started.
struct Report {
    fs::path folder;
    Running program, viewer;

    explicit Report(const fs::path& f) : folder(f)
    {
        fs::create_directory(folder);
        testsupport::WriteFile(folder / "Kd4Tmp.out", "report");
        EXPECT_TRUE(files::JoinReportFolder(folder, program.Pid()));
        EXPECT_TRUE(files::JoinReportFolder(folder, viewer.Pid()));
    }
};

// No report folder outlives both the main program that made it and its viewer, whichever ends
// first and whether they end or are killed.
TEST(ReportFolders, TheLastUserToLeaveRemovesTheFolder)
{
    TempFolder tmp;
    struct Case {
        const char* what;
        bool viewerFirst;
        bool programKilled; // the other one leaves last
    };
    const Case cases[] = {
        {"viewer first", true, false},
        {"main program first", false, false},
        {"main program killed, then the viewer ends", false, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        Report r(tmp.File("QVX-" + std::to_string(n++)));
        if (c.programKilled) {
            r.program.End();
        } else {
            Running& first = c.viewerFirst ? r.viewer : r.program;
            EXPECT_FALSE(files::LeaveReportFolder(r.folder, first.Pid())) << c.what;
            first.End();
            EXPECT_TRUE(fs::exists(r.folder / "Kd4Tmp.out")) << c.what << ": the other still uses it";
        }
        Running& last = c.viewerFirst ? r.program : r.viewer;
        EXPECT_TRUE(files::LeaveReportFolder(r.folder, last.Pid())) << c.what;
        EXPECT_FALSE(fs::exists(r.folder)) << c.what;
        EXPECT_TRUE(files::LeaveReportFolder(r.folder, last.Pid())) << "leaving twice: " << c.what;
    }
    // A viewer joins only a folder that is ours.
    fs::create_directory(tmp.File("mine"));
    EXPECT_FALSE(files::JoinReportFolder(tmp.File("mine"), ::getpid(), false));
    EXPECT_FALSE(fs::exists(tmp.File("mine") / files::kReportUsersName));
    EXPECT_FALSE(files::LeaveReportFolder(tmp.File("mine"), ::getpid()));
    EXPECT_TRUE(fs::exists(tmp.File("mine")));
}

// Folders whose users were all killed go at the next start; one with a user that runs stays, and so
// do folders that are not report folders of ours.
TEST(ReportFolders, FoldersOfKilledProgramsGoAtTheNextStart)
{
    TempFolder tmp;
    const char* old = std::getenv("TMPDIR");
    const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
    ::setenv("TMPDIR", tmp.Path().c_str(), 1);
    {
        Report killed(tmp.File("QVX-killed"));
        Report viewing(tmp.File("QVX-viewing"));
        killed.program.End();
        killed.viewer.End();
        viewing.program.End();
        fs::create_directory(tmp.File("QVX-foreign"));
        fs::create_directory(tmp.File("other"));
        testsupport::WriteFile(tmp.File("other") / files::kReportUsersName, "1\n");

        EXPECT_EQ(files::RemoveLeftReportFolders(), 1);
        EXPECT_FALSE(fs::exists(killed.folder));
        EXPECT_TRUE(fs::exists(viewing.folder)) << "its viewer still shows it";
        EXPECT_TRUE(fs::exists(tmp.File("QVX-foreign")));
        EXPECT_TRUE(fs::exists(tmp.File("other")));
        viewing.viewer.End();
        EXPECT_EQ(files::RemoveLeftReportFolders(), 1);
        EXPECT_FALSE(fs::exists(viewing.folder));
    }
    saved ? ::setenv("TMPDIR", saved->c_str(), 1) : ::unsetenv("TMPDIR");
}

// A user that joined for itself is told by the lock it holds, not by its process number: when the
// number runs on as another program (here the user execs one, as a number taken again after a kill
// would), the folder goes at the next start; while the user itself runs, it stays.
TEST(ReportFolders, AUserIsToldByItsLockNotByItsNumber)
{
    TempFolder tmp;
    const char* old = std::getenv("TMPDIR");
    const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
    ::setenv("TMPDIR", tmp.Path().c_str(), 1);
    for (const bool execs : {false, true}) {
        SCOPED_TRACE(execs ? "its number runs on as another program" : "it still runs");
        const fs::path folder = tmp.File(execs ? "QVX-execs" : "QVX-runs");
        fs::create_directory(folder);
        ASSERT_TRUE(testsupport::WriteFile(folder / files::kReportUsersName, ""));
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (!files::JoinReportFolder(folder, ::getpid(), false))
                ::_exit(1);
            if (execs)
                ::execl("/bin/sleep", "sleep", "30", static_cast<char*>(nullptr));
            ::pause();
            ::_exit(0);
        }
        // Joined (its number is in the users file, written under its lock) and, for the program that
        // execs, its lock let go: the kernel closes close-on-exec files only after the new program is
        // in place, so that is the moment to wait for, as long as it takes on a loaded machine (the
        // test's time-out ends a broken one).
        const fs::path lock = folder / (std::string(files::kReportUsersName) + "." + std::to_string(child));
        const std::string listed = std::to_string(child) + "\n";
        bool ready = false;
        while (!ready) {
            const std::optional<std::string> users = testsupport::ReadFileText(folder / files::kReportUsersName);
            ready = users == listed && (!execs || !files::LockHeld(lock));
            if (!ready)
                ::usleep(10000);
        }
        EXPECT_TRUE(ready);
        EXPECT_EQ(files::RemoveLeftReportFolders(), execs ? 1 : 0);
        EXPECT_EQ(fs::exists(folder), !execs);
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        EXPECT_EQ(files::RemoveLeftReportFolders(), execs ? 0 : 1) << "killed";
        EXPECT_FALSE(fs::exists(folder));
    }
    saved ? ::setenv("TMPDIR", saved->c_str(), 1) : ::unsetenv("TMPDIR");
}

} // namespace
