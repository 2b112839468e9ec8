#include "frame_sink.h"

#include "frame_formats.h"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <linux/videodev2.h>
#include <optional>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace quorvanta_win::camera {

namespace {

constexpr std::size_t kFrameSize = kFrameWidth * kFrameHeight * 2;

class FileDescriptor
{
public:
    explicit FileDescriptor(int fd = -1)
        : m_fd(fd)
    {}
    ~FileDescriptor() { reset(); }
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;

    int get() const { return m_fd; }
    int release() { return std::exchange(m_fd, -1); }
    explicit operator bool() const { return m_fd >= 0; }
    void reset(int fd = -1)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd;
};

int ioctlRetry(int fd, unsigned long request, void *argument)
{
    int result;
    do {
        result = ::ioctl(fd, request, argument);
    } while (result < 0 && errno == EINTR);
    return result;
}

// A v4l2loopback device: the output format is set once; each tick writes one whole frame.
class VideoDeviceSink final : public FrameSink
{
public:
    explicit VideoDeviceSink(int fd)
        : m_fd(fd)
    {}

    bool write(std::span<const std::uint8_t> frame, bool, const std::atomic<bool> &) override
    {
        const ssize_t n = ::write(m_fd.get(), frame.data(), frame.size());
        // The driver takes a frame whole or not at all; a frame it refused is simply skipped.
        return n == ssize_t(frame.size());
    }

private:
    FileDescriptor m_fd;
};

// Sets 1280 × 720 YUYV output and checks what the driver made of it: a device that insists on
// something else would show a garbled picture.
int configureOutput(int fd)
{
    v4l2_capability caps{};
    if (ioctlRetry(fd, VIDIOC_QUERYCAP, &caps) < 0)
        return errno == ENOTTY ? ENODEV : errno;
    const __u32 offered =
        (caps.capabilities & V4L2_CAP_DEVICE_CAPS) ? caps.device_caps : caps.capabilities;
    if (!(offered & V4L2_CAP_VIDEO_OUTPUT))
        return EBUSY; // a capture-only loopback device already has its producer
    v4l2_format format{};
    format.type = V4L2_BUF_TYPE_VIDEO_OUTPUT;
    format.fmt.pix.width = kFrameWidth;
    format.fmt.pix.height = kFrameHeight;
    format.fmt.pix.pixelformat = V4L2_PIX_FMT_YUYV;
    format.fmt.pix.field = V4L2_FIELD_NONE;
    format.fmt.pix.bytesperline = kFrameWidth * 2;
    format.fmt.pix.sizeimage = kFrameSize;
    format.fmt.pix.colorspace = V4L2_COLORSPACE_SMPTE170M;
    if (ioctlRetry(fd, VIDIOC_S_FMT, &format) < 0)
        return errno;
    v4l2_format actual{};
    actual.type = V4L2_BUF_TYPE_VIDEO_OUTPUT;
    if (ioctlRetry(fd, VIDIOC_G_FMT, &actual) < 0)
        return errno;
    const v4l2_pix_format &pix = actual.fmt.pix;
    if (pix.width != kFrameWidth || pix.height != kFrameHeight ||
        pix.pixelformat != V4L2_PIX_FMT_YUYV ||
        (pix.bytesperline != 0 && pix.bytesperline != kFrameWidth * 2) ||
        (pix.sizeimage != 0 && pix.sizeimage < kFrameSize))
        return EINVAL;
    return 0;
}

// A FIFO: opened only while a reader holds the other end (a writer cannot open it before), and
// written without blocking, so that a reader that stops reading never holds up a stop.
class FifoSink final : public FrameSink
{
public:
    explicit FifoSink(std::filesystem::path path)
        : m_path(std::move(path))
    {}

