#include "audio/audio_backend.h"
#include "audio/wav_cue.h"
#include "linux/pulse/pulse_cue_player.h"
#include "pulse_daemon.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>

extern char **environ;

namespace quorvanta_win {
namespace {

using namespace std::chrono_literals;

/// A 16-bit mono sine cue at `amplitude` of full scale.
std::vector<uint8_t> sineCue(uint32_t rate, double frequency, double amplitude, double seconds)
{
    std::vector<int16_t> samples(static_cast<size_t>(rate * seconds));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(
            std::lround(amplitude * 32767.0 * std::sin(2 * M_PI * frequency * i / rate)));
    return test::pcm16Wav(1, rate, samples);
}

double peakOf(const std::vector<int16_t> &samples)
{
    int peak = 0;
    for (int16_t s : samples)
        peak = std::max(peak, std::abs(int{s}));
    return peak / 32768.0;
}

/// Seconds between the first and the last sample louder than `threshold`.
double loudSpan(const std::vector<int16_t> &samples, double threshold)
{
    const auto loud = [&](int16_t s) { return std::abs(int{s}) > threshold * 32768.0; };
    const auto first = std::find_if(samples.begin(), samples.end(), loud);
    if (first == samples.end())
        return 0.0;
    const auto last = std::find_if(samples.rbegin(), samples.rend(), loud);
    return static_cast<double>(std::distance(first, last.base())) / 16000.0;
}

/// A sound server that has hung: its socket takes connections into the backlog and never
/// answers.
class SilentServer
{
public:
    explicit SilentServer(const std::filesystem::path &path)
    {
        m_fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        m_listening = m_fd >= 0 &&
                      bind(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 &&
                      listen(m_fd, 16) == 0;
    }
    ~SilentServer()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    bool listening() const { return m_listening; }

private:
    int m_fd = -1;
    bool m_listening = false;
};

double millisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

class PulseBackend : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (!test::PulseDaemon::binaryAvailable())
            return;
        s_daemon = new test::PulseDaemon;
        if (!s_daemon->start(s_startError)) {
            delete s_daemon;
            s_daemon = nullptr;
        }
    }
    static void TearDownTestSuite()
    {
        delete s_daemon;
        s_daemon = nullptr;
    }
    void SetUp() override
    {
        if (!test::PulseDaemon::binaryAvailable())
            GTEST_SKIP() << "the pulseaudio binary is not installed; the PulseAudio backend is "
                            "not tested end to end";
        ASSERT_TRUE(s_daemon) << s_startError;
    }

