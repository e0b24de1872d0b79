/*
 * Holds project paths in one in-memory list that the menu texts are built from. Add and Remove
 * change that list alone, so the settings follow only once Save runs.
 */
#include "main/app/RecentFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace {
const QString kSection = QStringLiteral("Recent File List");

QString KeyOf(int i) { return kSection + QStringLiteral("/File%1").arg(i + 1); }

bool SameFile(const QString& a, const QString& b)
{
    // Compares path text only: "a/../b.x" equals "b.x", links are not resolved, and the file need
    // not exist.
    return QDir::cleanPath(QFileInfo(a).absoluteFilePath()) == QDir::cleanPath(QFileInfo(b).absoluteFilePath());
}
} // namespace

void RecentFiles::Load(QSettings& settings)
{
    m_entries.clear();
    for (int i = 0; i < kMaxCount; ++i) {
        const QString path = settings.value(KeyOf(i)).toString();
        // A missing key reads as empty, so File1 and File3 alone load as entries 0 and 1.
        if (!path.isEmpty())
            m_entries.append(path);
    }
}

void RecentFiles::Save(QSettings& settings) const
{
    for (int i = 0; i < kMaxCount; ++i) {
        // Keys past the end are removed, or Load would bring dropped entries back.
        if (i < m_entries.size())
            settings.setValue(KeyOf(i), m_entries.at(i));
        else
            settings.remove(KeyOf(i));
    }
}

void RecentFiles::Add(const QString& path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    // Removing first means re-adding C to A, B, C, D gives C, A, B, D and drops nothing.
    Remove(absolute);
    m_entries.prepend(absolute);
    while (m_entries.size() > kMaxCount)
        m_entries.removeLast();
}

void RecentFiles::Remove(const QString& path)
{
    m_entries.removeIf([&](const QString& e) { return SameFile(e, path); });
}

QString RecentFiles::MenuText(int i) const
{
    const QString path = m_entries.value(i);
    const QString name = QFileInfo(path).fileName();
    int sameName = 0;
    for (const QString& e : m_entries)
        sameName += QFileInfo(e).fileName() == name ? 1 : 0;
    // The count includes entry i itself, so 2 means another folder holds the same name.
    const QString shown = sameName > 1 ? QDir::toNativeSeparators(path) : name;
    // A '&' in a file name must not become a mnemonic.
    return QStringLiteral("&%1 %2").arg(i + 1).arg(QString(shown).replace(QLatin1Char('&'), QStringLiteral("&&")));
}
