/*
 * Turns the stored choice and the system's language list into one loaded catalogue. Each
 * languageCodeChanged runs reload(), and currentChanged then makes QML bindings read the result.
 * The providers at the end supply the inputs and the instance QML shares.
 */
#include "localizations.h"

#include "core/provider_container.h"
#include "l10n/locale_notifier.h"
#include "platform/logging.h"

Localizations::Localizations(std::shared_ptr<LocaleNotifier> notifier,
                             QStringList systemUiLanguages, QObject *parent)
    : QObject(parent)
    , m_notifier(std::move(notifier))
    , m_systemUiLanguages(std::move(systemUiLanguages))
{
    reload();
    connect(m_notifier.get(), &LocaleNotifier::languageCodeChanged, this, [this] {
        // The swap must come first, because handlers of currentChanged read m_current straight
        // away.
        reload();
        Q_EMIT currentChanged();
    });
}

Localizations::~Localizations() = default;

Localizations *Localizations::create(QQmlEngine *, QJSEngine *)
{
    auto *self = ProviderContainer::current()->read(localizationsProvider).get();
    // A shared_ptr owns this object, so the QML engine must not delete it as well.
    QJSEngine::setObjectOwnership(self, QJSEngine::CppOwnership);
    return self;
}

QString Localizations::storedLanguageCode() const
{
    return m_notifier->languageCode();
}

void Localizations::reload()
{
    const QString code = resolveLanguageCode(m_notifier->languageCode(), m_systemUiLanguages);
    // After "ja" to "en", m_previous holds the "ja" catalogue, and the one it held before is freed
    // here.
    m_previous = std::move(m_current);
    m_current = lookupAppLocalizations(QLocale(code));
    Q_ASSERT(m_current); // resolveLanguageCode only yields supported codes
    QJSEngine::setObjectOwnership(m_current.get(), QJSEngine::CppOwnership);
    QLocale::setDefault(QLocale(code));
    qCDebug(lcLanguage) << "interface language" << code;
}

const Provider<QStringList>
    systemLanguagesProvider("systemLanguagesProvider", [](ProviderContainer &) {
        return std::make_shared<QStringList>(QLocale::system().uiLanguages());
    });

const Provider<Localizations>
    localizationsProvider("localizationsProvider", [](ProviderContainer &container) {
        return std::make_shared<Localizations>(container.read(localeProvider),
                                               *container.read(systemLanguagesProvider));
    });
