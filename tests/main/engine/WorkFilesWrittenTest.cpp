#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "main/engine/CalcMain.h"
#include "main/model/CKd4App.h"
#include "main/model/CKd4Doc.h"
#include "main/model/ResultInput.h"
#include "platform/files/Folders.h"
#include "tests/support/FailingCall.h"
#include "tests/support/RecordGuard.h"
#include "tests/support/SampleProjects.h"
#include "tests/support/TempProgramFolder.h"

namespace {

using Call = testsupport::FailingCall::Call;

// Counts, without failing any, the syncs, renames and locks of files under `prefix`.
struct CountedCalls {
    explicit CountedCalls(const std::string& prefix)
        : sync(Call::Sync, prefix, "", 0, 0)
        , rename(Call::Rename, prefix, "", 0, 0)
        , lock(Call::Lock, prefix, "", 0, 0)
    {
    }
    testsupport::FailingCall sync, rename, lock;
};

// The longitudinal cases' work files in the work folder (TateIn*.dat, TateOut*.dat; not the
// increments beside them, which the project does not keep).
int CaseFileCount()
{
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(files::WorkFolder())) {
        const std::string name = entry.path().filename().string();
        count += entry.is_regular_file() && name.starts_with("Tate") && name.ends_with(".dat");
    }
    return count;
}

} // namespace

// A calculation's work files are its own scratch, read back by the run that wrote them: however
// many there are (a twenty-span model writes dozens), not one is synced, written aside and renamed,
// or locked, nor are those the reopened project puts back. The project saved keeps every guarantee
// (which shows that the counts see the calls).
TEST(WorkFilesWritten, AsScratchWithoutSyncRenameOrLockWhileTheProjectKeepsThem)
{
    testsupport::RecordGuard guard;
    testsupport::TempProgramFolder program;
    samples::TateProject(20, 20);
    // (Made, and locked while the program runs, before anything is counted.)
    const std::string work = std::filesystem::canonical(files::WorkFolder()).string();
    {
        const CountedCalls calls(work);
        ASSERT_EQ(CalcMain(1), 0);
        EXPECT_EQ(calls.sync.Matched(), 0);
        EXPECT_EQ(calls.rename.Matched(), 0);
        EXPECT_EQ(calls.lock.Matched(), 0);
    }
    const int written = CaseFileCount();
    EXPECT_GT(written, 20);

    theApp.m_kihonState = 1;
    theApp.m_jibanState = 1;
    theApp.m_tateState = 1;
    RecordResultInput(1);
    const std::filesystem::path project = program.File("project.kdd");
    {
        const CountedCalls calls(std::filesystem::canonical(program.Path()).string());
        ASSERT_TRUE(CKd4Doc().OnSaveDocument(project));
        EXPECT_GT(calls.sync.Matched(), 0);
        EXPECT_GT(calls.rename.Matched(), 0);
    }
    for (const auto& entry : std::filesystem::directory_iterator(work))
        std::filesystem::remove(entry.path());
    {
        const CountedCalls calls(work);
        ASSERT_TRUE(CKd4Doc().OnOpenDocument(project));
        EXPECT_EQ(CaseFileCount(), written);
        EXPECT_EQ(calls.sync.Matched(), 0);
        EXPECT_EQ(calls.rename.Matched(), 0);
        EXPECT_EQ(calls.lock.Matched(), 0);
    }
}
