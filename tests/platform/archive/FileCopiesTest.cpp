// Copies of files by the one file writer: the shipped data files into the program folder, the work
// files for the report program.
#include "platform/archive/FileCopies.h"

#include "platform/archive/Archive.h"
#include "platform/files/Folders.h"
#include "tests/support/FailingCall.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/LockHolder.h"
#include "tests/support/NoLocks.h"
#include "tests/support/PermissionsHold.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using testsupport::TempFolder;
using testsupport::WriteFile;

// This machine's name as the writer's files aside carry it.
std::string SideFileHost()
{
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    return std::string(host).substr(0, 40);
}


TEST(SeedMissingFiles, CopiesOnlyWhatIsMissingAndKeepsTheUsersFiles)
{
    TempFolder from, to;
    ASSERT_TRUE(WriteFile(from.File("lib.dat"), "shipped"));
    ASSERT_TRUE(WriteFile(from.File("CmnDxf/a.dxf"), "A"));
    ASSERT_TRUE(WriteFile(from.File("CmnDxf/b.dxf"), "B"));
    ASSERT_TRUE(WriteFile(to.File("lib.dat"), "edited by the user"));

    EXPECT_EQ(archive::SeedMissingFiles(from.Path(), to.Path()), 2u);
    EXPECT_EQ(testsupport::ReadFileText(to.File("lib.dat")), "edited by the user");
    EXPECT_EQ(testsupport::ReadFileText(to.File("CmnDxf/b.dxf")), "B");
    EXPECT_EQ(archive::SeedMissingFiles(from.Path(), to.Path()), 0u);
    EXPECT_EQ(archive::SeedMissingFiles(from.File("missing"), to.Path()), 0u);
}


// The shipped files copied into a program folder on a small file system that fills up (a tmpfs
// mounted in a mount namespace of a child process; without the rights to mount, a file-size limit
// stands in for the full disk): each file is there whole or not at all, those that failed are
// named with why, and a later start with room copies them, also over an empty one an earlier copy
// left.
TEST(SeedMissingFiles, AFullDiskLeavesNoFileInPartAndALaterStartCompletesTheCopy)
{
    const fs::path shipped = files::ShippedDataFolder();
    ASSERT_FALSE(shipped.empty());
    TempFolder target, out;
    const fs::path report = out.File("report.txt");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Room for a few of the files only.
        const bool mounted = ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                             ::mount("tmpfs", target.Path().c_str(), "tmpfs", 0, "size=64k") == 0;
        if (!mounted) {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{8192, RLIM_INFINITY};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        std::ofstream log(report);
        const auto look = [&](const char* when, const std::string& failures) {
            log << when << "\n" << failures << "--\n";
            for (const auto& e : fs::recursive_directory_iterator(target.Path())) {
                if (!e.is_regular_file())
                    continue;
                const fs::path rel = e.path().lexically_relative(target.Path());
                const bool same = testsupport::ReadFileText(e.path()) == testsupport::ReadFileText(shipped / rel);
                log << rel.string() << " " << (same ? "whole" : "part") << "\n";
            }
            log << "==\n";
        };
        std::string failures;
        const std::size_t first = archive::SeedMissingFiles(shipped, target.Path(), &failures);
        look(("first " + std::to_string(first)).c_str(), failures);
        // An empty file, as a copy before whole copies left one, then room.
        for (const auto& e : fs::recursive_directory_iterator(target.Path()))
            if (e.is_regular_file() && ::truncate(e.path().c_str(), 0) == 0)
                break;
        if (mounted)
            ::mount("tmpfs", target.Path().c_str(), "tmpfs", MS_REMOUNT, "size=4m");
        else {
            const rlimit none{RLIM_INFINITY, RLIM_INFINITY};
            ::setrlimit(RLIMIT_FSIZE, &none);
        }
        failures.clear();
        const std::size_t second = archive::SeedMissingFiles(shipped, target.Path(), &failures);
        look(("second " + std::to_string(second)).c_str(), failures);
        log.close();
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const std::string text = testsupport::ReadFileText(report).value_or("");
    const std::size_t second = text.find("second ");
    ASSERT_NE(second, std::string::npos) << text;
    const std::string first = text.substr(0, second), then = text.substr(second);
    std::size_t shippedCount = 0;
    for (const auto& e : fs::recursive_directory_iterator(shipped))
        shippedCount += e.is_regular_file();

    EXPECT_EQ(first.find(" part\n"), std::string::npos) << "no file in part:\n" << first;
    EXPECT_EQ(first.find(".tmp"), std::string::npos) << "nothing left aside:\n" << first;
    std::size_t named = 0, there = 0;
    std::istringstream lines(first);
    for (std::string line; std::getline(lines, line);) {
        named += line.find(": ") != std::string::npos;
        there += line.ends_with(" whole");
    }
    EXPECT_GT(named, 0u) << first;
    EXPECT_EQ(named + there, shippedCount) << "each file copied or named:\n" << first;
    EXPECT_NE(first.find(target.Path().string() + "/"), std::string::npos) << "named by path:\n" << first;

    EXPECT_EQ(then.find(" part\n"), std::string::npos) << then;
    EXPECT_EQ(then.rfind("second " + std::to_string(named + 1) + "\n--\n", 0), 0u) << "the rest, and the emptied one:\n" << then;
    std::size_t whole = 0;
    std::istringstream more(then);
    for (std::string line; std::getline(more, line);)
        whole += line.ends_with(" whole");
    EXPECT_EQ(whole, shippedCount) << then;
}


// A first start killed while it copied a shipped file leaves its file aside; the next start
// removes it (and those of every start killed before), not the file aside of a copy under way, with
// locks or without.
TEST(SeedMissingFiles, PartsOfCopiesKilledOnTheWayGoAtTheNextStart)
{
    for (const bool locks : {true, false}) {
        SCOPED_TRACE(locks ? "with locks" : "without locks");
        std::optional<testsupport::NoLocks> noLocks;
        if (!locks)
            noLocks.emplace();
        TempFolder from, to;
        const std::string big(1 << 20, 'b');
        ASSERT_TRUE(WriteFile(from.File("big.dat"), big));
        ASSERT_TRUE(WriteFile(from.File("CmnDxf/a.dxf"), big));
        for (int start = 0; start < 2; ++start) {
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                const rlimit limit{big.size() / 2, RLIM_INFINITY};
                ::setrlimit(RLIMIT_FSIZE, &limit);
                std::signal(SIGXFSZ, SIG_DFL);
                archive::SeedMissingFiles(from.Path(), to.Path());
                ::_exit(0);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ);
        }
        ASSERT_EQ(testsupport::ListFiles(to.Path()).size(), 1u) << "the file aside of the last killed start only";
        const fs::path underWay = to.File("CmnDxf/.a.dxf." + SideFileHost() + ".1.0.tmp");
        ASSERT_TRUE(WriteFile(underWay, "b"));
        const testsupport::LockHolder copying(underWay);
        const fs::path running = to.File("CmnDxf/.a.dxf." + SideFileHost() + "." + std::to_string(copying.pid) + ".0.tmp");
        fs::rename(underWay, running);

        EXPECT_EQ(archive::SeedMissingFiles(from.Path(), to.Path()), 2u);
        EXPECT_EQ(testsupport::ListFiles(to.Path()), std::vector<std::string>{"big.dat"});
        EXPECT_EQ(testsupport::ListFiles(to.File("CmnDxf")), (std::vector<std::string>{running.filename().string(), "a.dxf"}));
        EXPECT_EQ(testsupport::ReadFileText(to.File("big.dat")), big);
    }
}

