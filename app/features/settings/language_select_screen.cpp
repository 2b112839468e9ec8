/*
 * Keeps a language choice tentative until it is confirmed. choose only sets m_tentative, which
 * selectedCode prefers to the stored code; confirm stores what selectedCode returns and goes to
 * "/" if the write succeeded.
 */
#include "language_select_screen.h"

#include "core/provider_container.h"
#include "l10n/locale_notifier.h"
#include "navigation/router.h"
#include "platform/logging.h"

#include <QPointer>

LanguageSelectScreen::LanguageSelectScreen(QObject *parent)
    : QObject(parent)
{
    connect(ProviderContainer::current()->read(localeProvider).get(),
            &LocaleNotifier::languageCodeChanged, this, &LanguageSelectScreen::selectedCodeChanged);
}

QString LanguageSelectScreen::selectedCode() const
{
    if (m_tentative) {
        return *m_tentative;
    }
    const QString stored = ProviderContainer::current()->read(localeProvider)->languageCode();
    if (stored == QLatin1StringView("en") || stored == QLatin1StringView("ja")) {
        return stored;
    }
    // Any other stored code shows as "en", and confirming without a choice then stores "en".
    return QStringLiteral("en");
}

void LanguageSelectScreen::choose(const QString &code)
{
    m_tentative = code;
    Q_EMIT selectedCodeChanged();
}

void LanguageSelectScreen::confirm()
{
    if (!m_busy) {
        confirmTask();
    }
}

QCoro::Task<> LanguageSelectScreen::confirmTask()
{
    QPointer<LanguageSelectScreen> self(this);
    auto *container = ProviderContainer::current();
    auto notifier = container->read(localeProvider);
    auto router = container->read(routerProvider);

    // Set before the first suspension, so confirm ignores further calls while the write is
    // pending.
    m_busy = true;
    Q_EMIT busyChanged();
    const auto status = co_await notifier->setLanguage(selectedCode());
    // The screen may be destroyed during the wait, so no member may be touched before this check.
    if (!self) {
        co_return;
    }
    m_busy = false;
    Q_EMIT busyChanged();
    if (status == PreferencesStore::WriteStatus::ok) {
        router->go(QStringLiteral("/"));
    }
}
