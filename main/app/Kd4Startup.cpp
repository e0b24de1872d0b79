#include "main/app/Kd4Startup.h"

#include <QApplication>
#include <QDir>
#include <QIcon>

#include "main/app/CommandIds.h"
#include "main/app/FrameCommands.h"
#include "main/res/AppResources.h"

void InitApplicationIdentity()
{
    res::InitAppResources();
    QCoreApplication::setOrganizationName(QStringLiteral("Vantor"));
    QCoreApplication::setApplicationName(QString::fromLatin1(kApplicationTitle));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/app/icons/kd4.svg")));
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

    if (arguments.size() > 1 && !frame->Document().OnOpenDocument(arguments.at(1).toStdString()))
        return nullptr;

    // The file dialogs start where the user worked last.
    if (const QString folder = RecentFileFolder(frame->Recent().First()); !folder.isEmpty())
        QDir::setCurrent(folder);

    frame->show();
    frame->RefreshUi();
    // The program always starts on a new project, also after a file named on the command line.
    frame->Commands().Dispatch(ID_FILE_NEW);
    theApp.LoadCurveLibrary();
    return frame;
}
