#pragma once

#include "core/provider_container.h"

#include "storage/language_repository.h"

#include <QObject>

#include <memory>

/// The chosen interface language as observable state: "en", "ja", or "" for the system's.
class LocaleNotifier : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString languageCode READ languageCode NOTIFY languageCodeChanged)

public:
    /// Starts with the stored choice.
    explicit LocaleNotifier(std::shared_ptr<LanguageRepository> repository,
                            QObject *parent = nullptr);

    QString languageCode() const { return m_languageCode; }

    /// Stores the choice and, once it is on disk, changes the state. A failed write leaves the
    /// state as it was and is returned to the caller.
    QCoro::Task<PreferencesStore::WriteStatus> setLanguage(QString code);

Q_SIGNALS:
    void languageCodeChanged();

private:
    std::shared_ptr<LanguageRepository> m_repository;
    QString m_languageCode;
};

/// The interface language as observable state.
extern const Provider<LocaleNotifier> localeProvider;
