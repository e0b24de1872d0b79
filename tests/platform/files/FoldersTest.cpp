/*
 * Runs the folder functions against real directories, environment variables, forked processes and
 * flock locks. The program folder and the work folder are remembered for the whole process, so
 * tests that change them reset or remove them before they end. Making a work folder also sweeps
 * away those of earlier runs, judged by the process number at the start of the name and by a lock
 * on the folder. The tests with NoLocks cover the same decisions where locks cannot be had.
 */
#include "platform/files/Folders.h"

#include "tests/support/FileHelpers.h"
#include "tests/support/LockHolder.h"
#include "tests/support/NoLocks.h"
#include "tests/support/PermissionsHold.h"
#include "tests/support/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <chrono>
#include <csignal>
#include <optional>
#include <vector>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sched.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using testsupport::TempFolder;
using testsupport::WriteFile;

// Sets an environment variable for the scope and puts the old value back afterwards.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : m_name(name)
    {
        // The old value is copied, because the pointer from getenv may become invalid once the
        // variable is set anew.
        if (const char* old = std::getenv(name)) m_old = old;
        // A null value removes the variable, while an empty string sets it to empty. The program
        // folder test needs both.
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (m_old)
            setenv(m_name, m_old->c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    // Only the pointer is kept, so the name must outlive the object, as a string literal does.
    const char* m_name;
    // Empty when the variable was not set before, so that the destructor removes it instead of
    // leaving it set to an empty value.
    std::optional<std::string> m_old;
};

TEST(Wildcard, MatchesLikeFileSearches)
{
    struct Case { const char* pattern; const char* name; bool match; };
    // Letters match in either case, and a question mark stands for one character, not one byte: 樋
    // takes three bytes in UTF-8 and still matches. Unlike in Windows searches, *.* needs a real
    // dot, so noext fails.
    const Case cases[] = {
        {"*.dat", "TateIn1.dat", true},    {"*.dat", "TateIn1.DAT", true},
        {"*.dat", "TateIn1.data", false},  {"*.dat", ".dat", true},
        {"TateIn*.dat", "TateIn.dat", true}, {"TateIn*.dat", "TateOut1.dat", false},
        {"zelva.ini", "zelva.ini", true},  {"zelva.ini", "zelva.ini~", false},
        {"?.dxf", "a.dxf", true},          {"?.dxf", "ab.dxf", false},
        {"?.dxf", "樋.dxf", true},         {"*", "", true},
        {"?", "", false},                  {"", "", true},
        {"", "a", false},                  {"a*b*c", "aXbYbZc", true},
        {"a*b*c", "aXbYbZ", false},        {"**x", "x", true},
        {"*樋*", "x樋門.dat", true},       {"*.*", "noext", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(files::MatchWildcard(c.pattern, c.name), c.match) << c.pattern << " vs " << c.name;
}

TEST(ProgramFolder, DefaultFollowsXdgThenHomeAndIsCreated)
{
    TempFolder tmp;
    // Asks without choosing or creating a folder, so that whatever was set before can be put back
    // at the end.
    const fs::path before = files::ProgramFolderIfSet();
    // Held in variables because ScopedEnv and the cases below use their c_str pointers.
    const std::string homePath = tmp.File("home").string(), xdgPath = tmp.File("xdg").string();
    ScopedEnv home("HOME", homePath.c_str());
    struct Case { const char* xdg; fs::path expected; };
    // XDG_DATA_HOME counts only as an absolute path. A relative, empty or missing value falls back
    // to .local/share under HOME.
    const Case cases[] = {
        {xdgPath.c_str(), tmp.Path() / "xdg" / "Kd4"},
        {"relative/data", tmp.Path() / "home" / ".local" / "share" / "Kd4"},
        {"", tmp.Path() / "home" / ".local" / "share" / "Kd4"},
        {nullptr, tmp.Path() / "home" / ".local" / "share" / "Kd4"},
    };
    for (const Case& c : cases) {
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        // Without the reset the folder remembered from the case before would be returned and the
        // new environment never looked at.
        files::ResetProgramFolder();
        EXPECT_EQ(files::ProgramFolderIfSet(), fs::path());
        EXPECT_EQ(files::ProgramFolder(), c.expected) << (c.xdg ? c.xdg : "(unset)");
        EXPECT_TRUE(fs::is_directory(c.expected));
        EXPECT_EQ(files::ProgramFolderIfSet(), c.expected);
        // The last three cases share one path, so it has to go for each of them to show that the
        // folder is created anew.
        fs::remove_all(c.expected);
    }
    files::ResetProgramFolder();
    if (!before.empty()) files::SetProgramFolder(before);
}

TEST(ProgramFolder, SetterCreatesAndFixtureRestores)
{
    TempFolder outer;
    // Neither a nor b exists yet, so the setter has to create the parent as well.
    files::SetProgramFolder(outer.File("a/b"));
    EXPECT_TRUE(fs::is_directory(outer.File("a/b")));
    fs::path inner;
    {
        testsupport::TempProgramFolder fixture;
        inner = fixture.Path();
        EXPECT_EQ(files::ProgramFolder(), inner);
        EXPECT_TRUE(fs::is_directory(inner));
        EXPECT_TRUE(fs::is_empty(inner));
    }
    EXPECT_FALSE(fs::exists(inner));
    EXPECT_EQ(files::ProgramFolder(), outer.File("a/b"));
    // With nothing set beforehand, the fixture has to go back to unset, not to a default folder it
    // chose itself.
    files::ResetProgramFolder();
    {
        testsupport::TempProgramFolder fixture;
    }
    EXPECT_EQ(files::ProgramFolderIfSet(), fs::path());
}

TEST(ProgramFolder, ExecutableAndShippedDataFoldersAreFound)
{
    const fs::path exe = files::ExecutableFolder();
    // Looks for this test program by name, so the name must follow that of the built test.
    EXPECT_TRUE(fs::is_regular_file(exe / "test_platform_files")) << exe;
    const fs::path shipped = files::ShippedDataFolder();
    ASSERT_FALSE(shipped.empty());
    EXPECT_TRUE(fs::is_directory(shipped));
    EXPECT_EQ(shipped.filename(), "data");
}

TEST(FileExists, OnlyRegularFiles)
{
    TempFolder tmp;
    ASSERT_TRUE(WriteFile(tmp.File("f"), ""));
    EXPECT_TRUE(files::FileExists(tmp.File("f")));
    EXPECT_FALSE(files::FileExists(tmp.Path()));
    EXPECT_FALSE(files::FileExists(tmp.File("missing")));
    EXPECT_FALSE(files::FileExists(""));
}

TEST(MakeTempWorkFolder, NewPrivateEmptyFolders)
{
    // Makes the folder on construction and removes it on destruction, so it goes even when an
    // ASSERT leaves the test early. The error code keeps a failed removal from throwing out of the
    // destructor.
    struct Made {
        fs::path path = files::MakeTempWorkFolder("kd4work-");
        ~Made()
        {
            std::error_code ec;
            fs::remove_all(path, ec);
        }
    } a, b;
    ASSERT_FALSE(a.path.empty());
    EXPECT_NE(a.path, b.path);
    // Resolved first, since the temporary folder may be reached through a symbolic link.
    EXPECT_EQ(fs::canonical(a.path).parent_path(), testsupport::TempRoot());
    EXPECT_EQ(a.path.filename().string().rfind("kd4work-", 0), 0u);
    EXPECT_TRUE(fs::is_empty(a.path));
    EXPECT_EQ(fs::status(a.path).permissions() & fs::perms::all, fs::perms::owner_all);
    // A prefix with a path separator would place the folder outside the temporary one. It is
    // refused with an empty path.
    EXPECT_EQ(files::MakeTempWorkFolder("../escape"), fs::path());
}

// The number of a process that has ended.
pid_t EndedProcess()
{
    // The child leaves by _exit, which skips the exit handlers and buffers copied from the test.
    // Waiting for it collects it, so not even a zombie keeps the number.
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

TEST(WorkFolder, PrivatePerProcessAndLeftoversOfEndedProcessesGo)
{
    testsupport::TempProgramFolder program;
    const fs::path base = program.File("work");
    // What earlier runs left: a folder of an ended process goes, the rest stays.
    const fs::path ended = base / (std::to_string(EndedProcess()) + "-old111");
    // The parent of the test serves as a process that surely runs. The folder notes carries no
    // number, so the sweep has no process to judge it by and must leave it.
    const fs::path running = base / (std::to_string(::getppid()) + "-run222");
    const fs::path other = base / "notes";
    for (const fs::path& f : {ended, running, other})
        ASSERT_TRUE(WriteFile(f / "TateOut1N.dat", "x"));

    // The first call does both jobs: it sweeps the leftovers and makes the folder of this process.
    const fs::path mine = files::WorkFolder();
    ASSERT_FALSE(mine.empty());
    EXPECT_EQ(mine.parent_path(), base);
    EXPECT_EQ(mine.filename().string().rfind(std::to_string(::getpid()) + "-", 0), 0u) << mine;
    EXPECT_EQ(fs::status(mine).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(files::WorkFolder(), mine) << "one folder for the whole run";
    EXPECT_FALSE(fs::exists(ended));
    EXPECT_TRUE(fs::exists(running));
    EXPECT_TRUE(fs::exists(other));

    // Another process (here a forked child) gets its own folder and leaves this one alone.
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        // The child inherits the parent's memory, remembered folder included, so WorkFolder has to
        // notice that the process is a different one.
        const fs::path theirs = files::WorkFolder();
        const bool ok = !theirs.empty() && theirs != mine && fs::exists(mine) && WriteFile(theirs / "x.dat", "x");
        // The parent cannot know the name the child's folder got, so the child sends it through
        // the pipe.
        const std::string name = theirs.string();
        (void)!::write(fds[1], name.data(), name.size());
        ::_exit(ok ? 0 : 1);
    }
    ::close(fds[1]);
    char buf[4096] = {};
    // The parent has closed its own writing end by now. If the child dies without writing, the
    // read returns 0 instead of waiting for ever.
    const ssize_t n = ::read(fds[0], buf, sizeof buf - 1);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const fs::path theirs(std::string(buf, n > 0 ? static_cast<std::size_t>(n) : 0));
    EXPECT_TRUE(fs::exists(theirs / "x.dat")) << "an ended child's folder stays until the next start";

    // A folder whose lock is held stays even when its number looks ended (process numbers of
    // another machine or container sharing the folder).
    const fs::path locked = base / (std::to_string(EndedProcess()) + "-lck333");
    ASSERT_TRUE(fs::create_directories(locked));
    // A flock belongs to the opened file, not to the process, so this lock also stands in the way
    // of a second open within the same process.
    const int lock = ::open(locked.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);
    files::RemoveWorkFolder();
    EXPECT_FALSE(fs::exists(mine)) << "removed at exit";
    // With the old folder removed, this call acts like a new start and sweeps again: the child's
    // folder has neither a running process nor a lock, the locked one still has its lock.
    const fs::path next = files::WorkFolder();
    EXPECT_NE(next, mine);
    EXPECT_FALSE(fs::exists(theirs)) << "the ended child's folder goes at the next start";
    EXPECT_TRUE(fs::exists(locked));
    ::close(lock);
    // The sweep comes with making a folder, so the current one must go first. Otherwise the next
    // call would just return it.
    files::RemoveWorkFolder();
    files::WorkFolder();
    EXPECT_FALSE(fs::exists(locked)) << "nobody holds it now";
    files::RemoveWorkFolder();
}

// A program that was killed has ended even before its parent collects it: its work folder goes.
TEST(WorkFolder, AnEndedProcessNotYetCollectedNoLongerRuns)
{
    testsupport::TempProgramFolder program;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) ::_exit(0);
    for (int i = 0; i < 500; ++i) {
        siginfo_t info{};
        // WNOWAIT leaves the ended child uncollected, a zombie, which is the state under test.
        // WNOHANG also returns 0 when nothing has ended, hence the look at si_pid. The loop waits
        // at most about a second, 500 times 2 ms.
        if (::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == child)
            break; // ended, still to be collected
        ::usleep(2000);
    }
    // A zombie still answers kill with signal 0, so a test by that alone would take it for
    // running.
    EXPECT_FALSE(files::ProcessRuns(child));
    EXPECT_TRUE(files::ProcessRuns(::getpid()));
    EXPECT_FALSE(files::ProcessRuns(0));
    const fs::path left = program.File("work") / (std::to_string(child) + "-zzz999");
    ASSERT_TRUE(fs::create_directories(left));
    files::WorkFolder();
    EXPECT_FALSE(fs::exists(left));
    files::RemoveWorkFolder();
    ::waitpid(child, nullptr, 0);
}

// A program folder without locks (a network folder without a lock service): the work folder is
// made all the same, and folders of earlier runs are told by their process numbers. The program
// is told once.
TEST(WorkFolder, WithoutLocksFoldersAreToldByTheirProcessNumbers)
{
    testsupport::TempProgramFolder program;
    std::vector<fs::path> told;
    // The handler holds a reference to told, so it is cleared before the test ends.
    files::SetNoLocksHandler([&](const fs::path& folder) { told.push_back(folder); });
    testsupport::NoLocks noLocks;
    const fs::path base = program.File("work");
    const fs::path ended = base / (std::to_string(EndedProcess()) + "-old111");
    const fs::path running = base / (std::to_string(::getppid()) + "-run222");
    ASSERT_TRUE(WriteFile(ended / "TateOut1N.dat", "x"));
    ASSERT_TRUE(WriteFile(running / "TateOut1N.dat", "x"));
    const fs::path mine = files::WorkFolder();
    EXPECT_EQ(files::WorkFolderProblem(), "");
    ASSERT_FALSE(mine.empty());
    EXPECT_FALSE(fs::exists(ended));
    EXPECT_TRUE(fs::exists(running));

    files::RemoveWorkFolder();
    files::SetNoLocksHandler({});
    ASSERT_EQ(told.size(), 1u) << "said once";
    // Folders were judged and one was made, yet there was a single report. It names a folder
    // directly under work.
    EXPECT_EQ(told[0].parent_path(), base);
}

TEST(WorkFolder, APrivateFolderIsCheckedBeforeUse)
{
    TempFolder tmp;
    const fs::path made = tmp.File("made");
    EXPECT_EQ(files::MakePrivateFolder(made), "");
    EXPECT_EQ(fs::status(made).permissions() & fs::perms::all, fs::perms::owner_all);

    const fs::path readable = tmp.File("readable");
    ASSERT_TRUE(fs::create_directory(readable));
    // Others may read or enter here but not write, mode 0741. Such a folder is accepted and
    // tightened to 0700.
    fs::permissions(readable, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_exec);
    EXPECT_EQ(files::MakePrivateFolder(readable), "") << "our own folder is made private";
    EXPECT_EQ(fs::status(readable).permissions() & fs::perms::all, fs::perms::owner_all);

    const fs::path shared = tmp.File("shared");
    ASSERT_TRUE(fs::create_directory(shared));
    // Now others may write too, and that is refused. The folder must keep its mode, as the last
    // check shows.
    fs::permissions(shared, fs::perms::all);
    const fs::path link = tmp.File("link");
    // The target is a good private folder, so the refusal can only come from the link itself.
    fs::create_directory_symlink(made, link);
    const fs::path file = tmp.File("file");
    ASSERT_TRUE(WriteFile(file, "x"));
    for (const fs::path& p : {shared, link, file})
        EXPECT_NE(files::MakePrivateFolder(p), "") << p;
    // Why a folder cannot be made is said as the other messages say it, not in the system's English.
    EXPECT_EQ(files::MakePrivateFolder(file / "Kd4-0"), "保存先のフォルダがありません。");
    EXPECT_EQ(fs::status(shared).permissions() & fs::perms::all, fs::perms::all) << "left as it is";
}

TEST(WorkFolder, APrivateFolderInALockedFolderIsRefused)
{
    TempFolder tmp;
    const fs::path locked = tmp.File("locked");
    ASSERT_TRUE(fs::create_directory(locked));
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    {
        // Root may write whatever the permission bits say, so the check makes sense only where
        // they are obeyed.
        const testsupport::PermissionsHold permissions;
        KD4_SKIP_UNLESS_HELD(permissions);
        EXPECT_EQ(files::MakePrivateFolder(locked / "Kd4-1"), "書き込みの権限がありません。");
    }
    fs::permissions(locked, fs::perms::owner_all);
}

TEST(WorkFolder, AnotherUsersFolderIsRefused)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "needs root to give a folder to another user";
    TempFolder tmp;
    const fs::path theirs = tmp.File("theirs");
    ASSERT_TRUE(fs::create_directory(theirs));
    // Mode 0700 is otherwise accepted, which leaves the owner as the one reason for the refusal.
    fs::permissions(theirs, fs::perms::owner_all);
    ASSERT_EQ(::chown(theirs.c_str(), 65534, 65534), 0);
    EXPECT_EQ(files::MakePrivateFolder(theirs), "ほかのユーザーのフォルダです。");
}

} // namespace

namespace {

// Without locks, a process holds what it has open: one whose number is that of a file's ended
// holder, started just before the file was last changed (a number taken again at once), does not
// hold it; the holder does, whenever it started; and this process's own look does not count.
TEST(LockHeld, WithoutLocksTheFileItsProcessHoldsOpenTells)
{
    TempFolder tmp;
    const fs::path file = tmp.File("side.tmp");
    ASSERT_TRUE(WriteFile(file, "x"));
    testsupport::NoLocks noLocks;
    // Both processes start before the file is changed again below, so their start times cannot
    // tell them apart. Only the open file can.
    const testsupport::LockHolder holder(file);
    const testsupport::LockHolder other; // runs, holds nothing
    ASSERT_TRUE(WriteFile(file, "xy"));   // changed after both started
    EXPECT_TRUE(files::LockHeld(file, holder.pid));
    EXPECT_FALSE(files::LockHeld(file, other.pid)) << "started before the change, yet not its holder";
    EXPECT_FALSE(files::LockHeld(file, ::getpid()));
    EXPECT_FALSE(files::LockHeld(file, EndedProcess()));
    // With neither locks nor a process number there is nothing to judge by, and the file counts as
    // free although the holder still has it open.
    EXPECT_FALSE(files::LockHeld(file));
}

TEST(TestProcess, UserFoldersLieInAPrivateTemporaryFolder)
{
    const fs::path home = std::getenv("HOME");
    EXPECT_EQ(home.parent_path(), testsupport::TempRoot());
    EXPECT_EQ(home.filename().string().rfind("kd4home-", 0), 0u) << home;
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR"}) {
        const char* value = std::getenv(name);
        ASSERT_NE(value, nullptr) << name;
        EXPECT_TRUE(fs::is_directory(value)) << name;
        // Only the runtime folder may lie elsewhere, and only when HOME is too long: 67 bytes
        // still fit, as 67 + 8 = 75, and 68 do not.
        if (std::string(name) != "XDG_RUNTIME_DIR" || home.string().size() + 8 <= 75) {
            // The slash at the end keeps a neighbour whose name merely begins like HOME from
            // passing.
            EXPECT_EQ(std::string(value).rfind(home.string() + "/", 0), 0u) << name << "=" << value;
            continue;
        }
        // Too deep there for the viewer's sockets (75 bytes): a private folder of /tmp instead,
        // rather than the one the viewer would make and leave in the temporary folder.
        EXPECT_EQ(fs::path(value).parent_path(), "/tmp") << value;
        EXPECT_EQ(fs::status(value).permissions() & fs::perms::all, fs::perms::owner_all) << value;
    }
}

} // namespace
