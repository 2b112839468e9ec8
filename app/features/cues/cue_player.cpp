#include "cue_player.h"

#include "platform/logging.h"

#include "features/cues/cue_samples.h"
#include "wav_cue.h"

#include <QAudioSink>
#include <QFile>
#include <QMediaDevices>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <span>

namespace {

using namespace std::chrono_literals;
using namespace cue_samples;

// Silence written after a cue. The server starts a stream only once it holds what the stream
// asked for, so the first write is exactly that much, the tail padded as needed; the tail also
// lets the last samples reach the device before the stream goes away.
constexpr auto kTail = 100ms;
// How long a stream stays open after the audio written to it should have played out: the
// server's own latency, with room to spare.
constexpr auto kCloseMargin = 150ms;
// A play raised this long before a scheduled cue's instant is not that cue's (a fake clock).
constexpr auto kEarlyRaise = 200ms;
// The most a stream is asked to hold (the notice, the longest cue and its tail fit), and what an
// output that refuses that much gets instead.
constexpr auto kMaxBuffer = 3s;
constexpr auto kShortBuffer = 100ms;
// How often a stream that could not take its whole cue at once is topped up.
constexpr auto kFeedInterval = 8ms;
} // namespace

CuePlayer::CuePlayer(QObject *parent)
    : QObject(parent)
{
    m_serviceTimer.setTimerType(Qt::PreciseTimer);
    m_serviceTimer.setSingleShot(true);
    connect(&m_serviceTimer, &QTimer::timeout, this, &CuePlayer::service);
}

CuePlayer::~CuePlayer()
{
    stop();
}

bool CuePlayer::open()
{
    if (m_format.isValid()) {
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
    const QAudioFormat format = outputFormat(device);
    if (!format.isValid()) {
        qCDebug(lcSound) << "the default output offers no usable format: cues stay silent";
        m_openFailed = true;
        return false;
    }
    m_device = device;
    m_format = format;
    qCDebug(lcSound) << "cue output:" << device.description() << m_format;
    return true;
}

CuePlayer::Voice *CuePlayer::voice(int slot)
{
    return slot >= 0 && size_t(slot) < m_voices.size() ? &m_voices[size_t(slot)] : nullptr;
}

const CuePlayer::Voice *CuePlayer::voice(int slot) const
{
    return slot >= 0 && size_t(slot) < m_voices.size() ? &m_voices[size_t(slot)] : nullptr;
}

bool CuePlayer::load(int slot, const QString &path)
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
    Voice &v = m_voices[size_t(slot)];
    close(v);
    v.samples = convert(*cue, m_format);
    return true;
}

bool CuePlayer::isLoaded(int slot) const
{
    const Voice *v = voice(slot);
    return v && !v->samples.empty();
}

void CuePlayer::play(int slot)
{
    Voice *v = voice(slot);
    if (!isOpen() || !v || v->samples.empty()) {
        return;
    }
    const auto now = Clock::now();
    if (v->sink && v->awaitingRaise && now >= v->start - kEarlyRaise &&
        now <= v->start + raiseWindow) {
        // Queued ahead for this very moment: it sounds (or sounded) on its instant already.
        v->awaitingRaise = false;
        return;
    }
    begin(*v, now, false);
}

void CuePlayer::schedule(int slot, Clock::time_point due)
{
    Voice *v = voice(slot);
    if (!isOpen() || !v || v->samples.empty()) {
        return;
    }
    begin(*v, std::max(due, Clock::now()), true);
}

void CuePlayer::cancelScheduled()
{
    const auto now = Clock::now();
    for (Voice &v : m_voices) {
        if (v.sink && now < v.start) {
            close(v);
        }
    }
}

void CuePlayer::stop()
{
    for (Voice &v : m_voices) {
        close(v);
    }
    m_serviceTimer.stop();
}

bool CuePlayer::isPlaying(int slot) const
{
    const Voice *v = voice(slot);
    if (!v || !v->sink) {
        return false;
    }
    const auto now = Clock::now();
    return now >= v->start && now < v->end;
}

int CuePlayer::playingCount() const
{
    int count = 0;
    for (int slot = 0; slot < int(m_voices.size()); ++slot) {
        count += isPlaying(slot) ? 1 : 0;
    }
    return count;
}

