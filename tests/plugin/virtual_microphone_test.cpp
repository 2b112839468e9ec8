// The virtual microphone method: what the dispatcher lets through to the sound server (names and
// descriptions end up in its module arguments) and how it reports the outcome.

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

// Registers the plug-in with a factory that supplies only the microphones, the one service this
// method needs here.
struct VirtualMicrophoneTest : ::testing::Test {
    PostQueue queue;
    HostMessenger messenger{queue.poster()};
    std::unique_ptr<HostRegistrar> registrar = std::make_unique<HostRegistrar>(messenger);
    // Not owned: the fake belongs to the services handed to the plug-in. The pointer is set when
    // the factory runs, and the tests use it while the registrar is still alive.
    FakeMicrophones *microphones = nullptr;

    void SetUp() override
    {
        registerQuorvantaWinPlugin(registrar->handle(), [this] {
            PluginServices s;
            auto m = std::make_unique<FakeMicrophones>();
            // Taken before the move, which leaves m empty.
            microphones = m.get();
            s.microphones = std::move(m);
            return s;
        });
    }

    MethodReply call(const Value &arguments)
    {
        return callMethod(messenger, queue, "quorvanta_win", "setUpVirtualMicrophone", arguments);
    }
};

ValueMap validArguments()
{
    return ValueMap{{"sinkName", "quorvanta_cable"},
                    {"sinkDescription", "quorvanta cable"},
                    {"sourceName", "quorvanta_mic"},
                    {"sourceDescription", "quorvanta microphone"}};
}

// Replaces one value in arguments that are otherwise valid, so a refusal can only come from that
// value. A key that is not in the map changes nothing.
Value with(const char *key, Value value)
{
    ValueMap map = validArguments();
    for (auto &entry : map) {
        if (entry.key == Value(key))
            entry.value = std::move(value);
    }
    return Value(std::move(map));
}

TEST_F(VirtualMicrophoneTest, RefusesWhatCouldChangeTheModuleArguments)
{
    struct Case {
        Value arguments;
        const char *message;
    };
    // The names and descriptions become part of one argument line, so a space in a name could
    // begin another argument and a quote or backslash could end the quoted description early. Also
    // refused are a source named like the sink, an empty text, a line break and a name of 65
    // characters.
    const Case cases[] = {
        {Value(), "引数が無い"},
        {Value(ValueList{}), "引数が無い"},
        {with("sinkName", ""), "デバイス名が正しくない"},
        {with("sinkName", std::int32_t(1)), "デバイス名が正しくない"},
        {with("sinkName", "cable sink_properties=x"), "デバイス名が正しくない"},
        {with("sourceName", "mic.monitor"), "デバイス名が正しくない"},
        {with("sourceName", "quorvanta_cable"), "デバイス名が正しくない"},
        {with("sourceName", std::string(65, 'm')), "デバイス名が正しくない"},
        {with("sinkDescription", "a' module-x='"), "表示名が正しくない"},
        {with("sinkDescription", "a\"b"), "表示名が正しくない"},
        {with("sourceDescription", "a\\\\b"), "表示名が正しくない"},
        {with("sourceDescription", "line\nbreak"), "表示名が正しくない"},
        {with("sourceDescription", ""), "表示名が正しくない"},
    };
    for (const Case &c : cases) {
        const MethodReply reply = call(c.arguments);
        EXPECT_EQ(reply.kind, MethodReply::Kind::error);
        EXPECT_EQ(reply.code, "bad_args");
        EXPECT_EQ(reply.message, Value(c.message));
    }
    // Refused arguments must not get as far as the service; an error reply alone would not prove
    // that.
    EXPECT_TRUE(microphones->requests.empty());
}

TEST_F(VirtualMicrophoneTest, ForwardsTheSpecAndReportsTheOutcome)
{
    using Status = VirtualMicrophoneOutcome::Status;
    struct Case {
        VirtualMicrophoneOutcome outcome;
        ValueMap reply;
    };
    // Status and created are reported independently: a refusal may come after something was
    // already made, as in the fourth row. The byte FF in its detail is not valid UTF-8 and must
    // arrive as the replacement character, EF BF BD.
    const Case cases[] = {
        {{Status::ready, true, ""},
         {{"ok", true}, {"created", true}, {"error", ""}, {"detail", ""}}},
        {{Status::ready, false, ""},
         {{"ok", true}, {"created", false}, {"error", ""}, {"detail", ""}}},
        {{Status::noServer, false, ""},
         {{"ok", false}, {"created", false}, {"error", "no_server"}, {"detail", ""}}},
        {{Status::refused, true, "module-remap-source: \xff"},
         {{"ok", false},
          {"created", true},
          {"error", "refused"},
          {"detail", "module-remap-source: \xef\xbf\xbd"}}},
        {{Status::unsupported, false, ""},
         {{"ok", false}, {"created", false}, {"error", "unsupported"}, {"detail", ""}}},
    };
    for (const Case &c : cases) {
        microphones->next = c.outcome;
        // Descriptions may be any other text, Japanese included.
        const MethodReply reply = call(with("sourceDescription", "マイク (quorvanta)"));
        // Even no server, a refusal and an unsupported system give a success reply; the error kind
        // is for bad arguments.
        ASSERT_EQ(reply.kind, MethodReply::Kind::success);
        EXPECT_EQ(reply.result, Value(c.reply));
    }
    // Checked first because back() on an empty vector is undefined.
    ASSERT_FALSE(microphones->requests.empty());
    const VirtualMicrophoneSpec &spec = microphones->requests.back();
    EXPECT_EQ(spec.sinkName, "quorvanta_cable");
    EXPECT_EQ(spec.sinkDescription, "quorvanta cable");
    EXPECT_EQ(spec.sourceName, "quorvanta_mic");
    // The changed description arrives unaltered, in Japanese and with its space and brackets,
    // which a name may not be assumed to allow.
    EXPECT_EQ(spec.sourceDescription, "マイク (quorvanta)");
}

} // namespace