    static test::PulseDaemon *s_daemon;
    static std::string s_startError;
    test::TempDir dir;
};

test::PulseDaemon *PulseBackend::s_daemon = nullptr;
std::string PulseBackend::s_startError;

TEST_F(PulseBackend, ListsEverySinkWithTheDefaultFlagged)
{
    const auto outputs = createAudioOutputs()->list();
    ASSERT_EQ(outputs.size(), 2u);
    EXPECT_EQ(outputs[0].id, "speakers");
    EXPECT_EQ(outputs[0].name, "Speakers");
    EXPECT_TRUE(outputs[0].isDefault);
    EXPECT_EQ(outputs[1].id, "cable");
    EXPECT_EQ(outputs[1].name, "Cable");
    EXPECT_FALSE(outputs[1].isDefault);

    ASSERT_TRUE(s_daemon->pactl({"set-default-sink", "cable"}));
    const auto moved = createAudioOutputs()->list();
    ASSERT_EQ(moved.size(), 2u);
    EXPECT_FALSE(moved[0].isDefault);
    EXPECT_TRUE(moved[1].isDefault);
    ASSERT_TRUE(s_daemon->pactl({"set-default-sink", "speakers"}));
}

TEST_F(PulseBackend, UnreachableServerGivesAnEmptyList)
{
    const std::string server = std::getenv("PULSE_SERVER");
    setenv("PULSE_SERVER", ("unix:" + (dir / "no-server").string()).c_str(), 1);
    const auto outputs = createAudioOutputs()->list();
    setenv("PULSE_SERVER", server.c_str(), 1);
    EXPECT_TRUE(outputs.empty());
}

TEST_F(PulseBackend, AServerThatDoesNotAnswerHoldsNeitherTheListNorAStop)
{
    // Both calls run on the platform thread. The server timeout is 2 s per exchange, so a
    // listing or a stop that waited it out would hold the window that long or longer.
    SilentServer silent(dir / "hung");
    ASSERT_TRUE(silent.listening());
    const std::string server = std::getenv("PULSE_SERVER");
    setenv("PULSE_SERVER", ("unix:" + (dir / "hung").string()).c_str(), 1);

    auto began = std::chrono::steady_clock::now();
    const auto outputs = createAudioOutputs()->list();
    const double listMs = millisecondsSince(began);

    Recorder &recorder = processRecorder();
    ASSERT_EQ(recorder.start((dir / "hung.wav").string(), true), RecorderStart::started);
    std::this_thread::sleep_for(50ms); // the worker is now waiting for the server
    began = std::chrono::steady_clock::now();
    const RecordResult result = recorder.stop();
    const double stopMs = millisecondsSince(began);
    setenv("PULSE_SERVER", server.c_str(), 1);

    EXPECT_TRUE(outputs.empty());
    EXPECT_LT(listMs, 1500) << "the listing waited for the server's timeout";
    EXPECT_LT(stopMs, 1000) << "the stop waited for the server's timeout";
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(std::filesystem::exists(dir / "hung.wav"));
    std::printf("hung server: listAudioOutputs %.0f ms, stopRecording %.0f ms\n", listMs, stopMs);
}

TEST_F(PulseBackend, StopRightAfterStartEndsAtOnceAndLeavesNoHalfWrittenFile)
{
    // A stop can arrive while the streams are still being opened; the recording then either
    // got its file (empty, with a valid header) or reports that nothing was recorded.
    Recorder &recorder = processRecorder();
    for (int round = 0; round < 3; ++round) {
        const auto path = dir / ("quick" + std::to_string(round) + ".wav");
        ASSERT_EQ(recorder.start(path.string(), true), RecorderStart::started);
        const auto began = std::chrono::steady_clock::now();
        const RecordResult result = recorder.stop();
        EXPECT_LT(millisecondsSince(began), 1000);
        ASSERT_EQ(result.ok, std::filesystem::exists(path)) << round;
        if (result.ok) {
            const auto bytes = test::readFile(path);
            ASSERT_GE(bytes.size(), 44u);
            EXPECT_EQ(test::u32At(bytes, 40), bytes.size() - 44);
            EXPECT_LT(result.seconds, 0.2);
        }
    }
}

TEST_F(PulseBackend, CuePlaysOnTheChosenSinkOnly)
{
    const auto cue = dir / "cue.wav";
    // 22.05 kHz mono on a 44.1 kHz stereo sink: the server converts.
    test::writeFile(cue, sineCue(22050, 1000, 0.5, 0.4));
    test::SourceRecorder cable, speakers;
    ASSERT_TRUE(cable.start("cable.monitor"));
    ASSERT_TRUE(speakers.start("speakers.monitor"));

    auto player = createCuePlayer();
    EXPECT_TRUE(player->play(cue.string(), "cable"));
    EXPECT_TRUE(player->play(cue.string(), "no-such-sink")); // plays nothing, not the default
    std::this_thread::sleep_for(1500ms);

    const auto onCable = cable.stop();
    const auto onSpeakers = speakers.stop();
    EXPECT_GT(peakOf(onCable), 0.4);
    EXPECT_NEAR(loudSpan(onCable, 0.1), 0.4, 0.05);
    EXPECT_LT(peakOf(onSpeakers), 0.001);
}

TEST_F(PulseBackend, OverlappingCuesOnTheDefaultOutputSoundTogether)
{
    // Two pitches, so that the sum cannot cancel out whatever the offset between the cues.
    const auto low = dir / "low.wav";
    const auto high = dir / "high.wav";
    test::writeFile(low, sineCue(48000, 600, 0.3, 0.8));
    test::writeFile(high, sineCue(48000, 1000, 0.3, 0.8));
    test::SourceRecorder speakers;
    ASSERT_TRUE(speakers.start("speakers.monitor"));

    auto player = createCuePlayer();
    EXPECT_TRUE(player->play(low.string(), ""));
    EXPECT_TRUE(player->play(high.string(), ""));
    std::this_thread::sleep_for(2500ms);

    const auto heard = speakers.stop();
    // One after the other would sound for 1.6 s; together for 0.8 s, and louder than one alone.
    EXPECT_LT(loudSpan(heard, 0.05), 1.2);
    EXPECT_GT(loudSpan(heard, 0.05), 0.7);
    EXPECT_GT(peakOf(heard), 0.45);
}

TEST_F(PulseBackend, RecordsTheOutputMixedWithTheMicrophone)
{
    const auto cue = dir / "cue.wav";
    test::writeFile(cue, sineCue(44100, 800, 0.5, 0.5));
    const auto path = dir / "set.wav";

    Recorder &recorder = processRecorder();
    ASSERT_EQ(recorder.start(path.string(), true), RecorderStart::started);
    EXPECT_EQ(recorder.start((dir / "other.wav").string(), true), RecorderStart::busy);
    std::this_thread::sleep_for(500ms);
    createCuePlayer()->play(cue.string(), "");
    std::this_thread::sleep_for(1500ms);
    const RecordResult result = recorder.stop();

    EXPECT_TRUE(result.ok);
    EXPECT_TRUE(result.micOk);
    EXPECT_NEAR(result.seconds, 2.0, 0.3);
    EXPECT_GT(result.remotePeak, 0.4);
    EXPECT_GT(result.remoteRms, 0.01);
    EXPECT_GT(result.micPeak, 0.01);
    EXPECT_GT(result.micRms, 0.005);

    const auto bytes = test::readFile(path);
    ASSERT_GE(bytes.size(), 44u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
    EXPECT_EQ(test::u32At(bytes, 24), 16000u);
    EXPECT_EQ(test::u32At(bytes, 40), bytes.size() - 44);
    EXPECT_NEAR((bytes.size() - 44) / 32000.0, result.seconds, 1e-9);
    const auto samples = test::samplesOf(bytes);
    // Before the cue: the microphone alone; during it, the mix is louder than the cue alone.
    const std::vector<int16_t> before(samples.begin() + 1600, samples.begin() + 6400);
    EXPECT_NEAR(peakOf(before), result.micPeak, 0.01);
    EXPECT_GT(peakOf(samples), 0.4);
    EXPECT_FALSE(std::filesystem::exists(dir / "other.wav"));
}

TEST_F(PulseBackend, ToneOnTheDefaultOutputKeepsItsLengthAndLevelInTheFile)
{
    // A 1.5 s tone at half scale, recorded without the microphone so the file is the output
    // alone: the file follows the wall clock, the tone lasts 1.5 s in it, and its level holds.
    const auto cue = dir / "tone.wav";
    test::writeFile(cue, sineCue(48000, 500, 0.5, 1.5));
    const auto path = dir / "tone-set.wav";

    Recorder &recorder = processRecorder();
    const auto started = std::chrono::steady_clock::now();
    ASSERT_EQ(recorder.start(path.string(), false), RecorderStart::started);
    std::this_thread::sleep_for(400ms);
    ASSERT_TRUE(createCuePlayer()->play(cue.string(), ""));
    std::this_thread::sleep_for(2600ms);
    const RecordResult result = recorder.stop();
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    ASSERT_TRUE(result.ok);
    // The recording starts once the worker has opened its stream, a little after start().
    EXPECT_LE(result.seconds, wall + 0.02);
    EXPECT_GE(result.seconds, wall - 0.4);
    EXPECT_NEAR(result.remotePeak, 0.5, 0.03);

    const auto bytes = test::readFile(path);
    ASSERT_GE(bytes.size(), 44u);
    EXPECT_EQ(test::u32At(bytes, 40), bytes.size() - 44);
    const auto samples = test::samplesOf(bytes);
    EXPECT_NEAR(samples.size() / 16000.0, result.seconds, 1e-9);
    EXPECT_NEAR(loudSpan(samples, 0.1), 1.5, 0.05);

    // The tone's level in the file: half scale peak, and the RMS of a sine over its middle.
    const auto loud = [](int16_t s) { return std::abs(int{s}) > 0.1 * 32768.0; };
    const auto first = std::find_if(samples.begin(), samples.end(), loud);
    ASSERT_NE(first, samples.end());
    const auto offset = std::distance(samples.begin(), first);
    ASSERT_GE(samples.size(), static_cast<size_t>(offset + 16000 * 1.4));
    double sumSquares = 0.0;
    const auto middleBegin = first + 1600;
    const auto middleEnd = first + 16000 + 4800;
    for (auto it = middleBegin; it != middleEnd; ++it)
        sumSquares += (*it / 32768.0) * (*it / 32768.0);
    const double middleRms = std::sqrt(sumSquares / std::distance(middleBegin, middleEnd));
    EXPECT_NEAR(middleRms, 0.5 / std::sqrt(2.0), 0.03);
    EXPECT_NEAR(peakOf(samples), 0.5, 0.03);
    // The whole recording's RMS lies between the tone diluted by the silence around it (when
    // the idle output delivers silent frames) and the tone's own.
    EXPECT_GT(result.remoteRms, 0.5 / std::sqrt(2.0) * std::sqrt(1.5 / result.seconds) - 0.03);
    EXPECT_LT(result.remoteRms, 0.5 / std::sqrt(2.0) + 0.03);
}

TEST_F(PulseBackend, RecorderKilledMidRecordingLeavesAFilePlayableToItsLastHeader)
{
    // The header is rewritten every 5 s, so a recorder that dies without finishing its file
    // leaves a WAV whose declared length covers at least the first rewrite.
    const auto path = dir / "killed.wav";
    const std::string helper = UNLOAD_HELPER;
    std::vector<std::string> args = {helper, path.string(), "60000"};
    std::vector<char *> argv;
    for (std::string &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, helper.c_str(), nullptr, nullptr, argv.data(), environ), 0);
    const auto reap = [&pid] {
        if (pid <= 0)
            return;
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        pid = 0;
    };

    // Wait for the first header rewrite, then let it record on for a while.
    uint32_t declaredAtFirstRewrite = 0;
    for (int i = 0; i < 300 && declaredAtFirstRewrite == 0; ++i) {
        std::this_thread::sleep_for(100ms);
        const auto bytes = test::readFile(path);
        if (bytes.size() >= 44)
            declaredAtFirstRewrite = test::u32At(bytes, 40);
    }
    if (declaredAtFirstRewrite == 0) {
        reap();
        FAIL() << "the header was not rewritten within 30 s";
    }
    std::this_thread::sleep_for(1500ms);
    reap();

    const auto bytes = test::readFile(path);
    ASSERT_GE(bytes.size(), 44u);
    const uint32_t declared = test::u32At(bytes, 40);
    EXPECT_GE(declared, declaredAtFirstRewrite);
    EXPECT_GE(declared, 4.8 * 32000); // the first rewrite comes after 5 s of clock
    EXPECT_EQ(declared % 2, 0u);      // whole 16-bit mono frames
    EXPECT_EQ(test::u32At(bytes, 4), declared + 36);
    ASSERT_LE(declared, bytes.size() - 44) << "the header claims samples that never reached disk";

    // Our own WAV reader takes it: 16 kHz mono 16-bit, data up to the last rewrite.
    const auto parsed = parseWavCue(bytes);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->format.formatTag, wavFormatPcm);
    EXPECT_EQ(parsed->format.samplesPerSec, 16000u);
    EXPECT_EQ(parsed->format.channels, 1);
    EXPECT_EQ(parsed->format.bitsPerSample, 16);
    EXPECT_EQ(parsed->data.size(), declared);

