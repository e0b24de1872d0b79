#pragma once
// A file written beside the one asked for, under a hidden name (".<name>.<random>.part", the name
// cut short where it is long), and renamed over it only once every byte has reached the disk: a
// write that fails at any moment (a full disk, a quota, an I/O error, at the last flush or the
// close) or a writing that is stopped leaves the earlier file as it was, and the file aside goes.
// The file aside is locked while it is written: a lock that can be taken tells a file aside that
// its writer left, on this machine or another, whatever its process numbers.
#include <QIODevice>
#include <QString>

#include <cerrno>
#include <cstddef>
#include <sys/types.h>
#include <vector>

namespace render {

class FileAside : public QIODevice {
public:
    // Makes the file aside, open for writing; symbolic links asked for are followed to the file
    // they end at, which the rename replaces. The file takes the permissions of the one it
    // replaces, a new one those the user's mask gives. A file that may not be written is refused,
    // a folder too; a target that is no regular file (a device, a pipe) is written into as it is,
    // with nothing aside. Parts that writers of the same file left when they were killed are
    // removed first.
    explicit FileAside(const QString& target);
    ~FileAside() override;
    FileAside(const FileAside&) = delete;
    FileAside& operator=(const FileAside&) = delete;

    // Where the bytes go; empty when no file could be made beside the target, or when the
    // target is written into directly.
    const QString& Aside() const { return m_aside; }
    // The target is no regular file and is written into as it is: what is written cannot be
    // changed afterwards.
    bool Direct() const { return m_direct; }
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
    int ErrorNumber() const { return m_errno; }
    // Marks the writing failed for a reason found outside it (memory running out).
    void Failed(int error);
    // "PDF を書き込めません: <target>" and, once a call failed, its reason on a second line.
    QString Failure(const QString& what = QStringLiteral("PDF を書き込めません")) const;

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 length) override;

private:
    bool Flush();
    void Unlock();

    QString m_target;
    QString m_aside;
    int m_fd = -1;
    int m_lock = -1; // holds the lock on the file aside until it is renamed or removed
    bool m_direct = false;
    int m_errno = 0;
    std::vector<char> m_buffer;
    int m_slot = -1; // in the list of asides a signal removes
};

// Removes, in the folder of `target`, the files aside that writers of it left when they were
// ended before they could (nobody holds their lock).
void RemoveDeadAsides(const QString& target);

// Makes SIGTERM, SIGINT and SIGHUP remove every file aside being written before the process ends
// by them, as a stopped writing does: the earlier files stay as they were. A signal ignored when
// the process started (nohup, a caller that ignores an interrupt) stays ignored.
void RemoveAsidesOnSignals();

} // namespace render
