#pragma once

#include "core/provider_container.h"
#include "features/timer/session_control.h"

#include <QObject>
#include <QString>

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

    using Status = SessionControl::Status;
    using Snapshot = SessionControl::Snapshot;

    explicit SessionRemote(QObject *parent = nullptr);

    /// Whether a timer is open (attached).
    bool hasSession() const { return m_control != nullptr; }
    /// The open timer, or null.
    SessionControl *control() const { return m_control; }
    void attach(SessionControl *control);
    /// Forgets `control` when it is the attached one. A timer detaches before it goes.
    void detach(SessionControl *control);
    /// Sent by the attached timer after every change of its display, each new second included.
    void notifyChanged(const SessionControl *control);

    Snapshot snapshot() const;
    /// The open timer's bar and warning colour, so that every window agrees with it.
    double progress() const;
    SessionControl::Warning warning() const;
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
    Outcome command(SessionControl::Command command);

    SessionControl *m_control = nullptr;
};

/// The open timer screen, for the controls outside its window.
extern const Provider<SessionRemote> sessionRemoteProvider;
