// Every writer of the system (the report's PDF, a project save, a library write) into every kind
// of target, each beside cp: each ends as cp ends, the links, owners, groups, modes and other
// names as cp leaves them, and nothing lost that cp keeps.
#include "main/model/CKd4Doc.h"
#include "main/model/CurveLibrary.h"
#include "platform/archive/Archive.h"
#include "platform/files/Folders.h"
#include "platform/messages/MessageService.h"
#include "platform/text/Cp932.h"
#include "tests/support/Bounded.h"
#include "tests/support/FailingCall.h"
#include "tests/support/FifoReader.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/OtherUser.h"
#include "tests/support/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

namespace every_writer {

namespace fs = std::filesystem;

constexpr uid_t kOther = testsupport::kOtherUser; // another user and group than the writer's

enum class Writer { Cp, Pdf, Project, Library };

const char* NameOf(Writer w)
{
    switch (w) {
    case Writer::Cp: return "cp";
    case Writer::Pdf: return "zelva --pdf";
    case Writer::Project: return "project save";
    case Writer::Library: return "library write";
    }
    return "";
}

struct Case {
    const char* name;
    std::function<void(const fs::path& dir)> make; // the folder as the user has it
    std::string target;                             // relative to the folder; absolute as it is
    bool asAnother = false;                         // written by another user than root
    bool cpLoses = false;                           // cp fails part way and loses the old file
};

std::string Escaped(const std::string& bytes)
{
    std::string out;
    for (const unsigned char c : bytes) {
        if (c >= 0x20 && c < 0x7f) {
            out += static_cast<char>(c);
        } else {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        }
    }
    return out;
}

// What a folder holds after a writing: every name, what it is, and for files whose content they
// have (the old, the new or none), their owner, group, mode and number of names.
std::string Snapshot(const fs::path& dir)
{
    std::vector<std::string> lines;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const fs::path p = it->path();
        struct stat st {};
        if (::lstat(p.c_str(), &st) != 0)
            continue;
        std::string out = Escaped(p.lexically_relative(dir).string()) + ": ";
        if (S_ISLNK(st.st_mode)) {
            std::string to = fs::read_symlink(p).string();
            if (to.starts_with(dir.string()))
                to = "<folder>" + to.substr(dir.string().size());
            out += "link to " + Escaped(to);
        } else if (S_ISDIR(st.st_mode)) {
            out += "folder";
        } else if (S_ISREG(st.st_mode)) {
            const std::string content = testsupport::ReadFileText(p).value_or("?");
            out += content == "old" ? "old" : content.empty() ? "empty" : content.starts_with("fill") ? "fill" : "new";
            char attributes[64];
            std::snprintf(attributes, sizeof attributes, " %u:%u %04o %lu", st.st_uid, st.st_gid, st.st_mode & 07777,
                          static_cast<unsigned long>(st.st_nlink));
            out += attributes;
        } else {
            out += S_ISFIFO(st.st_mode) ? "pipe" : S_ISCHR(st.st_mode) ? "device" : "other";
        }
        lines.push_back(out + "\n");
    }
    std::sort(lines.begin(), lines.end());
    std::string all;
    for (const std::string& line : lines)
        all += line;
    return all;
}

// Runs `argv` and waits for it: its exit status, -1 when it ended otherwise.
int Run(const std::vector<std::string>& argv, const std::vector<std::string>& env = {})
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        for (const std::string& e : env)
            ::putenv(const_cast<char*>(e.c_str()));
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 2);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// What was written into standard output, read while the writer writes.
class Output {
public:
    Output()
    {
        if (::pipe(m_pipe) != 0)
            return;
        m_saved = ::dup(1);
        ::dup2(m_pipe[1], 1);
        ::close(m_pipe[1]);
        m_thread = std::thread([this] {
            char buf[65536];
            for (ssize_t n; (n = ::read(m_pipe[0], buf, sizeof buf)) != 0;)
                if (n > 0)
                    m_got.append(buf, static_cast<std::size_t>(n));
                else if (errno != EINTR)
                    break;
        });
    }
    std::string Take()
    {
        ::dup2(m_saved, 1);
        ::close(m_saved);
        m_thread.join();
        ::close(m_pipe[0]);
        return m_got;
    }

private:
    int m_pipe[2] = {-1, -1};
    int m_saved = -1;
    std::thread m_thread;
    std::string m_got;
};

