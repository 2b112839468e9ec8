// Loading 1,000 stored configurations from the real INI-backed store.

#include "storage/config_repository.h"
#include "storage/preferences_store.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

// Writes one JSON array of 1000 records under a single key, then times only loadAll() on a
// repository sharing that store. Building and writing the JSON stay outside the timed loop.
static void BM_LoadAll1000(benchmark::State &state)
{
    // Declared first so it is destroyed last, after the local store and repository handles.
    QTemporaryDir dir;
    auto store =
        std::make_shared<SettingsPreferencesStore>(dir.filePath(QStringLiteral("quorvanta.ini")));
    ConfigRepository repository(store);

    QString json = QStringLiteral("[");
    for (int i = 0; i < 1000; ++i) {
        // The index is zero-padded to 12 digits, so i = 7 ends in 000000000007 and ids stay
        // distinct.
        const TimerConfig config{
            .id = QStringLiteral("c7a4e2f0-0000-4000-8000-%1").arg(i, 12, 10, QLatin1Char('0')),
            .name = QStringLiteral("ピッチ大会 %1").arg(i),
            .tableSize = 8,
            .appealTimeSec = 180,
            .questionMode = QuestionMode(i % 3),
            .questionerCount = 3,
            .timePerQuestionerSec = 60,
            .questionerBufferTimeSec = 5,
            .sharedQuestionTimeSec = 120,
            .bufferTimeSec = 30,
            .recordingEnabled = i % 2 == 0};
        if (i > 0) {
            json += QLatin1Char(',');
        }
        json += QString::fromUtf8(config.toCompactJson());
    }
    json += QLatin1Char(']');
    // Blocks until the write completes, so no pass starts before it.
    QCoro::waitFor(store->setString(QStringLiteral("configs_json"), json));

    for (auto _ : state) {
        const QList<TimerConfig> all = repository.loadAll();
        // A wrong count ends the run as an error instead of reporting a misleading time.
        if (all.size() != 1000) {
            state.SkipWithError("stored list did not decode");
            break;
        }
        benchmark::DoNotOptimize(all);
    }
    // QString::size() would count UTF-16 units, not bytes.
    state.counters["bytes"] = double(json.toUtf8().size());
}
BENCHMARK(BM_LoadAll1000)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
