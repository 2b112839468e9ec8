#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

namespace quorvanta_win {

/// The wave format record of a cue file ("fmt " chunk), extension dropped.
struct WavFormat {
    uint16_t formatTag = 0;
    uint16_t channels = 0;
    uint32_t samplesPerSec = 0;
    uint32_t avgBytesPerSec = 0;
    uint16_t blockAlign = 0;
    uint16_t bitsPerSample = 0;
    uint16_t extraSize = 0;
};

inline constexpr uint16_t wavFormatPcm = 1;
inline constexpr uint16_t wavFormatFloat = 3;

/// A playable cue: its format and the sample bytes of its data chunk, whole frames only.
struct WavCue {
    WavFormat format;
    std::vector<uint8_t> data;

    size_t frameCount() const { return data.size() / format.blockAlign; }
};

/// Bounds on the size of a cue file; outside them the cue is dropped unread.
inline constexpr uint64_t minCueFileBytes = 44;
inline constexpr uint64_t maxCueFileBytes = 16 * 1024 * 1024;

/// Walks the RIFF/WAVE chunks of a whole file in memory. Gives nothing when the file is not a
/// playable cue: not RIFF/WAVE, outside the size bounds, no format, no data, or a block
/// alignment of 0 (no frame can be formed). Never reads outside `file`.
std::optional<WavCue> parseWavCue(std::span<const uint8_t> file);

/// Reads a cue file whole and parses it; any read failure gives nothing.
std::optional<WavCue> loadWavCue(const std::filesystem::path &path);

} // namespace quorvanta_win
