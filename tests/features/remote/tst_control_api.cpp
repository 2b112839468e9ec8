// The control API over the loopback as programs meet it: raw HTTP for the requests a client
// library would not send (foreign Host, duplicated headers, oversized bodies), Qt's network
// access manager for many clients at once, and the event stream during a session on a fake clock.

#include "features/remote/control_api.h"
#include "features/remote/control_request.h"
#include "features/remote/remote_control_screen.h"
#include "features/timer/session_remote.h"
#include "features/timer/timer_screen.h"
#include "shell/providers.h"
#include "storage/preferences_store.h"
#include "support/timer_screen_services.h"

#include <QCoro/QCoroTask>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQmlExtensionPlugin>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <memory>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#include <unistd.h>
#endif

// Runs the real control server and its clients in one process and on one event loop, so the
// helpers wait with Qt Test's spinning waits, during which the server can answer. A Fixture stores
// the settings on a free port and fetches the API; the tests then open a timer screen, send
// commands and move a fake clock by hand. Client makes one connection per request and returns a
// parsed Reply, while RawConnection and EventReader keep a connection open to watch what arrives
// and when it closes. A Fixture has to exist before a test turns to the provider container, and a
// screen has to be open before a command can succeed.
Q_IMPORT_QML_PLUGIN(QuorvantaPlugin)

namespace {

// The tests find this configuration by its id "remote" and expect the name "Demo Day" in the
// state. Its first countdown is 30 seconds and the pause after it 10, numbers the tests below
// count on.
const TimerConfig config = shortSessionConfig(QStringLiteral("remote"), QStringLiteral("Demo Day"));

// Tells whether ::1 can be bound at all. Port 0 lets the system choose a free port, so a port in
// use cannot be the reason for a failure. The probe stops listening as it goes out of scope.
bool hasIpv6Loopback()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHostIPv6, 0);
}

// A port nobody listens on right now, on either loopback address.
quint16 freePort()
{
    // The system picks the IPv4 port and the same number is then tried on ::1. If it is taken
    // there, both servers are dropped and the search starts over with a new number. The returned
    // port is released on return, because the two servers are locals.
    for (;;) {
        QTcpServer v4;
        QTcpServer v6;
        v4.listen(QHostAddress::LocalHost, 0);
        if (!hasIpv6Loopback() || v6.listen(QHostAddress::LocalHostIPv6, v4.serverPort())) {
            return v4.serverPort();
        }
    }
}

// Global because Qt's message handler is a plain function pointer and cannot carry state of its
// own. The test that installs the handler clears the list first.
QStringList capturedMessages;

void captureMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    capturedMessages.append(message);
}

// A status of 0 means that no complete response arrived: either nobody accepted the connection or
// the time ran out. Tests use that value to show that a port is no longer served.
struct Reply {
    int status = 0;
    QByteArray head;
    QByteArray body;
    // A body that is not a JSON object gives an empty object, so a lookup in it yields an empty
    // string or 0 and the comparison in the test fails.
    QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
    bool hasHeader(QByteArrayView name) const
    {
        // The leading line break and the trailing colon make only a whole header name match:
        // "Allow" would not be found inside "Access-Control-Allow-Origin". Both sides are lowered
        // because header names ignore case.
        return head.toLower().contains("\r\n" + name.toByteArray().toLower() + ":");
    }
};

// Sends `raw` on a fresh connection and waits, spinning the event loop the server runs on, for
// a response with a Content-Length.
Reply exchange(quint16 port, const QByteArray &raw,
               const QHostAddress &address = QHostAddress(QHostAddress::LocalHost))
{
    // The socket is new for each call and closes when the function returns, so no request depends
    // on a connection left over from an earlier one.
    QTcpSocket socket;
    socket.connectToHost(address, port);
    // When the port refuses the connection the state never becomes connected, so this waits out
    // the full five seconds before it returns a Reply with status 0.
    if (!QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::ConnectedState; }, 5000)) {
        return {};
    }
    socket.write(raw);
    QByteArray received;
    Reply reply;
    (void)QTest::qWaitFor(
        [&] {
            // The predicate runs again and again, and a response may come in pieces, so the bytes
            // pile up in `received` and the whole of it is parsed afresh each time.
            received += socket.readAll();
            const qsizetype end = received.indexOf("\r\n\r\n");
            if (end < 0) {
                return false;
            }
            // The end is kept two bytes past the found position so that the last header still ends
            // in a line break. The searches for "\r\nname:" and for "\r\nconnection: close\r\n"
            // then work for the last header too.
            reply.head = received.first(end + 2);
            const qsizetype at = reply.head.toLower().indexOf("\r\ncontent-length:");
            // The 17 is the length of "\r\ncontent-length:". For "\r\nContent-Length: 12\r\n" the
            // slice runs from behind the colon to the next line break, giving " 12" and, trimmed,
            // 12. The search for that break starts at `at + 2` to pass over the one before the
            // name. Without the header the length counts as 0 and the head alone completes the
            // reply.
            const qsizetype length =
                at < 0 ? 0
                       : reply.head.mid(at + 17, reply.head.indexOf("\r\n", at + 2) - at - 17)
                             .trimmed()
                             .toLongLong();
            // Four bytes are the blank line's share: with the head ending at 100 and a length of
            // 12, at least 116 bytes must be there before the body is cut out.
            if (received.size() < end + 4 + length) {
                return false;
            }
            reply.body = received.mid(end + 4, length);
            // The status follows the nine characters of "HTTP/1.1 ". It is set last, so it stays 0
            // until head and body are complete.
            reply.status = reply.head.mid(9, 3).toInt();
            return true;
        },
        5000);
    return reply;
}

// Holds copies of the port and token it was made with. A Client created before the token is
// renewed or the port changed goes on using the old values, which the tests rely on to show that
// these no longer work.
class Client
{
public:
    Client(quint16 port, QByteArray token,
           QHostAddress address = QHostAddress(QHostAddress::LocalHost))
        : m_port(port)
        , m_token(std::move(token))
        , m_address(std::move(address))
    {}

