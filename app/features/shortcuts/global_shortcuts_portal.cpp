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
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace {

const QString requestInterface = QStringLiteral("org.freedesktop.portal.Request");
const QString sessionInterface = QStringLiteral("org.freedesktop.portal.Session");
const QString shortcutsSignature = QStringLiteral("a(sa{sv})");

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
/// back-end: when the back-end goes, an answer still on its way is dropped with it. When the
/// time is up, `done` hears so at once, and again should the Response still come.
class PortalRequest final : public QObject
{
    Q_OBJECT

public:
    using Done = std::function<void(uint response, const QVariantMap &results, const QString &,
                                    bool timedOut)>;

    PortalRequest(const QDBusConnection &bus, Done done, std::chrono::milliseconds timeout,
                  QObject *parent)
        : QObject(parent)
        , m_bus(bus)
        , m_done(std::move(done))
    {
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            m_timedOut = true;
            m_done(2, {}, {}, true);
        });
        m_timer.start(timeout);
    }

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

    /// The call itself failed: no Response will come. Once the time is up, that was said.
    void fail(const QString &error)
    {
        if (m_timedOut) {
            unfollow();
            m_done = nullptr;
            deleteLater();
            return;
        }
        finish(2, {}, error);
    }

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
        m_timer.stop();
        const Done done = std::exchange(m_done, nullptr);
        deleteLater();
        done(response, results, error, false);
    }

    QDBusConnection m_bus;
    Done m_done;
    QString m_path;
    QTimer m_timer;
    bool m_timedOut = false;
};

struct PortalShortcutBackend::Answer {
    uint response = 2; // 0 done, 1 cancelled by the user, 2 ended otherwise
    QVariantMap results;
    QString error;         // the call itself failed
    bool timedOut = false; // no answer in time; the Response may still follow

    bool ok() const { return response == 0 && error.isEmpty() && !timedOut; }
    /// What a failed request means for each shortcut it was about.
    ShortcutStatus failure() const
    {
        if (timedOut) {
            return {ShortcutState::Unavailable, ShortcutProblem::NoAnswer, {}};
        }
        if (!error.isEmpty()) {
            return {ShortcutState::Unavailable, ShortcutProblem::SystemError, error};
        }
        // A refusal in the desktop's dialog, or the desktop's own.
        return {ShortcutState::Unavailable, ShortcutProblem::RefusedByDesktop, {}};
    }
};

PortalShortcutBackend::PortalShortcutBackend(const QDBusConnection &bus, Describe describe,
                                             QObject *parent)
    : GlobalShortcutBackend(parent)
    , m_bus(bus)
    , m_describe(std::move(describe))
    , m_portalWatcher(service, bus, QDBusServiceWatcher::WatchForOwnerChange)
{
    connect(&m_portalWatcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            &PortalShortcutBackend::onPortalOwnerChanged);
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
    if (m_busy && !m_desired.empty()) {
        return; // the answer on its way (or its time running out) looks again
    }
    if (!m_busy && !m_session.isEmpty() && m_desired == m_bound) {
        return;
    }
    // The keys are released, or others wanted: the desktop gets the session back now, even one
    // it has not finished binding.
    abandon();
    if (!m_desired.empty()) {
        bind(m_desired);
    }
}

