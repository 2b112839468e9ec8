// Prints the delay from a raised cue to its sound: a private PulseAudio daemon with a null sink
// as the default device, the sound manager playing in-process, and the sink's monitor polled
// with the plug-in's capture code in 10 ms fragments. The figure is the time until the first
// loud sample is read back, so it includes up to one capture fragment.
//
//   bench_cue_latency [trials, default 30]
//   bench_cue_latency --idle [seconds, default 20]
//   bench_cue_latency --compare [seconds per CPU window, default 20]
//
// With --idle it prints instead the processor time that a running session takes while no cue
// sounds: a timer controller on the system clock in a long phase, with its sound manager set
// up, measured over the given seconds (user and system time of the whole process).
//
// With --compare it sets the cue player of today against the one it replaced (a low-latency
// output kept open and fed in small slices, benchmarks/baseline), in one run on one daemon:
//   - the sound server's own CPU time while a session runs with no cue due, against the same
//     window with no player at all;
//   - the start latency, idle and with every core busy (one busy loop per core, at normal
//     priority): a cue played when raised, and one scheduled ahead as the timer screen does;
//   - 20 cues in a row with every core busy, from a timer controller on the system clock (four
//     12-second appeals: warning, three ticks, alarm), the sink's monitor recorded with parec:
//     each cue's length against the file's (stretches above 1 % of full scale in 1 ms frames),
//     gaps inside a cue, and how far each cue's start strays from its planned instant.

#include "baseline/continuous_cue_player.h"
#include "core/clock.h"
#include "core/timer_controller.h"
#include "features/cues/sound_manager.h"
#include "pulse_daemon.h"
#include "support/memory_preferences_store.h"
#include "wav_cue.h"

#include "linux/pulse/pulse_capture.h"

#include <QCoro/QCoroTask>
#include <QFile>
#include <QGuiApplication>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <thread>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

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

using SteadyClock = std::chrono::steady_clock;
using quorvanta_win::CaptureSource;

