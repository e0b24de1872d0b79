#include "main/model/CurveLibrary.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "main/model/CKd4App.h"
#include "main/model/ConsolidationCurves.h"
#include "platform/files/ReadFile.h"
#include "platform/messages/MessageService.h"
#include "platform/text/Cp932.h"
#include "platform/text/NumberFormat.h"
#include "tests/support/FailingCall.h"
#include "tests/support/OtherUser.h"
#include "tests/support/PermissionsHold.h"
#include "tests/support/TempProgramFolder.h"
#include "tests/support/WaitWatched.h"
#include "tests/main/engine/ConditionTestSupport.h"

using conditiontest::MakeCurve;

namespace {

struct CurveLibraryTest : ::testing::Test {
    void SetUp() override
    {
        Clear();
        theApp.m_curveMode = 1;
        g_Kihon.unitSI = 1;
    }
    void TearDown() override
    {
        Clear();
        theApp.m_curveMode = 2;
        g_Kihon.unitSI = 1;
    }
    static void Clear()
    {
        for (int i = 0; i < kMaxCurves; ++i)
            g_ElogP[i] = g_LogMv[i] = g_LogCv[i] = DefaultCurve();
    }
};

TEST_F(CurveLibraryTest, FileBytes)
{
    CurveData t[kMaxCurves] = {};
    EXPECT_EQ(curvelib::Format(t, 0), " 0\r\n");
    t[0] = MakeCurve(5, 2, "clay A", {{0.1, 2.5}, {1, 2.0}, {10, 1.5}});
    t[1] = MakeCurve(12, 1, "", {});
    for (int j = 0; j < kMaxCurvePoints; ++j) // ten points, none of them ends the curve
        t[2].curveP[j] = 10.0 * (j + 1), t[2].curveValue[j] = 0.0;
    t[2].curveId = 3;
    t[2].interp = 1;
    const std::string pad44(44, ' ');
    std::string expected = " 3\r\n"
                           " 3\r\n 5 2 clay A" + pad44 + "\r\n"
                           "             0.100000        2.500000\r\n"
                           "             1.000000        2.000000\r\n"
                           "            10.000000        1.500000\r\n"
                           " 0\r\n12 1 " + std::string(50, ' ') + "\r\n"
                           "10\r\n 3 1 " + std::string(50, ' ') + "\r\n";
    for (int j = 1; j <= 10; ++j)
        expected += text::FormatC("%21.6lf %15.6lf\r\n", 10.0 * j, 0.0);
    EXPECT_EQ(curvelib::Format(t, 3), expected);
    EXPECT_EQ(curvelib::Format(t, 99).substr(0, 4), "30\r\n"); // bounded to the table
    EXPECT_EQ(curvelib::Format(t, -1), " 0\r\n");
}

TEST_F(CurveLibraryTest, WrittenAndReadBackUnchanged)
{
    testsupport::TempProgramFolder folder;
    // 49-byte names: single-byte, double-byte CP932, and one whose 49th byte would split a character.
    const std::string ascii(49, 'n');
    std::string kanji;
    while (kanji.size() + 2 <= 49)
        kanji += text::Cp932("粘");
    kanji += "x";
    const std::string odd = "a" + kanji.substr(0, 48); // 49 bytes ending in a whole character
    g_LogMv[0] = MakeCurve(1, 1, ascii, {{10, 0.01}, {100, 0.001}});
    g_LogMv[1] = MakeCurve(99, 2, kanji, {{5, 0.000123}, {50, 0.0001}, {500, 0.00005}});
    g_LogMv[2] = MakeCurve(7, 1, odd, {{1, 1}});
    ASSERT_EQ(kanji.size(), 49u);
    ASSERT_TRUE(WriteLogMvFile(3));
    const std::string path = folder.File("logMvlogP_In_SI.dat").string();
    const auto first = testsupport::ReadFileText(path);
    ASSERT_TRUE(first);

    CurveData before[kMaxCurves];
    std::memcpy(before, g_LogMv, sizeof before);
    Clear();
    ReadLogPCurveFile(g_LogMv, path);
    EXPECT_EQ(theApp.IsLogCurveTableChanged(g_LogMv, before), 0);
    EXPECT_EQ(text::BufferText(g_LogMv[1].curveName), kanji);
    EXPECT_EQ(text::BufferText(g_LogMv[2].curveName), odd);
    ASSERT_TRUE(WriteLogMvFile(3));
    EXPECT_EQ(testsupport::ReadFileText(path), first); // byte-identical

    // The same file with LF line ends reads the same curves.
    std::string lf = *first;
    for (std::size_t at; (at = lf.find("\r\n")) != std::string::npos;)
        lf.erase(at, 1);
    ASSERT_TRUE(testsupport::WriteFile(path, lf));
    Clear();
    ReadLogPCurveFile(g_LogMv, path);
    EXPECT_EQ(theApp.IsLogCurveTableChanged(g_LogMv, before), 0);

    // A last curve cut off: the curves before it, and nothing of the cut one.
    ASSERT_TRUE(testsupport::WriteFile(path, first->substr(0, first->size() - 30)));
    ReadLogPCurveFile(g_LogMv, path);
    EXPECT_EQ(g_LogMv[0].curveId, 1);
    EXPECT_EQ(g_LogMv[1].curveId, 99);
    EXPECT_EQ(g_LogMv[2].curveId, 0);
    EXPECT_EQ(curvelib::CurveCount(g_LogMv), 2);

    // A curve without a number is damage too: the reading ends before it.
    for (const char* id : {" 0", "-3"}) {
        std::string damaged = *first;
        const std::size_t head = damaged.find("99 2 ");
        ASSERT_NE(head, std::string::npos);
        damaged.replace(head, 2, id);
        ASSERT_TRUE(testsupport::WriteFile(path, damaged));
        ReadLogPCurveFile(g_LogMv, path);
        EXPECT_EQ(g_LogMv[0].curveId, 1) << id;
        EXPECT_EQ(g_LogMv[1].curveId, 0) << id;
        EXPECT_EQ(g_LogMv[2].curveId, 0) << id;
    }
}

TEST_F(CurveLibraryTest, FileOfTheKindAndUnitSystemOnlyInSharedMode)
{
    testsupport::TempProgramFolder folder;
    g_ElogP[0] = MakeCurve(1, 1, "e", {{10, 1.5}});
    g_LogCv[0] = MakeCurve(2, 1, "cv", {{10, 100}});
    theApp.m_curveMode = 2;
    EXPECT_TRUE(WriteElogPFile(1));
    EXPECT_TRUE(testsupport::ListFiles(folder.Path()).empty());

    theApp.m_curveMode = 1;
    ASSERT_TRUE(WriteElogPFile(1));
    g_Kihon.unitSI = 0;
    ASSERT_TRUE(WriteLogCvFile(1));
    EXPECT_EQ(testsupport::ListFiles(folder.Path()),
              (std::vector<std::string>{"elogp_In_SI.dat", "logCvlogP_In_TD.dat"}));

    // Read back by the library load of the traditional system: only its own files.
    Clear();
    theApp.LoadCurveLibrary();
    EXPECT_EQ(g_ElogP[0].curveId, 0);
    EXPECT_EQ(g_LogCv[0].curveId, 2);
}

// A shared library cut anywhere (a copy or save that did not finish: inside its last number,
// "0.001234" read as "0.001", or part-way through a curve) is refused with its name, and its table
// keeps what it held; nothing of it is used. A whole file, with CR LF or LF line ends, reads.
TEST_F(CurveLibraryTest, ALibraryCutAnywhereIsRefusedWithItsName)
{
    testsupport::TempProgramFolder folder;
    g_LogMv[0] = MakeCurve(1, 1, "clay", {{10, 0.01}, {100, 0.001}});
    g_LogMv[1] = MakeCurve(2, 2, "sand", {{5, 0.000123}, {50, 0.0001}, {500, 0.001234}});
    g_LogMv[2] = MakeCurve(3, 1, "", {});
    ASSERT_TRUE(WriteLogMvFile(3));
    const std::string path = folder.File("logMvlogP_In_SI.dat").string();
    const std::string whole = testsupport::ReadFileText(path).value_or("");
    CurveData before[kMaxCurves];
    std::memcpy(before, g_LogMv, sizeof before);
    g_LogMv[2] = MakeCurve(3, 1, "", {});
    msg::Recorder messages;
    ASSERT_TRUE(curvelib::Load(g_LogMv, path));
    EXPECT_EQ(messages.Count(), 0u);

    int refused = 0;
    for (std::size_t cut = 0; cut < whole.size(); ++cut) {
        ASSERT_TRUE(testsupport::WriteFile(path, whole.substr(0, cut)));
        std::memcpy(g_LogMv, before, sizeof before);
        messages.Clear();
        EXPECT_FALSE(curvelib::Load(g_LogMv, path)) << "cut at " << cut;
        ASSERT_EQ(messages.Count(), 1u) << cut;
        EXPECT_EQ(messages.Last().text.rfind("線図データファイル（共通データ）", 0), 0u) << messages.Last().text;
        EXPECT_NE(messages.Last().text.find("\n" + path + "\n"), std::string::npos) << messages.Last().text;
        EXPECT_EQ(theApp.IsLogCurveTableChanged(g_LogMv, before), 0) << "kept at cut " << cut;
        refused += messages.Last().text.find("途中で終わっています") != std::string::npos;
    }
    EXPECT_EQ(refused, static_cast<int>(whole.size())) << "each one as cut";

    theApp.m_curveMode = 1;
    ASSERT_TRUE(testsupport::WriteFile(path, whole.substr(0, whole.size() - 6))); // "0.001234" as "0.001"
    messages.Clear();
    EXPECT_FALSE(theApp.LoadCurveLibrary());
    EXPECT_EQ(messages.Count(), 1u);
    std::string lf = whole;
    for (std::size_t at; (at = lf.find("\r\n")) != std::string::npos;)
        lf.erase(at, 1);
    for (const std::string& good : {whole, lf}) {
        ASSERT_TRUE(testsupport::WriteFile(path, good));
        messages.Clear();
        EXPECT_TRUE(theApp.LoadCurveLibrary());
        EXPECT_EQ(messages.Count(), 0u);
        EXPECT_EQ(theApp.IsLogCurveTableChanged(g_LogMv, before), 0);
    }
}

// A save of 30 curves killed once the file has grown past `bytes`.
void KillSaveAfter(std::size_t bytes)
{
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        for (int i = 1; i < 30; ++i)
            g_ElogP[i] = MakeCurve(i + 1, 1, "more", {{10, 1.0}, {100, 0.9}});
        const rlimit limit{bytes, RLIM_INFINITY};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::signal(SIGXFSZ, SIG_DFL);
        WriteElogPFile(30);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ);
}

