// Files written aside and put in place as the system's own file tools write them: through links,
// into devices and pipes, under any name the file system takes, never over a file the user may not
// write, and never taking a live writer's file aside for a dead one's.
#include "SampleReport.h"

#include "tests/support/FailingCall.h"
#include "tests/support/FifoReader.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/NeededTool.h"
#include "tests/support/ProgramOutput.h"
#include "tests/support/PermissionsHold.h"
#include "viewer/markup/ReportDocument.h"
#include "viewer/render/FileAside.h"
#include "viewer/render/PdfExport.h"

#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

QString Name(const fs::path& p)
{
    return QFile::decodeName(p.c_str());
}

// Writes `text` through a FileAside to `target` and puts it in place; the errno of a failure.
int WriteAside(const fs::path& target, const std::string& text)
{
    render::FileAside out(Name(target));
    if (!out.isOpen())
        return out.ErrorNumber();
    out.write(text.data(), static_cast<qint64>(text.size()));
    return out.Commit() ? 0 : out.ErrorNumber();
}

// Every file aside under `folder` (".tmp", and ".part" of earlier versions), its subfolders included.
std::vector<std::string> Parts(const fs::path& folder)
{
    std::vector<std::string> parts;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        if (e.path().filename().string().ends_with(".tmp") || e.path().filename().string().ends_with(".part"))
            parts.push_back(e.path().string());
    return parts;
}

// A chain of links is followed to the file it ends at, which gets the new content; every link
// stays a link. A chain that ends nowhere makes the file it names.
TEST(FileAside, WritesThroughEveryLinkIntoTheFileTheChainEndsAt)
{
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> links; // name → what it points at
        std::string last;                                       // the file written
        bool there;                                             // the last file is there before
    };
    const Case cases[] = {
        {"two relative links", {{"out.pdf", "b.pdf"}, {"b.pdf", "real/r.pdf"}}, "real/r.pdf", true},
        {"a link into another folder whose target links back up",
         {{"out.pdf", "real/b.pdf"}, {"real/b.pdf", "../deep/c.pdf"}, {"deep/c.pdf", "r.pdf"}},
         "deep/r.pdf",
         true},
        {"an absolute link to a relative one", {{"out.pdf", "@/b.pdf"}, {"b.pdf", "real/r.pdf"}}, "real/r.pdf", true},
        {"a chain that ends at no file yet", {{"out.pdf", "b.pdf"}, {"b.pdf", "real/new.pdf"}}, "real/new.pdf", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempFolder dir;
        fs::create_directories(dir.File("real"));
        fs::create_directories(dir.File("deep"));
        for (const auto& [link, to] : c.links) {
            const std::string target = to.starts_with("@") ? dir.Path().string() + to.substr(1) : to;
            fs::create_symlink(target, dir.File(link));
        }
        if (c.there) {
            ASSERT_TRUE(testsupport::WriteFile(dir.File(c.last), "old"));
        }
        ASSERT_EQ(WriteAside(dir.File("out.pdf"), "new"), 0);
        EXPECT_EQ(testsupport::ReadFileText(dir.File(c.last)).value_or(""), "new");
        for (const auto& [link, to] : c.links)
            EXPECT_TRUE(fs::is_symlink(dir.File(link))) << link << " is still a link";
        EXPECT_EQ(Parts(dir.Path()), std::vector<std::string>{});
    }
}

