#include "meeting_session.h"

#include "platform/logging.h"

#include <QPointer>

#include <algorithm>

const Provider<MeetingBrowser>
    meetingBrowserProvider("meetingBrowserProvider", [](ProviderContainer &) {
        return std::make_shared<MeetingBrowser>(MeetingBrowser::_defaultProfileDir(),
                                                MeetingBrowser::_defaultCandidates());
    });

const Provider<MeetingSession> meetingSessionProvider("meetingSessionProvider",
                                                      [](ProviderContainer &) {
                                                          return std::make_shared<MeetingSession>();
                                                      });

QCoro::Task<Outcome<void, MeetingBrowserException>>
MeetingSession::join(std::shared_ptr<MeetingBrowser> browser, MeetingLink link, QString guestName)
{
    QPointer<MeetingSession> self(this);
    if (m_window) {
        qCInfo(lcMeeting) << "closing the running meeting window before joining again";
        leave();
    }
    // A window taken out may run on for a while (up to its kill timer): a second browser on the
    // same profile meanwhile would hand the address to it, or fight over the profile.
    while (!m_closing.empty()) {
        const std::shared_ptr<MeetingWindow> closing = m_closing.front();
        if (closing->isRunning()) {
            co_await closing->waitForExit();
            if (!self) {
                co_return MeetingBrowserException{MeetingBrowserError::launchFailed, std::nullopt};
            }
        }
        std::erase(m_closing, closing);
    }
    auto opened = co_await browser->join(std::move(link), std::move(guestName));
    if (!opened) {
        co_return Outcome<void, MeetingBrowserException>(opened.error());
    }
    std::shared_ptr<MeetingWindow> window = std::move(opened).value();
    if (!self) {
        // The session went away meanwhile (the program is ending): the window goes with it.
        co_return Outcome<void, MeetingBrowserException>::success();
    }
    keep(std::move(window));
    co_return Outcome<void, MeetingBrowserException>::success();
}

void MeetingSession::keep(std::shared_ptr<MeetingWindow> window)
{
    MeetingWindow *raw = window.get();
    connect(raw, &MeetingWindow::exited, this, [this, raw] {
        std::shared_ptr<MeetingWindow> ended;
        // Only the window still kept is dropped: an old window's end cannot undo a newer join.
        if (m_window.get() == raw) {
            ended = std::move(m_window);
            Q_EMIT windowChanged();
        }
        if (const auto it = std::find_if(m_closing.begin(), m_closing.end(),
                                         [raw](const auto &w) { return w.get() == raw; });
            it != m_closing.end()) {
            ended = std::move(*it);
            m_closing.erase(it);
        }
        // Released once its own signal has returned: the window owns the process emitting it.
        QMetaObject::invokeMethod(
            this, [ended = std::move(ended)] {}, Qt::QueuedConnection);
    });
    if (!window->isRunning()) {
        // It handed the address to a browser already running and ended at once.
        return;
    }
    m_window = std::move(window);
    Q_EMIT windowChanged();
}

void MeetingSession::leave()
{
    if (!m_window) {
        return;
    }
    m_window->close();
    m_closing.push_back(std::move(m_window));
    m_window.reset();
    Q_EMIT windowChanged();
}
