#pragma once

#include "features/shortcuts/global_shortcuts.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QPointer>
#include <QVariantMap>

#include <functional>
#include <map>
#include <memory>

class PortalRequest;

/// Global shortcuts through the desktop portal's GlobalShortcuts interface. We propose a trigger
/// per shortcut; the desktop binds what it (or the user in its dialog) accepts and may change it
/// later, so `grab` says Pending and the outcome arrives through `statusChanged`. The whole set is
/// bound at once, in a session of its own: a changed set closes the session and binds in a new
/// one, which every version of the portal accepts.
class PortalShortcutBackend final : public GlobalShortcutBackend
{
    Q_OBJECT

public:
    using Describe = std::function<PortalShortcut(int id)>;

    static inline const QString service = QStringLiteral("org.freedesktop.portal.Desktop");
    static inline const QString objectPath = QStringLiteral("/org/freedesktop/portal/desktop");
    static inline const QString interfaceName =
        QStringLiteral("org.freedesktop.portal.GlobalShortcuts");

    /// The version of the portal's global shortcuts on `bus`; 0 where the bus has no portal or
    /// the portal lacks the interface. Starts the portal where the bus would start it on demand.
    static uint interfaceVersion(const QDBusConnection &bus);
    /// The back-end where `bus` offers the portal's global shortcuts; null otherwise.
    static std::unique_ptr<PortalShortcutBackend> create(const QDBusConnection &bus,
                                                         Describe describe);

    PortalShortcutBackend(const QDBusConnection &bus, Describe describe, QObject *parent = nullptr);
    ~PortalShortcutBackend() override;

    ShortcutStatus grab(int id, QKeyCombination keys) override;
    void release(int id) override;
    void setHostWindow(QWindow *window) override;

    /// The session our shortcuts are bound in; empty while none is open.
    QString sessionPath() const { return m_session; }

private Q_SLOTS:
    void onActivated(const QDBusMessage &message);
    void onShortcutsChanged(const QDBusMessage &message);
    void onSessionClosed(const QDBusMessage &message);

private:
    struct Answer;
    using Shortcuts = std::map<int, QKeyCombination>;

    void scheduleFlush();
    void flush();
    void closeSession();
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
    bool m_busy = false; // a session is being opened and bound
    bool m_flushQueued = false;
};
