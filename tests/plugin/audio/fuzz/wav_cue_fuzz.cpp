// Feeds arbitrary bytes to the cue WAV walk. Whatever it accepts must be a playable cue cut
// from the input: whole frames of a non-zero block alignment, taken from one place in the file.

#include "audio/wav_cue.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

using namespace quorvanta_win;

namespace {

bool sameFormat(const WavFormat &a, const WavFormat &b)
{
    return a.formatTag == b.formatTag && a.channels == b.channels &&
           a.samplesPerSec == b.samplesPerSec && a.avgBytesPerSec == b.avgBytesPerSec &&
           a.blockAlign == b.blockAlign && a.bitsPerSample == b.bitsPerSample &&
           a.extraSize == b.extraSize;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::span<const std::uint8_t> file(data, size);
    const std::optional<WavCue> cue = parseWavCue(file);
    if (!cue)
        return 0;

    if (size < minCueFileBytes || size > maxCueFileBytes)
        std::abort();
    if (std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
        std::abort();
    const WavFormat &format = cue->format;
    if (format.blockAlign == 0 || format.extraSize != 0)
        std::abort();
    if (cue->data.empty() || cue->data.size() % format.blockAlign != 0 ||
        cue->frameCount() * format.blockAlign != cue->data.size())
        std::abort();
    // The samples follow the RIFF header and at least one chunk header.
    if (cue->data.size() > size - 20)
        std::abort();
    const auto *found = std::search(data + 20, data + size, cue->data.begin(), cue->data.end());
    if (found == data + size)
        std::abort();

    // The same bytes always give the same cue.
    const std::optional<WavCue> again = parseWavCue(file);
    if (!again || again->data != cue->data || !sameFormat(again->format, format))
        std::abort();
    return 0;
}
