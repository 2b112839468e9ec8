/*
 * Lets other programs on this computer read and steer the session timer over HTTP. The gate checks
 * a request's head first; the HTTP server then routes it to handle(), which checks it again with
 * its body and answers with the state, opens an event stream or passes a command to SessionRemote.
 * Open streams are fed by the remote's stateChanged signal and by a heartbeat each second, both
 * through sendToStreams(). Switch, port and token are kept in the preferences store. restart()
 * builds gate and server together, and stop() takes them down, the server first.
 */
#include "features/remote/control_api.h"

#include "core/clock.h"
#include "features/remote/control_gate.h"
#include "features/remote/control_request.h"
#include "platform/logging.h"
#include "storage/preferences_store.h"

#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QHttpServerResponse>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>

namespace {

using StatusCode = QHttpServerResponder::StatusCode;

// A stream whose reader has stopped reading is dropped once this much waits to be sent.
constexpr qint64 maxStreamBacklog = 64 * 1024;

// The HTTP status goes to reply() separately, so 0 fills its place here.
QByteArray errorJson(const QByteArray &code, const QString &message)
{
    return ControlRequest::errorJson({0, code, message});
}

void reply(QHttpServerResponder &&responder, int status, const QByteArray &json,
           const QByteArray &allow = {})
{
    // Taken before the responder is moved away below. The pointer is a guarded one because the
    // connection may be deleted before the queued call runs.
    QPointer<QTcpSocket> socket = responder.socket();
    QHttpServerResponse response(QByteArrayLiteral("application/json"), json,
                                 static_cast<StatusCode>(status));
    for (const auto &[name, value] : ControlRequest::answerHeaders(status)) {
        response.addHeader(name, value);
    }
    if (!allow.isEmpty()) {
        response.addHeader(QByteArrayLiteral("Allow"), allow);
    }
    response.write(std::move(responder));
    // One answer per connection (see answerHeaders()); closed once the HTTP server is done
    // with this request, and once the answer has gone out.
    QMetaObject::invokeMethod(
        socket,
        [socket] {
            if (socket) {
                socket->disconnectFromHost();
            }
        },
        Qt::QueuedConnection);
}

// Qt's HTTP server logs every request with its headers (the token among them) under
// qt.httpserver when that category is on. Whatever rules the user sets, it stays off; the
// filter before ours still decides everything else.
QLoggingCategory::CategoryFilter previousLogFilter = nullptr;

// Runs the earlier filter first, so that whatever it switches on for these categories is switched
// off again afterwards.
void logFilter(QLoggingCategory *category)
{
    if (previousLogFilter) {
        previousLogFilter(category);
    }
    // Compares only the first 13 characters, the length of "qt.httpserver", so categories whose
    // names go on after it are covered too.
    if (qstrncmp(category->categoryName(), "qt.httpserver", 13) == 0) {
        for (const QtMsgType type : {QtDebugMsg, QtInfoMsg, QtWarningMsg, QtCriticalMsg}) {
            category->setEnabled(type, false);
        }
    }
}

void keepHttpServerLogsOff()
{
    // A static local is initialised once per process, however many ControlApi objects are made.
    // Installing the filter a second time would return logFilter itself as the previous one, and
    // it would then call itself without end.
    static const bool installed = [] {
        previousLogFilter = QLoggingCategory::installFilter(logFilter);
        return true;
    }();
    Q_UNUSED(installed);
}

// Decides whether a stored token is kept. A missing setting arrives as an empty string and does
// not match; text that matches is plain ASCII, so toLatin1() in the constructor loses nothing.
bool validToken(const QString &token)
{
    static const QRegularExpression form(QStringLiteral("^[A-Za-z0-9_-]{43}$"));
    return form.match(token).hasMatch();
}

// Frames one server-sent event, which the blank line ends. The JSON must be a single line, because
// a line break would end the data field; stateJson() writes the compact form for this.
QByteArray streamEvent(const QByteArray &json)
{
    return QByteArrayLiteral("event: state\ndata: ") + json + QByteArrayLiteral("\n\n");
}

} // namespace

