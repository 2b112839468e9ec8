/*
 * Supplies the settings list with its two changing texts and opens a route for each entry. It
 * stores nothing itself: both texts are looked up when read, and languageLabelChanged makes their
 * bindings read them again after a language change.
 */
#include "settings_screen.h"

#include "core/provider_container.h"
#include "features/remote/control_api_available.h"
#include "l10n/localizations.h"
#include "navigation/router.h"

SettingsScreen::SettingsScreen(QObject *parent)
    : QObject(parent)
{
    connect(ProviderContainer::current()->read(localizationsProvider).get(),
            &Localizations::currentChanged, this, &SettingsScreen::languageLabelChanged);
}

QString SettingsScreen::languageLabel() const
{
    const auto localizations = ProviderContainer::current()->read(localizationsProvider);
    // The label follows the stored choice, not the language in effect: with neither "en" nor "ja"
    // stored it shows the system default text, even while the texts themselves are English.
    const QString stored = localizations->storedLanguageCode();
    if (stored == QLatin1StringView("en")) {
        return localizations->current()->languageEnglish();
    }
    if (stored == QLatin1StringView("ja")) {
        return localizations->current()->languageJapanese();
    }
    return localizations->current()->systemDefault();
}

void SettingsScreen::openLanguage()
{
    ProviderContainer::current()->read(routerProvider)->push(QStringLiteral("/language"));
}

void SettingsScreen::openCueOutput()
{
    ProviderContainer::current()->read(routerProvider)->push(QStringLiteral("/cue-output"));
}

void SettingsScreen::openRecordings()
{
    ProviderContainer::current()->read(routerProvider)->push(QStringLiteral("/recordings"));
}

void SettingsScreen::openSessionReports()
{
    ProviderContainer::current()->read(routerProvider)->push(QStringLiteral("/reports"));
}

QString SettingsScreen::remoteControlHint() const
{
    const auto texts = ProviderContainer::current()->read(localizationsProvider)->current();
    // Availability is asked on each read, but bindings read it again only when the language
    // changes.
    return controlApiAvailable() ? texts->remoteControlHint() : texts->remoteControlUnavailable();
}

void SettingsScreen::openRemoteControl()
{
    ProviderContainer::current()->read(routerProvider)->push(QStringLiteral("/remote-control"));
}
