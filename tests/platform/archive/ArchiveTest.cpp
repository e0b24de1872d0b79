#include "platform/archive/Archive.h"

#include "platform/files/Folders.h"
#include "tests/support/FailingCall.h"
#include "tests/support/FifoReader.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/NoLocks.h"
#include "tests/support/OtherSaver.h"
#include "tests/support/PermissionsHold.h"
#include "tests/support/WaitWatched.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstring>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <fcntl.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using testsupport::TempFolder;

// A side file that a save under way holds: written, and locked while the returned descriptor is open.
int HeldFile(const fs::path& p, const std::string& content)
{
    EXPECT_TRUE(testsupport::WriteFile(p, content));
    const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    return fd;
}

TEST(Archive, NumbersAreLittleEndianAndRoundTrip)
{
    archive::Writer w;
    w.Int(1);
    w.Int(-2);
    w.Double(1.0);
    w.Byte(0xAB);
    w.Bytes("Kd", 2);
    EXPECT_EQ(w.Data(), (Bytes{1, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 0xAB, 'K', 'd'}));

    const std::int32_t ints[] = {0, 30, -1, std::numeric_limits<std::int32_t>::min(),
                                 std::numeric_limits<std::int32_t>::max()};
    const double doubles[] = {0.0, -0.0, 0.1, -1e300, 5e-324, std::numeric_limits<double>::infinity()};
    archive::Writer all;
    for (std::int32_t v : ints) all.Int(v);
    for (double v : doubles) all.Double(v);
    archive::Reader r(all.Data());
    for (std::int32_t v : ints) {
        std::int32_t got = 7;
        EXPECT_TRUE(r.Int(got));
        EXPECT_EQ(got, v);
    }
    for (double v : doubles) {
        double got = 7;
        EXPECT_TRUE(r.Double(got));
        EXPECT_EQ(std::signbit(got), std::signbit(v));
        EXPECT_EQ(got, v);
    }
    EXPECT_TRUE(r.AtEnd());
    EXPECT_FALSE(r.Failed());
}

