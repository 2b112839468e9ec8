// The channel's audio methods end to end: the built library against a private PulseAudio daemon.

#include "../embedding/channel_test_support.h"
#include "audio/pulse_daemon.h"

#include "quorvanta/embedding/host_messenger.h"
#include "quorvanta_win/quorvanta_win_plugin_c_api.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace quorvanta::embedding;
using quorvanta::embedding::testing::callMethod;
using quorvanta::embedding::testing::PostQueue;
namespace fs = std::filesystem;

namespace {

// One daemon serves the whole suite, while each test gets its own messenger and plug-in. What a
// test changes in the daemon can therefore be seen by those after it.
class PulseChannel : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Leaves s_daemon null; SetUp checks for the program again and skips.
        if (!quorvanta_win::test::PulseDaemon::binaryAvailable())
            return;
        s_daemon = new quorvanta_win::test::PulseDaemon;
        // On failure the daemon is dropped but s_error is kept, so that SetUp can show the reason.
        if (!s_daemon->start(s_error)) {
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
        // A missing program skips the test, but a daemon that is installed and does not start is a
        // failure. Either way the test body does not run.
        if (!quorvanta_win::test::PulseDaemon::binaryAvailable())
            GTEST_SKIP() << "pulseaudio is not installed";
        ASSERT_TRUE(s_daemon) << s_error;
        QuorvantaWinPluginCApiRegisterWithRegistrar(registrar->handle());
    }

    MethodReply call(const std::string &method, const Value &arguments = Value())
    {
        return callMethod(messenger, queue, "quorvanta_win", method, arguments);
    }

    static quorvanta_win::test::PulseDaemon *s_daemon;
    static std::string s_error;
    PostQueue queue;
    HostMessenger messenger{queue.poster()};
    std::unique_ptr<HostRegistrar> registrar = std::make_unique<HostRegistrar>(messenger);
};

quorvanta_win::test::PulseDaemon *PulseChannel::s_daemon = nullptr;
std::string PulseChannel::s_error;

TEST_F(PulseChannel, ListsTheDaemonsOutputs)
{
    // The order of the entries and the default flag are part of the comparison.
    const Value expected(ValueList{
        ValueMap{{"id", "speakers"}, {"name", "Speakers"}, {"isDefault", true}},
        ValueMap{{"id", "cable"}, {"name", "Cable"}, {"isDefault", false}},
    });
    EXPECT_EQ(call("listAudioOutputs").result, expected);
}

