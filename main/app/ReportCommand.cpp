#include "main/app/ReportCommand.h"
#include "platform/archive/Archive.h"
#include "platform/archive/FileCopies.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QProgressDialog>
#include <QSettings>
#include <QStandardPaths>

#include <chrono>
#include <fstream>
#include <thread>
#include <vector>

#include <unistd.h>

#include "main/app/CDlgZelva.h"
#include "main/app/CommandHost.h"
#include "main/app/ExchangeFiles.h"
#include "main/app/FileDialogs.h"
#include "main/app/MadeInput.h"
#include "main/model/CKd4App.h"
#include "platform/files/Folders.h"
#include "platform/files/ReportFolders.h"
#include "platform/messages/MessageService.h"
#include "platform/ui/DocumentsFolder.h"
#include "viewer/close/CloseHandshake.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kTempFailed = "Tempファイルの作成に失敗しました。";
constexpr const char* kViewerFailed = "Zelvaの起動に失敗しました。";
constexpr const char* kStopped = "計算書の作成を中止しました。";

QString Beside(const char* name)
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(name);
}

bool IsExecutable(const QString& path)
{
    const QFileInfo fi(path);
    return fi.isFile() && fi.isExecutable();
}

std::string U8(const QString& s)
{
    return s.toStdString();
}

// The report program's own messages, shown under ours.
std::string Details(QProcess& p)
{
    std::string err = p.readAllStandardError().trimmed().toStdString();
    return err.empty() ? std::string() : "\n\n" + err;
}


enum class RunEnd { NotStarted, Ended, Stopped };

// Runs the report program under a modal progress dialog whose 中止 (or Escape, or closing it) ends
// the program.
RunEnd RunReportProgram(QProcess& p, const QString& program, const fs::path& folder, QWidget* parent)
{
    p.setProgram(program);
    p.setArguments({QString::fromStdString((folder / kReportListName).string())});
    p.setWorkingDirectory(QString::fromStdString(folder.string()));
    p.setProcessChannelMode(QProcess::SeparateChannels);
    QProgressDialog progress(QStringLiteral("計算書を作成しています..."), QStringLiteral("中止"), 0, 0, parent);
    progress.setWindowTitle(QStringLiteral("計算書出力"));
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(0);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    bool stopped = false;
    QEventLoop loop;
    QObject::connect(&p, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&progress, &QProgressDialog::canceled, &p, [&] {
        if (p.state() == QProcess::NotRunning)
            return; // closing the dialog after the end cancels it too
        stopped = true;
        p.kill();
    });
    p.start();
    if (!p.waitForStarted(10000))
        return RunEnd::NotStarted;
    progress.show();
    if (p.state() != QProcess::NotRunning)
        loop.exec();
    progress.close();
    return stopped ? RunEnd::Stopped : RunEnd::Ended;
}

// The report folders this program made, each with the process number of the viewer started on it
// (0 when none was). This program and the viewer are the folder's users: it goes once both have
// left it, whichever leaves last.
struct MadeFolder {
    fs::path folder;
    qint64 viewer = 0;
};

std::vector<MadeFolder>& MadeFolders()
{
    static std::vector<MadeFolder> folders;
    return folders;
}