// Any name the file system takes is written under: the file aside takes a shorter name, whatever
// the process number.
TEST(FileAside, TakesEveryNameTheFileSystemTakes)
{
    auto kanji = [](int n) {
        std::string text;
        for (int i = 0; i < n; ++i)
            text += "漢";
        return text;
    };
    const std::string names[] = {
        kanji(80) + ".pdf",                         // 244 bytes
        std::string(251, 'a') + ".pdf",             // 255 bytes, the most a name may have
        std::string(146, 'b') + kanji(30) + ".pdf", // a character across the 150th byte
        "[a]*?{b}.pdf",                             // what a pattern would take for its own
    };
    testsupport::TempFolder dir;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(testsupport::WriteFile(dir.File(name), "old"));
        {
            render::FileAside out(Name(dir.File(name)));
            ASSERT_TRUE(out.isOpen()) << out.Failure().toStdString();
            EXPECT_LE(QFile::encodeName(fs::path(out.Aside().toStdString()).filename().c_str()).size(), 255);
            // It is found again as this writer's, not as a name of some other file.
            EXPECT_EQ(Parts(dir.Path()).size(), 1u);
            out.write("new", 3);
            ASSERT_TRUE(out.Commit()) << out.Failure().toStdString();
        }
        EXPECT_EQ(testsupport::ReadFileText(dir.File(name)).value_or(""), "new");
        EXPECT_EQ(Parts(dir.Path()), std::vector<std::string>{});
    }
}

