// The report command and its options dialog, with stand-in report programs and viewers.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLocalSocket>
#include <QApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include <csignal>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "main/app/CalcCommands.h"
#include "main/engine/CalcMain.h"
#include "main/engine/JointSpringAuto.h"
#include "main/model/DomainCodes.h"
#include "tests/support/ProgramOutput.h"
#include "tests/support/ProjectMatrix.h"
#include "tests/support/Bounded.h"
#include "tests/support/SampleProjects.h"

#include "main/app/CDlgZelva.h"
#include "main/app/ReportCommand.h"
#include "platform/files/Folders.h"
#include "platform/ui/CtrlId.h"
#include "tests/main/app/CommandTestSupport.h"
#include "main/model/CKd4Doc.h"
#include "platform/text/Cp932.h"
#include "tests/support/FileHelpers.h"
#include "viewer/close/CloseHandshake.h"

using namespace cmdtest;
namespace fs = std::filesystem;

namespace {

template <class W>
W* Item(QWidget& dlg, int id)
{
    return qobject_cast<W*>(ui::dlgItem(&dlg, id));
}

using Z = CDlgZelva;

TEST_F(CommandTest, OptionsDialogShowsAndWritesTheSwitches)
{
    theApp.m_outInput = 1;
    theApp.m_kihonState = 0;
    theApp.m_jibanState = 2;
    theApp.m_jibanDetail = 2;
    theApp.m_tateState = 1;
    CDlgZelva dlg;
    dlg.m_option.maxMinValues = 1;
    dlg.m_option.camberOutMode = 1;
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("計算書出力"));
    EXPECT_TRUE(Item<QCheckBox>(dlg, Z::IDC_OUT_INPUT)->isChecked());
    EXPECT_FALSE(Item<QCheckBox>(dlg, Z::IDC_OUT_KIHON)->isEnabled()) << "not calculated";
    EXPECT_FALSE(Item<QCheckBox>(dlg, Z::IDC_OUT_JIBAN)->isChecked());
    EXPECT_TRUE(Item<QRadioButton>(dlg, Z::IDC_JIBAN_DETAIL)->isChecked());
    EXPECT_TRUE(Item<QCheckBox>(dlg, Z::IDC_OUT_TATE)->isChecked());
    EXPECT_TRUE(Item<QCheckBox>(dlg, Z::IDC_MAXMIN)->isChecked());
    EXPECT_FALSE(Item<QCheckBox>(dlg, Z::IDC_LIST_OUT)->isChecked());
    EXPECT_EQ(Item<QComboBox>(dlg, Z::IDC_CAMBER_MODE)->currentIndex(), 1);

    Item<QCheckBox>(dlg, Z::IDC_OUT_JIBAN)->setChecked(true);
    Item<QRadioButton>(dlg, Z::IDC_JIBAN_DIGEST)->setChecked(true);
    Item<QCheckBox>(dlg, Z::IDC_OUT_TATE)->setChecked(false);
    Item<QCheckBox>(dlg, Z::IDC_SPAN_SHEAR)->setChecked(true);
    Item<QComboBox>(dlg, Z::IDC_CAMBER_MODE)->setCurrentIndex(0);
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(theApp.m_kihonState, 0) << "a state that is 0 stays 0";
    EXPECT_EQ(theApp.m_jibanState, 1);
    EXPECT_EQ(theApp.m_jibanDetail, 1);
    EXPECT_EQ(theApp.m_tateState, 2);
    EXPECT_EQ(dlg.m_option.spanMaxShear, 1);
    EXPECT_EQ(dlg.m_option.maxMinValues, 1);
    EXPECT_EQ(dlg.m_option.camberOutMode, 0);
    EXPECT_EQ(messages.Count(), 0u);
}

TEST_F(CommandTest, OptionsDialogRefusesAReportWithNothingInIt)
{
    SetStates(1);
    theApp.m_outInput = 0;
    CDlgZelva dlg;
    dlg.show();
    for (int id : {Z::IDC_OUT_KIHON, Z::IDC_OUT_JIBAN, Z::IDC_OUT_TATE})
        Item<QCheckBox>(dlg, id)->setChecked(false);
    Item<QCheckBox>(dlg, Z::IDC_LIST_OUT)->setChecked(true);
    dlg.accept();
    EXPECT_TRUE(dlg.isVisible()) << "stays open";
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Last().text, "出力項目を設定してください。");
    EXPECT_EQ(theApp.m_kihonState, 2) << "the switches keep what the refused OK wrote";
    EXPECT_EQ(dlg.m_option.listOut, 0) << "the options are not stored";
    dlg.reject();
}

