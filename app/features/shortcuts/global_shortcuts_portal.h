#pragma once

#include "features/shortcuts/global_shortcuts.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusServiceWatcher>
#include <QPointer>
#include <QVariantMap>

#include <chrono>
#include <functional>
#include <map>
#include <memory>

class PortalRequest;

/// Global shortcuts through the desktop portal's GlobalShortcuts interface. We propose a trigger
/// per shortcut; the desktop binds what it (or the user in its dialog) accepts and may change it
/// later, so `grab` says Pending and the outcome arrives through `statusChanged`. The whole set is
/// bound at once, in a session of its own: a changed set closes the session and binds in a new
/// one, which every version of the portal accepts. A portal that does not answer in time, or
/// leaves the bus, never holds the shortcuts up: keys released close a known session at once.
class PortalShortcutBackend final : public GlobalShortcutBackend
{
    Q_OBJECT

public:
    using Describe = std::function<PortalShortcut(int id)>;

    static inline const QString service = QStringLiteral("org.freedesktop.portal.Desktop");
    static inline const QString objectPath = QStringLiteral("/org/freedesktop/portal/desktop");
    static inline const QString interfaceName =
        QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
    /// How long the desktop has to answer a question before we say it did not.
    static constexpr std::chrono::milliseconds defaultTimeout{5'000};

    PortalShortcutBackend(const QDBusConnection &bus, Describe describe, QObject *parent = nullptr);
    ~PortalShortcutBackend() override;

    ShortcutStatus grab(int id, QKeyCombination keys) override;
    void release(int id) override;
    void setHostWindow(QWindow *window) override;

    /// How long a request waits for the portal before its shortcuts say NoAnswer.
    void setTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }
    /// The session our shortcuts are bound in; empty while none is open.
    QString sessionPath() const { return m_session; }

private Q_SLOTS:
    void onActivated(const QDBusMessage &message);
    void onShortcutsChanged(const QDBusMessage &message);
    void onSessionClosed(const QDBusMessage &message);
    void onPortalOwnerChanged(const QString &name, const QString &oldOwner,
                              const QString &newOwner);

private:
    struct Answer;
    using Shortcuts = std::map<int, QKeyCombination>;

    void scheduleFlush();
    void flush();
    void closeSession();
    /// Gives up the binding in progress: its answers are dropped when they come.
    void abandon();
    void bind(const Shortcuts &wanted);
    void finish(const Shortcuts &wanted, std::map<int, ShortcutStatus> results);
    /// Sends a portal call that answers through a Request object, following the predicted path
    /// (and the returned one, where an older portal differs) until the Response arrives.
    void request(QDBusMessage call, const QString &token, std::function<void(const Answer &)> done);
    /// Our triggers from the portal's list of bound shortcuts: absent ones were not bound.
    std::map<int, ShortcutStatus> readBound(const Shortcuts &asked, const QVariant &list) const;
    int idOf(const QString &portalId) const;
    QString parentWindow() const;

    QDBusConnection m_bus;
    Describe m_describe;
    QPointer<QWindow> m_window;
    Shortcuts m_desired;                     // what the manager holds now
    Shortcuts m_bound;                       // what the open session was bound with
    std::map<int, ShortcutStatus> m_results; // the portal's answer for m_bound
    QString m_session;
    QDBusServiceWatcher m_portalWatcher;
    std::chrono::milliseconds m_timeout = defaultTimeout;
    int m_attempt = 0;   // counts bindings; an answer to an earlier one is stale
    bool m_busy = false; // a session is being opened and bound, and has not timed out
    bool m_flushQueued = false;
};

/// Global shortcuts on a Linux desktop: the desktop portal's where the session bus offers them,
/// else those of `fallback` (the X11 key grab, or none). The portal is asked without waiting, as
/// one that the bus starts on demand may take seconds; until it answers (or the time is up),
/// grabs say Checking, and availabilityChanged asks for them again once the way is chosen.
class DesktopShortcutBackend final : public GlobalShortcutBackend
{
    Q_OBJECT

public:
    using Fallback = std::function<std::unique_ptr<GlobalShortcutBackend>()>;

    DesktopShortcutBackend(
        const QDBusConnection &bus, PortalShortcutBackend::Describe describe, Fallback fallback,
        std::chrono::milliseconds timeout = PortalShortcutBackend::defaultTimeout,
        QObject *parent = nullptr);
    ~DesktopShortcutBackend() override;

    ShortcutStatus grab(int id, QKeyCombination keys) override;
    void release(int id) override;
    void setHostWindow(QWindow *window) override;
    ShortcutProblem unavailability() const override;

    /// The way chosen; null while the portal has not answered.
    GlobalShortcutBackend *chosen() const { return m_chosen.get(); }

private:
    void choose(std::unique_ptr<GlobalShortcutBackend> backend);

    std::unique_ptr<GlobalShortcutBackend> m_chosen;
    QPointer<QWindow> m_window;
};
