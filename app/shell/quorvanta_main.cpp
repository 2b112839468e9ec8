#include "quorvanta_main.h"

#include "features/camera/virtual_camera.h"
#include "features/compact/compact_timer.h"
#include "features/shortcuts/global_shortcuts.h"
#include "platform/logging.h"
#include "shell/providers.h"
#include "shell/software_scene_graph.h"
#include "storage/preferences_store.h"
#ifdef QUORVANTA_HAVE_CONTROL_API
#include "features/remote/control_api.h"
#endif

#include <QCoro/QCoroTask>

#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QUrl>

bool startQuorvanta(QQmlApplicationEngine &engine, ProviderContainer &container,
                    std::shared_ptr<PreferencesStore> preferences, const QStringList &arguments)
{
    qCDebug(lcShell) << "starting with arguments" << arguments;
    // The camera is asked (and registered where supported) before the first screen; its
    // failures stay inside the presenter.
    QCoro::waitFor(VirtualCamera::startIfSupported());

    container.overrideWith(sharedPreferencesProvider, std::move(preferences));
    container.makeCurrent();
    // The camera's idle and end pictures speak the interface language too.
    VirtualCamera::followLanguage(*container.read(localizationsProvider));
#ifdef QUORVANTA_HAVE_CONTROL_API
    // Listens at once when the user enabled it; otherwise costs nothing.
    container.read(controlApiProvider);
#endif

    // The module's files import it by name; Qt 6.4 does not search the resources by default.
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    adaptStyleToSceneGraph(engine);
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Quorvanta/shell/Main.qml")));
    if (engine.rootObjects().isEmpty()) {
        qCCritical(lcShell) << "the main window could not be created";
        return false;
    }
    // The global shortcuts work from the start (when switched on), not only once their settings
    // are opened; on Windows the main window receives them.
    const auto shortcuts = container.read(globalShortcutsProvider);
    shortcuts->setHostWindow(qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst()));
    QObject::connect(shortcuts.get(), &GlobalShortcuts::compactTimerToggleRequested,
                     container.read(compactTimerProvider).get(), &CompactTimer::toggle);
    return true;
}