    // One request; `extra` headers replace the defaults of the same name, a null value drops
    // one, and a name starting with '+' is sent in addition.
    Reply send(const QByteArray &method, const QByteArray &path, const QByteArray &body = {},
               QList<QPair<QByteArray, QByteArray>> extra = {}) const
    {
        const QByteArray name = m_address.protocol() == QAbstractSocket::IPv6Protocol
                                    ? "[" + m_address.toString().toLatin1() + "]"
                                    : m_address.toString().toLatin1();
        QList<QPair<QByteArray, QByteArray>> headers{
            {"Host", name + ':' + QByteArray::number(m_port)},
            {"Authorization", "Bearer " + m_token},
        };
        for (const auto &[given, value] : extra) {
            // Three cases: {"Host", "localhost"} replaces the default, {"Authorization", null}
            // removes it, and {"+Authorization", "Bearer x"} leaves the default and sends a second
            // one. The name is compared with its exact case, so an override has to be spelled like
            // the default.
            const bool add = given.startsWith('+');
            const QByteArray name = add ? given.mid(1) : given;
            if (!add) {
                headers.removeIf([&](const auto &header) { return header.first == name; });
            }
            // Null and empty differ here: an empty but non-null value is still sent as a header
            // without content.
            if (!value.isNull()) {
                headers.append({name, value});
            }
        }
        QByteArray raw = method + ' ' + path + " HTTP/1.1\r\n";
        for (const auto &[name, value] : headers) {
            raw += name + ": " + value + "\r\n";
        }
        // A POST states its length even when the body is empty, as "Content-Length: 0". A GET
        // without a body sends no such header.
        if (!body.isEmpty() || method == "POST") {
            raw += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
        }
        raw += "\r\n" + body;
        return exchange(m_port, raw, m_address);
    }

    QJsonObject state() const { return send("GET", "/v1/state").json(); }

private:
    quint16 m_port;
    QByteArray m_token;
    QHostAddress m_address;
};

// A connection driven byte by byte: what it received, and whether the server has closed it.
class RawConnection
{
public:
    explicit RawConnection(quint16 port,
                           const QHostAddress &address = QHostAddress(QHostAddress::LocalHost))
    {
        // The handler captures `this`, so the object has to stay at one address. That is why the
        // tests which need many of them hold them through unique_ptr in a vector.
        QObject::connect(&m_socket, &QTcpSocket::readyRead,
                         [this] { m_received += m_socket.readAll(); });
        m_socket.connectToHost(address, port);
    }

    bool waitConnected()
    {
        return QTest::qWaitFor([&] { return m_socket.state() == QAbstractSocket::ConnectedState; },
                               5000);
    }
    void write(const QByteArray &bytes)
    {
        m_socket.write(bytes);
        // The flush hands the bytes to the system at once as far as it takes them, instead of
        // leaving them in Qt's buffer until the event loop runs again.
        m_socket.flush();
    }
    // A connection that never came about looks the same as one the server has closed, so tests
    // call waitConnected() first.
    bool closed() const { return m_socket.state() == QAbstractSocket::UnconnectedState; }
    QByteArray received() const { return m_received; }
    int status() const
    {
        // Gives 0 until a status line has begun to arrive, so a connection closed without an
        // answer can be told from a refused request.
        return m_received.startsWith("HTTP/1.1 ") ? m_received.mid(9, 3).toInt() : 0;
    }
    QJsonObject json() const
    {
        // Takes everything behind the head as the body without looking at a length, so it is meant
        // to be called once the server has closed the connection.
        const qsizetype end = m_received.indexOf("\r\n\r\n");
        return end < 0 ? QJsonObject() : QJsonDocument::fromJson(m_received.mid(end + 4)).object();
    }

private:
    QTcpSocket m_socket;
    QByteArray m_received;
};

// Reads server-sent events from a connection of its own.
class EventReader
{
public:
    EventReader(quint16 port, const QByteArray &token)
    {
        m_socket.connectToHost(QHostAddress::LocalHost, port);
        // The request is written while the connection is still being made; the socket keeps it in
        // its buffer and sends it once connected.
        m_socket.write("GET /v1/events HTTP/1.1\r\nHost: localhost:" + QByteArray::number(port) +
                       "\r\nAuthorization: Bearer " + token + "\r\n\r\n");
        // Connecting the handler last loses nothing, because no data can be announced before
        // control returns to the event loop.
        QObject::connect(&m_socket, &QTcpSocket::readyRead, [this] { read(); });
    }

    QByteArray head() const { return m_head; }
    QList<QJsonObject> events() const { return m_events; }
    // The statuses and remaining seconds, each run of equal states once.
    QStringList distinct() const
    {
        // Only neighbours are compared, so a status that comes back later is listed again.
        // "running 30, running 30, running 29" gives two entries. This takes out the repeats that
        // heartbeats cause, whose number the tests do not fix. A null remaining time counts as 0,
        // hence "none 0".
        QStringList out;
        for (const QJsonObject &e : m_events) {
            const QString line =
                e[u"status"].toString() + u' ' + QString::number(e[u"remainingSec"].toInt());
            if (out.isEmpty() || out.last() != line) {
                out.append(line);
            }
        }
        return out;
    }
    bool waitForEvents(int count)
    {
        return QTest::qWaitFor([&] { return m_events.size() >= count; }, 5000);
    }
    bool closed() const { return m_socket.state() == QAbstractSocket::UnconnectedState; }

private:
    void read()
    {
        m_buffer += m_socket.readAll();
        // The head is split off once. It keeps at least its final line break, so it is never empty
        // afterwards and later data goes straight to the event loop below.
        if (m_head.isEmpty()) {
            const qsizetype end = m_buffer.indexOf("\r\n\r\n");
            if (end < 0) {
                return;
            }
            m_head = m_buffer.first(end + 2);
            m_buffer.remove(0, end + 4);
        }
        // One read may bring several events or only a part of one. Each blank line ends an event;
        // what follows the last one stays in the buffer until more data arrives.
        for (qsizetype end; (end = m_buffer.indexOf("\n\n")) >= 0;) {
            const QByteArray event = m_buffer.first(end);
            m_buffer.remove(0, end + 2);
            // On a mismatch this marks the running test as failed but leaves only read(), as the
            // macro returns from the function it stands in.
            QVERIFY2(event.startsWith("event: state\ndata: "), event.constData());
            // The 19 is the length of "event: state\ndata: ", so what remains is the JSON text
            // alone.
            m_events.append(QJsonDocument::fromJson(event.mid(19)).object());
        }
    }

