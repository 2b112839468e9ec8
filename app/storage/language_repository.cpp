/*
 * Reads and writes one key of the preferences store and keeps no copy, so getLanguage returns a
 * newly set code even before it reaches the disk.
 */
#include "language_repository.h"

LanguageRepository::LanguageRepository(std::shared_ptr<PreferencesStore> store)
    : m_store(std::move(store))
{}

QString LanguageRepository::getLanguage() const
{
    return m_store->getString(storageKey).value_or(QString());
}

QCoro::Task<PreferencesStore::WriteStatus> LanguageRepository::setLanguage(const QString &code)
{
    return m_store->setString(storageKey, code);
}

bool LanguageRepository::hasSelectedLanguage() const
{
    return m_store->containsKey(storageKey);
}

const Provider<LanguageRepository>
    languageRepositoryProvider("languageRepositoryProvider", [](ProviderContainer &container) {
        // sharedPreferencesProvider must be overridden first, as its own recipe throws.
        return std::make_shared<LanguageRepository>(container.read(sharedPreferencesProvider));
    });
