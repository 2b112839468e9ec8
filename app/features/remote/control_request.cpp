/*
 * Decides whether an HTTP request to the local control server may go on, with functions that keep
 * no state between calls. parseHead turns raw bytes into fields, check judges those fields and the
 * body against a Server, and errorJson and answerHeaders supply parts of the answer. check goes
 * from names and sizes to the token and then to the JSON, and stops at the first refusal. The
 * fields come from outside, so the helpers answer malformed text with false or nothing and leave
 * the status to check.
 */
#include "features/remote/control_request.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QRandomGenerator>

#include <array>

namespace ControlRequest {

namespace {

// Both texts are read as Latin-1 when shown or sent, so the literals passed in must stay within
// it.
ControlRefusal refusal(int status, const char *code, const char *message)
{
    return {status, QByteArray(code), QString::fromLatin1(message)};
}

// Every value of the header `name`; header names are case-insensitive.
QList<QByteArray> values(const Headers &headers, QByteArrayView name)
{
    // Repeated fields stay separate entries, because check has to tell a missing field from a
    // doubled one: two Host lines give two entries and are refused.
    QList<QByteArray> found;
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) {
            found.append(value.trimmed());
        }
    }
    return found;
}

bool isLoopbackName(QByteArrayView name, bool ipv6)
{
    // Addresses are compared as text, so another spelling such as 127.1 does not match. The IPv6
    // name still has its brackets because splitHostPort leaves them on.
    return name.compare("localhost", Qt::CaseInsensitive) == 0 || name == "127.0.0.1" ||
           (ipv6 && name == "[::1]");
}

// "name" or "name:port" with a decimal port; the name may be a bracketed IPv6 address.
bool splitHostPort(QByteArrayView text, QByteArrayView &name, std::optional<int> &port)
{
    qsizetype colon = -1;
    // The colons inside the brackets belong to the address. For "[::1]:8080", close is 4 and colon
    // is 5, which gives the name "[::1]" and the port 8080.
    if (text.startsWith('[')) {
        const qsizetype close = text.indexOf(']');
        if (close < 0) {
            return false;
        }
        if (close + 1 < text.size()) {
            if (text[close + 1] != ':') {
                return false;
            }
            colon = close + 1;
        }
    } else {
        // An IPv6 address without brackets fails: in "::1" the first colon is at 0, and the rest,
        // ":1", is not all digits.
        colon = text.indexOf(':');
    }
    name = colon < 0 ? text : text.first(colon);
    port.reset();
    if (colon >= 0) {
        const QByteArrayView digits = text.sliced(colon + 1);
        // Five digits keep the value at 99999 or below, so the int cannot overflow; whether it is
        // a real port is left to the callers. "localhost:" has an empty port and is refused.
        if (digits.isEmpty() || digits.size() > 5) {
            return false;
        }
        int value = 0;
        for (const char c : digits) {
            if (c < '0' || c > '9') {
                return false;
            }
            value = value * 10 + (c - '0');
        }
        port = value;
    }
    return !name.isEmpty();
}

} // namespace

bool isLoopbackHost(const QByteArray &host, quint16 port, bool ipv6)
{
    QByteArrayView name;
    std::optional<int> given;
    if (!splitHostPort(host, name, given)) {
        return false;
    }
    // The given port is compared as an int: 73616 stays different from 8080, though cut to 16 bits
    // the two would be equal.
    return isLoopbackName(name, ipv6) && (!given || *given == port);
}

bool isLoopbackOrigin(const QByteArray &origin)
{
    // An origin is exactly "scheme://host[:port]"; "null" (sandboxed frames, files) is a page
    // we cannot place, so it is not loopback.
    constexpr QByteArrayView schemes[] = {"http://", "https://"};
    for (const QByteArrayView scheme : schemes) {
        // The length test keeps first() within the text and refuses a scheme with no host after
        // it.
        if (origin.size() > scheme.size() &&
            QByteArrayView(origin).first(scheme.size()).compare(scheme, Qt::CaseInsensitive) == 0) {
            QByteArrayView name;
            std::optional<int> port;
            return splitHostPort(QByteArrayView(origin).sliced(scheme.size()), name, port) &&
                   isLoopbackName(name, true) && (!port || (*port > 0 && *port <= 65535));
        }
    }
    return false;
}

