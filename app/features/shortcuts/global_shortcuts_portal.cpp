#include "features/shortcuts/global_shortcuts_portal.h"

#include "features/shortcuts/shortcut_keys.h"
#include "platform/logging.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QWindow>

#include <utility>

namespace {

const QString requestInterface = QStringLiteral("org.freedesktop.portal.Request");
const QString sessionInterface = QStringLiteral("org.freedesktop.portal.Session");
const QString shortcutsSignature = QStringLiteral("a(sa{sv})");
// How long the start-up check waits for a portal the bus has to start first.
constexpr int portalStartTimeoutMs = 5'000;

/// One shortcut as BindShortcuts takes it: (sa{sv}).
struct DBusShortcut {
    QString id;
    QVariantMap options;
};

QDBusArgument &operator<<(QDBusArgument &argument, const DBusShortcut &shortcut)
{
    argument.beginStructure();
    argument << shortcut.id << shortcut.options;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, DBusShortcut &shortcut)
{
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.options;
    argument.endStructure();
    return argument;
}

/// A token for a request or session path: unique within this connection.
QString nextToken()
{
    static int counter = 0;
    return QStringLiteral("quorvanta_%1").arg(++counter);
}

/// Our connection's name as the portal writes it into request paths: ":1.42" is "1_42".
QString senderPart(const QDBusConnection &bus)
{
    QString name = bus.baseService();
    if (name.startsWith(QLatin1Char(':'))) {
        name.remove(0, 1);
    }
    return name.replace(QLatin1Char('.'), QLatin1Char('_'));
}

/// The shortcut list of a portal answer or signal, by portal id; empty when it is not one.
std::map<QString, QVariantMap> readShortcutList(const QVariant &value)
{
    std::map<QString, QVariantMap> shortcuts;
    if (!value.canConvert<QDBusArgument>()) {
        return shortcuts;
    }
    const auto argument = value.value<QDBusArgument>();
    if (argument.currentSignature() != shortcutsSignature) {
        qCWarning(lcShortcuts) << "the portal sent shortcuts as" << argument.currentSignature();
        return shortcuts;
    }
    argument.beginArray();
    while (!argument.atEnd()) {
        DBusShortcut shortcut;
        argument >> shortcut;
        shortcuts[shortcut.id] = shortcut.options;
    }
    argument.endArray();
    return shortcuts;
}

} // namespace

Q_DECLARE_METATYPE(DBusShortcut)

/// One portal call that answers through a Request object's Response signal. Owned by the
/// back-end: when the back-end goes, an answer still on its way is dropped with it.
class PortalRequest final : public QObject
{
    Q_OBJECT

public:
    using Done = std::function<void(uint response, const QVariantMap &results, const QString &)>;

    PortalRequest(const QDBusConnection &bus, Done done, QObject *parent)
        : QObject(parent)
        , m_bus(bus)
        , m_done(std::move(done))
    {}

    /// Listens for the Response on `path` (the predicted one first, then the one returned).
    void follow(const QString &path)
    {
        if (!m_done || path == m_path) {
            return;
        }
        unfollow();
        m_path = path;
        m_bus.connect(PortalShortcutBackend::service, m_path, requestInterface,
                      QStringLiteral("Response"), this, SLOT(onResponse(uint, QVariantMap)));
    }

    /// The call itself failed: no Response will come.
    void fail(const QString &error) { finish(2, {}, error); }

private Q_SLOTS:
    void onResponse(uint response, const QVariantMap &results) { finish(response, results, {}); }

private:
    void unfollow()
    {
        if (!m_path.isEmpty()) {
            m_bus.disconnect(PortalShortcutBackend::service, m_path, requestInterface,
                             QStringLiteral("Response"), this, SLOT(onResponse(uint, QVariantMap)));
        }
    }

    void finish(uint response, const QVariantMap &results, const QString &error)
    {
        if (!m_done) {
            return;
        }
        unfollow();
        const Done done = std::exchange(m_done, nullptr);
        deleteLater();
        done(response, results, error);
    }

    QDBusConnection m_bus;
    Done m_done;
    QString m_path;
};