    bool write(std::span<const std::uint8_t> frame, bool, const std::atomic<bool> &stop) override
    {
        if (!m_fd) {
            m_fd.reset(::open(m_path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
            if (!m_fd)
                return false; // no reader yet
            struct stat info {};
            if (::fstat(m_fd.get(), &info) != 0 || !S_ISFIFO(info.st_mode)) {
                m_fd.reset();
                return false;
            }
            // Room for a whole frame (or as much as the system lets a user have) means a few
            // writes and wake-ups per frame instead of dozens.
            if (::fcntl(m_fd.get(), F_SETPIPE_SZ, int(frame.size())) < 0)
                ::fcntl(m_fd.get(), F_SETPIPE_SZ, 1 << 20);
        }
        std::size_t written = 0;
        std::optional<std::chrono::steady_clock::time_point> giveUpAt;
        while (written < frame.size()) {
            const ssize_t n = ::write(m_fd.get(), frame.data() + written, frame.size() - written);
            if (n > 0) {
                written += std::size_t(n);
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && errno == EAGAIN) {
                if (stop.load()) {
                    if (written == 0)
                        return false;
                    // A frame once begun is finished if the reader takes it soon, so that the
                    // stream ends on a frame boundary; half a frame is left only for a reader
                    // that stopped reading.
                    const auto now = std::chrono::steady_clock::now();
                    if (!giveUpAt)
                        giveUpAt = now + std::chrono::milliseconds(200);
                    else if (now >= *giveUpAt) {
                        m_fd.reset();
                        return false;
                    }
                }
                pollfd p{m_fd.get(), POLLOUT, 0};
                ::poll(&p, 1, 50);
                continue;
            }
            // The reader went away (EPIPE): wait for the next one.
            if (n < 0 && errno == EPIPE)
                swallowBrokenPipe();
            m_fd.reset();
            return false;
        }
        return true;
    }

private:
    // The write that met a closed FIFO also raised SIGPIPE at this thread, where the feeder
    // keeps it blocked; take it off the pending list so that it never reaches the program.
    static void swallowBrokenPipe()
    {
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        const timespec now{0, 0};
        while (sigtimedwait(&pipe, nullptr, &now) == SIGPIPE) {
        }
    }

    std::filesystem::path m_path;
    FileDescriptor m_fd;
};

// A regular file that always holds the latest frame, rewritten in place when the picture
// changes.
class RegularFileSink final : public FrameSink
{
public:
    explicit RegularFileSink(int fd)
        : m_fd(fd)
    {}

    bool write(std::span<const std::uint8_t> frame, bool changed,
               const std::atomic<bool> &) override
    {
        if (!changed && m_complete)
            return true;
        std::size_t written = 0;
        while (written < frame.size()) {
            const ssize_t n = ::pwrite(m_fd.get(), frame.data() + written, frame.size() - written,
                                       off_t(written));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                m_complete = false;
                return false;
            }
            written += std::size_t(n);
        }
        m_complete = ::ftruncate(m_fd.get(), off_t(frame.size())) == 0;
        return m_complete;
    }

private:
    FileDescriptor m_fd;
    bool m_complete = false;
};

} // namespace

std::unique_ptr<FrameSink> openFrameSink(const std::filesystem::path &path, int &error)
{
    error = 0;
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) {
        if (S_ISFIFO(info.st_mode))
            return std::make_unique<FifoSink>(path);
        if (S_ISCHR(info.st_mode)) {
            FileDescriptor fd(::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC));
            if (!fd) {
                error = errno;
                return nullptr;
            }
            if (const int failed = configureOutput(fd.get()); failed != 0) {
                error = failed;
                return nullptr;
            }
            return std::make_unique<VideoDeviceSink>(fd.release());
        }
        if (!S_ISREG(info.st_mode)) {
            error = EINVAL;
            return nullptr;
        }
    } else if (errno != ENOENT) {
        error = errno;
        return nullptr;
    }
    // A regular file, or none yet: the user named it, so create it, but never through a link.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = errno;
        return nullptr;
    }
    return std::make_unique<RegularFileSink>(fd);
}

} // namespace quorvanta_win::camera
