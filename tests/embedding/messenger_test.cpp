/*
 * Checks how the host's messenger carries messages to a plug-in's C callback and brings the
 * answers back. Sending and answering both only post a task to a PostQueue, so a test decides with
 * runOne and runAll how far a message has travelled and can look at the state in between. Receiver
 * plays the plug-in, and the fixture collects the reply bytes. The last test covers the registrar
 * handle that gives a plug-in its messenger.
 */
#include "channel_test_support.h"

#include "quorvanta/embedding/host_messenger.h"

#include <gtest/gtest.h>

using namespace quorvanta::embedding;
using quorvanta::embedding::testing::PostQueue;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Records what arrives on a channel and optionally answers at once.
struct Receiver {
    int calls = 0;
    Bytes lastMessage;
    // Kept so that a test can answer after the callback has returned, with answer set to false.
    const QvMessageResponseHandle *lastHandle = nullptr;
    bool answer = true;
    Bytes reply{0x00, 0x01};

    static void callback(QvMessengerRef messenger, const QvMessage *m, void *userData)
    {
        // The C callback carries no object, so the Receiver travels as userData and has to outlive
        // its registration.
        auto *self = static_cast<Receiver *>(userData);
        ++self->calls;
        // Copies the bytes, so the test can inspect them after the callback without relying on the
        // message buffer.
        self->lastMessage.assign(m->message, m->message + m->message_size);
        self->lastHandle = m->response_handle;
        EXPECT_EQ(m->struct_size, sizeof(QvMessage));
        if (self->answer) {
            EXPECT_TRUE(QvMessengerSendResponse(messenger, m->response_handle, self->reply.data(),
                                                self->reply.size()));
        }
    }
};

struct MessengerTest : ::testing::Test {
    // Declared before the messenger, which posts through it; members are destroyed in reverse, so
    // the queue goes last.
    PostQueue queue;
    HostMessenger messenger{queue.poster()};
    Receiver receiver;
    std::vector<Bytes> replies;

    void send(const char *channel, Bytes message = {0x00})
    {
        messenger.send(channel, std::move(message),
                       [this](Bytes reply) { replies.push_back(std::move(reply)); });
    }
};

TEST_F(MessengerTest, DeliveryAndReplyAreAlwaysPosted)
{
    QvMessengerSetCallback(messenger.handle(), "c", &Receiver::callback, &receiver);
    send("c", Bytes{0x06, 1, 0, 0, 0, 'x'});
    // Nothing happens inside the sender's call.
    EXPECT_EQ(receiver.calls, 0);
    ASSERT_EQ(queue.size(), 1u);

    // The plug-in answers inside its callback; the reply still waits for its own task.
    queue.runOne();
    EXPECT_EQ(receiver.calls, 1);
    EXPECT_EQ(receiver.lastMessage, (Bytes{0x06, 1, 0, 0, 0, 'x'}));
    EXPECT_TRUE(replies.empty());
    ASSERT_EQ(queue.size(), 1u);

    queue.runAll();
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0], (Bytes{0x00, 0x01}));
    EXPECT_EQ(messenger.pendingReplies(), 0u);
}

TEST_F(MessengerTest, ChannelWithoutCallbackIsAnsweredNotImplemented)
{
    QvMessengerSetCallback(messenger.handle(), "c", &Receiver::callback, &receiver);
    send("other");
    // A callback removed after sending but before delivery counts as none.
    send("c");
    // The callback is looked up at delivery, not at sending, so the message already queued for c
    // finds none.
    QvMessengerSetCallback(messenger.handle(), "c", nullptr, nullptr);
    queue.runAll();
    EXPECT_EQ(receiver.calls, 0);
    ASSERT_EQ(replies.size(), 2u);
    // Empty reply bytes are the envelope for not implemented.
    EXPECT_TRUE(replies[0].empty());
    EXPECT_TRUE(replies[1].empty());
}

