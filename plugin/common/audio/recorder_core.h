#pragma once

#include "audio_backend.h"
#include "capture_source.h"
#include "recording_file.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace quorvanta_win {

/// Brings one mono stream to 16 kHz: each output sample is the mean of the input values of
/// its period. A stream slower than 16 kHz repeats its last sample so it keeps the timeline.
class Decimator
{
public:
    explicit Decimator(uint32_t inputRate, uint32_t outputRate = recordingRate);

    /// A value that is not finite counts as silence.
    void feed(double value, std::vector<int16_t> &out);
    /// The same as `count` feeds of 0.0, without a step per value.
    void feedSilence(uint64_t count, std::vector<int16_t> &out);

private:
    uint32_t m_inputRate;
    uint32_t m_outputRate;
    uint64_t m_phase = 0;
    double m_sum = 0.0;
    uint32_t m_count = 0;
    int16_t m_last = 0;
};

/// The mono value of one frame: the channels' mean, rounded to a 32-bit float. A channel value
/// that is not finite (NaN, infinity from a float stream) counts as silence.
float downmixFrame(const std::byte *frame, SampleKind kind, uint16_t channels);

/// Adds `b` to `a` sample by sample (when `b` is given), clipping at the 16-bit limits.
void mixSamples(std::span<const int16_t> a, std::span<const int16_t> b, std::vector<int16_t> &out);

/// One recording in progress: its sources, their 16 kHz queues and levels, and its file.
/// `pass()` is one poll; the owner decides when to call it and when to finish.
class RecordingSession
{
public:
    RecordingSession(std::unique_ptr<CaptureSource> loopback,
                     std::unique_ptr<CaptureSource> microphone, std::unique_ptr<RecordingFile> file,
                     MonotonicClock &clock);
    ~RecordingSession();

    /// Reads, fills gaps against the clock, mixes, appends, rewrites the header every 5 s.
    /// False once a write to the file has failed.
    bool pass();
    /// Takes in what is still available, brings both sides to the clock with silence, finishes
    /// the file and gives the statistics; `ok` is false when any write failed.
    RecordResult finish();

    static constexpr double headerInterval = 5.0;
    /// How far a side may trail the clock before silence stands in for it. A sound server hands
    /// captured audio over in fragments, some time after it was captured; silence put in for
    /// audio that is only on its way would shift that side against the other for good. An
    /// output that plays nothing delivers nothing, so its silence comes this much late.
    static constexpr double lagAllowance = 0.2;

private:
    struct Track;
    void read(Track &track);
    void fillGap(Track &track, double elapsed, double allowance);
    void takeIn(double allowance);

    std::unique_ptr<Track> m_loopback;
    std::unique_ptr<Track> m_microphone;
    std::unique_ptr<RecordingFile> m_file;
    MonotonicClock &m_clock;
    double m_start = 0.0;
    double m_lastHeader = 0.0;
    std::vector<int16_t> m_mixed;
};

/// The longest the recorder waits between passes; a stop takes effect within one period.
inline constexpr std::chrono::milliseconds pollPeriod{50};

/// Runs one recording on the calling thread until `stop` is set (checked after every pass) or
/// the file fails. `sleep` waits one poll period.
RecordResult runRecording(const std::filesystem::path &path, bool withMic, CaptureDevices *devices,
                          MonotonicClock &clock, const std::atomic<bool> &stop,
                          const std::function<void()> &sleep);

/// Starts a thread; throws std::system_error when the system cannot create one.
using ThreadSpawner = std::function<std::thread(std::function<void()>)>;
ThreadSpawner defaultThreadSpawner();

/// The recorder with its two flags, worker and last result, over any capture backend.
class ThreadedRecorder final : public Recorder
{
public:
    /// Called on the worker for each recording; nothing when the sound system is unavailable.
    /// Opening the devices should give up soon after `stop` is set, so that a stop never waits
    /// for a sound server that does not answer.
    using DevicesFactory =
        std::function<std::unique_ptr<CaptureDevices>(const std::atomic<bool> &stop)>;

    explicit ThreadedRecorder(DevicesFactory devices, ThreadSpawner spawn = defaultThreadSpawner());
    /// A recording still running is stopped and its file finished.
    ~ThreadedRecorder() override;

    RecorderStart start(const std::string &path, bool withMic) override;
    RecordResult stop() override;

private:
    void work(const std::string &path, bool withMic);

    DevicesFactory m_devices;
    ThreadSpawner m_spawn;
    std::atomic<bool> m_active{false};
    std::atomic<bool> m_stop{false};
    // The running recording's devices, woken by a stop; guarded by m_devicesMutex.
    std::mutex m_devicesMutex;
    CaptureDevices *m_running = nullptr;
    std::thread m_worker;
    RecordResult m_last;
};

} // namespace quorvanta_win
