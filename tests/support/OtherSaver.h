#pragma once
// Another program at work on a project file, in a forked child: one that holds the file's lock
// (as `flock -x` does) until it ends, or one stopped (SIGSTOP) in the middle of a save in place of
// the file (which has another hard link). The child is killed when the object goes.
#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/archive/Archive.h"
#include "platform/files/Folders.h"

namespace testsupport {

class OtherSaver {
public:
    enum class Kind { HoldsTheLock, StoppedMidSave };

    // file must have another hard link for StoppedMidSave; the saver writes `content` over it.
    OtherSaver(Kind kind, const std::filesystem::path& file, const archive::Writer& content)
    {
        m_pid = ::fork();
        if (m_pid == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL); // never left holding the file after a test that ended early
            if (kind == Kind::HoldsTheLock) {
                const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
                if (fd < 0 || ::flock(fd, LOCK_EX) != 0)
                    ::_exit(3);
                const char taken = 'x';
                if (::write(m_pipe[1], &taken, 1) != 1)
                    ::_exit(3);
                for (;;)
                    ::pause();
            }
            for (;;)
                content.SaveAtomically(file);
        }
        if (kind == Kind::HoldsTheLock) {
            char taken = 0;
            ::close(m_pipe[1]); // a child that could not take the lock ends the read
            m_pipe[1] = -1;
            m_ready = m_piped && m_pid > 0 && ::read(m_pipe[0], &taken, 1) == 1;
            return;
        }
        // Stopped again and again until a stop falls where the save has noted its backup and
        // still holds it beside the file: a save under way for any name of the file.
        for (int tries = 0; m_pid > 0 && tries < 2000 && !m_ready; ++tries) {
            ::usleep(static_cast<useconds_t>(200 + (tries * 397) % 3000));
            ::kill(m_pid, SIGSTOP);
            int status = 0;
            ::waitpid(m_pid, &status, WUNTRACED);
            m_ready = MidSave(file);
            if (!m_ready)
                ::kill(m_pid, SIGCONT);
        }
    }
    ~OtherSaver()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::kill(m_pid, SIGCONT);
            ::waitpid(m_pid, nullptr, 0);
        }
        for (const int fd : m_pipe)
            if (fd >= 0)
                ::close(fd);
    }
    OtherSaver(const OtherSaver&) = delete;
    OtherSaver& operator=(const OtherSaver&) = delete;

    // True once the child holds the lock, or has stopped in the middle of a save.
    explicit operator bool() const { return m_ready; }
    pid_t Pid() const { return m_pid; }

private:
    static bool MidSave(const std::filesystem::path& file)
    {
        namespace fs = std::filesystem;
        const fs::path folder = file.parent_path();
        // Side files keep the first 150 bytes of the name, cut where a character begins.
        const std::string name = file.filename().string();
        std::size_t cut = std::min<std::size_t>(name.size(), 150);
        while (cut > 0 && cut < name.size() && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
            --cut;
        const std::string side = "." + name.substr(0, cut) + ".";
        std::error_code ec;
        bool sideFile = false, noted = false;
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
            sideFile = sideFile || it->path().filename().string().starts_with(side);
        for (fs::directory_iterator it(files::ProgramFolder() / "saves", ec), end; !ec && it != end; it.increment(ec)) {
            std::error_code linkEc;
            const fs::path backup = fs::read_symlink(it->path(), linkEc);
            noted = noted || (!linkEc && backup.parent_path() == fs::absolute(folder) &&
                              backup.filename().string().starts_with(side));
        }
        return sideFile && noted;
    }

    int m_pipe[2] = {-1, -1};
    bool m_piped = ::pipe(m_pipe) == 0;
    pid_t m_pid = -1;
    bool m_ready = false;
};

} // namespace testsupport
