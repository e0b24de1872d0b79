/*
 * Finds the paths for opening and saving a project. FileDialogFolder and TitledFileName derive a
 * start folder and a default name, QtFileDialogs shows the modal dialogs, and WithProjectExtension
 * completes a name. A cancelled dialog yields an empty string, which WithProjectExtension returns
 * unchanged.
 */
#include "main/app/FileDialogs.h"

#include "main/model/CKd4App.h"
#include "platform/text/Cp932.h"
#include "platform/ui/DocumentsFolder.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
const char* const kFilter = "Data Files(*.kdd)";

QString ExistingFolderOf(const QString& file)
{
    if (file.isEmpty())
        return {};
    const QFileInfo folder(QFileInfo(file).absolutePath());
    return folder.isDir() ? folder.absoluteFilePath() : QString();
}
} // namespace

QString WithProjectExtension(const QString& path)
{
    // Only the text after the last dot counts, in either case: "A.KDD" stays as it is.
    if (path.isEmpty() || QFileInfo(path).suffix().compare(QLatin1String("kdd"), Qt::CaseInsensitive) == 0)
        return path;
    return path + QStringLiteral(".kdd");
}

std::string TitledFileName()
{
    std::string title = text::ToUtf8Lossy(text::BufferText(g_Kihon.title));
    // Works on UTF-8 bytes: the unsigned cast keeps bytes from 0x80 up, negative where char is
    // signed, from being taken for control characters.
    for (char& c : title)
        if (c == '/' || static_cast<unsigned char>(c) < 0x20)
            c = '_';
    while (!title.empty() && (title.back() == ' ' || title.back() == '.'))
        title.pop_back();
    while (!title.empty() && (title.front() == ' ' || title.front() == '.'))
        title.erase(title.begin());
    return title.empty() ? std::string("新規") : title;
}

QString FileDialogFolder(const QString& currentProject, const QString& lastProject)
{
    for (const QString& file : {currentProject, lastProject})
        if (const QString folder = ExistingFolderOf(file); !folder.isEmpty())
            return folder;
    return ui::DocumentsFolder();
}

QString QtFileDialogs::GetOpenPath(QWidget* parent, const QString& folder)
{
    return QFileDialog::getOpenFileName(parent, QStringLiteral("開く"), folder, QString::fromLatin1(kFilter));
}

QString QtFileDialogs::GetSavePath(QWidget* parent, const QString& proposed)
{
    QFileDialog dialog(parent, QStringLiteral("名前を付けて保存"), proposed, QString::fromLatin1(kFilter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Qt adds this suffix only to a name that has none, so "Ver.2" is not completed here.
    dialog.setDefaultSuffix(QStringLiteral("kdd"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}
