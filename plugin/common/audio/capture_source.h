#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace quorvanta_win {

/// How one channel value of a captured frame is stored (little-endian, interleaved frames).
enum class SampleKind { float32, int16, int32 };

inline constexpr size_t bytesPerSample(SampleKind kind)
{
    return kind == SampleKind::int16 ? 2 : 4;
}

/// One run of captured frames; a silent packet carries no data and counts as zeros.
struct CapturePacket {
    const std::byte *data = nullptr;
    uint32_t frames = 0;
    bool silent = false;
};

/// A started capture stream (loopback or microphone); stops when destroyed.
class CaptureSource
{
public:
    virtual ~CaptureSource() = default;
    virtual SampleKind sampleKind() const = 0;
    virtual uint32_t rate() const = 0;
    virtual uint16_t channels() const = 0;
    /// Hands every packet available now to `consume`, oldest first, without waiting. A failure
    /// ends this call quietly; the next call tries again.
    virtual void readAvailable(const std::function<void(const CapturePacket &)> &consume) = 0;
};

/// Opens the recorder's two streams; created and used on the recorder's worker thread only.
class CaptureDevices
{
public:
    virtual ~CaptureDevices() = default;
    /// What the default output plays (loopback); nothing when it cannot be captured.
    virtual std::unique_ptr<CaptureSource> openLoopback() = 0;
    /// The default microphone; nothing when it cannot be captured.
    virtual std::unique_ptr<CaptureSource> openMicrophone() = 0;
    /// Waits one poll period, or until `wake()`. A backend may return early when its streams
    /// have data, and take that data in while it waits; it never waits longer than `period`.
    virtual void waitForData(std::chrono::milliseconds period)
    {
        std::unique_lock lock(m_wakeMutex);
        m_wakeSignal.wait_for(lock, period, [this] { return m_woken; });
        m_woken = false;
    }
    /// Ends the current or next `waitForData` early. Called from any thread while the devices
    /// exist (a stop, so that it need not wait out a poll period).
    virtual void wake()
    {
        {
            std::lock_guard lock(m_wakeMutex);
            m_woken = true;
        }
        m_wakeSignal.notify_all();
    }

private:
    std::mutex m_wakeMutex;
    std::condition_variable m_wakeSignal;
    bool m_woken = false;
};

/// A monotonic clock in seconds; its origin does not matter.
class MonotonicClock
{
public:
    virtual ~MonotonicClock() = default;
    virtual double seconds() = 0;
};

} // namespace quorvanta_win