TEST_F(PulseChannel, OneRecordingAtATime)
{
    const fs::path dir =
        fs::temp_directory_path() / ("quorvanta-pulse-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string path = (dir / "set1.wav").string();

    EXPECT_EQ(call("startRecording", Value(ValueMap{{"path", path}})).result, Value(true));
    // A different path shows that the refusal comes from the recording in progress, not from the
    // file being in use.
    const MethodReply busy = call("startRecording", Value(ValueMap{{"path", path + "x"}}));
    EXPECT_EQ(busy.kind, MethodReply::Kind::error);
    EXPECT_EQ(busy.code, "busy");
    EXPECT_EQ(busy.message, Value("すでに録音している"));

    // Gives the recording time to receive sound; without it, the length checked below could still
    // be zero.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const MethodReply stopped = call("stopRecording");
    ASSERT_EQ(stopped.kind, MethodReply::Kind::success);
    EXPECT_EQ(*stopped.result.find("ok"), Value(true));
    EXPECT_GT(*stopped.result.find("seconds")->getIf<double>(), 0.0);
    EXPECT_TRUE(fs::exists(path));
    fs::remove_all(dir);
}

TEST_F(PulseChannel, StopRepeatsItsResultAndAMissingFolderGivesOkFalse)
{
    const fs::path dir =
        fs::temp_directory_path() / ("quorvanta-pulse-stop-" + std::to_string(getpid()));
    fs::create_directories(dir);

    EXPECT_EQ(call("startRecording", Value(ValueMap{{"path", (dir / "a.wav").string()}})).result,
              Value(true));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const MethodReply first = call("stopRecording");
    ASSERT_EQ(first.kind, MethodReply::Kind::success);
    EXPECT_EQ(*first.result.find("ok"), Value(true));
    EXPECT_EQ(*first.result.find("micOk"), Value(true));
    // The second stop has nothing to end and hands back the stored result, so a host that asks
    // again loses nothing.
    EXPECT_EQ(call("stopRecording").result, first.result);

    // The file cannot be created: the start still succeeds, the stop tells, and nothing appears.
    const fs::path missing = dir / "no-such-folder" / "b.wav";
    EXPECT_EQ(call("startRecording", Value(ValueMap{{"path", missing.string()}})).result,
              Value(true));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const MethodReply failed = call("stopRecording");
    ASSERT_EQ(failed.kind, MethodReply::Kind::success);
    EXPECT_EQ(*failed.result.find("ok"), Value(false));
    EXPECT_EQ(*failed.result.find("seconds"), Value(0.0));
    // The failed recording has replaced the earlier good result; the repeat must not fall back to
    // that of a.wav.
    EXPECT_EQ(call("stopRecording").result, failed.result);
    // The missing folder is not created on the way either.
    EXPECT_FALSE(fs::exists(missing.parent_path()));
    fs::remove_all(dir);
}

TEST_F(PulseChannel, UnloadingTheLibraryWhileACuePlaysKeepsTheHostRunning)
{
    const fs::path dir =
        fs::temp_directory_path() / ("quorvanta-pulse-unload-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path cue = dir / "cue.wav";
    quorvanta_win::test::writeSineWav(cue, 48000, 440, 1.5);
    quorvanta_win::test::SourceRecorder cable;
    // The recorder listens to the monitor of "cable", the output the cue is sent to, and must run
    // before the host starts so that the beginning is heard.
    ASSERT_TRUE(cable.start("cable.monitor"));

    // The host unloads the library 0.3 s into the cue and keeps running for 2 s more.
    const int status = quorvanta_win::test::runProgram(
        {PLUGIN_UNLOAD_HOST, PLUGIN_LIBRARY, cue.string(), "cable", "2"});
    const auto heard = cable.stop();
    // The host returns a code other than 0 for a step that failed, and a crash ends it by a
    // signal, so 0 also covers loading the library a second time.
    EXPECT_EQ(status, 0) << "the host crashed or failed";
    // The cue played to its end after the unload.
    EXPECT_NEAR(quorvanta_win::test::loudSeconds(heard), 1.5, 0.1);
    fs::remove_all(dir);
}

TEST_F(PulseChannel, SetsUpTheVirtualMicrophoneOnceAndSaysWhenTheServerRefuses)
{
    // The descriptions stay the same in all calls, so only the two names decide whether something
    // is found, made or refused.
    const auto setUp = [&](const char *sink, const char *source) {
        return call("setUpVirtualMicrophone",
                    Value(ValueMap{{"sinkName", sink},
                                   {"sinkDescription", "quorvanta cable"},
                                   {"sourceName", source},
                                   {"sourceDescription", "quorvanta microphone"}}));
    };
    const MethodReply created = setUp("test_cable", "test_mic");
    ASSERT_EQ(created.kind, MethodReply::Kind::success);
    EXPECT_EQ(*created.result.find("ok"), Value(true));
    EXPECT_EQ(*created.result.find("created"), Value(true));
    const MethodReply outputs = call("listAudioOutputs");
    ASSERT_TRUE(outputs.result.getIf<ValueList>());
    bool listed = false;
    // The daemon's own outputs are in the list as well, so the new one is searched for. It appears
    // with its sink name as id and its description as name.
    for (const Value &output : *outputs.result.getIf<ValueList>())
        listed = listed || (*output.find("id") == Value("test_cable") &&
                            *output.find("name") == Value("quorvanta cable"));
    EXPECT_TRUE(listed);

    // Both are there now: found, nothing made twice.
    const MethodReply again = setUp("test_cable", "test_mic");
    EXPECT_EQ(*again.result.find("ok"), Value(true));
    EXPECT_EQ(*again.result.find("created"), Value(false));

    // "mic" is taken by the daemon's sine source: the server will not make a sink of that name.
    const MethodReply refused = setUp("mic", "test_mic2");
    // A refusal by the server is still a success reply, with ok false and the reason in its
    // fields.
    ASSERT_EQ(refused.kind, MethodReply::Kind::success);
    EXPECT_EQ(*refused.result.find("ok"), Value(false));
    EXPECT_EQ(*refused.result.find("error"), Value("refused"));
    // The text is not compared, only that there is one.
    EXPECT_NE(*refused.result.find("detail"), Value(""));
}

TEST_F(PulseChannel, TearingThePlugInDownFinishesARunningRecording)
{
    const fs::path dir =
        fs::temp_directory_path() / ("quorvanta-pulse-teardown-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path path = dir / "set1.wav";
    ASSERT_EQ(call("startRecording", Value(ValueMap{{"path", path.string()}})).result, Value(true));
    // Long enough for well over the amount of sound demanded at the end of the checks.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));

    // The host destroys its registrar, and with it the plug-in, on the platform thread; the
    // library stays loaded.
    registrar.reset();
    // Read right after the reset with no waiting, so the teardown must have closed the recording
    // before it returned.
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
    // 44 bytes is the plain WAV header. The check also guards the copy from offset 40 below.
    ASSERT_GE(bytes.size(), 44u);
    uint32_t declared = 0;
    // Bytes 40 to 43 hold the size of the sound data, which is known only once the recording ends.
    // The copy takes them in the host's byte order, which has to be little-endian like the file.
    std::memcpy(&declared, bytes.data() + 40, 4);
    EXPECT_EQ(declared, bytes.size() - 44) << "the header was not finished";
    // 0.4 * 32000 is 12800 bytes, so a bare header or a recording cut off almost at once does not
    // pass.
    EXPECT_GT(bytes.size() - 44, 0.4 * 32000);

    // Nothing is left recording: a plug-in registered afterwards can record at once.
    registrar = std::make_unique<HostRegistrar>(messenger);
    QuorvantaWinPluginCApiRegisterWithRegistrar(registrar->handle());
    // If the first recording were still running, this start could be answered with "busy", as in
    // OneRecordingAtATime.
    EXPECT_EQ(call("startRecording", Value(ValueMap{{"path", (dir / "set2.wav").string()}})).result,
              Value(true));
    EXPECT_EQ(call("stopRecording").kind, MethodReply::Kind::success);
    fs::remove_all(dir);
}

} // namespace
