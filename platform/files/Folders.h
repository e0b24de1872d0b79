#pragma once
// Where the programs keep their files. The program folder is writable and per user
// ($XDG_DATA_HOME/Kd4/, else ~/.local/share/Kd4/): library files, work files and the shared curve
// library live there. It is created on first use; the main program copies the shipped data files
// that are missing into it at its start (archive::SeedProgramFolder). Tests point it at a
// temporary folder.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace files {

namespace fs = std::filesystem;

// The program folder (created when missing). Empty when it is refused (below).
fs::path ProgramFolder();

// Why the default program folder must not be used, else "". Without a home folder it lies in the
// shared temporary folder, where another user could have made it first: it must be a folder (not
// a link) of this user that nobody else can write. The program does not start then, and nothing
// is made in its place.
std::string ProgramFolderProblem();

// Makes `folder` (mode 0700) when it is missing; "" when it is a folder of this user that nobody
// else can write (read access of others is taken away), else why it is not.
std::string MakePrivateFolder(const fs::path& folder);

// Makes `folder` inside the program folder (work/, saves/) when it is missing; 0, else the errno.
// Where the program folder lets its group write (one program folder for a group of users), the
// folder does too, whatever the umask, and one this user made earlier without is given it: each
// user of the group works there. Elsewhere it is this user's alone.
int MakeProgramSubfolder(const fs::path& folder);

// Replaces the program folder (tests, or a --data option); created when missing.
void SetProgramFolder(const fs::path& folder);

// The program folder set or resolved so far, else empty; creates nothing (test fixtures).
fs::path ProgramFolderIfSet();

// Forgets the program folder; the next ProgramFolder() resolves the default again.
void ResetProgramFolder();

// This process's private folder for calculation work files: "work/<pid>-XXXXXX" under the program
// folder, made (mode 0700) on first use and locked while the process runs, so two running programs
// never read each other's results. Making it removes the folders of processes that no longer run.
// A forked child gets a folder of its own. Empty path when it cannot be made.
fs::path WorkFolder();

// This process's work folder when WorkFolder() has made it, else empty: it makes none.
fs::path MadeWorkFolder();

// "" when WorkFolder() can be made, else a message naming the folder that cannot be made and why
// (the nearest folder of its path that is there, and what keeps it from being written).
std::string WorkFolderProblem();

// Removes this process's work folder and everything in it (at exit).
void RemoveWorkFolder();

// True while the process runs; one that has ended but is not yet collected by its parent does not.
// A number says little on its own: after a reboot, or in another user's process, it runs again.
bool ProcessRuns(long pid);

// True while some process holds a lock (flock) on the file or folder at p, the way a program marks
// what it is still working on; also when p cannot be opened to tell. Unlike a process number, the
// lock goes with the process that held it. Where the file system takes no locks (ENOLCK: a network
// folder without a lock service), the process number `pid` that p names decides: held while that
// process runs and has p open (never, without a number); for another user's process, whose open
// files are hidden, while it runs and started before p was last changed.
bool LockHeld(const fs::path& p, long pid = 0);

// Locks the open file or folder fd at p (flock operation). True when locked, and also where the
// file system takes no locks: there nobody holds one, and LockHeld falls back on process numbers.
// False when another holds it (LOCK_NB) or on another failure, with errno set.
// *noLocks tells which (when given).
bool TakeLock(int fd, int operation, const fs::path& p, bool* noLocks = nullptr);

// Called once a run, with the folder, the first time a lock cannot be taken because the file
// system takes none, so that the program can say that it judges by process numbers there. Setting
// a handler arms it again.
void SetNoLocksHandler(std::function<void(const fs::path& folder)> handler);

// Folder of the running executable (/proc/self/exe); the report program and viewer lie there.
fs::path ExecutableFolder();

// Folder of the shipped data files: <executable folder>/data, else <executable folder>/../data,
// else the source tree's data/ (builds run from the build folder). Empty when none exists.
fs::path ShippedDataFolder();

// True when a regular file exists at p.
bool FileExists(const fs::path& p);

// A new, empty, private folder under the system temporary folder (mkdtemp). Empty path on failure.
fs::path MakeTempWorkFolder(std::string_view prefix);

// '*' and '?' matching of a file name.
bool MatchWildcard(std::string_view pattern, std::string_view name);

} // namespace files