TEST(Archive, StringLengthFormAtEachBoundary)
{
    struct Case { std::size_t length; Bytes prefix; };
    const Case cases[] = {
        {0, {0x00}},
        {254, {0xFE}},
        {255, {0xFF, 0xFF, 0x00}},
        {0xFFFD, {0xFF, 0xFD, 0xFF}},
        {0xFFFE, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
        {0xFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
        {0x10000, {0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x01, 0x00}},
    };
    for (const Case& c : cases) {
        std::string s(c.length, 'x');
        if (!s.empty()) s.back() = '\x81';
        archive::Writer w;
        w.String(s);
        ASSERT_EQ(w.Size(), c.prefix.size() + c.length) << c.length;
        EXPECT_EQ(Bytes(w.Data().begin(), w.Data().begin() + c.prefix.size()), c.prefix) << c.length;

        Bytes data = w.Data();
        data.push_back(0x5A);
        archive::Reader r(data);
        std::string got;
        EXPECT_TRUE(r.String(got)) << c.length;
        EXPECT_EQ(got, s);
        EXPECT_EQ(r.Remaining(), 1u);
    }
}

TEST(Archive, LongFormsWithShortLengthsAreRead)
{
    archive::Reader r(Bytes{0xFF, 0x02, 0x00, 'a', 'b', 0xFF, 0xFF, 0xFF, 0x01, 0, 0, 0, 'c'});
    std::string a, b;
    EXPECT_TRUE(r.String(a));
    EXPECT_TRUE(r.String(b));
    EXPECT_EQ(a, "ab");
    EXPECT_EQ(b, "c");
    EXPECT_TRUE(r.AtEnd());
}

TEST(Archive, EveryTruncationFailsAndStaysFailed)
{
    archive::Writer w;
    w.Int(5);
    w.String(std::string(300, 's'));
    w.Double(2.5);
    w.String(std::string(0x10000, 'l'));
    const Bytes& full = w.Data();
    for (std::size_t cut = 0; cut < full.size(); cut += (cut < 400 ? 1 : 997)) {
        archive::Reader r(Bytes(full.begin(), full.begin() + cut));
        std::int32_t i = 0;
        double d = 0;
        std::string s1, s2;
        const bool ok = r.Int(i) && r.String(s1) && r.Double(d) && r.String(s2);
        EXPECT_FALSE(ok) << cut;
        EXPECT_TRUE(r.Failed()) << cut;
        EXPECT_LE(r.Position(), cut);
        std::uint8_t b = 0;
        EXPECT_FALSE(r.Byte(b));  // sticky, even if a byte were left
        EXPECT_FALSE(r.Bytes(&b, 0));
    }
}

TEST(Archive, AbsurdOrForeignStringLengthsAreRefused)
{
    const Bytes cases[] = {
        {0x05, 'a', 'b', 'c', 'd'},                         // one byte short
        {0xFF, 0x00, 0x01, 'a'},                            // 256 announced
        {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 'a'},    // 4 GiB announced
        {0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x80},         // 2 GiB announced
        {0xFF, 0xFE, 0xFF, 0x01, 'a', 0},                   // UTF-16 marker
        {0xFF, 0xFF},                                       // prefix cut
    };
    for (const Bytes& data : cases) {
        archive::Reader r(data);
        std::string s = "kept";
        EXPECT_FALSE(r.String(s));
        EXPECT_TRUE(r.Failed());
        EXPECT_EQ(s, "kept");
    }
}

TEST(Archive, LoadFileReadsWholeFilesOnly)
{
    TempFolder tmp;
    ASSERT_TRUE(testsupport::WriteFile(tmp.File("a.kd4"), std::string("x\0y", 3)));
    EXPECT_EQ(archive::Reader::LoadFile(tmp.File("a.kd4")), (Bytes{'x', 0, 'y'}));
    EXPECT_EQ(archive::Reader::LoadFile(tmp.File("missing")), std::nullopt);
    EXPECT_EQ(archive::Reader::LoadFile(tmp.Path()), std::nullopt);
}

TEST(Archive, SaveReplacesAtomicallyAndKeepsPermissions)
{
    TempFolder tmp;
    const fs::path file = tmp.File("p.kd4");
    archive::Writer w1;
    w1.String("first");
    ASSERT_TRUE(w1.SaveAtomically(file));
    EXPECT_EQ(testsupport::ReadFileBytes(file), w1.Data());
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    archive::Writer w2;
    w2.Int(2);
    ASSERT_TRUE(w2.SaveAtomically(file));
    EXPECT_EQ(testsupport::ReadFileBytes(file), w2.Data());
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(testsupport::ListFiles(tmp.Path()), std::vector<std::string>{"p.kd4"});
}

TEST(Archive, FailedSaveLeavesOldFileAndNoLeftovers)
{
    TempFolder tmp;
    ASSERT_TRUE(testsupport::WriteFile(tmp.File("ro/p.kd4"), "old"));
    ASSERT_TRUE(fs::create_directories(tmp.File("dir.kd4/inner")));
    fs::permissions(tmp.File("ro"), fs::perms::owner_read | fs::perms::owner_exec);
    const bool rootIgnoresModes = ::access(tmp.File("ro").c_str(), W_OK) == 0;

    archive::Writer w;
    w.String("new");
    int error = 0;
    EXPECT_FALSE(w.SaveAtomically(tmp.File("missing/p.kd4"), &error));
    EXPECT_EQ(error, ENOENT);
    EXPECT_FALSE(w.SaveAtomically(tmp.File("dir.kd4"), &error));  // a folder is never replaced
    EXPECT_EQ(error, EISDIR);
    EXPECT_FALSE(w.SaveAtomically("", &error));
    EXPECT_EQ(error, EINVAL);
    if (!rootIgnoresModes) {
        EXPECT_FALSE(w.SaveAtomically(tmp.File("ro/p.kd4"), &error));
        EXPECT_EQ(archive::SaveErrorText(error), "書き込みの権限がありません。");
        // The file could be written, its folder cannot: the folder is what the user must mend.
        EXPECT_EQ(archive::SaveFailureText(tmp.File("ro/p.kd4"), error),
                  "フォルダ " + tmp.File("ro").string() + ": 書き込みの権限がありません。");
        ASSERT_TRUE(testsupport::WriteFile(tmp.File("rofile.kd4"), "old"));
        fs::permissions(tmp.File("rofile.kd4"), fs::perms::owner_read);
        EXPECT_FALSE(w.SaveAtomically(tmp.File("rofile.kd4"), &error));  // a read-only file stays protected
        EXPECT_EQ(archive::SaveFailureText(tmp.File("rofile.kd4"), error), "書き込みの権限がありません。");
        EXPECT_EQ(testsupport::ReadFileText(tmp.File("rofile.kd4")), "old");
        fs::remove(tmp.File("rofile.kd4"));
    }

    EXPECT_EQ(testsupport::ReadFileText(tmp.File("ro/p.kd4")), "old");
    EXPECT_TRUE(fs::is_directory(tmp.File("dir.kd4/inner")));
    EXPECT_EQ(testsupport::ListFiles(tmp.Path()), std::vector<std::string>{});
    EXPECT_EQ(testsupport::ListFiles(tmp.File("ro")), std::vector<std::string>{"p.kd4"});
    EXPECT_FALSE(fs::exists(tmp.File("missing")));
}

TEST(Archive, SaveErrorsAreNamedForTheUser)
{
    const struct { int error; const char* text; } cases[] = {
        {ENOSPC, "ディスクの空き容量が足りません。"},
        {EDQUOT, "ディスクの空き容量が足りません。"},
        {EACCES, "書き込みの権限がありません。"},
        {EPERM, "書き込みの権限がありません。"},
        {EROFS, "読み取り専用のファイルシステムです。"},
        {0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(archive::SaveErrorText(c.error), c.text) << c.error;
    EXPECT_EQ(archive::SaveErrorText(EBADF).rfind("システムエラー 9 (", 0), 0u);
}

bool PipeSignalPending()
{
    sigset_t pending;
    return ::sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
}

// A pipe given as the file is written into, by its name or through a link, and stays a pipe with
// nothing beside it; no reader, or one that leaves before the end, is a reason, said at once, and
// ends nothing.
TEST(Archive, SaveWritesIntoAPipeAsItIs)
{
    TempFolder tmp;
    const fs::path fifo = tmp.File("pipe.kd4");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    fs::create_symlink("pipe.kd4", tmp.File("ln.kd4"));
    archive::Writer w;
    w.String("new");
    const std::string bytes(w.Data().begin(), w.Data().end());
    for (const char* name : {"pipe.kd4", "ln.kd4"}) {
        SCOPED_TRACE(name);
        testsupport::FifoReader reader(fifo);
        int error = -1;
        EXPECT_TRUE(w.SaveAtomically(tmp.File(name), &error));
        EXPECT_EQ(error, 0);
        EXPECT_EQ(reader.Take(), bytes);
    }

    {
        int error = 0;
        fs::path place;
        EXPECT_FALSE(w.SaveAtomically(fifo, &error, &place)) << "no reader";
        EXPECT_EQ(error, EPIPE);
        EXPECT_EQ(archive::SaveFailureText(fifo, error, place), "書き込み先を読むプログラムがありません。");
    }

    archive::Writer big;
    big.Bytes(std::string(4 << 20, 'x').data(), 4 << 20); // more than a pipe holds
    {
        testsupport::FifoReader reader(fifo, 1);
        int error = 0;
        fs::path place;
        EXPECT_FALSE(big.SaveAtomically(fifo, &error, &place));
        EXPECT_EQ(reader.Take(), "x");
        EXPECT_EQ(error, EPIPE);
        EXPECT_EQ(archive::SaveFailureText(fifo, error, place), "書き込み先を読むプログラムがありません。");
        EXPECT_FALSE(PipeSignalPending()) << "the signal of the write is left for the program";
    }

    struct stat st {};
    ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "still the pipe";
    EXPECT_TRUE(fs::is_symlink(tmp.File("ln.kd4")));
    EXPECT_EQ(testsupport::ListFiles(tmp.Path()), std::vector<std::string>{}) << "no regular file made or left";
}

// A device given as the file is written into and stays the device; one that takes no more bytes
// says so. Devices of the test's own, where one can be made: the machine's are not the test's to risk.
TEST(Archive, SaveWritesIntoADeviceAsItIs)
{
    TempFolder tmp;
    const struct Case {
        const char* name;
        unsigned minor; // of the memory devices: 3 takes everything, 7 is always full
        int error;
    } cases[] = {{"null.kd4", 3, 0}, {"full.kd4", 7, ENOSPC}};
    archive::Writer w;
    w.String("new");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path device = tmp.File(c.name);
        if (::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, c.minor)) != 0)
            GTEST_SKIP() << "no device can be made here (" << std::strerror(errno) << ")";
        const int probe = ::open(device.c_str(), O_WRONLY | O_CLOEXEC);
        if (probe < 0)
            GTEST_SKIP() << "a device made here cannot be opened (" << std::strerror(errno) << ")";
        ::close(probe);
        int error = -1;
        fs::path place;
        EXPECT_EQ(w.SaveAtomically(device, &error, &place), c.error == 0);
        EXPECT_EQ(error, c.error);
        if (c.error == ENOSPC) {
            EXPECT_EQ(archive::SaveFailureText(device, error, place).rfind("ディスクの空き容量が足りません。", 0), 0u);
        }
        struct stat st {};
        ASSERT_EQ(::lstat(device.c_str(), &st), 0);
        EXPECT_TRUE(S_ISCHR(st.st_mode)) << "still the device";
        EXPECT_EQ(st.st_rdev, makedev(1, c.minor));
    }
    EXPECT_EQ(testsupport::ListFiles(tmp.Path()), std::vector<std::string>{}) << "no regular file made or left";
}

// A folder given as the file, however it is named, is refused as a folder; a name that ends in
// '/' without a folder there, as a folder that is missing.
TEST(Archive, SaveToAFolderGivesTheTrueReason)
{
    TempFolder tmp;
    fs::create_directories(tmp.File("dir.kd4/inner"));
    fs::create_symlink("dir.kd4", tmp.File("ln.kd4"));
    ASSERT_TRUE(testsupport::WriteFile(tmp.File("file.kd4"), "old"));
    const struct Case {
        const char* name;
        int error;
        const char* text;
    } cases[] = {
        {"dir.kd4", EISDIR, "同じ名前のフォルダがあります。"},
        {"dir.kd4/", EISDIR, "同じ名前のフォルダがあります。"},
        {"ln.kd4", EISDIR, "同じ名前のフォルダがあります。"},
        {"missing/", ENOENT, "保存先のフォルダがありません。"},
        {"file.kd4/", ENOTDIR, "保存先のフォルダがありません。"},
    };
    archive::Writer w;
    w.String("new");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = tmp.Path() / c.name;
        int error = 0;
        fs::path place;
        EXPECT_FALSE(w.SaveAtomically(path, &error, &place));
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(archive::SaveFailureText(path, error, place), c.text);
    }
    EXPECT_TRUE(fs::is_directory(tmp.File("dir.kd4/inner")));
    EXPECT_EQ(testsupport::ReadFileText(tmp.File("file.kd4")), "old");
    EXPECT_EQ(testsupport::ListFiles(tmp.Path()), std::vector<std::string>{"file.kd4"});
}