struct PortalShortcutBackend::Answer {
    uint response = 2; // 0 done, 1 cancelled by the user, 2 ended otherwise
    QVariantMap results;
    QString error; // the call itself failed

    bool ok() const { return response == 0 && error.isEmpty(); }
    /// What a failed request means for each shortcut it was about.
    ShortcutStatus failure() const
    {
        if (!error.isEmpty()) {
            return {ShortcutState::Unavailable, ShortcutProblem::SystemError, error};
        }
        // A refusal in the desktop's dialog, or the desktop's own.
        return {ShortcutState::Unavailable, ShortcutProblem::RefusedByDesktop, {}};
    }
};

uint PortalShortcutBackend::interfaceVersion(const QDBusConnection &bus)
{
    QDBusConnectionInterface *names = bus.isConnected() ? bus.interface() : nullptr;
    if (!names) {
        return 0;
    }
    if (!names->isServiceRegistered(service)) {
        const QDBusReply<QStringList> startable = names->activatableServiceNames();
        if (!startable.isValid() || !startable.value().contains(service)) {
            return 0;
        }
    }
    QDBusMessage get = QDBusMessage::createMethodCall(
        service, objectPath, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"));
    get << interfaceName << QStringLiteral("version");
    const QDBusMessage reply = bus.call(get, QDBus::Block, portalStartTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        qCInfo(lcShortcuts) << "the desktop portal has no global shortcuts:"
                            << reply.errorMessage();
        return 0;
    }
    return reply.arguments().constFirst().value<QDBusVariant>().variant().toUInt();
}

std::unique_ptr<PortalShortcutBackend> PortalShortcutBackend::create(const QDBusConnection &bus,
                                                                     Describe describe)
{
    const uint version = interfaceVersion(bus);
    if (version == 0) {
        return nullptr;
    }
    qCInfo(lcShortcuts) << "global shortcuts through the desktop portal, version" << version;
    return std::make_unique<PortalShortcutBackend>(bus, std::move(describe));
}

PortalShortcutBackend::PortalShortcutBackend(const QDBusConnection &bus, Describe describe,
                                             QObject *parent)
    : GlobalShortcutBackend(parent)
    , m_bus(bus)
    , m_describe(std::move(describe))
{
    qDBusRegisterMetaType<DBusShortcut>();
    qDBusRegisterMetaType<QList<DBusShortcut>>();
    // The portal sends these to us alone; the session in them says whether they are current.
    m_bus.connect(service, objectPath, interfaceName, QStringLiteral("Activated"), this,
                  SLOT(onActivated(QDBusMessage)));
    m_bus.connect(service, objectPath, interfaceName, QStringLiteral("ShortcutsChanged"), this,
                  SLOT(onShortcutsChanged(QDBusMessage)));
}

PortalShortcutBackend::~PortalShortcutBackend()
{
    closeSession();
}

ShortcutStatus PortalShortcutBackend::grab(int id, QKeyCombination keys)
{
    m_desired[id] = keys;
    scheduleFlush();
    // The same combination in the session that is open: its answer stands.
    if (!m_busy && !m_session.isEmpty()) {
        const auto bound = m_bound.find(id);
        if (bound != m_bound.end() && bound->second == keys) {
            return m_results[id];
        }
    }
    return {ShortcutState::Pending, ShortcutProblem::None, {}};
}

void PortalShortcutBackend::release(int id)
{
    if (m_desired.erase(id) > 0) {
        scheduleFlush();
    }
}

void PortalShortcutBackend::setHostWindow(QWindow *window)
{
    m_window = window;
}

QString PortalShortcutBackend::parentWindow() const
{
    // The portal places its dialog over our window; under Wayland that needs a handle exported
    // through a protocol Qt 6.4 does not offer, so the dialog stands on its own there.
    if (m_window && QGuiApplication::platformName() == QLatin1StringView("xcb")) {
        return QStringLiteral("x11:") + QString::number(m_window->winId(), 16);
    }
    return {};
}

void PortalShortcutBackend::scheduleFlush()
{
    // The manager releases and grabs everything in one go; the portal hears the outcome once.
    if (!std::exchange(m_flushQueued, true)) {
        QMetaObject::invokeMethod(this, &PortalShortcutBackend::flush, Qt::QueuedConnection);
    }
}

void PortalShortcutBackend::flush()
{
    m_flushQueued = false;
    if (m_busy || (!m_session.isEmpty() && m_desired == m_bound)) {
        return; // an answer on its way looks again when it comes
    }
    closeSession();
    if (!m_desired.empty()) {
        bind(m_desired);
    }
}

void PortalShortcutBackend::closeSession()
{
    m_bound.clear();
    m_results.clear();
    if (m_session.isEmpty()) {
        return;
    }
    m_bus.disconnect(service, m_session, sessionInterface, QStringLiteral("Closed"), this,
                     SLOT(onSessionClosed(QDBusMessage)));
    // Closing the session is what lets the desktop give the keys back.
    m_bus.send(QDBusMessage::createMethodCall(service, m_session, sessionInterface,
                                              QStringLiteral("Close")));
    qCDebug(lcShortcuts) << "closed portal session" << m_session;
    m_session.clear();
}

void PortalShortcutBackend::request(QDBusMessage call, const QString &token,
                                    std::function<void(const Answer &)> done)
{
    auto *pending = new PortalRequest(
        m_bus,
        [done = std::move(done)](uint response, const QVariantMap &results, const QString &error) {
            done(Answer{response, results, error});
        },
        this);
    // A quick portal may answer before its reply to the call arrives: listen on the path it
    // will use before asking.
    pending->follow(QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2")
                        .arg(senderPart(m_bus), token));
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), pending);
    connect(watcher, &QDBusPendingCallWatcher::finished, pending, [pending, watcher] {
        const QDBusPendingReply<QDBusObjectPath> reply = *watcher;
        watcher->deleteLater();
        if (reply.isError()) {
            pending->fail(reply.error().message());
        } else {
            pending->follow(reply.value().path());
        }
    });
}

