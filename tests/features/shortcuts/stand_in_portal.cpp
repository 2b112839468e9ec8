// A stand-in for the desktop portal's global shortcuts on a private session bus, written from the
// interface's documentation (version 1): it owns org.freedesktop.portal.Desktop, opens sessions,
// binds the shortcuts it is given with the triggers they prefer, and answers every request through
// a Request object's Response signal, sent to the caller alone and before the reply to the call,
// as a quick portal may. A test steers it through org.quorvanta.test.StandInPortal on the same
// object: press a shortcut, refuse some, cancel the next dialog, change a trigger, end sessions,
// withhold the answers to some methods (as a hung portal does) and give them later, or leave the
// bus while the process keeps running.
//
//   stand_in_portal [--without-global-shortcuts]
//
// With the option it owns the name but offers no global shortcuts, as an older portal does.
// Prints "ready" once the name is owned.

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QDateTime>
#include <QSet>
#include <QTextStream>

#include <map>
#include <utility>

namespace {

const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString shortcutsInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString sessionInterface = QStringLiteral("org.freedesktop.portal.Session");
const QString requestInterface = QStringLiteral("org.freedesktop.portal.Request");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
// Kept apart from the portal's own interfaces so that handleMessage can exempt it from
// withholding; a test can always reach the controls.
const QString controlInterface = QStringLiteral("org.quorvanta.test.StandInPortal");

// One entry of the a(sa{sv}) lists that BindShortcuts receives and that responses and
// ShortcutsChanged send back.
struct Shortcut {
    QString id;
    QVariantMap options;
};

// Writes the (sa{sv}) structure. The order of the fields must match the reading operator below and
// the signature that bindShortcuts checks.
QDBusArgument &operator<<(QDBusArgument &argument, const Shortcut &shortcut)
{
    argument.beginStructure();
    argument << shortcut.id << shortcut.options;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, Shortcut &shortcut)
{
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.options;
    argument.endStructure();
    return argument;
}

/// An a{sv} argument: a message handled by hand carries it still marshalled.
QVariantMap options(const QVariant &argument)
{
    // A missing argument arrives as an invalid QVariant and gives an empty map, so callers find an
    // empty token and answer with an error.
    return argument.canConvert<QDBusArgument>() ? qdbus_cast<QVariantMap>(argument)
                                                : argument.toMap();
}

} // namespace

// Has to stand at global scope, which is why the unnamed namespace is closed before it and opened
// again after it.
Q_DECLARE_METATYPE(Shortcut)

namespace {

// Receives the messages for the portal path and the paths below it in handleMessage, and sends
// replies by hand through m_bus. CreateSession adds an entry to m_sessions, BindShortcuts fills
// it, and the control methods read or change the same entries to send signals to their owners. The
// flags set by Refuse, CancelNextBind and Withhold shape how later calls are answered.
class StandInPortal final : public QDBusVirtualObject
{
public:
    StandInPortal(QDBusConnection bus, bool globalShortcuts)
        : m_bus(bus)
        , m_globalShortcuts(globalShortcuts)
    {}

    QString introspect(const QString &path) const override
    {
        // An empty description makes the interface absent from introspection, both for session
        // paths and when global shortcuts are switched off.
        if (path != portalPath || !m_globalShortcuts) {
            return {};
        }
        return QStringLiteral(R"xml(<interface name="org.freedesktop.portal.GlobalShortcuts">
  <method name="CreateSession"><arg type="a{sv}" direction="in"/><arg type="o" direction="out"/></method>
  <method name="BindShortcuts"><arg type="o" direction="in"/><arg type="a(sa{sv})" direction="in"/><arg type="s" direction="in"/><arg type="a{sv}" direction="in"/><arg type="o" direction="out"/></method>
  <method name="ListShortcuts"><arg type="o" direction="in"/><arg type="a{sv}" direction="in"/><arg type="o" direction="out"/></method>
  <signal name="Activated"><arg type="o"/><arg type="s"/><arg type="t"/><arg type="a{sv}"/></signal>
  <signal name="Deactivated"><arg type="o"/><arg type="s"/><arg type="t"/><arg type="a{sv}"/></signal>
  <signal name="ShortcutsChanged"><arg type="o"/><arg type="a(sa{sv})"/></signal>
  <property name="version" type="u" access="read"/>
</interface>
)xml");
    }

