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
    w.KeepKilledBackups();
    if (w.Write(data, size) && w.Commit())
        return true;
    incomplete = w.Incomplete();
    return f.At(w.Place(), w.Error());
}

// Whether a backup ("…<host>.<pid>.<n>.bak") is of a save on this machine.
bool OfThisMachine(const fs::path& backup)
{
    std::string name = backup.filename().string();
    for (int part = 0; part < 3; ++part) {
        const std::size_t dot = name.rfind('.');
        if (dot == std::string::npos)
            return false;
        name.resize(dot);
    }
    return name.ends_with("." + HostTag());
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
        // is written over, as cp writes it, but only once the new content is whole, kept meanwhile
        // in the temporary folder (in memory where none can be made there): a failure or a stop
        // before then leaves the file as it was.
        const int fd = ::open(m_target.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            Fail(errno, m_target);
            return;
        }
        ::close(fd);
        m_inPlace = true;
        std::error_code ec;
        fs::path temp = fs::temp_directory_path(ec);
        if (ec)
            temp = "/tmp";
        const fs::path whole = temp / m_target.filename();
        RemoveSideFiles(LeftSideFiles(whole, ".tmp"));
        m_fd = CreateBeside(whole, ".tmp", 0600, m_aside, err, &m_slot);
        if (m_fd >= 0)
            m_lock = ::dup(m_fd);
        else
            m_aside.clear(), m_memory = true;
        return;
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
        try {
            m_data.insert(m_data.end(), bytes, bytes + n);
        } catch (const std::bad_alloc&) {
            Fail(ENOMEM, m_target);
        }
        return m_error == 0;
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
    // limit); only the rename is the folder's. Kept in the temporary folder, it is that folder's.
    if (!ok)
        Fail(err, m_inPlace ? m_aside : m_target);
    return ok;
}