TEST(ReportCommand, ReportNameFromTheStoredPathOrTheProject)
{
    struct Case {
        const char* stored;
        const char* project;
        const char* name;
    };
    const Case cases[] = {
        {"", "/home/u/sample.kdd", "sample.out"},
        {"/tmp/QVX-ab12/sample.out", "/home/u/other.kdd", "sample.out"},
        {"", "", ""},
        {"/tmp/QVX-ab12/", "", ""},
        {"/tmp/QVX-ab12/", "/home/u/sample.kdd", "sample.out"},
        {"/home/u.v/x", "", "x"},
        {"noext", "", "noext"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReportName(c.stored, c.project), c.name) << c.stored << " | " << c.project;
}

class ReportRun : public CommandTest {
protected:
    void SetUp() override
    {
        CommandTest::SetUp();
        // Choices remembered by an earlier test would stand in for the ones a test sets.
        QSettings(QStringLiteral("Vantor"), QCoreApplication::applicationName()).remove(QStringLiteral("Report"));
    }
    void TearDown() override
    {
        // A viewer that ended with the test may be removing the same folder: what it took away
        // meanwhile is gone all the same.
        for (const auto& f : made)
            for (int tries = 0; !f.empty() && fs::exists(f) && tries < 100; ++tries) {
                std::error_code ec;
                fs::remove_all(f, ec);
            }
        CommandTest::TearDown();
    }

    // A stand-in program: a shell script with the given body.
    QString Script(const char* name, const std::string& body)
    {
        const fs::path p = tools.File(name);
        testsupport::WriteFile(p, "#!/bin/sh\n" + body + "\n");
        fs::permissions(p, fs::perms::owner_all);
        return QString::fromStdString(p.string());
    }
    // A report program that writes a document (or not) and ends with `code`.
    QString Report(bool writes, int code)
    {
        std::string body = "doc=$(head -n 1 \"$1\" | tr -d '\\r')\n";
        if (writes)
            body += "printf '@Font;Text=x\\r\\n' > \"$doc\"\n";
        body += "echo 'broken figure' >&2\nexit " + std::to_string(code);
        return Script("report", body);
    }
    QString Viewer()
    {
        return Script("viewer", "printf '%s\\n' \"$@\" > " + testsupport::ShellQuoted(tools.File("viewer-args").string()));
    }

    // The arguments the stand-in viewer was started with, a line each ("" when it was not
    // started); waits for a viewer that is expected as long as the test's time-out allows: a
    // machine loaded far past its cores may take minutes.
    std::string ViewerArguments(bool expected = true)
    {
        // The shell makes the file before it writes it: wait for its last line's end too.
        std::string s;
        for (int i = 0; i < (expected ? 60000 : 30); ++i) {
            s = testsupport::ReadFileText(tools.File("viewer-args")).value_or("");
            if (!s.empty() && s.back() == '\n')
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        while (!s.empty() && s.back() == '\n')
            s.pop_back();
        return s;
    }
    // The document the stand-in viewer was started on.
    std::string ViewerArgument(bool expected = true)
    {
        const std::string all = ViewerArguments(expected);
        return all.substr(0, all.find('\n'));
    }

    fs::path Run(const ReportSetup& setup)
    {
        made.push_back(OnReport(host, "/home/u/sample.kdd", setup));
        return made.back();
    }

    // The real viewer starts, reads and answers in its own time: on a machine loaded far past its
    // cores that took over a minute. What never comes is ended by the test's own time-out.
    static bool Eventually(const std::function<bool()>& done)
    {
        for (int i = 0; i < 12000; ++i) {
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    static bool Ok(TateOptionData&, QWidget*) { return true; }

    testsupport::TempFolder tools;
    std::vector<fs::path> made;
};

TEST_F(ReportRun, WritesTheWorkFolderRunsTheReportProgramAndStartsTheViewer)
{
    theApp.m_danmenCount = 2;
    theApp.m_outInput = 1;
    theApp.m_tateState = 1;
    testsupport::WriteFile(files::WorkFolder() / "TateIn1N.dat", "in");
    testsupport::WriteFile(programFolder.Path() / "perm.dxf", "0\nEOF\n");
    const fs::path folder = Run({Ok, Report(true, 0), Viewer()});
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(messages.Count(), 0u) << messages.Last().text;
    EXPECT_EQ(folder.filename().string().rfind("QVX-", 0), 0u);
    EXPECT_EQ(theApp.m_reportPath, (folder / "sample.out").string());
    const std::string doc = (folder / "Kd4Tmp.out").string();
    EXPECT_EQ(testsupport::ReadFileText(folder / "Kd4Tmp.tmp"),
              doc + "\r\n" + (folder / "Qd7Input.Dat").string() + "\r\n" + (folder / "Qd7Result.Dat").string() +
                  "\r\n2\r\n1\r\n0\r\n0\r\n1\r\n1\r\n");
    for (const char* f : {"Qd7Input.Dat", "Qd7Result.Dat", "TateIn1N.dat", "perm.dxf"})
        EXPECT_TRUE(fs::exists(folder / f)) << f;
    EXPECT_EQ(ViewerArguments(), doc + "\n--name\nsample\n--folder\n/home/u") << "the report's name and folder";

    const fs::path second = Run({Ok, Report(true, 0), Viewer()});
    EXPECT_NE(second, folder) << "a new folder each time";
    EXPECT_FALSE(fs::exists(folder)) << "its viewer has ended";
    EXPECT_EQ(theApp.m_reportPath, (second / "sample.out").string());
}

// A report's folder goes once its viewer has ended (at the next report, or at exit), never while
// the viewer still shows it.
TEST_F(ReportRun, AReportFolderGoesOnlyOnceItsViewerHasEnded)
{
    const fs::path pidFile = tools.File("viewer-pid");
    const QString staying = Script("staying-viewer", "echo $$ > " + testsupport::ShellQuoted(pidFile.string()) + "\nexec sleep 600");
    const fs::path shown = Run({Ok, Report(true, 0), staying});
    for (int i = 0; i < 60000 && testsupport::ReadFileText(pidFile).value_or("").empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const pid_t viewer = std::stoi(testsupport::ReadFileText(pidFile).value_or("0"));
    ASSERT_GT(viewer, 0);
    // Another project's report: its viewer is not asked to close.
    theApp.m_reportPath.clear();
    theApp.m_shownReport.clear();
    const fs::path failed = Run({Ok, Report(false, 1), Viewer()});
    EXPECT_TRUE(fs::exists(shown)) << "its viewer still shows it";
    EXPECT_TRUE(fs::exists(failed));

    theApp.m_reportPath.clear();
    theApp.m_shownReport.clear();
    const fs::path third = Run({Ok, Report(true, 0), Viewer()});
    EXPECT_TRUE(fs::exists(shown));
    EXPECT_FALSE(fs::exists(failed)) << "no viewer ever showed it";
    ::kill(viewer, SIGTERM);
    for (int i = 0; i < 60000 && ::kill(viewer, 0) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ViewerArgument();
    RemoveClosedReportFolders(); // as at exit
    EXPECT_FALSE(fs::exists(shown));
    EXPECT_FALSE(fs::exists(third));
}

// With the real viewer: the report's folder goes with the last of the main program and its viewer,
// whichever ends first.
TEST_F(ReportRun, AReportFolderGoesWithTheLastOfProgramAndViewer)
{
    for (const bool programFirst : {false, true}) {
        SCOPED_TRACE(programFirst ? "main program first" : "viewer first");
        theApp.m_reportPath.clear();
        theApp.m_shownReport.clear();
        const fs::path folder = Run({Ok, Report(true, 0), QStringLiteral(ZELVA_EXE)});
        ASSERT_TRUE(fs::exists(folder / "Kd4Tmp.out"));
        if (programFirst) {
            LeaveReportFolders(); // as at exit
            EXPECT_TRUE(fs::exists(folder)) << "its viewer still shows it";
        }
        const QString doc = QString::fromStdString((folder / "Kd4Tmp.out").string());
        // Each try waits long for the answer once it has reached the viewer: a viewer that answers
        // after its asker gave up has closed all the same, and no later try would find it.
        ASSERT_TRUE(Eventually([&] { return zelva::RequestClose(doc, testsupport::kWaitForever); })) << "the viewer closes when asked";
        if (!programFirst) {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            EXPECT_TRUE(fs::exists(folder)) << "the main program still runs";
            EXPECT_TRUE(Eventually([&] {
                RemoveClosedReportFolders(); // as at the next report or at exit
                return !fs::exists(folder);
            }));
        }
        EXPECT_TRUE(Eventually([&] { return !fs::exists(folder); }));
    }
}

// A save under another name (or a first save) forgets the stored report path, as the project file
// is another one; the viewer of the report shown before is closed at the next report all the same,
// so that no stale viewer of the project stays open beside the new one.
TEST_F(ReportRun, ThePreviousViewerClosesAfterASaveUnderAnotherName)
{
    const auto listens = [](const fs::path& folder) {
        QLocalSocket socket;
        socket.connectToServer(zelva::ServerName(QString::fromStdString((folder / "Kd4Tmp.out").string())));
        return socket.waitForConnected(300);
    };
    for (const bool firstSave : {true, false}) {
        SCOPED_TRACE(firstSave ? "first save" : "save as");
        CKd4Doc doc;
        doc.OnNewDocument();
        if (!firstSave) {
            ASSERT_TRUE(doc.OnSaveDocument(tools.File("before.kdd")));
        }
        const std::string project = doc.GetPathName().string();
        made.push_back(OnReport(host, project, {Ok, Report(true, 0), QStringLiteral(ZELVA_EXE)}));
        const fs::path first = made.back();
        ASSERT_TRUE(Eventually([&] { return listens(first); })) << "the first viewer shows its report";
        ASSERT_TRUE(doc.OnSaveDocument(tools.File("after.kdd")));
        EXPECT_TRUE(theApp.m_reportPath.empty()) << "the new file names no report of the old one";
        made.push_back(OnReport(host, doc.GetPathName().string(), {Ok, Report(true, 0), QStringLiteral(ZELVA_EXE)}));
        const fs::path second = made.back();
        EXPECT_FALSE(listens(first)) << "the previous report's viewer was asked to close";
        EXPECT_EQ(fs::path(theApp.m_reportPath).filename(), "after.out");
        const auto close = [](const fs::path& folder) {
            return zelva::RequestClose(QString::fromStdString((folder / "Kd4Tmp.out").string()), testsupport::kWaitForever);
        };
        if (listens(first))
            close(first);
        ASSERT_TRUE(Eventually([&] { return close(second); })) << "the new report's viewer shows it";
    }
}

// 中止 in the progress dialog ends a report program that would never end; no viewer starts.
TEST_F(ReportRun, StopEndsAReportProgramThatHangs)
{
    bool stopButton = false;
    std::function<void()> clickStop = [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* progress = qobject_cast<QProgressDialog*>(w);
            if (!progress || !progress->isVisible())
                continue;
            for (QPushButton* b : progress->findChildren<QPushButton*>())
                if (b->text() == QStringLiteral("中止")) {
                    stopButton = true;
                    QTest::mouseClick(b, Qt::LeftButton);
                    return;
                }
        }
        QTimer::singleShot(20, clickStop);
    };
    QTimer::singleShot(50, clickStop);
    const fs::path folder = Run({Ok, Script("hanging", "exec sleep 600"), Viewer()});
    EXPECT_TRUE(stopButton);
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Last().text, "計算書の作成を中止しました。");
    EXPECT_EQ(ViewerArgument(false), "") << "no viewer";
    EXPECT_FALSE(fs::exists(folder / "Kd4Tmp.out"));
}

// The choices of the options dialog come back as last chosen, also in a new run of the program
// (the settings are read afresh) and after a calculation set every part to be printed again.
TEST_F(ReportRun, OptionsComeBackAsLastChosen)
{
    SetStates(1);
    Run({[](TateOptionData&, QWidget*) {
             theApp.m_outInput = 1;
             theApp.m_jibanDetail = 2;
             theApp.m_tateState = 2;
             return true;
         },
         Report(true, 0), Viewer()});
    ViewerArgument();

    CKd4Doc().OnNewDocument(); // as after a restart: switches at their defaults
    SetStates(1);              // a calculation
    theApp.m_jibanState = 0;   // this time without ground displacement
    struct Seen {
        int outInput, jibanDetail, kihon, jiban, tate;
    };
    static Seen seen;
    Run({[](TateOptionData&, QWidget*) {
             seen = {theApp.m_outInput, theApp.m_jibanDetail, theApp.m_kihonState, theApp.m_jibanState, theApp.m_tateState};
             return false;
         },
         Report(true, 0), Viewer()});
    EXPECT_EQ(seen.outInput, 1);
    EXPECT_EQ(seen.jibanDetail, 2);
    EXPECT_EQ(seen.kihon, 1);
    EXPECT_EQ(seen.jiban, 0) << "a part not calculated stays unprintable";
    EXPECT_EQ(seen.tate, 2);
}

// The dialog's project data (入力データ and the longitudinal output options) mark the project
// changed as the options command does, so closing asks to save them; a cancelled dialog or a run
// without a change leaves the project as it was.
TEST_F(ReportRun, ProjectDataChangedInTheDialogMarkTheProjectChanged)
{
    struct Case {
        const char* what;
        bool (*options)(TateOptionData&, QWidget*);
        bool modified;
    };
    const Case cases[] = {
        {"nothing changed", Ok, false},
        {"最大・最小値の数値表示 off",
         [](TateOptionData& o, QWidget*) {
             o.maxMinValues = 0;
             return true;
         },
         true},
        {"キャンバー有りのみ出力",
         [](TateOptionData& o, QWidget*) {
             o.camberOutMode = 1;
             return true;
         },
         true},
        {"入力データ on",
         [](TateOptionData&, QWidget*) {
             theApp.m_outInput = 1;
             return true;
         },
         true},
        {"changed, then cancelled",
         [](TateOptionData& o, QWidget*) {
             o.maxMinValues = 0;
             theApp.m_outInput = 1;
             return false;
         },
         false},
    };
    for (const Case& c : cases) {
        QSettings(QStringLiteral("Vantor"), QCoreApplication::applicationName()).remove(QStringLiteral("Report"));
        g_TateOption.maxMinValues = 1;
        g_TateOption.camberOutMode = 0;
        theApp.m_outInput = 0;
        host.modified = false;
        Run({c.options, Report(true, 0), Viewer()});
        EXPECT_EQ(host.modified, c.modified) << c.what;
        EXPECT_EQ(theApp.m_outInput == 1, c.modified && std::string(c.what) == "入力データ on") << c.what;
    }
}

// A project not yet saved: its report is named by its title (the new project's "新規" without one),
// and its PDF is suggested in the user's documents folder, which no program removes, never in the
// report's work folder.
TEST_F(ReportRun, AnUnsavedProjectsReportIsNamedByItsTitleAndItsPdfSuggestedWhereItStays)
{
    const fs::path documents = fs::path(std::getenv("HOME")) / "Documents";
    for (const bool withDocuments : {false, true}) {
        if (withDocuments)
            fs::create_directories(documents);
        for (const char* title : {"", "樋門/A 計算"}) {
            text::SetText(g_Kihon.title, text::Cp932(title));
            fs::remove(tools.File("viewer-args"));
            theApp.m_reportPath.clear();
            made.push_back(OnReport(host, "", {Ok, Report(true, 0), Viewer()}));
            const fs::path folder = made.back();
            const std::string name = *title ? "樋門_A 計算" : "新規";
            const fs::path kept = withDocuments ? documents : fs::path(std::getenv("HOME"));
            EXPECT_EQ(ViewerArguments(), (folder / "Kd4Tmp.out").string() + "\n--name\n" + name + "\n--folder\n" + kept.string())
                << title;
            EXPECT_EQ(theApp.m_reportPath, (folder / (name + ".out")).string());
        }
    }
    fs::remove_all(documents);
    text::SetText(g_Kihon.title, "");
}

// 入力データ is the project's own: a project read from its file shows what it holds, whatever an
// earlier report of another project chose; a new project, which holds none, takes the remembered one.
TEST_F(ReportRun, AProjectsOwnInputDataChoiceIsWhatItsDialogShows)
{
    testsupport::TempFolder projects;
    static int shown = -1;
    const auto tick = [](TateOptionData&, QWidget*) {
        shown = theApp.m_outInput;
        theApp.m_outInput = 1;
        return true;
    };
    const auto look = [](TateOptionData&, QWidget*) {
        shown = theApp.m_outInput;
        return true;
    };
    CKd4Doc doc;
    doc.OnNewDocument();
    theApp.m_outInput = 0;
    ASSERT_TRUE(doc.OnSaveDocument(projects.File("G2.kdd")));

    doc.OnNewDocument(); // G1, never saved
    made.push_back(OnReport(host, "", {tick, Report(true, 0), Viewer()}));
    EXPECT_EQ(shown, 0);
    doc.OnNewDocument();
    made.push_back(OnReport(host, "", {look, Report(true, 0), Viewer()}));
    EXPECT_EQ(shown, 1) << "a new project takes the remembered choice";

    ASSERT_TRUE(doc.OnOpenDocument(projects.File("G2.kdd")));
    host.modified = false;
    made.push_back(OnReport(host, projects.File("G2.kdd").string(), {look, Report(true, 0), Viewer()}));
    EXPECT_EQ(shown, 0) << "G2 holds it unticked";
    EXPECT_EQ(theApp.m_outInput, 0);
    EXPECT_FALSE(host.modified) << "no change the user did not make";
}

// A result file that is there but cannot be copied into the report's folder (here: beyond the
// file-size limit, as a full disk would refuse it) stops the report with its name: the report
// would print "no result" for that case and end as if complete.
TEST_F(ReportRun, AResultFileThatCannotBeCopiedStopsTheReport)
{
    std::string results(4 << 20, ' ');
    results += "\r\nfin\r\n";
    ASSERT_TRUE(testsupport::WriteFile(files::WorkFolder() / "TateOut1N.dat", results));
    rlimit before{};
    ::getrlimit(RLIMIT_FSIZE, &before);
    const rlimit limit{1 << 20, before.rlim_max};
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    const fs::path folder = Run({Ok, Report(true, 0), Viewer()});
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previous);
    ASSERT_EQ(messages.Count(), 1u);
    const std::string named = "計算書の作業フォルダにファイルをコピーできません。\n" +
                              (files::WorkFolder() / "TateOut1N.dat").string() + "\n→ " +
                              (folder / "TateOut1N.dat").string() + "\n";
    EXPECT_EQ(messages.Last().text.rfind(named, 0), 0u) << messages.Last().text;
    EXPECT_EQ(messages.Last().icon, msg::Icon::Error);
    EXPECT_FALSE(fs::exists(folder / "Kd4Tmp.out")) << "the report program did not run";
    EXPECT_EQ(ViewerArgument(false), "") << "no viewer";
}

TEST_F(ReportRun, FailuresAreNamedAndNoHalfWrittenReportIsShownAsFinished)
{
    struct Case {
        const char* what;
        bool writes;
        int code;
        bool missingProgram;
        const char* message;
        bool viewer;
    };
    const Case cases[] = {
        {"exit 1, no document", false, 1, false, "計算書を作成できませんでした。", false},
        {"exit 1 with a document", true, 1, false, "計算書は完全ではありません。", true},
        {"exit 0 without a document", false, 0, false, "のﾌｧｲﾙが見つかりません。Zelvaの起動に失敗しました。", false},
        {"no report program", false, 0, true, "出力用ファイルの起動に失敗しました。", false},
    };
    for (const auto& c : cases) {
        messages.Clear();
        fs::remove(tools.File("viewer-args"));
        const QString program = c.missingProgram ? QString::fromStdString(tools.File("none").string()) : Report(c.writes, c.code);
        Run({Ok, program, Viewer()});
        ASSERT_EQ(messages.Count(), 1u) << c.what;
        EXPECT_NE(messages.Last().text.find(c.message), std::string::npos) << c.what << ": " << messages.Last().text;
        if (c.code == 1) {
            EXPECT_NE(messages.Last().text.find("broken figure"), std::string::npos) << "stderr shown: " << c.what;
        }
        EXPECT_EQ(!ViewerArgument(c.viewer).empty(), c.viewer) << c.what;
    }
}

TEST_F(ReportRun, CancelAndAMissingViewer)
{
    const fs::path none = Run({[](TateOptionData&, QWidget*) { return false; }, Report(true, 0), Viewer()});
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(theApp.m_reportPath, "");
    EXPECT_EQ(messages.Count(), 0u);

    Run({Ok, Report(true, 0), QString::fromStdString(tools.File("no-viewer").string())});
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_NE(messages.Last().text.find("の位置にZelvaの実行ﾌｧｲﾙが見つかりません。"), std::string::npos);
}

// Two programs running at once, each with its own project: the report of each carries the results
// of its own calculation, also when the other calculated last.
TEST_F(CommandTest, TwoRunningProgramsReportTheirOwnResults)
{
    testsupport::TempFolder tmp;
    const fs::path projects[] = {tmp.File("a.kdd"), tmp.File("b.kdd")};
    for (int i = 0; i < 2; ++i) {
        samples::TateProject(3 + i);
        ASSERT_TRUE(CKd4Doc().OnSaveDocument(projects[i]));
    }
    int calculated[2], go[2];
    ASSERT_EQ(::pipe(calculated), 0);
    ASSERT_EQ(::pipe(go), 0);
    pid_t children[2];
    for (int i = 0; i < 2; ++i) {
        children[i] = ::fork();
        ASSERT_GE(children[i], 0);
        if (children[i] == 0) {
            // One program: open, calculate, wait until the other has calculated too, report.
            CKd4Doc doc;
            int status = doc.OnOpenDocument(projects[i]) && CalcMain(3) == 0 ? 0 : 2;
            char byte = 'c';
            (void)!::write(calculated[1], &byte, 1);
            (void)!::read(go[0], &byte, 1);
            const fs::path report = tmp.File("report" + std::to_string(i));
            fs::create_directory(report);
            CopyReportFiles(report);
            const auto mine = testsupport::ReadFileText(files::WorkFolder() / "TateOut1N.dat");
            if (!mine || testsupport::ReadFileText(report / "TateOut1N.dat") != mine)
                status = 3;
            files::RemoveWorkFolder();
            ::_exit(status);
        }
    }
    char byte = 0;
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(::read(calculated[0], &byte, 1), 1);
    ASSERT_EQ(::write(go[1], "gg", 2), 2);
    for (pid_t child : children) {
        int status = -1;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }
    for (int fd : {calculated[0], calculated[1], go[0], go[1]})
        ::close(fd);
    const auto a = testsupport::ReadFileText(tmp.File("report0") / "TateOut1N.dat");
    const auto b = testsupport::ReadFileText(tmp.File("report1") / "TateOut1N.dat");
    ASSERT_TRUE(a && b);
    EXPECT_NE(*a, *b) << "the two projects differ, so must their results";
    EXPECT_TRUE(fs::is_empty(programFolder.File("work"))) << "each removed its work folder at exit";
}

// The joint springs the report prints, read off the PDF, are those the analysis took at their
// printed decimals, under the heading of where they came from: a ductile pipe's springs from the
// table by its diameter, one whose diameter the table does not give (its joints free, and the page
// says which and why), springs entered directly, and rubber bellows computed from their input.
// Springs the table method did not make (those of the other ductile method, of rubber bellows on a
// box) are named before the calculation and, calculated as they stand, named on the page, never
// printed unsaid under the diameter; each joint the table gives nothing is named with its reason.
TEST_F(ReportRun, ThePdfPrintsTheJointSpringsOfTheAnalysis)
{
    enum Made { kNow, kByTheFormula, kAsRubberBellows };
    const struct {
        const char* name;
        int type, diameter;
        bool entered;
        std::vector<std::string> said, unsaid; // lines of the page
        int culvert = culvert::kDuctilePipe;
        bool encased = false;
        Made made = kNow; // the springs: made now, or made before the joint type or method changed
    } cases[] = {
        {"encased ductile by the table", joint::kDuctile, 600, false, {"呼び径 φ600"}, {"（自由）"},
         culvert::kDuctilePipe, true},
        {"encased ductile, a diameter the table does not give, the formula's springs kept", joint::kDuctile, 800,
         false, {"呼び径 φ800", "継手 1～4 は、継手の表から作成したバネ定数ではない下表の値で"}, {"（自由）"},
         culvert::kDuctilePipe, true, kByTheFormula},
        {"encased ductile by the table, the formula's springs kept", joint::kDuctile, 600, false,
         {"呼び径 φ600", "継手 1～4 は、継手の表から作成したバネ定数ではない下表の値で"}, {"（自由）"},
         culvert::kDuctilePipe, true, kByTheFormula},
        {"two-cell box on ductile joints", joint::kDuctile, 600, false,
         {"呼び径 φ600", "継手 1～4 は、両側が管の断面でないため継手の表のバネ定数を用いず、",
          "ＫF＝ＫS＝ＫM＝0（自由）として計算しています。"},
         {"得られないため"}, culvert::kBox2},
        {"two-cell box, rubber bellows' springs kept", joint::kDuctile, 600, false,
         {"呼び径 φ600", "継手 1～4 は、継手の表から作成したバネ定数ではない下表の値で"}, {"（自由）"},
         culvert::kBox2, false, kAsRubberBellows},
        {"ductile by the table", joint::kDuctile, 600, false, {"呼び径 φ600"}, {"（自由）"}},
        {"ductile, a diameter the table does not give", joint::kDuctile, 800, false,
         {"呼び径 φ800", "継手 1～4 は、呼び径 φ800 のバネ定数を継手の表から得られないため、",
          "ＫF＝ＫS＝ＫM＝0（自由）として計算しています。"},
         {}},
        {"entered directly", joint::kDuctile, 800, true, {}, {"呼び径 φ", "（自由）"}},
        {"rubber bellows", joint::kRubberBellows, 0, false, {"継手の形式：ゴムベローズ継手"}, {"呼び径 φ", "（自由）"}},
    };
    for (const bool unitSI : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << (unitSI ? " SI" : " TD"));
            SetUp();
            ASSERT_TRUE(testsupport::WriteFile(programFolder.File(unitSI ? "DAKU_SI.DAT" : "DAKU_MK.DAT"),
                                               "呼び径 K_F K_S K_M\n600 111000 222000000 33300\n"));
            matrix::Project p;
            p.culvertType = c.culvert;
            p.encased = c.encased;
            p.jointType = c.type;
            p.spans = 5;
            p.unitSI = unitSI;
            p.timeCalc = false;
            matrix::Build(p);
            for (CurveData& curve : g_LogCv) // (the generator's lie outside their dialog's range)
                curve = CurveData{};
            for (RubberBellowsInput& r : g_Tugite.rubber)
                r.nominalDiameter = 1.2;
            g_Kihon.dakuInputMode = c.type == joint::kDuctile ? 0 : 1;
            g_Kihon.dakuDiameter = c.diameter;
            g_Kihon.inputTugite = c.entered;
            for (int j = 0; j < 4; ++j)
                if (c.entered)
                    g_Tugite.spring[0][j] = 1234.5 + j, g_Tugite.spring[1][j] = 67890.1, g_Tugite.spring[2][j] = 0.0123;
            if (c.made != kNow) {
                KihonData before = g_Kihon;
                before.dakuInputMode = 1;
                if (c.made == kAsRubberBellows)
                    before.jointType = g_Tugite.jointType = joint::kRubberBellows;
                for (int j = 0; j < 4; ++j) // (entered with the formula's method)
                    g_Tugite.spring[0][j] = 30000.0, g_Tugite.spring[2][j] = 8000.0;
                MakeJointSprings(before, g_KeijyoTate, g_KeijyoYoko, p.spans, g_Tugite, true);
                g_Tugite.jointType = g_Kihon.jointType;
            } else if (!c.entered) {
                MakeJointSprings(g_Kihon, g_KeijyoTate, g_KeijyoYoko, p.spans, g_Tugite, true);
            }
            messages.Clear();
            messages.SetFallback(msg::Answer::No); // calculated as they stand
            RunCalcCommand(1, host);
            ASSERT_EQ(theApp.m_tateState, 1) << (messages.Count() ? messages.Last().text : "");
            const bool named = messages.Count() > 0 &&
                               messages.Messages()[0].text.find("継手部のバネ定数") != std::string::npos;
            EXPECT_EQ(named, c.made != kNow);
            const TugiteData used = g_Tugite;
            if (c.made != kNow)
                EXPECT_NE(used.spring[1][0], 0.0);

            const fs::path folder = Run({Ok, QStringLiteral(KD4_REPORT_PROGRAM), Viewer()});
            const fs::path pdf = tools.File("report.pdf");
            ASSERT_TRUE(
                testsupport::ProgramOutput(ZELVA_EXE, {"--pdf", pdf.string(), (folder / "Kd4Tmp.out").string()}));
            const std::optional<std::string> text =
                testsupport::ProgramOutput("pdftotext", {"-layout", pdf.string(), "-"});
            ASSERT_TRUE(text);
            std::vector<std::vector<std::string>> lines;
            std::vector<std::string> joined;
            for (const QString& l : QString::fromStdString(*text).split('\n')) {
                lines.push_back({});
                for (const QString& w : l.split(' ', Qt::SkipEmptyParts))
                    lines.back().push_back(w.toStdString());
                // (the page's "～" reads back as the wave dash of the same code)
                joined.push_back(l.simplified().replace(QChar(0x301C), QChar(0xFF5E)).toStdString());
            }
            const auto has = [&](const std::string& part) {
                return std::any_of(joined.begin(), joined.end(),
                                   [&](const std::string& l) { return l.find(part) != std::string::npos; });
            };
            for (const std::string& s : c.said)
                EXPECT_TRUE(has(s)) << s;
            for (const std::string& s : c.unsaid)
                EXPECT_FALSE(has(s)) << s;
            // A row of the spring table: the joint, K_F, K_S, K_M and the initial bend angle, each
            // within half a unit of its last printed digit of the value the analysis took.
            for (int j = 0; j < 4; ++j) {
                const auto row = std::find_if(lines.begin(), lines.end(), [&](const std::vector<std::string>& w) {
                    if (w.size() != 5 || w[0] != std::to_string(j + 1))
                        return false;
                    for (int k = 0; k < 3; ++k) {
                        const std::size_t dot = w[k + 1].find('.');
                        const int decimals = dot == std::string::npos ? 0 : int(w[k + 1].size() - dot - 1);
                        char* end = nullptr;
                        const double v = std::strtod(w[k + 1].c_str(), &end);
                        if (*end != '\0' ||
                            std::fabs(v - used.spring[k][j]) > 0.5 * std::pow(10.0, -decimals) * (1 + 1e-9))
                            return false;
                    }
                    return true;
                });
                EXPECT_NE(row, lines.end()) << "joint " << j + 1 << ": " << used.spring[0][j] << " "
                                            << used.spring[1][j] << " " << used.spring[2][j] << "\n"
                                            << *text;
            }
        }
    }
}

} // namespace
