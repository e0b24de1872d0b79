#pragma once
// Where a writing to a name goes, as the system's own file tools write: through a chain of
// symbolic links into its last target, which a finished writing replaces; into a target that is
// no regular file (a device, a pipe, standard output) as it is, which stays what it is.
#include <filesystem>

#include <signal.h>
#include <sys/stat.h>

namespace files {

struct WriteTarget {
    std::filesystem::path path; // the last target of the name's links, in the folder the kernel
                                // finds it in (absolute); the name itself when direct
    bool direct = false;        // no regular file: written into as it is
    bool exists = false;        // a regular file is there, which the writing replaces
    struct stat st {};          // the file there (through the links)
    int error = 0;              // why nothing may be written: a folder, a link loop, a protected file
};

// The file a writing to `asked` writes, or why none may be: a folder is refused (EISDIR), so is a
// file the user may not write, and a name that ends in '/' without a folder there (ENOENT). Where
// the folder of the last target is not there or cannot be searched, `path` is the name of that
// target as its link gives it, with the error (ENOENT, ENOTDIR, EACCES).
WriteTarget ResolveWriteTarget(const std::filesystem::path& asked);

// Opens a target that is no regular file to write into it: -1 with errno set when it cannot. A
// pipe with no reader yet is waited for, as the file tools wait, or with `waitForReader` false
// refused at once (EPIPE), for a writer that nothing may hold up.
int OpenToWriteInto(const std::filesystem::path& path, bool waitForReader = true);

// While it lives, a write on this thread into a pipe whose reader has gone fails with EPIPE
// instead of ending the program.
class PipeSignalHeld {
public:
    PipeSignalHeld();
    ~PipeSignalHeld();
    PipeSignalHeld(const PipeSignalHeld&) = delete;
    PipeSignalHeld& operator=(const PipeSignalHeld&) = delete;

private:
    sigset_t m_before {};
    bool m_pending = false; // one was waiting already: it is the program's, not ours to take
};

} // namespace files
