// The dispatcher's logic, driven through a host messenger with fake platform parts.

#include "../embedding/channel_test_support.h"
#include "fake_services.h"

#include "quorvanta/embedding/host_messenger.h"

#include <gtest/gtest.h>

using namespace quorvanta::embedding;
using namespace quorvanta_win;
using namespace quorvanta_win::testing;
using quorvanta::embedding::testing::callMethod;
using quorvanta::embedding::testing::PostQueue;

namespace {

// Runs the plug-in behind a real host messenger: call() sends a method by name, the plug-in works
// on the fake services made in registerPlugin(), and the test looks at both the reply and what the
// fakes recorded. SetUp registers the plug-in before each test body. The plug-in owns the camera,
// the outputs and the cue player, while their logs and the recorder belong to the fixture, so the
// logs can still be read after the registrar is gone.
struct DispatchTest : ::testing::Test {
    // Outlives the registrar: the plug-in stops the recorder when it is torn down.
    FakeRecorder recorder;
    // The queue, the messenger and the registrar are declared in the order they depend on each
    // other; destruction runs backwards, so the registrar goes first.
    PostQueue queue;
    HostMessenger messenger{queue.poster()};
    // Held by pointer so that a test can destroy it early and look at the messenger afterwards.
    std::unique_ptr<HostRegistrar> registrar = std::make_unique<HostRegistrar>(messenger);

    // Not owned: these point into the services handed to the plug-in and are set when the factory
    // runs. They must not be used after registrar.reset().
    FakeOutputs *outputs = nullptr;
    FakeCamera *camera = nullptr;
    FakeCuePlayer *player = nullptr;
    std::vector<std::u16string> cameraStarts;
    int cameraRemovals = 0;
    std::vector<std::pair<std::string, std::string>> played;
    // Counts runs of the service factory, which shows whether a second registration built a second
    // plug-in.
    int servicesMade = 0;

    void SetUp() override { registerPlugin(); }

    // Separate from SetUp so that a test can register a second time on the same registrar.
    void registerPlugin()
    {
        registerQuorvantaWinPlugin(registrar->handle(), [this] {
            ++servicesMade;
            PluginServices s;
            auto c = std::make_unique<FakeCamera>();
            c->started = &cameraStarts;
            c->removed = &cameraRemovals;
            // The plain pointer is taken before the move below, which leaves c null. The same
            // holds for o and p.
            camera = c.get();
            auto o = std::make_unique<FakeOutputs>();
            outputs = o.get();
            auto p = std::make_unique<FakeCuePlayer>();
            p->played = &played;
            player = p.get();
            s.camera = std::move(c);
            s.outputs = std::move(o);
            s.cuePlayer = std::move(p);
            s.recorder = &recorder;
            // Lies in a folder that is not expected to exist, so writing the state fails;
            // FailedStateWriteRepliesFalseAndStillCounts relies on that.
            s.stateFilePath = [] { return std::filesystem::path("/nonexistent/dir/state.bin"); };
            return s;
        });
    }

