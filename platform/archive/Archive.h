#pragma once
// The binary archive of the project document: little-endian, no padding. Ints are 32-bit two's
// complement, doubles IEEE binary64, strings in the length-prefixed form (a byte below 255;
// else 255 and a 16-bit length below 0xFFFE; else 255, 0xFFFF and a 32-bit length), raw runs as
// they are. The reader never reads past its data: after a short read it is Failed() and every
// further read fails too.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/stat.h>

#include "platform/files/ReadFile.h"

namespace archive {

class Writer {
public:
    void Int(std::int32_t v);
    void Double(double v);
    void Byte(std::uint8_t v);
    void Bytes(const void* p, std::size_t n);
    void String(std::string_view s);

    const std::vector<std::uint8_t>& Data() const { return m_data; }
    std::size_t Size() const { return m_data.size(); }

    // Writes the data as FileWriter writes a file, so a failed save leaves the previous file as it
    // was (but where it is written in place). false on any failure (nothing left behind), with the
    // errno of the failure in *error.
    // - A pipe that nobody reads fails with EPIPE at once.
    // - A replaced file that is written over in place (FileWriter) gets a backup copy beside it
    //   first, which is removed once the new content is on disk.
    // - Temporary files that a killed save of the same file left are removed. Its backups stay:
    //   the file beside one may be damaged though it reads, and only the user, who is offered the
    //   backup, can tell (SaveBackups).
    // - A wait for another program's save in place that the wait watcher gives up fails with
    //   ECANCELED before anything is written (SetWaitWatcher).
    // `place` names the file or folder that failed: the file, its folder (a temporary or backup
    // beside it), or the folder that notes backups.
    // *incomplete: the save failed part way into the file itself (FileWriter::InPlace).
    bool SaveAtomically(const std::filesystem::path& path, int* error = nullptr,
                        std::filesystem::path* place = nullptr, bool* incomplete = nullptr) const;

private:
    std::vector<std::uint8_t> m_data;
};

// Writes `bytes` as Writer::SaveAtomically writes its data: the work files and the files handed to
// the report program.
bool SaveBytes(std::string_view bytes, const std::filesystem::path& path, int* error = nullptr,
               std::filesystem::path* place = nullptr, bool* incomplete = nullptr);

// One writing of a file, as the system's own file tools write it: every file the programs write
// (projects, libraries, report figures, PDFs) is written so. The name is taken as the bytes given.
// - Symbolic links are followed as the kernel follows them ("..": from the link's target's folder)
//   into their last target, which is replaced; every link stays.
// - A target that is no regular file (a device, a pipe, standard output) is written into as it
//   is and stays what it is. A folder, a link loop and a file the user may not write are refused.
// - A regular file is written aside (".<name>.<host>.<pid>.<n>.tmp", locked while it is written:
//   the lock, never the number, tells a live writing) and put in the file's place once whole.
//   The replaced file keeps its mode, owner, group and hard links: where a rename cannot keep
//   them (other hard links, an owner or group the writer cannot give, a file its folder does not
//   let go), the file is written over in place after a backup beside it (see SaveAtomically).
// - Where no file may be made beside it at all, the file itself is written as it comes, as cp
//   writes it (InPlace), under the file's lock (readers and another's UpdateLock wait for it): a
//   failure leaves it incomplete, and is said so.
// A failure keeps the earlier file (but InPlace) and removes the file aside; Place and Error say
// what failed and why.
class FileWriter {
public:
    // `waitForReader`: a pipe nobody reads yet is waited for, else refused at once (EPIPE).
    // `inMemory`: the content is small and whole before it is committed; a file with other
    // names is then written over from memory, with nothing aside beside this name.
    explicit FileWriter(const std::filesystem::path& path, bool waitForReader = true, bool inMemory = false);
    ~FileWriter(); // a writing not committed is discarded
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    bool Write(const void* data, std::size_t n);
    // Syncs and closes what was written; false when any step failed. The file aside stays (it may
    // still be changed in place) until Commit.
    bool Finish();
    // Puts the finished file in the target's place; false when it is not whole or cannot be put.
    // Nothing is left aside either way.
    bool Commit();
    // Removes the file aside (a writing stopped or failed).
    void Discard();
    // Marks the writing failed (first failure kept) for a reason found outside it.
    void Fail(int error, const std::filesystem::path& place = {});
    // Where no file was there when the writing began, one that came meanwhile (another start's
    // copy of the same file) stays at Commit, and the writing counts as done.
    void KeepFileMadeMeanwhile() { m_keepMade = true; }