// The writer's home: its own, with the program folder in it; a service account's that is not
// there (HOME=/nonexistent); one on a read-only file system, where no program folder can be made.
enum class Home { Own, Missing, ReadOnly };

const char* NameOf(Home h)
{
    switch (h) {
    case Home::Own: return "its own home";
    case Home::Missing: return "HOME=/nonexistent";
    case Home::ReadOnly: return "a read-only home";
    }
    return "";
}

// What the writers run and read (the new content, the report, a copy of the viewer) and where the
// folders they write in are made: in a folder the other user may enter, whatever the checkout's
// and the temporary folder's modes. `shared` is empty where there is none.
struct Place {
    fs::path shared;
    fs::path sources;
    fs::path zelva;

    fs::path Root() const { return shared.empty() ? testsupport::TempRoot() : shared; }
};

// The place of the tests that act as the other user: `skip` says why they cannot, where they
// cannot. The sources folder is the caller's to make in Root().
Place PlaceForOther(std::string& skip)
{
    Place place;
    skip = testsupport::CannotActAs(kOther);
    if (skip.empty() && (place.shared = testsupport::FolderReachedBy(kOther)).empty())
        skip = testsupport::NoFolderReachedBy(kOther);
    return place;
}

// The viewer as built may lie where the other user cannot go (a checkout under /root): a copy.
fs::path CopyOfZelva(const testsupport::TempFolder& sources)
{
    const fs::path copy = sources.File("zelva");
    fs::copy_file(ZELVA_EXE, copy);
    ::chmod(copy.c_str(), 0755);
    return copy;
}

