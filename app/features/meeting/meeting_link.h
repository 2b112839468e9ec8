#pragma once

#include "platform/quorvanta_win/outcome.h"

#include <QString>
#include <QUrl>

#include <optional>

/// Why a meeting code or link was not accepted. The numeric order is part of the contract.
enum class MeetingLinkError {
    empty,   ///< nothing was entered
    notUrl,  ///< it looked like a link but is not a usable web address
    badCode, ///< neither a Zoom meeting ID nor a Meet code
};

/// A rejected meeting code or link.
struct MeetingLinkException {
    MeetingLinkError error = MeetingLinkError::empty;
    std::optional<QString> detail; ///< for notUrl: the trimmed input

    /// "MeetingLinkException: MeetingLinkError.notUrl (detail)"; the detail part only when set.
    QString toString() const;

    friend bool operator==(const MeetingLinkException &, const MeetingLinkException &) = default;
};

/// The web address that the meeting window opens, built from what the user typed or pasted.
class MeetingLink
{
public:
    /// The host under which Google Meet serves its meetings (a setting of the build).
    static QString meetHost();
    /// The domain of Zoom's web service; its sub-domains count as Zoom hosts too.
    static QString zoomDomain();
    /// The query key that carries a Zoom passcode.
    static inline const QString passcodeKey = QStringLiteral("pwd");

    /// A Meet code ("abc-defg-hij" in any case, with or without separators), a Zoom meeting ID
    /// (9 to 11 digits, blanks or hyphens between groups allowed) or an invitation link. Zoom
    /// links are rewritten to Zoom's web client; `passcode` (may be empty) is used for Zoom only
    /// and wins over a passcode embedded in the link.
    static Outcome<MeetingLink, MeetingLinkException> parse(const QString &input,
                                                            const QString &passcode);

    /// Whether `host` (lower case) is the Zoom domain or one of its sub-domains.
    static bool isZoomHost(const QString &host);

    const QUrl &uri() const { return m_uri; }
    /// The address, fully encoded.
    QString toString() const;
    /// The address with the value of any passcode parameter replaced by asterisks: the form
    /// that may be shown on screen or written to a log.
    QString maskedText() const;

    friend bool operator==(const MeetingLink &, const MeetingLink &) = default;

private:
    explicit MeetingLink(QUrl uri)
        : m_uri(std::move(uri))
    {}

    static bool _looksLikeUrl(const QString &s);
    static Outcome<MeetingLink, MeetingLinkException> _fromUrl(const QString &s,
                                                               const QString &passcode);
    static Outcome<MeetingLink, MeetingLinkException> _fromCode(const QString &s,
                                                                const QString &passcode);
    static bool _isZoomMeetingId(QStringView d);
    static MeetingLink _toZoomWebClient(const QUrl &uri, const QString &passcode);

    QUrl m_uri;
};

/// `text` percent-encoded as a URI component: UTF-8, everything but A-Z, a-z, 0-9 and
/// - _ . ! ~ * ' ( ) encoded, so "+", "&", "#", "%" and blanks reach a server as typed.
QByteArray encodeUriComponent(const QString &text);
