#pragma once

#include <QLocale>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

/// The interface texts of one language. Every text is a pure virtual accessor, so a language
/// that lacks one does not compile; texts that hold values take them as arguments.
class AppLocalizations : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString localeName READ localeName CONSTANT)
    Q_PROPERTY(QString cameraIdleLabel READ cameraIdleLabel CONSTANT)
    Q_PROPERTY(QString cameraFinishedLabel READ cameraFinishedLabel CONSTANT)

public:
    using QObject::QObject;

    /// The language code of this catalogue: "en" or "ja".
    virtual QString localeName() const = 0;

    /// The virtual camera's picture before a session and after leaving the timer.
    virtual QString cameraIdleLabel() const = 0;
    /// The virtual camera's picture when a session has ended.
    virtual QString cameraFinishedLabel() const = 0;
};

/// Supported interface languages, in order of preference.
inline const QStringList supportedLanguageCodes{QStringLiteral("en"), QStringLiteral("ja")};

/// Whether a catalogue exists for the locale's language (country and script are ignored).
bool isSupportedLocale(const QLocale &locale);

/// A new catalogue for the locale's language. For an unsupported language it returns nothing and
/// sets `error` to a message that starts
/// `AppLocalizations.delegate failed to load unsupported locale "<locale>".`
std::unique_ptr<AppLocalizations> lookupAppLocalizations(const QLocale &locale,
                                                         QString *error = nullptr);

/// The interface language for a stored choice: "en" or "ja" as chosen; for "" the first of the
/// system's preferred languages that is English or Japanese, else English; anything else English.
QString resolveLanguageCode(const QString &storedCode, const QStringList &systemUiLanguages);
