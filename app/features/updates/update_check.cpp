/*
 * Fetches a small JSON manifest over https and decides whether it offers a newer version.
 * UpdateCheck starts run(), at once or after a delay; run() awaits UpdateChecker::check(), which
 * gets the text from the fetch function, reads it with parseManifest() and compares versions with
 * isNewer(). The default fetch, httpGet(), leaves the deadline, size and redirect limits to a
 * ManifestRequest and waits for its done(). A failed fetch or an unusable manifest ends as an
 * empty result, the same as when nothing newer is offered.
 */
#include "update_check.h"

#include "platform/logging.h"
#include "update_settings.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QStringDecoder>
#include <QTimer>

#include <QCoro/QCoroSignal>

namespace {

// Applied to the manifest address, to every redirect target and to the url inside the manifest.
bool isHttpsWithHost(const QUrl &url)
{
    // QUrl keeps the scheme in lower case, so "HTTPS://" arrives here as "https".
    return url.isValid() && url.scheme() == QLatin1StringView("https") && !url.host().isEmpty();
}

/// One GET within the limits. Emits done() exactly once; body() is then the answer's body when
/// the request succeeded with the status 200 inside every limit.
class ManifestRequest : public QObject
{
    Q_OBJECT

public:
    // The request starts here, but its signals come through the event loop, so httpGet() can still
    // attach to done() after construction.
    ManifestRequest(const QUrl &url, const FetchLimits &limits)
        : m_limits(limits)
    {
        QNetworkRequest request(url);
        request.setHeader(QNetworkRequest::UserAgentHeader,
                          QString(QStringLiteral("quorvanta/") + UpdateChecker::runningVersion()));
        // Every redirect is looked at before it is followed: https only, and only a few.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             QNetworkRequest::UserVerifiedRedirectPolicy);
        // Our own count in onRedirected() is the limit; Qt's, one higher, is only a backstop (it
        // stops one redirect short of its setting and reports that as no error).
        request.setMaximumRedirectsAllowed(limits.maxRedirects + 1);

        m_reply = m_manager.get(request);
        connect(m_reply, &QNetworkReply::redirected, this, &ManifestRequest::onRedirected);
        connect(m_reply, &QNetworkReply::metaDataChanged, this, &ManifestRequest::onMetaData);
        connect(m_reply, &QNetworkReply::readyRead, this, &ManifestRequest::readAvailable);
        connect(m_reply, &QNetworkReply::finished, this, &ManifestRequest::onFinished);

        m_deadline.setSingleShot(true);
        connect(&m_deadline, &QTimer::timeout, this, [this] { fail("the deadline passed"); });
        m_deadline.start(limits.deadline);
    }

    const std::optional<QByteArray> &body() const { return m_result; }

Q_SIGNALS:
    void done();

private:
    void fail(const char *why)
    {
        if (m_failed || m_finished) {
            return;
        }
        // Set before abort(), which can emit finished() before it returns: onFinished() then runs
        // inside this call and must already see the failure.
        m_failed = true;
        qCInfo(lcUpdate) << "update check stopped:" << why;
        // Ends in finished(), which reports done().
        m_reply->abort();
    }

    void onRedirected(const QUrl &target)
    {
        ++m_redirects;
        if (!isHttpsWithHost(target)) {
            fail("a redirect leaves https");
            return;
        }
        // With the default limit of 3, three redirects pass; the fourth raises the count to 4 and
        // ends the request.
        if (m_redirects > m_limits.maxRedirects) {
            fail("too many redirects");
            return;
        }
        // Under the user-verified policy the reply waits for this signal; without it the request
        // would stand still until the deadline.
        Q_EMIT m_reply->redirectAllowed();
    }

    void onMetaData()
    {
        const QVariant declared = m_reply->header(QNetworkRequest::ContentLengthHeader);
        // Saves downloading a body known to be too large. An answer without a declared length
        // passes here and is caught by the count in readAvailable().
        if (declared.isValid() && declared.toLongLong() > m_limits.maxBodyBytes) {
            fail("the declared body is too large");
        }
    }

    void readAvailable()
    {
        if (m_failed) {
            return;
        }
        // With a limit of 65536 and 65000 bytes held, room is 536 and up to 537 bytes are read;
        // the 537th makes the total 65537, which fails.
        const qint64 room = m_limits.maxBodyBytes - m_body.size();
        // One byte more than there is room for tells an oversized body from a full one.
        m_body += m_reply->read(room + 1);
        if (m_body.size() > m_limits.maxBodyBytes) {
            fail("the body is too large");
        }
    }

