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

    // Writes the data to a temporary file beside `path` and renames it over `path`, so a failed
    // save leaves the previous file as it was. false on any failure (nothing left behind), with
    // the errno of the failure in *error.
    // - A symbolic link is followed: its target is replaced, the link stays.
    // - A target that is no regular file (a device, a pipe) is written into as it is and stays
    //   what it is; a pipe that nobody reads fails with EPIPE. A folder is refused (EISDIR).
    // - A replaced file keeps its mode, owner and group. When the owner or group cannot be kept,
    //   or the file has other hard links, it is written in place after a backup copy beside it,
    //   which is removed once the new content is on disk.
    // - Temporary files that a killed save of the same file on this machine left are removed. Its
    //   backups stay: the file beside one may be damaged though it reads, and only the user, who
    //   is offered the backup, can tell (SaveBackups).
    // - A wait for another program's save in place that the wait watcher gives up fails with
    //   ECANCELED before anything is written (SetWaitWatcher).
    // `place` names the file or folder that failed: the file, its folder (a temporary or backup
    // beside it), or the folder that notes backups.
    bool SaveAtomically(const std::filesystem::path& path, int* error = nullptr,
                        std::filesystem::path* place = nullptr) const;

private:
    std::vector<std::uint8_t> m_data;
};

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
// (".<name>.lock", there while held). A wait for another's update is told to the wait watcher,
// which may give it up (SetWaitWatcher). A lock file that is there but cannot be opened (another
// user's that this one may not read) refuses the update (Refused). Where no lock file can be made,
// or the file system takes no locks, the update goes on as it would without: the save then tells
// why it cannot write.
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
    const std::filesystem::path& LockFile() const { return m_lock; }

private:
    std::filesystem::path m_lock;
    int m_fd = -1;
    bool m_givenUp = false;
    int m_refused = 0;
};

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
std::string SaveFailureText(const std::filesystem::path& path, int error, const std::filesystem::path& place = {});

} // namespace archive
