#pragma once
// The reading end of a FIFO for tests of writers into pipes.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <thread>

namespace testsupport {

// The reading end of a FIFO, which gathers what comes until every writer has gone, or until it
// has `limit` bytes: then it closes.
class FifoReader {
public:
    explicit FifoReader(const std::filesystem::path& fifo, std::size_t limit = std::string::npos)
    {
        m_fd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        // A writer of its own keeps the reads waiting until Take, whether the writing came or not.
        m_keep = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        ::fcntl(m_fd, F_SETFL, 0);
        m_thread = std::thread([this, limit] {
            char buf[65536];
            for (ssize_t n; m_got.size() < limit && (n = ::read(m_fd, buf, std::min(sizeof buf, limit - m_got.size()))) != 0;)
                if (n > 0)
                    m_got.append(buf, static_cast<std::size_t>(n));
                else if (errno != EINTR)
                    break;
            if (m_got.size() >= limit) {
                ::close(m_fd);
                m_fd = -1;
            }
        });
    }
    std::string Take()
    {
        ::close(m_keep);
        m_thread.join();
        if (m_fd >= 0)
            ::close(m_fd);
        return m_got;
    }

private:
    int m_fd = -1, m_keep = -1;
    std::thread m_thread;
    std::string m_got;
};

} // namespace testsupport
