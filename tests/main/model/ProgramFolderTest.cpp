/*
 * Points the process-wide program folder at a temporary one, checks the paths built from it, then
 * puts the saved folder back for later tests.
 */
#include "main/model/ProgramFolder.h"

#include "platform/files/Folders.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

TEST(ProgramFolder, PathsLieInTheProgramFolderWithSlashes)
{
    const fs::path saved = files::ProgramFolder();
    const fs::path temp = files::MakeTempWorkFolder("kd4-progfolder-");
    ASSERT_FALSE(temp.empty());
    files::SetProgramFolder(temp);

    const std::string folder = GetProgramFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    // Compares the folders on disk, not their spelling, so the trailing slash does not matter.
    EXPECT_TRUE(fs::equivalent(folder, temp));
    EXPECT_EQ(MakeProgramFilePath("TateIn1N.dat"), folder + "TateIn1N.dat");

    files::SetProgramFolder(saved);
    fs::remove_all(temp);
}

TEST(ProgramFolder, AppendFileNameJoinsWithASlash)
{
    EXPECT_EQ(AppendFileName("/data/Kd4", "ElogP.dat"), "/data/Kd4/ElogP.dat");
}

} // namespace
