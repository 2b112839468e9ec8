#pragma once

#include "features/meeting/meeting_browser.h"
#include "features/meeting/meeting_link.h"

#include <QObject>
#include <QQmlEngine>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <memory>
#include <variant>

class AppLocalizations;
class MeetingSession;
class PreferencesStore;

/// The message the join screen shows for a rejected code or link.
QString meetingLinkErrorText(const MeetingLinkException &exception, const AppLocalizations &texts);
/// The message the join screen shows for a meeting window that did not open.
QString meetingBrowserErrorText(const MeetingBrowserException &exception,
                                const AppLocalizations &texts);

/// State of the screen that sends the timer into a meeting: reads and stores the guest name,
/// parses what was typed, opens the meeting window through the run's meeting session, and shows
/// whether the timer is in.
class MeetingJoinScreen : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(MeetingJoinScreenState)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(bool joined READ joined NOTIFY joinedChanged)
    /// The address of the meeting the timer is in, its passcode masked.
    Q_PROPERTY(QString joinedAddress READ joinedAddress NOTIFY joinedChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorChanged)
    /// The stored guest name; empty when it is the default name.
    Q_PROPERTY(QString storedName READ storedName CONSTANT)
    Q_PROPERTY(QStringList firstTimeNotes READ firstTimeNotes NOTIFY textsChanged)

public:
    explicit MeetingJoinScreen(QObject *parent = nullptr);

    bool busy() const { return m_busy; }
    bool joined() const;
    QString joinedAddress() const;
    QString errorText() const;
    QString storedName() const { return m_storedName; }
    QStringList firstTimeNotes() const;

    /// Sends the timer in: the code field's, passcode field's and name field's texts. Ignored
    /// while busy or joined.
    Q_INVOKABLE void join(const QString &code, const QString &passcode, const QString &name);
    /// Takes the timer out: the window is asked to close and the screen is not joined at once.
    Q_INVOKABLE void leave();
    /// Stores the name field's text (on every change).
    Q_INVOKABLE void saveName(const QString &text);

Q_SIGNALS:
    void busyChanged();
    void joinedChanged();
    void errorChanged();
    void textsChanged();
    /// A join has ended, opened or not; for tests and the screenshot helper.
    void joinFinished();

private:
    QCoro::Task<> joinTask(QString code, QString passcode, QString name);
    void setBusy(bool busy);

    std::shared_ptr<PreferencesStore> m_store;
    std::shared_ptr<MeetingSession> m_session;
    std::shared_ptr<MeetingBrowser> m_browser;
    QString m_storedName;
    std::variant<std::monostate, MeetingLinkException, MeetingBrowserException> m_error;
    bool m_busy = false;
};