    QTcpSocket m_socket;
    QByteArray m_buffer;
    QByteArray m_head;
    QList<QJsonObject> m_events;
};

// The services a timer screen reads, and the API enabled on a free port.
class Fixture
{
public:
    explicit Fixture(bool enabled = true)
    {
        // Both settings are written, and waited for, before the API is fetched, so that it comes
        // up with them and not with its defaults. The container is reached only here because
        // `services` is a member and thus already constructed.
        const auto store = ProviderContainer::current()->read(sharedPreferencesProvider);
        QCoro::waitFor(store->setString(ControlApi::enabledKey, enabled ? QStringLiteral("true")
                                                                        : QStringLiteral("false")));
        QCoro::waitFor(store->setString(ControlApi::portKey, QString::number(port)));
        api = ProviderContainer::current()->read(controlApiProvider);
    }

    // Reads the token at each call, so a client asked for after a renewal carries the new one. The
    // port, though, is the fixture's first one, even after the API has moved to another.
    Client client() const { return Client(port, api->token()); }
    FakeClock &clock() { return services.clock(); }
    std::unique_ptr<TimerScreen> openTimer()
    {
        auto screen = std::make_unique<TimerScreen>();
        screen->setConfigId(QStringLiteral("remote"));
        return screen;
    }

    // Members are built in this order and released in reverse: the fixture's hold on the API goes
    // before the services, and `port` has its value when the constructor body stores it.
    TimerScreenServices services{config};
    quint16 port = freePort();
    std::shared_ptr<ControlApi> api;
};

} // namespace

