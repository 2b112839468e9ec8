/*
 * Turns endpoint records into the output list, decides which sample layouts can be handled, and
 * rewrites a cue into a device's mix format. Every format decision goes through one classification
 * of tag and sub-format, which the capture check and the cue conversion both build on. The
 * conversion validates source and target first, then passes each value through a double with full
 * scale 1.0, so reading, channel folding, interpolation and writing stay independent of the sample
 * layouts. Nothing here keeps state between calls.
 */
#include "wasapi_logic.h"

#include "utf.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace quorvanta_win::wasapi {

std::vector<AudioOutputInfo> outputsFromEndpoints(const std::vector<EndpointInfo> &endpoints,
                                                  const std::u16string &defaultId)
{
    std::vector<AudioOutputInfo> outputs;
    for (const EndpointInfo &endpoint : endpoints) {
        if (endpoint.id.empty())
            continue;
        AudioOutputInfo output;
        output.id = utf16ToUtf8(endpoint.id);
        // An endpoint without a readable name is still listed, with an empty name; only a missing
        // id drops it.
        output.name = endpoint.friendlyName ? utf16ToUtf8(*endpoint.friendlyName) : std::string();
        output.isDefault = !defaultId.empty() && endpoint.id == defaultId;
        outputs.push_back(std::move(output));
    }
    return outputs;
}

