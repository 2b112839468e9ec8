// Opening the "Session reports" list over 500 stored records, each the record of a whole
// eight-presenter session as the timer writes it (every phase, pause and cue). Goal: 200 ms.
// Opening one report whose stored configuration seats 1000 presenters of a million questioners
// each (the plan alone): the report screen does this on the GUI thread, and again at each
// change of language.

#include "core/provider_container.h"
#include "core/timer_controller.h"
#include "features/reports/session_record.h"
#include "features/reports/session_report.h"
#include "features/reports/session_report_list_screen.h"
#include "l10n/app_localizations_en.h"
#include "shell/providers.h"
#include "storage/preferences_store.h"
#include "support/fake_clock.h"
#include "support/memory_preferences_store.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// One real record: a session run on a fake clock, with one pause and one skip.
QByteArray sessionRecord()
{
    // The folder is deleted when this function returns, so the record has to leave it as bytes in
    // memory.
    QTemporaryDir dir;
    const TimerConfig config{.id = QStringLiteral("bench"),
                             .name = QStringLiteral("ピッチ大会 決勝"),
                             .tableSize = 8,
                             .appealTimeSec = 180,
                             .questionMode = QuestionMode::individual,
                             .questionerCount = 3,
                             .timePerQuestionerSec = 60,
                             .questionerBufferTimeSec = 5,
                             .bufferTimeSec = 30,
                             .presenters = {"Team Alpha", "Team Beta", "チーム・ガンマ", "Delta",
                                            "Epsilon", "Zeta", "Eta", "Theta"}};
    auto clock = std::make_shared<FakeClock>();
    TimerController controller(config, {}, {}, clock);
    {
        // The inner block destroys the writer before the folder is listed, so the file is read
        // only once nothing can still be writing to it.
        SessionRecordWriter writer(&controller, dir.path());
        controller.goToTimer();
        controller.start();
        // By its configuration the session lasts 8 x (180 + 3 x 60 + 2 x 5) + 7 x 30 = 3170 s,
        // about 31,700 ticks of 100 ms, so the pause at 5000 and the skip at 9000 both fall well
        // inside it. Pausing and resuming in the same pass keeps the loop condition from ever
        // testing a paused session.
        for (int i = 0; std::holds_alternative<TimerRunning>(controller.state()); ++i) {
            clock->tick(100);
            if (i == 5000) {
                controller.pauseResume();
                clock->advanceMs(20'000);
                controller.pauseResume();
            }
            if (i == 9000) {
                controller.skip();
            }
        }
    }
    // constFirst() needs a non-empty list: the writer must have left a file here by now.
    const QStringList files = QDir(dir.path()).entryList(QDir::Files);
    QFile file(dir.filePath(files.constFirst()));
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

void BM_OpenReportsList500(benchmark::State &state)
{
    QTemporaryDir dir;
    // The session is played once and its bytes are copied into every file, so the 500 records
    // differ in name only.
    const QByteArray record = sessionRecord();
    for (int i = 0; i < 500; ++i) {
        // The index is padded to six digits: i = 42 gives 000042, so the names are unique and sort
        // in index order.
        QFile file(dir.filePath(
            QStringLiteral("20261215-%1-000-abcdef.jsonl").arg(i, 6, 10, QLatin1Char('0'))));
        file.open(QIODevice::WriteOnly);
        file.write(record);
    }
    auto store = std::make_shared<MemoryPreferencesStore>();
    QCoro::waitFor(store->setString(QStringLiteral("language_code"), QStringLiteral("ja")));
    ProviderContainer container;
    // The screen takes no arguments, so the overrides and makeCurrent() must come before the first
    // one is constructed.
    container.overrideWith(sharedPreferencesProvider, std::shared_ptr<PreferencesStore>(store));
    container.overrideWith(sessionsFolderProvider, std::make_shared<QString>(dir.path()));
    container.makeCurrent();

    for (auto _ : state) {
        // The screen lives for one iteration, so its destruction is timed along with its
        // construction.
        SessionReportListScreen screen;
        benchmark::DoNotOptimize(screen.reports()->rowCount());
    }
    state.counters["record_bytes"] = double(record.size());
    state.counters["records"] = 500;
}
BENCHMARK(BM_OpenReportsList500)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_HugePlanReport(benchmark::State &state)
{
    SessionRecord record;
    // Laid out one by one, this plan would hold 1000 x (1 + 1,000,000 + 999,999) = 2 billion
    // phases before the buffers between presenters. Its length, about 65 billion seconds, does not
    // fit in 32 bits.
    record.config = TimerConfig{.id = QStringLiteral("huge"),
                                .name = QStringLiteral("Huge"),
                                .tableSize = 1000,
                                .appealTimeSec = 180,
                                .questionMode = QuestionMode::individual,
                                .questionerCount = 1'000'000,
                                .timePerQuestionerSec = 60,
                                .questionerBufferTimeSec = 5,
                                .bufferTimeSec = 30};
    record.start = QDateTime::currentDateTime();
    // A single recorded phase keeps the cost of the record itself negligible beside that of the
    // plan.
    record.phases.append({0, AppealPhase{0, 1000}, 180, 0, 180'000, false});
    const AppLocalizationsEn texts;
    for (auto _ : state) {
        const SessionReport report = SessionReport::from(record, texts);
        benchmark::DoNotOptimize(report.totals.plannedMs);
    }
}
// A fixed count stops the library from choosing its own, which bounds the run even if one report
// is slow.
BENCHMARK(BM_HugePlanReport)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    // The application object must exist before a benchmark builds a screen, hence a main() of its
    // own instead of BENCHMARK_MAIN().
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