// Only the exact stored text "true" switches the API on, so a missing setting leaves it off. The
// log filter is installed before restart() can create a server.
ControlApi::ControlApi(std::shared_ptr<PreferencesStore> store,
                       std::shared_ptr<SessionRemote> remote, std::shared_ptr<Clock> clock,
                       QObject *parent)
    : QObject(parent)
    , m_store(std::move(store))
    , m_remote(std::move(remote))
    , m_requestTimeout(ControlGate::defaultRequestTimeout)
    , m_clock(std::move(clock))
    , m_heartbeat(
          m_clock->createPeriodicTimer(std::chrono::seconds(1), [this] { sendHeartbeat(); }))
{
    keepHttpServerLogsOff();
    m_enabled = m_store->getString(enabledKey) == QLatin1StringView("true");
    // A port edited by hand out of range, or not a number, falls back to the default.
    bool ok = false;
    // A missing setting becomes an empty string, for which toInt() sets ok to false, so it ends at
    // the default as well. The stored text is not corrected here.
    const int port = m_store->getString(portKey).value_or(QString()).toInt(&ok);
    m_port = ok && port >= minPort && port <= maxPort ? port : defaultPort;
    // A missing or damaged token is replaced by a new one, stored once the API is in use (so
    // that merely starting the program writes nothing).
    const QString token = m_store->getString(tokenKey).value_or(QString());
    // False means that the token exists in memory only, until setEnabled(true) or renewToken()
    // stores it.
    m_tokenStored = validToken(token);
    m_token = m_tokenStored ? token.toLatin1() : ControlRequest::newToken();
    if (m_enabled && !m_tokenStored) {
        storeToken();
    }

    connect(m_remote.get(), &SessionRemote::stateChanged, this, &ControlApi::onStateChanged);
    if (m_enabled) {
        restart();
    }
}

// Goes through stop() so that the server is destroyed before the gate, whatever the order of the
// members.
ControlApi::~ControlApi()
{
    stop();
}

// Remembered as well as applied, because each restart() makes a new gate that has to be given the
// value again.
void ControlApi::setRequestTimeout(std::chrono::milliseconds timeout)
{
    m_requestTimeout = timeout;
    if (m_gate) {
        m_gate->setRequestTimeout(timeout);
    }
}

// Counts the pointers that are still set instead of using size(): a socket deleted since the last
// send leaves a null entry until the list is next tidied.
int ControlApi::streamCount() const
{
    int count = 0;
    for (const auto &socket : m_streams) {
        count += socket ? 1 : 0;
    }
    return count;
}

// The switch stays on even when listening fails; m_status then tells why nothing is served. Saving
// runs on its own and does not hold up the start or stop.
void ControlApi::setEnabled(bool enabled)
{
    if (enabled == m_enabled) {
        return;
    }
    m_enabled = enabled;
    save(enabledKey, enabled ? QStringLiteral("true") : QStringLiteral("false"));
    if (enabled && !m_tokenStored) {
        storeToken();
    }
    if (enabled) {
        restart();
    } else {
        stop();
    }
    Q_EMIT changed();
}

// The result says whether the port is in range, not whether listening on it worked, which shows in
// m_status.
bool ControlApi::setPort(int port)
{
    if (port < minPort || port > maxPort) {
        return false;
    }
    // Setting the same port again after a failure is a retry, for example once another program has
    // released it. While the API is listening or off it does nothing, as a restart would cut the
    // open streams.
    if (port == m_port && m_status != Status::PortInUse && m_status != Status::Failed) {
        return true;
    }
    m_port = port;
    save(portKey, QString::number(port));
    if (m_enabled) {
        restart();
    }
    Q_EMIT changed();
    return true;
}

void ControlApi::renewToken()
{
    // No restart is needed: server() passes the current token to each check, so the next request
    // must already carry the new one.
    m_token = ControlRequest::newToken();
    storeToken();
    // Streams opened with the old token end with it.
    for (const auto &socket : std::exchange(m_streams, {})) {
        if (socket) {
            socket->disconnectFromHost();
        }
    }
    // No stream is left to feed; the next openStream() starts the heartbeat again.
    m_heartbeat->stop();
    Q_EMIT changed();
}

