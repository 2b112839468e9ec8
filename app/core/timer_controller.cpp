#include "timer_controller.h"

#include "core/clock.h"
#include "core/phase_sequence_builder.h"
#include "platform/logging.h"

#include <algorithm>
#include <cstdlib>

namespace {

// A phase that ran out is detected by the tick set for its end, which a busy event loop may
// deliver late. The next phase is anchored at the planned end rather than at that tick, so a long
// session does not drift by that lateness per phase. Anything later than this is not lateness
// but a clock jump or a stalled process; then the next phase starts now and only the phase that
// ran out loses time.
constexpr qint64 maxCarriedLatenessMicros = 500'000;
// An announced cue whose instant moved by more than this (the clock was set back) is announced
// again.
constexpr qint64 announcementSlackMicros = 50'000;

} // namespace

TimerController::TimerController(TimerConfig config, RecordingCallback onRecording,
                                 SoundCallback onSound, std::shared_ptr<Clock> clock,
                                 QObject *parent)
    : QObject(parent)
    , m_config(std::move(config))
    , m_onRecording(std::move(onRecording))
    , m_onSound(std::move(onSound))
    , m_clock(std::move(clock))
    , m_state(TimerReady{m_config})
{
    Q_ASSERT(m_clock);
    m_ticker = m_clock->createPeriodicTimer(tickInterval, [this] { onTick(); });
    m_phaseStart = m_lastNow = m_clock->nowMicros();
}

TimerController::~TimerController() = default;

void TimerController::goToTimer()
{
    if (m_disposed || !std::holds_alternative<TimerReady>(m_state)) {
        return;
    }
    m_phases = buildPhaseSequence(m_config);
    m_index = 0;
    const PhaseEntry &first = m_phases.first();
    setState(TimerStandby{stateFor(first, first.seconds, false)});
}

void TimerController::start()
{
    if (m_disposed || !(std::holds_alternative<TimerStandby>(m_state) ||
                        std::holds_alternative<TimerReady>(m_state))) {
        return;
    }
    if (m_phases.isEmpty()) {
        m_phases = buildPhaseSequence(m_config);
        m_index = 0;
    }
    m_paused = false;
    Q_EMIT sessionStarted(m_clock->nowMicros());
    emitRecording(StartSessionCommand{m_config.name});
    launchPhase();
}

void TimerController::pauseResume()
{
    if (m_disposed || !std::holds_alternative<TimerRunning>(m_state) ||
        m_index >= m_phases.size()) {
        return;
    }
    const PhaseEntry &entry = m_phases.at(m_index);
    const bool pausePhase = isPausePhase(entry.phase);

    if (m_paused) {
        m_paused = false;
        const qint64 resumedAt = m_clock->nowMicros();
        m_lastNow = resumedAt;
        m_phaseStart = resumedAt - (m_phaseMs - m_pausedRemainingMs) * 1000;
        Q_EMIT phaseResumed(m_index, resumedAt);
        if (!pausePhase) {
            emitRecording(ResumeCommand{});
        }
        // The first tick publishes the running state again.
        launchTickTimer();
        return;
    }

    m_paused = true;
    if (!pausePhase) {
        emitRecording(PauseCommand{});
    }
    m_ticker->stop();
    cancelComingCues();
    const qint64 pausedAt = now();
    const qint64 elapsedMs = (pausedAt - m_phaseStart) / 1000;
    m_pausedRemainingMs = std::clamp(m_phaseMs - elapsedMs, qint64(0), m_phaseMs);
    Q_EMIT phasePaused(m_index, pausedAt);
    setState(TimerRunning{stateFor(entry, int(m_pausedRemainingMs / 1000), true)});
}

void TimerController::skip()
{
    if (m_disposed || !std::holds_alternative<TimerRunning>(m_state)) {
        return;
    }
    m_ticker->stop();
    cancelComingCues();
    const qint64 skippedAt = now();
    emitSound(SoundEvent::alarm, skippedAt);
    if (m_index < m_phases.size()) {
        Q_EMIT phaseEnded(m_index, skippedAt, true);
    }
    advancePhase();
}

