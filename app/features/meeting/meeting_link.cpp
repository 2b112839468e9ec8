/*
 * Turns typed text into a meeting address. Trimmed input is read either as a link or as a bare
 * code: 9 to 11 digits lead to the Zoom web client, ten letters to a Meet address. Zoom links are
 * rewritten to the same web client form when a meeting number can be found in them, and other
 * links stay as parsed. The passcode travels percent-encoded in the query, and a masked form
 * exists for display.
 */
#include "meeting_link.h"

#include <QRegularExpression>

#include <algorithm>

#ifndef QUORVANTA_MEET_HOST
// Must be lower case, like the Zoom domain below, because hosts are lower-cased before they are
// compared with it.
#define QUORVANTA_MEET_HOST "meet.google.com"
#endif
#ifndef QUORVANTA_ZOOM_DOMAIN
#define QUORVANTA_ZOOM_DOMAIN "zoom.us"
#endif

namespace {

const QLatin1StringView https("https");

// White space of every kind and "-": what may stand between the groups of a typed code.
QString withoutSeparators(const QString &s)
{
    QString out;
    out.reserve(s.size());
    for (const QChar c : s) {
        if (!c.isSpace() && c != QLatin1Char('-')) {
            out.append(c);
        }
    }
    return out;
}

bool isAsciiDigit(QChar c)
{
    // QChar::isDigit() would also accept digits of other scripts, which must not end up in the
    // address.
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isAsciiLower(QChar c)
{
    return c >= QLatin1Char('a') && c <= QLatin1Char('z');
}

QUrl fromEncoded(const QString &text)
{
    // Expects text that is already percent-encoded: toLatin1() loses characters outside Latin-1,
    // and strict mode yields an invalid URL instead of repairing a malformed one.
    return QUrl::fromEncoded(text.toLatin1(), QUrl::StrictMode);
}

} // namespace

QString MeetingLinkException::toString() const
{
    QString name;
    switch (error) {
    case MeetingLinkError::empty:
        name = QStringLiteral("empty");
        break;
    case MeetingLinkError::notUrl:
        name = QStringLiteral("notUrl");
        break;
    case MeetingLinkError::badCode:
        name = QStringLiteral("badCode");
        break;
    }
    QString text = QStringLiteral("MeetingLinkException: MeetingLinkError.") + name;
    if (detail) {
        text += QStringLiteral(" (") + *detail + QLatin1Char(')');
    }
    return text;
}

QByteArray encodeUriComponent(const QString &text)
{
    // toPercentEncoding leaves A-Z a-z 0-9 - . _ ~ alone; the marks below complete the set.
    return QUrl::toPercentEncoding(text, QByteArrayLiteral("!*'()"));
}

QString MeetingLink::meetHost()
{
    return QStringLiteral(QUORVANTA_MEET_HOST);
}

QString MeetingLink::zoomDomain()
{
    return QStringLiteral(QUORVANTA_ZOOM_DOMAIN);
}

bool MeetingLink::isZoomHost(const QString &host)
{
    const QString domain = zoomDomain();
    // The added dot ties the match to whole labels: with "zoom.us", "a.zoom.us" passes and
    // "notzoom.us" does not. The comparison is case-sensitive, so pass a lower-case host.
    return host == domain || host.endsWith(QLatin1Char('.') + domain);
}

Outcome<MeetingLink, MeetingLinkException> MeetingLink::parse(const QString &input,
                                                              const QString &passcode)
{
    const QString s = input.trimmed();
    if (s.isEmpty()) {
        return MeetingLinkException{MeetingLinkError::empty, std::nullopt};
    }
    return _looksLikeUrl(s) ? _fromUrl(s, passcode) : _fromCode(s, passcode);
}

QString MeetingLink::toString() const
{
    return m_uri.toString(QUrl::FullyEncoded);
}

QString MeetingLink::maskedText() const
{
    QUrl shown = m_uri;
    if (m_uri.hasQuery()) {
        // Split while still encoded, so that "%26" inside a value is not taken for a separator.
        QStringList items = m_uri.query(QUrl::FullyEncoded).split(QLatin1Char('&'));
        for (QString &item : items) {
            const qsizetype equals = item.indexOf(QLatin1Char('='));
            // Decoding the key also catches a passcode key written with percent escapes. Without
            // "=", left(-1) gives the whole item, and the test for `equals` below then leaves it
            // alone.
            const QString key = QUrl::fromPercentEncoding(item.left(equals).toLatin1());
            if (equals > 0 && key == passcodeKey && equals + 1 < item.size()) {
                item = item.left(equals + 1) + QStringLiteral("***");
            }
        }
        shown.setQuery(items.join(QLatin1Char('&')), QUrl::StrictMode);
    }
    return shown.toString();
}

bool MeetingLink::_looksLikeUrl(const QString &s)
{
    if (s.startsWith(QLatin1StringView("http://")) || s.startsWith(QLatin1StringView("https://"))) {
        return true;
    }
    // A domain name followed by a path, without a scheme.
    static const QRegularExpression domainAndPath(QStringLiteral("^[a-z0-9.-]+\\.[a-z]{2,}/"));
    // The slash is required: "example.com/abc" counts as a link, while "example.com" goes on to be
    // read as a code and is rejected there.
    return domainAndPath.match(s.toLower()).hasMatch();
}

bool MeetingLink::_isZoomMeetingId(QStringView d)
{
    return d.size() >= 9 && d.size() <= 11 && std::all_of(d.begin(), d.end(), isAsciiDigit);
}

Outcome<MeetingLink, MeetingLinkException> MeetingLink::_fromCode(const QString &s,
                                                                  const QString &passcode)
{
    const QString d = withoutSeparators(s);
    // Tested on the joined digits, so "123 4567 8901" counts as the 11-digit number 12345678901.
    // The passcode is used only in this branch; a letter code ignores it.
    if (_isZoomMeetingId(d)) {
        const QString p = passcode.trimmed();
        QString text =
            https + QStringLiteral("://") + zoomDomain() + QStringLiteral("/wc/join/") + d;
        if (!p.isEmpty()) {
            text += QLatin1Char('?') + passcodeKey + QLatin1Char('=') +
                    QString::fromLatin1(encodeUriComponent(p));
        }
        return MeetingLink(fromEncoded(text));
    }
    const QString c = withoutSeparators(s.toLower());
    // The length has to be settled before the cuts below, since first() and sliced() require
    // positions within the string.
    if (c.size() != 10 || !std::all_of(c.begin(), c.end(), isAsciiLower)) {
        return MeetingLinkException{MeetingLinkError::badCode, std::nullopt};
    }
    // Puts the groups back as 3-4-3 letters: "ABC defghij" becomes "abc-defg-hij".
    return MeetingLink(fromEncoded(https + QStringLiteral("://") + meetHost() + QLatin1Char('/') +
                                   c.first(3) + QLatin1Char('-') + c.sliced(3, 4) +
                                   QLatin1Char('-') + c.sliced(7)));
}

Outcome<MeetingLink, MeetingLinkException> MeetingLink::_fromUrl(const QString &s,
                                                                 const QString &passcode)
{
    const QString t = s.startsWith(QLatin1StringView("http")) ? s : QStringLiteral("https://") + s;
    const QUrl uri(t, QUrl::TolerantMode);
    const QString scheme = uri.scheme();
    // The scheme check is belt and braces: only http(s) text gets this far.
    if (!uri.isValid() || uri.authority().isEmpty() || uri.host().isEmpty() ||
        (scheme != QLatin1StringView("http") && scheme != https)) {
        // The detail is the trimmed input without any scheme added above, so the message shows
        // what was typed.
        return MeetingLinkException{MeetingLinkError::notUrl, s};
    }
    const QString h = uri.host().toLower();
    if (h == meetHost()) {
        return MeetingLink(uri);
    }
    // Only this branch passes the typed passcode on; the plain returns before and after it leave
    // it out.
    if (isZoomHost(h)) {
        return _toZoomWebClient(uri, passcode);
    }
    // Links of other meeting services are opened as they are.
    return MeetingLink(uri);
}

MeetingLink MeetingLink::_toZoomWebClient(const QUrl &uri, const QString &passcode)
{
    const QStringList segs =
        uri.path(QUrl::FullyEncoded).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // The size test comes first, which also keeps first() from being called on an empty list.
    if (segs.size() < 2 ||
        (segs.first() != QLatin1StringView("j") && segs.first() != QLatin1StringView("wc"))) {
        return MeetingLink(uri);
    }
    // Searches all segments because the number's place varies: "/j/123456789" and
    // "/wc/join/123456789" both work. A number with separators does not match, and the link is
    // then kept unchanged.
    const auto id = std::find_if(segs.begin(), segs.end(),
                                 [](const QString &seg) { return _isZoomMeetingId(seg); });
    if (id == segs.end()) {
        return MeetingLink(uri);
    }
    // The passcode typed into the field wins; otherwise the link's own, kept as it was encoded.
    QString encoded = QString::fromLatin1(encodeUriComponent(passcode.trimmed()));
    if (encoded.isEmpty()) {
        const QStringList items = uri.query(QUrl::FullyEncoded).split(QLatin1Char('&'));
        for (const QString &item : items) {
            const qsizetype equals = item.indexOf(QLatin1Char('='));
            if (equals > 0 &&
                QUrl::fromPercentEncoding(item.left(equals).toLatin1()) == passcodeKey) {
                // Encoding this again would turn "%2B" into "%252B". The first matching item
                // decides even when its value is empty, and the new address then carries no
                // passcode.
                encoded = item.sliced(equals + 1);
                break;
            }
        }
    }
    // Built afresh, so the link's port, fragment and other query items are dropped and http
    // becomes https, while its subdomain is kept. The ASCII form of the host is needed because
    // fromEncoded() goes through Latin-1.
    QString text = https + QStringLiteral("://") + QString::fromLatin1(QUrl::toAce(uri.host())) +
                   QStringLiteral("/wc/join/") + *id;
    if (!encoded.isEmpty()) {
        text += QLatin1Char('?') + passcodeKey + QLatin1Char('=') + encoded;
    }
    return MeetingLink(fromEncoded(text));
}