TEST(Archive, SaveThroughSymbolicLinksReplacesTheirTarget)
{
    TempFolder tmp;
    ASSERT_TRUE(testsupport::WriteFile(tmp.File("real/p.kdd"), "old"));
    fs::create_symlink("real/p.kdd", tmp.File("link.kdd"));           // relative
    fs::create_symlink(tmp.File("link.kdd"), tmp.File("link2.kdd"));  // absolute, to a link
    fs::create_symlink("real/new.kdd", tmp.File("dangling.kdd"));
    fs::create_symlink("loop2", tmp.File("loop1"));
    fs::create_symlink("loop1", tmp.File("loop2"));

    archive::Writer w;
    w.String("new");
    for (const char* link : {"link.kdd", "link2.kdd"}) {
        ASSERT_TRUE(w.SaveAtomically(tmp.File(link))) << link;
        EXPECT_TRUE(fs::is_symlink(tmp.File(link))) << link;
        EXPECT_EQ(testsupport::ReadFileBytes(tmp.File("real/p.kdd")), w.Data()) << link;
    }
    ASSERT_TRUE(w.SaveAtomically(tmp.File("dangling.kdd")));
    EXPECT_TRUE(fs::is_symlink(tmp.File("dangling.kdd")));
    EXPECT_EQ(testsupport::ReadFileBytes(tmp.File("real/new.kdd")), w.Data());
    int error = 0;
    EXPECT_FALSE(w.SaveAtomically(tmp.File("loop1"), &error));
    EXPECT_EQ(error, ELOOP);
    EXPECT_EQ(testsupport::ListFiles(tmp.File("real")), (std::vector<std::string>{"new.kdd", "p.kdd"}));
    EXPECT_EQ(testsupport::ListFiles(tmp.Path()),
              (std::vector<std::string>{"dangling.kdd", "link.kdd", "link2.kdd"}));
}

