// Reading the state file on Linux: a file in a folder that other users may share (the temporary
// folder when there is no runtime folder), so only what the plug-in's writer would rewrite itself
// is read: our own regular file with no other name, never through a symbolic link, and never with
// a blocking open (a FIFO in its place would otherwise stop the camera).

#include "camera_state.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvanta_win::camera {

StateFileReader::Read StateFileReader::readInto(std::span<std::uint8_t> buffer) const
{
    const int fd = ::open(m_path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return {errno == ENOENT ? Read::Kind::unavailable : Read::Kind::refused};
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid() ||
        info.st_nlink != 1) {
        ::close(fd);
        return {Read::Kind::refused};
    }
    std::size_t total = 0;
    while (total < buffer.size()) {
        const ssize_t n = ::read(fd, buffer.data() + total, buffer.size() - total);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            return {Read::Kind::unavailable};
        }
        if (n == 0)
            break;
        total += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return {Read::Kind::read, total};
}

} // namespace quorvanta_win::camera
