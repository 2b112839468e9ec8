/*
 * Keeps the language code in memory, read once from the repository at construction, and announces
 * a new one only after the repository reports a successful write.
 */
#include "locale_notifier.h"

#include "platform/logging.h"

#include <QPointer>

LocaleNotifier::LocaleNotifier(std::shared_ptr<LanguageRepository> repository, QObject *parent)
    : QObject(parent)
    , m_repository(std::move(repository))
    , m_languageCode(m_repository->getLanguage())
{}

QCoro::Task<PreferencesStore::WriteStatus> LocaleNotifier::setLanguage(QString code)
{
    QPointer<LocaleNotifier> self(this);
    const auto status = co_await m_repository->setLanguage(code);
    // The notifier can be destroyed while the write is suspended, so no member may be touched
    // before this check.
    if (!self) {
        co_return status;
    }
    if (status != PreferencesStore::WriteStatus::ok) {
        qCWarning(lcLanguage) << "the language choice could not be stored";
        co_return status;
    }
    // Choosing the current code again still writes it but emits nothing.
    if (m_languageCode != code) {
        m_languageCode = code;
        Q_EMIT languageCodeChanged();
    }
    co_return status;
}

const Provider<LocaleNotifier> localeProvider("localeProvider", [](ProviderContainer &container) {
    return std::make_shared<LocaleNotifier>(container.read(languageRepositoryProvider));
});
