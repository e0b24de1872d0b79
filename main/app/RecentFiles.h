#pragma once
// The list of the four most recently used project files, newest first, kept in the settings
// ("Recent File List", "File1" … "File4").
#include <QStringList>

class QSettings;

class RecentFiles {
public:
    static constexpr int kMaxCount = 4;

    void Load(QSettings& settings);
    void Save(QSettings& settings) const;

    // Moves or inserts path at the top; the oldest entry falls off.
    void Add(const QString& path);
    void Remove(const QString& path);

    const QStringList& Entries() const { return m_entries; }
    QString First() const { return m_entries.value(0); }

    // Menu text of entry i: "&1 name"; the file name alone when it is unique in the list.
    QString MenuText(int i) const;

private:
    QStringList m_entries;
};
