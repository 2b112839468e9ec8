// A two-hour session driven by ticks that arrive late and irregularly, as on a busy machine:
// prints how far from its planned instant the session ends, and what one tick costs.

#include "core/timer_controller.h"
#include "support/fake_clock.h"

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <random>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);

    const TimerConfig config{.id = QStringLiteral("bench"),
                             .name = QStringLiteral("Two hours"),
                             .tableSize = 12,
                             .appealTimeSec = 250,
                             .questionMode = QuestionMode::individual,
                             .questionerCount = 3,
                             .timePerQuestionerSec = 90,
                             .questionerBufferTimeSec = 10,
                             .sharedQuestionTimeSec = 0,
                             .bufferTimeSec = 60,
                             .recordingEnabled = true};
    const qint64 plannedSec = 12 * (250 + 3 * 90 + 2 * 10) + 11 * 60;

    auto clock = std::make_shared<FakeClock>();
    int cues = 0;
    int commands = 0;
    TimerController controller(
        config, [&](const RecordingCommand &) { ++commands; }, [&](SoundEvent) { ++cues; }, clock);
    // A listener that reads every published state, as the timer screen does.
    qint64 checksum = 0;
    QObject::connect(&controller, &TimerController::stateChanged, &controller, [&] {
        if (const auto *running = std::get_if<TimerRunning>(&controller.state())) {
            checksum += running->state.remainingSec;
        }
    });

    // Ticks are 100 ms apart plus up to 30 ms of jitter; one in fifty is stalled by 400 ms.
    std::mt19937 random(20261215);
    std::uniform_int_distribution<int> jitterMs(0, 30);
    std::bernoulli_distribution stalled(0.02);

    controller.goToTimer();
    const qint64 startMicros = clock->nowMicros();
    controller.start();

    qint64 ticks = 0;
    std::chrono::nanoseconds tickTime{0};
    while (!std::holds_alternative<TimerFinished>(controller.state())) {
        clock->advanceMs(100 + jitterMs(random) + (stalled(random) ? 400 : 0));
        const auto before = std::chrono::steady_clock::now();
        clock->fireTimers();
        tickTime += std::chrono::steady_clock::now() - before;
        ++ticks;
    }
    const double endedMs = double(clock->nowMicros() - startMicros) / 1000.0;

    std::printf("planned length:        %lld s (%lld phases)\n", plannedSec, qint64(12 * 6 + 11));
    std::printf("ticks:                 %lld (cues %d, recording commands %d, checksum %lld)\n",
                ticks, cues, commands, checksum);
    std::printf("session end error:     %+.1f ms (the end is seen by the first tick after it)\n",
                endedMs - double(plannedSec) * 1000.0);
    std::printf("cost of one tick:      %.2f us\n",
                double(std::chrono::duration_cast<std::chrono::nanoseconds>(tickTime).count()) /
                    double(ticks) / 1000.0);
    return 0;
}
