#include "camera_feeder.h"

#include "camera_frames.h"
#include "text_backend.h"

#include <csignal>
#include <ctime>
#include <pthread.h>
#include <system_error>

namespace quorvanta_win::camera {

namespace {

// Text drawn by nothing: without fonts the picture still shows its colours, bar and icon.
class NoText final : public TextBackend
{
public:
    FontMetrics metrics(const TextStyle &) override { return {}; }
    float advance(std::u16string_view, const TextStyle &) override { return 0; }
    void draw(std::u16string_view, const TextStyle &, float, float, Rgb, Surface &) override {}
};

} // namespace

CameraFeeder::CameraFeeder(std::filesystem::path stateFile, std::unique_ptr<FrameSink> sink)
    : m_stateFile(std::move(stateFile))
    , m_sink(std::move(sink))
{}

CameraFeeder::~CameraFeeder()
{
    stop();
}

bool CameraFeeder::start()
{
    if (m_thread.joinable())
        return true;
    if (!m_sink)
        return false;
    m_stop = false;
    // A FIFO whose reader left raises SIGPIPE at the writing thread: the thread starts with it
    // blocked (a new thread inherits this mask) and the sink takes it off.
    sigset_t pipe, previous;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, &previous);
    try {
        m_thread = std::thread([this] { run(); });
    } catch (const std::system_error &) {
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
        return false;
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return true;
}

void CameraFeeder::stop()
{
    if (!m_thread.joinable())
        return;
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

std::chrono::nanoseconds CameraFeeder::threadCpuTime() const
{
    if (!m_thread.joinable())
        return {};
    clockid_t clock;
    timespec used{};
    if (pthread_getcpuclockid(const_cast<std::thread &>(m_thread).native_handle(), &clock) != 0 ||
        clock_gettime(clock, &used) != 0)
        return {};
    return std::chrono::seconds(used.tv_sec) + std::chrono::nanoseconds(used.tv_nsec);
}

void CameraFeeder::run()
{
    // Fonts load here rather than on the caller's (the UI's) thread.
    std::unique_ptr<TextBackend> text = createTextBackend();
    NoText noText;
    CameraFrames frames(m_stateFile, PixelFormat::yuyv, text ? *text : noText);

    using Clock = std::chrono::steady_clock;
    const auto period =
        std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(1)) / kFramesPerSecond;
    auto next = Clock::now();
    while (!m_stop.load()) {
        const bool changed = frames.refresh();
        if (changed)
            ++m_drawn;
        if (m_sink->write(frames.frame(), changed, m_stop))
            ++m_written;

        // A steady rate: each frame is due one period after the previous one was, unless the
        // thread fell behind by more than a frame (a stall), after which it starts afresh.
        next += period;
        const auto now = Clock::now();
        if (now - next > period)
            next = now;
        std::unique_lock lock(m_mutex);
        m_wake.wait_until(lock, next, [this] { return m_stop.load(); });
    }
}

} // namespace quorvanta_win::camera
