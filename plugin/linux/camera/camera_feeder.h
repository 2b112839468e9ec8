#pragma once

#include "frame_sink.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>

namespace quorvanta_win::camera {

/// The thread that feeds the Linux camera: 30 times a second it reads the state file, redraws
/// the picture when the state changed, and writes the frame to its sink.
class CameraFeeder
{
public:
    static constexpr int kFramesPerSecond = 30;

    CameraFeeder(std::filesystem::path stateFile, std::unique_ptr<FrameSink> sink);
    /// Stops the thread.
    ~CameraFeeder();
    CameraFeeder(const CameraFeeder &) = delete;
    CameraFeeder &operator=(const CameraFeeder &) = delete;

    /// Starts the thread; false when it cannot be started.
    bool start();
    /// Ends the thread (within one frame) and waits for it; the sink is closed with the feeder.
    void stop();

    /// Frames handed to the sink whole so far, and how many of them were drawn anew.
    std::uint64_t framesWritten() const { return m_written.load(); }
    std::uint64_t framesDrawn() const { return m_drawn.load(); }
    /// CPU time the thread has used so far (zero before it runs).
    std::chrono::nanoseconds threadCpuTime() const;

private:
    void run();

    std::filesystem::path m_stateFile;
    std::unique_ptr<FrameSink> m_sink;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::atomic<std::uint64_t> m_written{0};
    std::atomic<std::uint64_t> m_drawn{0};
};

} // namespace quorvanta_win::camera