    bool Ok() const { return m_error == 0; }
    int Error() const { return m_error; }
    // The file or folder that failed.
    const std::filesystem::path& Place() const { return m_place; }
    // The file written: the last target of the name's links.
    const std::filesystem::path& Target() const { return m_target; }
    // The file aside while it is there.
    const std::filesystem::path& Aside() const { return m_aside; }
    // No regular file: written into as it is.
    bool Direct() const { return m_direct; }
    // The file itself takes the bytes as they come (nothing could be made beside it).
    bool InPlace() const { return m_inPlace; }

private:
    std::filesystem::path m_target, m_aside, m_place;
    int m_fd = -1;
    int m_lock = -1;
    int m_error = 0;
    int m_slot = -1; // the file aside's place among those a signal removes
    bool m_direct = false, m_inPlace = false, m_exists = false, m_overFile = false, m_memory = false, m_keepMade = false;
    std::vector<std::uint8_t> m_data; // inMemory, for a file with other names
    struct stat m_old {};
};

// Removes every file aside a FileWriter is writing; safe in a signal handler, for a program that
// ends on a signal to leave none.
void RemoveHeldAsides();

// Said after a failure of a writing in place (FileWriter::InPlace): the file is incomplete.
const char* IncompleteFileText();

class Reader {
public:
    explicit Reader(std::vector<std::uint8_t> data) : m_data(std::move(data)) {}

    bool Int(std::int32_t& v);
    bool Double(double& v);
    bool Byte(std::uint8_t& v);
    bool Bytes(void* p, std::size_t n);
    // Refuses (and fails) a length larger than the rest of the data.
    bool String(std::string& s);

    bool Failed() const { return m_failed; }
    std::size_t Position() const { return m_pos; }
    std::size_t Remaining() const { return m_data.size() - m_pos; }
    bool AtEnd() const { return m_pos == m_data.size(); }

    static std::optional<std::vector<std::uint8_t>> LoadFile(const std::filesystem::path& path);

private:
    bool Take(void* p, std::size_t n);
    std::vector<std::uint8_t> m_data;
    std::size_t m_pos = 0;
    bool m_failed = false;
};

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

// Removes the files aside that writings of path left when they were ended (nobody holds them).
void RemoveLeftSideFiles(const std::filesystem::path& path);

// Backups of path's old content that saves left when they were killed while they wrote the file in
// place (on this machine: of processes that no longer run; on others sharing the folder: all),
// newest first. A file that cannot be read whole may be read from them.
std::vector<std::filesystem::path> SaveBackups(const std::filesystem::path& path);

// The file a save to path writes: path itself, or the last target of its symbolic links (path
// when they cannot be followed).
std::filesystem::path SaveTarget(const std::filesystem::path& path);

// Why a save failed, for the user (UTF-8): disk full, no permission, read-only file system, ...
std::string SaveErrorText(int error);

// Why a save to path failed with error at place (as SaveAtomically tells it), for a message that
// names path: "<why>" when path itself failed, else "フォルダ <folder>: <why>" or "ファイル <file>:
// <why>", and a full disk with the file system it is. Without place, a folder that cannot be
// written over a writable file is taken for the place.
// `incomplete`: the file itself was written part way (IncompleteFileText follows).
std::string SaveFailureText(const std::filesystem::path& path, int error, const std::filesystem::path& place = {},
                            bool incomplete = false);

} // namespace archive