// A library of one curve, written and shared through a second name (a hard link).
struct SharedLibrary {
    SharedLibrary()
    {
        g_ElogP[0] = MakeCurve(1, 1, "clay", {{10, 1.5}, {100, 1.2}});
        written = WriteElogPFile(1);
        saved = testsupport::ReadFileText(path).value_or("");
        std::filesystem::create_hard_link(path, elsewhere.File("shared.dat"));
        std::memcpy(before, g_ElogP, sizeof before);
    }
    testsupport::TempProgramFolder folder;
    testsupport::TempFolder elsewhere;
    const std::string path = folder.File("elogp_In_SI.dat").string();
    bool written = false;
    std::string saved;
    CurveData before[kMaxCurves];
};

// A library shared through a hard link is written in place; a save killed on the way leaves a
// backup that the next read offers, as for projects: Yes puts it back, No keeps the file and the
// backup until the library is written again.
TEST_F(CurveLibraryTest, ABackupOfAKilledLibrarySaveIsOffered)
{
    SharedLibrary lib;
    ASSERT_TRUE(lib.written);
    const std::string& path = lib.path;
    const std::string& saved = lib.saved;
    auto& folder = lib.folder;
    auto& elsewhere = lib.elsewhere;
    auto& before = lib.before;

    for (const msg::Answer answer : {msg::Answer::No, msg::Answer::Yes}) {
        KillSaveAfter(saved.size() + 100);
        ASSERT_NE(testsupport::ReadFileText(path), saved);

        msg::Recorder messages;
        messages.QueueAnswer(answer);
        std::memcpy(g_ElogP, before, sizeof before);
        EXPECT_EQ(theApp.LoadCurveLibrary(), answer == msg::Answer::Yes);
        ASSERT_GE(messages.Count(), 1u);
        EXPECT_NE(messages.Messages()[0].text.find("保存の途中で中断されたときのバックアップがあります。"), std::string::npos)
            << messages.Messages()[0].text;
        EXPECT_NE(messages.Messages()[0].text.find(path), std::string::npos);
        EXPECT_TRUE(messages.Messages()[0].cautiousDefault) << "Enter keeps the file";
        if (answer == msg::Answer::Yes) {
            EXPECT_EQ(messages.Count(), 1u);
            EXPECT_EQ(testsupport::ReadFileText(path), saved);
            EXPECT_EQ(testsupport::ReadFileText(elsewhere.File("shared.dat")), saved) << "still one file";
            EXPECT_EQ(theApp.IsCurveTableChanged(g_ElogP, before), 0);
        } else {
            EXPECT_EQ(messages.Count(), 2u) << "then refused as cut";
            messages.Clear();
            EXPECT_FALSE(theApp.LoadCurveLibrary());
            EXPECT_EQ(messages.Count(), 1u) << "offered once";
            ASSERT_TRUE(WriteElogPFile(1)); // the user writes the library again
        }
        EXPECT_EQ(testsupport::ListFiles(folder.Path()), (std::vector<std::string>{"elogp_In_SI.dat"}));
    }
}

