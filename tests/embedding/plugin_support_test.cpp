/*
 * Tests the C++ layer a plug-in builds on the C messenger: method channels with handlers, results
 * that answer a call once, and registrar wrappers that own plug-ins. Calls start at the host side,
 * pass through the queue to the channel's handler, and return as encoded replies that the tests
 * decode. Much of it is about ownership: what is sent when a result, a channel or a host registrar
 * is destroyed.
 */
#include "channel_test_support.h"

#include "quorvanta/embedding/plugin_support.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace quorvanta::embedding;
using quorvanta::embedding::testing::callMethod;
using quorvanta::embedding::testing::PostQueue;

namespace {

// The order of the members matters: the channel uses the messenger and the messenger posts to the
// queue, so destruction in reverse takes the channel first.
struct ChannelTest : ::testing::Test {
    PostQueue queue;
    HostMessenger messenger{queue.poster()};
    MethodChannel channel{messenger.handle(), "test"};

    MethodReply call(const std::string &method, const Value &arguments = Value())
    {
        return callMethod(messenger, queue, "test", method, arguments);
    }
};

TEST_F(ChannelTest, HandlerReceivesTheDecodedCallAndAnswersOnce)
{
    // Collects what the late answers return: three attempts in each of three calls, hence the nine
    // false values expected at the end.
    std::vector<bool> laterAnswers;
    channel.setMethodCallHandler([&](const MethodCall &c, std::unique_ptr<MethodResult> result) {
        if (c.method == "ok") {
            EXPECT_TRUE(result->success(c.arguments));
        } else if (c.method == "fail") {
            EXPECT_TRUE(result->error("code", "メッセージ", Value(std::int32_t(3))));
        } else {
            EXPECT_TRUE(result->notImplemented());
        }
        EXPECT_TRUE(result->answered());
        laterAnswers.push_back(result->success(Value()));
        laterAnswers.push_back(result->error("again", "again"));
        laterAnswers.push_back(result->notImplemented());
    });

    const Value arguments(ValueMap{{"k", ValueList{1.5, "v"}}});
    MethodReply reply = call("ok", arguments);
    EXPECT_EQ(reply.kind, MethodReply::Kind::success);
    // The handler sends its arguments back, so this one comparison covers decoding the call and
    // encoding the reply.
    EXPECT_EQ(reply.result, arguments);

    reply = call("fail");
    EXPECT_EQ(reply.kind, MethodReply::Kind::error);
    EXPECT_EQ(reply.code, "code");
    EXPECT_EQ(reply.message, Value("メッセージ"));
    EXPECT_EQ(reply.details, Value(std::int32_t(3)));

    EXPECT_EQ(call("other").kind, MethodReply::Kind::notImplemented);
    EXPECT_EQ(laterAnswers, std::vector<bool>(9, false));
}

TEST_F(ChannelTest, UnansweredOrThrowingHandlerStillReplies)
{
    // Holds the result beyond the handler's return, which must leave the call open instead of
    // answering it.
    std::unique_ptr<MethodResult> kept;
    // For drop, the result is destroyed unanswered when the handler returns; for throw, the
    // exception ends the handler before it answers. Both must reach the caller as a no_reply
    // error.
    channel.setMethodCallHandler([&](const MethodCall &c, std::unique_ptr<MethodResult> result) {
        if (c.method == "throw")
            throw std::runtime_error("boom");
        if (c.method == "keep")
            kept = std::move(result);
    });

    for (const char *method : {"drop", "throw"}) {
        const MethodReply reply = call(method);
        EXPECT_EQ(reply.kind, MethodReply::Kind::error) << method;
        EXPECT_EQ(reply.code, "no_reply") << method;
    }

    // A result kept for later answers when it is used, not before.
    int replies = 0;
    // Sent directly, because the test has to look at the state before any reply exists.
    messenger.send("test", encodeMethodCall("keep", Value()), [&](auto) { ++replies; });
    queue.runAll();
    EXPECT_EQ(replies, 0);
    // Answering only queues the reply, so the queue has to run again before the count changes.
    kept->success(true);
    queue.runAll();
    EXPECT_EQ(replies, 1);
}

TEST_F(ChannelTest, UndecodableMessagesAreAnsweredWithAnError)
{
    int handled = 0;
    channel.setMethodCallHandler([&](const MethodCall &, auto) { ++handled; });
    // An empty message, a call whose method name is an int32, and a string that announces 9 bytes
    // but has none. An empty message is an error as a call, although an empty reply means not
    // implemented.
    for (const std::vector<std::uint8_t> &bytes :
         {std::vector<std::uint8_t>{}, std::vector<std::uint8_t>{0x03, 1, 0, 0, 0, 0x00},
          std::vector<std::uint8_t>{0x06, 9, 0, 0, 0}}) {
        std::vector<std::uint8_t> replyBytes;
        int replies = 0;
        messenger.send("test", bytes, [&](std::vector<std::uint8_t> r) {
            ++replies;
            replyBytes = std::move(r);
        });
        queue.runAll();
        // ASSERT stops here when no reply came, since replyBytes would then be empty and decode as
        // not implemented.
        ASSERT_EQ(replies, 1);
        MethodReply reply;
        ASSERT_EQ(decodeMethodReply(replyBytes, reply), DecodeError::none);
        EXPECT_EQ(reply.kind, MethodReply::Kind::error);
        EXPECT_EQ(reply.code, "bad_message");
    }
    EXPECT_EQ(handled, 0);
}

TEST_F(ChannelTest, WithoutHandlerOrAfterDestructionCallsAreNotImplemented)
{
    channel.setMethodCallHandler([](const MethodCall &, auto result) { result->success(); });
    // Setting a null handler withdraws the previous one, so the call below is answered as if none
    // had been set.
    channel.setMethodCallHandler(nullptr);
    EXPECT_EQ(call("x").kind, MethodReply::Kind::notImplemented);

    {
        MethodChannel other(messenger.handle(), "other");
        other.setMethodCallHandler([](const MethodCall &, auto result) { result->success(); });
        EXPECT_TRUE(messenger.hasCallback("other"));
    }
    // Destroying the channel must unregister its callback, or the messenger would go on calling
    // into a channel that no longer exists.
    EXPECT_FALSE(messenger.hasCallback("other"));
}

// Writes its id to the log when destroyed, which makes the order of destruction visible. It holds
// the log by reference, so the vector has to outlive the plug-in.
struct TrackedPlugin : Plugin {
    explicit TrackedPlugin(std::vector<int> &log, int id)
        : log(log)
        , id(id)
    {}
    ~TrackedPlugin() override { log.push_back(id); }
    std::vector<int> &log;
    int id;
};

TEST(PluginRegistrarTest, OneWrapperPerHandleDestroyedWithTheHostRegistrar)
{
    PostQueue queue;
    HostMessenger messenger(queue.poster());
    std::vector<int> destroyed;
    // The count spans the whole process, so the test compares with the value at its start instead
    // of zero.
    const std::size_t before = PluginRegistrar::count();
    {
        HostRegistrar first(messenger);
        HostRegistrar second(messenger);
        PluginRegistrar &a = PluginRegistrar::forHandle(first.handle());
        // The first call for a handle creates the wrapper; later calls and find return that same
        // object.
        EXPECT_EQ(&PluginRegistrar::forHandle(first.handle()), &a);
        EXPECT_EQ(PluginRegistrar::find(first.handle()), &a);
        EXPECT_EQ(a.messenger(), messenger.handle());
        PluginRegistrar &b = PluginRegistrar::forHandle(second.handle());
        EXPECT_NE(&a, &b);
        EXPECT_EQ(PluginRegistrar::count(), before + 2);

        a.addPlugin(std::make_unique<TrackedPlugin>(destroyed, 1));
        a.addPlugin(std::make_unique<TrackedPlugin>(destroyed, 2));
        b.addPlugin(std::make_unique<TrackedPlugin>(destroyed, 3));
        // Two plug-ins of this type were added to a, and the lookup returns the earlier one.
        EXPECT_EQ(a.plugin<TrackedPlugin>()->id, 1);
        // Declared last, destroyed first.
    }
    // The second registrar goes first and takes plug-in 3 with it; then the first one releases its
    // own in reverse order of adding, 2 before 1.
    EXPECT_EQ(destroyed, (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(PluginRegistrar::count(), before);
}

} // namespace
