#pragma once
// The file dialogs of the file commands, behind a small interface so that tests can answer them
// without a modal dialog. An empty answer means the user cancelled.
#include <QString>

class QWidget;

class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    virtual QString GetOpenPath(QWidget* parent) = 0;
    // suggested: the current document's path, or empty for a new project.
    virtual QString GetSavePath(QWidget* parent, const QString& suggested) = 0;
};

// The real dialogs: filter "Data Files(*.kdd)", default extension ".kdd".
class QtFileDialogs final : public FileDialogs {
public:
    QString GetOpenPath(QWidget* parent) override;
    QString GetSavePath(QWidget* parent, const QString& suggested) override;
};

// Adds ".kdd" to a path whose file name has no extension.
QString WithProjectExtension(const QString& path);
