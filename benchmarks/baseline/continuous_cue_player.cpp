#include "continuous_cue_player.h"

#include "platform/logging.h"

#include "features/cues/cue_samples.h"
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

using namespace cue_samples;

// How much the output holds ahead of the speaker. A cue raised while the output is silent
// starts at once; one raised while another sounds waits behind at most this much.
constexpr int kBufferMs = 30;
// How often the voices are mixed while one sounds: well inside the buffer, so the output never
// runs dry while a cue plays.
constexpr int kFeedMs = 8;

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
