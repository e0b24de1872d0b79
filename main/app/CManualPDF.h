#pragma once
// The manual menu item: when the manual "<application title>.pdf" lies in the manual folder, the
// help menu gets an item, directly before the About item, that opens it with the desktop's PDF
// viewer. Without the file there is no item.
#include <QString>
#include <QUrl>

#include <functional>

class QAction;
class QMenuBar;

class CManualPDF {
public:
    using UrlOpener = std::function<bool(const QUrl&)>;

    // The manual's path in folder: the application title followed by ".pdf".
    static QString ManualPath(const QString& folder);

    // Adds the item to the popup of menuBar that holds the About command; returns it, or null
    // when the manual is missing or no popup holds About. opener: null for the desktop services.
    static QAction* AddManualMenuItem(QMenuBar* menuBar, const QString& folder, UrlOpener opener = {});
};
