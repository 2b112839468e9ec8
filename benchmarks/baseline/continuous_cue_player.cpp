#include "continuous_cue_player.h"

#include "logging.h"

#include "wav_cue.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QFile>
#include <QMediaDevices>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>

namespace {

// How much the output holds ahead of the speaker. A cue raised while the output is silent
// starts at once; one raised while another sounds waits behind at most this much.
constexpr int kBufferMs = 30;
// How often the voices are mixed while one sounds: well inside the buffer, so the output never
// runs dry while a cue plays.
constexpr int kFeedMs = 8;

// One sample of a little-endian PCM or float frame as a float in [-1, 1].
float readSample(const uint8_t *p, const quorvanta_win::WavFormat &format)
{
    switch (format.bitsPerSample) {
    case 8:
        return (int(p[0]) - 128) / 128.0f;
    case 16:
        return int16_t(uint16_t(p[0] | (p[1] << 8))) / 32768.0f;
    case 24: {
        const int32_t v = int32_t(uint32_t(p[0] << 8 | p[1] << 16 | uint32_t(p[2]) << 24)) >> 8;
        return v / 8388608.0f;
    }
    case 32:
        if (format.formatTag == quorvanta_win::wavFormatFloat) {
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

bool playable(const quorvanta_win::WavFormat &format)
{
    const bool pcm = format.formatTag == quorvanta_win::wavFormatPcm &&
                     (format.bitsPerSample == 8 || format.bitsPerSample == 16 ||
                      format.bitsPerSample == 24 || format.bitsPerSample == 32);
    const bool floats =
        format.formatTag == quorvanta_win::wavFormatFloat && format.bitsPerSample == 32;
    return (pcm || floats) && format.channels > 0 && format.samplesPerSec > 0 &&
           format.blockAlign >= format.channels * (format.bitsPerSample / 8);
}

// The cue in the output's rate and channel count: mono goes to every channel, more channels are
// mixed down to mono first; the rate is converted by linear interpolation, plenty for cues.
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
        mono[f] = sum / float(in.channels);
    }

    const double step = double(in.samplesPerSec) / double(out.sampleRate());
    const size_t outFrames = frames == 0 ? 0 : size_t(double(frames) / step);
    const int channels = out.channelCount();
    std::vector<float> samples(outFrames * size_t(channels));
    for (size_t f = 0; f < outFrames; ++f) {
        const double at = double(f) * step;
        const size_t i = size_t(at);
        const float frac = float(at - double(i));
        const float a = mono[std::min(i, frames - 1)];
        const float b = mono[std::min(i + 1, frames - 1)];
        std::fill_n(samples.begin() + qsizetype(f * size_t(channels)), channels,
                    a + (b - a) * frac);
    }
    return samples;
}

// The output format: the device's own rate and channels, in 16-bit samples where it takes them
// (every desktop device does), else floats, else whatever it prefers.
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
        const float v = std::clamp(mix[i], -1.0f, 1.0f);
        switch (format) {
        case QAudioFormat::UInt8:
            reinterpret_cast<uint8_t *>(out)[i] = uint8_t(std::lround(v * 127.0f) + 128);
            break;
        case QAudioFormat::Int16:
            reinterpret_cast<int16_t *>(out)[i] = int16_t(std::lround(v * 32767.0f));
            break;
        case QAudioFormat::Int32:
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

} // namespace

ContinuousCuePlayer::ContinuousCuePlayer(QObject *parent)
    : QObject(parent)
{
    m_feedTimer.setTimerType(Qt::PreciseTimer);
    m_feedTimer.setInterval(kFeedMs);
    connect(&m_feedTimer, &QTimer::timeout, this, &ContinuousCuePlayer::feed);
}

ContinuousCuePlayer::~ContinuousCuePlayer()
{
    m_feedTimer.stop();
    if (m_sink) {
        m_sink->stop();
    }
}

bool ContinuousCuePlayer::open()
{
    if (m_io) {
        return true;
    }
    if (m_openFailed) {
        return false;
    }
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) {
        qCDebug(lcSound) << "no audio output: cues stay silent";
        m_openFailed = true;
        return false;
    }
    m_format = outputFormat(device);
    if (!m_format.isValid()) {
        qCDebug(lcSound) << "the default output offers no usable format: cues stay silent";
        m_openFailed = true;
        return false;
    }
    m_sink = std::make_unique<QAudioSink>(device, m_format);
    m_sink->setBufferSize(m_format.bytesForDuration(kBufferMs * 1000));
    m_io = m_sink->start();
    if (!m_io) {
        qCDebug(lcSound) << "the default output could not be opened:" << m_sink->error();
        m_sink.reset();
        m_openFailed = true;
        return false;
    }
    qCDebug(lcSound) << "cue output open:" << device.description() << m_format << "buffer"
                     << m_sink->bufferSize() << "bytes";
    return true;
}

ContinuousCuePlayer::Voice *ContinuousCuePlayer::voice(int slot)
{
    return slot >= 0 && size_t(slot) < m_voices.size() ? &m_voices[size_t(slot)] : nullptr;
}

const ContinuousCuePlayer::Voice *ContinuousCuePlayer::voice(int slot) const
{
    return slot >= 0 && size_t(slot) < m_voices.size() ? &m_voices[size_t(slot)] : nullptr;
}

bool ContinuousCuePlayer::load(int slot, const QString &path)
{
    if (slot < 0 || !open()) {
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > qint64(quorvanta_win::maxCueFileBytes)) {
        qCDebug(lcSound) << "cue not readable:" << path;
        return false;
    }
    const QByteArray bytes = file.readAll();
    const auto cue = quorvanta_win::parseWavCue(std::span<const uint8_t>(
        reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size())));
    if (!cue || !playable(cue->format)) {
        qCDebug(lcSound) << "cue is not a playable WAV file:" << path;
        return false;
    }
    if (size_t(slot) >= m_voices.size()) {
        m_voices.resize(size_t(slot) + 1);
    }
    m_voices[size_t(slot)] = Voice{convert(*cue, m_format), -1};
    return true;
}

