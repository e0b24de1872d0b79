/*
 * Writes bytes to a path directly, replacing what was there, and unlinks the file when writing or
 * closing fails.
 */
#include "platform/files/ScratchFile.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace files {

bool WriteScratchFile(const std::filesystem::path& path, std::string_view bytes, int* error)
{
    int failed = 0;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        failed = errno;
    } else {
        for (std::size_t done = 0; done < bytes.size();) {
            const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                // A write of 0 bytes sets no errno, so EIO stands in; retrying could loop forever.
                failed = n < 0 ? errno : EIO;
                break;
            }
            done += std::size_t(n);
        }
        // (A file system that tells a failed write late tells it here.)
        if (::close(fd) != 0 && failed == 0 && errno != EINTR)
            failed = errno;
        if (failed != 0)
            ::unlink(path.c_str());
    }
    // On success *error keeps its old value, so callers go by the returned bool.
    if (failed != 0 && error)
        *error = failed;
    return failed == 0;
}

} // namespace files
