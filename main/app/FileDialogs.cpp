#include "main/app/FileDialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace {
const char* const kFilter = "Data Files(*.kdd)";
}

QString WithProjectExtension(const QString& path)
{
    if (path.isEmpty() || !QFileInfo(path).suffix().isEmpty())
        return path;
    return path + QStringLiteral(".kdd");
}

QString QtFileDialogs::GetOpenPath(QWidget* parent)
{
    return QFileDialog::getOpenFileName(parent, QStringLiteral("開く"), QDir::currentPath(),
                                        QString::fromLatin1(kFilter));
}

QString QtFileDialogs::GetSavePath(QWidget* parent, const QString& suggested)
{
    QFileDialog dialog(parent, QStringLiteral("名前を付けて保存"),
                       suggested.isEmpty() ? QDir::currentPath() : suggested, QString::fromLatin1(kFilter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("kdd"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return WithProjectExtension(dialog.selectedFiles().constFirst());
}
