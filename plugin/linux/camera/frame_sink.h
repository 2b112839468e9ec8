#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>

namespace quorvanta_win::camera {

/// Where the feeder's frames go: a v4l2loopback device, a FIFO, or a regular file.
class FrameSink
{
public:
    virtual ~FrameSink() = default;

    /// Hands over one frame (YUYV, 1280 × 720); `changed` says whether it differs from the
    /// previous one. Gives up early when `stop` is set. False when the frame did not go out
    /// whole; the sink then tries again with a later frame.
    virtual bool write(std::span<const std::uint8_t> frame, bool changed,
                       const std::atomic<bool> &stop) = 0;
};

/// Opens the sink at `path`: a video device (which must take 1280 × 720 YUYV output), a FIFO
/// (frames follow each other; written only while a reader has it open), or a regular file,
/// created if missing, that always holds the latest frame. Nothing, with `error` set to an errno
/// value, when the path is none of these or cannot be opened.
std::unique_ptr<FrameSink> openFrameSink(const std::filesystem::path &path, int &error);

} // namespace quorvanta_win::camera
