#include "platform/archive/Saving.h"

#include "platform/files/ReadFile.h"
#include "platform/files/WriteTarget.h"

#include <cerrno>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace archive {

namespace fs = std::filesystem;

namespace {

// Writes data as FileWriter writes it. A save waits for no pipe's reader to come: the program
// that saves would stand still meanwhile.
bool SaveData(const void* data, std::size_t size, const fs::path& path, Failure& f, bool& incomplete)
{
    FileWriter w(path, false, true);
    if (w.Write(data, size) && w.Commit())
        return true;
    incomplete = w.InPlace();
    return f.At(w.Place(), w.Error());
}

} // namespace

bool SaveBytes(std::string_view bytes, const std::filesystem::path& path, int* error, std::filesystem::path* place,
               bool* incomplete)
{
    Failure f;
    bool cut = false;
    const bool ok = SaveData(bytes.data(), bytes.size(), path, f, cut);
    if (error) *error = ok ? 0 : f.error;
    if (place) *place = ok ? fs::path() : f.place;
    if (incomplete) *incomplete = cut;
    return ok;
}

FileWriter::FileWriter(const std::filesystem::path& path, bool waitForReader, bool inMemory)
{
    if (path.empty()) {
        Fail(EINVAL, path);
        return;
    }
    // A folder, a link loop or a file the user made read-only is refused: renaming would replace
    // what writing in place would not.
    const files::WriteTarget t = files::ResolveWriteTarget(path);
    m_target = t.path.empty() ? path : t.path;
    const fs::path folder = FolderOf(m_target);
    if (t.error != 0) {
        Fail(t.error, t.error == EACCES && !t.exists ? folder : m_target);
        return;
    }
    if (t.direct) {
        // A device, a pipe or standard output takes the bytes as they come and stays what it is.
        m_direct = true;
        m_fd = files::OpenToWriteInto(m_target, waitForReader);
        if (m_fd < 0)
            Fail(errno, m_target);
        return;
    }
    m_exists = t.exists;
    m_old = t.st;
    RemoveSideFiles(LeftSideFiles(m_target, ".tmp"));
    if (m_exists)
        NotedBackups(m_target, m_old); // removes what saves killed under the file's other names left unfinished
    if (inMemory && m_exists && m_old.st_nlink > 1) {
        // Nothing aside that only this name's next writing would find.
        m_memory = m_overFile = true;
        return;
    }
    int err = 0;
    m_fd = CreateBeside(m_target, ".tmp", 0666, m_aside, err, &m_slot);
    if (m_fd >= 0) {
        m_lock = ::dup(m_fd); // held until the file aside is in place or gone
        return;
    }
    m_aside.clear();
    if (m_exists && (err == EACCES || err == EPERM)) {
        // Nothing may be made beside the file (a folder the user may not write): the file itself
        // is written, as cp writes it, under its lock, which keeps out readers and another
        // program's update of it (UpdateLock) meanwhile.
        for (;;) {
            m_fd = ::open(m_target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
            if (m_fd < 0) {
                Fail(errno, m_target);
                return;
            }
            struct stat st {};
            const Waited waited = WaitForSavesInPlace(m_fd, LOCK_EX, m_target, st);
            // One that a rename replaced meanwhile is written in its place.
            if (waited != Waited::GivenUp && !Named(m_fd, m_target)) {
                ::close(m_fd);
                continue;
            }
            if (waited == Waited::GivenUp || ::ftruncate(m_fd, 0) != 0) {
                Fail(waited == Waited::GivenUp ? ECANCELED : errno, m_target);
                ::close(m_fd);
                m_fd = -1;
                return;
            }
            m_inPlace = true;
            return;
        }
    }
    Fail(err, folder);
}

FileWriter::~FileWriter()
{
    Discard();
}

void FileWriter::Fail(int error, const std::filesystem::path& place)
{
    if (m_error != 0)
        return;
    m_error = error != 0 ? error : EIO;
    m_place = place.empty() ? m_target : place;
}

bool FileWriter::Write(const void* data, std::size_t n)
{
    if (m_memory && m_error == 0) {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        m_data.insert(m_data.end(), bytes, bytes + n);
        return true;
    }
    if (m_fd < 0 || m_error != 0)
        return false;
    int err = 0;
    bool ok = false;
    if (m_direct) {
        const files::PipeSignalHeld held;
        ok = WriteAll(m_fd, static_cast<const std::uint8_t*>(data), n, err);
    } else {
        ok = WriteAll(m_fd, static_cast<const std::uint8_t*>(data), n, err);
    }
    // The new content is the file's: a failure to write it is the file's (its disk full, its size
    // limit); only the rename is the folder's.
    if (!ok)
        Fail(err, m_target);
    return ok;
}

bool FileWriter::Finish()
{
    if (m_fd < 0)
        return m_error == 0 && (m_direct || m_inPlace || m_memory || !m_aside.empty());
    int err = 0;
    bool ok = m_error == 0;
    if (ok && !m_aside.empty() && m_exists) {
        // The new file takes the old one's owner and group (which clears set-id bits), then its
        // permissions. Where it cannot, or the file has other names that a rename would leave with
        // the old content, the file itself is written over at Commit.
        struct stat made {};
        const bool sameOwner = ::fstat(m_fd, &made) == 0 && made.st_uid == m_old.st_uid && made.st_gid == m_old.st_gid;
        m_overFile = m_old.st_nlink > 1 || (!sameOwner && ::fchown(m_fd, m_old.st_uid, m_old.st_gid) != 0);
        if (!m_overFile && ::fchmod(m_fd, m_old.st_mode & 07777) != 0)
            ok = false, err = errno;
    }
    // A pipe or a character device has nothing to sync.
    if (ok && ::fsync(m_fd) != 0 && !(m_direct && (errno == EINVAL || errno == EROFS)))
        ok = false, err = errno;
    // A file system may tell a failed write only at the close (a network share, a quota).
    if (::close(m_fd) != 0 && ok && errno != EINTR)
        ok = false, err = errno;
    m_fd = -1;
    if (!ok)
        Fail(err, m_target);
    return m_error == 0;
}

bool FileWriter::Commit()
{
    Finish();
    if (m_direct || m_inPlace)
        return m_error == 0;
    const fs::path folder = FolderOf(m_target);
    if (m_memory && m_error == 0) {
        Failure f;
        const auto write = [this](int fd, int& e) { return WriteAll(fd, m_data.data(), m_data.size(), e); };
        if (!SaveInPlace(write, static_cast<off_t>(m_data.size()), m_target, f))
            Fail(f.error, f.place);
        return m_error == 0;
    }
    if (m_aside.empty() || m_error != 0) {
        Discard();
        return false;
    }
    bool over = m_overFile;
    const bool keepMade = m_keepMade && !m_exists;
    if (!over && (keepMade ? ::renameat2(AT_FDCWD, m_aside.c_str(), AT_FDCWD, m_target.c_str(), RENAME_NOREPLACE)
                           : ::rename(m_aside.c_str(), m_target.c_str())) != 0) {
        // A file its folder does not let go (a bind mount, another's file in a sticky folder) is
        // written over in place.
        const int error = errno;
        if (keepMade && error == EEXIST) {
            Discard();
            return true;
        }
        over = m_exists && (error == EBUSY || error == EPERM || error == EACCES || error == EXDEV);
        if (!over)
            Fail(error, folder);
    } else if (!over) {
        m_aside.clear();
    }
    if (over) {
        Failure f;
        const int from = ::open(m_aside.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat made {};
        const auto write = [from](int fd, int& e) { return CopyAll(from, fd, e); };
        if (from < 0 || ::fstat(from, &made) != 0 ? !f.At(folder, errno) : !SaveInPlace(write, made.st_size, m_target, f))
            Fail(f.error, f.place);
        if (from >= 0)
            ::close(from);
    }
    Discard();
    if (m_error == 0)
        SyncFolder(folder);
    return m_error == 0;
}

void FileWriter::Discard()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_aside.empty())
        ::unlink(m_aside.c_str());
    m_aside.clear();
    Release(m_slot);
    if (m_lock >= 0)
        ::close(m_lock);
    m_lock = -1;
}

