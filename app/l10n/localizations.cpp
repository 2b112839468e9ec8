#include "localizations.h"

#include "l10n/locale_notifier.h"
#include "core/logging.h"
#include "shell/providers.h"
#include "features/camera/virtual_camera.h"

Localizations::Localizations(std::shared_ptr<LocaleNotifier> notifier,
                             QStringList systemUiLanguages, QObject *parent)
    : QObject(parent)
    , m_notifier(std::move(notifier))
    , m_systemUiLanguages(std::move(systemUiLanguages))
{
    reload();
    connect(m_notifier.get(), &LocaleNotifier::languageCodeChanged, this, [this] {
        reload();
        Q_EMIT currentChanged();
    });
}

Localizations::~Localizations() = default;

Localizations *Localizations::create(QQmlEngine *, QJSEngine *)
{
    auto *self = ProviderContainer::current()->read(localizationsProvider).get();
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
    m_previous = std::move(m_current);
    m_current = lookupAppLocalizations(QLocale(code));
    Q_ASSERT(m_current); // resolveLanguageCode only yields supported codes
    QJSEngine::setObjectOwnership(m_current.get(), QJSEngine::CppOwnership);
    QLocale::setDefault(QLocale(code));
    // The camera's idle and end pictures speak the interface language too; unchanged labels
    // send nothing.
    VirtualCamera::setLabels(m_current->cameraIdleLabel(), m_current->cameraFinishedLabel());
    qCDebug(lcLanguage) << "interface language" << code;
}