// Two saves killed one after the other leave two backups. One answer settles the file, whichever
// it is: no older backup is offered after it, and none is left once the library is written again.
TEST_F(CurveLibraryTest, OneAnswerSettlesEveryBackupOfALibrary)
{
    for (const msg::Answer answer : {msg::Answer::No, msg::Answer::Yes}) {
        SCOPED_TRACE(answer == msg::Answer::Yes ? "yes" : "no");
        Clear();
        SharedLibrary lib;
        ASSERT_TRUE(lib.written);
        const std::string& saved = lib.saved;
        auto& before = lib.before;
        KillSaveAfter(saved.size() + 100);
        ASSERT_TRUE(WriteElogPFile(1)); // a later save that ended, then one killed again
        std::memcpy(g_ElogP, before, sizeof before);
        KillSaveAfter(saved.size() + 300);
        std::memcpy(g_ElogP, before, sizeof before);
        // The ended save removed no backup it had not offered; both killed saves left one (and the
        // lock of their update, which goes once the library is read).
        std::vector<std::string> left = testsupport::ListFiles(lib.folder.Path());
        std::erase(left, ".elogp_In_SI.dat.lock");
        ASSERT_EQ(left.size(), 3u);

        msg::Recorder messages;
        messages.QueueAnswer(answer);
        theApp.LoadCurveLibrary();
        ASSERT_GE(messages.Count(), 1u);
        messages.Clear();
        for (int again = 0; again < 3; ++again) {
            theApp.LoadCurveLibrary();
            std::memcpy(g_ElogP, before, sizeof before);
        }
        for (const auto& m : messages.Messages())
            EXPECT_EQ(m.text.find("保存の途中で中断されたときのバックアップがあります。"), std::string::npos) << m.text;
        ASSERT_TRUE(WriteElogPFile(1));
        EXPECT_EQ(testsupport::ListFiles(lib.folder.Path()), (std::vector<std::string>{"elogp_In_SI.dat"}));
    }
}

