#pragma once

#include <QString>

/// The open timer as the controls outside its window reach it: the global shortcuts, the compact
/// window and the control API. The timer screen implements it and attaches itself to the
/// SessionRemote, so nothing outside the timer sees the screen's class.
class SessionControl
{
public:
    /// How the open session stands, as the controls outside the window report it.
    enum class Status { NoSession, Ready, Standby, Running, Paused, Finished };
    /// How close the running phase is to its end, in the order of the timer screen's Warning.
    enum class Warning { None, TenSeconds, ThreeSeconds };
    /// What the controls outside the window ask of the session.
    enum class Command {
        StartPauseResume, ///< Space in the timer window
        Skip,             ///< the skip key
        Start,            ///< from the summary or the standby view, as the two buttons would
        Pause,            ///< a running phase only
        Resume,           ///< a paused phase only
    };

    struct Snapshot {
        Status status = Status::NoSession;
        QString configName;
        QString phase; ///< the phase's title as the screen shows it; empty before the start
        QString round; ///< "2/8", or "Team Beta · 2/8" with a running order
        int remainingSec = 0;
        int totalSec = 0;
        friend bool operator==(const Snapshot &, const Snapshot &) = default;
    };

    /// How the session stands now; NoSession while its configuration is still loading.
    virtual Snapshot sessionSnapshot() const = 0;
    /// The fraction the progress bar shows now.
    virtual double sessionProgress() const = 0;
    /// The warning colour the timer shows now.
    virtual Warning sessionWarning() const = 0;
    /// Carries out `command` exactly as the window's own keys and buttons would; false when it
    /// means nothing in the session's current state.
    virtual bool carryOut(Command command) = 0;

protected:
    ~SessionControl() = default;
};
