#pragma once

#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

class Localizations;

/// What the virtual camera shows. The numeric value is the code that crosses to the plug-in.
enum class VCamMode {
    idle = 0,     ///< the idle text, or a configuration's summary
    running = 1,  ///< a phase counting down (or paused)
    standby = 2,  ///< the first phase before the start
    finished = 3, ///< the end of the session
};

/// The code of `mode` on the channel.
constexpr int vcamModeCode(VCamMode mode)
{
    return static_cast<int>(mode);
}

/// Presents the timer on the virtual camera: registers the camera once at start-up and turns each
/// display state of the timer screen into one state update for the plug-in.
///
/// One presenter for the whole run, so everything is static. Operations complete when the plug-in
/// has answered; callers need not wait, and no failure ever reaches them: failures are written to
/// the "quorvanta.camera" debug log and the next push simply tries again.
class VirtualCamera
{
public:
    VirtualCamera() = delete;

    /// The longest texts the camera's state file holds, in UTF-16 units. Longer texts are cut
    /// here, whole characters only, rather than by the plug-in, which counts units.
    static constexpr qsizetype maxPhaseUnits = 63;
    static constexpr qsizetype maxRoundUnits = 63;
    static constexpr qsizetype maxSummaryUnits = 511;

    /// Asks the plug-in whether a camera is available and, when it is, registers it and shows
    /// the idle display. Anything that goes wrong leaves the presenter silent for the run.
    static QCoro::Task<> startIfSupported();

    /// The texts of the idle display and of a running phase whose time is up. A change re-sends
    /// the idle display at once when it is the one shown.
    static QCoro::Task<> setLabels(QString idleLabel, QString finishedLabel);
    /// Keeps the idle and end texts in the interface language: sets them now and after every
    /// change of `localizations`' catalogue, for as long as it lives.
    static void followLanguage(Localizations &localizations);

    static QCoro::Task<> pushIdle();
    /// A configuration's summary: its name as the main line, `lines` one per line below.
    static QCoro::Task<> pushSummary(QStringList lines, QString title);
    static QCoro::Task<> pushStandby(QString phase, int remainingSec, QString round);
    /// `progress` is the elapsed fraction of the phase, 0 to 1. Below one second left the main
    /// line is the finished label instead of `phase`.
    static QCoro::Task<> pushRunning(QString phase, int remainingSec, QString round,
                                     double progress);
    static QCoro::Task<> pushFinished(QString text);

    /// The plug-in reported support and the camera was registered: the timer screen pushes only
    /// while this holds.
    static bool isSupported();
    /// The camera was registered; updates are sent only from then on.
    static bool isStarted();
    static QString idleLabel();
    static QString finishedLabel();

    /// Back to the state before start-up, built-in labels included. For tests, which go through
    /// several start-ups in one process.
    static void reset();

private:
    /// The one place that sends. `idle` marks the push as the idle display that a label change
    /// re-sends.
    static QCoro::Task<> push(VCamMode mode, QString phase, bool idle = false,
                              double progress = 0.0, int remainingSec = 0, QString round = {},
                              QString summary = {});
};
