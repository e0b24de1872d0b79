// The process set-up of the main program.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "main/app/Kd4Startup.h"
#include "main/model/CKd4Doc.h"
#include "platform/files/Folders.h"
#include "platform/messages/MessageService.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/OtherUser.h"
#include "tests/support/TempProgramFolder.h"

namespace {

namespace fs = std::filesystem;

// Under a file-size limit (ulimit -f) a save fails with its message and the program goes on, its
// project still open; at exit the work folder goes. Run in a child, which the limit would kill.
TEST(StartProcess, ASaveBeyondTheFileSizeLimitFailsWithItsMessageAndTheProgramGoesOn)
{
    testsupport::TempProgramFolder program;
    testsupport::TempFolder documents;
    const fs::path project = documents.File("p.kdd");
    ASSERT_TRUE(testsupport::WriteFile(project, "old content"));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_DFL);
        msg::Recorder messages;
        if (!StartProcess().empty())
            ::_exit(2);
        const fs::path work = files::WorkFolder();
        const rlimit limit{4096, RLIM_INFINITY};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        CKd4Doc doc;
        doc.OnNewDocument();
        if (doc.OnSaveDocument(project))
            ::_exit(3);
        if (messages.Count() != 1 || messages.Last().text.find("ファイルが大きすぎます。") == std::string::npos)
            ::_exit(4);
        EndProcess();
        ::_exit(fs::exists(work) || work.empty() ? 5 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(testsupport::ReadFileText(project), "old content");
}

// Runs body in a child process with HOME and XDG_DATA_HOME as given (nullptr: unset) and the
// program folder resolved afresh; the child's exit status (0 when body returns true).
template <class Body>
int InChild(const char* home, const char* tmp, Body body, uid_t uid = 0)
{
    const pid_t child = ::fork();
    if (child == 0) {
        home ? ::setenv("HOME", home, 1) : ::unsetenv("HOME");
        ::unsetenv("XDG_DATA_HOME");
        if (tmp)
            ::setenv("TMPDIR", tmp, 1);
        if (uid != 0 && (::setgid(uid) != 0 || ::setuid(uid) != 0))
            ::_exit(9);
        files::ResetProgramFolder();
        ::_exit(body() ? 0 : 1);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// The first start copies the shipped data files into the new program folder, each as it ships.
TEST(StartProcess, TheFirstStartCopiesTheShippedFiles)
{
    testsupport::TempFolder tmp;
    const fs::path home = tmp.File("home");
    fs::create_directories(home);
    const fs::path shipped = files::ShippedDataFolder();
    ASSERT_FALSE(shipped.empty());
    EXPECT_EQ(InChild(home.c_str(), nullptr, [] { return StartProcess().empty(); }), 0);
    std::size_t count = 0;
    for (const auto& e : fs::recursive_directory_iterator(shipped)) {
        if (!e.is_regular_file())
            continue;
        ++count;
        const fs::path copy = home / ".local/share/Kd4" / e.path().lexically_relative(shipped);
        EXPECT_EQ(testsupport::ReadFileText(copy), testsupport::ReadFileText(e.path())) << copy;
    }
    EXPECT_GT(count, 0u);
}

// A home folder that cannot hold the program folder does not stop the program, but it is named at
// start with what is wrong with it, and again when a calculation cannot write its work files.
TEST(StartProcess, AHomeThatCannotHoldTheWorkFolderIsNamedAtStart)
{
    testsupport::TempFolder tmp;
    const fs::path home = tmp.File("home");
    ASSERT_TRUE(testsupport::WriteFile(home, "a file, not a folder"));
    const fs::path seenFile = tmp.File("warning");
    EXPECT_EQ(InChild(home.c_str(), nullptr,
                      [&] {
                          std::string warning;
                          return StartProcess(&warning).empty() && testsupport::WriteFile(seenFile, warning);
                      }),
              0);
    const std::string seen = testsupport::ReadFileText(seenFile).value_or("");
    EXPECT_NE(seen.find("計算の作業フォルダを作れません。\n" + (home / ".local/share/Kd4/work").string() + "\n" +
                        home.string() + " はフォルダではありません。"),
              std::string::npos)
        << seen;
    EXPECT_NE(seen.find("計算はできません"), std::string::npos) << seen;
}

// Without a home folder the program folder lies in the temporary folder; when that one is not
// safe the program refuses to start and leaves nothing behind there.
TEST(StartProcess, ARefusedStartLeavesNoFolder)
{
    // A user without a home folder: one the machine does not know.
    constexpr uid_t kNobodyKnown = 47113;
    if (const std::string why = testsupport::CannotActAs(kNobodyKnown); !why.empty())
        GTEST_SKIP() << why;
    if (::getpwuid(kNobodyKnown))
        GTEST_SKIP() << "user " << kNobodyKnown << " has a home folder here";
    const fs::path shared = testsupport::FolderReachedBy(kNobodyKnown);
    if (shared.empty())
        GTEST_SKIP() << testsupport::NoFolderReachedBy(kNobodyKnown);
    testsupport::TempFolder tmp("kd4test-", shared);
    fs::permissions(tmp.Path(), fs::perms::all | fs::perms::sticky_bit);
    const fs::path theirs = tmp.File("Kd4-" + std::to_string(kNobodyKnown));
    fs::create_directory(theirs); // made first by another user (here root)
    EXPECT_EQ(InChild(nullptr, tmp.Path().c_str(),
                      [] { return !StartProcess().empty() && files::ProgramFolder().empty(); }, kNobodyKnown),
              0);
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(tmp.Path()))
        left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{theirs.filename().string()});
}

} // namespace
