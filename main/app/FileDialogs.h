#pragma once
// The file dialogs of the file commands, behind a small interface so that tests can answer them
// without a modal dialog. An empty answer means the user cancelled.
#include <QString>

#include <string>

class QWidget;

class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    // folder: where the dialog starts.
    virtual QString GetOpenPath(QWidget* parent, const QString& folder) = 0;
    // proposed: the folder and the file name the dialog starts with.
    virtual QString GetSavePath(QWidget* parent, const QString& proposed) = 0;
};

// The real dialogs: filter "Data Files(*.kdd)", default extension ".kdd".
class QtFileDialogs final : public FileDialogs {
public:
    QString GetOpenPath(QWidget* parent, const QString& folder) override;
    QString GetSavePath(QWidget* parent, const QString& proposed) override;
};

// Adds ".kdd" to a path whose file name does not end in it ("第1号樋門 Ver.2" → "第1号樋門 Ver.2.kdd").
QString WithProjectExtension(const QString& path);

// A project not saved yet as a file name: its title, with the characters no file name takes
// replaced and blanks and dots at its ends left off; "新規" without a title.
std::string TitledFileName();

// Where Open and Save As start: the folder of the current project, else of the last project used,
// else the user's documents folder (else home). Folders that no longer exist are passed over.
QString FileDialogFolder(const QString& currentProject, const QString& lastProject);
