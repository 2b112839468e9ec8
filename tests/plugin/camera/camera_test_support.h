#pragma once

// Helpers of the camera tests: state records on disk, pictures as PNG files, frames back to
// pixels, and what tesseract reads in a picture.

#include "surface.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace quorvanta_win::camera::testing {

/// A state record as the plug-in writes it.
std::vector<std::uint8_t> stateRecord(std::uint32_t sequence, std::int32_t mode,
                                      std::int32_t remainingSec, float progress,
                                      const std::u16string &phase, const std::u16string &round,
                                      const std::u16string &summary);

/// Replaces the file's content (through a new file and a rename, so a reader never sees half).
void writeFile(const std::filesystem::path &path, std::span<const std::uint8_t> bytes);

bool writePng(const std::filesystem::path &path, const Surface &surface);
/// RGBA pixels of a PNG (straight alpha); empty when it cannot be read.
std::vector<std::uint8_t> readPngRgba(const std::filesystem::path &path, int &width, int &height);

/// The picture a YUYV frame shows (BT.601, limited range), for looking at what a consumer gets.
Surface surfaceFromYuyv(std::span<const std::uint8_t> frame, int width, int height);

/// What tesseract reads in the image, whitespace folded to single spaces; `language` is "eng"
/// or "jpn", `pageMode` tesseract's page segmentation mode (11: sparse text, 7: one line).
std::string ocr(const std::filesystem::path &image, const std::string &language, int pageMode = 11);

/// The time a timer picture shows, as tesseract reads it (spaces removed). Tesseract reads
/// digits this size best at half the size, on their own: the picture's time area is cut out
/// and halved, and kept as `name`-time.png beside the screenshots.
std::string readTime(const Surface &picture, const std::string &name);

/// Where the tests keep the pictures they render, for a person to look at.
std::filesystem::path screenshotFolder();

/// Reads whole 1280 × 720 YUYV frames from a FIFO on a thread of its own until closed, keeping
/// the latest, as a consumer of the camera does.
class FifoReader
{
public:
    explicit FifoReader(const std::filesystem::path &path);
    ~FifoReader();

    void close();
    /// Waits up to `seconds` for `count` more whole frames and returns the last; empty when they
    /// did not come.
    std::vector<std::uint8_t> waitFrames(int count, int seconds = 10);
    /// Bytes read of a frame that is not complete yet.
    std::size_t partialBytes() const { return m_partial.load(); }

private:
    void run();

    int m_fd = -1;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::uint8_t> m_latest;
    std::uint64_t m_frames = 0;
    std::atomic<std::size_t> m_partial{0};
};

/// The text with every space removed (tesseract puts spaces between Japanese characters).
std::string withoutSpaces(const std::string &text);

} // namespace quorvanta_win::camera::testing