    // The data up to that point is the microphone's sine throughout: nothing zeroed or lost.
    // Windows after the first half second; a rare silent stretch of gap filling is tolerated.
    auto samples = test::samplesOf(bytes);
    samples.resize(declared / 2);
    const double peak = peakOf(samples);
    ASSERT_GT(peak, 0.01);
    size_t windows = 0;
    size_t sounding = 0;
    for (size_t begin = 8000; begin + 320 <= samples.size(); begin += 320) {
        const std::vector<int16_t> window(samples.begin() + static_cast<long>(begin),
                                          samples.begin() + static_cast<long>(begin + 320));
        ++windows;
        if (peakOf(window) > 0.5 * peak)
            ++sounding;
    }
    EXPECT_GE(sounding, windows * 95 / 100) << sounding << " of " << windows << " windows";
}

TEST_F(PulseBackend, RecordsWithoutMicrophoneAndTreatsAMonitorAsNoMicrophone)
{
    Recorder &recorder = processRecorder();
    ASSERT_EQ(recorder.start((dir / "a.wav").string(), false), RecorderStart::started);
    std::this_thread::sleep_for(600ms);
    const RecordResult without = recorder.stop();
    EXPECT_TRUE(without.ok);
    EXPECT_FALSE(without.micOk);
    EXPECT_EQ(without.micPeak, 0.0);
    EXPECT_EQ(without.remotePeak, 0.0); // nothing played, and the file still has its length
    EXPECT_NEAR(without.seconds, 0.6, 0.2);

    // A machine without a microphone falls back to a monitor as its default source.
    ASSERT_TRUE(s_daemon->pactl({"set-default-source", "speakers.monitor"}));
    ASSERT_EQ(recorder.start((dir / "b.wav").string(), true), RecorderStart::started);
    std::this_thread::sleep_for(300ms);
    const RecordResult monitorOnly = recorder.stop();
    ASSERT_TRUE(s_daemon->pactl({"set-default-source", "mic"}));
    EXPECT_TRUE(monitorOnly.ok);
    EXPECT_FALSE(monitorOnly.micOk);
}

