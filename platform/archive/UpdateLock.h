#pragma once
// The file's locks: reads that wait for a save in place of the file under way, and updates
// (re-read, merge, save) that keep other programs' updates out.
#include <filesystem>
#include <functional>

#include "platform/files/ReadFile.h"

namespace archive {

// The whole file at path, never as a save in place of it under way leaves it half written: while
// such a save runs on this machine (under any of the file's names), this waits for it to end.
// A wait that the watcher gives up fails with ReadError::Canceled. Temporary files that killed
// saves of the file on this machine left beside it are removed first, as a save removes them, and
// the lock file of a killed update (UpdateLock).
files::FileContents ReadSavedFile(const std::filesystem::path& path);

// Told while a read (ReadSavedFile) or a save (SaveAtomically) waits for another program: its save
// of the same file under way, or its lock on the file. `waiting` is called again and again, with
// the file, for as long as the wait lasts, and gives the wait up by returning false: the read then
// fails with ReadError::Canceled, the save with ECANCELED, the file untouched. `over` is called
// once when a wait that was told ends. Without a watcher a wait lasts as long as the other's save.
struct WaitWatcher {
    std::function<bool(const std::filesystem::path& file)> waiting;
    std::function<void()> over;
};
void SetWaitWatcher(WaitWatcher watcher);

// Keeps other programs' updates of a file out while it lives, so that the re-read of the file, the
// merge of what they wrote since and the save are one step: a lock on a lock file beside the file
// (".<name>.lock", there while held), and a lock on the file itself, which every writing of the
// file in place holds too (FileWriter::InPlace), so that a program that cannot make the lock file
// (a folder it may not write) is kept out as well, and keeps others out. A wait for another's
// update is told to the wait watcher, which may give it up (SetWaitWatcher). A lock file that is
// there but cannot be opened (another user's that this one may not read) refuses the update
// (Refused), and so does a file that cannot be locked where no lock file can be made (Unlockable).
// Where the file system takes no locks, the update goes on as it would without.
class UpdateLock {
public:
    explicit UpdateLock(const std::filesystem::path& path);
    ~UpdateLock();
    UpdateLock(const UpdateLock&) = delete;
    UpdateLock& operator=(const UpdateLock&) = delete;

    // The wait for another's update was given up: nothing may be written.
    bool GivenUp() const { return m_givenUp; }
    // Why the lock file (LockFile) that is there could not be opened: nothing may be written. 0
    // otherwise.
    int Refused() const { return m_refused; }
    // Why the file (File) could not be opened to lock it where no lock file could be made
    // (LockFileError: why not): nothing may be written. ENOENT: the file is not there. 0 otherwise.
    int Unlockable() const { return m_unlockable; }
    int LockFileError() const { return m_lockError; }
    const std::filesystem::path& LockFile() const { return m_lock; }
    const std::filesystem::path& File() const { return m_file; }

private:
    std::filesystem::path m_lock, m_file;
    int m_fd = -1;
    int m_fileFd = -1; // the lock on the file itself
    bool m_givenUp = false;
    int m_refused = 0, m_unlockable = 0, m_lockError = 0;
};

} // namespace archive
