#pragma once

#include "core/timer_config.h"
#include "core/timer_phase.h"

#include <QString>

#include <variant>

/// What the timer shows for the current phase.
struct TimerState {
    TimerPhase phase;
    int remainingSec = 0; ///< whole seconds left, rounded down
    int totalSec = 0;
    bool isPaused = false;
    TimerConfig config;
    friend bool operator==(const TimerState &, const TimerState &) = default;
};

/// The configuration summary, before the timer view is opened.
struct TimerReady {
    TimerConfig config;
    friend bool operator==(const TimerReady &, const TimerReady &) = default;
};

/// The timer view on the first phase at its full length, not started.
struct TimerStandby {
    TimerState state;
    friend bool operator==(const TimerStandby &, const TimerStandby &) = default;
};

/// A phase counting down, or paused.
struct TimerRunning {
    TimerState state;
    friend bool operator==(const TimerRunning &, const TimerRunning &) = default;
};

/// The end marker was reached.
struct TimerFinished {
    friend bool operator==(const TimerFinished &, const TimerFinished &) = default;
};

/// The display state a TimerController publishes.
using TimerUiState = std::variant<TimerReady, TimerStandby, TimerRunning, TimerFinished>;

/// The cues a running session raises.
enum class SoundEvent {
    warning, ///< ten seconds left
    tick,    ///< three, two and one seconds left
    alarm,   ///< time is up, also on skip
};

/// Begin a recorded session named after the configuration.
struct StartSessionCommand {
    QString sessionName;
    friend bool operator==(const StartSessionCommand &, const StartSessionCommand &) = default;
};

/// An appeal begins: start the next appealer's file.
struct NewSetCommand {
    int appealerIndex = 0;
    friend bool operator==(const NewSetCommand &, const NewSetCommand &) = default;
};

struct PauseCommand {
    friend bool operator==(const PauseCommand &, const PauseCommand &) = default;
};

struct ResumeCommand {
    friend bool operator==(const ResumeCommand &, const ResumeCommand &) = default;
};

struct StopCommand {
    friend bool operator==(const StopCommand &, const StopCommand &) = default;
};

/// What a running session asks of the recorder.
using RecordingCommand =
    std::variant<StartSessionCommand, NewSetCommand, PauseCommand, ResumeCommand, StopCommand>;
