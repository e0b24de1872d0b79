#include "platform/archive/Saving.h"

#include "platform/files/Folders.h"
#include "platform/files/ReadFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace archive {

namespace fs = std::filesystem;

// Where saves in place note their backups by the identity of the file, so that the file's other
// hard links, in other folders, find them too: a symbolic link "<identity>.<host>.<pid>.<n>" to
// the backup. Empty when there is no program folder.
fs::path BackupNotes()
{
    const fs::path program = files::ProgramFolder();
    return program.empty() ? fs::path() : program / "saves";
}

namespace {

// "<host>.<pid>.<n>" of a side file's name: what tells two saves apart.
std::string SaveOf(const std::string& prefix, const fs::path& side, std::string_view suffix)
{
    const std::string name = side.filename().string();
    return HostTag() + "." + name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
}

} // namespace

// Makes the notes folder when it is missing; 0, else the errno of why it cannot hold a note.
int PrepareNotes(const fs::path& notes)
{
    if (notes.empty())
        return ENOENT;
    if (const int error = files::MakeProgramSubfolder(notes); error != 0)
        return error;
    struct stat st {};
    if (::stat(notes.c_str(), &st) != 0)
        return errno;
    if (!S_ISDIR(st.st_mode))
        return ENOTDIR;
    return ::access(notes.c_str(), W_OK | X_OK) == 0 ? 0 : errno;
}

// Notes the backup by the file's identity; empty path, with err set, when it cannot.
fs::path NoteBackup(const struct stat& file, const fs::path& target, const fs::path& backup, int& err)
{
    const fs::path notes = BackupNotes();
    if ((err = PrepareNotes(notes)) != 0)
        return {};
    const fs::path note = notes / (Identity(file) + "." + SaveOf(SideFilePrefix(target), backup, ".bak"));
    std::error_code ec;
    const fs::path absolute = fs::absolute(backup, ec);
    if (ec || ::symlink(absolute.c_str(), note.c_str()) != 0) {
        err = ec ? ec.value() : errno;
        return {};
    }
    SyncFolder(notes);
    return note;
}