// Qt Test calls a slot once for each row of the slot with the same name and the suffix _data.
// Tests that need a server build their own Fixture in the body, so rows do not share one.
class TestControlApi : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Everything a request is refused for, each on a start command against a timer in standby:
    // the refusal comes with a JSON error and the timer does not move.
    void refusals_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QList<QPair<QByteArray, QByteArray>>>("headers");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");
        using H = QList<QPair<QByteArray, QByteArray>>;
        const QByteArray none; // a null value drops the header
        // Each row changes one thing about an otherwise valid request, or a few that belong
        // together. Client adds the right Host and token unless the row overrides them, so the
        // expected code can be traced to that change.
        const auto row = [](const char *name, const char *method, const char *path, QByteArray body,
                            H headers, int status, const char *code) {
            QTest::newRow(name) << QByteArray(method) << QByteArray(path) << body << headers
                                << status << QString::fromLatin1(code);
        };
        row("no token", "POST", "/v1/start", {}, {{"Authorization", none}}, 401, "unauthorized");
        // As long as a real token, 43 characters, so that its length alone does not give it away
        // as wrong.
        row("wrong token", "POST", "/v1/start", {},
            {{"Authorization", "Bearer " + QByteArray(43, 'A')}}, 401, "unauthorized");
        row("empty bearer", "POST", "/v1/start", {}, {{"Authorization", "Bearer "}}, 401,
            "unauthorized");
        row("token as basic credentials", "POST", "/v1/start", {},
            {{"Authorization", "Basic dG9rZW4="}}, 401, "unauthorized");
        // The first header still carries the right token. A second one is enough for a refusal, so
        // the server does not pick one of two conflicting values.
        row("token twice", "POST", "/v1/start", {}, {{"+Authorization", "Bearer x"}}, 401,
            "unauthorized");
        // Without a token an unknown path answers 401 and not 404, so a caller without the token
        // cannot find out which paths exist. With the token, the unknown endpoint further down
        // does get 404.
        row("token without a route", "GET", "/admin", {}, {{"Authorization", none}}, 401,
            "unauthorized");
        // The token is right here, and the request is refused all the same: knowing the token does
        // not make up for a foreign Host.
        row("foreign host (rebinding)", "POST", "/v1/start", {},
            {{"Host", "attacker.example:7531"}}, 403, "forbidden_host");
        row("loopback with another port", "POST", "/v1/start", {}, {{"Host", "127.0.0.1:1"}}, 403,
            "forbidden_host");
        row("no host", "POST", "/v1/start", {}, {{"Host", none}}, 400, "bad_request");
        row("foreign origin", "POST", "/v1/start", {}, {{"Origin", "https://evil.example"}}, 403,
            "forbidden_origin");
        row("opaque origin", "POST", "/v1/start", {}, {{"Origin", "null"}}, 403,
            "forbidden_origin");
        row("preflight of a foreign page", "OPTIONS", "/v1/start", {},
            {{"Origin", "https://evil.example"}, {"Access-Control-Request-Method", "POST"}}, 403,
            "forbidden_origin");
        // Valid JSON whose size is the cap plus 10 bytes, 8 before the padding and 2 after it.
        // Only the size can be the reason for the refusal, not the form.
        row("oversized body", "POST", "/v1/start",
            "{\"pad\":\"" + QByteArray(ControlRequest::maxBodyBytes, 'x') + "\"}", {}, 413,
            "body_too_large");
        row("body that is not JSON", "POST", "/v1/start", "start=1", {}, 400, "bad_request");
        row("JSON that is not an object", "POST", "/v1/start", "[1]", {}, 400, "bad_request");
        row("unknown endpoint", "POST", "/v1/stop", {}, {}, 404, "not_found");
        row("read with GET only", "POST", "/v1/state", {}, {}, 405, "method_not_allowed");
        row("command with POST only", "GET", "/v1/start", {}, {}, 405, "method_not_allowed");
    }

    void refusals()
    {
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, body);
        using H = QList<QPair<QByteArray, QByteArray>>;
        QFETCH(H, headers);
        QFETCH(int, status);
        QFETCH(QString, code);

        Fixture fixture;
        const auto screen = fixture.openTimer();
        // Moves the screen from the summary to the timer view, so the state is "standby" before
        // the request. The last check below would see "running" if a refused start had got
        // through.
        screen->goToTimer();
        const Reply reply = fixture.client().send(method, path, body, headers);
        QCOMPARE(reply.status, status);
        QCOMPARE(reply.json()[u"error"].toString(), code);
        QVERIFY(!reply.json()[u"message"].toString().isEmpty());
        QVERIFY(reply.head.toLower().contains("content-type: application/json"));
        QVERIFY(reply.head.toLower().contains("\r\nconnection: close\r\n"));
        // Without this header a browser does not let a page of another origin read the response,
        // and a refused request must not grant it.
        QVERIFY(!reply.hasHeader("Access-Control-Allow-Origin"));
        // Checks both directions: a 401 has to name the way to authenticate, and no other refusal
        // may.
        QCOMPARE(status == 401, reply.hasHeader("WWW-Authenticate"));
        QCOMPARE(fixture.client().state()[u"status"].toString(), QStringLiteral("standby"));
    }

    // What a local program may vary: the loopback names, a loopback page, the scheme's case,
    // an empty JSON body.
    void acceptedVariants_data()
    {
        QTest::addColumn<QList<QPair<QByteArray, QByteArray>>>("headers");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("localhost with port")
            << QList<QPair<QByteArray, QByteArray>>{{"Host", "LocalHost:PORT"}} << QByteArray();
        QTest::newRow("address without port")
            << QList<QPair<QByteArray, QByteArray>>{{"Host", "127.0.0.1"}} << QByteArray();
        QTest::newRow("page on a loopback port")
            << QList<QPair<QByteArray, QByteArray>>{{"Origin", "http://localhost:3000"}}
            << QByteArray();
        QTest::newRow("lower-case scheme")
            << QList<QPair<QByteArray, QByteArray>>{{"Authorization", "bearer TOKEN"}}
            << QByteArray();
        QTest::newRow("empty JSON object")
            << QList<QPair<QByteArray, QByteArray>>{} << QByteArray("{}");
    }

    void acceptedVariants()
    {
        using H = QList<QPair<QByteArray, QByteArray>>;
        QFETCH(H, headers);
        QFETCH(QByteArray, body);
        Fixture fixture;
        // The rows are built before a fixture exists, so they hold the placeholders PORT and
        // TOKEN, which are filled in here on the test's own copy.
        for (auto &[name, value] : headers) {
            value.replace("PORT", QByteArray::number(fixture.port))
                .replace("TOKEN", fixture.api->token());
        }
        const auto screen = fixture.openTimer();
        const Reply reply = fixture.client().send("POST", "/v1/start", body, headers);
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.json()[u"status"].toString(), QStringLiteral("running"));
    }

    // Every endpoint through a session, and the conflicts in between.
    void commandsDriveTheOpenTimer()
    {
        Fixture fixture;
        const Client client = fixture.client();
        QJsonObject state = client.state();
        QCOMPARE(state[u"status"].toString(), QStringLiteral("none"));
        // The key has to be present with an explicit null; a missing key would read as undefined,
        // for which isNull() is false.
        QVERIFY(state[u"configName"].isNull());
        Reply reply = client.send("POST", "/v1/start");
        QCOMPARE(reply.status, 409);
        QCOMPARE(reply.json()[u"error"].toString(), QStringLiteral("no_session"));

        auto screen = fixture.openTimer();
        state = client.state();
        QCOMPARE(state[u"status"].toString(), QStringLiteral("ready"));
        QCOMPARE(state[u"configName"].toString(), QStringLiteral("Demo Day"));
        // No countdown is running yet, so there is nothing to pause. The code "not_now" separates
        // this from "no_session", where no timer is open at all, though both answer 409.
        reply = client.send("POST", "/v1/pause");
        QCOMPARE(reply.status, 409);
        QCOMPARE(reply.json()[u"error"].toString(), QStringLiteral("not_now"));

        reply = client.send("POST", "/v1/start");
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.json()[u"status"].toString(), QStringLiteral("running"));
        // Two seconds off the first 30 leave the 28 expected below. Time moves only through the
        // fake clock, so the value does not depend on how long the requests take.
        fixture.clock().tick(2'000);
        state = client.state();
        QCOMPARE(state[u"running"].toBool(), true);
        QCOMPARE(state[u"remainingSec"].toInt(), 28);
        QCOMPARE(state[u"totalSec"].toInt(), 30);
        QCOMPARE(state[u"phase"].toString(), screen->phaseText());
        QCOMPARE(state[u"round"].toString(), screen->roundText());
        QCOMPARE(client.send("POST", "/v1/resume").status, 409);

        reply = client.send("POST", "/v1/pause");
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.json()[u"paused"].toBool(), true);
        // Five seconds pass while the timer is paused, and the remaining time has to stay at 28.
        fixture.clock().tick(5'000);
        QCOMPARE(client.state()[u"remainingSec"].toInt(), 28);
        QCOMPARE(client.send("POST", "/v1/pause").json()[u"error"].toString(),
                 QStringLiteral("not_now"));
        // A paused session is continued with resume; start is refused even though the timer stands
        // still.
        QCOMPARE(client.send("POST", "/v1/start").status, 409);
        QCOMPARE(client.send("POST", "/v1/resume").json()[u"status"].toString(),
                 QStringLiteral("running"));

        reply = client.send("POST", "/v1/skip");
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.json()[u"totalSec"].toInt(), 10); // the pause before the second presenter
        // Skips through the remaining phases until the state says finished. The limit of five
        // makes a session that never ends fail at the check after the loop and not hang the test.
        for (int i = 0; i < 5 && client.state()[u"status"].toString() != u"finished"; ++i) {
            QCOMPARE(client.send("POST", "/v1/skip").status, 200);
        }
        QCOMPARE(client.state()[u"finished"].toBool(), true);
        QCOMPARE(client.send("POST", "/v1/skip").status, 409);

        // Destroying the screen ends its session, and the API then reports that no timer is open,
        // just as before the first screen.
        screen.reset();
        QCOMPARE(client.state()[u"status"].toString(), QStringLiteral("none"));
    }

    // The stream: the state at once, at every change, once a second, and the end of a screen.
    void streamsTheSession()
    {
        Fixture fixture;
        // Connected before a screen is open, so the first event has to be the "none" state, sent
        // without waiting for a change.
        EventReader events(fixture.port, fixture.api->token());
        QVERIFY(events.waitForEvents(1));
        QVERIFY(events.head().startsWith("HTTP/1.1 200"));
        QVERIFY(events.head().toLower().contains("content-type: text/event-stream"));
        QCOMPARE(fixture.api->streamCount(), 1);

        auto screen = fixture.openTimer();
        QVERIFY(events.waitForEvents(2));
        QCOMPARE(events.events().last()[u"status"].toString(), QStringLiteral("ready"));
        const Client client = fixture.client();
        QCOMPARE(client.send("POST", "/v1/start").status, 200);
        for (int second = 0; second < 3; ++second) {
            fixture.clock().tick(1'000);
        }
        QCOMPARE(client.send("POST", "/v1/pause").status, 200);
        // Paused, nothing changes, yet a heartbeat comes every second.
        const int before = events.events().size();
        // The heartbeat follows the fake clock as well, so one tick brings it due without a second
        // of real waiting.
        fixture.clock().tick(1'000);
        QVERIFY(events.waitForEvents(before + 1));
        screen.reset();
        // This wait is in real time: it lets the event loop deliver the last event, which no tick
        // of the fake clock would do.
        QTest::qWait(50);

        // The start from the summary passes through the timer view, as the two buttons would.
        const QStringList expected{QStringLiteral("none 0"),     QStringLiteral("ready 0"),
                                   QStringLiteral("standby 30"), QStringLiteral("running 30"),
                                   QStringLiteral("running 29"), QStringLiteral("running 28"),
                                   QStringLiteral("running 27"), QStringLiteral("paused 27"),
                                   QStringLiteral("none 0")};
        // The lists are joined into one text so that a failure prints both sequences in full and
        // not just the first entry that differs.
        QCOMPARE(events.distinct().join(u", "), expected.join(u", "));
        const QJsonObject last = events.events().last();
        QVERIFY(last[u"configName"].isNull());
    }

    // Several programs at once: streams and bursts of requests from Qt's network stack.
    void servesConcurrentClients()
    {
        Fixture fixture;
        const auto screen = fixture.openTimer();
        // EventReader's handler captures its own address, so the vector stores pointers and may
        // grow without moving the readers themselves.
        std::vector<std::unique_ptr<EventReader>> streams;
        for (int i = 0; i < 3; ++i) {
            streams.push_back(std::make_unique<EventReader>(fixture.port, fixture.api->token()));
        }
        QNetworkAccessManager manager;
        QList<QNetworkReply *> replies;
        for (int i = 0; i < 30; ++i) {
            // Of the 30 requests the one with index 15 is a start and the others read the state.
            // One start is enough: a second one would meet a running timer and get 409.
            QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1/v1/%2")
                                             .arg(fixture.port)
                                             .arg(i == 15 ? u"start" : u"state")));
            request.setRawHeader("Authorization", "Bearer " + fixture.api->token());
            replies.append(i == 15 ? manager.post(request, QByteArray()) : manager.get(request));
        }
        QVERIFY(QTest::qWaitFor(
            [&] {
                return std::all_of(replies.begin(), replies.end(),
                                   [](QNetworkReply *r) { return r->isFinished(); });
            },
            10000));
        for (QNetworkReply *reply : std::as_const(replies)) {
            QCOMPARE(reply->error(), QNetworkReply::NoError);
            QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
            const QJsonObject json = QJsonDocument::fromJson(reply->readAll()).object();
            QVERIFY(json.contains(u"status"));
            reply->deleteLater();
        }
        // The burst must not have cost a stream. No tick has happened yet, so each of them sees
        // the start as "running 30".
        QCOMPARE(fixture.api->streamCount(), 3);
        for (const auto &stream : streams) {
            QVERIFY(QTest::qWaitFor(
                [&] { return stream->distinct().contains(QStringLiteral("running 30")); }, 5000));
        }
        // Closed streams are let go.
        streams.clear();
        // Makes a heartbeat due just after the readers are gone. The count is polled because the
        // server learns of the closed connections only through the event loop.
        fixture.clock().tick(1'000);
        QTRY_COMPARE(fixture.api->streamCount(), 0);
    }

    // The settings: off by default, and every change of them takes effect at once.
    void settingsTakeEffectAtOnce()
    {
        Fixture fixture(false);
        QCOMPARE(fixture.api->status(), ControlApi::Status::Off);
        QCOMPARE(fixture.client().send("GET", "/v1/state").status, 0); // nobody listens

        const auto store = ProviderContainer::current()->read(sharedPreferencesProvider);
        QVERIFY(!store->containsKey(ControlApi::tokenKey)); // starting alone writes nothing
        // Set up before the switch is turned, so that no signal is missed. Storing finishes later
        // than the switch itself, so the test waits for this signal before it reads the store.
        QSignalSpy stored(fixture.api.get(), &ControlApi::settingStored);
        fixture.api->setEnabled(true);
        QCOMPARE(fixture.api->status(), ControlApi::Status::Listening);
        QCOMPARE(fixture.client().send("GET", "/v1/state").status, 200);
        QTRY_VERIFY(!stored.isEmpty());
        QCOMPARE(store->getString(ControlApi::enabledKey), QStringLiteral("true"));
        // The token shown while the API was off is the one stored as it comes on.
        QCOMPARE(store->getString(ControlApi::tokenKey), QString::fromLatin1(fixture.api->token()));

        // Out of range: refused, and the server stays where it is.
        QVERIFY(!fixture.api->setPort(80));
        QVERIFY(!fixture.api->setPort(65536));
        QCOMPARE(fixture.api->port(), int(fixture.port));

        const quint16 second = freePort();
        // A true result says only that the number was accepted. Whether the server could listen on
        // it is told by status(), as the busy port below shows.
        QVERIFY(fixture.api->setPort(second));
        QCOMPARE(store->getString(ControlApi::portKey), QString::number(second));
        // fixture.client() still calls the first port, so status 0 proves that the old listener is
        // gone and has not just been joined by a second one.
        QCOMPARE(fixture.client().send("GET", "/v1/state").status, 0);
        QCOMPARE(Client(second, fixture.api->token()).send("GET", "/v1/state").status, 200);

        // A port held by another program is reported, not passed over.
        QTcpServer squatter;
        QVERIFY(squatter.listen(QHostAddress::LocalHost, 0));
        QVERIFY(fixture.api->setPort(squatter.serverPort()));
        QCOMPARE(fixture.api->status(), ControlApi::Status::PortInUse);
        // The screen works on the same API object as the fixture, so what is applied through it
        // shows in fixture.api.
        RemoteControlScreen screen;
        QVERIFY(screen.statusIsError());
        QVERIFY(screen.statusText().contains(QString::number(squatter.serverPort())));
        // 99 is out of range, so the screen shows an error and the API stays on the busy port it
        // had.
        screen.applyPort(QStringLiteral("99"));
        QVERIFY(!screen.portError().isEmpty());
        QCOMPARE(fixture.api->port(), int(squatter.serverPort()));
        // Once the other program is gone, applying the same port again starts the server.
        squatter.close();
        // Goes back to `second`, the port the server held before it was sent to the busy one, and
        // with a valid number the earlier input error disappears.
        screen.applyPort(QString::number(second));
        QVERIFY(screen.portError().isEmpty());
        QCOMPARE(fixture.api->status(), ControlApi::Status::Listening);
        QVERIFY(!screen.statusIsError());

        screen.setEnabled(false);
        QCOMPARE(fixture.api->status(), ControlApi::Status::Off);
        QCOMPARE(Client(second, fixture.api->token()).send("GET", "/v1/state").status, 0);
        QTRY_COMPARE(store->getString(ControlApi::enabledKey), QStringLiteral("false"));
    }

    // The token: cryptographic, stored, renewed at once; a damaged one is replaced.
    void tokenLifecycle()
    {
        Fixture fixture;
        const QByteArray first = fixture.api->token();
        QCOMPARE(first.size(), 43);
        QVERIFY(QRegularExpression(QStringLiteral("^[A-Za-z0-9_-]{43}$"))
                    .match(QString::fromLatin1(first))
                    .hasMatch());
        const auto store = ProviderContainer::current()->read(sharedPreferencesProvider);
        QCOMPARE(store->getString(ControlApi::tokenKey), QString::fromLatin1(first));

        // Opened with the first token so that the renewal can be seen to end it: a stream checked
        // only when it was opened would otherwise go on with a token that no longer counts.
        EventReader stream(fixture.port, first);
        QVERIFY(stream.waitForEvents(1));
        fixture.api->renewToken();
        const QByteArray second = fixture.api->token();
        QCOMPARE_NE(second, first);
        QCOMPARE(Client(fixture.port, first).send("GET", "/v1/state").status, 401);
        QCOMPARE(Client(fixture.port, second).send("GET", "/v1/state").status, 200);
        QTRY_VERIFY(stream.closed());
        QTRY_COMPARE(store->getString(ControlApi::tokenKey), QString::fromLatin1(second));

        // A token edited by hand into something short is not kept.
        QCoro::waitFor(store->setString(ControlApi::tokenKey, QStringLiteral("1234")));
        // The fixture's API is still listening on its own port, so the second instance below gets
        // a different one and does not clash with it.
        QCoro::waitFor(store->setString(ControlApi::portKey, QString::number(freePort())));
        // Built directly and not through the provider, which already has its instance. This one
        // has to read the damaged token from the store as it starts.
        ControlApi reopened(store, std::make_shared<SessionRemote>(),
                            ProviderContainer::current()->read(clockProvider));
        QSignalSpy saved(&reopened, &ControlApi::settingStored);
        QCOMPARE(reopened.token().size(), 43);
        QCOMPARE_NE(reopened.token(), QByteArray("1234"));
        // wait() counts only signals that arrive from now on, so the new token has to be stored
        // after the constructor has returned, through the event loop.
        QVERIFY(saved.wait());
        QCOMPARE(store->getString(ControlApi::tokenKey), QString::fromLatin1(reopened.token()));
    }

    // A head that already says the request is unwanted, above all one announcing a body beyond
    // the cap, is answered and the connection closed before a byte of the body is read.
    void refusedAtTheHead_data()
    {
        QTest::addColumn<QByteArray>("headers");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");
        // Announces 400 million bytes and sends none of them. The answer can therefore rest only
        // on the declared length.
        QTest::newRow("declared body beyond the cap")
            << QByteArray("Authorization: Bearer TOKEN\r\nContent-Length: 400000000\r\n") << 413
            << QStringLiteral("body_too_large");
        QTest::newRow("chunked body")
            << QByteArray("Authorization: Bearer TOKEN\r\nTransfer-Encoding: chunked\r\n") << 411
            << QStringLiteral("length_required");
        // Three things are wrong here, the origin, the missing token and the size, and the
        // expected 403 fixes which one is reported: the origin.
        QTest::newRow("big body from a foreign page without token")
            << QByteArray("Origin: https://evil.example\r\nContent-Length: 400000000\r\n") << 403
            << QStringLiteral("forbidden_origin");
    }

    void refusedAtTheHead()
    {
        QFETCH(QByteArray, headers);
        QFETCH(int, status);
        QFETCH(QString, code);
        Fixture fixture;
        const auto screen = fixture.openTimer();
        screen->goToTimer();
        RawConnection connection(fixture.port);
        QVERIFY(connection.waitConnected());
        connection.write(
            "POST /v1/start HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(fixture.port) +
            "\r\n" + headers.replace("TOKEN", fixture.api->token()) + "\r\n");
        // Well within the time a request is given: the head alone decides.
        QTRY_VERIFY_WITH_TIMEOUT(connection.closed(), 2000);
        // Read only after the connection has closed, when the whole answer has arrived.
        QCOMPARE(connection.status(), status);
        QCOMPARE(connection.json()[u"error"].toString(), code);
        QVERIFY(connection.received().toLower().contains("\r\nconnection: close\r\n"));
        QCOMPARE(fixture.client().state()[u"status"].toString(), QStringLiteral("standby"));
    }

    // A connection that sends without end is cut after a few kilobytes, whether the head never
    // ends or more follows a complete request (here an event stream's).
    void endlessSenderIsCut_data()
    {
        QTest::addColumn<QByteArray>("start");
        QTest::newRow("head without end")
            << QByteArray("GET /v1/state HTTP/1.1\r\nHost: 127.0.0.1:PORT\r\nX-Filler: ");
        // The first request is complete and valid and its response stays open. The bytes after it
        // must not be collected without limit just because a stream is running.
        QTest::newRow("stream, then a head without end")
            << QByteArray("GET /v1/events HTTP/1.1\r\nHost: 127.0.0.1:PORT\r\n"
                          "Authorization: Bearer TOKEN\r\n\r\n"
                          "GET /v1/state HTTP/1.1\r\nHost: 127.0.0.1:PORT\r\nX-Filler: ");
    }

    void endlessSenderIsCut()
    {
        QFETCH(QByteArray, start);
        Fixture fixture;
        RawConnection connection(fixture.port);
        QVERIFY(connection.waitConnected());
        connection.write(start.replace("PORT", QByteArray::number(fixture.port))
                             .replace("TOKEN", fixture.api->token()));
        // Counted after the placeholders have been filled in, since replace() changes `start`
        // itself.
        qint64 sent = start.size();
        const QByteArray filler(1024, 'a');
        // One kilobyte at a time, with a short wait so that the server, on the same event loop,
        // can read and react. The limit of one megabyte ends the loop if the connection is never
        // cut.
        while (!connection.closed() && sent < 1024 * 1024) {
            connection.write(filler);
            sent += filler.size();
            QTest::qWait(2);
        }
        QVERIFY(connection.closed());
        // Counts what the client has written, which can run ahead of what the server has read
        // because of the system's buffers, so the limit of 64 KB is a generous one.
        QVERIFY2(sent <= 64 * 1024, QByteArray::number(sent).constData());
        QCOMPARE(fixture.client().send("GET", "/v1/state").status, 200);
    }

    // Forty connections that each send half a request line: those beyond the cap are closed at
    // once, the rest when their time is up, and then a real client is answered again.
    void boundsConnections()
    {
        Fixture fixture;
        // Short enough to see the timeout at work, yet longer than the two seconds in which the
        // surplus connections have to be closed.
        fixture.api->setRequestTimeout(std::chrono::milliseconds(3000));
        std::vector<std::unique_ptr<RawConnection>> idle;
        for (int i = 0; i < 40; ++i) {
            idle.push_back(std::make_unique<RawConnection>(fixture.port));
            QVERIFY(idle.back()->waitConnected());
            idle.back()->write("GET /v1/sta");
        }
        const auto closed = [&] {
            return std::count_if(idle.begin(), idle.end(),
                                 [](const auto &connection) { return connection->closed(); });
        };
        // 40 connections less the 32 allowed leave 8. They have to go within two seconds, before
        // the timeout of three could be the cause.
        QTRY_COMPARE_WITH_TIMEOUT(closed(), 8, 2000);
        // The first 32 are the ones that stay, so newcomers are turned away and do not push out
        // connections that are already open.
        for (int i = 0; i < 32; ++i) {
            QVERIFY2(!idle[i]->closed(), QByteArray::number(i).constData());
        }
        QTRY_COMPARE_WITH_TIMEOUT(closed(), 40, 8000);
        QCOMPARE(fixture.client().send("GET", "/v1/state").status, 200);
    }

    // Out of file handles, the system refuses the next connection; once there are handles
    // again, the server accepts as before (Qt's listening socket alone stops for good).
    void acceptsAgainAfterRunningOutOfHandles()
    {
#ifdef Q_OS_UNIX
        Fixture fixture;
        rlimit saved{};
        QCOMPARE(getrlimit(RLIMIT_NOFILE, &saved), 0);
        // Handles are numbered from the lowest free one; leave room for four more.
        const int lowestFree = dup(0);
        // dup() hands out the lowest free number, which tells where the next handles will come
        // from. The copy is closed again at once so that it does not use up one of the four.
        QVERIFY(lowestFree >= 0);
        close(lowestFree);
        rlimit scarce = saved;
        // The limit is one above the highest number allowed: with 20 as the lowest free one it
        // becomes 24, leaving 20 to 23. Only the soft limit is lowered, so the process may raise
        // it again afterwards.
        scarce.rlim_cur = rlim_t(lowestFree + 4);
        QCOMPARE(setrlimit(RLIMIT_NOFILE, &scarce), 0);
        std::vector<std::unique_ptr<QTcpSocket>> clients;
        // The clients belong to this process too, so their sockets draw on the same few handles
        // the server needs for accepting. Eight of them are more than the four that are left.
        for (int i = 0; i < 8; ++i) {
            clients.push_back(std::make_unique<QTcpSocket>());
            clients.back()->connectToHost(QHostAddress::LocalHost, fixture.port);
        }
        // The server tries to accept them with no handle left.
        QTest::qWait(200);
        // The limit first: the sanitizers' own checks need a handle now and then.
        QCOMPARE(setrlimit(RLIMIT_NOFILE, &saved), 0);
        // Gives back the clients' handles and connections before the real request below, which has
        // to be answered by the same server without a restart.
        clients.clear();
        QCOMPARE(fixture.client().send("GET", "/v1/state").status, 200);
#else
        QSKIP("Needs a handle limit of the process.");
#endif
    }

    // Whatever logging rules the user sets, Qt's HTTP server prints no request (and so no token).
    void tokenNeverLogged()
    {
        capturedMessages.clear();
        QLoggingCategory::setFilterRules(QStringLiteral("qt.httpserver*=true"));
        const QtMessageHandler previous = qInstallMessageHandler(captureMessage);
        Fixture fixture;
        const Reply reply = fixture.client().send("GET", "/v1/state");
        fixture.client().send("POST", "/v1/start", "{}");
        // The handler is put back before the first check, so that failures are reported in the
        // usual way and do not end up in the captured list.
        qInstallMessageHandler(previous);
        QLoggingCategory::setFilterRules(QString());
        // Shows that a request with the token really went through; without it, an empty log would
        // prove nothing.
        QCOMPARE(reply.status, 200);
        for (const QString &message : std::as_const(capturedMessages)) {
            QVERIFY2(!message.contains(QString::fromLatin1(fixture.api->token())),
                     "the token was logged");
        }
    }

    // Both loopback addresses are ours: a client that resolves localhost to ::1 reaches this
    // server, never another program there.
    void servesBothLoopbacks()
    {
        if (!hasIpv6Loopback()) {
            QSKIP("This machine has no IPv6 loopback.");
        }
        Fixture fixture;
        const Client v6(fixture.port, fixture.api->token(),
                        QHostAddress(QHostAddress::LocalHostIPv6));
        QCOMPARE(v6.send("GET", "/v1/state").status, 200);
        // The name in Host need not match the address of the connection: localhost is accepted
        // over ::1, and the next line has [::1] accepted over 127.0.0.1.
        QCOMPARE(v6.send("GET", "/v1/state", {}, {{"Host", "localhost"}}).status, 200);
        QCOMPARE(fixture.client().send("GET", "/v1/state", {}, {{"Host", "[::1]"}}).status, 200);
    }

    // A port another program holds on ::1 alone is reported as taken, as one on 127.0.0.1 is.
    void portTakenOnIpv6IsReported()
    {
        QTcpServer squatter;
        if (!squatter.listen(QHostAddress::LocalHostIPv6, 0)) {
            QSKIP("This machine has no IPv6 loopback.");
        }
        QTcpServer v4;
        QVERIFY(v4.listen(QHostAddress::LocalHost, squatter.serverPort())); // held on ::1 alone
        v4.close();
        const quint16 port = squatter.serverPort();
        Fixture fixture;
        QVERIFY(fixture.api->setPort(port));
        QCOMPARE(fixture.api->status(), ControlApi::Status::PortInUse);
        squatter.close();
        // The number is the same as before, and setting it again has to try to listen once more
        // and not stop because nothing changed.
        QVERIFY(fixture.api->setPort(port));
        QCOMPARE(fixture.api->status(), ControlApi::Status::Listening);
        // Listening alone could mean IPv4 only, so a request over ::1 shows that this address was
        // taken up too.
        const Client v6(port, fixture.api->token(), QHostAddress(QHostAddress::LocalHostIPv6));
        QCOMPARE(v6.send("GET", "/v1/state").status, 200);
    }

    // The Host names accepted are those of the addresses listened on: [::1] only with ::1.
    void hostNames_data()
    {
        QTest::addColumn<QByteArray>("host");
        QTest::addColumn<bool>("ipv6");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("IPv4 address") << QByteArray("127.0.0.1:7531") << false << true;
        QTest::newRow("localhost") << QByteArray("localhost:7531") << false << true;
        // The same text as in the next row, with only the `ipv6` flag changed, so the flag alone
        // decides.
        QTest::newRow("IPv6 address, IPv4 only") << QByteArray("[::1]:7531") << false << false;
        QTest::newRow("IPv6 address, both") << QByteArray("[::1]:7531") << true << true;
        QTest::newRow("IPv6 without port, both") << QByteArray("[::1]") << true << true;
        QTest::newRow("IPv6 with another port") << QByteArray("[::1]:7532") << true << false;
    }

    void hostNames()
    {
        QFETCH(QByteArray, host);
        QFETCH(bool, ipv6);
        QFETCH(bool, accepted);
        QCOMPARE(ControlRequest::isLoopbackHost(host, 7531, ipv6), accepted);
    }

    // The head as the front door reads it, before Qt's server sees any of it.
    void parsesHeads()
    {
        // There is no blank line, so the head is incomplete and no value is returned, which is
        // different from a head without headers.
        QCOMPARE(ControlRequest::parseHead("GET / HTTP/1.1\r\nHost: a\r\n"), std::nullopt);
        const auto head =
            ControlRequest::parseHead("POST / HTTP/1.1\r\nHost:  a \r\nTransfer-Encoding : chunked"
                                      "\r\nbroken\r\n :no name\r\n\r\nbody");
        QVERIFY(head);
        // The size covers the blank line and leaves out the body: 17 bytes of request line, 11 for
        // Host, 29 for Transfer-Encoding, 8 for "broken", 11 for the line without a name and 2 for
        // the blank line make 78.
        QCOMPARE(head->size, 78);
        // Values and names are trimmed, even the space before the colon, so that
        // "Transfer-Encoding : chunked" cannot slip past a check by name. The line without a colon
        // and the one with an empty name are dropped.
        const ControlRequest::Headers expected{{"Host", "a"}, {"Transfer-Encoding", "chunked"}};
        QCOMPARE(head->headers, expected);
        // Bare line feeds end lines as well: 15 bytes for the request line, 8 for Host and 1 for
        // the blank line make 24.
        QCOMPARE(ControlRequest::parseHead("GET / HTTP/1.1\nHost: a\n\nrest")->size, 24);
    }

    void tokensCompare()
    {
        const QByteArray token = ControlRequest::newToken();
        QVERIFY(ControlRequest::tokensEqual(token, token));
        // A matching beginning is not enough, and neither is a token with one character too many;
        // both lengths have to agree.
        QVERIFY(!ControlRequest::tokensEqual(token.chopped(1), token));
        QVERIFY(!ControlRequest::tokensEqual(token + 'x', token));
        QByteArray last = token;
        // 42 is the last index of the 43 characters. The choice between 'A' and 'B' makes sure the
        // character really changes, whatever the random token ends in.
        last[42] = last[42] == 'A' ? 'B' : 'A';
        QVERIFY(!ControlRequest::tokensEqual(last, token));
        // Two empty tokens do not count as equal, so a token that was never set cannot be matched
        // by an empty one in a request.
        QVERIFY(!ControlRequest::tokensEqual(QByteArray(), QByteArray()));
        QCOMPARE_NE(ControlRequest::newToken(), token);
    }
};

// The test class has Q_OBJECT in a .cpp file, so the moc output is included below. Without it the
// class would lack its meta-object, through which Qt Test finds the slots to run.
QTEST_MAIN(TestControlApi)
#include "tst_control_api.moc"