TEST_F(MessengerTest, EachMessageIsAnsweredExactlyOnce)
{
    receiver.answer = false;
    QvMessengerSetCallback(messenger.handle(), "c", &Receiver::callback, &receiver);
    send("c");
    send("c");
    queue.runAll();
    ASSERT_EQ(receiver.calls, 2);
    // Both deliveries have run, so this is the handle of the second message; the first stays
    // unanswered throughout.
    const QvMessageResponseHandle *second = receiver.lastHandle;

    const std::uint8_t reply[] = {0x00, 0x00};
    EXPECT_TRUE(QvMessengerSendResponse(messenger.handle(), second, reply, sizeof reply));
    // The first answer used up the handle. Repeats are refused, even an empty one, and must not
    // queue another reply.
    EXPECT_FALSE(QvMessengerSendResponse(messenger.handle(), second, reply, sizeof reply));
    EXPECT_FALSE(QvMessengerSendResponse(messenger.handle(), second, nullptr, 0));
    // A handle the messenger never gave out, or another messenger's handle.
    HostMessenger otherMessenger(queue.poster());
    EXPECT_FALSE(QvMessengerSendResponse(otherMessenger.handle(), second, reply, sizeof reply));
    EXPECT_FALSE(QvMessengerSendResponse(nullptr, second, reply, sizeof reply));
    // Bytes announced without a buffer are refused and leave the message waiting.
    EXPECT_EQ(messenger.pendingReplies(), 1u);
    queue.runAll();
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0], (Bytes{0x00, 0x00}));
}

TEST_F(MessengerTest, UnansweredMessagesGetNotImplementedWhenTheMessengerGoes)
{
    // Lives outside the inner block, so its tasks can still run after the messenger has been
    // destroyed.
    PostQueue laterQueue;
    std::vector<Bytes> lateReplies;
    {
        HostMessenger shortLived(laterQueue.poster());
        receiver.answer = false;
        QvMessengerSetCallback(shortLived.handle(), "c", &Receiver::callback, &receiver);
        shortLived.send("c", {0x00}, [&](Bytes r) { lateReplies.push_back(std::move(r)); });
        shortLived.send("c", {0x00}, [&](Bytes r) { lateReplies.push_back(std::move(r)); });
        laterQueue.runOne(); // the first is delivered and left unanswered
    }
    // The second delivery task finds the messenger gone and does nothing.
    laterQueue.runAll();
    EXPECT_EQ(receiver.calls, 1);
    // Two replies for one delivery: the sender hears back both for the message left unanswered and
    // for the one that was not delivered.
    ASSERT_EQ(lateReplies.size(), 2u);
    EXPECT_TRUE(lateReplies[0].empty());
    EXPECT_TRUE(lateReplies[1].empty());
}

// The destruction handler is a lambda without captures passed to a C function, so it reports
// through globals.
QvPluginRegistrarRef destroyedRegistrar = nullptr;
int destructionCalls = 0;

TEST_F(MessengerTest, RegistrarGivesItsMessengerAndReportsItsDestruction)
{
    // Globals keep their values between runs in one process, so the test resets them first.
    destroyedRegistrar = nullptr;
    destructionCalls = 0;
    QvPluginRegistrarRef handle = nullptr;
    {
        HostRegistrar registrar(messenger);
        handle = registrar.handle();
        EXPECT_EQ(QvPluginRegistrarGetMessenger(handle), messenger.handle());
        QvPluginRegistrarSetDestructionHandler(handle, [](QvPluginRegistrarRef r) {
            destroyedRegistrar = r;
            ++destructionCalls;
        });
        EXPECT_EQ(destructionCalls, 0);
    }
    EXPECT_EQ(destructionCalls, 1);
    // The registrar is gone by now; the handle is merely compared as a pointer.
    EXPECT_EQ(destroyedRegistrar, handle);
    EXPECT_EQ(QvPluginRegistrarGetMessenger(nullptr), nullptr);
}

} // namespace