// Three programs at a shared library: A's save of it killed (a backup left); B asks whether to put
// the backup back and leaves the question open; C, started meanwhile, answers はい, renames a curve
// and writes it. B's はい then does not undo C's change unsaid: B finds the file is no longer the one
// it asked about and asks again, naming the change. はい puts the backup back as asked again;
// いいえ keeps C's curve, in the file and in B's table. A write of C still under way when B answers
// is waited for (B holds the update lock to check and restore), and then named alike.
TEST_F(CurveLibraryTest, ARestoreOverAnotherProgramsLaterWriteAsksAgainNamingTheChange)
{
    const struct {
        const char* name;
        bool underWay; // C's write stalled when B answers, else C has ended
        msg::Answer second;
    } cases[] = {{"C ended, いいえ", false, msg::Answer::No},
                 {"C ended, はい", false, msg::Answer::Yes},
                 {"C's write under way, いいえ", true, msg::Answer::No}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Clear();
        SharedLibrary lib;
        ASSERT_TRUE(lib.written);
        KillSaveAfter(lib.saved.size() + 100); // program A
        std::memcpy(g_ElogP, lib.before, sizeof lib.before);
        ASSERT_NE(testsupport::ReadFileText(lib.path), lib.saved);
        const std::string where = std::filesystem::canonical(lib.folder.Path()).string();

        // C answers はい to its own question, renames curve 1 and writes the library; under way, it
        // (started while B asks) stops once it holds the update lock, at its re-read of the library.
        const auto programC = [&](int go) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            char byte = 0;
            if (go >= 0 && ::read(go, &byte, 1) != 1)
                ::_exit(2);
            msg::Recorder answers;
            answers.QueueAnswer(msg::Answer::Yes);
            if (!k.underWay && (!theApp.LoadCurveLibrary() || answers.Count() != 1))
                ::_exit(3);
            std::optional<testsupport::FailingCall> stall;
            if (k.underWay)
                stall.emplace(testsupport::FailingCall::Call::Open, where + "/elogp_In_SI.dat", "",
                              testsupport::FailingCall::kStall, 1); // (its re-read, under its lock)
            text::SetText(g_ElogP[0].curveName, "clay-C");
            ::_exit(WriteElogPFile(1) ? 0 : 4);
        };
        int go[2];
        ASSERT_EQ(::pipe(go), 0);
        pid_t c = -1;
        if (!k.underWay) {
            c = ::fork();
            ASSERT_GE(c, 0);
            if (c == 0)
                programC(go[0]);
        }
        ::close(go[0]);
        std::vector<msg::Message> shown;
        const msg::Handler previous = msg::SetHandler([&](const msg::Message& m) {
            shown.push_back(m);
            if (shown.size() > 1)
                return shown.size() == 2 ? k.second : msg::Answer::Ok;
            // B's question is open: C does its part meanwhile.
            int status = 0;
            if (k.underWay) {
                c = ::fork();
                if (c == 0)
                    programC(-1);
                EXPECT_EQ(::waitpid(c, &status, WUNTRACED), c);
                EXPECT_TRUE(WIFSTOPPED(status)) << "stalled in its write";
            } else {
                EXPECT_EQ(::write(go[1], "x", 1), 1);
                EXPECT_EQ(::waitpid(c, &status, 0), c);
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
            }
            return msg::Answer::Yes;
        });
        int told = 0;
        bool read = false;
        {
            const testsupport::WaitWatched watched({[&](const std::filesystem::path&) {
                                                        if (told++ == 0)
                                                            ::kill(c, SIGCONT);
                                                        return true;
                                                    },
                                                    [] {}});
            read = theApp.LoadCurveLibrary();
        }
        msg::SetHandler(previous);
        ::close(go[1]);
        if (k.underWay) {
            int status = 0;
            ::kill(c, SIGCONT);
            ASSERT_EQ(::waitpid(c, &status, 0), c);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
            EXPECT_GT(told, 0) << "B waited for C's write";
        }
        EXPECT_TRUE(read);
        ASSERT_EQ(shown.size(), 2u) << "asked again";
        const msg::Message& again = shown[1];
        EXPECT_NE(again.text.find("この質問の後にほかのプログラムで変更されています"), std::string::npos) << again.text;
        EXPECT_NE(again.text.find("番号 1 clay：名称 → clay-C"), std::string::npos) << again.text;
        EXPECT_NE(again.text.find(lib.path), std::string::npos) << again.text;
        EXPECT_EQ(again.buttons, msg::Buttons::YesNo);
        EXPECT_TRUE(again.cautiousDefault) << "Enter keeps the other program's change";
        const std::string name = k.second == msg::Answer::Yes ? "clay" : "clay-C";
        EXPECT_EQ(text::BufferText(g_ElogP[0].curveName), name);
        CurveData onDisk[kMaxCurves];
        ASSERT_EQ(ReadLogPCurveFile(onDisk, lib.path), LibraryRead::Ok);
        EXPECT_EQ(text::BufferText(onDisk[0].curveName), name);
        if (k.second == msg::Answer::Yes)
            EXPECT_EQ(testsupport::ReadFileText(lib.path), lib.saved);
    }
}

