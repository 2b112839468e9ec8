/*
 * Stands between the open timer screen and the controls outside its window. It holds one
 * non-owning pointer to the attached screen: state queries and commands go through it to the
 * screen, and the screen's change notices come back as signals. Without a screen, queries return
 * neutral values and commands report that there is no session.
 */
#include "session_remote.h"

SessionRemote::SessionRemote(QObject *parent)
    : QObject(parent)
{}

void SessionRemote::attach(SessionControl *control)
{
    if (m_control == control) {
        return;
    }
    // A newly attached screen replaces the previous one without a detach. The pointer changes
    // before the signals, so listeners already read the new screen.
    m_control = control;
    Q_EMIT screenChanged();
    Q_EMIT stateChanged();
}

void SessionRemote::detach(SessionControl *control)
{
    // A screen that was replaced may detach late; its call must not drop the newer screen.
    if (!control || m_control != control) {
        return;
    }
    m_control = nullptr;
    Q_EMIT screenChanged();
    Q_EMIT stateChanged();
}

void SessionRemote::notifyChanged(const SessionControl *control)
{
    // Notices from a screen that is no longer attached are ignored.
    if (control && control == m_control) {
        Q_EMIT stateChanged();
    }
}

SessionRemote::Snapshot SessionRemote::snapshot() const
{
    return m_control ? m_control->sessionSnapshot() : Snapshot();
}

double SessionRemote::progress() const
{
    return m_control ? m_control->sessionProgress() : 0.0;
}

SessionControl::Warning SessionRemote::warning() const
{
    return m_control ? m_control->sessionWarning() : SessionControl::Warning::None;
}

// Fixed, untranslated names, independent of the interface language.
QString SessionRemote::statusName(Status status)
{
    switch (status) {
    case Status::NoSession:
        return QStringLiteral("none");
    case Status::Ready:
        return QStringLiteral("ready");
    case Status::Standby:
        return QStringLiteral("standby");
    case Status::Running:
        return QStringLiteral("running");
    case Status::Paused:
        return QStringLiteral("paused");
    case Status::Finished:
        return QStringLiteral("finished");
    }
    // Reached only by a value outside the enumeration.
    return {};
}

SessionRemote::Outcome SessionRemote::command(SessionControl::Command command)
{
    if (!m_control) {
        return Outcome::NoSession;
    }
    // The control API's narrower commands need a session whose configuration is loaded.
    const bool narrow = command != SessionControl::Command::StartPauseResume &&
                        command != SessionControl::Command::Skip;
    // Start, for example, reports NoSession while the configuration loads, whereas Skip is passed
    // on and becomes NotNow if the screen declines it.
    if (narrow && snapshot().status == Status::NoSession) {
        return Outcome::NoSession;
    }
    return m_control->carryOut(command) ? Outcome::Done : Outcome::NotNow;
}

SessionRemote::Outcome SessionRemote::startPauseResume()
{
    return command(SessionControl::Command::StartPauseResume);
}

SessionRemote::Outcome SessionRemote::skip()
{
    return command(SessionControl::Command::Skip);
}

SessionRemote::Outcome SessionRemote::start()
{
    return command(SessionControl::Command::Start);
}

SessionRemote::Outcome SessionRemote::pause()
{
    return command(SessionControl::Command::Pause);
}

SessionRemote::Outcome SessionRemote::resume()
{
    return command(SessionControl::Command::Resume);
}

const Provider<SessionRemote> sessionRemoteProvider("sessionRemoteProvider",
                                                    [](ProviderContainer &) {
                                                        // Created without a parent, as the shared pointer
                                                        // owns it.
                                                        return std::make_shared<SessionRemote>();
                                                    });
