// Where the state file lives on Linux and how it is written there.

#include "state_file.h"

#include "utf.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace quorvanta_win {

namespace {

// The same bound as on Windows: the value must fit a 260-unit buffer with its terminator.
bool usableFolder(const char *value)
{
    if (!value)
        return false;
    const std::size_t units = utf8ToUtf16(value).size();
    return units >= 1 && units <= 259;
}

std::filesystem::path temporaryFolder()
{
    std::error_code error;
    std::filesystem::path folder = std::filesystem::temp_directory_path(error);
    return error ? std::filesystem::path("/tmp") : folder;
}

} // namespace

std::filesystem::path stateFilePath()
{
    std::filesystem::path folder;
    if (const char *pub = std::getenv("PUBLIC"); usableFolder(pub))
        folder = pub;
    else if (const char *runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime)
        folder = runtime;
    else
        folder = temporaryFolder();
    return folder / kStateFileName;
}

bool writeStateFile(const std::filesystem::path &path, std::span<const std::uint8_t> bytes)
{
    // Linux has no share modes: a reader holding the file open never blocks this open.
    //
    // The folder may be one that other users share (the temporary folder, where the name is easy
    // to guess), so whatever they put there under our name must not redirect the write: a
    // symbolic link is not followed, a FIFO does not block the caller, and anything but our own
    // plain file with no other name is refused before it is truncated.
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid() ||
        info.st_nlink != 1 || ::ftruncate(fd, 0) != 0) {
        ::close(fd);
        return false;
    }
    std::size_t written = 0;
    bool ok = true;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        written += static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0)
        ok = false;
    return ok;
}

} // namespace quorvanta_win
