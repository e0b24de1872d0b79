#pragma once
// What the file writer (FileWriter.cpp), the side files it leaves (SideFiles.cpp), the backups of
// writings in place (Backups.cpp) and the file's locks (UpdateLock.cpp) share. Not for use outside
// platform/archive: callers include Archive.h.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/stat.h>
#include <sys/types.h>

#include "platform/archive/Archive.h"

namespace archive {

// SideFiles.cpp: plain reads and writes, and the files saves leave beside a file.

bool WriteAll(int fd, const std::uint8_t* p, std::size_t n, int& err);
bool ReadAll(int fd, std::vector<std::uint8_t>& out, int& err);
// Writes the whole of the file `from`, from its start, to fd where it stands.
bool CopyAll(int from, int fd, int& err);
std::filesystem::path FolderOf(const std::filesystem::path& p);
void SyncFolder(const std::filesystem::path& folder);
std::string HostTag();
std::string CutFileName(const std::filesystem::path& target, bool bytewise = false);
std::string SideFilePrefix(const std::filesystem::path& target, bool bytewise = false);
std::vector<std::string> SideFilePrefixes(const std::filesystem::path& target);
bool Named(int fd, const std::filesystem::path& p);
int CreateBeside(const std::filesystem::path& target, const char* suffix, mode_t mode, std::filesystem::path& made,
                 int& err, int* slot = nullptr);
// Frees a slot that CreateBeside filled (the file aside is in place or gone); -1 after.
void Release(int& slot);
pid_t SideFileProcess(const std::string& prefix, const std::string& name, std::string_view suffix);
std::vector<std::filesystem::path> LeftSideFiles(const std::filesystem::path& target, std::string_view suffix);
std::string Identity(const struct stat& st);
void RemoveSideFiles(const std::vector<std::filesystem::path>& files);
bool ResolvedTarget(const std::filesystem::path& path, std::filesystem::path& target);

// While it lives (a file being written over in place), SIGTERM, SIGINT and SIGHUP, those not
// ignored, say on standard error that `target` is incomplete, and `then`, before they end the
// process as they would have. One at a time in a process: a second waits for the first to end.
class CopyNotice {
public:
    CopyNotice(const std::filesystem::path& target, const std::string& then);
    ~CopyNotice();
    CopyNotice(const CopyNotice&) = delete;
    CopyNotice& operator=(const CopyNotice&) = delete;
};

// Why a save failed: the errno, and the file or folder that could not be written or read.
struct Failure {
    int error = 0;
    std::filesystem::path place;

    bool At(const std::filesystem::path& p, int e)
    {
        error = e;
        place = p;
        return false;
    }
};

// Backups.cpp: the backups of writings in place and their notes.

std::filesystem::path BackupNotes();
int PrepareNotes(const std::filesystem::path& notes);
std::filesystem::path NoteBackup(const struct stat& file, const std::filesystem::path& target,
                                 const std::filesystem::path& backup, int& err);
std::vector<std::filesystem::path> NotedBackups(const std::filesystem::path& target, const struct stat& st);
bool SaveInPlaceRuns(const struct stat& st);
bool SaveInPlace(const std::function<bool(int fd, int& err)>& writeNew, off_t size, const std::filesystem::path& target,
                 Failure& f);

// UpdateLock.cpp: waits for other programs' saves in place and updates of a file.

class ToldWait;
enum class Waited { Locked, Unlocked, GivenUp };
Waited WaitForSavesInPlace(int fd, int operation, const std::filesystem::path& p, struct stat& st,
                           ToldWait* told = nullptr);

} // namespace archive