void PortalShortcutBackend::bind(const Shortcuts &wanted)
{
    m_busy = true;
    const QString token = nextToken();
    QDBusMessage create = QDBusMessage::createMethodCall(service, objectPath, interfaceName,
                                                         QStringLiteral("CreateSession"));
    create << QVariantMap{{QStringLiteral("handle_token"), token},
                          {QStringLiteral("session_handle_token"), nextToken()}};
    request(create, token, [this, wanted](const Answer &created) {
        if (!created.ok()) {
            qCWarning(lcShortcuts)
                << "the portal opened no session:" << created.response << created.error;
            std::map<int, ShortcutStatus> results;
            for (const auto &[id, keys] : wanted) {
                results[id] = created.failure();
            }
            finish(wanted, std::move(results));
            return;
        }
        // Version 1 of the interface says a string; an object path means the same.
        const QVariant handle = created.results.value(QStringLiteral("session_handle"));
        m_session = handle.canConvert<QDBusObjectPath>() ? handle.value<QDBusObjectPath>().path()
                                                         : handle.toString();
        m_bus.connect(service, m_session, sessionInterface, QStringLiteral("Closed"), this,
                      SLOT(onSessionClosed(QDBusMessage)));

        QList<DBusShortcut> shortcuts;
        for (const auto &[id, keys] : wanted) {
            const PortalShortcut names = m_describe(id);
            QVariantMap options{{QStringLiteral("description"), names.description}};
            if (const auto trigger = shortcut_keys::toPortalTrigger(keys)) {
                options.insert(QStringLiteral("preferred_trigger"), *trigger);
            }
            shortcuts.append({names.id, options});
        }
        const QString bindToken = nextToken();
        QDBusMessage bindCall = QDBusMessage::createMethodCall(service, objectPath, interfaceName,
                                                               QStringLiteral("BindShortcuts"));
        bindCall << QVariant::fromValue(QDBusObjectPath(m_session))
                 << QVariant::fromValue(shortcuts) << parentWindow()
                 << QVariantMap{{QStringLiteral("handle_token"), bindToken}};
        request(bindCall, bindToken, [this, wanted, session = m_session](const Answer &bound) {
            std::map<int, ShortcutStatus> results;
            if (m_session != session) {
                // The desktop ended the session while it was binding.
                for (const auto &[id, keys] : wanted) {
                    results[id] = {ShortcutState::Unavailable, ShortcutProblem::SessionEnded, {}};
                }
            } else if (bound.ok()) {
                results = readBound(wanted, bound.results.value(QStringLiteral("shortcuts")));
            } else {
                qCWarning(lcShortcuts)
                    << "the portal bound nothing:" << bound.response << bound.error;
                for (const auto &[id, keys] : wanted) {
                    results[id] = bound.failure();
                }
            }
            finish(wanted, std::move(results));
        });
    });
}