TEST(Archive, SaveKeepsHardLinksOwnerGroupAndMode)
{
    TempFolder tmp;
    ASSERT_TRUE(testsupport::WriteFile(tmp.File("a.kdd"), "old content"));
    fs::create_hard_link(tmp.File("a.kdd"), tmp.File("b.kdd"));
    for (const std::size_t size : {100u, 3u}) {  // longer, then shorter than before
        archive::Writer w;
        w.Bytes(std::string(size, 'n').data(), size);
        ASSERT_TRUE(w.SaveAtomically(tmp.File("a.kdd")));
        EXPECT_EQ(testsupport::ReadFileBytes(tmp.File("b.kdd")), w.Data()) << size;
        EXPECT_EQ(fs::hard_link_count(tmp.File("a.kdd")), 2u);
    }
    EXPECT_EQ(testsupport::ListFiles(tmp.Path()), (std::vector<std::string>{"a.kdd", "b.kdd"}));

    // A project shared through its group: another owner (when we may set one) or another of our
    // groups, group-writable.
    const fs::path shared = tmp.File("shared.kdd");
    ASSERT_TRUE(testsupport::WriteFile(shared, "old"));
    uid_t owner = ::geteuid();
    gid_t group = ::getegid();
    if (owner == 0) {
        owner = group = 65534;
    } else {
        gid_t groups[64];
        const int n = ::getgroups(64, groups);
        for (int i = 0; i < n; ++i)
            if (groups[i] != group) group = groups[i];
    }
    if (group == ::getegid())
        GTEST_SKIP() << "no other group to give the file";
    ASSERT_EQ(::chown(shared.c_str(), owner, group), 0);
    ASSERT_EQ(::chmod(shared.c_str(), 0664), 0);
    archive::Writer w;
    w.String("new");
    ASSERT_TRUE(w.SaveAtomically(shared));
    struct stat st {};
    ASSERT_EQ(::stat(shared.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, owner);
    EXPECT_EQ(st.st_gid, group);
    EXPECT_EQ(st.st_mode & 07777, 0664u);
    EXPECT_EQ(testsupport::ReadFileBytes(shared), w.Data());
}

std::string HostName()
{
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    return host;
}

// A program in another PID namespace (a container), where a save's process number means nothing,
// reads the file just as the save has made its file aside and not yet locked it, and takes it for
// one a killed save left: the save makes another and ends whole, with nothing false said.
TEST(Archive, ASaveOutlivesAReaderInAnotherPidNamespaceThatTakesItsFileAside)
{
    using testsupport::FailingCall;
    TempFolder tmp;
    const fs::path file = tmp.File("lib.dat");
    archive::Writer old, next;
    old.String("old");
    next.String("next");
    ASSERT_TRUE(old.SaveAtomically(file));
    const pid_t saver = ::fork();
    ASSERT_GE(saver, 0);
    if (saver == 0) {
        // Stopped as it locks its file aside, once.
        const FailingCall stall(FailingCall::Call::Lock, tmp.File(".lib.dat.").string(), ".tmp", FailingCall::kStall, 1);
        int error = 0;
        const bool saved = next.SaveAtomically(file, &error);
        ::_exit(saved ? 0 : error == ENOENT ? 2 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(saver, &status, WUNTRACED), saver);
    ASSERT_TRUE(WIFSTOPPED(status)) << "stopped as it locks its file aside";
    EXPECT_EQ(testsupport::ListFiles(tmp.Path()).size(), 2u) << "the file and its file aside";
    const pid_t reader = ::fork();
    ASSERT_GE(reader, 0);
    if (reader == 0) {
        if (::unshare(CLONE_NEWPID) != 0)
            ::_exit(77);
        const pid_t inner = ::fork(); // the first process of the new namespace
        if (inner == 0)
            ::_exit(archive::ReadSavedFile(file) ? 0 : 1);
        int innerStatus = 0;
        ::waitpid(inner, &innerStatus, 0);
        ::_exit(WIFEXITED(innerStatus) ? WEXITSTATUS(innerStatus) : 3);
    }
    ASSERT_EQ(::waitpid(reader, &status, 0), reader);
    const bool namespaced = !(WIFEXITED(status) && WEXITSTATUS(status) == 77);
    ::kill(saver, SIGCONT);
    int saved = 0;
    ASSERT_EQ(::waitpid(saver, &saved, 0), saver);
    if (!namespaced)
        GTEST_SKIP() << "no PID namespace can be made here (it needs root)";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the reader read the file";
    ASSERT_TRUE(WIFEXITED(saved));
    EXPECT_EQ(WEXITSTATUS(saved), 0) << (WEXITSTATUS(saved) == 2 ? "said its folder is not there" : "failed");
    EXPECT_EQ(testsupport::ReadFileBytes(file), next.Data());
    EXPECT_EQ(testsupport::ListFiles(tmp.Path()), std::vector<std::string>{"lib.dat"});
}

// Where no file may be made beside the file (a folder the user may not write), the file itself is
// written as cp writes it, and a save that fails there says that the file is incomplete.
TEST(Archive, WhereNothingMayBeMadeBesideTheFileItselfIsWrittenAndAFailureSaysItIsIncomplete)
{
    using testsupport::FailingCall;
    TempFolder tmp;
    const fs::path file = tmp.File("p.kdd");
    ASSERT_TRUE(testsupport::WriteFile(file, "old"));
    const FailingCall noneBeside(FailingCall::Call::Open, tmp.File(".p.kdd.").string(), ".tmp", EACCES);
    archive::Writer w;
    w.String(std::string(1000, 'n'));
    bool incomplete = true;
    ASSERT_TRUE(w.SaveAtomically(file, nullptr, nullptr, &incomplete));
    EXPECT_FALSE(incomplete);
    EXPECT_EQ(testsupport::ReadFileBytes(file), w.Data());
    const FailingCall full(FailingCall::Call::Write, file.string(), "", ENOSPC);
    int error = 0;
    fs::path place;
    EXPECT_FALSE(w.SaveAtomically(file, &error, &place, &incomplete));
    EXPECT_TRUE(incomplete);
    EXPECT_EQ(error, ENOSPC);
    const std::string text = archive::SaveFailureText(file, error, place, incomplete);
    EXPECT_NE(text.find("ディスクの空き容量が足りません。"), std::string::npos) << text;
    EXPECT_NE(text.find("このファイルは不完全です。"), std::string::npos) << text;
    EXPECT_EQ(testsupport::ListFiles(tmp.Path()), std::vector<std::string>{"p.kdd"});
}

// A writing in place holds the file's lock while it writes: a reader in another program waits for
// it, told, and reads the whole new file, where it read the file cut to nothing.
TEST(Archive, AWritingInPlaceKeepsReadersOutUntilItIsWhole)
{
    using testsupport::FailingCall;
    TempFolder tmp;
    const fs::path file = tmp.File("p.kdd");
    ASSERT_TRUE(testsupport::WriteFile(file, "old"));
    archive::Writer w;
    w.String(std::string(100000, 'n'));
    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        const FailingCall noneBeside(FailingCall::Call::Open, tmp.File(".p.kdd.").string(), ".tmp", EACCES);
        const FailingCall stall(FailingCall::Call::Write, file.string(), "", FailingCall::kStall, 1);
        bool incomplete = false;
        ::_exit(w.SaveAtomically(file, nullptr, nullptr, &incomplete) && !incomplete ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(writer, &status, WUNTRACED), writer);
    ASSERT_TRUE(WIFSTOPPED(status)) << "stopped at its first write of the file";
    int told = 0;
    files::FileContents read;
    {
        const testsupport::WaitWatched watched(archive::WaitWatcher{[&](const fs::path&) {
                                                                        if (told++ == 0)
                                                                            ::kill(writer, SIGCONT);
                                                                        return true;
                                                                    },
                                                                    [] {}});
        read = archive::ReadSavedFile(file);
    }
    ::kill(writer, SIGCONT);
    ASSERT_EQ(::waitpid(writer, &status, 0), writer);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_GT(told, 0) << "the wait is told";
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(Bytes(read.data.begin(), read.data.end()), w.Data());
}

TEST(Archive, SaveKilledPartWayKeepsTheFileAndTheNextSaveClearsItsTemporaries)
{
    TempFolder tmp;
    const fs::path file = tmp.File("p.kdd");
    archive::Writer old;
    old.String("old");
    ASSERT_TRUE(old.SaveAtomically(file));
    archive::Writer big;
    const std::string bulk(4 << 20, 'Z');
    big.Bytes(bulk.data(), bulk.size());

    pid_t dead = 0;
    for (int round = 0; round < 4; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (;;)
                big.SaveAtomically(file);
        }
        ::usleep(15000 + 10000 * round);
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        dead = child;
        const Bytes now = testsupport::ReadFileBytes(file).value_or(Bytes{});
        EXPECT_TRUE(now == old.Data() || now == big.Data()) << "round " << round;
    }
    // Besides what the kills left: one more of a dead save, one of a killed save whose process
    // number runs again (another process now), and two that must stay (a save under way, which
    // holds its file's lock, and a save on another machine). An empty file that nobody holds goes
    // too, whatever its process number: its maker, had it just made it, makes another.
    const std::string prefix = ".p.kdd." + HostName() + ".";
    ASSERT_TRUE(testsupport::WriteFile(tmp.File(prefix + std::to_string(dead) + ".7.tmp"), "x"));
    ASSERT_TRUE(testsupport::WriteFile(tmp.File(prefix + std::to_string(::getppid()) + ".2.tmp"), "x"));
    const std::string running = prefix + std::to_string(dead) + ".1.tmp";
    const std::string justMade = prefix + std::to_string(::getppid()) + ".3.tmp";
    const std::string otherHost = ".p.kdd.elsewhere." + std::to_string(dead) + ".1.tmp";
    const int held = HeldFile(tmp.File(running), "x");
    ASSERT_TRUE(testsupport::WriteFile(tmp.File(justMade), ""));
    ASSERT_TRUE(testsupport::WriteFile(tmp.File(otherHost), "x"));

    archive::Writer next;
    next.String("next");
    ASSERT_TRUE(next.SaveAtomically(file));
    ::close(held);
    EXPECT_EQ(testsupport::ReadFileBytes(file), next.Data());
    std::vector<std::string> expected{otherHost, running, "p.kdd"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(testsupport::ListFiles(tmp.Path()), expected);
}

// A save killed on the way leaves its temporary until the file is next opened, not until it is
// next saved under that name; a save under way, and one on another machine, keep theirs.
TEST(Archive, TemporariesOfKilledSavesGoWhenTheFileIsNextRead)
{
    TempFolder tmp;
    const fs::path file = tmp.File("p.kdd");
    archive::Writer old;
    old.String("old");
    ASSERT_TRUE(old.SaveAtomically(file));
    fs::create_symlink("p.kdd", tmp.File("link.kdd"));
    archive::Writer big;
    const std::string bulk(8 << 20, 'Z');
    big.Bytes(bulk.data(), bulk.size());
    const auto temporaries = [&] {
        std::vector<std::string> names;
        for (const std::string& name : testsupport::ListFiles(tmp.Path()))
            if (name.ends_with(".tmp"))
                names.push_back(name);
        return names;
    };
    pid_t dead = 0;
    for (int round = 0; round < 20 && temporaries().empty(); ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (;;)
                big.SaveAtomically(file);
        }
        ::usleep(20000 + 3000 * round);
        ::kill(child, SIGKILL);
        ASSERT_EQ(::waitpid(child, nullptr, 0), child);
        dead = child;
    }
    ASSERT_FALSE(temporaries().empty()) << "no kill fell while a save wrote";
    const std::string prefix = ".p.kdd." + HostName() + ".";
    const std::string running = prefix + std::to_string(dead) + ".1.tmp";
    const std::string otherHost = ".p.kdd.elsewhere." + std::to_string(dead) + ".1.tmp";
    const int held = HeldFile(tmp.File(running), "x");
    ASSERT_TRUE(testsupport::WriteFile(tmp.File(otherHost), "x"));
    // The lock of an update killed on the way goes too.
    ASSERT_TRUE(testsupport::WriteFile(tmp.File(".p.kdd.lock"), ""));

    for (const char* name : {"link.kdd", "p.kdd"}) {
        SCOPED_TRACE(name);
        const files::FileContents read = archive::ReadSavedFile(tmp.File(name));
        ASSERT_TRUE(read);
        const Bytes now(read.data.begin(), read.data.end());
        EXPECT_TRUE(now == old.Data() || now == big.Data());
        std::vector<std::string> expected{otherHost, running};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(temporaries(), expected);
        EXPECT_FALSE(fs::exists(tmp.File(".p.kdd.lock")));
        ASSERT_TRUE(testsupport::WriteFile(tmp.File(prefix + std::to_string(dead) + ".9.tmp"), "x"));
    }
    ::close(held);
    // An update under way keeps its lock.
    const int update = HeldFile(tmp.File(".p.kdd.lock"), "");
    EXPECT_TRUE(archive::ReadSavedFile(file));
    EXPECT_TRUE(fs::exists(tmp.File(".p.kdd.lock")));
    ::close(update);
}

fs::path NotesFolder() { return files::ProgramFolder() / "saves"; }

// The notes of backups there are, those whose backups are gone too.
std::set<fs::path> NoteNames()
{
    std::set<fs::path> notes;
    std::error_code ec;
    for (fs::directory_iterator it(NotesFolder(), ec), end; !ec && it != end; it.increment(ec))
        notes.insert(it->path());
    return notes;
}

// The backup (or part of one, ".tmp") that a killed save left under its process number, as a
// reboot or another user's process would show it: the same number now running (init's, or one of
// a process started since).
fs::path ReuseProcessNumber(const fs::path& backup, pid_t now = 1)
{
    const std::string name = backup.filename().string();
    const std::size_t n = name.rfind('.', name.size() - 5);
    const std::size_t pid = name.rfind('.', n - 1);
    const fs::path reused = backup.parent_path() / (name.substr(0, pid + 1) + std::to_string(now) + name.substr(n));
    fs::rename(backup, reused);
    // Its note by the file's identity follows it; a note names the backup, whole or in part.
    const auto whole = [](fs::path p) { return p.replace_extension(".bak"); };
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(NotesFolder(), ec))
        if (fs::read_symlink(e.path(), ec) == whole(backup)) {
            const std::string note = e.path().filename().string();
            const std::size_t at = note.rfind('.', note.rfind('.') - 1);
            fs::remove(e.path());
            fs::create_symlink(whole(reused), e.path().parent_path() / (note.substr(0, at + 1) + std::to_string(now) +
                                                                        note.substr(note.rfind('.'))));
        }
    return reused;
}