namespace {

enum class Encoding { pcm, ieeeFloat, other };

// An extensible record is classified by its sub-format, and only when extraSize says that those
// bytes were really there.
Encoding encodingOf(const MixFormat &format)
{
    if (format.formatTag == kFormatTagPcm)
        return Encoding::pcm;
    if (format.formatTag == kFormatTagFloat)
        return Encoding::ieeeFloat;
    if (format.formatTag == kFormatTagExtensible && format.extraSize >= kExtensibleExtraSize) {
        if (format.subFormat == kSubFormatPcm)
            return Encoding::pcm;
        if (format.subFormat == kSubFormatFloat)
            return Encoding::ieeeFloat;
    }
    return Encoding::other;
}

// Reads one channel value of a cue, full scale 1.0.
double readSample(const std::uint8_t *p, Encoding encoding, std::uint16_t bits)
{
    if (encoding == Encoding::ieeeFloat) {
        std::uint32_t raw = 0;
        std::memcpy(&raw, p, 4);
        return static_cast<double>(std::bit_cast<float>(raw));
    }
    switch (bits) {
    case 8:
        // 8-bit PCM is unsigned around 128, so 0 reads as -1.0 and 255 as 127/128.
        return (static_cast<int>(p[0]) - 128) / 128.0;
    case 16:
        return static_cast<std::int16_t>(p[0] | (p[1] << 8)) / 32768.0;
    case 24: {
        // The three bytes go into the top of the word so that the shift back down extends the
        // sign: FF FF FF becomes 0xFFFFFF00, which is -256, and then -1.
        const std::int32_t v = static_cast<std::int32_t>((static_cast<std::uint32_t>(p[0]) << 8) |
                                                         (static_cast<std::uint32_t>(p[1]) << 16) |
                                                         (static_cast<std::uint32_t>(p[2]) << 24));
        return (v >> 8) / 8388608.0;
    }
    // Only 32-bit integers get here, because readableCueFormat admits no other width.
    default: {
        std::uint32_t raw = 0;
        std::memcpy(&raw, p, 4);
        return static_cast<std::int32_t>(raw) / 2147483648.0;
    }
    }
}

void writeSample(std::uint8_t *p, SampleKind kind, double value)
{
    // Float cues may exceed full scale, and an unclamped value would overflow the integer
    // conversions below.
    value = std::clamp(value, -1.0, 1.0);
    switch (kind) {
    case SampleKind::float32: {
        const auto raw = std::bit_cast<std::uint32_t>(static_cast<float>(value));
        std::memcpy(p, &raw, 4);
        return;
    }
    case SampleKind::int16: {
        // Positive full scale has no 16-bit counterpart: 1.0 scales to 32768 and is held at 32767,
        // while -1.0 fits exactly as -32768.
        const auto v =
            static_cast<std::int16_t>(std::clamp(std::lround(value * 32768.0), -32768L, 32767L));
        p[0] = static_cast<std::uint8_t>(v & 0xFF);
        p[1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
        return;
    }
    case SampleKind::int32: {
        const double scaled = std::clamp(value * 2147483648.0, -2147483648.0, 2147483647.0);
        const auto v = static_cast<std::int32_t>(std::llround(scaled));
        std::memcpy(p, &v, 4);
        return;
    }
    }
}

// Must pass before readSample is used. Requiring tightly packed channels keeps every read inside
// its frame, and the nonzero block size makes the frame count division valid.
bool readableCueFormat(const WavFormat &format, Encoding encoding)
{
    if (format.channels == 0 || format.samplesPerSec == 0)
        return false;
    if (encoding == Encoding::ieeeFloat)
        return format.bitsPerSample == 32 && format.blockAlign == 4u * format.channels;
    if (encoding != Encoding::pcm)
        return false;
    const unsigned bits = format.bitsPerSample;
    return (bits == 8 || bits == 16 || bits == 24 || bits == 32) &&
           format.blockAlign == bits / 8 * format.channels;
}

} // namespace

// Also decides which mix formats convertCue can write, so a kind added here needs a matching case
// in writeSample.
std::optional<SampleKind> captureSampleKind(const MixFormat &format)
{
    switch (encodingOf(format)) {
    case Encoding::ieeeFloat:
        if (format.bitsPerSample == 32)
            return SampleKind::float32;
        return std::nullopt;
    case Encoding::pcm:
        if (format.bitsPerSample == 16)
            return SampleKind::int16;
        if (format.bitsPerSample == 32)
            return SampleKind::int32;
        return std::nullopt;
    case Encoding::other:
        break;
    }
    return std::nullopt;
}

std::optional<std::vector<std::uint8_t>> convertCue(const WavCue &cue, const MixFormat &target)
{
    // Only the tag is carried over, so extraSize stays 0 and a cue still tagged extensible is
    // classified as other and refused.
    MixFormat source;
    source.formatTag = cue.format.formatTag;
    const Encoding sourceEncoding = encodingOf(source);
    if (!readableCueFormat(cue.format, sourceEncoding))
        return std::nullopt;
    const auto targetKind = captureSampleKind(target);
    if (!targetKind || target.channels == 0 || target.samplesPerSec == 0 ||
        target.blockAlign != bytesPerSample(*targetKind) * target.channels)
        return std::nullopt;

    const std::size_t inChannels = cue.format.channels;
    const std::size_t outChannels = target.channels;
    // The division drops an incomplete frame at the end of the data.
    const std::size_t inFrames = cue.data.size() / cue.format.blockAlign;
    // An empty cue yields an empty vector rather than nothing, and leaving here keeps inFrames - 1
    // from wrapping around.
    if (inFrames == 0)
        return std::vector<std::uint8_t>();
    const std::size_t inBytes = cue.format.bitsPerSample / 8;
    const std::size_t outBytes = bytesPerSample(*targetKind);
    // Source frames advanced per output frame. Three frames going from 24000 to 48000 Hz give a
    // step of 0.5 and 2 / 0.5 + 1 = 5 output frames, the last one exactly on the final source
    // frame.
    const double step = static_cast<double>(cue.format.samplesPerSec) / target.samplesPerSec;
    const auto outFrames =
        static_cast<std::size_t>(std::floor(static_cast<double>(inFrames - 1) / step) + 1);

    // One frame of the cue, folded to the device's channels.
    std::vector<double> a(outChannels), b(outChannels);
    auto frameAt = [&](std::size_t index, std::vector<double> &out) {
        const std::uint8_t *frame = cue.data.data() + index * cue.format.blockAlign;
        auto sample = [&](std::size_t channel) {
            return readSample(frame + channel * inBytes, sourceEncoding, cue.format.bitsPerSample);
        };
        if (inChannels == outChannels) {
            for (std::size_t c = 0; c < outChannels; ++c)
                out[c] = sample(c);
        } else if (inChannels == 1) {
            std::fill(out.begin(), out.end(), sample(0));
        } else if (outChannels == 1) {
            double sum = 0.0;
            for (std::size_t c = 0; c < inChannels; ++c)
                sum += sample(c);
            out[0] = sum / static_cast<double>(inChannels);
        } else {
            for (std::size_t c = 0; c < outChannels; ++c)
                out[c] = c < inChannels ? sample(c) : 0.0;
        }
    };

    std::vector<std::uint8_t> out(outFrames * target.blockAlign);
    for (std::size_t i = 0; i < outFrames; ++i) {
        const double position = static_cast<double>(i) * step;
        // Truncation picks the source frame at or before the position. With a step of 0.5, output
        // frame 3 sits at 1.5 and mixes frames 1 and 2 equally; the limits keep both indices
        // inside the cue.
        const auto left = std::min(static_cast<std::size_t>(position), inFrames - 1);
        const std::size_t right = std::min(left + 1, inFrames - 1);
        const double t = position - static_cast<double>(left);
        frameAt(left, a);
        // On an exact hit or at the last frame, b repeats a, so the blend below returns a
        // unchanged.
        if (t > 0.0 && right != left)
            frameAt(right, b);
        else
            b = a;
        for (std::size_t c = 0; c < outChannels; ++c)
            writeSample(out.data() + i * target.blockAlign + c * outBytes, *targetKind,
                        a[c] + (b[c] - a[c]) * t);
    }
    return out;
}

} // namespace quorvanta_win::wasapi