void TimerController::dispose()
{
    if (!m_disposed) {
        cancelComingCues();
    }
    m_disposed = true;
    m_ticker->stop();
    disconnect(this, &TimerController::stateChanged, nullptr, nullptr);
}

void TimerController::launchPhase(std::optional<qint64> carriedStartMicros)
{
    if (m_index >= m_phases.size()) {
        return;
    }
    const PhaseEntry &entry = m_phases.at(m_index);
    if (isFinishedPhase(entry.phase)) {
        Q_EMIT sessionFinished(m_clock->nowMicros());
        emitRecording(StopCommand{});
        setState(TimerFinished{});
        return;
    }
    if (const auto *appeal = std::get_if<AppealPhase>(&entry.phase)) {
        emitRecording(NewSetCommand{appeal->appealerIndex});
    }

    m_phaseMs = qint64(entry.seconds) * 1000;
    const qint64 launchedAt = m_clock->nowMicros();
    m_lastNow = launchedAt;
    m_phaseStart = carriedStartMicros.value_or(launchedAt);
    m_warned = false;
    m_lastSecond = -1;
    m_announcedSecond = -1;

    Q_EMIT phaseStarted(m_index, m_phaseStart);
    setState(TimerRunning{stateFor(entry, entry.seconds, false)});
    launchTickTimer();
}

void TimerController::advancePhase(std::optional<qint64> carriedStartMicros)
{
    ++m_index;
    m_paused = false;
    if (m_index >= m_phases.size() || isFinishedPhase(m_phases.at(m_index).phase)) {
        Q_EMIT sessionFinished(carriedStartMicros.value_or(m_clock->nowMicros()));
        emitRecording(StopCommand{});
        setState(TimerFinished{});
        return;
    }
    launchPhase(carriedStartMicros);
}

void TimerController::launchTickTimer()
{
    // At once: the phase's listeners may have taken long enough for its first second to be gone
    // already, and a resumed phase shows that it runs again.
    m_ticker->startIn(std::chrono::milliseconds(1));
}

void TimerController::scheduleNextTick(qint64 nowMicros)
{
    const qint64 elapsedMs = (nowMicros - m_phaseStart) / 1000;
    const qint64 remainingMs = std::clamp(m_phaseMs - elapsedMs, qint64(0), m_phaseMs);
    const qint64 second = remainingMs / 1000;
    // The whole seconds left drop below this one one millisecond past a whole second; the last
    // one lasts until the phase ends. (A phase's first tick is launchTickTimer's.)
    qint64 dueMicros =
        m_phaseStart + (second > 0 ? m_phaseMs - second * 1000 + 1 : m_phaseMs) * 1000;
    if (const std::optional<ComingCue> cue = comingCue(); cue && !announced(*cue)) {
        const qint64 noticeAt = cue->atMicros - std::chrono::microseconds(cueNotice).count();
        if (noticeAt > nowMicros) {
            dueMicros = std::min(dueMicros, noticeAt);
        }
    }
    // Rounded up, so the tick never comes before the instant it is for.
    const qint64 delayMs =
        std::clamp((dueMicros - nowMicros + 999) / 1000, qint64(1), qint64(tickInterval.count()));
    m_ticker->startIn(std::chrono::milliseconds(delayMs));
}