    // Returns true when the message has been dealt with, which includes holding it back. The
    // withheld check has to come first so that it also covers property reads and Close.
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &) override
    {
        const QString interface = message.interface();
        const QString member = message.member();
        if (interface != controlInterface && m_withheld.contains(member)) {
            // Neither a reply nor a Response: the caller hears nothing until AnswerWithheld.
            m_log << QStringLiteral("withheld ") + member;
            // Kept whole, because the answer sent later needs the sender and serial of the
            // original call. Returning true stops the bus library from sending an error of its
            // own.
            m_held.append(message);
            return true;
        }
        // Comes before the check for global shortcuts, so a version query is answered with an
        // error from properties when they are switched off.
        if (interface == propertiesInterface) {
            return properties(message);
        }
        if (interface == controlInterface && message.path() == portalPath) {
            return control(message);
        }
        if (interface == sessionInterface && member == QLatin1StringView("Close")) {
            m_log << QStringLiteral("Close ") + message.path();
            // Erasing an unknown path does nothing, so closing a session twice still gets a normal
            // reply.
            m_sessions.erase(message.path());
            m_bus.send(message.createReply());
            return true;
        }
        // Without global shortcuts these calls fall through to the false below and the caller gets
        // an error.
        if (interface == shortcutsInterface && m_globalShortcuts && message.path() == portalPath) {
            if (member == QLatin1StringView("CreateSession")) {
                return createSession(message);
            }
            if (member == QLatin1StringView("BindShortcuts")) {
                return bindShortcuts(message);
            }
            if (member == QLatin1StringView("ListShortcuts")) {
                return listShortcuts(message);
            }
        }
        return false; // the bus library answers with an unknown-method error
    }

private:
    struct Session {
        // The unique bus name of the creator. Signals are addressed to it, and only this caller
        // may bind shortcuts in the session.
        QString owner;
        // The shortcuts accepted by the last successful bind, with their current trigger
        // descriptions.
        QList<Shortcut> bound;
    };

    // Ends a call with an error reply and no Response signal. It returns true because the call has
    // been answered, so handlers can return its result directly.
    bool fail(const QDBusMessage &message, const QString &text)
    {
        m_log << QStringLiteral("error ") + message.member() + QLatin1Char(' ') + text;
        m_bus.send(message.createErrorReply(
            QStringLiteral("org.freedesktop.portal.Error.InvalidArgument"), text));
        return true;
    }

    /// The request object's path, as the portal builds it from the caller's name and token.
    static QString requestPath(const QDBusMessage &message, const QString &token)
    {
        // A caller ":1.42" with token "t" gets the path ending in "request/1_42/t". The caller can
        // work this out itself and listen for the Response before it makes the call.
        QString sender = message.service().mid(1);
        sender.replace(QLatin1Char('.'), QLatin1Char('_'));
        return QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
    }

    /// Answers through the Request object first, then replies to the call with its path.
    void respond(const QDBusMessage &message, const QString &path, uint response,
                 const QVariantMap &results)
    {
        QDBusMessage signal = QDBusMessage::createTargetedSignal(
            message.service(), path, requestInterface, QStringLiteral("Response"));
        signal << response << results;
        // Sent before the reply, so a caller that subscribes only after reading the returned path
        // misses it. The response is 0 for success and 1 for a cancelled dialog.
        m_bus.send(signal);
        m_bus.send(message.createReply(QVariant::fromValue(QDBusObjectPath(path))));
    }

    static QVariant shortcutList(const QList<Shortcut> &shortcuts)
    {
        // Can only be marshalled because main registers both Shortcut and its list type with
        // QtDBus.
        return QVariant::fromValue(shortcuts);
    }

