#pragma once

#include "core/provider_container.h"
#include "features/meeting/meeting_browser.h"

#include <QObject>

#include <QCoro/QCoroTask>

#include <memory>

/// The timer's place in a meeting for the whole run: holds the one meeting window, so that
/// leaving the join screen neither ends the browser nor forgets it.
class MeetingSession : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    /// The running meeting window, or null.
    std::shared_ptr<MeetingWindow> window() const { return m_window; }

    /// Opens a meeting window. A window still running is closed first, and every window taken
    /// out is waited for, so there is never a second browser on the profile.
    QCoro::Task<Outcome<void, MeetingBrowserException>>
    join(std::shared_ptr<MeetingBrowser> browser, MeetingLink link, QString guestName);
    /// Closes the meeting window, if any; it is forgotten at once, without waiting for the end.
    void leave();

Q_SIGNALS:
    /// A window was kept or dropped.
    void windowChanged();

private:
    void keep(std::shared_ptr<MeetingWindow> window);

    std::shared_ptr<MeetingWindow> m_window;
    // Windows that were asked to close and have not ended yet; kept so their kill timer runs.
    std::vector<std::shared_ptr<MeetingWindow>> m_closing;
};

/// The browser used for meeting windows; the default profile folder and candidates unless
/// overridden.
extern const Provider<MeetingBrowser> meetingBrowserProvider;
/// The one meeting session of the run.
extern const Provider<MeetingSession> meetingSessionProvider;