std::optional<QByteArray> bearerToken(const QByteArray &authorization)
{
    const QByteArray value = authorization.trimmed();
    constexpr QByteArrayView scheme = "bearer";
    // The length test must come first, because the last one reads the byte at index 6. It also
    // refuses a bare "Bearer".
    if (value.size() <= scheme.size() ||
        QByteArrayView(value).first(scheme.size()).compare(scheme, Qt::CaseInsensitive) != 0 ||
        (value[scheme.size()] != ' ' && value[scheme.size()] != '\t')) {
        return std::nullopt;
    }
    const QByteArray token = value.sliced(scheme.size()).trimmed();
    // Whitespace inside would mean more than one part, so "Bearer abc def" gives nothing.
    if (token.isEmpty() || token.contains(' ') || token.contains('\t')) {
        return std::nullopt;
    }
    return token;
}

bool tokensEqual(const QByteArray &given, const QByteArray &expected)
{
    // The loop runs over the expected token whatever was given; only the lengths (public: every
    // token has 43 characters) decide anything early.
    unsigned difference = given.size() == expected.size() ? 0U : 1U;
    for (qsizetype i = 0; i < expected.size(); ++i) {
        const char g = i < given.size() ? given[i] : '\0';
        // Differences are gathered with OR, so equal bytes later on cannot clear an earlier
        // mismatch.
        difference |= static_cast<unsigned char>(g ^ expected[i]);
    }
    // An empty expected token matches nothing, so a Server whose token was not set lets no request
    // through.
    return difference == 0 && !expected.isEmpty();
}

