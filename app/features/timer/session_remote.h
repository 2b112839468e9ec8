#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class TimerScreen;

/// The timer screen that is open, for the controls that live outside its window: the global
/// shortcuts, the compact timer window and the local control API. A timer screen attaches itself
/// once its configuration is loaded and detaches when it closes; the remote forwards its display
/// changes and carries commands to it exactly as the screen's own keys and buttons would.
class SessionRemote : public QObject
{
    Q_OBJECT

public:
    /// What a command did.
    enum class Outcome {
        Done,      ///< carried out
        NoSession, ///< no timer screen is open
        NotNow,    ///< the open screen is not in a state where the command means anything
    };

    /// How the open session stands, as the controls outside the window report it.
    enum class Status { NoSession, Ready, Standby, Running, Paused, Finished };

    struct Snapshot {
        Status status = Status::NoSession;
        QString configName;
        QString phase; ///< the phase's title as the screen shows it; empty before the start
        QString round; ///< "2/8", or "Team Beta · 2/8" with a running order
        int remainingSec = 0;
        int totalSec = 0;
        friend bool operator==(const Snapshot &, const Snapshot &) = default;
    };

    explicit SessionRemote(QObject *parent = nullptr);

    /// The open timer screen, or null.
    TimerScreen *screen() const;
    void attach(TimerScreen *screen);
    /// Forgets `screen` when it is the attached one.
    void detach(TimerScreen *screen);

    Snapshot snapshot() const;
    static QString statusName(Status status);

    /// Space in the timer window: starts from standby, pauses or resumes a running phase.
    Outcome startPauseResume();
    /// The skip key: ends the running phase and moves on.
    Outcome skip();
    /// The narrower commands of the control API.
    Outcome start();
    Outcome pause();
    Outcome resume();

Q_SIGNALS:
    /// A timer screen attached or detached.
    void screenChanged();
    /// The open screen's display changed (at least once a second while a phase runs), or the
    /// screen came or went.
    void stateChanged();

private:
    QPointer<TimerScreen> m_screen;
};
