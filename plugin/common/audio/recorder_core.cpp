#include "recorder_core.h"

#include "utf8_path.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

namespace quorvanta_win {

// Samples reach the disk with the header that declares them only if the file's buffer holds
// everything written between two rewrites, with room to spare for a late pass.
static_assert(fileBufferBytes > RecordingSession::headerInterval * recordingRate * 2 * 1.25);

namespace {

int16_t clampToInt16(double value)
{
    if (std::isnan(value))
        return 0; // converting NaN to an integer is undefined
    return static_cast<int16_t>(std::clamp(value, -32768.0, 32767.0));
}

class SteadyClock final : public MonotonicClock
{
public:
    double seconds() override
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
};

bool usable(const std::unique_ptr<CaptureSource> &source)
{
    // A stream without rate or channels could never be put on the timeline.
    return source && source->rate() > 0 && source->channels() > 0;
}

} // namespace

Decimator::Decimator(uint32_t inputRate, uint32_t outputRate)
    : m_inputRate(inputRate)
    , m_outputRate(outputRate)
{}

void Decimator::feed(double value, std::vector<int16_t> &out)
{
    if (!std::isfinite(value))
        value = 0.0;
    m_sum += value;
    ++m_count;
    m_phase += m_outputRate;
    // At 16 kHz or more this emits at most once per value; below it the last sample repeats.
    while (m_phase >= m_inputRate) {
        m_phase -= m_inputRate;
        if (m_count > 0) {
            m_last = clampToInt16(std::trunc(m_sum / m_count * 32767.0));
            m_sum = 0.0;
            m_count = 0;
        }
        out.push_back(m_last);
    }
}

void Decimator::feedSilence(uint64_t count, std::vector<int16_t> &out)
{
    // Zeros leave the sum as it is: skip ahead to the value that completes the next period and
    // feed only that one. Between feeds the phase is always below the input rate.
    while (count > 0) {
        const uint64_t untilOutput = (m_inputRate - m_phase + m_outputRate - 1) / m_outputRate;
        if (untilOutput > count) {
            m_count += static_cast<uint32_t>(count);
            m_phase += count * m_outputRate;
            return;
        }
        m_count += static_cast<uint32_t>(untilOutput - 1);
        m_phase += (untilOutput - 1) * m_outputRate;
        count -= untilOutput;
        feed(0.0, out);
    }
}

float downmixFrame(const std::byte *frame, SampleKind kind, uint16_t channels)
{
    double sum = 0.0;
    for (uint16_t c = 0; c < channels; ++c) {
        const std::byte *p = frame + c * bytesPerSample(kind);
        switch (kind) {
        case SampleKind::float32: {
            float v;
            std::memcpy(&v, p, sizeof v);
            if (std::isfinite(v))
                sum += v;
            break;
        }
        case SampleKind::int16: {
            int16_t v;
            std::memcpy(&v, p, sizeof v);
            sum += v * (1.0 / 32768.0);
            break;
        }
        case SampleKind::int32: {
            int32_t v;
            std::memcpy(&v, p, sizeof v);
            sum += v * (1.0 / 2147483648.0);
            break;
        }
        }
    }
    return static_cast<float>(sum / (channels == 0 ? 1 : channels));
}

void mixSamples(std::span<const int16_t> a, std::span<const int16_t> b, std::vector<int16_t> &out)
{
    out.resize(a.size());
    for (size_t i = 0; i < a.size(); ++i) {
        const int sum = a[i] + (i < b.size() ? b[i] : 0);
        out[i] = static_cast<int16_t>(std::clamp(sum, -32768, 32767));
    }
}

struct RecordingSession::Track {
    explicit Track(std::unique_ptr<CaptureSource> s)
        : source(std::move(s))
        , decimator(source->rate())
    {
        queue.reserve(recordingRate);
    }

    double rms() const { return values == 0 ? 0.0 : std::sqrt(sumSquares / values); }

