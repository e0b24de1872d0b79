/*
 * Checks that ReadRegularFile hands back the bytes of a regular file and turns every other kind of
 * path into a ReadError with no data. The first test builds one folder holding a file, links, a
 * subfolder and a pipe, then runs a table of paths through the reader. The other two cover what
 * needs its own set-up: a bound socket and a file without read permission.
 */
#include "platform/files/ReadFile.h"

#include "tests/support/FileHelpers.h"
#include "tests/support/PermissionsHold.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace {

namespace fs = std::filesystem;
using files::ReadError;

TEST(ReadRegularFile, OnlyRegularReadableFilesAreRead)
{
    testsupport::TempFolder dir;
    // The length is given because the text holds a zero byte: built from the bare literal, the
    // string would end after "a" and the test would miss a reader that stops at zero.
    ASSERT_TRUE(testsupport::WriteFile(dir.File("text.dat"), std::string("a\0b\r\n", 5)));
    ASSERT_TRUE(testsupport::WriteFile(dir.File("empty.dat"), ""));
    fs::create_directory(dir.File("folder.dat"));
    fs::create_symlink(dir.File("text.dat"), dir.File("link.dat"));
    fs::create_symlink(dir.File("folder.dat"), dir.File("folder-link.dat"));
    fs::create_symlink(dir.File("gone.dat"), dir.File("dangling.dat"));
    ASSERT_EQ(::mkfifo(dir.File("pipe.dat").c_str(), 0600), 0); // would block a plain open

    struct Case {
        const char* name;
        fs::path path;
        ReadError error;
        std::string data;
    };
    // Links are judged by their target, so a dangling one is Missing. A path that goes through a
    // regular file, as text.dat/x does, and the empty path count as Missing too.
    const Case cases[] = {
        {"regular", dir.File("text.dat"), ReadError::None, std::string("a\0b\r\n", 5)},
        {"empty", dir.File("empty.dat"), ReadError::None, ""},
        {"link to a file", dir.File("link.dat"), ReadError::None, std::string("a\0b\r\n", 5)},
        {"missing", dir.File("missing.dat"), ReadError::Missing, ""},
        {"dangling link", dir.File("dangling.dat"), ReadError::Missing, ""},
        {"missing folder on the way", dir.File("text.dat/x"), ReadError::Missing, ""},
        {"empty path", fs::path(), ReadError::Missing, ""},
        {"folder", dir.File("folder.dat"), ReadError::NotRegular, ""},
        {"link to a folder", dir.File("folder-link.dat"), ReadError::NotRegular, ""},
        {"pipe", dir.File("pipe.dat"), ReadError::NotRegular, ""},
        {"device", "/dev/null", ReadError::NotRegular, ""},
        {"endless device", "/dev/zero", ReadError::NotRegular, ""},
        {"read error", "/proc/self/mem", ReadError::Failed, ""}, // a file whose first read fails
    };
    for (const Case& c : cases) {
        const files::FileContents got = files::ReadRegularFile(c.path);
        EXPECT_EQ(got.error, c.error) << c.name;
        EXPECT_EQ(got.ok(), c.error == ReadError::None) << c.name;
        EXPECT_EQ(got.data, c.data) << c.name;
        // The error text is empty exactly when the read succeeded, so each error in the table must
        // have some wording.
        EXPECT_EQ(files::ReadErrorText(got.error).empty(), got.ok()) << c.name;
    }
}

TEST(ReadRegularFile, SocketsAreRefused)
{
    testsupport::TempFolder dir("kd4test-", testsupport::SocketsParent(2));
    const fs::path socketPath = dir.File("s");
    const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(s, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // Copying one byte less than the array keeps the last byte of the zeroed address as the
    // terminator.
    std::strncpy(addr.sun_path, socketPath.c_str(), sizeof addr.sun_path - 1);
    ASSERT_EQ(::bind(s, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0);
    // On Linux, open() on a socket file fails with ENXIO, so NotRegular has to come out even
    // though no descriptor is ever obtained.
    EXPECT_EQ(files::ReadRegularFile(socketPath).error, ReadError::NotRegular);
    ::close(s);
}

TEST(ReadRegularFile, FilesWithoutReadPermissionAreRefused)
{
    // Mode bits do not stop a process running as root, so NoAccess can be expected only where
    // permissions hold.
    const testsupport::PermissionsHold permissions;
    KD4_SKIP_UNLESS_HELD(permissions);
    testsupport::TempFolder dir;
    ASSERT_TRUE(testsupport::WriteFile(dir.File("secret.dat"), "x"));
    fs::permissions(dir.File("secret.dat"), fs::perms::none);
    EXPECT_EQ(files::ReadRegularFile(dir.File("secret.dat")).error, ReadError::NoAccess);
}

} // namespace
