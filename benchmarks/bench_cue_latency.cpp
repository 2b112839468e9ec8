// Prints the delay from a raised cue to its sound: a private PulseAudio daemon with a null sink
// as the default device, the sound manager playing in-process, and the sink's monitor captured
// with a small buffer. The onset is placed inside the captured chunk, so the figure is the time
// the sound reached the sink (plus at most one capture period).
//
//   bench_cue_latency [trials, default 30]

#include "pulse_daemon.h"
#include "services/sound_manager.h"
#include "support/memory_preferences_store.h"

#include <QAudioDevice>
#include <QAudioSource>
#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QTest>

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

    // The device list fills in once Qt's connection to the sound server is up.
    QAudioDevice monitor;
    (void)QTest::qWaitFor(
        [&] {
            for (const QAudioDevice &device : QMediaDevices::audioInputs()) {
                if (device.id().contains("speakers.monitor")) {
                    monitor = device;
                }
            }
            return !monitor.isNull();
        },
        5000);
    if (monitor.isNull()) {
        std::fprintf(stderr, "the sink's monitor is not listed\n");
        return 1;
    }
    QAudioFormat format;
    format.setSampleRate(48000);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    QAudioSource source(monitor, format);
    source.setBufferSize(48000 * 2 / 100); // 10 ms
    QIODevice *input = source.start();

    SoundManager sound(std::make_shared<MemoryPreferencesStore>());
    sound.init();
    if (!QTest::qWaitFor([&] {
            return sound.player(SoundManager::Cue::tick)->status() == QSoundEffect::Ready;
        })) {
        std::fprintf(stderr, "the tick sound did not load\n");
        return 1;
    }

    QElapsedTimer clock;
    clock.start();
    qint64 raisedNs = -1;
    std::vector<double> latencies;
    QObject::connect(input, &QIODevice::readyRead, [&] {
        const qint64 arrived = clock.nsecsElapsed();
        const QByteArray data = input->readAll();
        if (raisedNs < 0) {
            return;
        }
        const auto *samples = reinterpret_cast<const int16_t *>(data.constData());
        const qsizetype count = data.size() / 2;
        for (qsizetype i = 0; i < count; ++i) {
            if (std::abs(int(samples[i])) > 300) {
                const double after = double(count - i) / 48000.0 * 1e9;
                latencies.push_back((double(arrived - raisedNs) - after) / 1e6);
                raisedNs = -1;
                return;
            }
        }
    });

    for (int trial = 0; trial < trials; ++trial) {
        QTest::qWait(400); // the previous tick has ended
        raisedNs = clock.nsecsElapsed();
        sound.playTick();
        if (!QTest::qWaitFor([&] { return raisedNs < 0; }, 2000)) {
            std::fprintf(stderr, "trial %d: nothing reached the sink\n", trial);
        }
        raisedNs = -1;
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
