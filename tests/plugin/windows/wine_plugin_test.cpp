// The plug-in's Windows DLL, cross-built with mingw-w64, run under Wine with a throw-away
// prefix against the private PulseAudio daemon: Wine's Core Audio driver plays on the daemon's
// null sinks, whose monitors this test reads back.

#include "audio/pulse_daemon.h"
#include "state_record.h"
#include "wine_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <regex>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using quorvanta_win::test::PulseDaemon;
using quorvanta_win::test::SourceRecorder;
using quorvanta_win::test::WineSession;
using quorvanta_win::testing::ExpectedRecord;

namespace {

using namespace std::chrono_literals;

// Tests send tab-separated commands to a host process under Wine, compare its one-line replies,
// and check the effects from the Linux side: recorders on the sink monitors for sound, raw bytes
// for the state file. The daemon and the Wine session are started once and shared by the whole
// suite, while the plug-in is registered afresh before each test. The host's environment outlives
// a test, so tests that set PUBLIC unset it at their end. A file that cannot be opened reads as
// empty here, which equals no expected record.
std::vector<std::uint8_t> readFile(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Gives the largest magnitude as a share of full scale: 16384 gives 0.5. Widening to int first
// lets -32768 turn into 32768, which an int16 cannot hold; no samples give 0.
double peakOf(const std::vector<std::int16_t> &samples)
{
    int peak = 0;
    for (std::int16_t s : samples)
        peak = std::max(peak, std::abs(int{s}));
    return peak / 32768.0;
}

// Holds the shared daemon and session in statics. A null s_wine marks a failed start, with the
// reason in s_error, and has to be checked before command() or call(), which dereference it
// unconditionally.
class WinePlugin : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (!PulseDaemon::binaryAvailable())
            return;
        s_root = fs::temp_directory_path() / ("quorvanta-wine-" + std::to_string(getpid()));
        // A process id can be reused, so a directory of that name may remain from an earlier run.
        fs::remove_all(s_root);
        fs::create_directories(s_root / "wine");
        s_daemon = new PulseDaemon;
        if (!s_daemon->start(s_error))
            return;
        s_wine = new WineSession;
        if (!s_wine->start(s_root / "wine", s_error)) {
            // A session that did not start is dropped, so that SetUp needs only the pointer to
            // tell whether tests can run.
            delete s_wine;
            s_wine = nullptr;
        }
    }

    static void TearDownTestSuite()
    {
        // Wine goes first, since its audio driver plays on the daemon. Deleting a null pointer
        // does nothing, so a partial start is cleaned up the same way.
        delete s_wine;
        s_wine = nullptr;
        delete s_daemon;
        s_daemon = nullptr;
        fs::remove_all(s_root);
    }

    void SetUp() override
    {
        if (!PulseDaemon::binaryAvailable())
            GTEST_SKIP() << "pulseaudio is not installed";
        // A missing pulseaudio skips the test, but a daemon or Wine that fails to start is a
        // failure.
        ASSERT_TRUE(s_wine) << s_error;
        // The host keeps the DLL loaded between tests and only replaces the registrar, so each
        // test gets a new registration without a new process.
        ASSERT_EQ(command("load"), "ok");
    }

    static std::string command(const std::string &line) { return s_wine->command(line); }
    static std::string call(const std::string &method, const std::string &arguments = {})
    {
        // The tab is added only with arguments: a trailing tab would make an empty field, which
        // the host refuses as unreadable. No fields at all give an empty map.
        return command("call\t" + method + (arguments.empty() ? "" : "\t" + arguments));
    }

    /// The id of the listed output with this name, or empty.
    static std::string outputId(const std::string &name)
    {
        const std::string list = call("listAudioOutputs");
        // Relies on the name following the id directly in each entry. The name goes into the
        // pattern unescaped, so it must hold no regex characters; the closing quote keeps Cable
        // from matching a longer name.
        const std::regex entry("\\{s:\"id\":s:\"([^\"]+)\",s:\"name\":s:\"" + name + "\"");
        std::smatch match;
        return std::regex_search(list, match, entry) ? match[1].str() : std::string();
    }

    static fs::path s_root;
    static PulseDaemon *s_daemon;
    static WineSession *s_wine;
    static std::string s_error;
};

fs::path WinePlugin::s_root;
PulseDaemon *WinePlugin::s_daemon = nullptr;
WineSession *WinePlugin::s_wine = nullptr;
std::string WinePlugin::s_error;

