#include "main/app/ReportCommand.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QProgressDialog>
#include <QStandardPaths>

#include <fstream>

#include "main/app/CDlgZelva.h"
#include "main/app/CommandHost.h"
#include "main/app/ExchangeFiles.h"
#include "main/model/CKd4App.h"
#include "platform/files/Folders.h"
#include "platform/messages/MessageService.h"
#include "viewer/app/CloseHandshake.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kTempFailed = "Tempファイルの作成に失敗しました。";
constexpr const char* kViewerFailed = "Zelvaの起動に失敗しました。";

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

bool WriteListFile(const fs::path& folder)
{
    const CKd4App& app = theApp;
    std::ofstream out(folder / kReportListName, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    for (const char* name : {kReportDocumentName, kInputExchangeName, kResultExchangeName})
        out << (folder / name).string() << "\r\n";
    for (int v : {app.m_danmenCount, app.m_outInput, app.m_kihonState, app.m_jibanState, app.m_jibanDetail, app.m_tateState})
        out << v << "\r\n";
    out.close();
    return static_cast<bool>(out);
}

// Runs the report program modally; false when it could not be started.
bool RunReportProgram(QProcess& p, const QString& program, const fs::path& folder, QWidget* parent)
{
    p.setProgram(program);
    p.setArguments({QString::fromStdString((folder / kReportListName).string())});
    p.setWorkingDirectory(QString::fromStdString(folder.string()));
    p.setProcessChannelMode(QProcess::SeparateChannels);
    QProgressDialog progress(QStringLiteral("計算書を作成しています..."), QString(), 0, 0, parent);
    progress.setWindowTitle(QStringLiteral("計算書出力"));
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(0);
    progress.setCancelButton(nullptr);
    QEventLoop loop;
    QObject::connect(&p, &QProcess::finished, &loop, &QEventLoop::quit);
    p.start();
    if (!p.waitForStarted(10000))
        return false;
    progress.show();
    if (p.state() != QProcess::NotRunning)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    progress.close();
    return true;
}

bool StartViewer(const QString& viewer, const fs::path& document)
{
    const QString doc = QString::fromStdString(document.string());
    if (!files::FileExists(document)) {
        msg::Show("\"" + document.string() + "\"のﾌｧｲﾙが見つかりません。" + kViewerFailed, {}, msg::Buttons::Ok);
        return false;
    }
    if (!IsExecutable(viewer)) {
        msg::Show("\"" + U8(viewer) + "\"の位置にZelvaの実行ﾌｧｲﾙが見つかりません。" + kViewerFailed, {}, msg::Buttons::Ok);
        return false;
    }
    if (!QProcess::startDetached(viewer, {doc})) {
        msg::Show(kViewerFailed, {}, msg::Buttons::Ok, msg::Icon::Error);
        return false;
    }
    return true;
}

} // namespace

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

// Missing files are no error: the report leaves out what it cannot read.
void CopyReportFiles(const fs::path& folder)
{
    const fs::path program = files::ProgramFolder();
    const fs::path work = files::WorkFolder(); // this program's own results only
    files::CopyMatching(work, "TateIn*.dat", folder);
    files::CopyMatching(work, "TateOut*.dat", folder);
    files::CopyMatching(program, "zelva.ini", folder);
    files::CopyMatching(program / "CmnDxf", "*.dxf", folder);
    files::CopyMatching(program, "*.dxf", folder); // the shipped static figures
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
    TateOptionData work = g_TateOption;
    if (!setup.options(work, nullptr))
        return {};
    if (app.IsTateOptionChanged(work, g_TateOption))
        g_TateOption = work;

    const std::string name = ReportName(app.m_reportPath, projectPath);
    const fs::path folder = files::MakeTempWorkFolder("QVX-");
    // The report program ends a list-file value at a comma.
    if (folder.empty() || folder.string().find(',') != std::string::npos) {
        msg::Show(kTempFailed, {}, msg::Buttons::Ok);
        return folder;
    }
    const std::string previous = app.m_reportPath;
    app.m_reportPath = (folder / name).string();
    if (!previous.empty())
        zelva::RequestClose(QString::fromStdString((fs::path(previous).parent_path() / kReportDocumentName).string()));

    if (!WriteExchangeFiles(folder)) {
        msg::Show(kTempFailed, {}, msg::Buttons::Ok);
        return folder;
    }
    CopyReportFiles(folder);
    if (!WriteListFile(folder)) {
        msg::Show(kTempFailed, {}, msg::Buttons::Ok);
        return folder;
    }

    QProcess report;
    if (!RunReportProgram(report, setup.reportProgram, folder, host.Window())) {
        msg::Show("出力用ファイルの起動に失敗しました。\n" + U8(setup.reportProgram), "出力前処理", msg::Buttons::Ok,
                  msg::Icon::Error);
        return folder;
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
    StartViewer(setup.viewer, document);
    return folder;
}
