/*
 * Ties the run's shared update check to the banner's state. The getters read the check's result on
 * each call instead of copying it, so the one changed() signal refreshes them all, whether the
 * answer has just arrived or the user has dismissed the banner.
 */
#include "update_banner.h"

#include "core/provider_container.h"
#include "features/updates/update_check.h"
#include "l10n/localizations.h"
#include "platform/logging.h"

#include <QDesktopServices>

UpdateBanner::UpdateBanner(QObject *parent)
    : QObject(parent)
    , m_check(ProviderContainer::current()->read(updateInfoProvider))
{
    // A check that has already ended does not emit finished() again, so its result is simply read;
    // only a pending one needs the connection.
    if (m_check->pending()) {
        connect(m_check.get(), &UpdateCheck::finished, this, &UpdateBanner::changed);
    }
}

UpdateBanner::~UpdateBanner() = default;

bool UpdateBanner::shown() const
{
    return !m_dismissed && m_check->result().has_value();
}

QString UpdateBanner::version() const
{
    return m_check->result() ? m_check->result()->version : QString();
}

QString UpdateBanner::notes() const
{
    const auto &result = m_check->result();
    return result && result->notes ? result->notes->trimmed() : QString();
}

void UpdateBanner::dismiss()
{
    if (m_dismissed) {
        return;
    }
    m_dismissed = true;
    Q_EMIT changed();
}

bool UpdateBanner::open()
{
    const QString language =
        ProviderContainer::current()->read(localizationsProvider)->languageCode();
    const QUrl page = windowsDownloadPageFor(QLocale(language));
    // The platform's own opener hands the address to the default browser; nothing is built into
    // a command line here.
    if (QDesktopServices::openUrl(page)) {
        return true;
    }
    qCWarning(lcUpdate) << "the download page could not be opened:" << page.toDisplayString();
    Q_EMIT openFailed();
    return false;
}