namespace {

// When the file came into being, where the file system tells it (0 where not).
std::int64_t BirthTime(const fs::path& p)
{
    struct statx sx {};
    if (::statx(AT_FDCWD, p.c_str(), 0, STATX_BTIME, &sx) != 0 || !(sx.stx_mask & STATX_BTIME))
        return 0;
    return static_cast<std::int64_t>(sx.stx_btime.tv_sec) * 1000000000 + sx.stx_btime.tv_nsec;
}

// A note of a backup: the save's process number, and the backup it names (empty when it cannot be
// read) and the part of it the save writes first.
struct Note {
    fs::path note;
    long pid = 0;
    fs::path backup, part;
};

bool IsRegular(const fs::path& p)
{
    struct stat st {};
    return !p.empty() && ::lstat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The notes that saves in place of the file `st` on this machine made. Only this machine's: a
// shared home folder holds other machines' notes, whose identities (device and inode there) may
// equal that of an unrelated file here.
std::vector<Note> NotesOf(const struct stat& st)
{
    std::vector<Note> found;
    const fs::path notes = BackupNotes();
    if (notes.empty())
        return found;
    const std::string prefix = Identity(st) + "." + HostTag() + ".";
    std::error_code ec;
    for (fs::directory_iterator it(notes, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0)
            continue;
        Note n{it->path(), std::strtol(name.c_str() + prefix.size(), nullptr, 10), {}, {}};
        std::error_code linkEc;
        n.backup = fs::read_symlink(it->path(), linkEc);
        const std::string bak = n.backup.string();
        if (linkEc)
            n.backup.clear();
        else if (bak.ends_with(".bak"))
            n.part = bak.substr(0, bak.size() - 4) + ".tmp";
        found.push_back(std::move(n));
    }
    return found;
}

} // namespace

// Backups that saves in place of the file `st` left, found by its identity, whatever folder and
// name they were saved under. Notes of backups that are gone are removed.
std::vector<fs::path> NotedBackups(const fs::path& target, const struct stat& st)
{
    std::vector<fs::path> found;
    for (const Note& n : NotesOf(st)) {
        if (!IsRegular(n.backup)) {
            // Not yet there: its save may still write it under the temporary name. A save killed
            // then had not touched the file yet: what it wrote is of no use, beside whichever name.
            const bool written = IsRegular(n.part);
            if (written && files::LockHeld(n.part, n.pid))
                continue;
            if (written)
                ::unlink(n.part.c_str());
            ::unlink(n.note.c_str());
            continue;
        }
        // A file made after the backup only took the number of one that was deleted.
        const std::int64_t born = BirthTime(target), backupBorn = BirthTime(n.backup);
        if (born != 0 && backupBorn != 0 && born > backupBorn)
            continue;
        if (!files::LockHeld(n.backup, n.pid))
            found.push_back(n.backup);
    }
    return found;
}

// True while a save in place of the file `st` runs on this machine, under any of its names: the
// note of its backup is there and the save holds the backup, whole or in part.
bool SaveInPlaceRuns(const struct stat& st)
{
    for (const Note& n : NotesOf(st))
        for (const fs::path& held : {n.backup, n.part})
            if (IsRegular(held) && files::LockHeld(held, n.pid))
                return true;
    return false;
}

// Writes data over the file itself, which keeps its links, owner and group. The old content goes
// to a backup beside it first, on disk before the file is touched, and noted by the file's
// identity for its other names; the backup goes only once the new content is on disk, or the old
// content is back. The backup is written under a temporary name and renamed once whole, and stays
// locked while the save runs: a save killed on the way leaves a backup that nobody holds, which
// the file's owner can read as the file (its owner, group and mode where this user may give them).
// Where no note can be made (no program folder: a service account's missing home, a read-only
// one), the backup is made all the same: this name's next opening or writing finds it, the
// file's other names do not. A signal during the write says where the backup is.
// `writeNew` writes the new content, `size` bytes, where the file stands.
bool SaveInPlace(const std::function<bool(int fd, int& err)>& writeNew, off_t size, const fs::path& target, Failure& f)
{
    const int fd = ::open(target.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return f.At(target, errno);
    const fs::path folder = FolderOf(target);
    struct stat st {};
    std::vector<std::uint8_t> old;
    fs::path part, backup;
    int bfd = -1, err = 0;
    // Another save in place of the file, and anyone opening it, wait until this one has ended.
    if (WaitForSavesInPlace(fd, LOCK_EX, target, st) == Waited::GivenUp) {
        ::close(fd);
        return f.At(target, ECANCELED);
    }
    bool ok = (::fstat(fd, &st) == 0 || (err = errno, false)) && ReadAll(fd, old, err);
    if (!ok)
        f.At(target, err);
    else if ((bfd = CreateBeside(target, ".tmp", 0600, part, err)) < 0)
        ok = f.At(folder, err);
    fs::path note;
    if (bfd >= 0) {
        // The file's owner reads the backup as the file: a colleague's file shared through its
        // group is backed up in that group.
        if (::fchown(bfd, st.st_uid, st.st_gid) != 0)
            (void)!::fchown(bfd, static_cast<uid_t>(-1), st.st_gid);
        ::fchmod(bfd, st.st_mode & 0666);
        const std::string name = part.filename().string();
        backup = part.parent_path() / (name.substr(0, name.size() - 4) + ".bak");
        // The note comes first, so that no backup, nor a part of one, is ever there without it
        // where one can be made.
        int noteError = 0;
        note = NoteBackup(st, target, backup, noteError);
        if (!WriteAll(bfd, old.data(), old.size(), err) || (::fsync(bfd) != 0 && (err = errno)) ||
            (::rename(part.c_str(), backup.c_str()) != 0 && (err = errno)))
            ok = f.At(folder, err); // the backup beside the file
        if (!ok) {
            ::unlink(part.c_str());
            if (!note.empty()) ::unlink(note.c_str());
            ::close(bfd);
        } else {
            SyncFolder(folder); // the backup's name is on disk before the file changes
        }
    }
    if (!ok) {
        ::close(fd);
        return false;
    }
    const auto writeFromStart = [fd](const std::function<bool(int&)>& write, off_t size, int& e) {
        if (::lseek(fd, 0, SEEK_SET) != 0) return e = errno, false;
        if (!write(e)) return false;
        if (::ftruncate(fd, size) != 0) return e = errno, false;
        if (::fsync(fd) != 0) return e = errno, false;
        return true;
    };
    bool keepBackup = false;
    {
        const CopyNotice notice(target, "書き込む前の内容は、次のバックアップにあります。このファイルを次に開くか書き込むときに知らせます。\n" +
                                            fs::absolute(backup).string());
        ok = writeFromStart([&](int& e) { return writeNew(fd, e); }, size, err);
        int ignored = 0;
        keepBackup = !ok && !writeFromStart([&](int& e) { return WriteAll(fd, old.data(), old.size(), e); },
                                            static_cast<off_t>(old.size()), ignored);
    }
    if (::close(fd) != 0 && ok) ok = false, err = errno;
    if (!ok)
        f.At(target, err);
    if (!keepBackup) {
        ::unlink(backup.c_str());
        if (!note.empty()) ::unlink(note.c_str());
    }
    ::close(bfd); // a backup kept is offered from now on
    SyncFolder(folder);
    return ok;
}

std::vector<std::filesystem::path> SaveBackups(const std::filesystem::path& path)
{
    fs::path target;
    if (!ResolvedTarget(path, target))
        return {};
    std::vector<fs::path> backups = LeftSideFiles(target, ".bak");
    // Saves killed on another machine sharing the folder left theirs under their host's name.
    std::error_code ec;
    for (fs::directory_iterator it(FolderOf(target), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::string file;
        for (const bool bytewise : {false, true})
            if (const std::string f = "." + CutFileName(target, bytewise) + "."; file.empty() && name.starts_with(f) &&
                                                                                  !name.starts_with(SideFilePrefix(target, bytewise)))
                file = f;
        if (file.empty() || !name.ends_with(".bak"))
            continue;
        // ".<file>.<host>.<pid>.<n>.bak": the host is what stands between the file and the numbers.
        const std::size_t n = name.rfind('.', name.size() - 5);
        const std::size_t pid = n == std::string::npos || n == 0 ? std::string::npos : name.rfind('.', n - 1);
        struct stat st {};
        if (pid != std::string::npos && pid > file.size() &&
            SideFileProcess(name.substr(0, pid + 1), name, ".bak") > 0 && ::lstat(it->path().c_str(), &st) == 0 &&
            S_ISREG(st.st_mode))
            backups.push_back(it->path());
    }
    // Saves under the file's other names (hard links) left theirs beside those names.
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0)
        for (const fs::path& noted : NotedBackups(target, st))
            if (std::none_of(backups.begin(), backups.end(), [&](const fs::path& b) {
                    std::error_code same;
                    return fs::equivalent(b, noted, same);
                }))
                backups.push_back(noted);
    std::vector<std::pair<fs::file_time_type, fs::path>> dated;
    for (const fs::path& b : backups) {
        std::error_code ec;
        dated.emplace_back(fs::last_write_time(b, ec), b);
    }
    std::sort(dated.begin(), dated.end(), [](const auto& x, const auto& y) { return x.first > y.first; });
    backups.clear();
    for (const auto& d : dated)
        backups.push_back(d.second);
    return backups;
}

} // namespace archive