void PortalShortcutBackend::abandon()
{
    ++m_attempt;
    m_busy = false;
    closeSession();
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
        [done = std::move(done)](uint response, const QVariantMap &results, const QString &error,
                                 bool timedOut) {
            done(Answer{response, results, error, timedOut});
        },
        m_timeout, this);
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
    const int attempt = ++m_attempt;
    const QString token = nextToken();
    QDBusMessage create = QDBusMessage::createMethodCall(service, objectPath, interfaceName,
                                                         QStringLiteral("CreateSession"));
    create << QVariantMap{{QStringLiteral("handle_token"), token},
                          {QStringLiteral("session_handle_token"), nextToken()}};
    request(create, token, [this, wanted, attempt](const Answer &created) {
        // Version 1 of the interface says a string; an object path means the same.
        const QVariant handle = created.results.value(QStringLiteral("session_handle"));
        const QString session = handle.canConvert<QDBusObjectPath>()
                                    ? handle.value<QDBusObjectPath>().path()
                                    : handle.toString();
        if (attempt != m_attempt) {
            // Given up meanwhile: a session that opened late goes straight back.
            if (created.ok() && !session.isEmpty()) {
                m_bus.send(QDBusMessage::createMethodCall(service, session, sessionInterface,
                                                          QStringLiteral("Close")));
            }
            return;
        }
        if (!created.ok()) {
            qCWarning(lcShortcuts) << "the portal opened no session:" << created.response
                                   << created.error << (created.timedOut ? "(no answer)" : "");
            std::map<int, ShortcutStatus> results;
            for (const auto &[id, keys] : wanted) {
                results[id] = created.failure();
            }
            finish(wanted, std::move(results));
            return;
        }
        // A late answer takes the binding up again where nothing has changed since.
        m_busy = true;
        m_session = session;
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
        request(
            bindCall, bindToken, [this, wanted, attempt, session = m_session](const Answer &bound) {
                if (attempt != m_attempt) {
                    return; // given up, and its session closed
                }
                std::map<int, ShortcutStatus> results;
                if (m_session != session) {
                    // The desktop ended the session while it was binding.
                    for (const auto &[id, keys] : wanted) {
                        results[id] = {
                            ShortcutState::Unavailable, ShortcutProblem::SessionEnded, {}};
                    }
                } else if (bound.ok()) {
                    results = readBound(wanted, bound.results.value(QStringLiteral("shortcuts")));
                } else {
                    qCWarning(lcShortcuts) << "the portal bound nothing:" << bound.response
                                           << bound.error << (bound.timedOut ? "(no answer)" : "");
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
    // A session that did not open, or did not answer in time, is tried again at the next grab
    // (until then a late answer still counts); a bound one (even where the user refused
    // everything) stands until the combinations change.
    const bool answered = std::none_of(results.begin(), results.end(), [](const auto &result) {
        return result.second.problem == ShortcutProblem::NoAnswer;
    });
    const bool stands = !m_session.isEmpty() && answered;
    m_bound = stands ? wanted : Shortcuts();
    m_results = stands ? results : std::map<int, ShortcutStatus>();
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

void PortalShortcutBackend::onPortalOwnerChanged(const QString &, const QString &oldOwner,
                                                 const QString &)
{
    if (oldOwner.isEmpty()) {
        return; // the portal has just started
    }
    // What the portal held went with it, and nobody is left to close the session with.
    qCInfo(lcShortcuts) << "the desktop portal left the bus";
    ++m_attempt;
    m_busy = false;
    if (!m_session.isEmpty()) {
        m_bus.disconnect(service, m_session, sessionInterface, QStringLiteral("Closed"), this,
                         SLOT(onSessionClosed(QDBusMessage)));
        m_session.clear();
    }
    m_bound.clear();
    m_results.clear();
    // The next look at the settings binds again, with whichever portal is there then.
    for (const auto &[id, keys] : m_desired) {
        Q_EMIT statusChanged(id, {ShortcutState::Unavailable, ShortcutProblem::SessionEnded, {}});
    }
}

DesktopShortcutBackend::DesktopShortcutBackend(const QDBusConnection &bus,
                                               PortalShortcutBackend::Describe describe,
                                               Fallback fallback, std::chrono::milliseconds timeout,
                                               QObject *parent)
    : GlobalShortcutBackend(parent)
{
    QDBusMessage get = QDBusMessage::createMethodCall(
        PortalShortcutBackend::service, PortalShortcutBackend::objectPath,
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << PortalShortcutBackend::interfaceName << QStringLiteral("version");
    // The bus starts the portal where it would start it on demand; the answer comes when it is
    // up, or the call ends with an error (at once where there is no portal).
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(get, int(timeout.count())), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, watcher, bus, describe, fallback, timeout] {
                watcher->deleteLater();
                const QDBusPendingReply<QDBusVariant> reply = *watcher;
                const uint version = reply.isError() ? 0 : reply.value().variant().toUInt();
                if (version == 0) {
                    qCInfo(lcShortcuts)
                        << "the desktop portal has no global shortcuts:" << reply.error().message();
                    choose(fallback ? fallback() : nullptr);
                    return;
                }
                qCInfo(lcShortcuts)
                    << "global shortcuts through the desktop portal, version" << version;
                auto portal = std::make_unique<PortalShortcutBackend>(bus, describe);
                portal->setTimeout(timeout);
                choose(std::move(portal));
            });
}

DesktopShortcutBackend::~DesktopShortcutBackend() = default;

ShortcutStatus DesktopShortcutBackend::grab(int id, QKeyCombination keys)
{
    if (m_chosen) {
        return m_chosen->grab(id, keys);
    }
    return {ShortcutState::Checking, ShortcutProblem::None, {}};
}

void DesktopShortcutBackend::release(int id)
{
    if (m_chosen) {
        m_chosen->release(id);
    }
}

void DesktopShortcutBackend::setHostWindow(QWindow *window)
{
    m_window = window;
    if (m_chosen) {
        m_chosen->setHostWindow(window);
    }
}

ShortcutProblem DesktopShortcutBackend::unavailability() const
{
    return m_chosen ? m_chosen->unavailability() : ShortcutProblem::None;
}

void DesktopShortcutBackend::choose(std::unique_ptr<GlobalShortcutBackend> backend)
{
    m_chosen = backend
                   ? std::move(backend)
                   : std::make_unique<UnavailableShortcutBackend>(ShortcutProblem::NoGlobalKeys);
    connect(m_chosen.get(), &GlobalShortcutBackend::activated, this,
            &GlobalShortcutBackend::activated);
    connect(m_chosen.get(), &GlobalShortcutBackend::keyboardChanged, this,
            &GlobalShortcutBackend::keyboardChanged);
    connect(m_chosen.get(), &GlobalShortcutBackend::statusChanged, this,
            &GlobalShortcutBackend::statusChanged);
    connect(m_chosen.get(), &GlobalShortcutBackend::availabilityChanged, this,
            &GlobalShortcutBackend::availabilityChanged);
    if (m_window) {
        m_chosen->setHostWindow(m_window);
    }
    // The grabs answered Checking are asked for again, of the way chosen.
    Q_EMIT availabilityChanged();
}

#include "global_shortcuts_portal.moc"