// Gives a viewer that was asked to close a moment to end.
void WaitForEnd(qint64 pid)
{
    for (int i = 0; i < 100 && files::ProcessRuns(pid); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

// The report choices of the options dialog live on between runs of the program: the input-data
// chapter, the ground-displacement variant, and whether each calculated part is printed. The
// input-data chapter is project data too: a project's own choice is shown, and the remembered one
// only fills a project that holds none (a new one).
QSettings ChoiceSettings()
{
    return QSettings(QStringLiteral("Vantor"), QCoreApplication::applicationName());
}

struct Choice {
    const char* key;
    int CKd4App::*state;
};
constexpr Choice kPrinted[] = {
    {"Report/kihon", &CKd4App::m_kihonState},
    {"Report/jiban", &CKd4App::m_jibanState},
    {"Report/tate", &CKd4App::m_tateState},
};

void ApplyRememberedChoices(CKd4App& app)
{
    const QSettings s = ChoiceSettings();
    if (!app.m_outInputHeld && s.contains("Report/outInput"))
        app.m_outInput = s.value("Report/outInput").toInt() == 1 ? 1 : 0;
    if (s.contains("Report/jibanDetail"))
        app.m_jibanDetail = s.value("Report/jibanDetail").toInt() == 2 ? 2 : 1;
    for (const Choice& c : kPrinted)
        if (app.*c.state != 0 && s.contains(c.key))
            app.*c.state = s.value(c.key).toBool() ? 1 : 2; // a part not calculated stays 0
}

void RememberChoices(const CKd4App& app)
{
    QSettings s = ChoiceSettings();
    s.setValue("Report/outInput", app.m_outInput);
    s.setValue("Report/jibanDetail", app.m_jibanDetail);
    for (const Choice& c : kPrinted)
        if (app.*c.state != 0)
            s.setValue(c.key, app.*c.state == 1);
}

// Starts the viewer, titled with the report's name and saving its PDF into the project's folder, or
// for a project not yet saved the user's documents folder (the work folder is removed with the
// report); its process number, 0 when it did not start.
qint64 StartViewer(const QString& viewer, const fs::path& document, const std::string& name,
                   const fs::path& projectFolder)
{
    const QString doc = QString::fromStdString(document.string());
    if (!files::FileExists(document)) {
        msg::Show("\"" + document.string() + "\"のﾌｧｲﾙが見つかりません。" + kViewerFailed, {}, msg::Buttons::Ok);
        return 0;
    }
    if (!IsExecutable(viewer)) {
        msg::Show("\"" + U8(viewer) + "\"の位置にZelvaの実行ﾌｧｲﾙが見つかりません。" + kViewerFailed, {}, msg::Buttons::Ok);
        return 0;
    }
    QStringList args{doc};
    if (!name.empty())
        args << QStringLiteral("--name") << QString::fromStdString(name);
    if (!projectFolder.empty())
        args << QStringLiteral("--folder") << QString::fromStdString(projectFolder.string());
    qint64 pid = 0;
    if (!QProcess::startDetached(viewer, args, {}, &pid)) {
        msg::Show(kViewerFailed, {}, msg::Buttons::Ok, msg::Icon::Error);
        return 0;
    }
    return pid > 0 ? pid : -1; // started, though its number is unknown: its folder stays
}

} // namespace

bool WriteListFile(const fs::path& folder)
{
    const CKd4App& app = theApp;
    std::string list;
    for (const char* name : {kReportDocumentName, kInputExchangeName, kResultExchangeName})
        list += (folder / name).string() + "\r\n";
    for (int v : {app.m_danmenCount, app.m_outInput, app.m_kihonState, app.m_jibanState, app.m_jibanDetail, app.m_tateState})
        list += std::to_string(v) + "\r\n";
    return archive::SaveBytes(list, folder / kReportListName);
}

bool RunReportOptionsDialog(TateOptionData& work, QWidget* parent)
{
    CDlgZelva dlg(parent);
    dlg.m_option = work;
    if (dlg.exec() != QDialog::Accepted)
        return false;
    work = dlg.m_option;
    return true;
}

QString FindReportProgram()
{
    return Beside("Kd4out");
}

QString FindViewer()
{
    const QString env = qEnvironmentVariable("KD4_VIEWER");
    if (!env.isEmpty())
        return env;
    const QString beside = Beside("zelva");
    if (IsExecutable(beside))
        return beside;
    const QString onPath = QStandardPaths::findExecutable(QStringLiteral("zelva"));
    return onPath.isEmpty() ? beside : onPath;
}

// Missing files are no error of the copy: the report says what it does not find. A file that is
// there but cannot be copied is: the report would read its results as missing.
std::string CopyReportFiles(const fs::path& folder)
{
    const fs::path program = files::ProgramFolder();
    const fs::path work = files::WorkFolder(); // this program's own results only
    const std::pair<fs::path, const char*> copies[] = {
        {work, "TateIn*.dat"},
        {work, "TateOut*.dat"},
        {program, "zelva.ini"},
        {program / "CmnDxf", "*.dxf"},
        {program, "*.dxf"}, // the shipped static figures
    };
    for (const auto& [from, pattern] : copies) {
        std::string failure;
        if (archive::CopyMatching(from, pattern, folder, &failure) < 0)
            return "計算書の作業フォルダにファイルをコピーできません。\n" + failure;
    }
    return {};
}

std::string TitledReportName() { return TitledFileName() + ".out"; }

void RemoveClosedReportFolders()
{
    std::erase_if(MadeFolders(), [](const MadeFolder& made) {
        if (made.viewer < 0 || files::ProcessRuns(made.viewer))
            return false;
        files::LeaveReportFolder(made.folder, ::getpid());
        return true;
    });
}

void LeaveReportFolders()
{
    for (const MadeFolder& made : MadeFolders())
        files::LeaveReportFolder(made.folder, ::getpid());
    MadeFolders().clear();
}

std::string ReportName(const std::string& reportPath, const std::string& projectPath)
{
    // Only the file-name part counts: a folder of the path may hold a "." too.
    const fs::path stored = fs::path(reportPath).filename();
    if (stored.string().find('.') != std::string::npos)
        return stored.stem().string() + ".out";
    if (!projectPath.empty())
        return fs::path(projectPath).stem().string() + ".out";
    return stored.string();
}

fs::path OnReport(CommandHost& host, const std::string& projectPath, const ReportSetup& setup)
{
    CKd4App& app = theApp;
    // A result prints only beside the input it was computed from: the shared curves as they are
    // now (a curve another program changed is named), as a calculation would take them.
    app.LoadCurveLibrary();
    ExpireChangedResults();
    TateOptionData work = g_TateOption;
    // 入力データ and the longitudinal options are project data: a change made here is one to save.
    const int outInput = app.m_outInput;
    ApplyRememberedChoices(app);
    const bool outInputHeld = app.m_outInputHeld;
    if (!setup.options(work, nullptr)) {
        app.m_outInput = outInput;
        app.m_outInputHeld = outInputHeld;
        return {};
    }
    RememberChoices(app);
    app.m_outInputHeld = true;
    const bool optionsChanged = app.IsTateOptionChanged(work, g_TateOption) != 0;
    if (optionsChanged)
        g_TateOption = work;
    if (optionsChanged || app.m_outInput != outInput)
        host.SetModified();

    // A project not yet saved is named by its title: the work folder's name is no name to keep.
    const std::string name = projectPath.empty() ? TitledReportName() : ReportName(app.m_reportPath, projectPath);
    const fs::path folder = files::MakeTempWorkFolder("QVX-");
    // The report program ends a list-file value at a comma.
    if (folder.empty() || folder.string().find(',') != std::string::npos) {
        msg::Show(kTempFailed, {}, msg::Buttons::Ok);
        return folder;
    }
    // The stored path names the project's previous report; after a save under another name only
    // the one shown here does.
    const std::string previous[] = {app.m_reportPath, app.m_shownReport};
    app.m_reportPath = (folder / name).string();
    app.m_shownReport = app.m_reportPath;
    for (const std::string& path : previous) {
        if (path.empty() || (&path != &previous[0] && path == previous[0]))
            continue;
        const fs::path previousFolder = fs::path(path).parent_path();
        if (zelva::RequestClose(QString::fromStdString((previousFolder / kReportDocumentName).string())))
            for (const MadeFolder& made : MadeFolders())
                if (made.folder == previousFolder)
                    WaitForEnd(made.viewer);
    }
    RemoveClosedReportFolders();
    MadeFolders().push_back({folder, 0});
    files::JoinReportFolder(folder, ::getpid());

    if (!WriteExchangeFiles(folder)) {
        msg::Show(kTempFailed, {}, msg::Buttons::Ok);
        return folder;
    }
    if (const std::string failure = CopyReportFiles(folder); !failure.empty()) {
        msg::Show(failure, "計算書出力", msg::Buttons::Ok, msg::Icon::Error);
        return folder;
    }
    if (!WriteListFile(folder)) {
        msg::Show(kTempFailed, {}, msg::Buttons::Ok);
        return folder;
    }

    QProcess report;
    switch (RunReportProgram(report, setup.reportProgram, folder, host.Window())) {
    case RunEnd::NotStarted:
        msg::Show("出力用ファイルの起動に失敗しました。\n" + U8(setup.reportProgram), "出力前処理", msg::Buttons::Ok,
                  msg::Icon::Error);
        return folder;
    case RunEnd::Stopped:
        msg::Show(kStopped, "計算書出力", msg::Buttons::Ok, msg::Icon::Information);
        return folder;
    case RunEnd::Ended:
        break;
    }
    const fs::path document = folder / kReportDocumentName;
    if (report.exitStatus() != QProcess::NormalExit || report.exitCode() != 0) {
        const std::string how = report.exitStatus() != QProcess::NormalExit
                                    ? "計算書の作成中に出力用プログラムが異常終了しました。"
                                    : "出力用プログラムが終了コード " + std::to_string(report.exitCode()) + " で終了しました。";
        if (report.exitStatus() != QProcess::NormalExit || !files::FileExists(document)) {
            msg::Show("計算書を作成できませんでした。" + how + Details(report), "計算書出力", msg::Buttons::Ok, msg::Icon::Error);
            return folder;
        }
        msg::Show("計算書は完全ではありません。" + how + Details(report), "計算書出力", msg::Buttons::Ok,
                  msg::Icon::Warning);
    }
    const qint64 viewer = StartViewer(setup.viewer, document, fs::path(name).stem().string(),
                                      projectPath.empty() ? fs::path(ui::DocumentsFolder().toStdString()) : fs::path(projectPath).parent_path());
    MadeFolders().back().viewer = viewer;
    if (viewer > 0)
        files::JoinReportFolder(folder, static_cast<long>(viewer));
    return folder;
}
