// Renders the screens in one language and theme into PNG files.
//
//   quorvanta_screenshots <output folder> <en|ja> <light|dark>
//
// The theme is read by the Material style when it starts, so every theme is a separate run
// (scripts/screenshots.sh runs all of them).

#include "features/compact/compact_timer.h"
#include "features/recordings/recording_repository.h"
#include "features/timer/timer_screen.h"
#include "features/updates/update_check.h"
#include "navigation/router.h"
#include "shell/providers.h"
#include "shell/quorvanta_main.h"
#include "storage/config_repository.h"
#include "storage/preferences_store.h"
#include "support/memory_preferences_store.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlExtensionPlugin>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

// A statically linked QML module needs this reference, or the linker may leave its plugin out and
// the engine would not find the module. It has to stand outside any namespace.
Q_IMPORT_QML_PLUGIN(QuorvantaPlugin)

namespace {

// qWait keeps the event loop turning, so animations, timers and drawing go on during the wait; a
// plain sleep would freeze them.
void settle()
{
    // Long enough for the StackView's transition and any ripple to end.
    QTest::qWait(700);
}

// One configuration for each question mode, with quotation marks and Japanese text among the
// names. The ids are fixed because main() puts them into its routes: the one ending in 01 is
// opened for editing and the one ending in 03 runs the timer.
void seedConfigurations(ConfigRepository &repository)
{
    const TimerConfig configs[] = {
        {.id = QStringLiteral("b2f8a4f0-1c0a-4c8e-9d3a-7a1f0c2e5b01"),
         .name = QStringLiteral("Demo Day \"Spring\""),
         .tableSize = 4,
         .appealTimeSec = 60,
         .questionMode = QuestionMode::individual,
         .questionerCount = 3,
         .timePerQuestionerSec = 30,
         .questionerBufferTimeSec = 5,
         .sharedQuestionTimeSec = 90,
         .bufferTimeSec = 10,
         .recordingEnabled = true},
        {.id = QStringLiteral("b2f8a4f0-1c0a-4c8e-9d3a-7a1f0c2e5b02"),
         .name = QStringLiteral("ピッチ大会 決勝"),
         .tableSize = 8,
         .appealTimeSec = 180,
         .questionMode = QuestionMode::shared,
         .questionerCount = 0,
         .timePerQuestionerSec = 0,
         .questionerBufferTimeSec = 5,
         .sharedQuestionTimeSec = 120,
         .bufferTimeSec = 0,
         .recordingEnabled = false},
        {.id = QStringLiteral("b2f8a4f0-1c0a-4c8e-9d3a-7a1f0c2e5b03"),
         .name = QStringLiteral("Lightning talks"),
         .tableSize = 12,
         .appealTimeSec = 300,
         .questionMode = QuestionMode::none,
         .questionerCount = 0,
         .timePerQuestionerSec = 0,
         .questionerBufferTimeSec = 5,
         .sharedQuestionTimeSec = 0,
         .bufferTimeSec = 30,
         .recordingEnabled = false},
    };
    for (const TimerConfig &config : configs) {
        // Waits for each save to finish before the next begins, so the list exists in full when
        // this returns.
        QCoro::waitFor(repository.save(config));
    }
}

} // namespace

