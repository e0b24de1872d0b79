#include "platform/files/ScratchFile.h"

#include "tests/support/FailingCall.h"
#include "tests/support/FileHelpers.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

namespace {

using testsupport::FailingCall;

// A scratch file is the bytes given, over a longer one there before; a write that fails (a full
// disk, at the first write or at the close that tells it late) or a file that cannot be made
// says why, and leaves no part of the file to be read back as if whole.
TEST(WriteScratchFile, IsTheBytesGivenOrNothingWithTheReason)
{
    testsupport::TempFolder dir;
    const std::filesystem::path file = dir.File("TateIn1N.dat");
    ASSERT_TRUE(testsupport::WriteFile(file, std::string(10000, 'x')));
    int error = 0;
    ASSERT_TRUE(files::WriteScratchFile(file, "1 2 3\r\n", &error));
    EXPECT_EQ(testsupport::ReadFileText(file).value_or(""), "1 2 3\r\n");
    EXPECT_EQ(error, 0);

    const struct {
        const char* name;
        FailingCall::Call call;
        int error; // 0: none planted
        std::filesystem::path path;
        int said;
    } cases[] = {{"a full disk at a write", FailingCall::Call::Write, ENOSPC, file, ENOSPC},
                 {"a full disk told at the close", FailingCall::Call::Close, ENOSPC, file, ENOSPC},
                 {"no free inode", FailingCall::Call::Open, ENOSPC, dir.File("TateOut1N.dat"), ENOSPC},
                 {"no folder", FailingCall::Call::Open, 0, dir.File("gone/TateIn1N.dat"), ENOENT}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const FailingCall planted(c.call, c.path.string(), "", c.error, c.error != 0 ? -1 : 0);
        error = 0;
        EXPECT_FALSE(files::WriteScratchFile(c.path, std::string(100000, '1'), &error));
        EXPECT_EQ(error, c.said);
        EXPECT_FALSE(std::filesystem::exists(c.path));
    }
}

} // namespace
