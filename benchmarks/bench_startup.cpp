// One start of the program's UI, as the host does it, on a preferences file with 50 saved
// configurations. Prints the wall-clock instant of the first rendered frame (to compare with the
// instant the process was started) and the resident memory once the list is shown.
//
//   bench_startup <preferences file> --seed N   writes N configurations into the file, then exits
//   bench_startup <preferences file>            one measured start (scripts/benchmarks.sh)

#include "core/provider_container.h"
#include "features/updates/update_check.h"
#include "shell/providers.h"
#include "shell/quorvanta_main.h"
#include "storage/config_repository.h"
#include "storage/preferences_store.h"

#include <QCoro/QCoroTask>
#include <QFile>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlExtensionPlugin>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTimer>

#include <chrono>
#include <cstdio>

Q_IMPORT_QML_PLUGIN(QuorvantaPlugin)

namespace {

long residentKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').first().toLong();
        }
    }
    return -1;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 2 && !(argc == 4 && QByteArray(argv[2]) == "--seed")) {
        std::fprintf(stderr, "usage: %s <preferences file> [--seed N]\n", argv[0]);
        return 2;
    }
    if (argc == 4) {
        QCoreApplication seeding(argc, argv);
        const int count = QByteArray(argv[3]).toInt();
        auto store = std::make_shared<SettingsPreferencesStore>(QString::fromLocal8Bit(argv[1]));
        QCoro::waitFor(store->setString(QStringLiteral("language_code"), QStringLiteral("en")));
        ConfigRepository repository(store);
        for (int i = 0; i < count; ++i) {
            const TimerConfig config{.id = QStringLiteral("bench-%1").arg(i),
                                     .name = QStringLiteral("Session %1").arg(i + 1),
                                     .tableSize = 6,
                                     .appealTimeSec = 120,
                                     .questionMode = QuestionMode(i % 3),
                                     .questionerCount = 3,
                                     .timePerQuestionerSec = 45,
                                     .questionerBufferTimeSec = 5,
                                     .sharedQuestionTimeSec = 90,
                                     .bufferTimeSec = 15,
                                     .recordingEnabled = i % 2 == 0};
            if (QCoro::waitFor(repository.save(config)) != PreferencesStore::WriteStatus::ok) {
                return 1;
            }
        }
        return 0;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication application(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));

    auto store = std::make_shared<SettingsPreferencesStore>(QString::fromLocal8Bit(argv[1]));
    ProviderContainer container;
    // The update check stays off the network: nothing is offered.
    container.overrideWith(updateInfoProvider, UpdateCheck::settled(std::nullopt));
    QQmlApplicationEngine engine;
    if (!startQuorvanta(engine, container, store, {})) {
        return 1;
    }
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [] {
            const auto now = std::chrono::system_clock::now().time_since_epoch();
            std::printf("first_frame_ns=%lld\n",
                        static_cast<long long>(
                            std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
            // Let the list settle before reading the memory.
            QTimer::singleShot(500, [] {
                std::printf("rss_kb=%ld\n", residentKilobytes());
                QGuiApplication::quit();
            });
        },
        Qt::SingleShotConnection);
    window->show();
    return QGuiApplication::exec();
}