    void onFinished()
    {
        m_deadline.stop();
        readAvailable();
        // Set only after the last read, so that a body found too large in that read is still
        // recorded as a failure by fail().
        m_finished = true;
        if (!m_failed) {
            const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            if (m_reply->error() != QNetworkReply::NoError) {
                qCInfo(lcUpdate) << "update check failed:" << m_reply->errorString();
            } else if (status != 200) {
                qCInfo(lcUpdate) << "update check answered with the status" << status;
            } else {
                // An empty body with status 200 also counts as a result; parseManifest() turns it
                // down later.
                m_result = std::move(m_body);
            }
        }
        Q_EMIT done();
    }

    FetchLimits m_limits;
    // A client of its own for every request, so that nothing stays open after it.
    QNetworkAccessManager m_manager;
    // A child of m_manager, which deletes it.
    QNetworkReply *m_reply = nullptr;
    QTimer m_deadline;
    QByteArray m_body;
    std::optional<QByteArray> m_result;
    int m_redirects = 0;
    bool m_failed = false;
    bool m_finished = false;
};

} // namespace

// An empty function selects httpGet() with its default limits. The lambda is needed because a
// function pointer does not carry the default for the second parameter.
UpdateChecker::UpdateChecker(QUrl manifestUrl, Fetch fetch)
    : m_manifestUrl(std::move(manifestUrl))
    , m_fetch(fetch ? std::move(fetch) : Fetch([](QUrl url) { return httpGet(std::move(url)); }))
{}

QCoro::Task<std::optional<UpdateInfo>> UpdateChecker::check() const
{
    // The checker must outlive this wait, since the fetch function is one of its members; run()
    // sees to that with its shared pointer.
    const std::optional<QString> text = co_await m_fetch(m_manifestUrl);
    if (!text) {
        co_return std::nullopt;
    }
    std::optional<UpdateInfo> info = parseManifest(*text);
    if (!info) {
        qCInfo(lcUpdate) << "the update manifest is not valid";
        co_return std::nullopt;
    }
    if (!isNewer(info->version)) {
        qCDebug(lcUpdate) << "no newer version offered";
        co_return std::nullopt;
    }
    co_return info;
}

std::optional<UpdateInfo> UpdateChecker::parseManifest(const QString &text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return std::nullopt;
    }
    const QJsonObject manifest = document.object();
    const QJsonValue version = manifest.value(QLatin1StringView("version"));
    const QJsonValue url = manifest.value(QLatin1StringView("url"));
    if (!version.isString() || !url.isString()) {
        return std::nullopt;
    }
    UpdateInfo info{.version = version.toString().trimmed(), .notes = std::nullopt};
    // The url is only a condition for accepting the manifest. It is not kept in UpdateInfo, and
    // the banner opens the page from windowsDownloadPageFor() instead.
    if (info.version.isEmpty() || !isHttpsWithHost(QUrl(url.toString(), QUrl::StrictMode))) {
        return std::nullopt;
    }
    if (const QJsonValue notes = manifest.value(QLatin1StringView("notes")); notes.isString()) {
        info.notes = notes.toString();
    }
    return info;
}

// "1.4.0+45" gives 1, 4, 0 and "v2.1" gives 0, 1, because "v2" is not a number.
QList<qint64> UpdateChecker::parts(const QString &version)
{
    QStringView numbers(version);
    // Build metadata ("+45") and pre-release suffixes ("-beta") are not compared.
    for (qsizetype i = 0; i < numbers.size(); ++i) {
        if (numbers.at(i) == u'+' || numbers.at(i) == u'-') {
            numbers = numbers.first(i);
            break;
        }
    }
    QList<qint64> result;
    for (const QStringView piece : numbers.split(u'.')) {
        const QStringView digits = piece.trimmed();
        bool ok = false;
        const qint64 value = digits.toLongLong(&ok, 10);
        // toLongLong refuses what does not fit, rather than wrapping it.
        result.append(ok ? value : 0);
    }
    return result;
}

bool UpdateChecker::isNewer(const QString &offered, const QString &running)
{
    const QList<qint64> a = parts(offered);
    const QList<qint64> b = parts(running);
    // The shorter list is filled up with zeros, so "1.4" equals "1.4.0", and "1.10" is newer than
    // "1.9" because 10 is compared with 9 as a number. "1.4.0-beta" counts as equal to "1.4.0".
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
        const qint64 x = i < a.size() ? a.at(i) : 0;
        const qint64 y = i < b.size() ? b.at(i) : 0;
        if (x != y) {
            return x > y;
        }
    }
    return false;
}

