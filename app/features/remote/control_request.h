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
/// The largest request head (request line and header fields) the server reads.
constexpr qsizetype maxHeadBytes = 8192;

/// What a request must name and carry to reach this server.
struct Server {
    quint16 port = 0;  ///< the port it listens on
    bool ipv6 = false; ///< whether it listens on ::1 as well as on 127.0.0.1
    QByteArray token;  ///< the expected bearer token
};

/// A request head: its length up to and with the empty line that ends it, and its fields.
struct Head {
    qsizetype size = 0;
    Headers headers;
};

/// The first refusal that applies, or nothing when the request may go on. The front door
/// checks a head alone (with no body) before any body is read; the endpoint checks it again
/// with the body.
std::optional<ControlRefusal> check(const Headers &headers, const QByteArray &body,
                                    const Server &server);

/// The head at the start of `bytes`, once its closing empty line is there. Lines may end in
/// CRLF or LF; a line without a colon is no field.
std::optional<Head> parseHead(QByteArrayView bytes);

/// An error's body: `{"error": code, "message": message}`.
QByteArray errorJson(const ControlRefusal &refusal);
/// The fields every answer of the API carries besides its type and length: no caching, no
/// sniffing, the auth scheme on a 401, and the end of the connection after this one answer.
Headers answerHeaders(int status);

/// Whether a Host header names this server: 127.0.0.1, localhost, or [::1] where `ipv6` says
/// the server listens there too; with no port or with `port`.
bool isLoopbackHost(const QByteArray &host, quint16 port, bool ipv6);
/// Whether an Origin header names a page served from a loopback address (any port).
bool isLoopbackOrigin(const QByteArray &origin);
/// The token of an `Authorization: Bearer <token>` value, or nothing.
std::optional<QByteArray> bearerToken(const QByteArray &authorization);
/// Compares in a time that does not depend on where the two differ.
bool tokensEqual(const QByteArray &given, const QByteArray &expected);
/// 32 bytes from the system's cryptographic source, base64url without padding (43 characters).
QByteArray newToken();

} // namespace ControlRequest