TEST_F(WinePlugin, ListsTheSinksByNameWithOneDefault)
{
    const std::string list = call("listAudioOutputs");
    RecordProperty("outputs", list);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    ASSERT_EQ(list.rfind("success\t[", 0), 0u) << list;
    EXPECT_NE(outputId("Speakers"), "") << list;
    EXPECT_NE(outputId("Cable"), "") << list;
    EXPECT_NE(outputId("Speakers"), outputId("Cable"));
    const std::regex isDefault("s:\"isDefault\":true");
    EXPECT_EQ(std::distance(std::sregex_iterator(list.begin(), list.end(), isDefault),
                            std::sregex_iterator()),
              1)
        << list;
    // Every entry has an id; none is empty.
    EXPECT_EQ(list.find("s:\"id\":s:\"\""), std::string::npos) << list;
}

TEST_F(WinePlugin, CuePlaysOnTheChosenDeviceOnly)
{
    const std::string cable = outputId("Cable");
    ASSERT_NE(cable, "");
    // 22.05 kHz mono on a 44.1 kHz stereo device: converted on the way.
    const fs::path cue = s_root / "cue.wav";
    quorvanta_win::test::writeSineWav(cue, 22050, 1000, 0.4);
    SourceRecorder onCable, onSpeakers;
    // Both recorders run before the cue is sent, so the whole tone is captured on one sink and any
    // stray sound on the other.
    ASSERT_TRUE(onCable.start("cable.monitor"));
    ASSERT_TRUE(onSpeakers.start("speakers.monitor"));

    const std::string path = "s:path=" + WineSession::windowsPath(cue);
    EXPECT_EQ(call("playCue", path + "\ts:deviceId=" + cable), "success\tnull");
    // A device id that names no device: still a null reply, and nothing plays anywhere.
    EXPECT_EQ(call("playCue", path + "\ts:deviceId={0.0.0.00000000}.{no-such-device}"),
              "success\tnull");
    std::this_thread::sleep_for(2s);

    const auto heardOnCable = onCable.stop();
    const auto heardOnSpeakers = onSpeakers.stop();
    EXPECT_GT(peakOf(heardOnCable), 0.4);
    EXPECT_NEAR(quorvanta_win::test::loudSeconds(heardOnCable), 0.4, 0.08);
    // Below 0.001 of full scale means that no sample exceeds 32 of 32768.
    EXPECT_LT(peakOf(heardOnSpeakers), 0.001);
}

TEST_F(WinePlugin, NoCameraOnThisSystem)
{
    // Wine reports Windows 10 and has no camera function: what a Windows 10 machine answers.
    EXPECT_EQ(call("isSupported"), "success\tfalse");
    const std::string start = call("startVirtualCamera", "s:friendlyName=quorvanta");
    // The low half of the status, 0x7e, is 126; the 0x8007 in front marks a Win32 error wrapped in
    // an HRESULT.
    RecordProperty("startVirtualCamera", start);
    // The library is missing (ERROR_MOD_NOT_FOUND, 126).
    EXPECT_EQ(start, "error\tstart_failed\ts:\"仮想カメラを登録できない (0x8007007e)\"\tnull");
    EXPECT_EQ(call("stopVirtualCamera"), "success\tnull");
}