// One busy loop per core at normal priority, in child processes, while this lives.
class CpuLoad
{
public:
    CpuLoad()
    {
        const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        for (unsigned i = 0; i < cores; ++i) {
            const pid_t pid = fork();
            if (pid == 0) {
                volatile unsigned long spin = 0;
                for (;;) {
                    spin = spin + 1;
                }
            }
            if (pid > 0) {
                m_children.push_back(pid);
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    ~CpuLoad()
    {
        for (const pid_t pid : m_children) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    CpuLoad(const CpuLoad &) = delete;
    CpuLoad &operator=(const CpuLoad &) = delete;

private:
    std::vector<pid_t> m_children;
};

// The private daemon's time on a CPU, all its threads, in seconds (the scheduler's nanosecond
// count: a window of seconds resolves far below 0.1 % of a core, which clock ticks do not).
double serverCpuSeconds()
{
    std::ifstream pidFile(qEnvironmentVariable("XDG_RUNTIME_DIR").toStdString() + "/pulse/pid");
    pid_t pid = 0;
    pidFile >> pid;
    double seconds = 0;
    std::error_code error;
    const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
    for (const auto &task : std::filesystem::directory_iterator(tasks, error)) {
        std::ifstream schedstat(task.path() / "schedstat");
        double ns = 0;
        if (schedstat >> ns) {
            seconds += ns / 1e9;
        }
    }
    return seconds;
}

double serverShare(int seconds)
{
    const double before = serverCpuSeconds();
    const auto start = SteadyClock::now();
    QTest::qWait(seconds * 1000);
    const double wall = std::chrono::duration<double>(SteadyClock::now() - start).count();
    return 100.0 * (serverCpuSeconds() - before) / wall;
}

double median(std::vector<double> values)
{
    if (values.empty()) {
        return NAN;
    }
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void drain(CaptureSource &monitor)
{
    monitor.readAvailable([](const quorvanta_win::CapturePacket &) {});
}

// Starts a cue with `fire`, which gives the instant it should sound at; then waits for it at the
// sink's monitor. Calls `atDue` once the instant has passed (the tick that raises a scheduled
// cue). The delay from the instant to the first loud sample, in ms, or NAN.
double latencyTrial(CaptureSource &monitor, const std::function<SteadyClock::time_point()> &fire,
                    const std::function<void()> &atDue = {})
{
    const auto quietUntil = SteadyClock::now() + std::chrono::milliseconds(700);
    while (SteadyClock::now() < quietUntil) {
        QCoreApplication::processEvents();
        drain(monitor);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    drain(monitor);
    // From here on the monitor's frames follow the clock: the n-th frame read was recorded n
    // frames after this, however late this process reads it.
    const SteadyClock::time_point drained = SteadyClock::now();
    const SteadyClock::time_point due = fire();
    bool raised = !atDue;
    bool heard = false;
    SteadyClock::time_point heardAt;
    uint64_t framesRead = 0;
    while (!heard && SteadyClock::now() - due < std::chrono::seconds(2)) {
        QCoreApplication::processEvents();
        if (!raised && SteadyClock::now() >= due + std::chrono::milliseconds(30)) {
            atDue();
            raised = true;
        }
        monitor.readAvailable([&](const quorvanta_win::CapturePacket &packet) {
            if (heard) {
                return;
            }
            const size_t channels = monitor.channels();
            const size_t values = size_t{packet.frames} * channels;
            size_t loudAt = values;
            for (size_t i = 0; !packet.silent && packet.data && i < values; ++i) {
                float v;
                std::memcpy(&v, packet.data + i * sizeof v, sizeof v);
                if (std::fabs(v) > 0.1f) {
                    loudAt = i;
                    break;
                }
            }
            if (loudAt < values) {
                heard = true;
                const uint64_t frame = framesRead + loudAt / channels;
                heardAt = drained + std::chrono::microseconds(frame * 1'000'000 / monitor.rate());
            }
            framesRead += packet.frames;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Let the cue play out before the next trial.
    QTest::qWait(400);
    return heard ? std::chrono::duration<double, std::milli>(heardAt - due).count() : NAN;
}

// Sounds found in a recording: where each starts and ends, and its longest quiet stretch.
struct Heard {
    int startMs = 0;
    int lengthMs = 0;
    int longestQuietMs = 0;
};

// Splits 16-bit mono samples into sounds: 1 ms frames whose peak is above 1 % of full scale;
// quiet for longer than `separation` ends a sound.
std::vector<Heard> soundsIn(const std::vector<int16_t> &samples, int rate, int separationMs)
{
    const int step = rate / 1000;
    std::vector<Heard> found;
    int quiet = 0;
    bool inside = false;
    int lastLoud = 0;
    for (size_t from = 0, frame = 0; from + size_t(step) <= samples.size();
         from += size_t(step), ++frame) {
        int peak = 0;
        for (int i = 0; i < step; ++i) {
            peak = std::max(peak, std::abs(int(samples[from + size_t(i)])));
        }
        const bool loud = peak > 328;
        if (loud) {
            if (!inside || int(frame) - lastLoud > separationMs) {
                found.push_back(Heard{int(frame), 1, 0});
            } else {
                found.back().longestQuietMs = std::max(found.back().longestQuietMs, quiet);
                found.back().lengthMs = int(frame) - found.back().startMs + 1;
            }
            inside = true;
            lastLoud = int(frame);
            quiet = 0;
        } else if (inside) {
            ++quiet;
        }
    }
    return found;
}

// The sound's length in a cue file, measured as in a recording.
int fileLengthMs(const QString &asset)
{
    QFile file(QStringLiteral(":/assets/") + asset);
    if (!file.open(QIODevice::ReadOnly)) {
        return -1;
    }
    const QByteArray bytes = file.readAll();
    const auto cue = quorvanta_win::parseWavCue(std::span<const uint8_t>(
        reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size())));
    if (!cue || cue->format.bitsPerSample != 16) {
        return -1;
    }
    std::vector<int16_t> mono(cue->frameCount());
    for (size_t f = 0; f < mono.size(); ++f) {
        const uint8_t *p = cue->data.data() + f * cue->format.blockAlign;
        mono[f] = int16_t(uint16_t(p[0] | (p[1] << 8)));
    }
    const auto sounds = soundsIn(mono, int(cue->format.samplesPerSec), 300);
    return sounds.empty() ? -1
                          : sounds.back().startMs + sounds.back().lengthMs - sounds.front().startMs;
}

TimerConfig sessionConfig(int tables, int appealSec)
{
    return TimerConfig{.id = QStringLiteral("bench"),
                       .name = QStringLiteral("Bench"),
                       .tableSize = tables,
                       .appealTimeSec = appealSec,
                       .questionMode = QuestionMode::none,
                       .questionerCount = 0,
                       .timePerQuestionerSec = 0,
                       .questionerBufferTimeSec = 0,
                       .sharedQuestionTimeSec = 0,
                       .bufferTimeSec = 0,
                       .recordingEnabled = false};
}

struct PlannedCue {
    SoundEvent event;
    SteadyClock::time_point due;
};

// Runs a session of four 12-second appeals on the system clock; `play` gets every raised cue,
// `scheduler` (when given) every announcement. Gives each cue with the instant it was due at:
// the announced one, else the moment it was raised.
std::vector<PlannedCue> runSession(const std::function<void(SoundEvent)> &play,
                                   SoundManager *scheduler)
{
    std::vector<PlannedCue> cues;
    std::optional<SteadyClock::time_point> announced;
    TimerController controller(
        sessionConfig(4, 12), [](const RecordingCommand &) {},
        [&](SoundEvent event) {
            cues.push_back({event, announced.value_or(SteadyClock::now())});
            announced.reset();
            play(event);
        },
        std::make_shared<SystemClock>());
    if (scheduler) {
        QObject::connect(&controller, &TimerController::cueComing, scheduler,
                         [&](SoundEvent event, qint64 inMs) {
                             announced = SteadyClock::now() + std::chrono::milliseconds(inMs);
                             scheduler->schedule(event, std::chrono::milliseconds(inMs));
                         });
        QObject::connect(&controller, &TimerController::comingCuesCancelled, scheduler,
                         &SoundManager::cancelScheduled);
    }
    controller.goToTimer();
    controller.start();
    QTest::qWaitFor([&] { return std::holds_alternative<TimerFinished>(controller.state()); },
                    120'000);
    QTest::qWait(1500);
    return cues;
}

struct WholeCues {
    int cues = 0;
    int heard = 0;
    int withGaps = 0;
    int longestGapMs = 0;
    int worstLengthErrorMs = 0;
    int offLength = 0; // more than 10 ms away from the file's
    double startSpreadMs = 0;
};

WholeCues judge(const std::vector<PlannedCue> &planned, const std::vector<int16_t> &recording)
{
    std::map<SoundEvent, int> fileMs;
    for (const SoundEvent e : {SoundEvent::warning, SoundEvent::tick, SoundEvent::alarm}) {
        fileMs[e] = fileLengthMs(SoundManager::assetName(e));
    }
    const std::vector<Heard> heard = soundsIn(recording, 16000, 300);
    WholeCues result;
    result.cues = int(planned.size());
    result.heard = int(heard.size());
    double minOffset = 1e9;
    double maxOffset = -1e9;
    for (size_t i = 0; i < std::min(planned.size(), heard.size()); ++i) {
        const int error = heard[i].lengthMs - fileMs[planned[i].event];
        result.worstLengthErrorMs = std::abs(error) > std::abs(result.worstLengthErrorMs)
                                        ? error
                                        : result.worstLengthErrorMs;
        result.offLength += std::abs(error) > 10 ? 1 : 0;
        // The files have no quiet stretch inside; anything over 5 ms is a break.
        if (heard[i].longestQuietMs > 5) {
            ++result.withGaps;
        }
        result.longestGapMs = std::max(result.longestGapMs, heard[i].longestQuietMs);
        const double planMs =
            std::chrono::duration<double, std::milli>(planned[i].due - planned[0].due).count();
        const double offset = heard[i].startMs - heard[0].startMs - planMs;
        minOffset = std::min(minOffset, offset);
        maxOffset = std::max(maxOffset, offset);
    }
    result.startSpreadMs = maxOffset - minOffset;
    return result;
}

void printWhole(const char *name, const WholeCues &w)
{
    std::printf("  %-7s %2d of %2d cues heard; %2d with gaps (longest quiet inside a cue %d ms); "
                "%2d more than 10 ms off the file's length (worst %+d ms); start times stray "
                "over %.0f ms\n",
                name, w.heard, w.cues, w.withGaps, w.longestGapMs, w.offLength,
                w.worstLengthErrorMs, w.startSpreadMs);
}

int compare(int windowSec)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // 1. The sound server's work while a session runs and no cue is due.
    std::printf("sound server CPU over %d s windows, no cue due:\n", windowSec);
    const double nothing = serverShare(windowSec);
    double before = 0;
    {
        ContinuousCuePlayer player;
        for (const SoundEvent e : {SoundEvent::warning, SoundEvent::tick, SoundEvent::alarm}) {
            player.load(int(e), QStringLiteral(":/assets/") + SoundManager::assetName(e));
        }
        QTest::qWait(500);
        before = serverShare(windowSec);
    }
    double after = 0;
    {
        SoundManager sound(std::make_shared<MemoryPreferencesStore>());
        sound.init();
        TimerController controller(
            sessionConfig(1, 3600), [](const RecordingCommand &) {},
            [&](SoundEvent event) { sound.play(event); }, std::make_shared<SystemClock>());
        QObject::connect(&controller, &TimerController::cueComing, &sound,
                         [&](SoundEvent event, qint64 inMs) {
                             sound.schedule(event, std::chrono::milliseconds(inMs));
                         });
        controller.goToTimer();
        controller.start();
        QTest::qWait(500);
        after = serverShare(windowSec);
    }
    std::printf("  no player %.3f %%; before %.3f %% (extra %.3f %%); after %.3f %% (extra "
                "%.3f %%) of a core\n",
                nothing, before, before - nothing, after, after - nothing);

    // 2. Start latency.
    auto devices = quorvanta_win::pulse::PulseCaptureDevices::connect();
    auto monitor = devices ? devices->openSource("speakers.monitor", true) : nullptr;
    if (!monitor) {
        std::fprintf(stderr, "cannot capture the sink's monitor\n");
        return 1;
    }
    constexpr int trials = 15;
    ContinuousCuePlayer old;
    old.load(int(SoundEvent::tick), QStringLiteral(":/assets/") + SoundManager::tickAsset);
    SoundManager sound(std::make_shared<MemoryPreferencesStore>());
    sound.init();
    if (!old.isLoaded(int(SoundEvent::tick)) || !waitReady(sound)) {
        std::fprintf(stderr, "the cue sounds did not load\n");
        return 1;
    }
    const auto now = [] { return SteadyClock::now(); };
    std::printf("start latency, cue instant to sound at the sink's monitor (median / max of %d):\n",
                trials);
    for (const bool loaded : {false, true}) {
        std::optional<CpuLoad> load;
        if (loaded) {
            load.emplace();
        }
        std::vector<double> oldNow, newNow, newAhead;
        for (int i = 0; i < trials; ++i) {
            oldNow.push_back(latencyTrial(*monitor, [&] {
                const auto t = now();
                old.play(int(SoundEvent::tick));
                return t;
            }));
            newNow.push_back(latencyTrial(*monitor, [&] {
                const auto t = now();
                sound.playTick();
                return t;
            }));
            newAhead.push_back(latencyTrial(
                *monitor,
                [&] {
                    const auto in = std::chrono::milliseconds(400);
                    const auto t = now() + in;
                    sound.schedule(SoundEvent::tick, in);
                    return t;
                },
                [&] { sound.playTick(); }));
        }
        const auto show = [](const std::vector<double> &v) {
            return QStringLiteral("%1 / %2 ms")
                .arg(median(v), 0, 'f', 1)
                .arg(*std::max_element(v.begin(), v.end()), 0, 'f', 1)
                .toStdString();
        };
        std::printf("  %s: before (played when raised) %s; after, played when raised %s; after, "
                    "scheduled ahead %s\n",
                    loaded ? "every core busy" : "idle", show(oldNow).c_str(), show(newNow).c_str(),
                    show(newAhead).c_str());
    }
    monitor.reset();

    // 3. Twenty cues in a row with every core busy.
    std::printf("20 cues in a row (four 12 s appeals), every core busy, recorded with parec:\n");
    const auto wholeRun = [&](const std::function<void(SoundEvent)> &play,
                              SoundManager *scheduler) {
        CpuLoad load;
        quorvanta_win::test::SourceRecorder recorder;
        if (!recorder.start("speakers.monitor")) {
            std::fprintf(stderr, "cannot record the sink's monitor\n");
            return WholeCues{};
        }
        const auto planned = runSession(play, scheduler);
        return judge(planned, recorder.stop());
    };
    ContinuousCuePlayer baseline;
    for (const SoundEvent e : {SoundEvent::warning, SoundEvent::tick, SoundEvent::alarm}) {
        baseline.load(int(e), QStringLiteral(":/assets/") + SoundManager::assetName(e));
    }
    printWhole("before", wholeRun([&](SoundEvent e) { baseline.play(int(e)); }, nullptr));
    printWhole("after", wholeRun([&](SoundEvent e) { sound.play(e); }, &sound));
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc > 1 && std::strcmp(argv[1], "--compare") == 0) {
        quorvanta_win::test::PulseDaemon daemon;
        std::string error;
        if (!daemon.start(error)) {
            std::fprintf(stderr, "no PulseAudio daemon: %s\n", error.c_str());
            return 1;
        }
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication application(argc, argv);
        return compare(argc > 2 ? std::max(1, std::atoi(argv[2])) : 20);
    }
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