int CuePlayer::openStreamCount() const
{
    return int(std::count_if(m_voices.begin(), m_voices.end(),
                             [](const Voice &v) { return v.sink != nullptr; }));
}

void CuePlayer::begin(Voice &v, Clock::time_point due, bool scheduled)
{
    close(v);
    const int channels = m_format.channelCount();
    const int bytesPerFrame = m_format.bytesPerFrame();
    const auto framesIn = [rate = m_format.sampleRate()](Clock::duration d) {
        const auto us = std::chrono::duration_cast<std::chrono::microseconds>(d).count();
        return std::max<qsizetype>(0, qsizetype(us * rate / 1'000'000));
    };
    const auto durationOf = [rate = m_format.sampleRate()](qsizetype frames) {
        return std::chrono::duration_cast<Clock::duration>(
            std::chrono::microseconds(frames * 1'000'000 / rate));
    };
    const qsizetype cueFrames = qsizetype(v.samples.size()) / channels;
    const qsizetype tailFrames = framesIn(kTail);

    // Room for everything at once: the wait for the cue's instant, the cue and its tail. An
    // output that will not buffer that much gets a short buffer, topped up as it drains.
    const qsizetype wanted =
        std::min(framesIn(due - Clock::now()) + cueFrames + tailFrames, framesIn(kMaxBuffer));
    for (const qsizetype frames : {wanted, std::min(wanted, framesIn(kShortBuffer))}) {
        v.sink = std::make_unique<QAudioSink>(m_device, m_format);
        v.sink->setBufferSize(frames * bytesPerFrame);
        v.io = v.sink->start();
        if (v.io || frames == framesIn(kShortBuffer)) {
            break;
        }
    }
    if (!v.io) {
        qCDebug(lcSound) << "the cue output could not be opened:" << v.sink->error();
        v.sink.reset();
        return;
    }
    const auto now = Clock::now();
    const qsizetype lead = framesIn(due - now);
    const qsizetype asked = v.sink->bytesFree() / bytesPerFrame;
    const qsizetype total = std::max(lead + cueFrames + tailFrames, asked);
    std::vector<float> mix(size_t(total * channels), 0.0f);
    std::copy(v.samples.begin(), v.samples.end(), mix.begin() + lead * channels);
    v.pending.resize(total * bytesPerFrame);
    writeSamples(mix, m_format.sampleFormat(), v.pending.data());

    v.start = now + durationOf(lead);
    v.end = v.start + durationOf(cueFrames);
    v.closeAt = now + durationOf(total) + kCloseMargin;
    v.awaitingRaise = scheduled;
    service();
}

void CuePlayer::close(Voice &v)
{
    if (v.sink) {
        if (Clock::now() < v.closeAt) {
            // Cut short (restarted, cancelled, stopped): what the server still holds goes too.
            v.sink->reset();
        }
        v.sink->stop();
        v.sink.reset();
    }
    v.io = nullptr;
    v.pending.clear();
    v.awaitingRaise = false;
}

void CuePlayer::service()
{
    const auto now = Clock::now();
    std::optional<Clock::time_point> next;
    const auto wakeAt = [&](Clock::time_point at) { next = next ? std::min(*next, at) : at; };
    for (Voice &v : m_voices) {
        if (!v.sink) {
            continue;
        }
        if (v.sink->state() == QAudio::StoppedState && v.sink->error() != QAudio::NoError) {
            // The stream broke (the sound server went away): this cue is lost.
            qCDebug(lcSound) << "cue output stopped:" << v.sink->error();
            close(v);
            continue;
        }
        if (!v.pending.isEmpty()) {
            const int bytesPerFrame = m_format.bytesPerFrame();
            const qsizetype room = v.sink->bytesFree() / bytesPerFrame * bytesPerFrame;
            const qsizetype written =
                room > 0 ? v.io->write(v.pending.constData(), std::min(room, v.pending.size())) : 0;
            if (written > 0) {
                v.pending.remove(0, written);
            }
        }
        if (!v.pending.isEmpty()) {
            wakeAt(now + kFeedInterval);
        } else if (now >= v.closeAt) {
            close(v);
        } else {
            wakeAt(v.closeAt);
        }
    }
    if (!next) {
        m_serviceTimer.stop();
        return;
    }
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*next - now);
    m_serviceTimer.start(std::max(wait, std::chrono::milliseconds(0)));
}