TEST_F(WinePlugin, StateFileInThePublicFolder)
{
    const fs::path folder = s_root / "public";
    fs::create_directories(folder);
    // This changes the environment of the host process, which the DLL shares. The folder is
    // switched between calls below without loading again, so the DLL has to look it up anew for
    // later updates.
    ASSERT_EQ(command("setenv\tPUBLIC\t" + WineSession::windowsPath(folder)), "ok");
    EXPECT_EQ(call("updateState", "i:remainingSec=10\tb:running=1\tf:progress=0.5\t"
                                  "s:phase=アピール\ts:round=1 / 3\ts:summary=次: 質問"),
              "success\ttrue");
    EXPECT_EQ(readFile(folder / "quorvanta_vcam_state_v2.bin"),
              ExpectedRecord(1, 10, 0.5f, 1, u"アピール", u"1 / 3", u"次: 質問").bytes);

    // Without PUBLIC, or with one too long for its buffer: C:\Users\Public of the prefix.
    const fs::path fallback = s_wine->prefix() / "drive_c" / "users" / "Public";
    ASSERT_EQ(command("unsetenv\tPUBLIC"), "ok");
    EXPECT_EQ(call("updateState", "b:running=0"), "success\ttrue");
    // Fields left out of a call become zero or empty and do not keep the last call's values. The
    // fourth value follows the mode: running alone gives 1 or 0, and mode=3 below gives 3 without
    // running.
    EXPECT_EQ(readFile(fallback / "quorvanta_vcam_state_v2.bin"),
              ExpectedRecord(2, 0, 0.0f, 0, u"", u"", u"").bytes);
    // The 260 letters alone already exceed what MAX_PATH allows, which is 260 including the
    // terminator.
    ASSERT_EQ(command("setenv\tPUBLIC\t" + WineSession::windowsPath(folder) + "\\" +
                      std::string(260, 'p')),
              "ok");
    EXPECT_EQ(call("updateState", "i:mode=3"), "success\ttrue");
    EXPECT_EQ(readFile(fallback / "quorvanta_vcam_state_v2.bin"),
              ExpectedRecord(3, 0, 0.0f, 3, u"", u"", u"").bytes);

    // A folder that does not exist: false, and the next number is skipped.
    ASSERT_EQ(command("setenv\tPUBLIC\t" + WineSession::windowsPath(s_root / "missing")), "ok");
    EXPECT_EQ(call("updateState", "b:running=1"), "success\tfalse");
    ASSERT_EQ(command("setenv\tPUBLIC\t" + WineSession::windowsPath(folder)), "ok");
    EXPECT_EQ(call("updateState", "b:running=1"), "success\ttrue");
    // Numbers 1 to 3 were written and the failed call used up 4, hence 5.
    EXPECT_EQ(readFile(folder / "quorvanta_vcam_state_v2.bin"),
              ExpectedRecord(5, 0, 0.0f, 1, u"", u"", u"").bytes);
    ASSERT_EQ(command("unsetenv\tPUBLIC"), "ok");
}

TEST_F(WinePlugin, StateFileIsNeverReadTorn)
{
    // The file stays open and each record is rewritten in place while the camera reads it.
    const fs::path folder = s_root / "public-torn";
    fs::create_directories(folder);
    ASSERT_EQ(command("setenv\tPUBLIC\t" + WineSession::windowsPath(folder)), "ok");
    // Round 37 writes 37 seconds and fills every text with the digit 7, so a record of 37 seconds
    // containing an 8 mixes two writes. The reader thread retries until the first update has
    // created the file.
    const std::string answer =
        command("read-while-writing\t3000\t" + WineSession::windowsPath(folder) +
                "\\quorvanta_vcam_state_v2.bin");
    RecordProperty("readWhileWriting", answer);
    long whole = 0, partial = 0, mixed = -1;
    ASSERT_EQ(std::sscanf(answer.c_str(), "whole\t%ld\tpartial\t%ld\tmixed\t%ld", &whole, &partial,
                          &mixed),
              3)
        << answer;
    // Partial reads are not limited, since a reader can recognise and discard them; only a mix
    // that looks whole is a failure.
    EXPECT_EQ(mixed, 0) << answer;
    // Without one whole read, the check for mixed records would pass without having tested
    // anything.
    EXPECT_GT(whole, 0) << answer;
    // Still one record long, the last one.
    EXPECT_EQ(fs::file_size(folder / "quorvanta_vcam_state_v2.bin"), 1308u);
    ASSERT_EQ(command("unsetenv\tPUBLIC"), "ok");
}