    bool createSession(const QDBusMessage &message)
    {
        // The leading :: is needed, since the variable being declared hides the function of the
        // same name.
        const QVariantMap options = ::options(message.arguments().value(0));
        const QString token = options.value(QStringLiteral("handle_token")).toString();
        const QString sessionToken =
            options.value(QStringLiteral("session_handle_token")).toString();
        if (token.isEmpty() || sessionToken.isEmpty()) {
            return fail(message, QStringLiteral("handle_token and session_handle_token wanted"));
        }
        QString sender = message.service().mid(1);
        sender.replace(QLatin1Char('.'), QLatin1Char('_'));
        const QString session = QStringLiteral("/org/freedesktop/portal/desktop/session/%1/%2")
                                    .arg(sender, sessionToken);
        // Using the same session token again from the same caller replaces the entry, and its
        // bound shortcuts are gone.
        m_sessions[session] = Session{message.service(), {}};
        m_log << QStringLiteral("CreateSession ") + session;
        respond(message, requestPath(message, token), 0,
                {{QStringLiteral("session_handle"), session}});
        return true;
    }

    bool bindShortcuts(const QDBusMessage &message)
    {
        const QVariantList arguments = message.arguments();
        // Both count and types are checked here, so the fixed indexes and casts below always find
        // what they expect.
        if (arguments.size() != 4 || message.signature() != QLatin1StringView("oa(sa{sv})sa{sv}")) {
            return fail(message, QStringLiteral("signature ") + message.signature());
        }
        const QString session = arguments.at(0).value<QDBusObjectPath>().path();
        const auto found = m_sessions.find(session);
        // A session created by another caller is reported just like one that does not exist.
        if (found == m_sessions.end() || found->second.owner != message.service()) {
            return fail(message, QStringLiteral("no such session ") + session);
        }
        const auto given = qdbus_cast<QList<Shortcut>>(arguments.at(1).value<QDBusArgument>());
        const QString parent = arguments.at(2).toString();
        const QString token =
            options(arguments.at(3)).value(QStringLiteral("handle_token")).toString();
        if (token.isEmpty()) {
            return fail(message, QStringLiteral("handle_token wanted"));
        }
        // Holds what the caller asked for, refused shortcuts included; bound holds only what it is
        // given.
        QStringList asked;
        QList<Shortcut> bound;
        for (const Shortcut &shortcut : given) {
            const QString description =
                shortcut.options.value(QStringLiteral("description")).toString();
            const QString trigger =
                shortcut.options.value(QStringLiteral("preferred_trigger")).toString();
            if (description.isEmpty()) {
                // One entry without a description fails the whole call. Nothing has been stored
                // yet, so the session keeps its earlier shortcuts and a pending cancel stays
                // pending.
                return fail(message, QStringLiteral("no description for ") + shortcut.id);
            }
            // An id "start" with trigger "CTRL+s" and description "Start" is logged as
            // "start=CTRL+s|Start". Tests that read the log depend on this form.
            asked << shortcut.id + QLatin1Char('=') + trigger + QLatin1Char('|') + description;
            // A refused shortcut is simply left out of the answer, and the bind still succeeds
            // with code 0 for the rest.
            if (!m_refused.contains(shortcut.id)) {
                // The preferred trigger is handed back unchanged as the description of the real
                // one, and is empty if the caller gave none.
                bound.append({shortcut.id,
                              {{QStringLiteral("description"), description},
                               {QStringLiteral("trigger_description"), trigger}}});
            }
        }
        // Logged before the cancel check, so a cancelled bind shows up too. The three-string arg
        // fills the places in one pass, so a "%1" in a description is not replaced.
        m_log << QStringLiteral("BindShortcuts %1 parent=%2 %3")
                     .arg(session, parent, asked.join(QLatin1Char(',')));
        // Reads and clears the flag in one step, so just one bind is cancelled. The session stays
        // open with the shortcuts it had before.
        if (std::exchange(m_cancelNext, false)) {
            respond(message, requestPath(message, token), 1, {});
            return true;
        }
        // Replaces the earlier list instead of adding to it.
        found->second.bound = bound;
        respond(message, requestPath(message, token), 0,
                {{QStringLiteral("shortcuts"), shortcutList(bound)}});
        return true;
    }

