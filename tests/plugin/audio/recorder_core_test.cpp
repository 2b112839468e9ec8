#include "audio/recorder_core.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <system_error>

namespace quorvanta_win {
namespace {

using test::FakeClock;
using test::FakeSource;

std::vector<int16_t> decimate(uint32_t inputRate, const std::vector<double> &values)
{
    Decimator decimator(inputRate);
    std::vector<int16_t> out;
    for (double v : values)
        decimator.feed(v, out);
    return out;
}

TEST(Decimator, EachOutputIsTheTruncatedMeanOfItsPeriod)
{
    struct Case {
        const char *name;
        uint32_t rate;
        std::vector<double> in;
        std::vector<int16_t> out;
    };
    const Case cases[] = {
        {"48 kHz: three values per sample", 48000, {0.5, 0.5, 0.5, 0.1, 0.2, 0.3}, {16383, 6553}},
        {"truncation toward zero", 48000, {-0.5, -0.5, -0.5}, {-16383}},
        {"full scale and beyond clamp", 48000, {1.0, 1.0, 1.0, -2.0, -2.0, -2.0}, {32767, -32768}},
        {"incomplete period stays pending", 48000, {1.0, 1.0}, {}},
        {"16 kHz passes through", 16000, {0.25, -0.25}, {8191, -8191}},
        // 44.1 kHz: the phase runs 3900 ahead per sample, so the fifth period has two values.
        {"44.1 kHz",
         44100,
         {0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.6, 0.6},
         {3276, 3276, 3276, 3276, 19660}},
        // Below 16 kHz the last sample repeats so the stream keeps the timeline.
        {"8 kHz repeats", 8000, {0.5, -0.5}, {16383, 16383, -16383, -16383}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decimate(c.rate, c.in), c.out);
    }
}

TEST(Decimator, KeepsSixteenThousandSamplesPerSecondAtCommonRates)
{
    for (uint32_t rate : {8000u, 16000u, 22050u, 44100u, 48000u, 96000u}) {
        Decimator decimator(rate);
        std::vector<int16_t> out;
        decimator.feedSilence(uint64_t{rate} * 3, out);
        EXPECT_EQ(out.size(), 48000u) << rate;
    }
}

TEST(Decimator, SilenceInOneStepMatchesSilenceValueByValue)
{
    // Runs of silence of many lengths, each after a loud start that leaves a period half full,
    // must give exactly what feeding the zeros one by one gives.
    for (uint32_t rate : {8000u, 16000u, 22050u, 44100u, 48000u, 96000u}) {
        for (uint64_t run : {0ull, 1ull, 2ull, 3ull, 7ull, 441ull, 480ull, 1000ull, 48001ull}) {
            Decimator fast(rate);
            Decimator slow(rate);
            std::vector<int16_t> fastOut;
            std::vector<int16_t> slowOut;
            for (Decimator *d : {&fast, &slow}) {
                std::vector<int16_t> &out = d == &fast ? fastOut : slowOut;
                d->feed(0.9, out);
                d->feed(-0.3, out);
            }
            fast.feedSilence(run, fastOut);
            for (uint64_t i = 0; i < run; ++i)
                slow.feed(0.0, slowOut);
            // And what follows the silence lands in the same period on both.
            for (Decimator *d : {&fast, &slow}) {
                std::vector<int16_t> &out = d == &fast ? fastOut : slowOut;
                for (int i = 0; i < 7; ++i)
                    d->feed(0.5, out);
            }
            EXPECT_EQ(fastOut, slowOut) << rate << " Hz, " << run << " zeros";
        }
    }
}

TEST(Decimator, NonFiniteValuesAreSilence)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(decimate(16000, {nan, inf, -inf, 0.5}), (std::vector<int16_t>{0, 0, 0, 16383}));
    EXPECT_EQ(decimate(48000, {0.6, nan, 0.6}), (std::vector<int16_t>{13106}));
}

TEST(Downmix, ChannelMeanAtFullScale)
{
    const int16_t low[] = {-32768, -32768};
    const int16_t high[] = {32767, 32767};
    const int16_t opposite[] = {32767, -32767};
    const int32_t low32[] = {INT32_MIN};
    const float mixed[] = {0.25f, 0.75f, -1.0f};
    auto bytes = [](const auto &array) { return reinterpret_cast<const std::byte *>(array); };
    EXPECT_EQ(downmixFrame(bytes(low), SampleKind::int16, 2), -1.0f);
    EXPECT_EQ(downmixFrame(bytes(high), SampleKind::int16, 2), 32767.0f / 32768.0f);
    EXPECT_EQ(downmixFrame(bytes(opposite), SampleKind::int16, 2), 0.0f);
    EXPECT_EQ(downmixFrame(bytes(low32), SampleKind::int32, 1), -1.0f);
    EXPECT_FLOAT_EQ(downmixFrame(bytes(mixed), SampleKind::float32, 3), 0.0f);

    // A float sink can deliver NaN or infinities: each such channel value is silence.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float broken[] = {nan, 0.5f};
    const float infinite[] = {inf, -inf};
    EXPECT_EQ(downmixFrame(bytes(broken), SampleKind::float32, 2), 0.25f);
    EXPECT_EQ(downmixFrame(bytes(infinite), SampleKind::float32, 2), 0.0f);
}

TEST(Mixer, ClipsInsteadOfWrapping)
{
    const std::vector<int16_t> remote = {30000, -30000, 100, 32767, -32768};
    const std::vector<int16_t> mic = {10000, -10000, -300, 1, -1};
    std::vector<int16_t> out;
    mixSamples(remote, mic, out);
    EXPECT_EQ(out, (std::vector<int16_t>{32767, -32768, -200, 32767, -32768}));
    mixSamples(remote, {}, out); // no microphone: the remote side alone
    EXPECT_EQ(out, remote);
}

/// A recording session over fake sources on a fake clock, polled every 10 ms.
class SessionTest : public ::testing::Test
{
protected:
    void begin(uint32_t remoteRate, uint32_t micRate, uint16_t channels = 2)
    {
        auto remote = std::make_unique<FakeSource>(remoteRate, channels);
        m_remote = remote.get();
        std::unique_ptr<FakeSource> mic;
        if (micRate > 0) {
            mic = std::make_unique<FakeSource>(micRate, 1);
            m_mic = mic.get();
        }
        auto file = RecordingFile::create(path);
        ASSERT_TRUE(file);
        session = std::make_unique<RecordingSession>(std::move(remote), std::move(mic),
                                                     std::move(file), clock);
    }

