// Feeds arbitrary header blocks and bodies to the control API's request checks: "Name: value"
// lines, a NUL byte, the body. They must never crash, and whatever they let through must carry
// exactly one loopback Host, no foreign Origin, the token, no body in parts, and a small body
// that is empty or a JSON object. The same bytes go to the head parser of the front door, which
// must stay within them and yield only single-line fields.

#include "features/remote/control_request.h"

#include <QJsonDocument>

#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

const QByteArray token = QByteArrayLiteral("q3Jd9yZ0p8wX2vT7mN4bK6cH1fL5gR0sA9eU3iO7tYw");
constexpr quint16 port = 7531;
const ControlRequest::Server server{port, true, token};

void checkHead(const QByteArray &bytes)
{
    const auto head = ControlRequest::parseHead(bytes);
    if (!head) {
        check(!bytes.contains("\n\n") && !bytes.contains("\n\r\n"));
        return;
    }
    check(head->size > 0 && head->size <= bytes.size());
    check(bytes.first(head->size).endsWith("\n"));
    for (const auto &[name, value] : head->headers) {
        check(!name.isEmpty() && !name.contains('\n') && !name.contains(':'));
        check(!value.contains('\n'));
    }
    const auto refusal = ControlRequest::check(head->headers, {}, server);
    check(refusal == ControlRequest::check(head->headers, {}, server));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    checkHead(bytes);
    const qsizetype nul = bytes.indexOf('\0');
    const QByteArray head = nul < 0 ? bytes : bytes.left(nul);
    const QByteArray body = nul < 0 ? QByteArray() : bytes.mid(nul + 1);

    ControlRequest::Headers headers;
    for (const QByteArray &line : head.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0) {
            headers.append({line.left(colon), line.mid(colon + 1)});
        }
    }

    const auto refusal = ControlRequest::check(headers, body, server);
    check(refusal == ControlRequest::check(headers, body, server));
    if (refusal) {
        check(refusal->status == 400 || refusal->status == 401 || refusal->status == 403 ||
              refusal->status == 411 || refusal->status == 413);
        check(!refusal->code.isEmpty() && !refusal->message.isEmpty());
        return 0;
    }

    int hosts = 0;
    int authorizations = 0;
    for (const auto &[name, value] : headers) {
        if (name.compare("host", Qt::CaseInsensitive) == 0) {
            ++hosts;
            check(ControlRequest::isLoopbackHost(value.trimmed(), port, true));
        } else if (name.compare("origin", Qt::CaseInsensitive) == 0) {
            check(ControlRequest::isLoopbackOrigin(value.trimmed()));
        } else if (name.compare("authorization", Qt::CaseInsensitive) == 0) {
            ++authorizations;
            check(ControlRequest::bearerToken(value) == token);
        } else {
            check(name.compare("transfer-encoding", Qt::CaseInsensitive) != 0);
        }
    }
    check(hosts == 1 && authorizations == 1);
    check(body.size() <= ControlRequest::maxBodyBytes);
    check(body.trimmed().isEmpty() || QJsonDocument::fromJson(body).isObject());
    return 0;
}
