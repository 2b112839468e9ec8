#include "features/remote/control_gate.h"

#include "platform/logging.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

// One listening socket. QAbstractHttpServer::bind() takes its connections as they are added to
// the pending ones (pendingConnectionAvailable); a connection is added only once the gate has
// checked its head.
class ControlGate::Listener : public QTcpServer
{
public:
    explicit Listener(ControlGate *gate)
        : m_gate(gate)
    {}

    void handOver(QTcpSocket *socket) { addPendingConnection(socket); }

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto *socket = new QTcpSocket(this);
        if (!socket->setSocketDescriptor(descriptor) || !m_gate) {
            socket->abort();
            socket->deleteLater();
            return;
        }
        m_gate->admit(this, socket);
    }

private:
    QPointer<ControlGate> m_gate;
};

struct ControlGate::Connection {
    QPointer<Listener> listener;
    QTcpSocket *socket = nullptr;
    QTimer deadline;
    qint64 received = 0;
    // Already counted when the socket was handed on, and still unread by the HTTP server.
    qint64 countedUnread = 0;
    bool handedOver = false;
    bool stream = false;
};

namespace {

QByteArray reason(int status)
{
    switch (status) {
    case 400:
        return QByteArrayLiteral("Bad Request");
    case 401:
        return QByteArrayLiteral("Unauthorized");
    case 403:
        return QByteArrayLiteral("Forbidden");
    case 411:
        return QByteArrayLiteral("Length Required");
    case 413:
        return QByteArrayLiteral("Payload Too Large");
    case 431:
        return QByteArrayLiteral("Request Header Fields Too Large");
    case 503:
        return QByteArrayLiteral("Service Unavailable");
    default:
        return QByteArrayLiteral("Error");
    }
}

} // namespace

ControlGate::ControlGate(Check check, QObject *parent)
    : QObject(parent)
    , m_check(std::move(check))
{}

ControlGate::~ControlGate()
{
    // The listeners and the connections they accepted belong to the HTTP server once bound.
    for (const auto &listener : std::as_const(m_listeners)) {
        if (listener && !listener->parent()) {
            delete listener;
        }
    }
}

bool ControlGate::listen(quint16 port)
{
    auto v4 = std::make_unique<Listener>(this);
    if (!v4->listen(QHostAddress::LocalHost, port)) {
        m_error = v4->serverError();
        m_errorString = v4->errorString();
        return false;
    }
    // Where ::1 exists and we do not hold the port there, another program could, and a client
    // that tries ::1 first for "localhost" would hand it the token.
    auto v6 = std::make_unique<Listener>(this);
    m_ipv6 = v6->listen(QHostAddress::LocalHostIPv6, v4->serverPort());
    if (!m_ipv6) {
        if (v6->serverError() == QAbstractSocket::AddressInUseError) {
            m_error = v6->serverError();
            m_errorString = v6->errorString();
            return false;
        }
        // No IPv6 loopback on this machine (IPv6 off): nobody can listen there, so 127.0.0.1
        // alone is safe.
        qCInfo(lcControl) << "remote control: no IPv6 loopback here;" << v6->errorString();
        v6.reset();
    }
    for (auto *listener : {v4.release(), v6.release()}) {
        if (!listener) {
            continue;
        }
        // Out of handles the system refuses new connections and Qt stops accepting for good;
        // try again a little later instead.
        connect(listener, &QTcpServer::acceptError, this,
                [listener](QAbstractSocket::SocketError error) {
                    qCWarning(lcControl) << "remote control cannot accept a connection:" << error
                                         << listener->errorString();
                    listener->pauseAccepting();
                    QTimer::singleShot(acceptPause, listener,
                                       [listener] { listener->resumeAccepting(); });
                });
        m_listeners.append(listener);
    }
    return true;
}

QList<QTcpServer *> ControlGate::servers() const
{
    QList<QTcpServer *> servers;
    for (const auto &listener : m_listeners) {
        if (listener) {
            servers.append(listener);
        }
    }
    return servers;
}

int ControlGate::connectionCount() const
{
    int count = 0;
    for (const auto &[socket, connection] : m_connections) {
        count += connection->stream ? 0 : 1;
    }
    return count;
}

void ControlGate::holdOpen(QTcpSocket *socket)
{
    const auto found = m_connections.find(socket);
    if (found != m_connections.end()) {
        found->second->stream = true;
        found->second->deadline.stop();
    }
}

