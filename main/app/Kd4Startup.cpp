#include "main/app/Kd4Startup.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>

#include <csignal>

#include "main/app/FrameCommands.h"
#include "main/app/ReportCommand.h"
#include "main/model/CommandIds.h"
#include "main/res/AppResources.h"
#include "platform/files/Folders.h"
#include "platform/files/ReportFolders.h"

const char* const kNoWorkFolderAdvice =
    "\n\n計算はできません（入力と保存はできます）。書き込めるフォルダを HOME または XDG_DATA_HOME に"
    "指定して起動し直してください。";

void InitApplicationIdentity()
{
    res::InitAppResources();
    QCoreApplication::setOrganizationName(QStringLiteral("Vantor"));
    QCoreApplication::setApplicationName(QString::fromLatin1(kApplicationTitle));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/app/icons/kd4.svg")));
}

std::string StartProcess(std::string* warning)
{
    std::signal(SIGXFSZ, SIG_IGN);
    if (std::string problem = files::ProgramFolderProblem(); !problem.empty())
        return problem;
    files::RemoveLeftReportFolders();
    if (std::string problem = files::WorkFolderProblem(); !problem.empty() && warning)
        *warning = problem + kNoWorkFolderAdvice;
    return {};
}

void EndProcess()
{
    files::RemoveWorkFolder();
    LeaveReportFolders();
}

QString RecentFileFolder(const QString& entry)
{
    const qsizetype slash = entry.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : entry.left(slash);
}

std::unique_ptr<CMainFrame> InitInstance(const QStringList& arguments, FrameServices services)
{
    InitApplicationIdentity();
    auto frame = std::make_unique<CMainFrame>(std::move(services));
    RegisterFrameCommands(*frame);

    // A project named on the command line is opened and shown; one that cannot be opened has
    // given its message, and the program goes on with a new project. The path is made absolute
    // before the current folder changes below, so a later Save writes where the file came from.
    const bool opened =
        arguments.size() > 1 && frame->OpenDocumentFile(QFileInfo(arguments.at(1)).absoluteFilePath());

    if (const QString folder = RecentFileFolder(frame->Recent().First()); !folder.isEmpty())
        QDir::setCurrent(folder);

    frame->show();
    frame->RefreshUi();
    if (!opened) {
        frame->Commands().Dispatch(ID_FILE_NEW);
        theApp.LoadCurveLibrary();
    }
    return frame;
}