std::string SaveErrorText(int error)
{
    return files::WriteErrorText(error);
}

const char* IncompleteFileText()
{
    return "ファイルのあるフォルダには書き込めないため、ファイルそのものに書き込みました。"
           "書き込みが途中で失敗したため、このファイルは不完全です。";
}

std::string SaveFailureText(const std::filesystem::path& path, int error, const std::filesystem::path& place,
                            bool incomplete)
{
    if (incomplete)
        return SaveFailureText(path, error, place) + "\n" + IncompleteFileText();
    const fs::path target = SaveTarget(path);
    const fs::path notes = BackupNotes();
    std::string where;
    const std::string why = files::WriteErrorTextAt(error, place.empty() ? target : place);
    std::error_code ec;
    if (place.empty()) {
        // Told after the fact: a folder that cannot be written over a file that can is the folder's.
        const fs::path folder = FolderOf(target);
        const bool fileWritable = ::access(target.c_str(), W_OK) == 0 || errno == ENOENT;
        if ((error == EACCES || error == EPERM || error == EROFS) && fileWritable && ::access(folder.c_str(), W_OK) != 0)
            where = "フォルダ " + folder.string() + ": ";
        struct stat st {};
        if (::stat(target.c_str(), &st) == 0 && st.st_nlink > 1)
            if (const int notesError = PrepareNotes(notes); notesError != 0)
                return SaveFailureText(path, notesError, notes);
    } else if (!notes.empty() && place == notes) {
        return "フォルダ " + notes.string() + ": " + (error == ENOTDIR ? std::string("フォルダではありません。") : why) +
               "\nほかの名前（ハードリンク）もあるファイルは、中断に備えたバックアップをこのフォルダに記録してから"
               "書き換えます。記録できないため、保存しません。";
    } else if (place.lexically_normal() != path.lexically_normal()) {
        // The caller names path: name what failed when it is something else (a folder, a link's target).
        where = (fs::is_directory(place, ec) ? "フォルダ " : "ファイル ") + place.string() + ": ";
    }
    return where + why;
}

} // namespace archive
