#pragma once
// A process that waits, holding what it was told to (a file open, and locked where locks are
// taken), until it is killed; ready once it holds it.
#include <csignal>
#include <filesystem>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

struct LockHolder {
    pid_t pid = -1;
    explicit LockHolder(const std::filesystem::path& held = {})
    {
        int ready[2];
        if (::pipe(ready) != 0)
            return;
        pid = ::fork();
        if (pid == 0) {
            const int fd = held.empty() ? -1 : ::open(held.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd >= 0)
                ::flock(fd, LOCK_EX | LOCK_NB);
            (void)!::write(ready[1], "1", 1);
            ::pause();
            ::_exit(0);
        }
        ::close(ready[1]);
        char c = 0;
        (void)!::read(ready[0], &c, 1);
        ::close(ready[0]);
    }
    ~LockHolder()
    {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;
};

} // namespace testsupport
