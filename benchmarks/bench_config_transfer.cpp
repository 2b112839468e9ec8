// What reading a user's file costs: a 1000-name running order from CSV (UTF-8 and Shift_JIS),
// and planning the import of an exported file of 1000 configurations.

#include "features/configs/config_transfer.h"
#include "features/configs/running_order_file.h"

#include <benchmark/benchmark.h>

namespace {

// "1,Team 1 (チーム 1),Pitch\n" ... as a spreadsheet writes a numbered list with a second column.
QByteArray namesCsv(int count, bool shiftJis)
{
    QByteArray csv = "No.,Team,Pitch\r\n";
    // チーム in code page 932, or in UTF-8.
    const QByteArray team =
        shiftJis ? QByteArray("\x83\x60\x81\x5B\x83\x80") : QStringLiteral("チーム").toUtf8();
    for (int i = 1; i <= count; ++i) {
        const QByteArray n = QByteArray::number(i);
        csv += n + ",\"Team " + n + " (" + team + " " + n + ")\",An idea worth funding\r\n";
    }
    return csv;
}

void runningOrderFromCsv(benchmark::State &state)
{
    const bool shiftJis = state.range(0) != 0;
    const QByteArray csv = namesCsv(1000, shiftJis);
    for (auto _ : state) {
        auto read = RunningOrderFile::read(csv, RunningOrderFile::Format::csv);
        benchmark::DoNotOptimize(read);
        if (std::get<RunningOrderFile::Names>(read).names.size() != 1000) {
            state.SkipWithError("not 1000 names");
        }
    }
    state.SetLabel(shiftJis ? "Shift_JIS" : "UTF-8");
    state.counters["bytes"] = double(csv.size());
}
BENCHMARK(runningOrderFromCsv)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void importPlanOf1000Configurations(benchmark::State &state)
{
    QList<TimerConfig> configs;
    for (int i = 0; i < 1000; ++i) {
        configs.append(TimerConfig{.id = QStringLiteral("id-%1").arg(i),
                                   .name = QStringLiteral("Session %1").arg(i),
                                   .tableSize = 8,
                                   .appealTimeSec = 180,
                                   .questionMode = QuestionMode::individual,
                                   .questionerCount = 3,
                                   .timePerQuestionerSec = 60,
                                   .questionerBufferTimeSec = 5,
                                   .sharedQuestionTimeSec = 120,
                                   .bufferTimeSec = 30});
    }
    const QByteArray file = ConfigTransfer::exportFile(configs);
    // Half of them already stored: every record is compared with its namesake.
    const QList<TimerConfig> stored = configs.mid(0, 500);
    for (auto _ : state) {
        auto plan = ConfigTransfer::plan(file, stored);
        benchmark::DoNotOptimize(plan);
    }
    state.counters["bytes"] = double(file.size());
}
BENCHMARK(importPlanOf1000Configurations)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