// Two starts that copy the same missing file at once: the one that comes second leaves the first
// one's copy (which the user may have changed already) and counts its own as done.
TEST(SeedMissingFiles, ACopyThatAnotherStartMadeMeanwhileStays)
{
    TempFolder to;
    const fs::path file = to.File("lib.dat");
    archive::FileWriter w(file, false, true);
    w.KeepFileMadeMeanwhile();
    ASSERT_TRUE(w.Write("shipped", 7));
    ASSERT_TRUE(WriteFile(file, "changed by the user"));
    EXPECT_TRUE(w.Commit());
    EXPECT_EQ(testsupport::ReadFileText(file), "changed by the user");
    EXPECT_EQ(testsupport::ListFiles(to.Path()), std::vector<std::string>{"lib.dat"});
}

// A name where a shipped file goes that leads elsewhere, or an empty file (an earlier copy on a
// full disk) that is more than its content: the copy goes where the writer writes, through the
// name's links, into the file itself where it has other names, keeping its owner, group and mode,
// and a file the user may not write is refused with why, as every other file is written.
TEST(SeedMissingFiles, ANameThatLeadsElsewhereOrAnEmptyFileIsWrittenAsTheWriterWritesIt)
{
    struct Case {
        const char* name;
        std::function<void(const fs::path& to)> make;
        std::vector<std::string> expected; // Describe() of the folder's names after the copy
        bool asUser = false;               // copied by a user, not root
        bool refused = false;              // named as not copied
    };
    const std::vector<Case> cases = {
        {"a link to an empty file",
         [](const fs::path& to) {
             ASSERT_TRUE(WriteFile(to / "real/lib.dat", ""));
             fs::create_symlink("real/lib.dat", to / "lib.dat");
         },
         {"lib.dat: link to real/lib.dat", "real/lib.dat: shipped 0:0 0644 1"}},
        {"a dangling link",
         [](const fs::path& to) {
             fs::create_directories(to / "real");
             fs::create_symlink("real/lib.dat", to / "lib.dat");
         },
         {"lib.dat: link to real/lib.dat", "real/lib.dat: shipped 0:0 0644 1"}},
        {"an empty file with another hard link",
         [](const fs::path& to) {
             ASSERT_TRUE(WriteFile(to / "lib.dat", ""));
             fs::create_directories(to / "real");
             fs::create_hard_link(to / "lib.dat", to / "real/lib.dat");
         },
         {"lib.dat: shipped 0:0 0644 2", "real/lib.dat: shipped 0:0 0644 2"}},
        {"another user's empty file",
         [](const fs::path& to) {
             ASSERT_TRUE(WriteFile(to / "lib.dat", ""));
             ASSERT_EQ(::chown((to / "lib.dat").c_str(), 65534, 65534), 0);
             ASSERT_EQ(::chmod((to / "lib.dat").c_str(), 0640), 0);
         },
         {"lib.dat: shipped 65534:65534 0640 1"}},
        {"an empty file its user may not write",
         [](const fs::path& to) {
             ASSERT_TRUE(WriteFile(to / "lib.dat", ""));
             ASSERT_EQ(::chmod((to / "lib.dat").c_str(), 0444), 0);
         },
         {"lib.dat: empty 0:0 0444 1"}, true, true},
    };
    if (::geteuid() != 0)
        GTEST_SKIP() << "the owners are made as root only";
    const mode_t umask = ::umask(022);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder from, to;
        ASSERT_TRUE(WriteFile(from.File("lib.dat"), "shipped"));
        c.make(to.Path());
        std::string failures;
        std::size_t copied = 0;
        {
            std::optional<testsupport::PermissionsHold> permissions;
            if (c.asUser)
                permissions.emplace();
            if (permissions && !permissions->Holds())
                GTEST_SKIP() << "root's way past the permissions could not be set aside";
            copied = archive::SeedMissingFiles(from.Path(), to.Path(), &failures);
        }
        EXPECT_EQ(copied, c.refused ? 0u : 1u);
        if (c.refused)
            EXPECT_EQ(failures, to.File("lib.dat").string() + ": " + archive::SaveErrorText(EACCES) + "\n");
        else
            EXPECT_EQ(failures, "");
        std::vector<std::string> got;
        for (const auto& e : fs::recursive_directory_iterator(to.Path())) {
            struct stat st {};
            ASSERT_EQ(::lstat(e.path().c_str(), &st), 0);
            std::string line = e.path().lexically_relative(to.Path()).string() + ": ";
            if (S_ISLNK(st.st_mode)) {
                line += "link to " + fs::read_symlink(e.path()).string();
            } else if (S_ISREG(st.st_mode)) {
                char attributes[64];
                std::snprintf(attributes, sizeof attributes, " %u:%u %04o %lu", st.st_uid, st.st_gid, st.st_mode & 07777,
                              static_cast<unsigned long>(st.st_nlink));
                const std::string content = testsupport::ReadFileText(e.path()).value_or("?");
                line += (content.empty() ? std::string("empty") : content) + attributes;
            } else {
                continue;
            }
            got.push_back(line);
        }
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, c.expected);
    }
    ::umask(umask);
}