// The writing of one writer into the case's target, in a child of its own, in a mount namespace
// of its own: "ok" or "failed", what came through standard output or a pipe, and the folder after.
// Starts with "skip: " where the case cannot be made here, with "unreached: " where the other
// user cannot reach what it needs (which user, which path).
std::string Write(const Case& c, Writer w, const Place& place, Home home = Home::Own)
{
    const fs::path& sources = place.sources;
    // Made here and removed here: the child's mounts go with its namespace.
    testsupport::TempFolder folder("kd4test-", place.Root());
    int report[2];
    if (::pipe(report) != 0)
        return "skip: no pipe";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(report[0]);
        const auto say = [&](const std::string& text) {
            (void)!::write(report[1], text.data(), text.size());
            ::_exit(0);
        };
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            say(std::string("skip: no mount namespace of its own (") + std::strerror(errno) + ")");
        ::umask(022);
        const fs::path dir = folder.File("d");
        fs::create_directories(dir);
        ::chmod(folder.Path().c_str(), 0755);
        const auto parts = [] { return ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count(); };
        const int before = parts();
        c.make(dir);
        std::string result;
        if (parts() != before)
            say("skip: the case cannot be made here");
        // The programs' folder of the writer, its own.
        fs::path program = folder.File("program");
        fs::create_directories(program);
        fs::path homeFolder = program;
        if (home == Home::Missing) {
            homeFolder = "/nonexistent";
        } else if (home == Home::ReadOnly) {
            homeFolder = folder.File("home");
            fs::create_directories(homeFolder);
            if (::mount("tmpfs", homeFolder.c_str(), "tmpfs", MS_RDONLY, "size=64k") != 0)
                say(std::string("skip: no read-only home (") + std::strerror(errno) + ")");
        }
        if (home != Home::Own)
            program = homeFolder / ".local/share/Kd4";
        if (c.asAnother) {
            ::chown(program.c_str(), kOther, kOther);
            ::chmod(folder.Path().c_str(), 0755);
            if (::setgroups(0, nullptr) != 0 || ::setresgid(kOther, kOther, kOther) != 0 ||
                ::setresuid(kOther, kOther, kOther) != 0)
                say("skip: cannot become user " + std::to_string(kOther) + " (" + std::strerror(errno) + ")");
            const struct {
                fs::path path;
                int mode;
            } needs[] = {{dir, X_OK}, {program, W_OK | X_OK}, {sources / "new", R_OK}, {sources / "r.out", R_OK},
                         {place.zelva, X_OK}};
            for (const auto& n : needs)
                // (a home that is missing or read-only has no program folder, on purpose)
                if ((home == Home::Own || n.path != program) && ::access(n.path.c_str(), n.mode) != 0)
                    say("unreached: " + testsupport::Unreached(kOther, n.path) + " (" + std::strerror(errno) + ")");
        }
        files::SetProgramFolder(program);
        const std::string target = c.target.starts_with("/") ? c.target : (dir / c.target).string();
        struct stat st {};
        std::optional<testsupport::FifoReader> reader;
        if (::lstat(target.c_str(), &st) == 0 && S_ISFIFO(st.st_mode))
            reader.emplace(target);
        Output out;
        bool ok = false;
        switch (w) {
        case Writer::Cp:
            // As POSIX has it: through a dangling link too.
            ok = Run({"cp", (sources / "new").string(), target}, {"POSIXLY_CORRECT=1"}) == 0;
            break;
        case Writer::Pdf:
            ok = Run({place.zelva.string(), "--pdf", target, (sources / "r.out").string()},
                     {"QT_QPA_PLATFORM=offscreen", "XDG_DATA_HOME=" + (home == Home::Own ? program.string() : ""),
                      "HOME=" + homeFolder.string()}) == 0;
            break;
        case Writer::Project: {
            msg::Recorder messages;
            CKd4Doc doc;
            doc.OnNewDocument();
            ok = doc.OnSaveDocument(target);
            break;
        }
        case Writer::Library: {
            msg::Recorder messages;
            static CurveData table[kMaxCurves];
            std::string error;
            ok = curvelib::WriteFile(table, 0, target, &error);
            break;
        }
        }
        const std::string through = out.Take() + (reader ? reader->Take() : std::string());
        result = ok ? "ok\n" : "failed\n";
        result += "through: " + std::string(through.empty() ? "nothing" : "new") + "\n";
        result += Snapshot(dir);
        say(result);
    }
    ::close(report[1]);
    std::string got;
    char buf[4096];
    for (ssize_t n; (n = ::read(report[0], buf, sizeof buf)) > 0;)
        got.append(buf, static_cast<std::size_t>(n));
    ::close(report[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return got.empty() ? "the writer's child ended without a word" : got;
}

void Old(const fs::path& p)
{
    fs::create_directories(p.parent_path());
    ASSERT_TRUE(testsupport::WriteFile(p, "old"));
}

void Mount(const char* options, const fs::path& at)
{
    fs::create_directories(at);
    ASSERT_EQ(::mount("tmpfs", at.c_str(), "tmpfs", 0, options), 0) << std::strerror(errno);
}

const std::vector<Case>& Cases()
{
    static const std::vector<Case> cases = {
        {"a relative link with .. after a folder link",
         [](const fs::path& d) {
             Old(d / "share/proj/archive/r.pdf");
             Old(d / "archive/r.pdf"); // where the link's text, cleaned, would lead
             fs::create_directories(d / "share/proj/reports");
             fs::create_directory_symlink("share/proj/reports", d / "reports");
             fs::create_symlink("../archive/r.pdf", d / "share/proj/reports/latest.pdf");
         },
         "reports/latest.pdf"},
        {"the same where the cleaned text leads to no folder",
         [](const fs::path& d) {
             Old(d / "share/proj/archive/r.pdf");
             fs::create_directories(d / "share/proj/reports");
             fs::create_directory_symlink("share/proj/reports", d / "reports");
             fs::create_symlink("../archive/r.pdf", d / "share/proj/reports/latest.pdf");
         },
         "reports/latest.pdf"},
        {"a chain of links, relative and absolute",
         [](const fs::path& d) {
             Old(d / "real/c.pdf");
             fs::create_symlink("b.pdf", d / "a.pdf");
             fs::create_symlink(d / "sub/b2.pdf", d / "b.pdf");
             fs::create_directories(d / "sub");
             fs::create_symlink("../real/c.pdf", d / "sub/b2.pdf");
         },
         "a.pdf"},
        {"a dangling link", [](const fs::path& d) { fs::create_directories(d / "real"); fs::create_symlink("real/new.pdf", d / "a.pdf"); },
         "a.pdf"},
        {"a link loop",
         [](const fs::path& d) {
             fs::create_symlink("l2", d / "l1");
             fs::create_symlink("l1", d / "l2");
         },
         "l1"},
        {"a name that is no UTF-8 (CP932)", [](const fs::path& d) { Old(d / "\x93\xfa\x96\x7b.pdf"); }, "\x93\xfa\x96\x7b.pdf"},
        {"another user's file",
         [](const fs::path& d) {
             Old(d / "r.pdf");
             ::chown((d / "r.pdf").c_str(), kOther, kOther);
             ::chmod((d / "r.pdf").c_str(), 0640);
         },
         "r.pdf"},
        {"a file shared through its group",
         [](const fs::path& d) {
             ::chmod(d.c_str(), 0777);
             Old(d / "r.pdf");
             ::chown((d / "r.pdf").c_str(), 0, kOther);
             ::chmod((d / "r.pdf").c_str(), 0664);
         },
         "r.pdf", true},
        {"a file with another hard link",
         [](const fs::path& d) {
             Old(d / "r.pdf");
             fs::create_directories(d / "elsewhere");
             fs::create_hard_link(d / "r.pdf", d / "elsewhere/r.pdf");
         },
         "r.pdf"},
        {"a writable file in a folder nobody may write (555)",
         [](const fs::path& d) {
             Old(d / "ro/r.pdf");
             ::chmod((d / "ro/r.pdf").c_str(), 0666);
             ::chmod((d / "ro").c_str(), 0555);
         },
         "ro/r.pdf", true},
        {"another user's 666 file in a sticky folder",
         [](const fs::path& d) {
             Old(d / "tmp/r.pdf");
             ::chmod((d / "tmp/r.pdf").c_str(), 0666);
             ::chmod((d / "tmp").c_str(), 01777);
         },
         "tmp/r.pdf", true},
        {"a bind-mounted file",
         [](const fs::path& d) {
             Old(d / "r.pdf");
             Old(d / "../elsewhere.pdf");
             ASSERT_EQ(::mount((d / "../elsewhere.pdf").c_str(), (d / "r.pdf").c_str(), nullptr, MS_BIND, nullptr), 0)
                 << std::strerror(errno);
         },
         "r.pdf"},
        {"a pipe", [](const fs::path& d) { ASSERT_EQ(::mkfifo((d / "p").c_str(), 0666), 0); }, "p"},
        {"a device in a private /dev",
         [](const fs::path& d) {
             Mount("size=64k,mode=0755", d / "dev");
             ASSERT_EQ(::mknod((d / "dev/null").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0) << std::strerror(errno);
         },
         "dev/null"},
        {"standard output", [](const fs::path&) {}, "/dev/stdout"},
        {"a full disk",
         [](const fs::path& d) {
             Mount("size=64k", d / "full");
             Old(d / "full/r.pdf");
             const std::string fill = "fill" + std::string(4092, 'f'); // a page each, to the last
             for (int i = 0; testsupport::WriteFile(d / "full" / ("fill" + std::to_string(i)), fill); ++i) {
             }
             // The one that did not fit, whatever part of it did.
             std::error_code ec;
             for (int i = 0; fs::exists(d / "full" / ("fill" + std::to_string(i))); ++i)
                 if (fs::file_size(d / "full" / ("fill" + std::to_string(i)), ec) != fill.size())
                     fs::remove(d / "full" / ("fill" + std::to_string(i)), ec);
         },
         "full/r.pdf", false, true},
        {"a read-only file system",
         [](const fs::path& d) {
             Mount("size=64k", d / "ro");
             Old(d / "ro/r.pdf");
             ASSERT_EQ(::mount("tmpfs", (d / "ro").c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=64k"), 0);
         },
         "ro/r.pdf"},
    };
    return cases;
}

// Each writer, with its own home, a service account's that is not there, or a read-only one (no
// program folder to note a backup in): an auxiliary folder is never a reason to fail what cp does.
TEST(EveryWriter, WritesEveryTargetAsCpDoesAndLosesNothing)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the targets (other owners, mounts, devices) are made as root only";
    testsupport::TempProgramFolder program;
    // The other user's cases where it can be had, each skipped by name where it cannot.
    std::string another;
    Place place = PlaceForOther(another);
    testsupport::TempFolder sources("kd4test-", place.Root());
    place.sources = sources.Path();
    ASSERT_TRUE(testsupport::WriteFile(sources.File("new"), std::string(100000, 'n')));
    ASSERT_TRUE(testsupport::WriteFile(sources.File("r.out"), text::Cp932("@Title;Section=1;Text=報告;\r\n本文\r\n")));
    ::chmod(sources.Path().c_str(), 0755);
    place.zelva = CopyOfZelva(sources);
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        if (c.asAnother && !another.empty()) {
            std::printf("[ SKIPPED  ] %s: %s\n", c.name, another.c_str());
            continue;
        }
        const std::string cp = Write(c, Writer::Cp, place);
        if (cp.starts_with("skip: ")) {
            std::printf("[ SKIPPED  ] %s: %s\n", c.name, cp.c_str() + 6);
            continue;
        }
        if (cp.starts_with("unreached: ")) {
            ADD_FAILURE() << cp.substr(11);
            continue;
        }
        for (const auto& [w, home] : {std::pair{Writer::Pdf, Home::Own}, {Writer::Project, Home::Own}, {Writer::Library, Home::Own},
                                      {Writer::Pdf, Home::Missing}, {Writer::Project, Home::Missing},
                                      {Writer::Library, Home::Missing}, {Writer::Pdf, Home::ReadOnly},
                                      {Writer::Library, Home::ReadOnly}}) {
            SCOPED_TRACE(std::string(NameOf(w)) + ", " + NameOf(home));
            const std::string got = Write(c, w, place, home);
            if (got.starts_with("skip: ")) {
                std::printf("[ SKIPPED  ] %s, %s: %s\n", c.name, NameOf(home), got.c_str() + 6);
                continue;
            }
            if (!c.cpLoses) {
                EXPECT_EQ(got, cp);
                continue;
            }
            // cp truncates the file and fails part way; the writers fail and keep it whole.
            EXPECT_TRUE(cp.starts_with("failed\n")) << cp;
            EXPECT_TRUE(got.starts_with("failed\n")) << got;
            EXPECT_NE(got.find("full/r.pdf: old"), std::string::npos) << got;
        }
    }
}

// The targets a writer writes over in place, and who writes them.
struct InPlaceCase {
    const char* name;
    std::function<void(const fs::path& dir)> make;
    std::string target;
    bool asAnother;
    bool backedUp; // a backup beside it keeps the earlier content during the copy
};

const std::vector<InPlaceCase>& InPlaceCases()
{
    const auto made = [](const char* name) {
        const auto found = std::find_if(Cases().begin(), Cases().end(), [&](const Case& c) { return std::strcmp(c.name, name) == 0; });
        return found->make;
    };
    static const std::vector<InPlaceCase> cases = {
        {"a writable file in a folder nobody may write (555)", made("a writable file in a folder nobody may write (555)"),
         "ro/r.pdf", true, false},
        {"a file shared through its group", made("a file shared through its group"), "r.pdf", true, true},
        {"another user's 666 file in a sticky folder", made("another user's 666 file in a sticky folder"), "tmp/r.pdf",
         true, true},
        {"a file with another hard link", made("a file with another hard link"), "r.pdf", false, true},
    };
    return cases;
}

// Forks a child that becomes the case's writer, with its own program folder and temporary folder
// under `folder`, and runs `run` there; its standard error goes to `said`. The child's process.
pid_t StartAs(const InPlaceCase& c, const fs::path& folder, const fs::path& said, const std::function<int()>& run)
{
    const fs::path program = folder / "program", temp = folder / "temp";
    fs::create_directories(program);
    fs::create_directories(temp);
    for (const fs::path& p : {folder, program, temp}) {
        ::chmod(p.c_str(), 0755);
        if (c.asAnother)
            ::chown(p.c_str(), kOther, kOther);
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int err = ::open(said.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        ::dup2(err, 2);
        if (c.asAnother && (::setgroups(0, nullptr) != 0 || ::setresgid(kOther, kOther, kOther) != 0 ||
                            ::setresuid(kOther, kOther, kOther) != 0))
            ::_exit(77);
        ::setenv("TMPDIR", temp.c_str(), 1);
        ::setenv("HOME", program.c_str(), 1);
        ::setenv("XDG_DATA_HOME", program.c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        files::SetProgramFolder(program);
        ::_exit(run());
    }
    return pid;
}

// Ended by SIGTERM while it copies the whole content into the target (stopped at its first write
// there), a writing says that the file is incomplete and where the way back is: the backup (the
// file's owner reads it, as the file), or the whole new content in the temporary folder where
// nothing may be made beside the file. The next writing of the file, by any program, ends whole
// and removes the backup.
TEST(EveryWriter, ASignalDuringTheCopyIsSaidAndTheBackupIsTheOwnersTillTheFileIsWhole)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the targets (other owners) are made as root only";
    std::string another;
    const Place place = PlaceForOther(another);
    testsupport::TempFolder sources("kd4test-", place.Root());
    ASSERT_TRUE(testsupport::WriteFile(sources.File("r.out"), text::Cp932("@Title;Section=1;Text=報告;\r\n本文\r\n")));
    ::chmod(sources.Path().c_str(), 0755);
    const fs::path zelva = CopyOfZelva(sources);
    for (const InPlaceCase& c : InPlaceCases()) {
        if (c.asAnother && !another.empty()) {
            std::printf("[ SKIPPED  ] %s: %s\n", c.name, another.c_str());
            continue;
        }
        for (const Writer w : {Writer::Project, Writer::Library}) {
            SCOPED_TRACE(std::string(c.name) + ", " + NameOf(w));
            testsupport::TempFolder folder("kd4test-", place.Root());
            const fs::path dir = folder.File("d");
            fs::create_directories(dir);
            ::chmod(folder.Path().c_str(), 0755);
            c.make(dir);
            const fs::path target = dir / c.target;
            struct stat before {};
            ASSERT_EQ(::stat(target.c_str(), &before), 0);
            const fs::path said = folder.File("said");
            const pid_t child = StartAs(c, folder.File("w"), said, [&] {
                const testsupport::FailingCall stall(testsupport::FailingCall::Call::Write, target.string(), "",
                                                     testsupport::FailingCall::kStall, 1);
                msg::Recorder messages;
                if (w == Writer::Project) {
                    CKd4Doc doc;
                    doc.OnNewDocument();
                    return doc.OnSaveDocument(target) ? 0 : 1;
                }
                static CurveData table[kMaxCurves];
                return curvelib::WriteFile(table, 0, target.string()) ? 0 : 1;
            });
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, WUNTRACED), child);
            if (WIFEXITED(status) && WEXITSTATUS(status) == 77) {
                std::printf("[ SKIPPED  ] %s: cannot become another user\n", c.name);
                break;
            }
            ASSERT_TRUE(WIFSTOPPED(status)) << "stopped in the copy";
            ::kill(child, SIGTERM);
            ::kill(child, SIGCONT);
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
            const std::string text = testsupport::ReadFileText(said).value_or("");
            EXPECT_NE(text.find(target.string() + "\n"), std::string::npos) << text;
            EXPECT_NE(text.find("このファイルは不完全です。"), std::string::npos) << text;
            const std::vector<fs::path> backups = archive::SaveBackups(target);
            if (c.backedUp) {
                ASSERT_EQ(backups.size(), 1u);
                EXPECT_NE(text.find(fs::absolute(backups[0]).string()), std::string::npos) << text;
                EXPECT_EQ(testsupport::ReadFileText(backups[0]), "old");
                struct stat kept {};
                ASSERT_EQ(::stat(backups[0].c_str(), &kept), 0);
                EXPECT_EQ(kept.st_mode & 07777, before.st_mode & 0666) << "the file's mode";
                if (!c.asAnother || before.st_gid == kOther) {
                    EXPECT_EQ(kept.st_gid, before.st_gid) << "the file's group, where the writer is in it";
                }
            } else {
                EXPECT_EQ(backups, std::vector<fs::path>{});
                // The whole content, named.
                const std::size_t at = text.find(folder.File("w/temp").string());
                ASSERT_NE(at, std::string::npos) << text;
                const fs::path whole = text.substr(at, text.find('\n', at) - at);
                EXPECT_GT(fs::file_size(whole), 0u) << whole;
            }
            // The next writing, of the PDF, ends whole and takes the backup away.
            const pid_t next = StartAs(c, folder.File("w"), said, [&] {
                ::execl(zelva.c_str(), zelva.c_str(), "--pdf", target.c_str(), sources.File("r.out").c_str(), nullptr);
                return 127;
            });
            ASSERT_EQ(::waitpid(next, &status, 0), next);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << testsupport::ReadFileText(said).value_or("");
            EXPECT_TRUE(testsupport::ReadFileText(target).value_or("").starts_with("%PDF-"));
            EXPECT_EQ(archive::SaveBackups(target), std::vector<fs::path>{});
        }
    }
}

// A report long enough that its PDF takes a while to write.
void WriteLongReport(const fs::path& file)
{
    std::string report = "@Contents_Begin;\r\n@Head=Contents;\r\n@Contents_End;\r\n";
    for (int i = 0; i < 40000; ++i)
        report += "@Title;Section=1;Text=見出し " + std::to_string(i) + "\r\n本文\r\n";
    ASSERT_TRUE(testsupport::WriteFile(file, text::Cp932(report)));
}

// zelva --pdf over a file in place (nothing may be made beside it), stopped as soon as its writing
// began, then ended by SIGTERM or left without memory: the earlier file stays as it was, and only
// what failed is said.
TEST(EveryWriter, ASignalOrNoMemoryBeforeTheCopyKeepsTheEarlierPdf)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the targets (other owners) are made as root only";
    std::string another;
    const Place place = PlaceForOther(another);
    if (!another.empty())
        GTEST_SKIP() << another;
    testsupport::TempFolder sources("kd4test-", place.Root());
    WriteLongReport(sources.File("long.out"));
    ::chmod(sources.Path().c_str(), 0755);
    const fs::path zelva = CopyOfZelva(sources);
    const InPlaceCase& c = InPlaceCases().front();
    for (const bool signal : {true, false}) {
        SCOPED_TRACE(signal ? "SIGTERM" : "no memory");
        if (!signal && !testsupport::AddressLimitWorks()) {
            std::printf("[ SKIPPED  ] no memory: a sanitizer's runtime cannot work under an address-space limit\n");
            continue;
        }
        testsupport::TempFolder folder("kd4test-", place.Root());
        const fs::path dir = folder.File("d");
        fs::create_directories(dir);
        ::chmod(folder.Path().c_str(), 0755);
        c.make(dir);
        const fs::path target = dir / c.target, said = folder.File("said"), temp = folder.File("w/temp");
        const pid_t child = StartAs(c, folder.File("w"), said, [&] {
            ::execl(zelva.c_str(), zelva.c_str(), "--pdf", target.c_str(), sources.File("long.out").c_str(), nullptr);
            return 127;
        });
        struct Reaped {
            pid_t pid;
            bool done = false;
            ~Reaped()
            {
                if (!done) {
                    ::kill(pid, SIGKILL);
                    ::waitpid(pid, nullptr, 0);
                }
            }
        } reaped{child};
        // Its writing began: the file written over (earlier), or its content begun aside.
        const auto aside = [&] {
            std::vector<std::string> names = testsupport::ListFiles(temp);
            std::erase_if(names, [](const std::string& n) { return !n.starts_with(".r.pdf."); });
            return names;
        };
        const auto begun = [&] {
            std::error_code ec;
            return fs::file_size(target, ec) != 3 || !aside().empty();
        };
        int status = 0;
        while (!begun() && ::waitpid(child, &status, WNOHANG) == 0)
            ::usleep(1000);
        ASSERT_EQ(::kill(child, SIGSTOP), 0) << "ended before its writing began";
        ASSERT_EQ(::waitpid(child, &status, WUNTRACED), child);
        if (signal) {
            ::kill(child, SIGTERM);
        } else {
            // What it holds now, and not a page more.
            std::string statusText = testsupport::ReadFileText("/proc/" + std::to_string(child) + "/status").value_or("");
            const std::size_t at = statusText.find("VmSize:");
            ASSERT_NE(at, std::string::npos);
            const rlim_t held = std::stoull(statusText.substr(at + 7)) * 1024;
            // Set by its own user, who may lower its limits.
            const pid_t setter = ::fork();
            if (setter == 0) {
                const rlimit limit{held, held};
                ::_exit(::setgroups(0, nullptr) == 0 && ::setresgid(kOther, kOther, kOther) == 0 &&
                                ::setresuid(kOther, kOther, kOther) == 0 && ::prlimit(child, RLIMIT_AS, &limit, nullptr) == 0 ? 0 : 1);
            }
            int set = 0;
            ::waitpid(setter, &set, 0);
            ASSERT_TRUE(WIFEXITED(set) && WEXITSTATUS(set) == 0) << "the limit not set";
        }
        ::kill(child, SIGCONT);
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        reaped.done = true;
        const std::string text = testsupport::ReadFileText(said).value_or("");
        if (signal) {
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << text;
        } else {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << text;
            EXPECT_NE(text.find("メモリが足りません。"), std::string::npos) << text;
        }
        EXPECT_EQ(text.find("不完全"), std::string::npos) << text;
        EXPECT_EQ(testsupport::ReadFileText(target), "old");
        EXPECT_EQ(aside(), std::vector<std::string>{});
    }
}

