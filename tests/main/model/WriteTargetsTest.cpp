// Every writer of the system (the report's PDF, a project save, a library write) into every kind
// of target, each beside cp: each ends as cp ends, the links, owners, groups, modes and other
// names as cp leaves them, and nothing lost that cp keeps.
#include "main/model/CKd4Doc.h"
#include "main/model/CurveLibrary.h"
#include "platform/files/Folders.h"
#include "platform/messages/MessageService.h"
#include "platform/text/Cp932.h"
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

// What the writers run and read (the new content, the report, a copy of the viewer) and where the
// folders they write in are made: in a folder the other user may enter, whatever the checkout's
// and the temporary folder's modes. `shared` is empty where there is none.
struct Place {
    fs::path shared;
    fs::path sources;
    fs::path zelva;
};

// The writing of one writer into the case's target, in a child of its own, in a mount namespace
// of its own: "ok" or "failed", what came through standard output or a pipe, and the folder after.
// Starts with "skip: " where the case cannot be made here, with "unreached: " where the other
// user cannot reach what it needs (which user, which path).
std::string Write(const Case& c, Writer w, const Place& place)
{
    const fs::path& sources = place.sources;
    // Made here and removed here: the child's mounts go with its namespace.
    testsupport::TempFolder folder("kd4test-", place.shared.empty() ? testsupport::TempRoot() : place.shared);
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
        const fs::path program = folder.File("program");
        fs::create_directories(program);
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
                if (::access(n.path.c_str(), n.mode) != 0)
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
                     {"QT_QPA_PLATFORM=offscreen", "XDG_DATA_HOME=" + program.string(), "HOME=" + program.string()}) == 0;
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

TEST(EveryWriter, WritesEveryTargetAsCpDoesAndLosesNothing)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the targets (other owners, mounts, devices) are made as root only";
    testsupport::TempProgramFolder program;
    // The other user's cases where it can be had, each skipped by name where it cannot.
    std::string another = testsupport::CannotActAs(kOther);
    Place place;
    if (another.empty() && (place.shared = testsupport::FolderReachedBy(kOther)).empty())
        another = testsupport::NoFolderReachedBy(kOther);
    testsupport::TempFolder sources("kd4test-", place.shared.empty() ? testsupport::TempRoot() : place.shared);
    place.sources = sources.Path();
    ASSERT_TRUE(testsupport::WriteFile(sources.File("new"), std::string(100000, 'n')));
    ASSERT_TRUE(testsupport::WriteFile(sources.File("r.out"), text::Cp932("@Title;Section=1;Text=報告;\r\n本文\r\n")));
    // The viewer as built may lie where the other user cannot go (a checkout under /root): a copy.
    place.zelva = sources.File("zelva");
    fs::copy_file(ZELVA_EXE, place.zelva);
    ::chmod(place.zelva.c_str(), 0755);
    ::chmod(sources.Path().c_str(), 0755);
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
        for (const Writer w : {Writer::Pdf, Writer::Project, Writer::Library}) {
            SCOPED_TRACE(NameOf(w));
            const std::string got = Write(c, w, place);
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

} // namespace every_writer