    bool listShortcuts(const QDBusMessage &message)
    {
        const QString session = message.arguments().value(0).value<QDBusObjectPath>().path();
        const QString token =
            options(message.arguments().value(1)).value(QStringLiteral("handle_token")).toString();
        const auto found = m_sessions.find(session);
        if (found == m_sessions.end() || token.isEmpty()) {
            return fail(message, QStringLiteral("no such session ") + session);
        }
        respond(message, requestPath(message, token), 0,
                {{QStringLiteral("shortcuts"), shortcutList(found->second.bound)}});
        return true;
    }

    bool properties(const QDBusMessage &message)
    {
        const QString interface = message.arguments().value(0).toString();
        // Checks the interface named in the argument, not the one the message was sent to, which
        // is the general properties interface.
        if (interface != shortcutsInterface || !m_globalShortcuts) {
            m_bus.send(message.createErrorReply(
                QStringLiteral("org.freedesktop.DBus.Error.UnknownInterface"),
                QStringLiteral("no interface ") + interface));
            return true;
        }
        if (message.member() == QLatin1StringView("GetAll")) {
            // GetAll answers with a plain a{sv} map, while Get below must wrap its value in a
            // QDBusVariant to be sent as a variant. The value is a uint because the introspection
            // declares type u.
            m_bus.send(
                message.createReply(QVariantMap{{QStringLiteral("version"), QVariant(uint(1))}}));
        } else if (message.member() == QLatin1StringView("Get") &&
                   message.arguments().value(1).toString() == QLatin1StringView("version")) {
            m_bus.send(message.createReply(QVariant::fromValue(QDBusVariant(uint(1)))));
        } else {
            // Set also ends here, as does Get for a name other than "version".
            m_bus.send(message.createErrorReply(QDBusError::InvalidArgs,
                                                QStringLiteral("no such property")));
        }
        return true;
    }

    void emitTo(const Session &session, const QString &path, const QString &name,
                const QVariantList &arguments)
    {
        QDBusMessage signal =
            QDBusMessage::createTargetedSignal(session.owner, portalPath, shortcutsInterface, name);
        // The session's path goes first in each of these signals, and the given arguments follow
        // it. The signal itself comes from the portal's path, not from the session's.
        signal << QVariant::fromValue(QDBusObjectPath(path));
        for (const QVariant &argument : arguments) {
            signal << argument;
        }
        m_bus.send(signal);
    }

