#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

namespace quorvanta_win {

inline constexpr uint32_t recordingRate = 16000;
inline constexpr size_t wavHeaderBytes = 44;
/// The file's write buffer: more than the 5 s (160,000 bytes) between header rewrites.
inline constexpr size_t fileBufferBytes = 256 * 1024;

/// The 44-byte header of a 16 kHz mono 16-bit PCM file holding `samples` samples. The 32-bit
/// size fields saturate instead of wrapping, so an over-long recording never claims to be short.
std::array<uint8_t, wavHeaderBytes> recordingWavHeader(uint64_t samples);

/// The recording's WAV file: an empty recording's header, appended samples, header rewrites. Every
/// write, seek, flush and the close are checked; one failure makes the file count as failed.
/// Child processes do not inherit it.
class RecordingFile
{
public:
    /// Creates (or truncates) the file and writes the header of an empty recording; nothing on
    /// failure.
    static std::unique_ptr<RecordingFile> create(const std::filesystem::path &path);
    ~RecordingFile();

    RecordingFile(const RecordingFile &) = delete;
    RecordingFile &operator=(const RecordingFile &) = delete;

    /// Appends samples as 16-bit little-endian values in one buffered write.
    bool append(std::span<const int16_t> samples);
    /// Rewrites the header for the samples written so far, keeps the position and flushes.
    bool rewriteHeader();
    /// Writes the final header and closes; false when any step of the file's life failed.
    bool finish();

    uint64_t samplesWritten() const { return m_samples; }
    bool failed() const { return m_failed; }

private:
    explicit RecordingFile(std::FILE *file);
    bool check(bool stepOk);

    std::unique_ptr<char[]> m_buffer; // stdio's buffer for m_file, closed before it goes
    std::FILE *m_file = nullptr;
    std::vector<uint8_t> m_bytes; // byte-order conversion on big-endian machines only
    uint64_t m_samples = 0;
    bool m_failed = false;
};

} // namespace quorvanta_win
