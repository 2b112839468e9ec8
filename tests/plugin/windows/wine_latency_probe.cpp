// Prints what the plug-in's Windows DLL costs under Wine, against a private PulseAudio daemon:
//   - a playCue request until its first loud sample reaches the cable's monitor (30 rounds);
//   - one updateState round trip inside the Windows host (performance counter).
// Not a test: scripts/plugin_benchmarks.sh runs it beside the Linux figures.

#include "audio/pulse_daemon.h"
#include "linux/pulse/pulse_capture.h"
#include "wine_session.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <regex>
#include <thread>
#include <unistd.h>

using namespace quorvanta_win;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// Measures cues from the Linux side and updateState from inside the Wine host, sharing one private
// daemon and one Wine session. The device id is taken from the plug-in's own listing, so that call
// has to come before playCue. Each cue is timed by polling the sink's monitor for a loud sample;
// an unheard one is left out of the figures, and an unexpected reply ends the rounds. The exit
// status is 0 only when all 30 cues were heard.
int main()
{
    const fs::path root =
        fs::temp_directory_path() / ("quorvanta-wine-probe-" + std::to_string(getpid()));
    fs::create_directories(root / "wine");
    std::string error;
    test::PulseDaemon daemon;
    if (!test::PulseDaemon::binaryAvailable() || !daemon.start(error)) {
        std::fprintf(stderr, "no private PulseAudio daemon: %s\n", error.c_str());
        return 1;
    }
    // The inner block destroys the capture and the Wine session before the directory with the Wine
    // prefix is removed, and while the daemon still exists.
    int status = 1;
    {
        test::WineSession wine;
        if (!wine.start(root / "wine", error) || wine.command("load") != "ok") {
            std::fprintf(stderr, "the DLL does not run under Wine: %s\n", error.c_str());
            fs::remove_all(root);
            return 1;
        }
        std::smatch match;
        const std::string list = wine.command("call\tlistAudioOutputs");
        // Group 1 is the id. The match keeps iterators into the searched string, so list has to
        // stay a named variable for as long as match is used.
        if (!std::regex_search(list, match,
                               std::regex("\\{s:\"id\":s:\"([^\"]+)\",s:\"name\":s:\"Cable\""))) {
            std::fprintf(stderr, "no Cable among the outputs: %s\n", list.c_str());
            fs::remove_all(root);
            return 1;
        }
        const fs::path cue = root / "cue.wav";
        test::writeSineWav(cue, 48000, 1000, 0.2);
        const std::string play = "call\tplayCue\ts:path=" + test::WineSession::windowsPath(cue) +
                                 "\ts:deviceId=" + match[1].str();

        auto devices = pulse::PulseCaptureDevices::connect();
        auto monitor = devices ? devices->openSource("cable.monitor", true) : nullptr;
        if (!monitor) {
            std::fprintf(stderr, "cannot capture cable.monitor\n");
            fs::remove_all(root);
            return 1;
        }
        const int rounds = 30;
        std::vector<double> cueMs;
        for (int round = 0; round < rounds; ++round) {
            // Drains what the monitor has queued; otherwise the end of the previous cue could
            // count as the start of this one.
            monitor->readAvailable([](const CapturePacket &) {});
            const auto start = Clock::now();
            if (wine.command(play) != "success\tnull")
                break;
            bool heard = false;
            while (!heard && Clock::now() - start < std::chrono::seconds(3)) {
                monitor->readAvailable([&](const CapturePacket &packet) {
                    if (packet.silent || !packet.data)
                        return;
                    // Samples are interleaved: 480 stereo frames make 960 floats. The bytes are
                    // copied out because packet.data need not be aligned for a float.
                    const std::size_t values = std::size_t{packet.frames} * monitor->channels();
                    for (std::size_t i = 0; i < values && !heard; ++i) {
                        float v;
                        std::memcpy(&v, packet.data + i * sizeof v, sizeof v);
                        heard = std::fabs(v) > 0.1f;
                    }
                });
                // The pause limits how finely arrival is seen: a cue can be counted a millisecond
                // or so late.
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            if (heard)
                cueMs.push_back(
                    std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            // Twice the cue's 0.2 s, so it has died away before the next round drains the monitor.
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
        }
        std::sort(cueMs.begin(), cueMs.end());
        const std::string bench = wine.command("bench-update-state\t2000", 120);
        // With no cue heard, indexing and back() would be undefined. With 30, the median is index
        // 15, the upper of the two middle values.
        if (!cueMs.empty())
            std::printf("Wine: playCue request to the cable's monitor: median %.1f ms, max %.1f ms "
                        "over %zu of %d cues\n",
                        cueMs[cueMs.size() / 2], cueMs.back(), cueMs.size(), rounds);
        std::printf("Wine: updateState round trip inside the Windows host (us): %s (goal: < 100)\n",
                    bench.c_str());
        status = cueMs.size() == rounds ? 0 : 1;
    }
    fs::remove_all(root);
    return status;
}