TEST_F(WinePlugin, ErrorRepliesAsOnEverySystem)
{
    struct Case {
        const char *call;
        const char *reply;
    };
    // Replies are compared as whole lines, so the order of map keys counts too. The cases fix that
    // null and a list are both refused as arguments, that an empty path equals a missing one, that
    // method names are case-sensitive, and that stopping without a recording gives a zeroed result
    // instead of an error.
    const Case cases[] = {
        {"updateState\tnomap", "error\tbad_args\ts:\"引数が無い\"\tnull"},
        {"updateState\tlist", "error\tbad_args\ts:\"引数が無い\"\tnull"},
        {"playCue\tlist", "error\tbad_args\ts:\"引数が無い\"\tnull"},
        {"playCue\ts:deviceId=x", "error\tbad_args\ts:\"path が無い\"\tnull"},
        {"playCue\ts:path=", "error\tbad_args\ts:\"path が無い\"\tnull"},
        {"startRecording\tnomap", "error\tbad_args\ts:\"path が無い\"\tnull"},
        {"startRecording\tb:withMic=1", "error\tbad_args\ts:\"path が無い\"\tnull"},
        {"IsSupported", "notImplemented"},
        {"stopRecording",
         "success\t{s:\"ok\":false,s:\"seconds\":f:0,s:\"remotePeak\":f:0,s:\"remoteRms\":f:0,"
         "s:\"micPeak\":f:0,s:\"micRms\":f:0,s:\"micOk\":false}"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(command(std::string("call\t") + c.call), c.reply) << c.call;
}

TEST_F(WinePlugin, RecordingFollowsWhatTheLoopbackCaptureAnswers)
{
    // Wine 8 refuses the capture service on a loopback client; a Wine that grants it must give
    // a recording of the wall-clock length.
    const std::string loopback = command("probe-loopback");
    RecordProperty("loopback", loopback);
    std::cout << "Wine answers a loopback capture of the default output with: " << loopback << "\n";
    // The probe stops at the first step that fails, so the capture-service entry can be absent
    // altogether; that counts as not working, just like a failure status.
    const bool loopbackWorks = loopback.find("capture-service\t0x00000000") != std::string::npos;

    const fs::path file = s_root / "set1.wav";
    // Starting replies true even where loopback is refused; the failure shows only in the reply to
    // stopRecording.
    EXPECT_EQ(call("startRecording", "s:path=" + WineSession::windowsPath(file)), "success\ttrue");
    if (loopbackWorks) {
        EXPECT_EQ(call("startRecording", "s:path=" + WineSession::windowsPath(file) + "x"),
                  "error\tbusy\ts:\"すでに録音している\"\tnull");
    }
    std::this_thread::sleep_for(1500ms);
    const std::string stopped = call("stopRecording");
    RecordProperty("stopRecording", stopped);
    if (!loopbackWorks) {
        // No loopback: the recorder says so in the result and leaves no file behind.
        EXPECT_EQ(stopped.rfind("success\t{s:\"ok\":false,s:\"seconds\":f:0,", 0), 0u) << stopped;
        EXPECT_FALSE(fs::exists(file));
        return;
    }
    EXPECT_EQ(stopped.rfind("success\t{s:\"ok\":true,", 0), 0u) << stopped;
    // The match may leave the lambda because its iterators point into stopped, which lives on in
    // the test, and not into a local string.
    const std::smatch seconds = [&] {
        std::smatch m;
        std::regex_search(stopped, m, std::regex("s:\"seconds\":f:([0-9.]+)"));
        return m;
    }();
    ASSERT_FALSE(seconds.empty());
    EXPECT_NEAR(std::stod(seconds[1].str()), 1.5, 0.3);
}

TEST_F(WinePlugin, UnloadingWhileACuePlaysKeepsTheHostRunning)
{
    const std::string cable = outputId("Cable");
    ASSERT_NE(cable, "");
    const fs::path cue = s_root / "long.wav";
    quorvanta_win::test::writeSineWav(cue, 48000, 440, 1.5);
    SourceRecorder onCable;
    ASSERT_TRUE(onCable.start("cable.monitor"));

    EXPECT_EQ(call("playCue", "s:path=" + WineSession::windowsPath(cue) + "\ts:deviceId=" + cable),
              "success\tnull");
    // About 1.2 s of the 1.5 s cue are still to play when the DLL is unloaded.
    EXPECT_EQ(command("sleep\t300"), "ok");
    // The host lets go of the DLL; the cue's worker still holds it until its last sample.
    EXPECT_EQ(command("unload"), "ok");
    // The sleep outlasts the rest of the cue, so an answer shows that the host also survived the
    // worker's end.
    EXPECT_EQ(command("sleep\t2000"), "ok") << "the host died after unloading the DLL";
    const auto heard = onCable.stop();
    // A cue cut off by the unload would measure about 0.3 s.
    EXPECT_NEAR(quorvanta_win::test::loudSeconds(heard), 1.5, 0.1);

    // Loaded again, it serves as before.
    ASSERT_EQ(command("load"), "ok");
    EXPECT_EQ(call("isSupported"), "success\tfalse");
}

} // namespace
