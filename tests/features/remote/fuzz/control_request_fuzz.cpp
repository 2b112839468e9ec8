// Feeds arbitrary header blocks and bodies to the control API's request checks: "Name: value"
// lines, a NUL byte, the body. They must never crash, and whatever they let through must carry
// exactly one loopback Host, no foreign Origin, the token, and a small body that is empty or a
// JSON object.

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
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

    const auto refusal = ControlRequest::check(headers, body, port, token);
    check(refusal == ControlRequest::check(headers, body, port, token));
    if (refusal) {
        check(refusal->status == 400 || refusal->status == 401 || refusal->status == 403 ||
              refusal->status == 413);
        check(!refusal->code.isEmpty() && !refusal->message.isEmpty());
        return 0;
    }

    int hosts = 0;
    int authorizations = 0;
    for (const auto &[name, value] : headers) {
        if (name.compare("host", Qt::CaseInsensitive) == 0) {
            ++hosts;
            check(ControlRequest::isLoopbackHost(value.trimmed(), port));
        } else if (name.compare("origin", Qt::CaseInsensitive) == 0) {
            check(ControlRequest::isLoopbackOrigin(value.trimmed()));
        } else if (name.compare("authorization", Qt::CaseInsensitive) == 0) {
            ++authorizations;
            check(ControlRequest::bearerToken(value) == token);
        }
    }
    check(hosts == 1 && authorizations == 1);
    check(body.size() <= ControlRequest::maxBodyBytes);
    check(body.trimmed().isEmpty() || QJsonDocument::fromJson(body).isObject());
    return 0;
}