// A process that runs, holding nothing, until it is killed.
struct Running {
    pid_t pid = ::fork();
    Running()
    {
        if (pid == 0) {
            ::pause();
            ::_exit(0);
        }
    }
    ~Running()
    {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
};

// Killed at any moment of a save in place (the file has a second hard link, in another folder), a
// save never leaves the file damaged without a whole backup that opening it by either name finds,
// also when the killed save's process number runs again; the next finished save removes the
// temporaries that killed saves left (half-written backups among them), not their backups. Every
// other round kills at a random moment; the others die of a file-size limit right in the middle
// of writing the larger content, which leaves the file damaged for sure. So on a file system
// without locks (the process numbers tell, a number taken by a process started since counting as
// ended), and with the notes folder removed before each save. Where the notes folder is a file or
// read-only, the saves go on without notes: a mixed file then has a whole backup beside the name
// it was saved under, which that name finds.
enum class Notes { Kept, Removed, AFile, ReadOnly };
struct KillCase {
    const char* name;
    bool locks;
    Notes notes;
};
void PrintTo(const KillCase& c, std::ostream* os) { *os << c.name; }

void PrepareNotesFolder(Notes notes)
{
    if (notes == Notes::Kept)
        return;
    if (fs::exists(NotesFolder()))
        fs::permissions(NotesFolder(), fs::perms::owner_all);
    fs::remove_all(NotesFolder());
    if (notes == Notes::AFile) {
        ASSERT_TRUE(testsupport::WriteFile(NotesFolder(), "x"));
    } else if (notes == Notes::ReadOnly) {
        fs::create_directory(NotesFolder());
        fs::permissions(NotesFolder(), fs::perms::owner_read | fs::perms::owner_exec);
    }
}

void RestoreNotesFolder()
{
    if (fs::is_directory(NotesFolder()))
        fs::permissions(NotesFolder(), fs::perms::owner_all);
    else
        fs::remove(NotesFolder());
}

class SaveInPlaceKilled : public ::testing::TestWithParam<KillCase> {};

TEST_P(SaveInPlaceKilled, AnywhereLeavesTheFileWholeOrAWholeBackup)
{
    const bool locks = GetParam().locks;
    const Notes notes = GetParam().notes;
    const bool unnoted = notes == Notes::AFile || notes == Notes::ReadOnly;
    const testsupport::PermissionsHold permissions;
    if (notes == Notes::ReadOnly) {
        KD4_SKIP_UNLESS_HELD(permissions);
    }
    std::optional<testsupport::NoLocks> noLocks;
    if (!locks)
        noLocks.emplace();
    TempFolder tmp;
    const fs::path file = tmp.File("p.kdd");
    fs::create_directory(tmp.File("other"));
    const fs::path link = tmp.File("other") / "Copy.kdd";
    archive::Writer a, b;
    const std::string as(1 << 18, 'A'), bs(3 << 17, 'B');
    a.Bytes(as.data(), as.size());
    b.Bytes(bs.data(), bs.size());
    ASSERT_TRUE(a.SaveAtomically(file));
    fs::create_hard_link(file, link);

    int damaged = 0, reused = 0;
    const int rounds = 24;
    for (int round = 0; round < rounds; ++round) {
        const bool limited = round % 2 == 1;
        PrepareNotesFolder(notes);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (limited) {
                const rlimit limit{as.size() + 5000u * round, RLIM_INFINITY}; // below b's size
                ::setrlimit(RLIMIT_FSIZE, &limit);
                std::signal(SIGXFSZ, SIG_DFL);
                ::_exit(b.SaveAtomically(round % 4 == 1 ? link : file) ? 0 : 3);
            }
            for (;;) {
                b.SaveAtomically(file);
                a.SaveAtomically(link);
            }
        }
        if (!limited) {
            ::usleep(static_cast<useconds_t>(500 + (round * 1931) % 9000));
            ::kill(child, SIGKILL);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        if (limited) {
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "round " << round;
        }
        const Bytes now = testsupport::ReadFileBytes(file).value_or(Bytes{});
        if (unnoted)
            RestoreNotesFolder();
        if (now != a.Data() && now != b.Data()) {
            ++damaged;
            pid_t since = -1;
            if (damaged % 2 == 0 && !archive::SaveBackups(file).empty()) {
                if (!locks) {
                    ::usleep(120000); // a process that starts well after the backup was written
                    since = ::fork();
                    if (since == 0) {
                        ::pause();
                        ::_exit(0);
                    }
                }
                ReuseProcessNumber(archive::SaveBackups(file).front(), locks ? 1 : since);
                ++reused;
            }
            int found = 0;
            for (const fs::path& name : {file, link}) {
                const std::vector<fs::path> backups = archive::SaveBackups(name);
                const bool whole = std::any_of(backups.begin(), backups.end(), [&](const fs::path& p) {
                    const Bytes kept = testsupport::ReadFileBytes(p).value_or(Bytes{});
                    return kept == a.Data() || kept == b.Data();
                });
                found += whole;
                EXPECT_TRUE(whole || unnoted) << "round " << round << ", opened as " << name << ": damaged, "
                                              << backups.size() << " backups";
            }
            EXPECT_GE(found, 1) << "round " << round << ": damaged without a whole backup";
            if (since > 0) {
                ::kill(since, SIGKILL);
                ::waitpid(since, nullptr, 0);
            }
        }
        ASSERT_TRUE(a.SaveAtomically(file));
        ASSERT_TRUE(a.SaveAtomically(link));
        // A finished save leaves the backups left: only the user, offered one, can let it go.
        for (const fs::path& name : {file, link})
            for (const fs::path& b : archive::SaveBackups(name))
                fs::remove(b);
        EXPECT_EQ(testsupport::ListFiles(tmp.Path()), (std::vector<std::string>{"p.kdd"}));
        EXPECT_EQ(testsupport::ListFiles(tmp.File("other")), (std::vector<std::string>{"Copy.kdd"}));
    }
    EXPECT_EQ(testsupport::ReadFileBytes(link), a.Data()) << "the link still shares the file";
    EXPECT_GE(damaged, rounds / 2);
    RecordProperty("damaged", damaged);
    RecordProperty("reused", reused);
}

INSTANTIATE_TEST_SUITE_P(Archive, SaveInPlaceKilled,
                         ::testing::Values(KillCase{"WithLocks", true, Notes::Kept},
                                           KillCase{"WithoutLocks", false, Notes::Kept},
                                           KillCase{"NotesFolderRemoved", true, Notes::Removed},
                                           KillCase{"NotesFolderAFile", true, Notes::AFile},
                                           KillCase{"NotesFolderReadOnly", true, Notes::ReadOnly}),
                         [](const auto& info) { return std::string(info.param.name); });

// A save in place whose backup cannot be noted for the file's other names (the notes folder a
// file, or read-only: an auxiliary folder) writes all the same, as cp does, and says nothing of it.
TEST(Archive, ASaveInPlaceThatCannotNoteItsBackupWritesAllTheSame)
{
    TempFolder tmp;
    const fs::path file = tmp.File("p.kdd");
    fs::create_directory(tmp.File("other"));
    const fs::path link = tmp.File("other") / "Copy.kdd";
    archive::Writer a, b;
    a.String("old");
    b.String("new content");
    const testsupport::PermissionsHold permissions;
    for (const bool readOnly : {false, true}) {
        if (readOnly) {
            KD4_SKIP_UNLESS_HELD(permissions);
        }
        SCOPED_TRACE(readOnly ? "read-only" : "a file in its place");
        fs::remove(link);
        ASSERT_TRUE(a.SaveAtomically(file));
        fs::create_hard_link(file, link);
        PrepareNotesFolder(readOnly ? Notes::ReadOnly : Notes::AFile);
        int error = 0;
        EXPECT_TRUE(b.SaveAtomically(link, &error)) << archive::SaveFailureText(link, error);
        EXPECT_EQ(testsupport::ReadFileBytes(file), b.Data());
        EXPECT_EQ(testsupport::ListFiles(tmp.File("other")), (std::vector<std::string>{"Copy.kdd"}));
        RestoreNotesFolder();
    }
}

// A save that fails names what failed: the file (its disk full, for the message that names it
// already), its folder (no inode for a temporary or backup beside it, a rename refused), the
// target of the link it was saved through, with its file system. The file stays as it was, nothing
// is left.
TEST(Archive, AFailedSaveNamesWhatFailed)
{
    using Call = testsupport::FailingCall::Call;
    TempFolder tmp;
    const fs::path real = tmp.File("real"), file = real / "p.kdd", link = tmp.File("ln.kdd");
    fs::create_directories(real);
    fs::create_symlink(file, link);
    const std::string beside = (real / ".p.kdd.").string(), full = "ディスクの空き容量が足りません。（";
    const struct Case {
        const char* name;
        bool linked; // a second hard link: saved in place
        bool throughLink;
        Call call;
        std::string prefix, suffix;
        int error;
        std::string begins; // the text
    } cases[] = {
        {"no inode for the backup", true, false, Call::Open, beside, ".tmp", ENOSPC, "フォルダ " + real.string() + ": " + full},
        {"the backup's disk full", true, false, Call::Write, beside, ".tmp", ENOSPC, "フォルダ " + real.string() + ": " + full},
        {"the file's disk full, in place", true, false, Call::Write, file.string(), "", ENOSPC, full},
        {"no inode for the new file", false, false, Call::Open, beside, ".tmp", ENOSPC, "フォルダ " + real.string() + ": " + full},
        {"the new file's disk full", false, false, Call::Write, beside, ".tmp", ENOSPC, full},
        {"the link's target's disk full", false, true, Call::Write, beside, ".tmp", ENOSPC, "ファイル " + file.string() + ": " + full},
        {"the rename refused", false, false, Call::Rename, beside, ".tmp", EROFS,
         "フォルダ " + real.string() + ": 読み取り専用のファイルシステムです。"},
    };
    const testsupport::PermissionsHold permissions;
    KD4_SKIP_UNLESS_HELD(permissions);
    archive::Writer a, b;
    a.String("old");
    b.String("new content");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(tmp.File("other.kdd"));
        ASSERT_TRUE(a.SaveAtomically(file));
        if (c.linked)
            fs::create_hard_link(file, tmp.File("other.kdd"));
        const fs::path saved = c.throughLink ? link : file;
        int error = 0;
        fs::path place;
        std::string text;
        {
            const testsupport::FailingCall failing(c.call, c.prefix, c.suffix, c.error, 1); // the old content goes back

            EXPECT_FALSE(b.SaveAtomically(saved, &error, &place));
            EXPECT_GE(failing.Failed(), 1);
            text = archive::SaveFailureText(saved, error, place);
        }
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(text.rfind(c.begins, 0), 0u) << text;
        if (c.error == ENOSPC) {
            EXPECT_NE(text.find(" のファイルシステム）"), std::string::npos) << text;
        }
        EXPECT_EQ(testsupport::ReadFileBytes(file), a.Data());
        EXPECT_EQ(testsupport::ListFiles(real), std::vector<std::string>{"p.kdd"});
    }
}

