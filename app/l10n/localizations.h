#pragma once

#include "core/provider_container.h"

#include "l10n/app_localizations.h"

#include <QObject>
#include <QQmlEngine>

#include <memory>

class LocaleNotifier;

/// The catalogue in force, for every view. Follows the language state: when it changes, a new
/// catalogue replaces the old one and every bound text is redrawn at once.
class Localizations : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(AppLocalizations *current READ current NOTIFY currentChanged)
    /// The stored choice: "en", "ja", or "" for the system's language.
    Q_PROPERTY(QString storedLanguageCode READ storedLanguageCode NOTIFY currentChanged)
    /// The language actually shown: "en" or "ja".
    Q_PROPERTY(QString languageCode READ languageCode NOTIFY currentChanged)

public:
    /// `systemUiLanguages` are the system's preferred languages, most preferred first.
    Localizations(std::shared_ptr<LocaleNotifier> notifier, QStringList systemUiLanguages,
                  QObject *parent = nullptr);
    ~Localizations() override;

    static Localizations *create(QQmlEngine *, QJSEngine *);

    AppLocalizations *current() const { return m_current.get(); }
    QString storedLanguageCode() const;
    QString languageCode() const { return m_current->localeName(); }
    LocaleNotifier *notifier() const { return m_notifier.get(); }

Q_SIGNALS:
    void currentChanged();

private:
    void reload();

    std::shared_ptr<LocaleNotifier> m_notifier;
    QStringList m_systemUiLanguages;
    std::unique_ptr<AppLocalizations> m_current;
    // The previous catalogue lives until the next change, so that bindings being re-evaluated
    // never read a deleted object.
    std::unique_ptr<AppLocalizations> m_previous;
};

/// The system's preferred interface languages, most preferred first.
extern const Provider<QStringList> systemLanguagesProvider;

/// The text catalogue in force.
extern const Provider<Localizations> localizationsProvider;
