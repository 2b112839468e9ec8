// Prints the delay from a raised cue to its sound: a private PulseAudio daemon with a null sink
// as the default device, the sound manager playing in-process, and the sink's monitor polled
// with the plug-in's capture code in 10 ms fragments. The figure is the time until the first
// loud sample is read back, so it includes up to one capture fragment.
//
//   bench_cue_latency [trials, default 30]

#include "pulse_daemon.h"
#include "services/sound_manager.h"
#include "support/memory_preferences_store.h"

#include "linux/pulse/pulse_capture.h"

#include <QCoro/QCoroTask>
#include <QGuiApplication>
#include <QSoundEffect>
#include <QTest>

#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

#include <algorithm>
#include <cstdio>

int main(int argc, char *argv[])
{
    const int trials = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
    quorvanta_win::test::PulseDaemon daemon;
    std::string error;
    if (!daemon.start(error)) {
        std::fprintf(stderr, "no PulseAudio daemon: %s\n", error.c_str());
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);

    // The sink's monitor, read with the plug-in's own capture code (float32, 10 ms fragments).
    auto devices = quorvanta_win::pulse::PulseCaptureDevices::connect();
    auto monitor = devices ? devices->openSource("speakers.monitor", true) : nullptr;
    if (!monitor) {
        std::fprintf(stderr, "cannot capture the sink's monitor\n");
        return 1;
    }

    SoundManager sound(std::make_shared<MemoryPreferencesStore>());
    sound.init();
    if (!QTest::qWaitFor([&] {
            return sound.player(SoundManager::Cue::tick)->status() == QSoundEffect::Ready;
        })) {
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
