#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

/// Why the control API turns a request away before it reaches an endpoint.
struct ControlRefusal {
    int status = 400; ///< the HTTP status
    QByteArray code;  ///< a short code for programs: "unauthorized", "forbidden_host", ...
    QString message;  ///< a sentence for the person writing the program
    friend bool operator==(const ControlRefusal &, const ControlRefusal &) = default;
};

/// The checks every control API request passes, whatever its endpoint: it must come from a
/// loopback name (a page that rebinds its own host name to 127.0.0.1 still sends its own name),
/// from no web page but a loopback one, within the size cap, with the bearer token, and with a
/// body that is empty or a JSON object. Only QtCore, so that the fuzz target builds it alone.
namespace ControlRequest {

using Headers = QList<QPair<QByteArray, QByteArray>>;

/// The largest body a request may carry; the commands take none.
constexpr qsizetype maxBodyBytes = 4096;

/// The first refusal that applies, or nothing when the request may go on. `token` is the
/// expected bearer token and `port` the port the server listens on.
std::optional<ControlRefusal> check(const Headers &headers, const QByteArray &body, quint16 port,
                                    const QByteArray &token);

/// Whether a Host header names this server: 127.0.0.1, localhost or [::1], with no port or
/// with `port`.
bool isLoopbackHost(const QByteArray &host, quint16 port);
/// Whether an Origin header names a page served from a loopback address (any port).
bool isLoopbackOrigin(const QByteArray &origin);
/// The token of an `Authorization: Bearer <token>` value, or nothing.
std::optional<QByteArray> bearerToken(const QByteArray &authorization);
/// Compares in a time that does not depend on where the two differ.
bool tokensEqual(const QByteArray &given, const QByteArray &expected);
/// 32 bytes from the system's cryptographic source, base64url without padding (43 characters).
QByteArray newToken();

} // namespace ControlRequest