QByteArray newToken()
{
    // Eight words of four bytes make 32 bytes: ten groups of three become 40 characters, and the
    // two bytes left over become 3 more and a "=" that is dropped. The alphabet has no whitespace,
    // which bearerToken would refuse.
    std::array<quint32, 8> words{};
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    const QByteArray bytes(reinterpret_cast<const char *>(words.data()), sizeof(words));
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

std::optional<Head> parseHead(QByteArrayView bytes)
{
    // The head ends at the first empty line, "\r\n" or "\n" after a line's own end.
    const qsizetype crlf = bytes.indexOf("\n\r\n");
    const qsizetype lf = bytes.indexOf("\n\n");
    if (crlf < 0 && lf < 0) {
        return std::nullopt;
    }
    // Both kinds of empty line may occur and the earlier one ends the head; what follows it is
    // body.
    const bool crlfFirst = crlf >= 0 && (lf < 0 || crlf < lf);
    Head head;
    // Both indexes point at the newline that ends the last line, hence 3 more bytes for "\n\r\n"
    // and 2 for "\n\n". "GET / HTTP/1.1\r\n\r\n" has crlf at 15 and a size of 18.
    head.size = crlfFirst ? crlf + 3 : lf + 2;
    const QByteArrayView lines = bytes.first(crlfFirst ? crlf : lf);
    // The first line is the request line.
    qsizetype start = lines.indexOf('\n');
    // start is the newline before the current line. The last line has no newline in `lines`, so
    // end is -1 there, and that value then stops the loop.
    while (start >= 0) {
        const qsizetype end = lines.indexOf('\n', start + 1);
        QByteArrayView line = lines.sliced(start + 1, (end < 0 ? lines.size() : end) - start - 1);
        if (line.endsWith('\r')) {
            line.chop(1);
        }
        const qsizetype colon = line.indexOf(':');
        const QByteArrayView name = colon < 0 ? QByteArrayView() : line.first(colon).trimmed();
        if (!name.isEmpty()) {
            // The fields are copied, so the Head stays valid after the buffer behind `bytes` is
            // gone.
            head.headers.append(
                {name.toByteArray(), line.sliced(colon + 1).trimmed().toByteArray()});
        }
        start = end;
    }
    return head;
}

QByteArray errorJson(const ControlRefusal &refusal)
{
    // QJsonDocument escapes the text, which the 401 message needs for the quotes it contains.
    return QJsonDocument(QJsonObject{{QStringLiteral("error"), QString::fromLatin1(refusal.code)},
                                     {QStringLiteral("message"), refusal.message}})
        .toJson(QJsonDocument::Compact);
}

Headers answerHeaders(int status)
{
    // No Access-Control-* header ever: a page of another site gets nothing it may read.
    Headers headers{{"Cache-Control", "no-store"}, {"X-Content-Type-Options", "nosniff"}};
    if (status == 401) {
        headers.append(qMakePair(QByteArray("WWW-Authenticate"), QByteArray("Bearer")));
    }
    // One request per connection: the front door has checked the head of the first one only.
    headers.append(qMakePair(QByteArray("Connection"), QByteArray("close")));
    return headers;
}

std::optional<ControlRefusal> check(const Headers &headers, const QByteArray &body,
                                    const Server &server)
{
    const QList<QByteArray> hosts = values(headers, "host");
    if (hosts.size() != 1) {
        return refusal(400, "bad_request", "The request needs exactly one Host header.");
    }
    if (!isLoopbackHost(hosts.first(), server.port, server.ipv6)) {
        return refusal(403, "forbidden_host",
                       "The Host header must be 127.0.0.1 or localhost with this server's port.");
    }
    const QList<QByteArray> origins = values(headers, "origin");
    // A request without an Origin passes, since programs other than browsers usually send none.
    if (origins.size() > 1 || (origins.size() == 1 && !isLoopbackOrigin(origins.first()))) {
        return refusal(403, "forbidden_origin", "Web pages of other sites cannot use this API.");
    }

    // A body comes with its length or not at all, so that its size is known before it is read.
    if (!values(headers, "transfer-encoding").isEmpty()) {
        return refusal(411, "length_required",
                       "Send a body with a Content-Length (of at most 4096 bytes), not in parts.");
    }
    const QList<QByteArray> lengths = values(headers, "content-length");
    // Each Content-Length has to pass when there are several. 4096 is allowed and 4097 gives 413;
    // a number too large for qlonglong fails to convert and gives 400.
    for (const QByteArray &length : lengths) {
        bool ok = false;
        const qlonglong declared = length.toLongLong(&ok);
        if (!ok || declared < 0) {
            return refusal(400, "bad_request", "The Content-Length header is not a number.");
        }
        if (declared > maxBodyBytes) {
            return refusal(413, "body_too_large", "The request body is too large.");
        }
    }
    // The bytes received are measured too, because the field may be absent.
    if (body.size() > maxBodyBytes) {
        return refusal(413, "body_too_large", "The request body is too large.");
    }

    const QList<QByteArray> authorizations = values(headers, "authorization");
    // Two Authorization fields count as no token, so neither is picked over the other.
    const std::optional<QByteArray> given =
        authorizations.size() == 1 ? bearerToken(authorizations.first()) : std::nullopt;
    if (!given || !tokensEqual(*given, server.token)) {
        return refusal(401, "unauthorized",
                       "Send the token shown in Settings as \"Authorization: Bearer <token>\".");
    }

    // Parsing waits until the token has matched. An empty body passes, which is what lets a head
    // be checked alone.
    if (!body.trimmed().isEmpty()) {
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(body, &error);
        if (error.error != QJsonParseError::NoError || !document.isObject()) {
            return refusal(400, "bad_request", "The body must be empty or a JSON object.");
        }
    }
    return std::nullopt;
}

} // namespace ControlRequest
