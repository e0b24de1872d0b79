#pragma once
// The one file writer (FileWriter) through which every file the programs write is written, and
// what tells its failures to the user.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <sys/stat.h>

namespace archive {

// Writes `bytes` as Writer::SaveAtomically writes its data: the files handed to the report program
// and the report's own (a calculation's work files are scratch: files::WriteScratchFile).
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
// - Where no file may be made beside it at all, the file itself is written over, as cp writes
//   it (InPlace), once the whole content is there (in the temporary folder, else in memory), under
//   the file's lock (readers and another's UpdateLock wait for it): a failure during that copy
//   leaves it incomplete, and is said so (Incomplete), as a signal during it is on standard error.
// - A writing in place that a signal ends is said, with where the backup or the whole content is;
//   the backups that killed writings left go once the file is whole again (KilledBackups).
// A failure keeps the earlier file (but one during the copy of InPlace) and removes the file
// aside; Place and Error say what failed and why.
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
    // The backups that killed writings of the file left stay at Commit, for the program that
    // opens the file to offer them (projects, libraries).
    void KeepKilledBackups() { m_keepKilled = true; }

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
    // The file itself is written over at Commit (nothing could be made beside it), from the whole
    // content kept meanwhile in Aside, in the temporary folder, or in memory where Aside is empty.
    bool InPlace() const { return m_inPlace; }
    // The file itself was written part way: it is incomplete (IncompleteFileText).
    bool Incomplete() const { return m_incomplete; }
    // The backups that killed writings of the file left (SaveBackups), newest first: those of this
    // machine's are removed once the file is whole again (but KeepKilledBackups).
    std::vector<std::filesystem::path> KilledBackups() const;

private:
    void CopyIntoPlace();
    bool Done(); // after a Commit: whether it succeeded

    std::filesystem::path m_target, m_aside, m_place;
    int m_fd = -1;
    int m_lock = -1;
    int m_error = 0;
    int m_slot = -1; // the file aside's place among those a signal removes
    bool m_direct = false, m_inPlace = false, m_incomplete = false, m_exists = false, m_overFile = false, m_memory = false, m_keepMade = false,
         m_keepKilled = false;
    std::vector<std::uint8_t> m_data; // inMemory, for a file with other names
    struct stat m_old {};
};

// Removes every file aside a FileWriter is writing; safe in a signal handler, for a program that
// ends on a signal to leave none.
void RemoveHeldAsides();

// Said after a failure of a writing in place (FileWriter::InPlace): the file is incomplete.
const char* IncompleteFileText();

// Said where a writing of a file fails whose earlier writing in place was killed (KilledBackups):
// the file may be damaged, and the newest backup holds what it held before. "" without backups.
std::string KilledWritingText(const std::vector<std::filesystem::path>& backups);

// Removes the files aside that writings of path left when they were ended (nobody holds them).
void RemoveLeftSideFiles(const std::filesystem::path& path);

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