TEST_F(CurveLibraryTest, UnwritableFileIsReported)
{
    testsupport::TempProgramFolder folder;
    // A folder where the file should be: refused with a reason, the folder left as it was.
    std::filesystem::create_directory(folder.File("elogp_In_SI.dat"));
    g_ElogP[0] = MakeCurve(1, 1, "e", {{10, 1.5}});
    std::string error;
    EXPECT_FALSE(WriteElogPFile(1, &error));
    EXPECT_EQ(error, "同じ名前のフォルダがあります。");
    EXPECT_TRUE(std::filesystem::is_directory(folder.File("elogp_In_SI.dat")));
    EXPECT_EQ(testsupport::ListFiles(folder.Path()), std::vector<std::string>{});
}

// Two programs at the shared library at once: a write keeps what the other wrote since this one
// read the file (a curve changed only there is written as it is there, and named), a curve both
// changed otherwise is written by neither (the clash named, the table back to the file's), and a
// read names the curves the project's clay layers use that the other changed, since its results
// change with them.
TEST_F(CurveLibraryTest, AnotherProgramsChangesAreKeptOrTheClashNamed)
{
    testsupport::TempProgramFolder folder;
    const std::string path = folder.File("elogp_In_SI.dat").string();
    const auto onDisk = [&] {
        CurveData t[kMaxCurves];
        EXPECT_EQ(ReadLogPCurveFile(t, path), LibraryRead::Ok);
        std::vector<std::string> names;
        for (int i = 0; i < curvelib::CurveCount(t); ++i)
            names.push_back(std::string(text::BufferText(t[i].curveName)) + "@" + text::FormatC("%g", t[i].curveValue[0]));
        return names;
    };
    // The other program writes the file whole from what it holds.
    const auto otherWrites = [&](std::initializer_list<CurveData> curves) {
        CurveData t[kMaxCurves];
        std::copy(curves.begin(), curves.end(), t);
        ASSERT_TRUE(testsupport::WriteFile(path, curvelib::Format(t, static_cast<int>(curves.size()))));
    };
    const CurveData clayA = MakeCurve(1, 1, "clay-A", {{10, 1.5}, {100, 1.2}});
    const CurveData clayB = MakeCurve(2, 1, "clay-B", {{10, 2.5}, {100, 2.2}});
    const auto renamed = [](CurveData c, const char* name) {
        text::SetText(c.curveName, name);
        return c;
    };
    g_ElogP[0] = clayA;
    g_ElogP[1] = clayB;
    ASSERT_TRUE(WriteElogPFile(2));

    // Each renames another curve: both names are kept, and this program's table shows the other's.
    otherWrites({clayA, renamed(clayB, "clayB-2")});
    g_ElogP[0] = renamed(clayA, "clayA-2");
    std::string error, note;
    ASSERT_TRUE(WriteElogPFile(2, &error, &note)) << error;
    EXPECT_EQ(onDisk(), (std::vector<std::string>{"clayA-2@1.5", "clayB-2@2.5"}));
    EXPECT_EQ(text::BufferText(g_ElogP[1].curveName), "clayB-2");
    EXPECT_NE(note.find("番号 2 clayB-2"), std::string::npos) << note;

    // A point value changed there, a curve added here: both.
    CurveData moved = renamed(clayB, "clayB-2");
    moved.curveValue[0] = 2.4;
    otherWrites({renamed(clayA, "clayA-2"), moved});
    g_ElogP[2] = MakeCurve(3, 1, "clay-C", {{10, 3.5}});
    note.clear();
    ASSERT_TRUE(WriteElogPFile(3, &error, &note)) << error;
    EXPECT_EQ(onDisk(), (std::vector<std::string>{"clayA-2@1.5", "clayB-2@2.4", "clay-C@3.5"}));
    EXPECT_EQ(g_ElogP[1].curveValue[0], 2.4);

    // Both change curve 1 otherwise: nothing is written, the clash is named, the table is the file's.
    otherWrites({renamed(clayA, "clayA-3"), moved, g_ElogP[2]});
    const auto before = testsupport::ReadFileText(path);
    g_ElogP[0] = renamed(clayA, "clayA-x");
    error.clear();
    EXPECT_FALSE(WriteElogPFile(3, &error, &note));
    EXPECT_NE(error.find("番号 1 clayA-x"), std::string::npos) << error;
    EXPECT_EQ(testsupport::ReadFileText(path), before);
    EXPECT_EQ(text::BufferText(g_ElogP[0].curveName), "clayA-3");
    // The same change on both sides is no clash.
    otherWrites({renamed(clayA, "clayA-4"), moved, g_ElogP[2]});
    g_ElogP[0] = renamed(clayA, "clayA-4");
    EXPECT_TRUE(WriteElogPFile(3, &error));

    // Read again: a change there to a curve the project's clay layer uses is named; to another not.
    struct SoilKept {
        const SoilData soil = g_Soil;
        ~SoilKept() { g_Soil = soil; }
    } soilKept;
    g_Soil.layerCount = 2;
    g_Soil.soilKind[0] = 1; // sand: its curve number is no use
    g_Soil.elogpNo[0] = 1;
    g_Soil.soilKind[1] = 2;
    g_Soil.elogpNo[1] = 2;
    for (const bool used : {false, true}) {
        SCOPED_TRACE(used ? "used" : "not used");
        CurveData changed[kMaxCurves];
        std::copy(g_ElogP, g_ElogP + kMaxCurves, changed);
        changed[used ? 1 : 0].curveValue[1] += 0.05;
        ASSERT_TRUE(testsupport::WriteFile(path, curvelib::Format(changed, 3)));
        msg::Recorder messages;
        EXPECT_TRUE(theApp.LoadCurveLibrary());
        ASSERT_EQ(messages.Count(), used ? 1u : 0u);
        if (used) {
            EXPECT_NE(messages.Messages()[0].text.find("番号 2 clayB-2"), std::string::npos) << messages.Messages()[0].text;
            EXPECT_NE(messages.Messages()[0].text.find(path), std::string::npos);
        }
        EXPECT_EQ(g_ElogP[used ? 1 : 0].curveValue[1], changed[used ? 1 : 0].curveValue[1]);
    }
}

