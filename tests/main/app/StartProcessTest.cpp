// The process set-up of the main program.
#include <gtest/gtest.h>

#include <csignal>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "main/app/Kd4Startup.h"
#include "main/model/CKd4Doc.h"
#include "platform/files/Folders.h"
#include "platform/messages/MessageService.h"
#include "tests/support/FileHelpers.h"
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

} // namespace