    bool control(const QDBusMessage &message)
    {
        const QString member = message.member();
        const QVariantList arguments = message.arguments();
        QVariant result;
        if (member == QLatin1StringView("Press")) {
            // A press and its release, in every session that has the shortcut bound.
            const QString id = arguments.value(0).toString();
            uint sessions = 0;
            for (const auto &[path, session] : m_sessions) {
                for (const Shortcut &shortcut : session.bound) {
                    if (shortcut.id == id) {
                        // The signature asks for a 64-bit unsigned timestamp (t), hence the cast
                        // to qulonglong.
                        const auto now = qulonglong(QDateTime::currentMSecsSinceEpoch());
                        emitTo(session, path, QStringLiteral("Activated"),
                               {id, now, QVariantMap()});
                        emitTo(session, path, QStringLiteral("Deactivated"),
                               {id, now, QVariantMap()});
                        ++sessions;
                    }
                }
            }
            // The test gets back how many bound entries matched; 0 means that nobody has the
            // shortcut.
            result = sessions;
        } else if (member == QLatin1StringView("Refuse")) {
            const QStringList ids = arguments.value(0).toStringList();
            // Replaces the earlier set, so an empty list lifts all refusals. Shortcuts already
            // bound stay bound, because the set is read only during a bind.
            m_refused = QSet<QString>(ids.begin(), ids.end());
        } else if (member == QLatin1StringView("CancelNextBind")) {
            m_cancelNext = true;
        } else if (member == QLatin1StringView("ChangeTrigger")) {
            // The user picked another trigger in the desktop's settings.
            const QString id = arguments.value(0).toString();
            for (auto &[path, session] : m_sessions) {
                for (Shortcut &shortcut : session.bound) {
                    if (shortcut.id == id) {
                        shortcut.options[QStringLiteral("trigger_description")] =
                            arguments.value(1);
                    }
                }
                // Sent to each session with its full list, even when it does not have the shortcut
                // that changed.
                emitTo(session, path, QStringLiteral("ShortcutsChanged"),
                       {shortcutList(session.bound)});
            }
        } else if (member == QLatin1StringView("EndSessions")) {
            for (const auto &[path, session] : m_sessions) {
                // Closed is sent from the session's own path on the session interface, so emitTo
                // cannot be used here.
                QDBusMessage closed = QDBusMessage::createTargetedSignal(
                    session.owner, path, sessionInterface, QStringLiteral("Closed"));
                closed << QVariantMap();
                m_bus.send(closed);
            }
            // Cleared only after the loop, because the signals need the owners. Later binds in
            // these sessions fail with an error.
            m_sessions.clear();
        } else if (member == QLatin1StringView("Withhold")) {
            // Calls of these methods (e.g. "BindShortcuts", or "Get" for the version) go
            // unanswered from now on.
            const QStringList members = arguments.value(0).toStringList();
            // Only the method name is compared, whichever interface it belongs to. A new list
            // replaces the old one, but calls already held wait for AnswerWithheld.
            m_withheld = QSet<QString>(members.begin(), members.end());
        } else if (member == QLatin1StringView("AnswerWithheld")) {
            // The portal wakes up: what it held is answered now, late, and later calls at once.
            m_withheld.clear();
            const QList<QDBusMessage> held = std::exchange(m_held, {});
            for (const QDBusMessage &call : held) {
                // Calls are replayed in the order they came. The bus library was told that they
                // were handled, so for an unknown method the error has to be sent by hand.
                if (!handleMessage(call, m_bus)) {
                    m_bus.send(call.createErrorReply(QDBusError::UnknownMethod, call.member()));
                }
            }
        } else if (member == QLatin1StringView("LeaveBus")) {
            // The portal goes away (it crashed, or the desktop restarts it); nothing is answered
            // or closed on the way out.
            m_bus.send(message.createReply());
            m_bus.unregisterService(QStringLiteral("org.freedesktop.portal.Desktop"));
            return true;
        } else if (member == QLatin1StringView("Log")) {
            // The entries since the process started; nothing clears the log, so a test has to
            // compare with an earlier reading to see what is new.
            result = m_log;
        } else if (member == QLatin1StringView("Sessions")) {
            QStringList paths;
            for (const auto &[path, session] : m_sessions) {
                paths << path;
            }
            result = paths;
        } else {
            return false;
        }
        // Methods without a result leave the variant invalid and get an empty reply. An empty log
        // or session list is still a valid variant and is sent as an empty list.
        m_bus.send(result.isValid() ? message.createReply(result) : message.createReply());
        return true;
    }

    QDBusConnection m_bus;
    bool m_globalShortcuts;
    // Keyed by session path and kept sorted, so Sessions lists paths in alphabetical order and not
    // in order of creation.
    std::map<QString, Session> m_sessions;
    QSet<QString> m_refused;
    bool m_cancelNext = false;
    QSet<QString> m_withheld;
    QList<QDBusMessage> m_held;
    QStringList m_log;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Both types have to be registered before the first message arrives, as reading and sending
    // shortcut lists depends on it.
    qDBusRegisterMetaType<Shortcut>();
    qDBusRegisterMetaType<QList<Shortcut>>();
    const bool globalShortcuts =
        !app.arguments().contains(QStringLiteral("--without-global-shortcuts"));
    QDBusConnection bus = QDBusConnection::sessionBus();
    StandInPortal portal(bus, globalShortcuts);
    // The object is registered before the name, so a client that sees the name appear finds the
    // object in place. SubPath brings in calls to session paths, which Close needs.
    if (!bus.registerVirtualObject(portalPath, &portal, QDBusConnection::SubPath) ||
        !bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"))) {
        QTextStream(stderr) << "stand_in_portal: " << bus.lastError().message() << '\n';
        return 1;
    }
    // Qt::endl also flushes, so a test waiting on the pipe gets the line at once.
    QTextStream(stdout) << "ready" << Qt::endl;
    return app.exec();
}