// Another program's write of the library, stalled part-way (as on a share that stalls) after it
// read the file: a write here waits for it, told, and then keeps its change beside this one, where
// written at once it would have been renamed over. A wait the user gives up writes nothing. In a
// folder nobody may write (555), where the library itself may be written, a program that cannot
// make the lock file locks the library itself, and one that can (root) locks both, so that either
// waits for the other, where it read the other's half written file and wrote over it.
TEST_F(CurveLibraryTest, AWriteUnderWayInAnotherProgramIsWaitedFor)
{
    struct Case {
        const char* name;
        bool readOnlyFolder;
        bool otherAsUser, hereAsUser; // without root's way past the permissions
        bool givenUp;
    };
    const auto renamed = [](CurveData c, const char* name) {
        text::SetText(c.curveName, name);
        return c;
    };
    const CurveData clayA = MakeCurve(1, 1, "clay-A", {{10, 1.5}, {100, 1.2}});
    const CurveData clayB = MakeCurve(2, 1, "clay-B", {{10, 2.5}, {100, 2.2}});
    for (const Case c : {Case{"waited", false, false, false, false}, Case{"given up", false, false, false, true},
                         Case{"555 folder, two users", true, true, true, false},
                         Case{"555 folder, two users, given up", true, true, true, true},
                         Case{"555 folder, a user stalled, root here", true, true, false, false},
                         Case{"555 folder, root stalled, a user here", true, false, true, false}}) {
        SCOPED_TRACE(c.name);
        if (c.readOnlyFolder && ::getuid() != 0) {
            std::printf("[ SKIPPED  ] %s: root is the program that may make the lock file\n", c.name);
            continue;
        }
        testsupport::TempProgramFolder folder;
        const std::string path = folder.File("elogp_In_SI.dat").string();
        const auto names = [&] {
            CurveData t[kMaxCurves];
            EXPECT_EQ(ReadLogPCurveFile(t, path), LibraryRead::Ok);
            std::vector<std::string> out;
            for (int i = 0; i < curvelib::CurveCount(t); ++i)
                out.emplace_back(text::BufferText(t[i].curveName));
            return out;
        };
        Clear();
        g_ElogP[0] = clayA;
        g_ElogP[1] = clayB;
        ASSERT_TRUE(WriteElogPFile(2));
        if (c.readOnlyFolder)
            ASSERT_EQ(::chmod(folder.Path().c_str(), 0555), 0);
        // The other program renames curve 1 and stops at its first write: of its file aside, or of
        // the library itself where it may make none.
        const bool inPlace = c.readOnlyFolder && c.otherAsUser;
        const std::string where = std::filesystem::canonical(folder.Path()).string();
        const pid_t other = ::fork();
        ASSERT_GE(other, 0);
        if (other == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            std::optional<testsupport::PermissionsHold> permissions;
            if (c.otherAsUser && !permissions.emplace().Holds())
                ::_exit(77);
            const testsupport::FailingCall stall(testsupport::FailingCall::Call::Write,
                                                 where + (inPlace ? "/elogp_In_SI.dat" : "/.elogp_In_SI.dat."),
                                                 inPlace ? "" : ".tmp", testsupport::FailingCall::kStall, 1);
            g_ElogP[0] = renamed(clayA, "clay-A-there");
            ::_exit(WriteElogPFile(2) ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(other, &status, WUNTRACED), other);
        if (WIFEXITED(status) && WEXITSTATUS(status) == 77)
            GTEST_SKIP() << "root's way past the permissions could not be set aside";
        ASSERT_TRUE(WIFSTOPPED(status)) << "stalled in its write";

        int told = 0;
        bool overTold = false;
        std::string error, note;
        bool written = false;
        {
            std::optional<testsupport::PermissionsHold> permissions;
            if (c.hereAsUser)
                permissions.emplace();
            const testsupport::WaitWatched watched({[&](const std::filesystem::path& file) {
                                                        EXPECT_EQ(file.string(), path);
                                                        if (told++ == 0 && !c.givenUp)
                                                            ::kill(other, SIGCONT);
                                                        return !c.givenUp;
                                                    },
                                                    [&] { overTold = true; }});
            g_ElogP[1] = renamed(clayB, "clay-B-here");
            written = WriteElogPFile(2, &error, &note);
        }
        ::kill(other, SIGCONT);
        ASSERT_EQ(::waitpid(other, &status, 0), other);
        ::chmod(folder.Path().c_str(), 0700);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        EXPECT_GT(told, 0) << "the wait is told";
        EXPECT_TRUE(overTold);
        if (c.givenUp) {
            EXPECT_FALSE(written);
            EXPECT_EQ(error, files::ReadErrorText(files::ReadError::Canceled));
            EXPECT_EQ(names(), (std::vector<std::string>{"clay-A-there", "clay-B"})) << "the other's write alone";
            EXPECT_TRUE(curvelib::Unwritten(g_ElogP));
        } else {
            EXPECT_TRUE(written) << error;
            EXPECT_EQ(names(), (std::vector<std::string>{"clay-A-there", "clay-B-here"}));
            EXPECT_NE(note.find("番号 1 clay-A-there"), std::string::npos) << note;
        }
        EXPECT_EQ(testsupport::ListFiles(folder.Path()), std::vector<std::string>{"elogp_In_SI.dat"});
    }
}

// Where no lock file can be made and the library cannot be opened to lock it (write-only for its
// user), the write is refused with the file and why, where it went on without any lock; the edit
// stays marked as unwritten.
TEST_F(CurveLibraryTest, ALibraryThatCannotBeLockedAtAllIsNotWritten)
{
    testsupport::TempProgramFolder folder;
    const std::string path = folder.File("elogp_In_SI.dat").string();
    g_ElogP[0] = MakeCurve(1, 1, "clay-A", {{10, 1.5}, {100, 1.2}});
    ASSERT_TRUE(WriteElogPFile(1));
    const auto written = testsupport::ReadFileText(path);
    ASSERT_EQ(::chmod(path.c_str(), 0200), 0);
    ASSERT_EQ(::chmod(folder.Path().c_str(), 0555), 0);
    std::string error;
    bool wrote = false;
    {
        const testsupport::PermissionsHold permissions;
        if (permissions.Holds()) {
            g_ElogP[0] = MakeCurve(1, 1, "clay-A-here", {{10, 1.4}});
            wrote = WriteElogPFile(1, &error);
        }
    }
    ::chmod(folder.Path().c_str(), 0700);
    ::chmod(path.c_str(), 0600);
    if (getuid() == 0 && error.empty() && !wrote)
        GTEST_SKIP() << "root's way past the permissions could not be set aside";
    EXPECT_FALSE(wrote);
    EXPECT_EQ(error.rfind("ほかのプログラムの書き込みと重ならないようにするためのロックを取れません（" +
                              archive::SaveErrorText(EACCES) + "）。\n" + path + "\n",
                          0),
              0u)
        << error;
    EXPECT_EQ(testsupport::ReadFileText(path), written) << "written without a lock";
    EXPECT_TRUE(curvelib::Unwritten(g_ElogP));
    EXPECT_EQ(testsupport::ListFiles(folder.Path()), std::vector<std::string>{"elogp_In_SI.dat"});
}

// A lock file that is there but cannot be opened (another user's, mode 000 or made under umask
// 077, or no file at all) keeps that user's update from being seen: the write is refused with the
// lock file and the reason, never made past the lock, and the edit stays marked as unwritten. Once
// the lock file is gone the next write writes it; a read of the file in its place says it drops it.
TEST_F(CurveLibraryTest, ALockFileThatCannotBeOpenedRefusesTheWrite)
{
    testsupport::TempProgramFolder folder;
    const std::string path = folder.File("elogp_In_SI.dat").string();
    const std::filesystem::path lock = folder.File(".elogp_In_SI.dat.lock");
    const CurveData clayA = MakeCurve(1, 1, "clay-A", {{10, 1.5}, {100, 1.2}});
    g_ElogP[0] = clayA;
    ASSERT_TRUE(WriteElogPFile(1));
    const auto written = testsupport::ReadFileText(path);
    struct Case {
        const char* name;
        mode_t mode; // 0: a symbolic link
    };
    for (const Case c : {Case{"mode 000", 0}, Case{"mode 600", 0600}, Case{"a link", mode_t(-1)}}) {
        SCOPED_TRACE(c.name);
        if (c.mode == 0600 && ::getuid() != 0) {
            // (The user's own file of mode 600 opens: another user's is the case.)
            std::printf("[ SKIPPED  ] %s: only root can give the lock file to another user\n", c.name);
            continue;
        }
        if (c.mode == mode_t(-1)) {
            std::filesystem::create_symlink("/dev/null", lock);
        } else {
            ASSERT_TRUE(testsupport::WriteFile(lock, std::string()));
            ASSERT_EQ(::chown(lock.c_str(), 65534, 65534), getuid() == 0 ? 0 : -1);
            ASSERT_EQ(::chmod(lock.c_str(), c.mode), 0);
        }
        std::string error;
        bool wrote = false;
        {
            const testsupport::PermissionsHold permissions;
            KD4_SKIP_UNLESS_HELD(permissions);
            g_ElogP[0] = MakeCurve(1, 1, "clay-A-here", {{10, 1.4}});
            wrote = WriteElogPFile(1, &error);
        }
        EXPECT_FALSE(wrote);
        EXPECT_NE(error.find(lock.string()), std::string::npos) << error;
        EXPECT_NE(error.find(archive::SaveErrorText(c.mode == mode_t(-1) ? ELOOP : EACCES)), std::string::npos) << error;
        EXPECT_EQ(testsupport::ReadFileText(path), written) << "written past the lock";
        EXPECT_TRUE(curvelib::Unwritten(g_ElogP));
        EXPECT_EQ(text::BufferText(g_ElogP[0].curveName), "clay-A-here") << "the edit is kept";
        std::filesystem::remove(lock);
    }
    // The lock file gone, the edit is written: no longer unwritten.
    ASSERT_TRUE(WriteElogPFile(1));
    EXPECT_FALSE(curvelib::Unwritten(g_ElogP));
    CurveData t[kMaxCurves];
    ASSERT_EQ(ReadLogPCurveFile(t, path), LibraryRead::Ok);
    EXPECT_EQ(text::BufferText(t[0].curveName), "clay-A-here");

    // Refused again, then the file read in its place: the dropped edit is said.
    std::filesystem::create_symlink("/dev/null", lock);
    g_ElogP[0] = MakeCurve(1, 1, "clay-A-lost", {{10, 1.3}});
    EXPECT_FALSE(WriteElogPFile(1));
    std::filesystem::remove(lock);
    msg::Recorder messages;
    EXPECT_TRUE(theApp.LoadCurveLibrary());
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_NE(messages.Messages()[0].text.find("書き込めなかった線図の変更を捨て"), std::string::npos) << messages.Messages()[0].text;
    EXPECT_NE(messages.Messages()[0].text.find(path), std::string::npos);
    EXPECT_EQ(text::BufferText(g_ElogP[0].curveName), "clay-A-here");
    EXPECT_FALSE(curvelib::Unwritten(g_ElogP));
}

// Another user's write of the library while this program holds the lock, made under umask 077:
// the other waits for it (told, and given up here), where it found a lock file it could not open
// and wrote past it.
TEST_F(CurveLibraryTest, ALockMadeUnderAStrictUmaskKeepsOtherUsersOut)
{
    constexpr uid_t kOther = testsupport::kOtherUser;
    if (const std::string why = testsupport::CannotActAs(kOther); !why.empty())
        GTEST_SKIP() << why;
    // In a folder the other user may enter, whatever the temporary folder's mode.
    const std::filesystem::path shared = testsupport::FolderReachedBy(kOther);
    if (shared.empty())
        GTEST_SKIP() << testsupport::NoFolderReachedBy(kOther);
    testsupport::TempProgramFolder folder(false, shared);
    const std::string path = folder.File("elogp_In_SI.dat").string();
    g_ElogP[0] = MakeCurve(1, 1, "clay-A", {{10, 1.5}, {100, 1.2}});
    ASSERT_TRUE(WriteElogPFile(1));
    ASSERT_EQ(::chmod(folder.Path().c_str(), 0777), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
    const auto written = testsupport::ReadFileText(path);
    const mode_t umask = ::umask(077);
    std::optional<archive::UpdateLock> held(std::in_place, path);
    ::umask(umask);
    ASSERT_FALSE(held->Refused());
    const pid_t other = ::fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
        if (::setgid(kOther) != 0 || ::setuid(kOther) != 0)
            ::_exit(3);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL); // set after the change of user, which clears it
        if (::access(folder.Path().c_str(), W_OK | X_OK) != 0)
            ::_exit(4);
        bool told = false;
        const testsupport::WaitWatched watched({[&](const std::filesystem::path&) {
                                                    told = true;
                                                    return false;
                                                },
                                                [] {}});
        g_ElogP[0] = MakeCurve(1, 1, "clay-A-there", {{10, 1.4}});
        std::string error;
        if (WriteElogPFile(1, &error))
            ::_exit(1);
        ::_exit(told && error == files::ReadErrorText(files::ReadError::Canceled) ? 0 : 2);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(other, &status, 0), other);
    held.reset();
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_NE(WEXITSTATUS(status), 4) << testsupport::Unreached(kOther, folder.Path());
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: written past the lock, 2: not waited for";
    EXPECT_EQ(testsupport::ReadFileText(path), written);
}

} // namespace