// Starts the app on replaced providers, then walks one window through its screens and saves each
// as a picture. The steps depend on each other: the environment comes before the application
// object, the overrides before startup, the configurations after it, and the timer run follows the
// real clock. Gives 2 for wrong arguments, 1 when startup fails or no picture was written,
// otherwise 0.
int main(int argc, char *argv[])
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <output folder> <en|ja> <light|dark>\n", argv[0]);
        return 2;
    }
    const QString outDir = QString::fromLocal8Bit(argv[1]);
    const QString language = QString::fromLatin1(argv[2]);
    const QString theme = QString::fromLatin1(argv[3]);

    // A real display (Xvfb will do) renders the Material style's shadows and layers; the
    // offscreen platform's software renderer drops them.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // Every argument other than "dark" renders light, while the file names carry the argument as
    // it was typed.
    qputenv("QT_QUICK_CONTROLS_MATERIAL_THEME", theme == QLatin1String("dark") ? "Dark" : "Light");
    qputenv("QT_QUICK_CONTROLS_MATERIAL_ACCENT", "#6650A4");
    qputenv("QT_QUICK_CONTROLS_MATERIAL_PRIMARY", "#6650A4");
    QGuiApplication application(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));

    // The language is stored before startup so that the app finds it already chosen. The store
    // lives in memory, which leaves the user's own settings alone.
    auto store = std::make_shared<MemoryPreferencesStore>();
    QCoro::waitFor(store->setString(QStringLiteral("language_code"), language));
    ProviderContainer container;
    // An empty list keeps the languages of the machine from influencing the pictures.
    container.overrideWith(systemLanguagesProvider, std::make_shared<QStringList>());
    // The sessions run for the pictures keep their records out of the user's documents.
    QTemporaryDir sessions;
    container.overrideWith(sessionsFolderProvider, std::make_shared<QString>(sessions.path()));
    // The home screen as a user of an older version sees it, without asking the network.
    container.overrideWith(
        updateInfoProvider,
        UpdateCheck::settled(
            UpdateInfo{.version = QStringLiteral("9.9.9"),
                       .notes = QStringLiteral("Spoken cues in more voices. Faster start.")}));
    // Declared after the container, so it is destroyed first: the QML objects are gone before the
    // providers they use.
    QQmlApplicationEngine engine;
    if (!startQuorvanta(engine, container, store, {})) {
        return 1;
    }
    // Has to follow startQuorvanta, which is handed the store: the repository cannot be read while
    // the preferences have no override, and nothing above sets one.
    seedConfigurations(*container.read(configRepositoryProvider));
    auto router = container.read(routerProvider);

    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    window->show();
    QDir().mkpath(outDir);

    int written = 0;
    // Resizes first and settles after, so one wait covers both the new layout and the navigation
    // done just before the call. A name of "list" gives <folder>/en-dark-list.png. A picture that
    // cannot be saved is reported and the run goes on.
    const auto shoot = [&](const QString &name, QSize size) {
        window->resize(size);
        settle();
        const QString file = QStringLiteral("%1/%2-%3-%4.png").arg(outDir, language, theme, name);
        if (window->grabWindow().save(file)) {
            ++written;
            std::printf("%s\n", qPrintable(file));
        } else {
            std::fprintf(stderr, "could not write %s\n", qPrintable(file));
        }
    };
    const QSize landscape(1280, 720);
    const QSize portrait(480, 860);

    router->go(QStringLiteral("/language"));
    shoot(QStringLiteral("language"), landscape);
    router->go(QStringLiteral("/"));
    shoot(QStringLiteral("list"), landscape);
    shoot(QStringLiteral("list-portrait"), portrait);
    router->push(QStringLiteral("/settings"));
    shoot(QStringLiteral("settings"), landscape);
    router->push(QStringLiteral("/cue-output"));
    shoot(QStringLiteral("cue-output"), landscape);
    // Back to the settings screen, so that the shortcuts open over it as they do for a user.
    router->pop();
    router->push(QStringLiteral("/shortcuts"));
    shoot(QStringLiteral("shortcuts"), landscape);
    router->go(QStringLiteral("/"));
    router->push(QStringLiteral("/edit/b2f8a4f0-1c0a-4c8e-9d3a-7a1f0c2e5b01"));
    shoot(QStringLiteral("edit"), QSize(1280, 1100));
    router->go(QStringLiteral("/"));
    router->push(QStringLiteral("/edit/new"));
    shoot(QStringLiteral("new"), portrait);
    router->go(QStringLiteral("/"));
    router->push(QStringLiteral("/meeting"));
    shoot(QStringLiteral("meeting"), QSize(1280, 1100));
    router->go(QStringLiteral("/"));
    router->push(QStringLiteral("/no/such/page"));
    shoot(QStringLiteral("not-found"), landscape);

    // The timer: summary, standby, running (also in its last ten and three seconds), finished,
    // each in landscape and portrait.
    const auto timerState = [window] {
        auto *stack = window->findChild<QObject *>(QStringLiteral("stack"));
        auto *item = stack ? stack->property("currentItem").value<QObject *>() : nullptr;
        return item ? item->findChild<TimerScreen *>() : nullptr;
    };
    const auto shootBoth = [&](const QString &name) {
        shoot(QStringLiteral("timer-%1").arg(name), landscape);
        shoot(QStringLiteral("timer-%1-portrait").arg(name), portrait);
    };
    // The compact timer window beside it (once with its buttons under the pointer).
    auto compactTimer = container.read(compactTimerProvider);
    // Shows the compact window, takes its picture and hides it again, so it stays out of the way
    // between shots. Any missing window ends the call with a message and no picture.
    const auto shootCompact = [&](const QString &name, bool hovered = false) {
        // The window is made when it is first shown.
        compactTimer->show();
        auto *compact = window->findChild<QQuickWindow *>(QStringLiteral("compactTimerWindow"));
        if (!compact) {
            std::fprintf(stderr, "no compact timer window\n");
            return;
        }
        if (hovered) {
            // Moved before settle(), which gives the buttons time to appear.
            QTest::mouseMove(compact, QPoint(60, 60));
        }
        settle();
        const QString file =
            QStringLiteral("%1/%2-%3-compact-%4.png").arg(outDir, language, theme, name);
        if (compact->grabWindow().save(file)) {
            ++written;
            std::printf("%s\n", qPrintable(file));
        }
        if (hovered) {
            // The pointer leaves the window again, otherwise the next compact picture would still
            // show the hover state.
            QTest::mouseMove(compact, QPoint(-20, -20));
        }
        compactTimer->hide();
    };
    router->go(QStringLiteral("/"));
    // This configuration has no question time and a 30 s buffer, so one skip from the talk leads
    // straight into the pause that the countdown pictures need.
    router->push(QStringLiteral("/timer/b2f8a4f0-1c0a-4c8e-9d3a-7a1f0c2e5b03"));
    // The page must have arrived before timerState() looks for it.
    settle();
    if (TimerScreen *timer = timerState()) {
        shootBoth(QStringLiteral("ready"));
        shootCompact(QStringLiteral("ready"));
        timer->goToTimer();
        shootBoth(QStringLiteral("standby"));
        timer->startTimer();
        shootBoth(QStringLiteral("running"));
        shootCompact(QStringLiteral("running"));
        timer->pauseResume();
        shoot(QStringLiteral("timer-paused"), landscape);
        shootCompact(QStringLiteral("paused-hover"), true);
        timer->skip();        // into the 30 s pause between presenters
        // The wait comes right after the skip, so the count starts from the full 30 s: 30 - 21 =
        // 9.
        QTest::qWait(21'000); // 9 s left: green
        shoot(QStringLiteral("timer-last-ten"), landscape);
        shootCompact(QStringLiteral("last-ten"));
        // The two shots before this used about 0.7 s each, so some 7.6 s are left here and 2.6 s
        // after the wait. The next shot settles for another 0.7 s and catches the timer near 1.9
        // s. A longer settle() would push these pictures out of their colour ranges.
        QTest::qWait(5'000); // 2 s left: amber
        shoot(QStringLiteral("timer-last-three"), portrait);
        shootCompact(QStringLiteral("last-three"));
        // There is no check for the end; the count is meant to exceed the steps left, with the
        // surplus calls falling on a finished timer.
        for (int i = 0; i < 40; ++i) {
            timer->skip();
        }
        shootBoth(QStringLiteral("finished"));
    } else {
        std::fprintf(stderr, "the timer screen did not open\n");
    }
    router->go(QStringLiteral("/"));
    // An id that no configuration has, to picture what the timer page shows then.
    router->push(QStringLiteral("/timer/no-such-configuration"));
    shoot(QStringLiteral("timer-unknown"), landscape);
    router->go(QStringLiteral("/"));
    settle();
    shootCompact(QStringLiteral("idle"));

    // The recordings screen over two small sessions, one of them with a two-track item.
    QTemporaryDir recordings;
    const QString root = recordings.path();
    for (const auto &[file, bytes] : std::initializer_list<std::pair<QString, int>>{
             {QStringLiteral("20261214_193005_Demo_Day__Spring_/Demo_Day__Spring__set1_1930.wav"),
              2'112'044},
             {QStringLiteral("20261214_193005_Demo_Day__Spring_/Demo_Day__Spring__set2_1936.wav"),
              1'904'044},
             {QStringLiteral("20261215_100000_ピッチ大会_決勝/talk.m4a"), 480'000},
             {QStringLiteral("20261215_100000_ピッチ大会_決勝/talk_remote.wav"), 3'840'044}}) {
        // Opening a file for writing does not create its folder, so that comes first.
        QDir().mkpath(QFileInfo(root + u'/' + file).path());
        QFile out(root + u'/' + file);
        if (out.open(QIODevice::WriteOnly)) {
            // Only the length is set, with no audio or header inside; the files serve for their
            // names and sizes.
            out.resize(bytes);
        }
    }
    // Set before the page is pushed, so that it lists this folder and not the user's recordings.
    // The lambda holds its own copy of the path, but the files last only as long as `recordings`.
    container.overrideWith(recordingRepositoryProvider,
                           std::make_shared<RecordingRepository>([root] { return root; }));
    router->go(QStringLiteral("/"));
    router->push(QStringLiteral("/recordings"));
    shoot(QStringLiteral("recordings"), landscape);
    shoot(QStringLiteral("recordings-portrait"), portrait);

    return written > 0 ? 0 : 1;
}
