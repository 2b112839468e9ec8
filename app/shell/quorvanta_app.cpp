/*
 * Picks the first route from whether a language is stored, and hands QML the container's instance.
 * create() needs a current container, which startQuorvanta sets before loading the QML.
 */
#include "quorvanta_app.h"

#include "shell/providers.h"
#include "storage/language_repository.h"

QuorvantaApp::QuorvantaApp(ProviderContainer &container, QObject *parent)
    : QObject(parent)
    , m_initialLocation(container.read(languageRepositoryProvider)->hasSelectedLanguage()
                            ? QString(routes::home)
                            : QString(routes::language))
{}

QuorvantaApp *QuorvantaApp::create(QQmlEngine *, QJSEngine *)
{
    auto *self = ProviderContainer::current()->read(quorvantaAppProvider).get();
    // A shared_ptr owns the object, so the QML engine must not delete it.
    QJSEngine::setObjectOwnership(self, QJSEngine::CppOwnership);
    return self;
}

const Provider<QuorvantaApp>
    quorvantaAppProvider("quorvantaAppProvider", [](ProviderContainer &container) {
        return std::make_shared<QuorvantaApp>(container);
    });