// A target that is no regular file (a pipe, a device) is written into and stays what it is; a
// folder is refused as one.
TEST(FileAside, WritesIntoWhatIsNoRegularFileAndRefusesAFolder)
{
    testsupport::TempFolder dir;
    const fs::path fifo = dir.File("pipe.pdf");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    {
        testsupport::FifoReader reader(fifo);
        const int error = WriteAside(fifo, "new");
        EXPECT_EQ(reader.Take(), "new");
        EXPECT_EQ(error, 0);
    }
    struct stat st {};
    ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "still the pipe";

    // A device of its own, where one can be made (the machine's own are not the test's to risk).
    const fs::path null = dir.File("null.pdf");
    const bool device = ::mknod(null.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    const int probe = device ? ::open(null.c_str(), O_WRONLY | O_CLOEXEC) : -1;
    if (probe >= 0) {
        ::close(probe);
        EXPECT_EQ(WriteAside(null, "new"), 0);
        ASSERT_EQ(::lstat(null.c_str(), &st), 0);
        EXPECT_TRUE(S_ISCHR(st.st_mode)) << "still the device";
    } else {
        std::cout << "no device can be made and opened here: its case not run\n";
    }

    fs::create_directories(dir.File("folder"));
    for (const char* name : {"folder", "folder/"}) {
        SCOPED_TRACE(name);
        render::FileAside out(Name(dir.Path() / name));
        EXPECT_FALSE(out.isOpen());
        EXPECT_TRUE(out.Failure().contains(QStringLiteral("同じ名前のフォルダがあります"))) << out.Failure().toStdString();
    }
    EXPECT_EQ(Parts(dir.Path()), std::vector<std::string>{});
}

// A pipe whose reader leaves before the end fails the writing with the reason, and the program
// goes on.
TEST(FileAside, APipeWhoseReaderLeavesIsSaidAndEndsNothing)
{
    testsupport::TempFolder dir;
    const fs::path fifo = dir.File("pipe.pdf");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    testsupport::FifoReader reader(fifo, 1);
    render::FileAside out(Name(fifo));
    ASSERT_TRUE(out.isOpen());
    const std::string text(4 << 20, 'x'); // more than a pipe holds
    out.write(text.data(), static_cast<qint64>(text.size()));
    EXPECT_FALSE(out.Commit());
    EXPECT_EQ(reader.Take(), "x");
    EXPECT_EQ(out.ErrorNumber(), EPIPE);
    EXPECT_TRUE(out.Failure().endsWith(QStringLiteral("\n書き込み先を読むプログラムがありません。"))) << out.Failure().toStdString();
    sigset_t pending;
    ASSERT_EQ(::sigpending(&pending), 0);
    EXPECT_EQ(sigismember(&pending, SIGPIPE), 0) << "the signal of the write is left for the program";
}

// A report written while it is laid out into a pipe comes whole, its contents first, as it comes
// into a file.
TEST(FileAside, AReportWrittenIntoAPipeComesWholeInItsOrder)
{
    testsupport::TempFolder dir;
    const auto doc = markup::Load(sample::WriteReport(dir.Path(), 40));
    ASSERT_TRUE(doc);
    QString error;
    ASSERT_TRUE(render::WritePdfWhileLayingOut(*doc, Name(dir.File("file.pdf")), &error)) << error.toStdString();
    const std::string file = testsupport::ReadFileText(dir.File("file.pdf")).value_or("");
    const fs::path fifo = dir.File("pipe.pdf");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    testsupport::FifoReader reader(fifo);
    const bool written = render::WritePdfWhileLayingOut(*doc, Name(fifo), &error);
    const std::string piped = reader.Take();
    ASSERT_TRUE(written) << error.toStdString();
    ASSERT_TRUE(piped.starts_with("%PDF-")) << piped.size() << " bytes";
    EXPECT_TRUE(piped.ends_with("%%EOF\n"));
    // The same pages in the same order.
    ASSERT_TRUE(testsupport::WriteFile(dir.File("piped.pdf"), piped));
    const auto fileText = testsupport::ProgramOutput("pdftotext", {dir.File("file.pdf").string(), "-"});
    const auto pipedText = testsupport::ProgramOutput("pdftotext", {dir.File("piped.pdf").string(), "-"});
    KD4_NEED_TOOL(fileText && pipedText, "pdftotext");
    EXPECT_GT(file.size(), 0u);
    EXPECT_EQ(*pipedText, *fileText);
}

// A file the user may not write is refused with the reason, and left as it was, also through a
// link.
TEST(FileAside, AWriteProtectedFileIsRefusedAndKept)
{
    const testsupport::PermissionsHold permissions;
    KD4_SKIP_UNLESS_HELD(permissions);
    testsupport::TempFolder dir;
    ASSERT_TRUE(testsupport::WriteFile(dir.File("r.pdf"), "old"));
    fs::permissions(dir.File("r.pdf"), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::create_symlink("r.pdf", dir.File("link.pdf"));
    for (const char* name : {"r.pdf", "link.pdf"}) {
        SCOPED_TRACE(name);
        render::FileAside out(Name(dir.File(name)));
        EXPECT_FALSE(out.isOpen());
        EXPECT_FALSE(out.Commit());
        EXPECT_TRUE(out.Failure().contains(QStringLiteral("書き込みの権限がありません"))) << out.Failure().toStdString();
        EXPECT_EQ(testsupport::ReadFileText(dir.File("r.pdf")).value_or(""), "old");
        EXPECT_EQ(Parts(dir.Path()), std::vector<std::string>{});
    }
}

// Where no file may be made beside the target (a folder the user may not write), the target itself
// is written over as cp writes it, but only once the whole content is there, in the temporary
// folder: a failure before (that folder full) leaves the earlier file as it was, and only a write
// that fails during the copy says that the file is incomplete. Nothing is left anywhere.
TEST(FileAside, WhereNothingMayBeMadeBesideTheFileItselfIsWrittenOnceWholeAndAFailureThenSaysItIsIncomplete)
{
    using testsupport::FailingCall;
    testsupport::TempFolder dir;
    const fs::path target = dir.File("r.pdf"), temp = fs::temp_directory_path();
    const auto leftInTemp = [&] {
        std::vector<std::string> left;
        for (const std::string& name : testsupport::ListFiles(temp))
            if (name.starts_with(".r.pdf."))
                left.push_back(name);
        return left;
    };
    ASSERT_TRUE(testsupport::WriteFile(target, "old"));
    const FailingCall noneBeside(FailingCall::Call::Open, dir.File(".r.pdf.").string(), ".tmp", EACCES);
    {
        render::FileAside out(Name(target));
        ASSERT_TRUE(out.isOpen()) << out.Failure().toStdString();
        EXPECT_FALSE(out.Direct()) << "its pages can still be moved";
        EXPECT_EQ(fs::path(out.Aside().toStdString()).parent_path(), temp);
        out.write("new", 3);
        ASSERT_TRUE(out.Finish());
        EXPECT_EQ(testsupport::ReadFileText(target).value_or(""), "old") << "untouched before the content is whole";
        EXPECT_TRUE(out.Commit()) << out.Failure().toStdString();
    }
    EXPECT_EQ(testsupport::ReadFileText(target).value_or(""), "new");
    EXPECT_EQ(leftInTemp(), std::vector<std::string>{});
    {
        const FailingCall tempFull(FailingCall::Call::Write, (temp / ".r.pdf.").string(), ".tmp", ENOSPC);
        render::FileAside out(Name(target));
        out.write(std::string(200000, 'm').data(), 200000);
        EXPECT_FALSE(out.Commit());
        EXPECT_TRUE(out.Failure().contains(QStringLiteral("ディスクの空き容量が足りません"))) << out.Failure().toStdString();
        EXPECT_FALSE(out.Failure().contains(QStringLiteral("このファイルは不完全です"))) << out.Failure().toStdString();
        EXPECT_EQ(testsupport::ReadFileText(target).value_or(""), "new");
    }
    const FailingCall full(FailingCall::Call::Write, target.string(), "", ENOSPC);
    render::FileAside out(Name(target));
    out.write(std::string(200000, 'n').data(), 200000);
    EXPECT_FALSE(out.Commit());
    EXPECT_TRUE(out.Failure().contains(QStringLiteral("ディスクの空き容量が足りません"))) << out.Failure().toStdString();
    EXPECT_TRUE(out.Failure().contains(QStringLiteral("このファイルは不完全です"))) << out.Failure().toStdString();
    EXPECT_EQ(Parts(dir.Path()), std::vector<std::string>{});
    EXPECT_EQ(leftInTemp(), std::vector<std::string>{});
}

// A file aside is left to its writer for as long as the writer holds it, whatever process number
// its name or the writer has; one nobody holds goes with the next writing.
TEST(FileAside, AFileAsideIsLeftWhileItsWriterHoldsIt)
{
    testsupport::TempFolder dir;
    const fs::path target = dir.File("r.pdf");
    render::FileAside live(Name(target));
    ASSERT_TRUE(live.isOpen());
    // What a writer killed outright left: a file aside like the live one's, unlocked.
    const std::string name = fs::path(live.Aside().toStdString()).filename().string();
    const std::string prefix = name.substr(0, name.rfind('.', name.size() - 5) + 1); // up to the number
    const std::string dead = prefix + "900.tmp";
    ASSERT_TRUE(testsupport::WriteFile(dir.File(dead), "part"));
    // An earlier version's, as it named them.
    const std::string earlier = ".r.pdf.0123456789abcdef.part";
    ASSERT_TRUE(testsupport::WriteFile(dir.File(earlier), "part"));
    // Held by a writer this process cannot see (another machine, a container).
    const std::string held = prefix + "901.tmp";
    ASSERT_TRUE(testsupport::WriteFile(dir.File(held), "part"));
    const int lock = ::open(dir.File(held).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(lock, 0);
    // Not through this descriptor's own lock: another open file's, as another process holds one.
    ASSERT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);

    ASSERT_EQ(WriteAside(target, "new"), 0);
    EXPECT_TRUE(fs::exists(live.Aside().toStdString())) << "the live writer's";
    EXPECT_TRUE(fs::exists(dir.File(held))) << "a writer's elsewhere";
    EXPECT_FALSE(fs::exists(dir.File(dead))) << "a dead writer's";
    EXPECT_FALSE(fs::exists(dir.File(earlier))) << "an earlier version's";
    live.write("live", 4);
    EXPECT_TRUE(live.Commit()) << live.Failure().toStdString();
    EXPECT_EQ(testsupport::ReadFileText(target).value_or(""), "live");
    ::close(lock);
    render::RemoveDeadAsides(Name(target));
    EXPECT_EQ(Parts(dir.Path()), std::vector<std::string>{});
}

} // namespace
