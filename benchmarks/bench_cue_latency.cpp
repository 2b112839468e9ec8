// Prints the delay from a raised cue to its sound: a private PulseAudio daemon with a null sink
// as the default device, the sound manager playing in-process, and the sink's monitor polled
// with the plug-in's capture code in 10 ms fragments. The figure is the time until the first
// loud sample is read back, so it includes up to one capture fragment.
//
//   bench_cue_latency [trials, default 30]
//   bench_cue_latency --idle [seconds, default 20]
//
// With --idle it prints instead the processor time that a running session takes while no cue
// sounds: a timer controller on the system clock in a long phase, with its sound manager set
// up, measured over the given seconds (user and system time of the whole process).

#include "logic/clock.h"
#include "logic/timer_controller.h"
#include "pulse_daemon.h"
#include "services/sound_manager.h"
#include "support/memory_preferences_store.h"

#include "linux/pulse/pulse_capture.h"

#include <QCoro/QCoroTask>
#include <QGuiApplication>
#include <QTest>

#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include <sys/resource.h>

namespace {

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval &t) { return double(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

bool waitReady(SoundManager &sound)
{
    return QTest::qWaitFor([&] { return sound.isReady(); });
}

int measureIdle(SoundManager &sound, int seconds)
{
    const TimerConfig config{.id = QStringLiteral("idle"),
                             .name = QStringLiteral("Idle"),
                             .tableSize = 1,
                             .appealTimeSec = 3600,
                             .questionMode = QuestionMode::none,
                             .questionerCount = 0,
                             .timePerQuestionerSec = 0,
                             .questionerBufferTimeSec = 0,
                             .sharedQuestionTimeSec = 0,
                             .bufferTimeSec = 0,
                             .recordingEnabled = false};
    TimerController controller(
        config, [](const RecordingCommand &) {}, [&](SoundEvent event) { sound.play(event); },
        std::make_shared<SystemClock>());
    controller.goToTimer();
    controller.start();
    QTest::qWait(1000); // let start-up work settle
    const double cpuBefore = cpuSeconds();
    const auto wallBefore = std::chrono::steady_clock::now();
    QTest::qWait(seconds * 1000);
    const double cpu = cpuSeconds() - cpuBefore;
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
    std::printf("idle CPU of a running session over %.0f s: %.3f %% of a core\n", wall,
                100.0 * cpu / wall);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    const bool idle = argc > 1 && std::strcmp(argv[1], "--idle") == 0;
    const int count = argc > (idle ? 2 : 1) ? std::atoi(argv[idle ? 2 : 1]) : (idle ? 20 : 30);
    const int trials = std::max(1, count);
    quorvanta_win::test::PulseDaemon daemon;
    std::string error;
    if (!daemon.start(error)) {
        std::fprintf(stderr, "no PulseAudio daemon: %s\n", error.c_str());
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);

    if (idle) {
        SoundManager sound(std::make_shared<MemoryPreferencesStore>());
        sound.init();
        if (!waitReady(sound)) {
            std::fprintf(stderr, "the cue sounds did not load\n");
            return 1;
        }
        return measureIdle(sound, trials);
    }

    // The sink's monitor, read with the plug-in's own capture code (float32, 10 ms fragments).
    auto devices = quorvanta_win::pulse::PulseCaptureDevices::connect();
    auto monitor = devices ? devices->openSource("speakers.monitor", true) : nullptr;
    if (!monitor) {
        std::fprintf(stderr, "cannot capture the sink's monitor\n");
        return 1;
    }

    SoundManager sound(std::make_shared<MemoryPreferencesStore>());
    sound.init();
    if (!waitReady(sound)) {
        std::fprintf(stderr, "the tick sound did not load\n");
        return 1;
    }

    using Clock = std::chrono::steady_clock;
    std::vector<double> latencies;
    for (int trial = 0; trial < trials; ++trial) {
        // Ticks come a second apart; the monitor is drained meanwhile so it never overruns.
        const auto waitUntil = Clock::now() + std::chrono::seconds(1);
        while (Clock::now() < waitUntil) {
            QCoreApplication::processEvents();
            monitor->readAvailable([](const quorvanta_win::CapturePacket &) {});
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        const auto raised = Clock::now();
        sound.playTick();
        bool heard = false;
        while (!heard && Clock::now() - raised < std::chrono::seconds(2)) {
            QCoreApplication::processEvents();
            monitor->readAvailable([&](const quorvanta_win::CapturePacket &packet) {
                if (packet.silent || !packet.data) {
                    return;
                }
                const size_t values = size_t{packet.frames} * monitor->channels();
                for (size_t i = 0; i < values && !heard; ++i) {
                    float v;
                    std::memcpy(&v, packet.data + i * sizeof v, sizeof v);
                    heard = std::fabs(v) > 0.1f;
                }
            });
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (heard) {
            latencies.push_back(
                std::chrono::duration<double, std::milli>(Clock::now() - raised).count());
        } else {
            std::fprintf(stderr, "trial %d: nothing reached the sink\n", trial);
        }
    }
    if (latencies.empty()) {
        std::fprintf(stderr, "no cue reached the sink\n");
        return 1;
    }
    std::sort(latencies.begin(), latencies.end());
    std::printf("cue latency, raised to sound at the default sink (%zu of %d trials):\n",
                latencies.size(), trials);
    std::printf("  median %.1f ms, min %.1f ms, max %.1f ms\n", latencies[latencies.size() / 2],
                latencies.front(), latencies.back());
    return 0;
}
