#pragma once

#include "features/remote/control_request.h"

#include <QAbstractSocket>
#include <QList>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>
#include <memory>
#include <unordered_map>

class QTcpServer;
class QTcpSocket;
class QTimer;

/// The control API's front door: the listening sockets on the loopback, which read each
/// request's head themselves and hand a connection on to Qt's HTTP server only once its head
/// has passed the request checks.
///
/// Qt 6.4's HTTP server reads a whole request, body and all, before a handler sees it. Here a
/// request whose head is refused (a body announced beyond the cap, a body in parts, no token, a
/// foreign page) is answered and closed before a byte of its body is read; no connection may
/// send more than maxConnectionBytes in all; at most maxConnections wait for an answer at once,
/// each for the request timeout; event streams are counted apart and have no timeout.
class ControlGate : public QObject
{
    Q_OBJECT

public:
    /// The refusal for a head, if any; given the head's fields.
    using Check = std::function<std::optional<ControlRefusal>(const ControlRequest::Headers &)>;

    /// Connections waiting for an answer at once; more are turned away with 503 at once.
    static constexpr int maxConnections = 32;
    /// What one connection may send in all: an honest request (a head of at most 8 KiB and a
    /// body of at most 4 KiB) stays well below.
    static constexpr qint64 maxConnectionBytes = 16 * 1024;
    /// How long a connection has to send its request and be answered.
    static constexpr std::chrono::milliseconds defaultRequestTimeout{5000};
    /// How long accepting pauses when the system refuses a new connection (out of handles).
    static constexpr std::chrono::milliseconds acceptPause{500};

    explicit ControlGate(Check check, QObject *parent = nullptr);
    ~ControlGate() override;

    /// Opens `port` on 127.0.0.1 and, where the machine has an IPv6 loopback, on ::1 too, so
    /// that no other program can take the port there. False when either is taken, or when
    /// 127.0.0.1 cannot be opened; see error().
    bool listen(quint16 port);
    /// Why listen() failed.
    QAbstractSocket::SocketError error() const { return m_error; }
    QString errorString() const { return m_errorString; }
    /// Whether ::1 is open as well as 127.0.0.1.
    bool listensOnIpv6() const { return m_ipv6; }
    /// The listening sockets, to be bound to the HTTP server (which then owns them).
    QList<QTcpServer *> servers() const;

    /// For new connections from now on.
    void setRequestTimeout(std::chrono::milliseconds timeout) { m_requestTimeout = timeout; }
    /// `socket` now carries an event stream: it no longer counts against maxConnections and has
    /// no timeout; the byte cap still applies.
    void holdOpen(QTcpSocket *socket);
    /// Connections that are not streams.
    int connectionCount() const;

private:
    class Listener;
    struct Connection;

    void admit(Listener *listener, QTcpSocket *socket);
    void onReadyRead(QTcpSocket *socket);
    void readHead(Connection &connection);
    void count(Connection &connection);
    void refuse(QTcpSocket *socket, const ControlRefusal &refusal);

    Check m_check;
    QList<QPointer<Listener>> m_listeners;
    bool m_ipv6 = false;
    QAbstractSocket::SocketError m_error = QAbstractSocket::UnknownSocketError;
    QString m_errorString;
    std::chrono::milliseconds m_requestTimeout = defaultRequestTimeout;
    std::unordered_map<QTcpSocket *, std::unique_ptr<Connection>> m_connections;
};