// Both parameters are taken by value, as the coroutine can go on after the caller's own objects
// are gone.
QCoro::Task<std::optional<QString>> UpdateChecker::httpGet(QUrl url, FetchLimits limits)
{
    if (!isHttpsWithHost(url)) {
        qCWarning(lcUpdate) << "the update manifest is only read over https";
        co_return std::nullopt;
    }
    // Owned here and deleted only after done() has been delivered, so no signal of it is
    // still on its way when it goes.
    std::unique_ptr<ManifestRequest, void (*)(ManifestRequest *)> request(
        new ManifestRequest(url, limits), [](ManifestRequest *r) { r->deleteLater(); });
    co_await qCoro(request.get(), &ManifestRequest::done);
    if (!request->body()) {
        co_return std::nullopt;
    }
    // Stateless makes a sequence cut off at the end an error. The decoding runs when its result
    // becomes a QString, so hasError() has to be asked after that.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(*request->body());
    if (decoder.hasError()) {
        qCInfo(lcUpdate) << "the update manifest is not valid UTF-8";
        co_return std::nullopt;
    }
    co_return text;
}

QUrl UpdateChecker::defaultManifestUrl()
{
    return QUrl(QStringLiteral(QUORVANTA_UPDATE_MANIFEST_URL));
}

QString UpdateChecker::runningVersion()
{
    return QStringLiteral(QUORVANTA_APP_VERSION);
}

QUrl UpdateChecker::downloadSiteUrl()
{
    return QUrl(QStringLiteral(QUORVANTA_DOWNLOAD_SITE_URL));
}

bool UpdateChecker::enabled()
{
    return QUORVANTA_UPDATE_CHECK_ENABLED;
}

QUrl windowsDownloadPageFor(const QLocale &locale)
{
    const bool english = locale.language() == QLocale::English;
    QUrl page = UpdateChecker::downloadSiteUrl();
    QString path = page.path();
    // A site path of "/app/" becomes "/app", so that the part added below does not produce a
    // double slash.
    while (path.endsWith(u'/')) {
        path.chop(1);
    }
    path +=
        english ? QStringLiteral("/quorvanta/en/windows/") : QStringLiteral("/quorvanta/windows/");
    page.setPath(path);
    return page;
}

UpdateCheck::UpdateCheck(std::shared_ptr<const UpdateChecker> checker,
                         std::chrono::milliseconds delay, QObject *parent)
    : QObject(parent)
    , m_pending(true)
{
    // Without a delay run() starts inside the constructor and may even finish there if the fetch
    // does not suspend. A caller therefore looks at pending() before it waits for finished(), as
    // UpdateBanner does.
    if (delay <= std::chrono::milliseconds::zero()) {
        run(std::move(checker));
        return;
    }
    QTimer::singleShot(delay, this,
                       [this, checker = std::move(checker)]() mutable { run(std::move(checker)); });
}

// Uses new because std::make_shared cannot reach the private constructor. Pending stays false from
// the start, and finished() is not emitted.
std::shared_ptr<UpdateCheck> UpdateCheck::settled(std::optional<UpdateInfo> result)
{
    std::shared_ptr<UpdateCheck> check(new UpdateCheck());
    check->m_result = std::move(result);
    return check;
}

QCoro::Task<> UpdateCheck::run(std::shared_ptr<const UpdateChecker> checker)
{
    // The object may be destroyed while the check is awaited, so no member is touched before this
    // pointer has been tested. The checker lives on in the coroutine's own parameter.
    QPointer<UpdateCheck> self(this);
    std::optional<UpdateInfo> result = co_await checker->check();
    if (!self) {
        co_return;
    }
    m_result = std::move(result);
    m_pending = false;
    if (m_result) {
        qCInfo(lcUpdate) << "a newer version is offered:" << m_result->version;
    }
    Q_EMIT finished();
}

#include "update_check.moc"

const Provider<UpdateCheck> updateInfoProvider("updateInfoProvider", [](ProviderContainer &) {
    if (!UpdateChecker::enabled()) {
        return UpdateCheck::settled(std::nullopt);
    }
    // Once the window is up, so that the network's set-up does not delay it.
    return std::make_shared<UpdateCheck>(std::make_shared<const UpdateChecker>(),
                                         std::chrono::seconds(2));
});