TEST_F(PulseBackend, RecordingFailsWithoutAServer)
{
    const std::string server = std::getenv("PULSE_SERVER");
    setenv("PULSE_SERVER", ("unix:" + (dir / "no-server").string()).c_str(), 1);
    Recorder &recorder = processRecorder();
    ASSERT_EQ(recorder.start((dir / "a.wav").string(), true), RecorderStart::started);
    const RecordResult result = recorder.stop();
    setenv("PULSE_SERVER", server.c_str(), 1);
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(std::filesystem::exists(dir / "a.wav"));
}

TEST_F(PulseBackend, UnloadingTheLibraryFinishesARunningRecording)
{
    const auto path = dir / "unload.wav";
    ASSERT_EQ(test::runProgram({UNLOAD_HELPER, path.string()}), 0);
    const auto bytes = test::readFile(path);
    ASSERT_GE(bytes.size(), 44u);
    EXPECT_EQ(test::u32At(bytes, 40), bytes.size() - 44); // the final header, not a stale one
    EXPECT_EQ(test::u32At(bytes, 4), bytes.size() - 8);
    EXPECT_GT(bytes.size() - 44, 0.3 * 32000);
}

TEST(PulseCueFormat, SampleSpecsForCueFormats)
{
    struct Case {
        uint16_t tag, channels, bits, blockAlign;
        bool playable;
    };
    const Case cases[] =
        {
            {1, 1, 16, 2, true},       {1, 2, 16, 4, true},  {1, 2, 24, 6, true},
            {1, 1, 8, 1, true},        {3, 2, 32, 8, true},  {1, 2, 32, 8, true},
            {1, 2, 16, 2, false},      // alignment that does not match the channels
            {0xFFFE, 2, 16, 4, false}, // extensible: its extension was dropped
            {3, 1, 64, 8, false},      {1, 1, 12, 2, false}, {1, 0, 16, 0, false},
        };
    for (const Case &c : cases) {
        WavFormat format;
        format.formatTag = c.tag;
        format.channels = c.channels;
        format.samplesPerSec = 22050;
        format.bitsPerSample = c.bits;
        format.blockAlign = c.blockAlign;
        EXPECT_EQ(pulse::cueSampleSpec(format).has_value(), c.playable)
            << c.tag << " " << c.channels << "ch " << c.bits << " bits, align " << c.blockAlign;
    }
}

TEST(PulseCuePlayer, ReportsAThreadThatCannotBeStarted)
{
    pulse::PulseCuePlayer player([](std::function<void()>) -> std::thread {
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    });
    EXPECT_FALSE(player.play("/nonexistent.wav", ""));
}

} // namespace
} // namespace quorvanta_win