// The flag means that a write has been asked for, so setEnabled() does not ask again; how the
// write ended shows in m_saveFailed.
void ControlApi::storeToken()
{
    m_tokenStored = true;
    save(tokenKey, QString::fromLatin1(m_token));
}

// Key and value are taken by value because the coroutine may outlive the caller's temporaries,
// such as the text of a port number. The object itself may be gone when the write ends, hence the
// guard before any member is touched.
QCoro::Task<> ControlApi::save(QString key, QString value)
{
    const QPointer<ControlApi> guard(this);
    const auto written = co_await m_store->setString(key, value);
    if (!guard) {
        co_return;
    }
    const bool failed = written != PreferencesStore::WriteStatus::ok;
    // Only a switch between success and failure is announced: two failed writes in a row emit
    // changed() once. settingStored() follows a failed write too.
    if (failed != m_saveFailed) {
        m_saveFailed = failed;
        Q_EMIT changed();
    }
    Q_EMIT settingStored();
}

void ControlApi::stop()
{
    // Only the pointers are dropped here; the connections end with the server below. Calling this
    // while nothing runs is fine, as restart() does on the first start.
    m_streams.clear();
    m_heartbeat->stop();
    if (m_server) {
        // The server first: it owns the listening sockets and their connections.
        m_server.reset();
        qCInfo(lcControl) << "remote control stopped";
    }
    m_gate.reset();
    m_status = Status::Off;
    m_errorDetail.clear();
}

void ControlApi::restart()
{
    // The old listeners must be gone first, or a restart on the same port would collide with our
    // own sockets.
    stop();
    // Our own listening sockets: so that a port in use is told apart from other failures, that
    // only the loopback is ever opened, and that each request's head is checked before Qt's
    // server reads any further.
    auto gate = std::make_unique<ControlGate>([this](const ControlRequest::Headers &headers) {
        // Only the head has arrived at this point, so the body is passed as empty and handle()
        // repeats the check with the real one.
        return ControlRequest::check(headers, {}, server());
    });
    gate->setRequestTimeout(m_requestTimeout);
    if (!gate->listen(quint16(m_port))) {
        m_status = gate->error() == QAbstractSocket::AddressInUseError ? Status::PortInUse
                                                                       : Status::Failed;
        m_errorDetail = gate->errorString();
        qCWarning(lcControl) << "remote control cannot listen on port" << m_port << m_errorDetail;
        return;
    }

    auto server = std::make_unique<QHttpServer>();
    // Routes name no method, so a wrong one still reaches handle() and gets our own 405 after the
    // checks. The handlers keep only this object and the endpoint; the reference to the local
    // server is used just while the routes are added.
    const auto route = [this, &server](const char *path, Endpoint endpoint) {
        server->route(
            QString::fromLatin1(path),
            [this, endpoint](const QHttpServerRequest &request, QHttpServerResponder &&responder) {
                handle(endpoint, request, std::move(responder));
            });
    };
    route("/v1/state", Endpoint::State);
    route("/v1/events", Endpoint::Events);
    route("/v1/start", Endpoint::Start);
    route("/v1/pause", Endpoint::Pause);
    route("/v1/resume", Endpoint::Resume);
    route("/v1/skip", Endpoint::Skip);
    // Unknown addresses pass the same checks first, so a foreign page learns nothing from them.
    server->setMissingHandler(
        [this](const QHttpServerRequest &request, QHttpServerResponder &&responder) {
            handle(Endpoint::Unknown, request, std::move(responder));
        });
    for (QTcpServer *listener : gate->servers()) {
        server->bind(listener);
    }
    m_server = std::move(server);
    m_gate = std::move(gate);
    m_status = Status::Listening;
    qCInfo(lcControl) << "remote control listening on port" << m_port << "of 127.0.0.1"
                      << (m_gate->listensOnIpv6() ? "and ::1" : "(no IPv6 loopback)");
}

// Built anew for each check, so that a renewed token counts at once. Without a gate, IPv6 is
// reported as not listened on.
ControlRequest::Server ControlApi::server() const
{
    return {quint16(m_port), m_gate && m_gate->listensOnIpv6(), m_token};
}