    std::unique_ptr<CaptureSource> source;
    Decimator decimator;
    std::vector<int16_t> queue;
    uint64_t framesCaptured = 0;
    uint64_t framesInserted = 0;
    double peak = 0.0;
    double sumSquares = 0.0;
    uint64_t values = 0;
};

RecordingSession::RecordingSession(std::unique_ptr<CaptureSource> loopback,
                                   std::unique_ptr<CaptureSource> microphone,
                                   std::unique_ptr<RecordingFile> file, MonotonicClock &clock)
    : m_loopback(std::make_unique<Track>(std::move(loopback)))
    , m_microphone(microphone ? std::make_unique<Track>(std::move(microphone)) : nullptr)
    , m_file(std::move(file))
    , m_clock(clock)
    , m_start(clock.seconds())
{}

RecordingSession::~RecordingSession() = default;

void RecordingSession::read(Track &track)
{
    // One reference in the callback keeps it within std::function's small buffer: no heap
    // allocation per read.
    struct Reading {
        Track &track;
        SampleKind kind;
        uint16_t channels;
        size_t stride;
    } reading{track, track.source->sampleKind(), track.source->channels(),
              bytesPerSample(track.source->sampleKind()) * track.source->channels()};
    track.source->readAvailable([&reading](const CapturePacket &packet) {
        Track &t = reading.track;
        if (packet.silent || !packet.data) {
            t.decimator.feedSilence(packet.frames, t.queue);
        } else {
            for (uint32_t f = 0; f < packet.frames; ++f) {
                const float x =
                    downmixFrame(packet.data + f * reading.stride, reading.kind, reading.channels);
                t.peak = std::max(t.peak, static_cast<double>(std::fabs(x)));
                t.sumSquares += static_cast<double>(x) * x;
                ++t.values;
                t.decimator.feed(x, t.queue);
            }
        }
        t.framesCaptured += packet.frames;
    });
}

void RecordingSession::fillGap(Track &track, double elapsed, double allowance)
{
    // A side that trails the clock by more than the allowance is brought back with silence;
    // loopback of an idle output delivers nothing at all, and the file must still follow the
    // clock.
    const uint32_t rate = track.source->rate();
    const auto expected = static_cast<uint64_t>(rate * std::max(elapsed, 0.0));
    const uint64_t have = track.framesCaptured + track.framesInserted;
    if (expected > have + static_cast<uint64_t>(rate * allowance)) {
        track.decimator.feedSilence(expected - have, track.queue);
        track.framesInserted += expected - have;
    }
}

void RecordingSession::takeIn(double allowance)
{
    read(*m_loopback);
    if (m_microphone)
        read(*m_microphone);

    const double elapsed = m_clock.seconds() - m_start;
    fillGap(*m_loopback, elapsed, allowance);
    if (m_microphone)
        fillGap(*m_microphone, elapsed, allowance);

    size_t n = m_loopback->queue.size();
    if (m_microphone)
        n = std::min(n, m_microphone->queue.size());
    if (n > 0) {
        const std::span<const int16_t> remote(m_loopback->queue.data(), n);
        std::span<const int16_t> mic;
        if (m_microphone)
            mic = std::span<const int16_t>(m_microphone->queue.data(), n);
        mixSamples(remote, mic, m_mixed);
        m_file->append(m_mixed);
        m_loopback->queue.erase(m_loopback->queue.begin(), m_loopback->queue.begin() + n);
        if (m_microphone)
            m_microphone->queue.erase(m_microphone->queue.begin(), m_microphone->queue.begin() + n);
    }

    if (elapsed - m_lastHeader >= headerInterval) {
        m_file->rewriteHeader();
        m_lastHeader = elapsed;
    }
}

bool RecordingSession::pass()
{
    takeIn(lagAllowance);
    return !m_file->failed();
}

RecordResult RecordingSession::finish()
{
    // The recording ends now: what has not arrived yet becomes silence.
    if (!m_file->failed())
        takeIn(0.0);
    RecordResult result;
    result.seconds = static_cast<double>(m_file->samplesWritten()) / recordingRate;
    result.remotePeak = m_loopback->peak;
    result.remoteRms = m_loopback->rms();
    if (m_microphone) {
        result.micPeak = m_microphone->peak;
        result.micRms = m_microphone->rms();
    }
    result.micOk = m_microphone != nullptr;
    result.ok = m_file->finish();
    return result;
}

RecordResult runRecording(const std::filesystem::path &path, bool withMic, CaptureDevices *devices,
                          MonotonicClock &clock, const std::atomic<bool> &stop,
                          const std::function<void()> &sleep)
{
    if (!devices)
        return {};
    auto loopback = devices->openLoopback();
    if (!usable(loopback))
        return {};
    std::unique_ptr<CaptureSource> microphone;
    if (withMic) {
        microphone = devices->openMicrophone();
        if (!usable(microphone))
            microphone.reset();
    }
    auto file = RecordingFile::create(path);
    if (!file)
        return {};

    RecordingSession session(std::move(loopback), std::move(microphone), std::move(file), clock);
    if (!stop.load()) {
        // A failed write ends the recording at once: nothing after it could reach the disk.
        while (session.pass() && !stop.load())
            sleep();
    }
    return session.finish();
}

ThreadSpawner defaultThreadSpawner()
{
    return [](std::function<void()> body) { return std::thread(std::move(body)); };
}

ThreadedRecorder::ThreadedRecorder(DevicesFactory devices, ThreadSpawner spawn)
    : m_devices(std::move(devices))
    , m_spawn(std::move(spawn))
{}

ThreadedRecorder::~ThreadedRecorder()
{
    stop();
}

RecorderStart ThreadedRecorder::start(const std::string &path, bool withMic)
{
    if (m_active.load())
        return RecorderStart::busy;
    m_stop.store(false);
    m_active.store(true);
    m_last = {};
    if (m_worker.joinable())
        m_worker.join(); // a worker that ended by itself; it is already done
    try {
        m_worker = m_spawn([this, path, withMic] { work(path, withMic); });
    } catch (...) {
        m_worker = std::thread();
    }
    if (!m_worker.joinable()) {
        m_active.store(false);
        return RecorderStart::failed;
    }
    return RecorderStart::started;
}

RecordResult ThreadedRecorder::stop()
{
    if (m_worker.joinable()) {
        m_stop.store(true);
        {
            // The worker may be waiting for data; the stop must not wait out its poll.
            std::lock_guard lock(m_devicesMutex);
            if (m_running)
                m_running->wake();
        }
        m_worker.join();
    }
    m_active.store(false);
    return m_last;
}

void ThreadedRecorder::work(const std::string &path, bool withMic)
{
    RecordResult result;
    try {
        const auto target = pathFromUtf8(path);
        auto devices = m_devices ? m_devices(m_stop) : nullptr;
        // Published for stop() while they exist, withdrawn before they go, throw or not.
        struct Running {
            ThreadedRecorder &recorder;
            Running(ThreadedRecorder &r, CaptureDevices *devices)
                : recorder(r)
            {
                std::lock_guard lock(recorder.m_devicesMutex);
                recorder.m_running = devices;
            }
            ~Running()
            {
                std::lock_guard lock(recorder.m_devicesMutex);
                recorder.m_running = nullptr;
            }
        } running(*this, devices.get());
        SteadyClock clock;
        if (target)
            result = runRecording(*target, withMic, devices.get(), clock, m_stop,
                                  [&devices] { devices->waitForData(pollPeriod); });
    } catch (...) {
        result = {}; // out of memory and the like: the recording failed, the process goes on
    }
    m_last = result;
    m_active.store(false); // the very last act: Stop and Start may touch m_last from now on
}

} // namespace quorvanta_win
