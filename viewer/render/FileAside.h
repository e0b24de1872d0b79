#pragma once
// A PDF's writing as a device: the bytes go to the system's one file writer (archive::FileWriter),
// which writes them beside the file and puts them in its place once whole, so that a write that
// fails at any moment or a writing that is stopped leaves the earlier file as it was. Names are
// the bytes the file system holds (ui::FileNameFromBytes).
#include <QIODevice>
#include <QString>

#include "platform/archive/Archive.h"

#include <cerrno>
#include <cstddef>
#include <sys/types.h>
#include <vector>

namespace render {

class FileAside : public QIODevice {
public:
    // Opens the writing of `target` (archive::FileWriter), open for writing unless it is refused.
    // Files aside that writers of the same file left when they were ended are removed first.
    explicit FileAside(const QString& target);
    ~FileAside() override;
    FileAside(const FileAside&) = delete;
    FileAside& operator=(const FileAside&) = delete;

    // Where the bytes go; empty when the target is written into directly.
    const QString& Aside() const { return m_aside; }
    // The target takes the bytes as they come (no regular file), or they are kept in memory till
    // the file is written over (no file could be made beside it, nor in the temporary folder):
    // what is written cannot be changed afterwards.
    bool Direct() const { return m_writer.Direct() || (m_writer.InPlace() && m_writer.Aside().empty()); }
    const QString& Target() const { return m_target; }
    // Writes what is buffered, syncs and closes the file aside: false when any write failed.
    // The file stays aside (a caller may still change it in place) until Commit.
    bool Finish();
    // Puts the finished file in the target's place: false when it is not whole or the rename
    // fails. Either way nothing is left aside.
    bool Commit();
    // Removes the file aside (a writing stopped or failed).
    void Discard();
    // The first failure's errno, 0 while none.
    int ErrorNumber() const { return m_writer.Error(); }
    // Marks the writing failed for a reason found outside it (memory running out).
    void Failed(int error);
    // "PDF を書き込めません: <target>" and, once a call failed, its reason on a second line (and
    // that the file is incomplete, where it was written in place).
    QString Failure(const QString& what = QStringLiteral("PDF を書き込めません")) const;

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 length) override;

private:
    bool Flush();

    archive::FileWriter m_writer;
    QString m_target;
    QString m_aside;
    std::vector<char> m_buffer;
};

// Removes, in the folder of `target`, the files aside that writers of it left when they were
// ended before they could, those of earlier versions too.
void RemoveDeadAsides(const QString& target);

// Makes SIGTERM, SIGINT and SIGHUP remove every file aside being written before the process ends
// by them, as a stopped writing does: the earlier files stay as they were. A signal ignored when
// the process started (nohup, a caller that ignores an interrupt) stays ignored.
void RemoveAsidesOnSignals();

} // namespace render
