#pragma once

#include "core/phase_sequence_builder.h"
#include "core/timer_config.h"
#include "core/timer_phase.h"
#include "core/timer_state.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

class Clock;
class PeriodicTimer;

/// Runs one session of one configuration against the clock: publishes a display state after
/// every change, raises sound cues and recording commands. One controller per timer screen visit.
class TimerController : public QObject
{
    Q_OBJECT

public:
    using SoundCallback = std::function<void(SoundEvent)>;
    using RecordingCallback = std::function<void(const RecordingCommand &)>;

    /// The longest wait between two ticks of a running phase. Each tick sets the next for the
    /// instant something is due: the next whole second on the display, or the next cue's notice.
    static constexpr std::chrono::milliseconds tickInterval{1000};
    /// How long before its instant a cue is announced with `cueComing`.
    static constexpr std::chrono::milliseconds cueNotice{500};

    TimerController(TimerConfig config, RecordingCallback onRecording, SoundCallback onSound,
                    std::shared_ptr<Clock> clock, QObject *parent = nullptr);
    ~TimerController() override;

    const TimerConfig &config() const { return m_config; }
    const TimerUiState &state() const { return m_state; }
    /// The session's phases, built by goToTimer or start; empty before.
    const PhaseSequence &phases() const { return m_phases; }
    const std::shared_ptr<Clock> &clock() const { return m_clock; }

    /// Recording commands go out only while this is true (the microphone may be refused).
    bool recordingAllowed() const { return m_recordingAllowed; }
    void setRecordingAllowed(bool allowed) { m_recordingAllowed = allowed; }

    /// Opens the timer view on the first phase (from the summary).
    void goToTimer();
    /// Starts the session (from standby).
    void start();
    /// Pauses the running phase, or resumes it from the exact time it was paused at.
    void pauseResume();
    /// Ends the current phase at once, with the alarm, and moves on.
    void skip();
    /// Stops the tick and drops every listener; the controller does nothing afterwards.
    void dispose();

Q_SIGNALS:
    /// Emitted after every published state. A tick publishes only a state that differs from the
    /// last one (a new second), so listeners hear of a running phase once a second.
    void stateChanged();
    /// A cue is due `inMs` from now, at the instant its whole second begins: sent once, up to
    /// `cueNotice` ahead, so that its sound can be on its way before the tick that raises it. A
    /// clock set back sends it again with the new delay.
    void cueComing(SoundEvent event, qint64 inMs);
    /// The cues announced and not raised yet will not be (a pause, a skip, the end).
    void comingCuesCancelled();

    // What happened when, for the session's record. Instants are wall-clock microseconds.
    /// The session started (the first phase's start follows).
    void sessionStarted(qint64 atMicros);
    /// Entry `index` of phases() began counting.
    void phaseStarted(qint64 index, qint64 atMicros);
    /// Entry `index` ended, by running out or by a skip (while paused or not).
    void phaseEnded(qint64 index, qint64 atMicros, bool skipped);
    void phasePaused(qint64 index, qint64 atMicros);
    void phaseResumed(qint64 index, qint64 atMicros);
    void cueRaised(SoundEvent event, qint64 atMicros);
    /// The end marker was reached.
    void sessionFinished(qint64 atMicros);

private:
    void launchPhase(std::optional<qint64> carriedStartMicros = std::nullopt);
    void advancePhase(std::optional<qint64> carriedStartMicros = std::nullopt);
    void launchTickTimer();
    void onTick();
    /// The next cue of this phase and the instant its second begins, in µs.
    struct ComingCue {
        int second = -1;
        qint64 atMicros = 0;
    };
    std::optional<ComingCue> comingCue() const;
    bool announced(const ComingCue &cue) const;
    void announceComingCue(qint64 nowMicros);
    void scheduleNextTick(qint64 nowMicros);
    void cancelComingCues();
    qint64 now();
    void setState(TimerUiState state);
    void emitRecording(const RecordingCommand &command);
    void emitSound(SoundEvent event, qint64 atMicros);
    TimerState stateFor(const PhaseEntry &entry, int remainingSec, bool paused) const;

    TimerConfig m_config;
    RecordingCallback m_onRecording;
    SoundCallback m_onSound;
    std::shared_ptr<Clock> m_clock;
    std::unique_ptr<PeriodicTimer> m_ticker;

    TimerUiState m_state;
    PhaseSequence m_phases;
    qint64 m_index = 0;
    qint64 m_phaseStart = 0; // µs; when the phase would have started had it never paused
    qint64 m_lastNow = 0;    // µs; the last clock reading, to notice a clock set back
    qint64 m_phaseMs = 0;
    qint64 m_pausedRemainingMs = 0;
    bool m_paused = false;
    bool m_warned = false;
    int m_lastSecond = -1;
    int m_announcedSecond = -1; // the second whose cue was last announced in this phase
    qint64 m_announcedAt = 0;   // µs; the instant it was announced for
    bool m_recordingAllowed = true;
    bool m_disposed = false;
};
