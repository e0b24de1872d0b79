#include "main/app/Kd4Startup.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QTimer>

#include <csignal>
#include <filesystem>

#include "main/app/FrameCommands.h"
#include "main/app/ReportCommand.h"
#include "main/model/CommandIds.h"
#include "main/res/AppResources.h"
#include "platform/archive/FileCopies.h"
#include "platform/files/Folders.h"
#include "platform/files/ReportFolders.h"
#include "platform/ui/FileNames.h"
#include "platform/messages/MessageService.h"

const char* const kNoWorkFolderAdvice =
    "\n\n計算はできません（入力と保存はできます）。書き込めるフォルダを HOME または XDG_DATA_HOME に"
    "指定して起動し直してください。";

std::string NoLocksText(const std::filesystem::path& folder)
{
    return "このフォルダではファイルのロックを使えません（ロックのサービスのないネットワークのフォルダなど）。\n" +
           folder.string() +
           "\n\n保存の途中で中断されたときのバックアップや作業フォルダが、まだ使われているかどうかは、"
           "プロセス番号で判断します。";
}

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
    // Said once the window is up: a lock may first fail in the middle of a save.
    files::SetNoLocksHandler([](const std::filesystem::path& folder) {
        QTimer::singleShot(0, qApp, [text = NoLocksText(folder)] {
            msg::Show(text, {}, msg::Buttons::Ok, msg::Icon::Warning);
        });
    });
    files::RemoveLeftReportFolders();
    std::string said = archive::SeedProgramFolder();
    if (std::string problem = files::WorkFolderProblem(); !problem.empty())
        said += (said.empty() ? "" : "\n\n") + problem + kNoWorkFolderAdvice;
    if (warning)
        *warning = said;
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
    // The window is up first: opening may wait for another program's save, which it shows.
    const QString named =
        arguments.size() > 1
            ? ui::FileNameFromBytes(QByteArray::fromStdString(
                  std::filesystem::absolute(ui::FileNameBytes(arguments.at(1)).toStdString()).string()))
            : QString();
    if (!named.isEmpty())
        frame->Commands().Dispatch(ID_FILE_NEW); // what the window shows until the project is open
    frame->show();
    frame->RefreshUi();
    const bool opened = !named.isEmpty() && frame->OpenDocumentFile(named);

    if (const QString folder = RecentFileFolder(frame->Recent().First()); !folder.isEmpty())
        QDir::setCurrent(folder);

    frame->RefreshUi();
    if (!opened) {
        frame->Commands().Dispatch(ID_FILE_NEW);
        theApp.LoadCurveLibrary();
    }
    return frame;
}
