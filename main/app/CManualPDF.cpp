/*
 * Finds the PDF manual on disk and hooks it into an existing menu. The path is built from the
 * application name, and the popup is the one holding an action whose data is the About id. So the
 * application name must be set and the menu bar filled, with command ids as action data, before
 * AddManualMenuItem is called.
 */
#include "main/app/CManualPDF.h"

#include <QAction>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>

#include "main/app/CommandCatalog.h"
#include "main/model/CommandIds.h"

namespace {

QAction* FindAboutAction(QMenuBar* menuBar)
{
    for (QAction* popup : menuBar->actions()) {
        if (!popup->menu())
            continue;
        for (QAction* item : popup->menu()->actions())
            if (item->data().toInt() == ID_APP_ABOUT)
                return item;
    }
    return nullptr;
}

} // namespace

QString CManualPDF::ManualPath(const QString& folder)
{
    return QDir(folder).filePath(QCoreApplication::applicationName() + QStringLiteral(".pdf"));
}

QAction* CManualPDF::AddManualMenuItem(QMenuBar* menuBar, const QString& folder, UrlOpener opener)
{
    // Both lookups come before anything is created, so a null return leaves the menu bar
    // unchanged.
    const QString path = ManualPath(folder);
    if (!QFileInfo(path).isFile())
        return nullptr;
    QAction* about = FindAboutAction(menuBar);
    if (!about)
        return nullptr;
    QMenu* popup = nullptr;
    for (QAction* a : menuBar->actions())
        if (a->menu() && a->menu()->actions().contains(about))
            popup = a->menu();

    // The popup is the item's parent and deletes it. The click handler holds copies of path and
    // opener, because it runs long after this call has returned.
    auto* item = new QAction(QStringLiteral("%1 のマニュアルを表示(&M)").arg(QCoreApplication::applicationName()), popup);
    item->setData(ID_HELP_MANUAL);
    item->setStatusTip(QString::fromUtf8(CommandPrompt(ID_HELP_MANUAL)));
    popup->insertAction(about, item);
    if (!opener)
        opener = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    // The viewer's own failure handling applies; the program shows nothing.
    QObject::connect(item, &QAction::triggered, item,
                     [path, opener] { opener(QUrl::fromLocalFile(path)); });
    return item;
}