// The order of the answers matters: a refusal comes first, then 404, then 405. A POST to /v1/state
// that passes the checks gets 405 with "Allow: GET", while an unknown path gets 404 whatever its
// method.
void ControlApi::handle(Endpoint endpoint, const QHttpServerRequest &request,
                        QHttpServerResponder &&responder)
{
    if (const auto refusal = ControlRequest::check(request.headers(), request.body(), server())) {
        qCDebug(lcControl) << "refused" << request.url().path() << refusal->status << refusal->code;
        reply(std::move(responder), refusal->status, errorJson(refusal->code, refusal->message));
        return;
    }
    const bool reading = endpoint == Endpoint::State || endpoint == Endpoint::Events;
    const auto expected =
        reading ? QHttpServerRequest::Method::Get : QHttpServerRequest::Method::Post;
    if (endpoint == Endpoint::Unknown) {
        reply(std::move(responder), 404,
              errorJson("not_found", QStringLiteral("No such endpoint. See /v1/state.")));
        return;
    }
    if (request.method() != expected) {
        reply(std::move(responder), 405,
              errorJson("method_not_allowed",
                        reading ? QStringLiteral("Use GET.") : QStringLiteral("Use POST.")),
              reading ? QByteArrayLiteral("GET") : QByteArrayLiteral("POST"));
        return;
    }
    switch (endpoint) {
    case Endpoint::State:
        reply(std::move(responder), 200, stateJson(m_remote->snapshot()));
        return;
    case Endpoint::Events:
        openStream(std::move(responder));
        return;
    default:
        command(endpoint, std::move(responder));
        return;
    }
}

void ControlApi::command(Endpoint endpoint, QHttpServerResponder &&responder)
{
    // Read before the command acts, because the "not_now" message names the state that the command
    // met.
    const SessionRemote::Status before = m_remote->snapshot().status;
    SessionRemote::Outcome outcome = SessionRemote::Outcome::NotNow;
    QString verb;
    switch (endpoint) {
    case Endpoint::Start:
        outcome = m_remote->start();
        verb = QStringLiteral("start");
        break;
    case Endpoint::Pause:
        outcome = m_remote->pause();
        verb = QStringLiteral("pause");
        break;
    case Endpoint::Resume:
        outcome = m_remote->resume();
        verb = QStringLiteral("resume");
        break;
    case Endpoint::Skip:
        outcome = m_remote->skip();
        verb = QStringLiteral("skip");
        break;
    default:
        break;
    }
    switch (outcome) {
    case SessionRemote::Outcome::Done: {
        // Read again so that the answer shows the command's effect. The correction below changes
        // only this copy; open streams go on reporting what the remote itself says.
        SessionRemote::Snapshot after = m_remote->snapshot();
        // A resumed phase runs from this moment; the screen shows it at its next tick, 100 ms
        // on, and the answer should not say "paused" meanwhile.
        if (endpoint == Endpoint::Resume && after.status == SessionRemote::Status::Paused) {
            after.status = SessionRemote::Status::Running;
        }
        reply(std::move(responder), 200, stateJson(after));
        return;
    }
    case SessionRemote::Outcome::NoSession:
        reply(std::move(responder), 409,
              errorJson("no_session", QStringLiteral("No timer is open. Open a configuration's "
                                                     "timer in quorvanta first.")));
        return;
    case SessionRemote::Outcome::NotNow:
        reply(std::move(responder), 409,
              errorJson("not_now", QStringLiteral("The timer cannot %1 while it is %2.")
                                       .arg(verb, SessionRemote::statusName(before))));
        return;
    }
}

