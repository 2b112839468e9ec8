// The quorvanta program: opens the main window and runs the application in it.

#include "application_icon.h"
#include "arguments.h"
#include "core/provider_container.h"
#include "platform/quorvanta_win/channel_host.h"
#include "platform/quorvanta_win/quorvanta_win.h"
#include "scene_graph.h"
#include "shell/quorvanta_main.h"
#include "shell/single_instance.h"
#include "storage/preferences_store.h"
#include "window_frame.h"
#ifdef QUORVANTA_HAVE_NATIVE_PLUGIN
#include "quorvanta_win/quorvanta_win_plugin_c_api.h"
#endif

#include <QGuiApplication>
#include <QIcon>
#include <QQmlApplicationEngine>
#include <QQmlExtensionPlugin>
#include <QQuickWindow>

#ifdef _WIN32
#include "windows/console.h"
#include "windows/title_bar_theme_follower.h"

#include <windows.h>

#include <cstdio>
#endif

Q_IMPORT_QML_PLUGIN(QuorvantaPlugin)

namespace {

/// The whole program, from the application object to its last service; every file it wrote is
/// closed when this returns.
int run(int argc, char *argv[])
{
    QGuiApplication application(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("quorvanta"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("quorvanta"));
    QGuiApplication::setApplicationVersion(QStringLiteral(QUORVANTA_VERSION));
    QGuiApplication::setWindowIcon(quorvanta::host::applicationIcon());
    // Ties the window to the installed menu entry (its icon and name in docks and task bars).
    QGuiApplication::setDesktopFileName(QStringLiteral(QUORVANTA_APP_ID));

    // Qt already decoded the command line from the platform's form.
    const QStringList arguments =
        quorvanta::host::applicationArguments(QGuiApplication::arguments());
    // One copy per user: a second would keep its own view of the settings and cues, and register
    // the camera again. A later start brings the running window to the front and ends here.
    SingleInstance instance;
    switch (instance.claim(arguments)) {
    case SingleInstance::Claim::first:
        break;
    case SingleInstance::Claim::handedOver:
        return 0;
    case SingleInstance::Claim::unanswered:
        return 1;
    }

    // Before the first window: where OpenGL would only be emulated on the CPU, the software scene
    // graph draws the same picture for a fraction of the work.
    if (quorvanta::host::prefersSoftwareSceneGraph(quorvanta::host::currentDisplayFacts())) {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    }

    // Declared before the engine, so the engine and its views go first at exit; the channels
    // tear their plug-ins down before the container's services go.
    ProviderContainer container;
    ChannelHost channels;
#ifdef QUORVANTA_HAVE_NATIVE_PLUGIN
    channels.registerPlugin(&QuorvantaWinPluginCApiRegisterWithRegistrar);
#endif
    QuorvantaWin::setChannelHost(&channels);
    QQmlApplicationEngine engine;
    if (!startQuorvanta(engine, container, std::make_shared<SettingsPreferencesStore>(),
                        arguments)) {
        return 1;
    }

    // The window stays invisible until its first frame is drawn, so no empty window flashes.
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    if (!window) {
        return 1;
    }
#ifdef _WIN32
    quorvanta::host::followSystemTitleBarTheme(*window);
#endif
    quorvanta::host::placeWindowFrame(*window, quorvanta::host::kMainWindowFrame);
    window->setOpacity(0.0);
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window, [window] { window->setOpacity(1.0); },
        Qt::SingleShotConnection);
    window->show();
    QObject::connect(&instance, &SingleInstance::activationRequested, window,
                     [window] { bringToFront(*window); });

    // The engine and its views are destroyed before the container and the services they use.
    return QGuiApplication::exec();
}

} // namespace

int main(int argc, char *argv[])
{
#ifdef _WIN32
    // Before Qt starts, so that its logging finds the console too.
    quorvanta::host::attachParentConsole();
#endif
    const int code = run(argc, argv);
#ifdef _WIN32
    // Everything of ours has been torn down and saved. The process ends here rather than through
    // the libraries' unload routines: after a session has played cues, the C++ runtime library's
    // unload has been seen waiting forever on a lock of a thread the system had already ended,
    // which left an invisible quorvanta.exe running.
    std::fflush(nullptr);
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(code));
#endif
    return code;
}