// Two users of one program folder shared through its group (2775), each starting under umask 077:
// the folders the first one's start makes there (work/, saves/) let the second calculate and write
// the group's library in place as well.
TEST(EveryWriter, TwoUsersOfOneProgramFolderBothWorkThere)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the users are made as root only";
    std::string another;
    const Place place = PlaceForOther(another);
    if (!another.empty())
        GTEST_SKIP() << another;
    testsupport::TempFolder folder("kd4test-", place.Root());
    ::chmod(folder.Path().c_str(), 0755);
    const fs::path program = folder.File("Kd4"), library = program / "elogp_In_SI.dat";
    fs::create_directories(program);
    ASSERT_EQ(::chown(program.c_str(), 0, kOther), 0);
    ASSERT_EQ(::chmod(program.c_str(), 02775), 0);
    ASSERT_TRUE(testsupport::WriteFile(library, "old"));
    ASSERT_EQ(::chown(library.c_str(), 0, kOther), 0);
    ASSERT_EQ(::chmod(library.c_str(), 0664), 0);
    for (const uid_t user : {kOther - 1, kOther}) {
        SCOPED_TRACE("user " + std::to_string(user));
        const pid_t child = ::fork();
        if (child == 0) {
            ::umask(077);
            if (::setgroups(0, nullptr) != 0 || ::setresgid(kOther, kOther, kOther) != 0 ||
                ::setresuid(user, user, user) != 0)
                ::_exit(77);
            files::SetProgramFolder(program);
            if (files::WorkFolder().empty())
                ::_exit(2);
            msg::Recorder messages;
            static CurveData table[kMaxCurves];
            std::string error;
            if (!curvelib::WriteFile(table, 0, library.string(), &error)) {
                std::fprintf(stderr, "%s\n", error.c_str());
                ::_exit(3);
            }
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        if (WIFEXITED(status) && WEXITSTATUS(status) == 77)
            GTEST_SKIP() << "cannot become another user";
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << (WEXITSTATUS(status) == 2 ? "no work folder" : "the library not written");
    }
    for (const char* made : {"work", "saves"}) {
        struct stat st {};
        if (::stat((program / made).c_str(), &st) == 0) {
            EXPECT_EQ(st.st_mode & 070, 070u) << made << " lets the group work there";
        }
    }
}

} // namespace every_writer
