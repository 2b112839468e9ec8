// Prints the figures the backend is tuned for, measured against a private PulseAudio daemon:
// how long a cue takes from play() to its sink's monitor, and how long stop() blocks.
// Not a test: run it by hand (build target quorvanta_plugin_audio_latency_probe).

#include "audio/audio_backend.h"
#include "linux/pulse/pulse_capture.h"
#include "pulse_daemon.h"
#include "test_support.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>

using namespace quorvanta_win;
using Clock = std::chrono::steady_clock;

namespace {

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

std::vector<uint8_t> loudCue()
{
    std::vector<int16_t> samples(48000 / 5);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(16000 * std::sin(2 * M_PI * 1000 * i / 48000.0));
    return test::pcm16Wav(1, 48000, samples);
}

} // namespace

int main()
{
    test::PulseDaemon daemon;
    std::string error;
    if (!test::PulseDaemon::binaryAvailable() || !daemon.start(error)) {
        std::fprintf(stderr, "no private PulseAudio daemon: %s\n", error.c_str());
        return 1;
    }
    test::TempDir dir;
    const auto cue = dir / "cue.wav";
    test::writeFile(cue, loudCue());

    auto devices = pulse::PulseCaptureDevices::connect();
    auto monitor = devices ? devices->openSource("cable.monitor", true) : nullptr;
    if (!monitor) {
        std::fprintf(stderr, "cannot capture cable.monitor\n");
        return 1;
    }
    auto player = createCuePlayer();
    std::vector<double> cueMs;
    for (int round = 0; round < 10; ++round) {
        monitor->readAvailable([](const CapturePacket &) {}); // discard what came before
        const auto start = Clock::now();
        player->play(cue.string(), "cable");
        bool heard = false;
        while (!heard && Clock::now() - start < std::chrono::seconds(3)) {
            monitor->readAvailable([&](const CapturePacket &packet) {
                if (packet.silent || !packet.data)
                    return;
                const size_t values = size_t{packet.frames} * monitor->channels();
                for (size_t i = 0; i < values && !heard; ++i) {
                    float v;
                    std::memcpy(&v, packet.data + i * sizeof v, sizeof v);
                    heard = std::fabs(v) > 0.1f;
                }
            });
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (heard)
            cueMs.push_back(
                std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
    }

    std::vector<double> stopMs;
    for (int round = 0; round < 5; ++round) {
        processRecorder().start((dir / "r.wav").string(), true);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const auto start = Clock::now();
        processRecorder().stop();
        stopMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }

    std::printf("cue play() to sink monitor: median %.1f ms over %zu cues\n", median(cueMs),
                cueMs.size());
    std::printf("recorder stop(): median %.1f ms over %zu recordings\n", median(stopMs),
                stopMs.size());
    return 0;
}