// A save in place killed while it wrote its backup under one name leaves a part of a backup beside
// that name; the next save under the file's other name, in another folder, removes it. So also
// without locks, when the killed save's number was taken again at once, by a process that started
// before the part was last written.
class KilledSavesPart : public ::testing::TestWithParam<bool> {};

TEST_P(KilledSavesPart, GoesWithTheNextSaveByAnyName)
{
    const testsupport::PermissionsHold permissions;
    KD4_SKIP_UNLESS_HELD(permissions);
    std::optional<testsupport::NoLocks> noLocks;
    if (!GetParam())
        noLocks.emplace();
    TempFolder tmp;
    const fs::path file = tmp.File("p.kdd");
    fs::create_directory(tmp.File("other"));
    const fs::path link = tmp.File("other") / "Copy.kdd";
    archive::Writer a;
    const std::string as(1 << 18, 'A');
    a.Bytes(as.data(), as.size());
    ASSERT_TRUE(a.SaveAtomically(file));
    fs::create_hard_link(file, link);
    const std::set<fs::path> notesBefore = NoteNames(); // other tests' may be there
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const rlimit limit{as.size() / 2, RLIM_INFINITY};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::signal(SIGXFSZ, SIG_DFL);
        a.SaveAtomically(link);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ);
    ASSERT_EQ(testsupport::ListFiles(tmp.File("other")).size(), 2u) << "the part of a backup";
    const Running reused;
    for (const std::string& name : testsupport::ListFiles(tmp.File("other")))
        if (name.ends_with(".tmp")) {
            const fs::path part = ReuseProcessNumber(tmp.File("other") / name, reused.pid);
            ASSERT_TRUE(testsupport::WriteFile(part, as.substr(0, 1000))); // changed after the number ran again
        }
    ASSERT_TRUE(a.SaveAtomically(file));
    EXPECT_EQ(testsupport::ListFiles(tmp.File("other")), (std::vector<std::string>{"Copy.kdd"}));
    EXPECT_EQ(testsupport::ListFiles(tmp.Path()), (std::vector<std::string>{"p.kdd"}));
    for (const fs::path& note : NoteNames()) // a stale one of a file of the same inode may go too
        EXPECT_TRUE(notesBefore.count(note)) << note << " is left";
}

