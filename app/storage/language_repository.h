#pragma once

#include "core/provider_container.h"

#include "storage/preferences_store.h"

#include <memory>

/// The user's choice of interface language: "en", "ja", or "" to follow the system.
class LanguageRepository
{
public:
    static constexpr QLatin1StringView storageKey{"language_code"};

    explicit LanguageRepository(std::shared_ptr<PreferencesStore> store);

    /// The stored code, or "" when none was ever stored.
    QString getLanguage() const;
    QCoro::Task<PreferencesStore::WriteStatus> setLanguage(const QString &code);
    /// Whether a choice was ever stored, even the empty one ("follow the system").
    bool hasSelectedLanguage() const;

private:
    std::shared_ptr<PreferencesStore> m_store;
};

/// The stored interface language choice.
extern const Provider<LanguageRepository> languageRepositoryProvider;