    MethodReply call(const std::string &method, const Value &arguments = Value())
    {
        return callMethod(messenger, queue, "quorvanta_win", method, arguments);
    }
};

// Compares the whole error reply, including that it carries no details.
void expectError(const MethodReply &reply, const std::string &code, const std::string &message)
{
    EXPECT_EQ(reply.kind, MethodReply::Kind::error);
    EXPECT_EQ(reply.code, code);
    EXPECT_EQ(reply.message, Value(message));
    EXPECT_TRUE(reply.details.isNull());
}

TEST_F(DispatchTest, ArgumentErrors)
{
    struct Case {
        const char *method;
        Value arguments;
        const char *message;
    };
    // Two kinds of refusal: updateState and playCue report missing arguments when they get
    // something other than a map, while startRecording names the path even then. For playCue, an
    // absent, an empty and a non-string path count alike, and a key that is not a string does not
    // stand in for "path".
    const Case cases[] = {
        {"updateState", Value(), "引数が無い"},
        {"updateState", Value(ValueList{ValueMap{}}), "引数が無い"},
        {"playCue", Value(), "引数が無い"},
        {"playCue", Value("path"), "引数が無い"},
        {"playCue", Value(ValueMap{}), "path が無い"},
        {"playCue", Value(ValueMap{{"path", ""}}), "path が無い"},
        {"playCue", Value(ValueMap{{"path", std::int32_t(1)}}), "path が無い"},
        {"playCue", Value(ValueMap{{std::int32_t(1), "path"}}), "path が無い"},
        {"startRecording", Value(), "path が無い"},
        {"startRecording", Value(ValueList{"a.wav"}), "path が無い"},
        {"startRecording", Value(ValueMap{{"path", ""}, {"withMic", true}}), "path が無い"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.method);
        expectError(call(c.method, c.arguments), "bad_args", c.message);
    }
    // The refusals happened before a service was reached: neither fake has logged a call.
    EXPECT_TRUE(played.empty());
    EXPECT_TRUE(recorder.starts.empty());
}

TEST_F(DispatchTest, UnknownNamesAreNotImplemented)
{
    // Names are matched exactly: another case, a trailing blank or an empty name finds no method,
    // even with a valid map as argument.
    for (const char *name : {"IsSupported", "issupported", "isSupported ", "", "dispose"})
        EXPECT_EQ(call(name, Value(ValueMap{})).kind, MethodReply::Kind::notImplemented) << name;
}

TEST_F(DispatchTest, PlayCueForwardsPathAndDeviceAndReportsAWorkerThatCannotStart)
{
    EXPECT_EQ(call("playCue", Value(ValueMap{{"path", "/a.wav"}})).kind,
              MethodReply::Kind::success);
    EXPECT_TRUE(call("playCue", Value(ValueMap{{"path", "/b.wav"}, {"deviceId", "cable"}}))
                    .result.isNull());
    // A device id of another kind leaves the default output; malformed UTF-8 is replaced.
    call("playCue", Value(ValueMap{{"path", "/c\xff.wav"}, {"deviceId", std::int32_t(4)}}));
    // Fatal on purpose, because the lines below index into the list.
    ASSERT_EQ(played.size(), 3u);
    EXPECT_EQ(played[0], (std::pair<std::string, std::string>{"/a.wav", ""}));
    EXPECT_EQ(played[1], (std::pair<std::string, std::string>{"/b.wav", "cable"}));
    // The byte FF cannot occur in UTF-8 and becomes U+FFFD, the bytes EF BF BD; the text around it
    // is kept.
    EXPECT_EQ(played[2], (std::pair<std::string, std::string>{"/c\xef\xbf\xbd.wav", ""}));

    // From here the fake reports that its worker did not start, which has to come back as an error
    // reply instead of a success.
    player->threadStarts = false;
    expectError(call("playCue", Value(ValueMap{{"path", "/a.wav"}})), "play_failed",
                "再生を開始できない");
}

TEST_F(DispatchTest, RecordingStartOutcomes)
{
    // Without withMic the microphone is on, as the first entry of starts shows below.
    EXPECT_EQ(call("startRecording", Value(ValueMap{{"path", "/r.wav"}})).result, Value(true));
    call("startRecording", Value(ValueMap{{"path", "/s.wav"}, {"withMic", false}}));
    // Only a boolean counts: an integer 0 leaves the default, the microphone on.
    call("startRecording", Value(ValueMap{{"path", "/t.wav"}, {"withMic", std::int32_t(0)}}));
    ASSERT_EQ(recorder.starts.size(), 3u);
    EXPECT_EQ(recorder.starts[0], (std::pair<std::string, bool>{"/r.wav", true}));
    EXPECT_EQ(recorder.starts[1], (std::pair<std::string, bool>{"/s.wav", false}));
    EXPECT_EQ(recorder.starts[2], (std::pair<std::string, bool>{"/t.wav", true}));

    // The two ways to fail have separate codes, so the caller can tell a recording already under
    // way from one that could not begin.
    recorder.next = RecorderStart::busy;
    expectError(call("startRecording", Value(ValueMap{{"path", "/r.wav"}})), "busy",
                "すでに録音している");
    recorder.next = RecorderStart::failed;
    expectError(call("startRecording", Value(ValueMap{{"path", "/r.wav"}})), "start_failed",
                "録音を開始できない");
}

TEST_F(DispatchTest, StopRecordingReportsTheLastResult)
{
    // The reply before any result was set: the map has its full set of keys, with zeros and false,
    // rather than being null.
    const Value zeros(ValueMap{{"ok", false},
                               {"seconds", 0.0},
                               {"remotePeak", 0.0},
                               {"remoteRms", 0.0},
                               {"micPeak", 0.0},
                               {"micRms", 0.0},
                               {"micOk", false}});
    EXPECT_EQ(call("stopRecording").result, zeros);

    // The five numbers differ from each other, so swapped fields would show. They are also exact
    // binary fractions, which makes comparing for equality sound.
    recorder.last = {true, 12.5, 0.75, 0.25, 0.5, 0.125, true};
    const Value expected(ValueMap{{"ok", true},
                                  {"seconds", 12.5},
                                  {"remotePeak", 0.75},
                                  {"remoteRms", 0.25},
                                  {"micPeak", 0.5},
                                  {"micRms", 0.125},
                                  {"micOk", true}});
    EXPECT_EQ(call("stopRecording", Value("ignored")).result, expected);
}

TEST_F(DispatchTest, ListAudioOutputsInOrderWithValidUtf8)
{
    EXPECT_EQ(call("listAudioOutputs").result, Value(ValueList{}));
    // C3 opens a two-byte character whose second byte is missing, so the expected name ends in
    // U+FFFD instead.
    outputs->outputs = {{"speakers", "Speakers", true}, {"cable", "Cable \xc3", false}};
    const Value expected(ValueList{
        ValueMap{{"id", "speakers"}, {"name", "Speakers"}, {"isDefault", true}},
        ValueMap{{"id", "cable"}, {"name", "Cable \xef\xbf\xbd"}, {"isDefault", false}},
    });
    EXPECT_EQ(call("listAudioOutputs").result, expected);
}

TEST_F(DispatchTest, VirtualCamera)
{
    EXPECT_EQ(call("isSupported").result, Value(false));
    camera->supported = true;
    EXPECT_EQ(call("isSupported").result, Value(true));

    // A map without friendlyName falls back to "quorvanta", the first entry compared below.
    EXPECT_EQ(call("startVirtualCamera", Value(ValueMap{})).result, Value(true));
    call("startVirtualCamera", Value(ValueMap{{"friendlyName", "タイマー"}}));
    EXPECT_EQ(cameraStarts, (std::vector<std::u16string>{u"quorvanta", u"タイマー"}));

    camera->startSucceeds = false;
    camera->failure = 0xC00D36B3;
    // The code is printed in lower-case hex without padding, so 5 gives 0x5. The call passes no
    // arguments and still gets as far as the camera, unlike playCue, which would answer bad_args.
    expectError(call("startVirtualCamera"), "start_failed",
                "仮想カメラを登録できない (0xc00d36b3)");
    camera->failure = 0x5;
    expectError(call("startVirtualCamera"), "start_failed", "仮想カメラを登録できない (0x5)");

    EXPECT_EQ(call("stopVirtualCamera").kind, MethodReply::Kind::success);
    // Exactly one removal, so the two failed starts before it did not remove anything.
    EXPECT_EQ(cameraRemovals, 1);
}

TEST_F(DispatchTest, RegistersOncePerRegistrarAndGoesWithIt)
{
    // The second registration, as SetUp has already made the first.
    registerPlugin();
    EXPECT_EQ(servicesMade, 1);
    // One plug-in, so one reply (callMethod fails on any other count).
    EXPECT_EQ(call("isSupported").kind, MethodReply::Kind::success);

    registrar.reset();
    EXPECT_EQ(cameraRemovals, 1); // the destructor removes the camera
    // The messenger outlives the plug-in, so the handler has to be taken off it; a later call is
    // then answered as not implemented instead of reaching a destroyed object.
    EXPECT_FALSE(messenger.hasCallback("quorvanta_win"));
    EXPECT_EQ(call("isSupported").kind, MethodReply::Kind::notImplemented);
}

TEST_F(DispatchTest, FailedStateWriteRepliesFalseAndStillCounts)
{
    EXPECT_EQ(call("updateState", Value(ValueMap{})).result, Value(false));
    EXPECT_EQ(call("updateState", Value(ValueMap{{"mode", std::int32_t(1)}})).result, Value(false));
    auto *plugin = PluginRegistrar::find(registrar->handle())->plugin<QuorvantaWinPlugin>();
    ASSERT_NE(plugin, nullptr);
    // Both calls count although neither write succeeded: the counter goes up per update, not per
    // file written.
    EXPECT_EQ(plugin->stateCounter(), 2u);
}

} // namespace