INSTANTIATE_TEST_SUITE_P(Archive, KilledSavesPart, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "WithLocks" : "WithoutLocks"); });

// The backups a damaged file may be read from: those of ended saves on this machine and all of other
// machines, newest first; a finished save removes none of them. A save has ended when nobody holds
// its backup's lock, whatever runs under its process number now (after a reboot, or another
// user's process).
TEST(Archive, BackupsOfKilledSavesAreFoundNewestFirst)
{
    TempFolder tmp;
    const fs::path file = tmp.File("p.kdd");
    ASSERT_TRUE(testsupport::WriteFile(file, "damaged"));
    const std::string own = ".p.kdd." + HostName() + ".";
    const pid_t ended = [] {
        const pid_t child = ::fork();
        if (child == 0) ::_exit(0);
        ::waitpid(child, nullptr, 0);
        return child;
    }();
    const std::string older = own + std::to_string(ended) + ".0.bak";
    const std::string elsewhere = ".p.kdd.other.host.77.3.bak";
    const std::string reused = own + "1.0.bak"; // its number runs again: init, another user's
    const std::string running = own + std::to_string(ended) + ".1.bak";
    for (const std::string& name : {older, elsewhere, reused, std::string(".p.kdd.host.bak"),
                                    std::string(".p.kdd2.host.5.1.bak"), own + "9.1.tmp"})
        ASSERT_TRUE(testsupport::WriteFile(tmp.File(name), name));
    const int held = HeldFile(tmp.File(running), running);
    const auto now = fs::file_time_type::clock::now();
    fs::last_write_time(tmp.File(older), now - std::chrono::hours(3));
    fs::last_write_time(tmp.File(elsewhere), now - std::chrono::hours(2));
    fs::last_write_time(tmp.File(reused), now - std::chrono::hours(1));
    const std::vector<fs::path> left{tmp.File(reused), tmp.File(elsewhere), tmp.File(older)};
    EXPECT_EQ(archive::SaveBackups(file), left);

    archive::Writer w;
    w.String("whole");
    ASSERT_TRUE(w.SaveAtomically(file));
    EXPECT_EQ(archive::SaveBackups(file), left);
    EXPECT_TRUE(fs::exists(tmp.File(running))) << "a save under way elsewhere on this machine";
    ::close(held);
    EXPECT_EQ(archive::SaveBackups(file).front(), tmp.File(running)) << "that save was killed";
}

// The notes of backups by a file's identity lie in the home folder, which other machines may share:
// another machine's note names a device and inode of its own, so it neither offers that machine's
// backup here (a file here may have the same identity) nor goes when its backup is not here.
TEST(Archive, OtherMachinesNotesOfBackupsAreLeftAlone)
{
    TempFolder tmp;
    const fs::path file = tmp.File("p.kdd");
    ASSERT_TRUE(testsupport::WriteFile(file, "damaged"));
    const fs::path unrelated = tmp.File("unrelated.bak");
    ASSERT_TRUE(testsupport::WriteFile(unrelated, "another machine's project"));
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    const std::string identity = std::to_string(static_cast<unsigned long long>(st.st_dev)) + "-" +
                                 std::to_string(static_cast<unsigned long long>(st.st_ino));
    const fs::path notes = files::ProgramFolder() / "saves";
    fs::create_directories(notes);
    const fs::path there = notes / (identity + ".elsewhere.5.0");
    const fs::path gone = notes / (identity + ".elsewhere.5.1");
    fs::create_symlink(unrelated, there);
    fs::create_symlink("/nonexistent/.p.kdd.elsewhere.5.1.bak", gone);

    EXPECT_TRUE(archive::SaveBackups(file).empty());
    EXPECT_TRUE(fs::is_symlink(there));
    EXPECT_TRUE(fs::is_symlink(gone));
    fs::remove(there);
    fs::remove(gone);
}