void ControlGate::admit(Listener *listener, QTcpSocket *socket)
{
    if (connectionCount() >= maxConnections) {
        qCDebug(lcControl) << "refused a connection: too many open";
        refuse(socket, {503, "too_many_connections",
                        QStringLiteral("Too many connections are open; try again shortly.")});
        return;
    }
    auto connection = std::make_unique<Connection>();
    connection->listener = listener;
    connection->socket = socket;
    // The socket never holds more than one connection may send.
    socket->setReadBufferSize(maxConnectionBytes);
    connection->deadline.setSingleShot(true);
    connection->deadline.setInterval(m_requestTimeout);
    connect(&connection->deadline, &QTimer::timeout, socket, [socket] {
        qCDebug(lcControl) << "closed a connection: no request in time";
        socket->abort();
    });
    connection->deadline.start();
    // Connected before the HTTP server's own handler, so that every byte is counted before it
    // reads them.
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
    connect(socket, &QTcpSocket::disconnected, this, [socket] {
        // Until it is handed on the socket is ours to delete; after, the HTTP server deletes it
        // too, and a second deleteLater() is harmless.
        socket->deleteLater();
    });
    connect(socket, &QObject::destroyed, this, [this, socket] { m_connections.erase(socket); });
    m_connections.emplace(socket, std::move(connection));
    if (socket->bytesAvailable() > 0) {
        onReadyRead(socket);
    }
}

void ControlGate::onReadyRead(QTcpSocket *socket)
{
    const auto found = m_connections.find(socket);
    if (found == m_connections.end()) {
        return;
    }
    Connection &connection = *found->second;
    if (connection.handedOver) {
        count(connection);
    } else {
        readHead(connection);
    }
}

void ControlGate::readHead(Connection &connection)
{
    QTcpSocket *socket = connection.socket;
    // Looked at, not taken: the HTTP server reads the same bytes once the head has passed.
    const QByteArray bytes = socket->peek(maxConnectionBytes);
    connection.received = bytes.size();
    const auto head = ControlRequest::parseHead(
        QByteArrayView(bytes).first(qMin(bytes.size(), ControlRequest::maxHeadBytes)));
    if (!head) {
        if (bytes.size() >= ControlRequest::maxHeadBytes) {
            refuse(socket, {431, "head_too_large",
                            QStringLiteral("The request head is larger than 8192 bytes.")});
        }
        return;
    }
    if (const auto refusal = m_check(head->headers)) {
        qCDebug(lcControl) << "refused at the head" << refusal->status << refusal->code;
        refuse(socket, *refusal);
        return;
    }
    if (!connection.listener) {
        socket->abort();
        return;
    }
    connection.handedOver = true;
    connection.countedUnread = bytes.size();
    connection.listener->handOver(socket);
    // The HTTP server reads on readyRead only, and the head is already waiting: tell it once
    // the present signal is over (a slot connected during a signal misses that signal).
    QMetaObject::invokeMethod(
        socket,
        [socket] {
            if (socket->bytesAvailable() > 0) {
                Q_EMIT socket->readyRead();
            }
        },
        Qt::QueuedConnection);
}

void ControlGate::count(Connection &connection)
{
    // The HTTP server reads all there is at each readyRead, so what is there now is new, apart
    // from what was counted while the head was read.
    const qint64 unread = connection.socket->bytesAvailable();
    connection.received += qMax<qint64>(0, unread - std::exchange(connection.countedUnread, 0));
    if (connection.received >= maxConnectionBytes) {
        qCDebug(lcControl) << "closed a connection: it sent too much";
        // Once the HTTP server's handler of this signal has run.
        QMetaObject::invokeMethod(connection.socket, &QAbstractSocket::abort, Qt::QueuedConnection);
    }
}

void ControlGate::refuse(QTcpSocket *socket, const ControlRefusal &refusal)
{
    // Nothing more is read from a refused connection.
    disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
    const QByteArray json = ControlRequest::errorJson(refusal);
    QByteArray answer =
        "HTTP/1.1 " + QByteArray::number(refusal.status) + ' ' + reason(refusal.status) +
        "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(json.size()) +
        "\r\n";
    for (const auto &[name, value] : ControlRequest::answerHeaders(refusal.status)) {
        answer += name + ": " + value + "\r\n";
    }
    socket->write(answer + "\r\n" + json);
    socket->disconnectFromHost();
    if (socket->state() == QAbstractSocket::UnconnectedState) {
        socket->deleteLater();
    } else {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}
