#include "features/timer/session_remote.h"

#include "features/timer/timer_screen.h"

SessionRemote::SessionRemote(QObject *parent)
    : QObject(parent)
{}

TimerScreen *SessionRemote::screen() const
{
    return m_screen;
}

void SessionRemote::attach(TimerScreen *screen)
{
    if (m_screen == screen) {
        return;
    }
    if (m_screen) {
        disconnect(m_screen, nullptr, this, nullptr);
    }
    m_screen = screen;
    if (m_screen) {
        // Sent after every change of the screen, each new second included.
        connect(m_screen, &TimerScreen::timeChanged, this, &SessionRemote::stateChanged);
        connect(m_screen, &QObject::destroyed, this, [this, screen] { detach(screen); });
    }
    Q_EMIT screenChanged();
    Q_EMIT stateChanged();
}

void SessionRemote::detach(TimerScreen *screen)
{
    if (!screen || m_screen != screen) {
        return;
    }
    disconnect(screen, nullptr, this, nullptr);
    m_screen = nullptr;
    Q_EMIT screenChanged();
    Q_EMIT stateChanged();
}

SessionRemote::Snapshot SessionRemote::snapshot() const
{
    Snapshot snapshot;
    if (!m_screen) {
        return snapshot;
    }
    switch (m_screen->view()) {
    case TimerScreen::Busy:
        return snapshot;
    case TimerScreen::Ready:
        snapshot.status = Status::Ready;
        break;
    case TimerScreen::Standby:
        snapshot.status = Status::Standby;
        break;
    case TimerScreen::Running:
        snapshot.status = m_screen->paused() ? Status::Paused : Status::Running;
        break;
    case TimerScreen::Finished:
        snapshot.status = Status::Finished;
        break;
    }
    snapshot.configName = m_screen->configName();
    if (snapshot.status == Status::Standby || snapshot.status == Status::Running ||
        snapshot.status == Status::Paused) {
        snapshot.phase = m_screen->phaseText();
        snapshot.round = m_screen->roundText();
        snapshot.remainingSec = m_screen->remainingSec();
        snapshot.totalSec = m_screen->totalSec();
    }
    return snapshot;
}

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
    return {};
}

SessionRemote::Outcome SessionRemote::startPauseResume()
{
    if (!m_screen) {
        return Outcome::NoSession;
    }
    return m_screen->activateShortcut(TimerScreen::SpaceKey) ? Outcome::Done : Outcome::NotNow;
}

SessionRemote::Outcome SessionRemote::skip()
{
    if (!m_screen) {
        return Outcome::NoSession;
    }
    return m_screen->activateShortcut(TimerScreen::SkipKey) ? Outcome::Done : Outcome::NotNow;
}

SessionRemote::Outcome SessionRemote::start()
{
    const Status status = snapshot().status;
    if (status == Status::NoSession) {
        return Outcome::NoSession;
    }
    // From the summary the start opens the timer view first, as the two buttons would.
    if (status == Status::Ready) {
        m_screen->goToTimer();
    }
    if (snapshot().status != Status::Standby || m_screen->starting()) {
        return Outcome::NotNow;
    }
    m_screen->startTimer();
    return Outcome::Done;
}

SessionRemote::Outcome SessionRemote::pause()
{
    const Status status = snapshot().status;
    if (status == Status::NoSession) {
        return Outcome::NoSession;
    }
    if (status != Status::Running) {
        return Outcome::NotNow;
    }
    m_screen->pauseResume();
    return Outcome::Done;
}

SessionRemote::Outcome SessionRemote::resume()
{
    const Status status = snapshot().status;
    if (status == Status::NoSession) {
        return Outcome::NoSession;
    }
    if (status != Status::Paused) {
        return Outcome::NotNow;
    }
    m_screen->pauseResume();
    return Outcome::Done;
}