// A read or a save that waits for another program (one that holds the file's lock, or one stopped
// in the middle of its save in place, also without locks) tells the wait watcher, with the file,
// all along, and gives up when the watcher says so: nothing read, nothing written, the file and
// the folder as they were. A wait that the watcher lets go on ends with the other's end.
struct WaitCase {
    const char* name;
    testsupport::OtherSaver::Kind other;
    bool locks;
};
void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.name; }

class WaitForAnotherProgram : public ::testing::TestWithParam<WaitCase> {};

TEST_P(WaitForAnotherProgram, IsToldAndCanBeGivenUp)
{
    std::optional<testsupport::NoLocks> noLocks;
    if (!GetParam().locks)
        noLocks.emplace();
    TempFolder tmp;
    const fs::path file = tmp.File("p.kdd");
    fs::create_directory(tmp.File("other"));
    const fs::path link = tmp.File("other") / "Copy.kdd";
    archive::Writer a, b, c;
    const std::string as(1 << 20, 'A'), bs(1 << 20, 'B');
    a.Bytes(as.data(), as.size());
    b.Bytes(bs.data(), bs.size());
    c.String("mine");
    ASSERT_TRUE(a.SaveAtomically(file));
    fs::create_hard_link(file, link);

    int told = 0, over = 0, giveUpAt = 0;
    std::set<fs::path> files;
    std::optional<testsupport::WaitWatched> watched;
    watched.emplace(archive::WaitWatcher{[&](const fs::path& f) {
                                             files.insert(f);
                                             return ++told < giveUpAt;
                                         },
                                         [&] { ++over; }});
    {
        const testsupport::OtherSaver other(GetParam().other, file, b);
        ASSERT_TRUE(other);
        const Bytes before = testsupport::ReadFileBytes(file).value_or(Bytes{});
        const std::vector<std::string> sideBefore = testsupport::ListFiles(tmp.Path());
        for (const fs::path& name : {file, link}) {
            SCOPED_TRACE(name);
            told = over = 0;
            giveUpAt = 5;
            files.clear();
            const files::FileContents read = archive::ReadSavedFile(name);
            EXPECT_EQ(read.error, files::ReadError::Canceled);
            EXPECT_EQ(told, 5);
            EXPECT_EQ(over, 1);
            EXPECT_EQ(files, std::set<fs::path>{name});

            told = over = 0;
            int error = 0;
            EXPECT_FALSE(c.SaveAtomically(name, &error));
            EXPECT_EQ(error, ECANCELED);
            EXPECT_EQ(told, 5);
            EXPECT_EQ(over, 1);
            EXPECT_EQ(testsupport::ReadFileBytes(file), before) << "written though given up";
            EXPECT_EQ(testsupport::ListFiles(tmp.Path()), sideBefore);
            EXPECT_EQ(testsupport::ListFiles(tmp.File("other")), std::vector<std::string>{"Copy.kdd"});
            EXPECT_NE(archive::SaveFailureText(name, error).find("取り消しました"), std::string::npos);
        }
        // Let go on, the wait lasts as long as the other: ended here, by the watcher itself.
        told = over = 0;
        giveUpAt = std::numeric_limits<int>::max();
        watched.reset();
        watched.emplace(archive::WaitWatcher{[&](const fs::path&) {
                                                 if (++told == 20)
                                                     ::kill(other.Pid(), SIGKILL);
                                                 return true;
                                             },
                                             [&] { ++over; }});
        const files::FileContents read = archive::ReadSavedFile(file);
        EXPECT_TRUE(read.ok());
        EXPECT_GE(told, 20);
        EXPECT_EQ(over, 1);
    }
    watched.reset();
    // A killed saver's backup is offered; the next save is whole.
    ASSERT_TRUE(c.SaveAtomically(link));
    EXPECT_EQ(testsupport::ReadFileBytes(file), c.Data());
    for (const fs::path& backup : archive::SaveBackups(file))
        fs::remove(backup);
}

INSTANTIATE_TEST_SUITE_P(
    Archive, WaitForAnotherProgram,
    ::testing::Values(WaitCase{"LockHeld", testsupport::OtherSaver::Kind::HoldsTheLock, true},
                      WaitCase{"SaverStopped", testsupport::OtherSaver::Kind::StoppedMidSave, true},
                      WaitCase{"SaverStoppedWithoutLocks", testsupport::OtherSaver::Kind::StoppedMidSave, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Side files keep the first 150 bytes of the file's name, cut where a character begins: a backup's
// name is valid text, and the backup is found. Backups that earlier versions named by cutting
// inside a character are found too.
TEST(Archive, SideFileNamesCutLongNamesWhereACharacterBegins)
{
    ASSERT_FALSE(files::ProgramFolder().empty()); // made here, not in the child under its size limit
    TempFolder tmp;
    for (const std::size_t lead : {0u, 1u, 2u}) {
        SCOPED_TRACE(lead);
        const std::string name = std::string(lead, 'x') + [] {
            std::string s;
            for (int i = 0; i < 80; ++i)
                s += "あ";
            return s;
        }() + ".kdd"; // 240 bytes and more: byte 150 falls inside a character for two of the three
        const fs::path file = tmp.File(name);
        archive::Writer a, b;
        a.String("whole");
        b.String(std::string(100, 'b'));
        ASSERT_TRUE(a.SaveAtomically(file));
        fs::create_hard_link(file, tmp.File("link" + std::to_string(lead)));
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const rlimit limit{50, RLIM_INFINITY}; // the backup is written whole, the file not
            ::setrlimit(RLIMIT_FSIZE, &limit);
            std::signal(SIGXFSZ, SIG_DFL);
            b.SaveAtomically(file);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "killed while it wrote";
        const std::vector<fs::path> backups = archive::SaveBackups(file);
        ASSERT_EQ(backups.size(), 1u);
        const std::string backup = backups.front().filename().string();
        const std::string kept = backup.substr(1, backup.find(".", 1 + 150 - 3) - 1);
        EXPECT_TRUE(name.starts_with(kept)) << backup;
        EXPECT_GE(kept.size(), 148u);
        EXPECT_LE(kept.size(), 150u);
        EXPECT_NE((static_cast<unsigned char>(name[kept.size()]) & 0xC0), 0x80) << "cut inside a character: " << backup;
        fs::remove(backups.front());

        // An earlier version's backup of a killed save, cut at byte 150.
        const std::string earlier = "." + name.substr(0, 150) + "." + backup.substr(1 + kept.size() + 1);
        ASSERT_TRUE(testsupport::WriteFile(tmp.File(earlier), "whole"));
        EXPECT_EQ(archive::SaveBackups(file), std::vector<fs::path>{tmp.File(earlier)});
        fs::remove(tmp.File(earlier));
    }
}

} // namespace
