#pragma once

#include "core/provider_container.h"

#include <QList>
#include <QLocale>
#include <QObject>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

/// A newer version that the release manifest offers.
struct UpdateInfo {
    QString version;              ///< as offered, trimmed
    std::optional<QString> notes; ///< release notes, as given; absent when not a string

    bool operator==(const UpdateInfo &) const = default;
};

/// The bounds of one manifest request. Past any of them the request ends without a result.
struct FetchLimits {
    /// For the whole request: connection, TLS handshake, headers and body together.
    std::chrono::milliseconds deadline{15000};
    /// For the body, checked on the declared length and on the bytes read.
    qint64 maxBodyBytes = 64 * 1024;
    /// Redirects followed, each to an https address only.
    int maxRedirects = 3;
};

/// Reads the release manifest and tells whether it offers a version newer than this one.
class UpdateChecker
{
public:
    /// Takes the address and yields the response body as text, or nothing.
    using Fetch = std::function<QCoro::Task<std::optional<QString>>(QUrl)>;

    /// The manifest address and the fetch operation are the build's unless given.
    explicit UpdateChecker(QUrl manifestUrl = defaultManifestUrl(), Fetch fetch = {});

    const QUrl &manifestUrl() const { return m_manifestUrl; }

    /// The offered version when it is newer than the running one; nothing on every failure
    /// (network, status, size, time, encoding, manifest) and when it is not newer.
    QCoro::Task<std::optional<UpdateInfo>> check() const;

    /// The manifest's version and notes, or nothing when it is not a valid manifest.
    static std::optional<UpdateInfo> parseManifest(const QString &text);
    /// Whether `offered` is newer than `running`, comparing the numeric parts one by one.
    static bool isNewer(const QString &offered, const QString &running = runningVersion());
    /// The numeric parts of a version: build metadata and pre-release suffixes ("+...", "-...")
    /// are dropped, and a part that is not a decimal integer that fits 64 bits counts as 0.
    static QList<qint64> parts(const QString &version);

    /// The default fetch: one GET over HTTPS within `limits`, a 200 answer's body decoded as
    /// strict UTF-8. Any other address, status or failure yields nothing.
    static QCoro::Task<std::optional<QString>> httpGet(QUrl url, FetchLimits limits = {});

    /// Settings of the build.
    static QUrl defaultManifestUrl();
    static QString runningVersion();
    static QUrl downloadSiteUrl();
    /// Whether this build checks for updates at all.
    static bool enabled();

private:
    QUrl m_manifestUrl;
    Fetch m_fetch;
};

/// The download page for an interface locale: the English page for English, the Japanese page
/// for every other language.
QUrl windowsDownloadPageFor(const QLocale &locale);

/// The run's update check: pending until the checker answers, then its result for the rest of
/// the run. Created by updateInfoProvider on first use, which starts the check.
class UpdateCheck : public QObject
{
    Q_OBJECT

public:
    /// Starts the check after `delay` (at once by default). The program waits until its window
    /// is up: the network and TLS set-up would otherwise hold up the first frame.
    explicit UpdateCheck(std::shared_ptr<const UpdateChecker> checker,
                         std::chrono::milliseconds delay = {}, QObject *parent = nullptr);
    /// A check that has already ended with `result` (for builds without the check, and tests).
    static std::shared_ptr<UpdateCheck> settled(std::optional<UpdateInfo> result);

    bool pending() const { return m_pending; }
    /// The newer version on offer; nothing while pending or when none is.
    const std::optional<UpdateInfo> &result() const { return m_result; }

Q_SIGNALS:
    /// Emitted once, when the result has arrived.
    void finished();

private:
    UpdateCheck() = default;
    QCoro::Task<> run(std::shared_ptr<const UpdateChecker> checker);

    bool m_pending = false;
    std::optional<UpdateInfo> m_result;
};

/// The run's update check; started on first use, its result kept for the rest of the run.
extern const Provider<UpdateCheck> updateInfoProvider;
