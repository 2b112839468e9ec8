/*
 * Settles on an interface language and creates its catalogue. Locales are first reduced to their
 * language code, so en-GB and en-US both count as "en".
 */
#include "app_localizations.h"

#include "l10n/app_localizations_en.h"
#include "l10n/app_localizations_ja.h"

namespace {

QString languageCodeOf(const QLocale &locale)
{
    return QLocale::languageToCode(locale.language());
}

} // namespace

bool isSupportedLocale(const QLocale &locale)
{
    return supportedLanguageCodes.contains(languageCodeOf(locale));
}

std::unique_ptr<AppLocalizations> lookupAppLocalizations(const QLocale &locale, QString *error)
{
    const QString code = languageCodeOf(locale);
    if (code == QLatin1StringView("en")) {
        return std::make_unique<AppLocalizationsEn>();
    }
    // A code added to supportedLanguageCodes needs a branch here as well, or isSupportedLocale()
    // accepts a language for which this returns null.
    if (code == QLatin1StringView("ja")) {
        return std::make_unique<AppLocalizationsJa>();
    }
    if (error) {
        *error = QStringLiteral("AppLocalizations.delegate failed to load unsupported locale "
                                "\"%1\". The supported languages are %2.")
                     .arg(locale.name(), supportedLanguageCodes.join(QStringLiteral(", ")));
    }
    return nullptr;
}

QString resolveLanguageCode(const QString &storedCode, const QStringList &systemUiLanguages)
{
    if (supportedLanguageCodes.contains(storedCode)) {
        return storedCode;
    }
    // Only an empty choice consults the system: "" with the list fr-FR, ja-JP gives "ja", while a
    // stored "fr" goes straight to "en".
    if (storedCode.isEmpty()) {
        for (const QString &tag : systemUiLanguages) {
            const QString code = languageCodeOf(QLocale(tag));
            if (supportedLanguageCodes.contains(code)) {
                return code;
            }
        }
    }
    return supportedLanguageCodes.first();
}
