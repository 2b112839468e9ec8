// Prints the figures the audio backend is tuned for, measured through the built plug-in library
// (registered with a host registrar, called with encoded messages) against a private PulseAudio
// daemon:
//   - a playCue request until its first non-silent sample reaches the sink's monitor;
//   - how long stopRecording blocks;
//   - the recorder's CPU use while it records the output and the microphone, as a share of one
//     core (process CPU time over wall time, less the same figure for the idle process).
// Not a test: run it by hand, or through scripts/plugin_benchmarks.sh.
//
//   quorvanta_plugin_audio_latency_probe [--cue-rounds N] [--cpu-seconds S]

#include "../../embedding/channel_test_support.h"
#include "linux/pulse/pulse_capture.h"
#include "pulse_daemon.h"
#include "test_support.h"

#include "quorvanta/embedding/host_messenger.h"
#include "quorvanta_win/quorvanta_win_plugin_c_api.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>

using namespace quorvanta_win;
using namespace quorvanta::embedding;
using Clock = std::chrono::steady_clock;

namespace {

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

double maximum(const std::vector<double> &values)
{
    return values.empty() ? 0.0 : *std::max_element(values.begin(), values.end());
}

double processCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::vector<uint8_t> loudCue()
{
    std::vector<int16_t> samples(48000 / 5);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(16000 * std::sin(2 * M_PI * 1000 * i / 48000.0));
    return test::pcm16Wav(1, 48000, samples);
}

/// The plug-in library registered with a host messenger whose event loop this probe runs.
class PluginHost
{
public:
    PluginHost() { QuorvantaWinPluginCApiRegisterWithRegistrar(m_registrar->handle()); }

    MethodReply call(const std::string &method, const Value &arguments = Value())
    {
        return testing::callMethod(m_messenger, m_queue, "quorvanta_win", method, arguments);
    }

private:
    testing::PostQueue m_queue;
    HostMessenger m_messenger{m_queue.poster()};
    std::unique_ptr<HostRegistrar> m_registrar = std::make_unique<HostRegistrar>(m_messenger);
};

/// Share of one core that this whole process uses while it sleeps `seconds` on this thread.
double cpuShare(double seconds)
{
    const double cpuStart = processCpuSeconds();
    const auto wallStart = Clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    return (processCpuSeconds() - cpuStart) / (millisecondsSince(wallStart) / 1000.0);
}

int positiveArgument(const char *text, const char *name)
{
    const int value = std::atoi(text);
    if (value <= 0) {
        std::fprintf(stderr, "%s needs a positive number, not \"%s\"\n", name, text);
        std::exit(2);
    }
    return value;
}

} // namespace

int main(int argc, char **argv)
{
    int cueRounds = 10;
    int cpuSeconds = 20;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--cue-rounds" && i + 1 < argc) {
            cueRounds = positiveArgument(argv[++i], "--cue-rounds");
        } else if (arg == "--cpu-seconds" && i + 1 < argc) {
            cpuSeconds = positiveArgument(argv[++i], "--cpu-seconds");
        } else {
            std::fprintf(stderr, "usage: %s [--cue-rounds N] [--cpu-seconds S]\n", argv[0]);
            return 2;
        }
    }

    test::PulseDaemon daemon;
    std::string error;
    if (!test::PulseDaemon::binaryAvailable() || !daemon.start(error)) {
        std::fprintf(stderr, "no private PulseAudio daemon: %s\n", error.c_str());
        return 1;
    }
    test::TempDir dir;
    const auto cue = dir / "cue.wav";
    test::writeFile(cue, loudCue());
    PluginHost plugin;

    // Cue latency: from the encoded request to the first loud sample on the cable's monitor.
    std::vector<double> cueMs;
    {
        auto devices = pulse::PulseCaptureDevices::connect();
        auto monitor = devices ? devices->openSource("cable.monitor", true) : nullptr;
        if (!monitor) {
            std::fprintf(stderr, "cannot capture cable.monitor\n");
            return 1;
        }
        const Value request(ValueMap{{"path", cue.string()}, {"deviceId", "cable"}});
        for (int round = 0; round < cueRounds; ++round) {
            monitor->readAvailable([](const CapturePacket &) {}); // discard what came before
            const auto start = Clock::now();
            if (plugin.call("playCue", request).kind != MethodReply::Kind::success) {
                std::fprintf(stderr, "playCue was refused\n");
                return 1;
            }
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
                cueMs.push_back(millisecondsSince(start));
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
        }
    }

    // How long stopRecording holds the caller.
    std::vector<double> stopMs;
    const Value recording(ValueMap{{"path", (dir / "r.wav").string()}, {"withMic", true}});
    for (int round = 0; round < 5; ++round) {
        plugin.call("startRecording", recording);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const auto start = Clock::now();
        plugin.call("stopRecording");
        stopMs.push_back(millisecondsSince(start));
    }

    // Recorder CPU: the idle process first, then the same time span while recording both
    // streams (the sink's monitor and the sine microphone).
    const double idleShare = cpuShare(cpuSeconds / 2.0);
    plugin.call("startRecording", recording);
    const double recordingShare = cpuShare(cpuSeconds);
    const MethodReply stopped = plugin.call("stopRecording");
    const Value *ok = stopped.result.find("ok");
    const Value *micOk = stopped.result.find("micOk");
    if (!ok || *ok != Value(true) || !micOk || *micOk != Value(true)) {
        std::fprintf(stderr, "the CPU recording did not capture both streams\n");
        return 1;
    }

    std::printf("playCue request to sink monitor: median %.1f ms, max %.1f ms over %zu of %d "
                "cues (goal: median <= 30 ms)\n",
                median(cueMs), maximum(cueMs), cueMs.size(), cueRounds);
    std::printf("stopRecording blocks: median %.1f ms over %zu recordings\n", median(stopMs),
                stopMs.size());
    std::printf("recorder CPU, two streams for %d s: %.3f %% of one core (process %.3f %%, idle "
                "%.3f %%; goal <= 1 %%)\n",
                cpuSeconds, 100.0 * (recordingShare - idleShare), 100.0 * recordingShare,
                100.0 * idleShare);
    return cueMs.size() == static_cast<size_t>(cueRounds) ? 0 : 1;
}
