/*
 * Turns a cue file into a format record and a buffer of sample bytes. loadWavCue reads the file
 * into memory and hands it to parseWavCue, which collects the format and the data in one walk over
 * the chunks and judges them only afterwards, so their order does not matter. Numbers are put
 * together byte by byte, whatever the machine's byte order.
 */
#include "wav_cue.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <system_error>

namespace quorvanta_win {
namespace {

uint16_t readU16(const uint8_t *p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t readU32(const uint8_t *p)
{
    // Each byte is widened before its shift, because as an int a top byte of 0x80 or more would be
    // shifted into the sign bit.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

bool hasTag(const uint8_t *p, const char (&tag)[5])
{
    return std::memcmp(p, tag, 4) == 0;
}

WavFormat readFormat(const uint8_t *chunk, uint32_t size)
{
    // Only the 18-byte record is kept; a chunk of 16 bytes has no extra-size field.
    uint8_t record[18] = {};
    std::memcpy(record, chunk, std::min<uint32_t>(size, sizeof record));
    WavFormat format;
    format.formatTag = readU16(record);
    format.channels = readU16(record + 2);
    format.samplesPerSec = readU32(record + 4);
    format.avgBytesPerSec = readU32(record + 8);
    format.blockAlign = readU16(record + 12);
    format.bitsPerSample = readU16(record + 14);
    format.extraSize = 0;
    return format;
}

} // namespace

std::optional<WavCue> parseWavCue(std::span<const uint8_t> file)
{
    const uint64_t size = file.size();
    if (size < minCueFileBytes || size > maxCueFileBytes)
        return std::nullopt;
    const uint8_t *bytes = file.data();
    if (!hasTag(bytes, "RIFF") || !hasTag(bytes + 8, "WAVE"))
        return std::nullopt;

    std::optional<WavFormat> format;
    std::span<const uint8_t> data;
    uint64_t pos = 12;
    while (pos + 8 <= size) {
        const uint8_t *header = bytes + pos;
        const uint64_t chunkSize = readU32(header + 4);
        const uint64_t start = pos + 8;
        // The loop condition keeps start within size, so this subtraction cannot wrap.
        if (chunkSize > size - start)
            break; // a chunk that claims more than the file holds ends the walk
        if (hasTag(header, "fmt ") && chunkSize >= 16)
            format = readFormat(bytes + start, static_cast<uint32_t>(chunkSize));
        else if (hasTag(header, "data"))
            data = file.subspan(start, chunkSize);
        // Chunks are padded to an even length: 5 bytes starting at 20 put the next header at 26.
        pos = start + chunkSize + (chunkSize & 1);
    }

    if (!format || format->blockAlign == 0)
        return std::nullopt;
    // Bytes of an unfinished last frame are dropped: 1003 bytes with a block alignment of 4 give
    // 250 frames, 1000 bytes.
    const size_t wholeFrames = data.size() / format->blockAlign;
    if (wholeFrames == 0)
        return std::nullopt;
    WavCue cue;
    cue.format = *format;
    const auto used = data.first(wholeFrames * format->blockAlign);
    cue.data.assign(used.begin(), used.end());
    return cue;
}

std::optional<WavCue> loadWavCue(const std::filesystem::path &path)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return std::nullopt;
    const uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size < minCueFileBytes || size > maxCueFileBytes)
        return std::nullopt;

    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    in.read(reinterpret_cast<char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A file that shrank after its size was taken ends here as a short read.
    if (in.gcount() != static_cast<std::streamsize>(bytes.size()))
        return std::nullopt;
    return parseWavCue(bytes);
}

} // namespace quorvanta_win
