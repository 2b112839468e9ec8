// Turning a cue's WAV samples into what an output takes, for the in-process cue players.

#include "cue_samples.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace cue_samples {

namespace {

// One sample of a little-endian PCM or float frame as a float in [-1, 1].
float readSample(const uint8_t *p, const quorvanta_win::WavFormat &format)
{
    // Little-endian bytes become a signed value, which is divided by the magnitude of the format's
    // most negative number, so the lowest code gives exactly -1.
    switch (format.bitsPerSample) {
    case 8:
        // 8-bit WAV samples are unsigned with silence at 128: 0 gives -1, 128 gives 0 and 255
        // gives about 0.992.
        return (int(p[0]) - 128) / 128.0f;
    case 16:
        return int16_t(uint16_t(p[0] | (p[1] << 8))) / 32768.0f;
    case 24: {
        // The three bytes go into the top of a 32-bit word so that their sign bit lands in bit 31;
        // the shift back by 8 then extends it. FF FF FF becomes 0xFFFFFF00 and then -1.
        const int32_t v = int32_t(uint32_t(p[0] << 8 | p[1] << 16 | uint32_t(p[2]) << 24)) >> 8;
        return v / 8388608.0f;
    }
    case 32:
        if (format.formatTag == quorvanta_win::wavFormatFloat) {
            // Copied bytewise because `p` need not be aligned for a float. NaN and infinity become
            // silence, since one such value would spoil the whole channel average in `convert`.
            float v;
            std::memcpy(&v, p, sizeof v);
            return std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
        }
        return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                       uint32_t(p[3]) << 24) /
               2147483648.0f;
    }
    return 0.0f;
}

} // namespace

bool playable(const quorvanta_win::WavFormat &format)
{
    const bool pcm = format.formatTag == quorvanta_win::wavFormatPcm &&
                     (format.bitsPerSample == 8 || format.bitsPerSample == 16 ||
                      format.bitsPerSample == 24 || format.bitsPerSample == 32);
    const bool floats =
        format.formatTag == quorvanta_win::wavFormatFloat && format.bitsPerSample == 32;
    // The block may be larger than its samples, as `convert` steps by `blockAlign`, but never
    // smaller: 16-bit stereo needs at least 4 bytes, or reading the last channel would leave the
    // frame.
    return (pcm || floats) && format.channels > 0 && format.samplesPerSec > 0 &&
           format.blockAlign >= format.channels * (format.bitsPerSample / 8);
}

std::vector<float> convert(const quorvanta_win::WavCue &cue, const QAudioFormat &out)
{
    const auto &in = cue.format;
    const size_t frames = cue.frameCount();
    const int bytesPerSample = in.bitsPerSample / 8;
    std::vector<float> mono(frames);
    for (size_t f = 0; f < frames; ++f) {
        const uint8_t *frame = cue.data.data() + f * in.blockAlign;
        float sum = 0.0f;
        for (int c = 0; c < in.channels; ++c) {
            sum += readSample(frame + c * bytesPerSample, in);
        }
        // The average, unlike a plain sum, stays in [-1, 1]: 0.8 and 0.4 give 0.6.
        mono[f] = sum / float(in.channels);
    }

    // Input frames per output frame: 22050 Hz into 44100 Hz gives 0.5, so 100 frames become 200.
    const double step = double(in.samplesPerSec) / double(out.sampleRate());
    const size_t outFrames = frames == 0 ? 0 : size_t(double(frames) / step);
    const int channels = out.channelCount();
    std::vector<float> samples(outFrames * size_t(channels));
    for (size_t f = 0; f < outFrames; ++f) {
        const double at = double(f) * step;
        const size_t i = size_t(at);
        const float frac = float(at - double(i));
        // Output frame 3 at step 0.5 reads position 1.5, halfway between input frames 1 and 2.
        // Both indexes are capped, so frame 199 of 200 (position 99.5) holds the last sample. An
        // empty cue never gets here, where `frames - 1` would wrap.
        const float a = mono[std::min(i, frames - 1)];
        const float b = mono[std::min(i + 1, frames - 1)];
        std::fill_n(samples.begin() + qsizetype(f * size_t(channels)), channels,
                    a + (b - a) * frac);
    }
    return samples;
}

QAudioFormat outputFormat(const QAudioDevice &device)
{
    QAudioFormat format = device.preferredFormat();
    if (format.sampleRate() <= 0 || format.channelCount() <= 0) {
        format.setSampleRate(48000);
        format.setChannelCount(2);
    }
    for (const auto sampleFormat : {QAudioFormat::Int16, QAudioFormat::Float}) {
        QAudioFormat candidate = format;
        candidate.setSampleFormat(sampleFormat);
        if (device.isFormatSupported(candidate)) {
            return candidate;
        }
    }
    return format;
}

void writeSamples(const std::vector<float> &mix, QAudioFormat::SampleFormat format, char *out)
{
    for (size_t i = 0; i < mix.size(); ++i) {
        // Without the clamp the integer casts below would wrap: 1.2 in 16 bits is 39320, which
        // turns into a negative sample.
        const float v = std::clamp(mix[i], -1.0f, 1.0f);
        switch (format) {
        case QAudioFormat::UInt8:
            reinterpret_cast<uint8_t *>(out)[i] = uint8_t(std::lround(v * 127.0f) + 128);
            break;
        case QAudioFormat::Int16:
            reinterpret_cast<int16_t *>(out)[i] = int16_t(std::lround(v * 32767.0f));
            break;
        case QAudioFormat::Int32:
            // Scaled in double because a float cannot hold 2147483647; it would round up to
            // 2147483648, one past the largest 32-bit value.
            reinterpret_cast<int32_t *>(out)[i] = int32_t(std::lround(double(v) * 2147483647.0));
            break;
        case QAudioFormat::Float:
            reinterpret_cast<float *>(out)[i] = v;
            break;
        case QAudioFormat::Unknown:
        case QAudioFormat::NSampleFormats:
            break;
        }
    }
}

} // namespace cue_samples