TEST(CopyMatching, CopiesMatchingFilesFlatAndOverwrites)
{
    TempFolder from, to;
    for (const char* name : {"TateIn1.dat", "TateIn2.DAT", "TateOut1.dat", "zelva.ini"})
        ASSERT_TRUE(WriteFile(from.File(name), name));
    ASSERT_TRUE(fs::create_directory(from.File("TateIn9.dat")));  // a folder is never copied
    ASSERT_TRUE(WriteFile(to.File("TateIn1.dat"), "old"));

    EXPECT_EQ(archive::CopyMatching(from.Path(), "TateIn*.dat", to.Path()), 2);
    EXPECT_EQ(testsupport::ListFiles(to.Path()), (std::vector<std::string>{"TateIn1.dat", "TateIn2.DAT"}));
    EXPECT_EQ(testsupport::ReadFileText(to.File("TateIn1.dat")), "TateIn1.dat");
    EXPECT_EQ(archive::CopyMatching(from.Path(), "*.dxf", to.Path()), 0);
    EXPECT_EQ(archive::CopyMatching(from.File("CmnDxf"), "*.dxf", to.Path()), 0);
    EXPECT_EQ(archive::CopyMatching(from.Path(), "*", to.File("missing")), -1);

    // A file that cannot be copied fails the whole, named with why; the others are copied.
    ASSERT_TRUE(fs::create_directory(to.File("TateOut1.dat"))); // stands where the copy goes
    std::string failure;
    EXPECT_EQ(archive::CopyMatching(from.Path(), "*.dat", to.Path(), &failure), -1);
    EXPECT_EQ(failure.rfind(from.File("TateOut1.dat").string() + "\n→ " + to.File("TateOut1.dat").string() + "\n", 0), 0u)
        << failure;
    EXPECT_EQ(failure.find("Is a directory"), std::string::npos) << "said in Japanese: " << failure;

    // A full disk names its file system, as every other full-disk message does.
    fs::remove(to.File("TateOut1.dat"));
    for (const int error : {ENOSPC, EDQUOT}) {
        const testsupport::FailingCall full(testsupport::FailingCall::Call::Open, to.File(".TateOut1.dat.").string(), ".tmp",
                                            error);
        failure.clear();
        EXPECT_EQ(archive::CopyMatching(from.Path(), "*.dat", to.Path(), &failure), -1);
        EXPECT_NE(failure.find("ディスクの空き容量が足りません。（"), std::string::npos) << failure;
        EXPECT_NE(failure.find(" のファイルシステム）"), std::string::npos) << failure;
    }
}

} // namespace
