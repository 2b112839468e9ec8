// Feeds arbitrary text to the meeting link parser: the code or link, a NUL byte, the passcode.
// It must never crash, and whatever it accepts must be an http(s) address on a real host, with a
// Meet code or a Zoom web-client address exactly where the rules put one.

#include "features/meeting/meeting_link.h"

#include <QRegularExpression>
#include <QUrlQuery>

#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype nul = bytes.indexOf('\0');
    const QString input = QString::fromUtf8(nul < 0 ? bytes : bytes.left(nul));
    const QString passcode = nul < 0 ? QString() : QString::fromUtf8(bytes.mid(nul + 1));

    const auto link = MeetingLink::parse(input, passcode);
    if (!link) {
        const MeetingLinkException &e = link.error();
        switch (e.error) {
        case MeetingLinkError::empty:
            check(input.trimmed().isEmpty() && !e.detail);
            break;
        case MeetingLinkError::notUrl:
            check(e.detail && *e.detail == input.trimmed());
            break;
        case MeetingLinkError::badCode:
            check(!e.detail && !input.trimmed().isEmpty());
            break;
        default:
            check(false);
        }
        return 0;
    }

    const QUrl &uri = link.value().uri();
    check(uri.isValid());
    check(uri.scheme() == QLatin1String("https") || uri.scheme() == QLatin1String("http"));
    check(!uri.host().isEmpty());
    // The address round-trips through its text form, which is what the browser gets.
    const QUrl reparsed = QUrl::fromEncoded(link.value().toString().toLatin1(), QUrl::StrictMode);
    check(reparsed.isValid() && reparsed.host() == uri.host());

    const QString host = uri.host();
    if (host == MeetingLink::meetHost() && uri.scheme() == QLatin1String("https") &&
        !input.trimmed().contains(QLatin1Char('/'))) {
        // Built from a code: exactly the Meet form.
        static const QRegularExpression meet(QStringLiteral("^/[a-z]{3}-[a-z]{4}-[a-z]{3}$"));
        check(meet.match(uri.path()).hasMatch() && !uri.hasQuery() && !uri.hasFragment());
    }
    if (MeetingLink::isZoomHost(host) && uri.path().startsWith(QLatin1String("/wc/join/"))) {
        static const QRegularExpression zoom(QStringLiteral("^/wc/join/[0-9]{9,11}$"));
        if (zoom.match(uri.path()).hasMatch() && uri.port() == -1 && !uri.hasFragment()) {
            // A rewritten Zoom address carries nothing but the passcode.
            const QUrlQuery query(uri);
            for (const auto &item : query.queryItems())
                check(item.first == MeetingLink::passcodeKey);
            // The typed passcode arrives exactly as typed.
            if (!passcode.trimmed().isEmpty())
                check(query.queryItemValue(MeetingLink::passcodeKey, QUrl::FullyDecoded) ==
                      passcode.trimmed());
            // And it never shows unmasked.
            const QUrl shown(link.value().maskedText());
            if (query.hasQueryItem(MeetingLink::passcodeKey))
                check(QUrlQuery(shown).queryItemValue(MeetingLink::passcodeKey) ==
                      QLatin1String("***"));
        }
    }
    return 0;
}