void TimerController::onTick()
{
    if (m_paused || m_disposed || m_index >= m_phases.size()) {
        m_ticker->stop();
        return;
    }

    const qint64 tickedAt = now();
    const qint64 elapsedMs = (tickedAt - m_phaseStart) / 1000;
    const qint64 remainingMs = std::clamp(m_phaseMs - elapsedMs, qint64(0), m_phaseMs);
    const int second = int(remainingMs / 1000);

    // Cues first, so that a sound never lags the digits it belongs to.
    if (second != m_lastSecond) {
        if (!m_warned && second == 10) {
            m_warned = true;
            emitSound(SoundEvent::warning, tickedAt);
        }
        if (second >= 1 && second <= 3) {
            emitSound(SoundEvent::tick, tickedAt);
        }
        if (second == 0) {
            emitSound(SoundEvent::alarm, tickedAt);
        }
        m_lastSecond = second;
    }
    announceComingCue(tickedAt);

    // Published only when it changes (once a second), so nothing downstream redraws or
    // re-evaluates between the seconds.
    const qint64 index = m_index;
    TimerUiState next = TimerRunning{stateFor(m_phases.at(index), second, false)};
    if (next != m_state) {
        setState(std::move(next));
    }

    // A listener may have skipped or paused while the state was published.
    if (remainingMs == 0 && index == m_index && !m_paused && !m_disposed) {
        m_ticker->stop();
        const qint64 plannedEnd = m_phaseStart + m_phaseMs * 1000;
        const qint64 lateness = tickedAt - plannedEnd;
        const bool carried = lateness <= maxCarriedLatenessMicros;
        Q_EMIT phaseEnded(index, carried ? plannedEnd : tickedAt, false);
        advancePhase(carried ? std::optional(plannedEnd) : std::nullopt);
    } else if (index == m_index && !m_paused && !m_disposed && m_ticker->isActive()) {
        scheduleNextTick(tickedAt);
    }
}

std::optional<TimerController::ComingCue> TimerController::comingCue() const
{
    // The next second of this phase that raises a cue.
    int next = -1;
    if (!m_warned && m_lastSecond > 10) {
        next = 10;
    } else {
        for (const int second : {3, 2, 1, 0}) {
            if (second < m_lastSecond) {
                next = second;
                break;
            }
        }
    }
    if (next < 0) {
        return std::nullopt;
    }
    // The whole seconds left turn to `next` once less than next + 1 seconds remain.
    return ComingCue{next, m_phaseStart + (m_phaseMs - qint64(next + 1) * 1000 + 1) * 1000};
}

bool TimerController::announced(const ComingCue &cue) const
{
    return m_announcedSecond == cue.second &&
           std::abs(cue.atMicros - m_announcedAt) <= announcementSlackMicros;
}

void TimerController::announceComingCue(qint64 nowMicros)
{
    const std::optional<ComingCue> cue = comingCue();
    if (!cue) {
        return;
    }
    const qint64 inMicros = cue->atMicros - nowMicros;
    if (inMicros > std::chrono::microseconds(cueNotice).count() || announced(*cue)) {
        return;
    }
    const int next = cue->second;
    const qint64 instant = cue->atMicros;
    m_announcedSecond = next;
    m_announcedAt = instant;
    const SoundEvent event = next == 10  ? SoundEvent::warning
                             : next == 0 ? SoundEvent::alarm
                                         : SoundEvent::tick;
    Q_EMIT cueComing(event, std::max<qint64>(inMicros / 1000, 0));
}

void TimerController::cancelComingCues()
{
    // Pending only until the tick that raises it has evaluated its second.
    const bool pending = m_announcedSecond >= 0 && m_announcedSecond < m_lastSecond;
    m_announcedSecond = -1;
    if (pending) {
        Q_EMIT comingCuesCancelled();
    }
}

qint64 TimerController::now()
{
    const qint64 reading = m_clock->nowMicros();
    if (reading < m_lastNow) {
        // The wall clock was set back: move the anchor with it so the phase does not grow.
        qCDebug(lcTimer) << "clock set back by" << (m_lastNow - reading) / 1000 << "ms";
        m_phaseStart -= m_lastNow - reading;
    }
    m_lastNow = reading;
    return reading;
}

void TimerController::setState(TimerUiState state)
{
    m_state = std::move(state);
    Q_EMIT stateChanged();
}

void TimerController::emitRecording(const RecordingCommand &command)
{
    if (m_config.recordingEnabled && m_recordingAllowed && m_onRecording) {
        m_onRecording(command);
    }
}

void TimerController::emitSound(SoundEvent event, qint64 atMicros)
{
    Q_EMIT cueRaised(event, atMicros);
    if (m_onSound) {
        m_onSound(event);
    }
}

TimerState TimerController::stateFor(const PhaseEntry &entry, int remainingSec, bool paused) const
{
    return TimerState{entry.phase, remainingSec, entry.seconds, paused, m_config};
}