void ControlApi::openStream(QHttpServerResponder &&responder)
{
    if (streamCount() >= maxStreams) {
        reply(std::move(responder), 503,
              errorJson("too_many_streams", QStringLiteral("Too many event streams are open.")));
        return;
    }
    QTcpSocket *socket = responder.socket();
    responder.writeStatusLine(StatusCode::Ok);
    responder.writeHeader(QByteArrayLiteral("Content-Type"),
                          QByteArrayLiteral("text/event-stream"));
    // No length: the stream ends when either side closes the connection.
    for (const auto &[name, value] : ControlRequest::answerHeaders(200)) {
        responder.writeHeader(name, value);
    }
    // The current state goes out at once, so a new reader need not wait for a change or the next
    // heartbeat.
    const QByteArray json = stateJson(m_remote->snapshot());
    responder.writeBody(streamEvent(json));

    m_gate->holdOpen(socket);
    // Entries of deleted sockets are removed first, or they would count in the size tested below.
    m_streams.removeAll(nullptr);
    m_streams.append(socket);
    // Later streams share the running heartbeat. They must not replace m_lastEvent either: if the
    // state had just changed, onStateChanged() would take it as already sent, and the earlier
    // streams would miss it until the next heartbeat.
    if (m_streams.size() == 1) {
        m_lastEvent = json;
        m_heartbeat->start();
    }
}

void ControlApi::sendToStreams(const QByteArray &json)
{
    const QByteArray event = streamEvent(json);
    for (const auto &socket : std::as_const(m_streams)) {
        if (!socket || socket->state() != QAbstractSocket::ConnectedState) {
            continue;
        }
        if (socket->bytesToWrite() > maxStreamBacklog) {
            // abort() drops the unsent data and closes at once; disconnectFromHost() would first
            // wait for a reader that no longer reads.
            socket->abort();
            continue;
        }
        socket->write(event);
    }
    // Tidied after the loop, so the list does not change while it is walked. This also catches the
    // sockets just aborted, which are no longer connected.
    m_streams.removeIf([](const QPointer<QTcpSocket> &socket) {
        return !socket || socket->state() != QAbstractSocket::ConnectedState;
    });
    if (m_streams.isEmpty()) {
        m_heartbeat->stop();
    }
}

void ControlApi::onStateChanged()
{
    // Without readers no snapshot is taken. m_lastEvent may grow stale meanwhile, as the first new
    // stream sets it afresh.
    if (m_streams.isEmpty()) {
        return;
    }
    // The screen reports more often than its numbers change; only a change is sent.
    const QByteArray json = stateJson(m_remote->snapshot());
    if (json == m_lastEvent) {
        return;
    }
    m_lastEvent = json;
    sendToStreams(json);
}

// Sends even when nothing has changed, so closed connections are also cleared from the list while
// the timer stands still. Updating m_lastEvent keeps onStateChanged() from sending the same text
// again.
void ControlApi::sendHeartbeat()
{
    m_lastEvent = stateJson(m_remote->snapshot());
    sendToStreams(m_lastEvent);
}

// QJsonObject keeps its keys sorted, so equal snapshots give equal bytes, which the comparison in
// onStateChanged() relies on. Without a session the configuration name is null; the other values
// are passed on as the snapshot holds them.
QByteArray ControlApi::stateJson(const SessionRemote::Snapshot &snapshot)
{
    using Status = SessionRemote::Status;
    const bool session = snapshot.status != Status::NoSession;
    QJsonObject state{
        {QStringLiteral("status"), SessionRemote::statusName(snapshot.status)},
        {QStringLiteral("running"), snapshot.status == Status::Running},
        {QStringLiteral("paused"), snapshot.status == Status::Paused},
        {QStringLiteral("finished"), snapshot.status == Status::Finished},
        {QStringLiteral("configName"),
         session ? QJsonValue(snapshot.configName) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("phase"), snapshot.phase},
        {QStringLiteral("round"), snapshot.round},
        {QStringLiteral("remainingSec"), snapshot.remainingSec},
        {QStringLiteral("totalSec"), snapshot.totalSec},
    };
    return QJsonDocument(state).toJson(QJsonDocument::Compact);
}

const Provider<ControlApi>
    controlApiProvider("controlApiProvider", [](ProviderContainer &container) {
        // Creating the object may already open the port, when the stored switch is on.
        return std::make_shared<ControlApi>(container.read(sharedPreferencesProvider),
                                            container.read(sessionRemoteProvider),
                                            container.read(clockProvider));
    });