bool ContinuousCuePlayer::isLoaded(int slot) const
{
    const Voice *v = voice(slot);
    return v && !v->samples.empty();
}

void ContinuousCuePlayer::play(int slot)
{
    Voice *v = voice(slot);
    if (!m_io || !v || v->samples.empty()) {
        return;
    }
    v->position = 0;
    // Written at once: the output starts within one server period, not one timer period.
    feed();
}

void ContinuousCuePlayer::stop()
{
    for (Voice &v : m_voices) {
        v.position = -1;
    }
    m_feedTimer.stop();
}

bool ContinuousCuePlayer::isPlaying(int slot) const
{
    const Voice *v = voice(slot);
    return v && v->position >= 0;
}

int ContinuousCuePlayer::playingCount() const
{
    return int(std::count_if(m_voices.begin(), m_voices.end(),
                             [](const Voice &v) { return v.position >= 0; }));
}

void ContinuousCuePlayer::feed()
{
    if (!m_io || playingCount() == 0) {
        m_feedTimer.stop();
        return;
    }
    if (m_sink->state() == QAudio::StoppedState) {
        // The stream broke (the sound server went away): nothing will drain the voices.
        qCDebug(lcSound) << "cue output stopped:" << m_sink->error();
        stop();
        return;
    }
    const int channels = m_format.channelCount();
    const int bytesPerFrame = m_format.bytesPerFrame();
    const qsizetype frames = m_sink->bytesFree() / bytesPerFrame;
    if (frames > 0) {
        m_mix.assign(size_t(frames * channels), 0.0f);
        for (Voice &v : m_voices) {
            if (v.position < 0) {
                continue;
            }
            const qsizetype total = qsizetype(v.samples.size()) / channels;
            const qsizetype count = std::min(frames, total - v.position);
            const float *from = v.samples.data() + v.position * channels;
            for (qsizetype i = 0; i < count * channels; ++i) {
                m_mix[size_t(i)] += from[i];
            }
            v.position += count;
            if (v.position >= total) {
                v.position = -1;
            }
        }
        // Whole slices only, silence after a cue's end included: a short write after a pause
        // in the output would not start it.
        m_out.resize(frames * bytesPerFrame);
        writeSamples(m_mix, m_format.sampleFormat(), m_out.data());
        m_io->write(m_out);
    }
    if (playingCount() > 0) {
        if (!m_feedTimer.isActive()) {
            m_feedTimer.start();
        }
    } else {
        m_feedTimer.stop();
    }
}
