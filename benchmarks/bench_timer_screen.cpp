// Prints what a running session costs the whole program: the timer screen counting down in the
// real Qt Quick scene (offscreen), with the camera pushes and the silent sound manager, over a
// fixed wall-clock time.
//
//   bench_timer_screen [seconds, default 60]
//
// Figures: average CPU of the process in % of one core over the run (user + system), resident
// memory at the end and its peak.

#include "features/timer/timer_screen.h"
#include "features/updates/update_check.h"
#include "navigation/router.h"
#include "shell/providers.h"
#include "shell/quorvanta_main.h"
#include "storage/config_repository.h"
#include "support/memory_preferences_store.h"

#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTest>

#include <sys/resource.h>

#include <cstdio>

// Needed at namespace scope when the QML module is linked statically: it pulls in the plugin that
// registers the module's types.
Q_IMPORT_QML_PLUGIN(QuorvantaPlugin)

namespace {

// Counts all threads since the process started, so callers subtract two readings. For example, 2 s
// + 300,000 us user and 1 s + 900,000 us system give 3 + 1.2 = 4.2.
double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// A "Vm…:  123 kB" line of /proc/self/status, in MB.
double statusMb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray &line : status.readAll().split('\n')) {
        // The field is passed with its colon, so mid() leaves just the value: "VmRSS:  92160 kB"
        // becomes 92160, then 90.0 MB.
        if (line.startsWith(field)) {
            return line.mid(int(qstrlen(field))).trimmed().split(' ').first().toDouble() / 1024.0;
        }
    }
    // A missing field gives -1, as does an unreadable file, and is printed as such.
    return -1;
}

// Searches the whole QObject tree below root and returns null when no timer screen is open.
TimerScreen *findScreen(QObject *root)
{
    const auto screens = root->findChildren<TimerScreen *>();
    return screens.isEmpty() ? nullptr : screens.first();
}

} // namespace

int main(int argc, char *argv[])
{
    // atoi() gives 0 for text that is not a number, so "abc", "0" and "-5" all run for one second.
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
    // Qt picks its platform in the QGuiApplication constructor, so this has to be set first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));

    auto store = std::make_shared<MemoryPreferencesStore>();
    // Both preferences are stored before the UI starts, so it begins with a known language and
    // without sound.
    QCoro::waitFor(store->setString(QStringLiteral("language_code"), QStringLiteral("en")));
    QCoro::waitFor(
        store->setString(QStringLiteral("windows_cue_output_mode"), QStringLiteral("silent")));
    ProviderContainer container;
    // The update check stays off the network: nothing is offered.
    container.overrideWith(updateInfoProvider, UpdateCheck::settled(std::nullopt));
    container.overrideWith(systemLanguagesProvider, std::make_shared<QStringList>());
    QQmlApplicationEngine engine;
    if (!startQuorvanta(engine, container, store, {})) {
        return 1;
    }
    // The session lasts 4 x (30 + 2 x 15 + 5) + 3 x 10 = 290 s. A run longer than about 289 s
    // would go past its end and average in an idle screen.
    const TimerConfig config{.id = QStringLiteral("bench"),
                             .name = QStringLiteral("Benchmark"),
                             .tableSize = 4,
                             .appealTimeSec = 30,
                             .questionMode = QuestionMode::individual,
                             .questionerCount = 2,
                             .timePerQuestionerSec = 15,
                             .questionerBufferTimeSec = 5,
                             .sharedQuestionTimeSec = 0,
                             .bufferTimeSec = 10,
                             .recordingEnabled = false};
    // Must be saved before the route is pushed: the id "bench" is the last part of "/timer/bench".
    QCoro::waitFor(container.read(configRepositoryProvider)->save(config));

    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    window->resize(1280, 720);
    window->show();
    container.read(routerProvider)->push(QStringLiteral("/timer/bench"));
    // qWait() keeps the event loop running, which the navigation and the scene need; a plain sleep
    // would block them.
    QTest::qWait(800);
    TimerScreen *screen = findScreen(window);
    if (!screen) {
        std::fprintf(stderr, "the timer screen did not open\n");
        return 1;
    }
    screen->goToTimer();
    screen->startTimer();
    // Leaves the one-off work of starting outside the measured interval.
    QTest::qWait(1000);

    const double cpuStart = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    QTest::qWait(seconds * 1000);
    const double cpu = cpuSeconds() - cpuStart;
    // The measured time is used as the divisor because qWait() can overrun: 1.2 s of CPU over 60.0
    // s gives 2.00 %.
    const double elapsed = double(wall.elapsed()) / 1000.0;

    // The view and remaining time let the reader check that the session was really counting down.
    std::printf("running session, offscreen, %.1f s: view %d, time %s\n", elapsed,
                int(screen->view()), qPrintable(screen->timeText()));
    std::printf("  average CPU: %.2f %% of one core (target <= 3 %%)\n", 100.0 * cpu / elapsed);
    // The peak covers the whole life of the process, startup included, not just the measured
    // interval.
    std::printf("  resident memory: %.1f MB now, %.1f MB peak (target <= 90 MB)\n",
                statusMb("VmRSS:"), statusMb("VmHWM:"));
    return 0;
}