    /// Advances the clock by `seconds` in 10 ms passes; `feed` may queue packets each pass.
    void run(double seconds, const std::function<void()> &feed = {})
    {
        const int passes = static_cast<int>(std::lround(seconds * 100));
        for (int i = 0; i < passes; ++i) {
            clock.now += 0.01;
            if (feed)
                feed();
            ASSERT_TRUE(session->pass());
        }
    }

    test::TempDir dir;
    std::filesystem::path path = dir / "set.wav";
    FakeClock clock;
    std::unique_ptr<RecordingSession> session;
    FakeSource *m_remote = nullptr;
    FakeSource *m_mic = nullptr;
};

TEST_F(SessionTest, SilentOutputIsFilledAgainstTheClockAndMicAlignsAcrossRates)
{
    // Loopback of an idle output delivers nothing; a 44.1 kHz microphone delivers a steady
    // quarter-scale signal. The file must still follow the wall clock.
    begin(48000, 44100);
    run(3.0, [&] { m_mic->pushFloatFrames(441, 0.25f); });
    const RecordResult result = session->finish();

    EXPECT_TRUE(result.ok);
    EXPECT_NEAR(result.seconds, 3.0, 0.011);
    EXPECT_EQ(result.remotePeak, 0.0);
    EXPECT_EQ(result.remoteRms, 0.0);
    EXPECT_FLOAT_EQ(result.micPeak, 0.25);
    EXPECT_FLOAT_EQ(result.micRms, 0.25);
    EXPECT_TRUE(result.micOk);

    const auto bytes = test::readFile(path);
    const auto samples = test::samplesOf(bytes);
    EXPECT_EQ(test::u32At(bytes, 40), samples.size() * 2);
    EXPECT_EQ(test::u32At(bytes, 4), samples.size() * 2 + 36);
    ASSERT_GT(samples.size(), 47000u);
    for (size_t i = 0; i < samples.size(); i += 997)
        ASSERT_EQ(samples[i], 8191) << i; // the microphone alone, no gaps
}

TEST_F(SessionTest, LevelsAndMixOfBothSides)
{
    begin(16000, 16000, 2);
    // Full-scale 16-bit stereo is not float, so check the float path with values that mix
    // past the limit: 0.75 + 0.5 clips at 32767.
    run(1.0, [&] {
        m_remote->pushFloatFrames(160, 0.75f);
        m_mic->pushFloatFrames(160, 0.5f);
    });
    m_remote->pushSilent(160); // silent packets count as zeros, not as levels
    m_mic->pushFloatFrames(160, -0.5f);
    run(0.01);
    const RecordResult result = session->finish();
    EXPECT_FLOAT_EQ(result.remotePeak, 0.75);
    EXPECT_FLOAT_EQ(result.remoteRms, 0.75);
    EXPECT_FLOAT_EQ(result.micPeak, 0.5);
    EXPECT_NEAR(result.seconds, 1.01, 1e-9);

    const auto samples = test::samplesOf(test::readFile(path));
    ASSERT_EQ(samples.size(), 16160u);
    EXPECT_EQ(samples.front(), 32767);
    EXPECT_EQ(samples.back(), -16383);
}

TEST_F(SessionTest, HeaderIsRewrittenEveryFiveSecondsWhileRecording)
{
    begin(48000, 0);
    run(4.9);
    // Still an empty recording on disk, but a valid one; the samples wait in the buffer.
    auto bytes = test::readFile(path);
    ASSERT_EQ(bytes.size(), 44u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
    EXPECT_EQ(test::u32At(bytes, 4), 36u);
    EXPECT_EQ(test::u32At(bytes, 40), 0u);
    run(0.2);
    bytes = test::readFile(path);
    ASSERT_GE(bytes.size(), 44u);
    // Valid while recording, and the data on disk ends where the header says. The output
    // plays nothing, so its silence comes in as late as the recorder allows.
    EXPECT_EQ(test::u32At(bytes, 40), bytes.size() - 44);
    const double onDisk = (bytes.size() - 44) / 32000.0;
    EXPECT_GE(onDisk, 5.0 - RecordingSession::lagAllowance - 0.02);
    EXPECT_LE(onDisk, 5.0);
    session->finish();
}

TEST_F(SessionTest, FortyEightAndFortyFourPointOneKilohertzStayAlignedForAMinute)
{
    // Both sides deliver what the clock says is due, the output in 256-frame packets and the
    // microphone frame by frame, and both change level at 30 s. Any drift between the two
    // timelines would show as mixed samples that hold one side's old level and the other's new.
    begin(48000, 44100);
    const uint64_t micSwitch = 30 * 44100;
    uint64_t remoteSent = 0;
    uint64_t micSent = 0;
    run(60.0, [&] {
        const double elapsed = clock.now - 100.0;
        const auto remoteDue = static_cast<uint64_t>(std::llround(elapsed * 48000)) / 256 * 256;
        for (; remoteSent < remoteDue; remoteSent += 256)
            m_remote->pushFloatFrames(256, remoteSent < 30 * 48000 ? 0.25f : -0.25f);
        const auto micDue = static_cast<uint64_t>(std::llround(elapsed * 44100));
        while (micSent < micDue) {
            const uint64_t end = micSent < micSwitch ? std::min(micDue, micSwitch) : micDue;
            m_mic->pushFloatFrames(static_cast<uint32_t>(end - micSent),
                                   micSent < micSwitch ? 0.125f : -0.125f);
            micSent = end;
        }
    });
    const RecordResult result = session->finish();
    EXPECT_TRUE(result.ok);
    EXPECT_NEAR(result.seconds, 60.0, 0.006); // at most one 256-frame packet still due

    const auto samples = test::samplesOf(test::readFile(path));
    ASSERT_GT(samples.size(), 959900u);
    const int16_t before = 8191 + 4095; // 0.25 and 0.125 of full scale, each truncated
    size_t wrong = 0;
    size_t firstWrong = 0;
    // The output sample that straddles the 30 s switch may hold either side's old level,
    // depending on how the clock's rounding falls; drift would misplace many more.
    const size_t switchAt = 30 * 16000;
    for (size_t i = 0; i < samples.size(); ++i) {
        if (i + 1 >= switchAt && i <= switchAt)
            continue;
        const int16_t expected = i < switchAt ? before : static_cast<int16_t>(-before);
        if (samples[i] != expected && wrong++ == 0)
            firstWrong = i;
    }
    EXPECT_EQ(wrong, 0u) << "first misaligned sample at " << firstWrong << ": "
                         << samples[firstWrong];
}

TEST_F(SessionTest, StreamsDeliveringInLateBurstsAreNeitherPaddedNorShifted)
{
    // A sound server hands captured audio over in fragments of 50 ms, some time after it was
    // captured, and the two streams' fragments fall at different moments. Silence put in for
    // audio that is merely on its way would shift that side against the other for the rest of
    // the recording. Both sides change level at 1 s, so a shift shows as mixed samples that
    // hold one side's old level and the other's new, or one side alone.
    begin(48000, 44100);
    struct Burst {
        uint32_t rate;
        double latency;
        uint64_t sent = 0;
    };
    Burst remote{48000, 0.070};
    Burst mic{44100, 0.045};
    const auto deliver = [&](Burst &burst, FakeSource &source, float before, float after) {
        const double elapsed = clock.now - 100.0 - burst.latency;
        const uint64_t fragment = burst.rate / 20;
        const auto due =
            static_cast<uint64_t>(std::max(elapsed, 0.0) * burst.rate) / fragment * fragment;
        for (; burst.sent < due; burst.sent += fragment)
            source.pushFloatFrames(static_cast<uint32_t>(fragment),
                                   burst.sent < burst.rate ? before : after);
    };
    run(3.0, [&] {
        deliver(remote, *m_remote, 0.25f, -0.25f);
        deliver(mic, *m_mic, 0.125f, -0.125f);
    });
    const RecordResult result = session->finish();
    EXPECT_TRUE(result.ok);
    // What was still on its way when the recording stopped is silence, but the file keeps
    // the clock's length.
    EXPECT_NEAR(result.seconds, 3.0, 0.011);

    const auto samples = test::samplesOf(test::readFile(path));
    const int16_t before = 8191 + 4095;
    const size_t switchAt = 16000;
    const size_t checkedUpTo = samples.size() - 16000 / 5; // the last 200 ms may be in flight
    size_t wrong = 0;
    size_t firstWrong = 0;
    for (size_t i = 0; i < checkedUpTo; ++i) {
        if (i + 1 >= switchAt && i <= switchAt)
            continue;
        const int16_t expected = i < switchAt ? before : static_cast<int16_t>(-before);
        if (samples[i] != expected && wrong++ == 0)
            firstWrong = i;
    }
    EXPECT_EQ(wrong, 0u) << "first wrong sample at " << firstWrong << ": " << samples[firstWrong];
}

TEST(RecordingSessionLevels, FullScaleSixteenBitStereoAndLoudSidesClipInsteadOfWrapping)
{
    // Full-scale stereo on the output side and a full-scale voice at once, at both limits. The
    // 16-bit scale is asymmetric: -32768 is the full 1.0, +32767 only 32767 / 32768.
    struct Case {
        const char *name;
        int16_t remote;
        float mic;
        double remotePeak;
        int16_t mixed;
    };
    const Case cases[] = {
        {"negative limit", -32768, -1.0f, 1.0, -32768},
        {"positive limit", 32767, 1.0f, 32767.0 / 32768.0, 32767},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        FakeClock clock;
        auto remote = std::make_unique<FakeSource>(48000, 2, SampleKind::int16);
        auto mic = std::make_unique<FakeSource>(48000, 1);
        FakeSource &remoteFeed = *remote;
        FakeSource &micFeed = *mic;
        auto file = RecordingFile::create(dir / "loud.wav");
        ASSERT_TRUE(file);
        RecordingSession session(std::move(remote), std::move(mic), std::move(file), clock);
        for (int pass = 0; pass < 20; ++pass) {
            for (int frame = 0; frame < 480; ++frame)
                remoteFeed.pushInt16({c.remote, c.remote});
            micFeed.pushFloatFrames(480, c.mic);
            clock.now += 0.01;
            ASSERT_TRUE(session.pass());
        }
        const RecordResult result = session.finish();
        EXPECT_EQ(result.remotePeak, c.remotePeak);
        EXPECT_DOUBLE_EQ(result.remoteRms, c.remotePeak);
        EXPECT_EQ(result.micPeak, 1.0);

        const auto samples = test::samplesOf(test::readFile(dir / "loud.wav"));
        ASSERT_EQ(samples.size(), 3200u);
        for (size_t i = 0; i < samples.size(); i += 97)
            ASSERT_EQ(samples[i], c.mixed) << i;
    }
}

TEST(RecordingSessionFailures, WriteFailureEndsTheRecordingWithOkFalse)
{
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "/dev/full is not available";
    FakeClock clock;
    auto file = RecordingFile::create("/dev/full");
    ASSERT_TRUE(file);
    RecordingSession session(std::make_unique<FakeSource>(48000, 2), nullptr, std::move(file),
                             clock);
    bool failed = false;
    for (int i = 0; i < 600 && !failed; ++i) {
        clock.now += 0.01;
        failed = !session.pass();
    }
    EXPECT_TRUE(failed) << "the first header rewrite flushes and must see the full disk";
    const RecordResult result = session.finish();
    EXPECT_FALSE(result.ok);
}

/// Opens fake sources; either can be made to fail.
class FakeDevices final : public CaptureDevices
{
public:
    bool loopbackWorks = true;
    bool micWorks = true;
    std::unique_ptr<CaptureSource> openLoopback() override
    {
        return loopbackWorks ? std::make_unique<FakeSource>(48000, 2) : nullptr;
    }
    std::unique_ptr<CaptureSource> openMicrophone() override
    {
        return micWorks ? std::make_unique<FakeSource>(44100, 1) : nullptr;
    }
};

ThreadedRecorder::DevicesFactory devicesWith(bool loopbackWorks, bool micWorks)
{
    return [=](const std::atomic<bool> &) -> std::unique_ptr<CaptureDevices> {
        auto devices = std::make_unique<FakeDevices>();
        devices->loopbackWorks = loopbackWorks;
        devices->micWorks = micWorks;
        return devices;
    };
}

bool sameResult(const RecordResult &a, const RecordResult &b)
{
    return a.ok == b.ok && a.seconds == b.seconds && a.remotePeak == b.remotePeak &&
           a.remoteRms == b.remoteRms && a.micPeak == b.micPeak && a.micRms == b.micRms &&
           a.micOk == b.micOk;
}

void expectValidWav(const std::filesystem::path &path)
{
    const auto bytes = test::readFile(path);
    ASSERT_GE(bytes.size(), 44u);
    EXPECT_EQ(test::u32At(bytes, 40), bytes.size() - 44);
    EXPECT_EQ(test::u32At(bytes, 4), bytes.size() - 8);
}

TEST(ThreadedRecorder, BusyWhileRecordingAndStopIsRepeatable)
{
    test::TempDir dir;
    ThreadedRecorder recorder(devicesWith(true, true));
    EXPECT_TRUE(sameResult(recorder.stop(), RecordResult{})); // nothing recorded yet

    ASSERT_EQ(recorder.start((dir / "a.wav").string(), true), RecorderStart::started);
    EXPECT_EQ(recorder.start((dir / "b.wav").string(), true), RecorderStart::busy);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const RecordResult first = recorder.stop();
    EXPECT_TRUE(first.ok);
    EXPECT_TRUE(first.micOk);
    EXPECT_GT(first.seconds, 0.1);
    EXPECT_FALSE(std::filesystem::exists(dir / "b.wav"));
    expectValidWav(dir / "a.wav");
    EXPECT_TRUE(sameResult(recorder.stop(), first));

    // Without the microphone; a stop right after the start still leaves a valid file.
    ASSERT_EQ(recorder.start((dir / "c.wav").string(), false), RecorderStart::started);
    const RecordResult quick = recorder.stop();
    EXPECT_TRUE(quick.ok);
    EXPECT_FALSE(quick.micOk);
    EXPECT_LT(quick.seconds, 0.5);
    expectValidWav(dir / "c.wav");
}

TEST(ThreadedRecorder, FailuresGiveOkFalseAndLeaveTheRecorderUsable)
{
    test::TempDir dir;
    {
        // No loopback: the worker ends by itself, no file; a new start collects it first.
        ThreadedRecorder recorder(devicesWith(false, true));
        ASSERT_EQ(recorder.start((dir / "x.wav").string(), true), RecorderStart::started);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ASSERT_EQ(recorder.start((dir / "y.wav").string(), true), RecorderStart::started);
        EXPECT_TRUE(sameResult(recorder.stop(), RecordResult{}));
        EXPECT_FALSE(std::filesystem::exists(dir / "x.wav"));
        EXPECT_FALSE(std::filesystem::exists(dir / "y.wav"));
    }
    {
        // No microphone: the loopback alone is recorded.
        ThreadedRecorder recorder(devicesWith(true, false));
        ASSERT_EQ(recorder.start((dir / "m.wav").string(), true), RecorderStart::started);
        const RecordResult result = recorder.stop();
        EXPECT_TRUE(result.ok);
        EXPECT_FALSE(result.micOk);
    }
    {
        // No sound server, and a file that cannot be created.
        ThreadedRecorder noServer(
            [](const std::atomic<bool> &) { return std::unique_ptr<CaptureDevices>(); });
        ASSERT_EQ(noServer.start((dir / "n.wav").string(), true), RecorderStart::started);
        EXPECT_FALSE(noServer.stop().ok);
        ThreadedRecorder recorder(devicesWith(true, true));
        ASSERT_EQ(recorder.start((dir / "no" / "such.wav").string(), true), RecorderStart::started);
        EXPECT_FALSE(recorder.stop().ok);
    }
}

TEST(ThreadedRecorder, ThreadThatCannotBeCreatedLeavesNoFlagSet)
{
    test::TempDir dir;
    bool refuse = true;
    ThreadedRecorder recorder(devicesWith(true, true), [&](std::function<void()> body) {
        if (refuse)
            throw std::system_error(
                std::make_error_code(std::errc::resource_unavailable_try_again));
        return std::thread(std::move(body));
    });
    EXPECT_EQ(recorder.start((dir / "a.wav").string(), true), RecorderStart::failed);
    EXPECT_FALSE(recorder.stop().ok);
    refuse = false;
    EXPECT_EQ(recorder.start((dir / "a.wav").string(), true), RecorderStart::started);
    EXPECT_TRUE(recorder.stop().ok);
}

TEST(ThreadedRecorder, StopWakesAWorkerWaitingForData)
{
    // Devices whose streams stay quiet for half a minute: the stop must not wait for them.
    class QuietDevices final : public CaptureDevices
    {
    public:
        std::unique_ptr<CaptureSource> openLoopback() override
        {
            return std::make_unique<FakeSource>(48000, 2);
        }
        std::unique_ptr<CaptureSource> openMicrophone() override { return nullptr; }
        void waitForData(std::chrono::milliseconds) override
        {
            CaptureDevices::waitForData(std::chrono::seconds(30));
        }
    };
    test::TempDir dir;
    ThreadedRecorder recorder(
        [](const std::atomic<bool> &) { return std::make_unique<QuietDevices>(); });
    for (int round = 0; round < 3; ++round) {
        ASSERT_EQ(recorder.start((dir / "q.wav").string(), false), RecorderStart::started);
        std::this_thread::sleep_for(std::chrono::milliseconds(100 * round));
        const auto before = std::chrono::steady_clock::now();
        EXPECT_TRUE(recorder.stop().ok);
        EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(10)) << round;
    }
}

TEST(ThreadedRecorder, DestroyedWhileRecordingFinishesTheFile)
{
    test::TempDir dir;
    {
        ThreadedRecorder recorder(devicesWith(true, true));
        ASSERT_EQ(recorder.start((dir / "a.wav").string(), true), RecorderStart::started);
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    expectValidWav(dir / "a.wav");
    EXPECT_GT(std::filesystem::file_size(dir / "a.wav"), 44u + 1000);
}

} // namespace
} // namespace quorvanta_win