void PortalShortcutBackend::finish(const Shortcuts &wanted, std::map<int, ShortcutStatus> results)
{
    m_busy = false;
    // A session that did not open is tried again at the next grab; a bound one (even where the
    // user refused everything) stands until the combinations change.
    m_bound = m_session.isEmpty() ? Shortcuts() : wanted;
    m_results = m_session.isEmpty() ? std::map<int, ShortcutStatus>() : results;
    for (const auto &[id, status] : results) {
        const auto desired = m_desired.find(id);
        if (desired != m_desired.end() && desired->second == wanted.at(id)) {
            Q_EMIT statusChanged(id, status);
        }
    }
    if (m_desired != wanted) {
        scheduleFlush();
    }
}

std::map<int, ShortcutStatus> PortalShortcutBackend::readBound(const Shortcuts &asked,
                                                               const QVariant &list) const
{
    const std::map<QString, QVariantMap> bound = readShortcutList(list);
    std::map<int, ShortcutStatus> results;
    for (const auto &[id, keys] : asked) {
        const auto found = bound.find(m_describe(id).id);
        if (found == bound.end()) {
            results[id] = {ShortcutState::Unavailable, ShortcutProblem::RefusedByDesktop, {}};
        } else {
            results[id] = {ShortcutState::Registered, ShortcutProblem::None,
                           found->second.value(QStringLiteral("trigger_description")).toString()};
        }
    }
    return results;
}

int PortalShortcutBackend::idOf(const QString &portalId) const
{
    for (const auto &[id, keys] : m_bound) {
        if (m_describe(id).id == portalId) {
            return id;
        }
    }
    return -1;
}

void PortalShortcutBackend::onActivated(const QDBusMessage &message)
{
    const QVariantList arguments = message.arguments();
    if (arguments.size() < 2 || m_session.isEmpty() ||
        arguments.at(0).value<QDBusObjectPath>().path() != m_session) {
        return;
    }
    const int id = idOf(arguments.at(1).toString());
    const auto result = m_results.find(id);
    if (result != m_results.end() && result->second.state == ShortcutState::Registered) {
        Q_EMIT activated(id);
    }
}

void PortalShortcutBackend::onShortcutsChanged(const QDBusMessage &message)
{
    const QVariantList arguments = message.arguments();
    if (arguments.size() < 2 || m_busy || m_session.isEmpty() ||
        arguments.at(0).value<QDBusObjectPath>().path() != m_session) {
        return;
    }
    // The user chose other triggers (or took some away) in the desktop's settings.
    m_results = readBound(m_bound, arguments.at(1));
    for (const auto &[id, status] : m_results) {
        Q_EMIT statusChanged(id, status);
    }
}

void PortalShortcutBackend::onSessionClosed(const QDBusMessage &message)
{
    if (message.path() != m_session) {
        return;
    }
    qCInfo(lcShortcuts) << "the desktop closed our shortcuts session";
    m_bus.disconnect(service, m_session, sessionInterface, QStringLiteral("Closed"), this,
                     SLOT(onSessionClosed(QDBusMessage)));
    m_session.clear();
    const Shortcuts bound = std::exchange(m_bound, {});
    m_results.clear();
    // Nothing is bound any more; the next look at the settings binds again.
    for (const auto &[id, keys] : bound) {
        Q_EMIT statusChanged(id, {ShortcutState::Unavailable, ShortcutProblem::SessionEnded, {}});
    }
}

#include "global_shortcuts_portal.moc"