bool FileWriter::Finish()
{
    if (m_fd < 0)
        return m_error == 0 && (m_direct || m_inPlace || m_memory || !m_aside.empty());
    int err = 0;
    bool ok = m_error == 0;
    if (ok && !m_aside.empty() && m_exists && !m_inPlace) {
        // The new file takes the old one's owner and group (which clears set-id bits), then its
        // permissions. Where it cannot, or the file has other names that a rename would leave with
        // the old content, the file itself is written over at Commit.
        struct stat made {};
        const bool sameOwner = ::fstat(m_fd, &made) == 0 && made.st_uid == m_old.st_uid && made.st_gid == m_old.st_gid;
        m_overFile = m_old.st_nlink > 1 || (!sameOwner && ::fchown(m_fd, m_old.st_uid, m_old.st_gid) != 0);
        if (!m_overFile && ::fchmod(m_fd, m_old.st_mode & 07777) != 0)
            ok = false, err = errno;
    }
    // A pipe or a character device has nothing to sync, nor the temporary copy of a file written
    // in place.
    if (ok && !m_inPlace && ::fsync(m_fd) != 0 && !(m_direct && (errno == EINVAL || errno == EROFS)))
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
    if (m_direct)
        return m_error == 0;
    if (m_inPlace) {
        if (m_error == 0)
            CopyIntoPlace();
        Discard();
        return Done();
    }
    const fs::path folder = FolderOf(m_target);
    if (m_memory && m_error == 0) {
        Failure f;
        const auto write = [this](int fd, int& e) { return WriteAll(fd, m_data.data(), m_data.size(), e); };
        if (!SaveInPlace(write, static_cast<off_t>(m_data.size()), m_target, f))
            Fail(f.error, f.place);
        return Done();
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
    return Done();
}

bool FileWriter::Done()
{
    if (m_error != 0)
        return false;
    // The file is whole: the backups that killed writings of it left are no way back now. Those
    // of other machines' saves stay: this one cannot tell whether they still run.
    if (!m_keepKilled && m_exists)
        for (const fs::path& backup : SaveBackups(m_target))
            if (OfThisMachine(backup))
                ::unlink(backup.c_str());
    return true;
}

std::vector<std::filesystem::path> FileWriter::KilledBackups() const
{
    return m_direct || m_target.empty() ? std::vector<fs::path>() : SaveBackups(m_target);
}

void FileWriter::CopyIntoPlace()
{
    int from = -1;
    if (!m_memory && (from = ::open(m_aside.c_str(), O_RDONLY | O_CLOEXEC)) < 0) {
        Fail(errno, m_aside);
        return;
    }
    // Told, not removed, by a signal during the copy: the whole content is there.
    Release(m_slot);
    const std::string then = m_memory ? std::string("もう一度書き込んでください。")
                                      : "書き込む内容の全体は、次のファイルにあります。それをこのファイルにコピーし直してください。\n" +
                                            fs::absolute(m_aside).string();
    for (;;) {
        const int fd = ::open(m_target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) {
            Fail(errno, m_target);
            break;
        }
        // Under the file's lock, which keeps out readers and another program's update of it
        // (UpdateLock) meanwhile.
        struct stat st {};
        const Waited waited = WaitForSavesInPlace(fd, LOCK_EX, m_target, st);
        // One that a rename replaced meanwhile is written in its place.
        if (waited != Waited::GivenUp && !Named(fd, m_target)) {
            ::close(fd);
            continue;
        }
        if (waited == Waited::GivenUp) {
            Fail(ECANCELED, m_target);
            ::close(fd);
            break;
        }
        int err = 0;
        m_incomplete = true;
        {
            const CopyNotice notice(m_target, then);
            // Cut first, as cp does: a copy stopped part way leaves a file cut short, never one that
            // mixes new and old content and still reads.
            const bool copied = (::ftruncate(fd, 0) == 0 || (err = errno, false)) &&
                                (m_memory ? WriteAll(fd, m_data.data(), m_data.size(), err) : CopyAll(from, fd, err));
            m_incomplete = !(copied && (::fsync(fd) == 0 || (err = errno, false)));
        }
        if (::close(fd) != 0 && !m_incomplete && errno != EINTR)
            m_incomplete = true, err = errno;
        if (m_incomplete)
            Fail(err, m_target);
        break;
    }
    if (from >= 0)
        ::close(from);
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

std::string KilledWritingText(const std::vector<std::filesystem::path>& backups)
{
    if (backups.empty())
        return {};
    std::error_code ec;
    const fs::path newest = fs::absolute(backups.front(), ec);
    return "このファイルへの前の書き込みは途中で中断されています。ファイルが壊れているおそれがあります。"
           "中断された書き込みの前の内容は、次のバックアップにあります。\n" +
           (ec ? backups.front() : newest).string() + "（" + files::WrittenAtText(backups.front()) + " 更新）";
}

std::string SaveFailureText(const std::filesystem::path& path, int error, const std::filesystem::path& place,
                            bool incomplete)
{
    if (incomplete)
        return SaveFailureText(path, error, place) + "\n" + IncompleteFileText();
    const fs::path target = SaveTarget(path);
    std::string where;
    const std::string why = files::WriteErrorTextAt(error, place.empty() ? target : place);
    std::error_code ec;
    if (place.empty()) {
        // Told after the fact: a folder that cannot be written over a file that can is the folder's.
        const fs::path folder = FolderOf(target);
        const bool fileWritable = ::access(target.c_str(), W_OK) == 0 || errno == ENOENT;
        if ((error == EACCES || error == EPERM || error == EROFS) && fileWritable && ::access(folder.c_str(), W_OK) != 0)
            where = "フォルダ " + folder.string() + ": ";
    } else if (place.lexically_normal() != path.lexically_normal()) {
        // The caller names path: name what failed when it is something else (a folder, a link's target).
        where = (fs::is_directory(place, ec) ? "フォルダ " : "ファイル ") + place.string() + ": ";
    }
    return where + why;
}

} // namespace archive
