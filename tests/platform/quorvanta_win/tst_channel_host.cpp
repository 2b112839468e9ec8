// The Qt end of the plug-in channels: delivery through the event loop, reply decoding, and
// teardown order, with a fake plug-in registered through the registrar C API.

#include "fake_plugin.h"
#include "platform/quorvanta_win/channel_host.h"

#include <QCoro/QCoroTask>
#include <QTest>

#include <memory>

using namespace quorvanta::embedding;

namespace {

// Test columns carry encoded bytes as QByteArray, while the codec works with vectors; this and
// vectorOf copy between the two.
QByteArray bytesOf(const std::vector<std::uint8_t> &bytes)
{
    return QByteArray(reinterpret_cast<const char *>(bytes.data()),
                      static_cast<qsizetype>(bytes.size()));
}

std::vector<std::uint8_t> vectorOf(const QByteArray &bytes)
{
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

} // namespace

// Every test gets a fresh host and a freshly reset fake plug-in. Calls leave through the host,
// reach the plug-in when the event loop runs, and come back as a ChannelReply.
class TestChannelHost : public QObject
{
    Q_OBJECT

private:
    // Held by pointer so that a test can destroy the host in the middle of its run.
    std::unique_ptr<ChannelHost> host;

    // Sends one call to the fake plug-in's channel and runs the event loop until the reply is
    // there. Tests that look at the time before delivery, or keep several calls open, use
    // invokeMethod directly.
    ChannelReply call(const QString &method, const Value &arguments = Value())
    {
        return QCoro::waitFor(
            host->invokeMethod(QStringLiteral("quorvanta_win"), method, arguments));
    }

private Q_SLOTS:
    void init()
    {
        // Destroying the previous test's host raised the teardown count, so the reset is needed
        // for a test that expects exactly 1.
        FakePlugin::reset();
        host = std::make_unique<ChannelHost>();
        QVERIFY(host->registerPlugin(&FakePlugin::registerWithRegistrar));
    }

    // Runs after a failed test too. Where the test has already destroyed the host, the pointer is
    // null and nothing happens.
    void cleanup() { host.reset(); }

    void repliesAreDecoded_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<ChannelReply::Kind>("kind");
        QTest::addColumn<QByteArray>("result"); // encoded value, success only
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message"); // "<none>" when the reply carries none

        // Mixes an integer, a string and a map holding a double, so that decoding has to go down
        // into nested containers.
        const Value nested(ValueList{Value(1), Value("x"), Value(ValueMap{{"k", 2.5}})});
        QTest::newRow("success") << bytesOf(encodeSuccessReply(nested))
                                 << ChannelReply::Kind::success << bytesOf(encodeValue(nested))
                                 << QString() << QStringLiteral("<none>");
        QTest::newRow("success null")
            << bytesOf(encodeSuccessReply(Value())) << ChannelReply::Kind::success
            << bytesOf(encodeValue(Value())) << QString() << QStringLiteral("<none>");
        QTest::newRow("error with message")
            << bytesOf(encodeErrorReply("bad_args", Value("path が無い"), Value()))
            << ChannelReply::Kind::error << QByteArray() << QStringLiteral("bad_args")
            << QStringLiteral("path が無い");
        QTest::newRow("error without message")
            << bytesOf(encodeErrorReply("start_failed", Value(), Value()))
            << ChannelReply::Kind::error << QByteArray() << QStringLiteral("start_failed")
            << QStringLiteral("<none>");
        // No bytes at all is how a plug-in says that it does not know the method.
        QTest::newRow("not implemented") << QByteArray() << ChannelReply::Kind::notImplemented
                                         << QByteArray() << QString() << QStringLiteral("<none>");
        // The length is given because the literal contains zero bytes; without it QByteArray would
        // stop at the first one and the row would turn into an empty reply.
        QTest::newRow("truncated")
            << QByteArray("\x00\x06\x05\x00", 4) << ChannelReply::Kind::malformed << QByteArray()
            << QString() << QStringLiteral("<none>");
        QTest::newRow("unknown envelope")
            << QByteArray("\x07\x00", 2) << ChannelReply::Kind::malformed << QByteArray()
            << QString() << QStringLiteral("<none>");
    }

    void repliesAreDecoded()
    {
        QFETCH(QByteArray, reply);
        QFETCH(ChannelReply::Kind, kind);
        QFETCH(QByteArray, result);
        QFETCH(QString, code);
        QFETCH(QString, message);

        // The bytes go in unchanged, which is what lets the broken replies reach the host's
        // decoder.
        FakePlugin::setReply("isSupported", vectorOf(reply));
        const ChannelReply answer = call(QStringLiteral("isSupported"));
        QCOMPARE(answer.kind, kind);
        // Only a success carries a result. It is encoded again and compared as bytes, so value
        // types count as well as contents.
        if (kind == ChannelReply::Kind::success) {
            QCOMPARE(bytesOf(encodeValue(answer.result)), result);
        }
        QCOMPARE(answer.code, code);
        QCOMPARE(answer.message.value_or(QStringLiteral("<none>")), message);
        // Holds in both directions: a malformed reply must name its decode error, and every other
        // kind must have none.
        QCOMPARE(answer.decodeError != DecodeError::none, kind == ChannelReply::Kind::malformed);
    }

    void callsTravelThroughTheEventLoop()
    {
        // 1 << 40 is 1099511627776, too large for 32 bits, so the row fails if the integer is
        // narrowed on the way. The cast comes before the shift so that the shift itself is done in
        // 64 bits.
        const Value arguments(ValueMap{{"path", "/tmp/a.wav"},
                                       {"n", std::int64_t(1) << 40},
                                       {"list", ValueList{Value(true), Value()}}});
        auto task = host->invokeMethod(QStringLiteral("quorvanta_win"), QStringLiteral("playCue"),
                                       arguments);
        // Never delivered from inside the sender's call.
        QVERIFY(FakePlugin::calls().empty());
        // The first run of the event loop since the call was made, so delivery and reply both
        // happen in here.
        const ChannelReply reply = QCoro::waitFor(task);
        QCOMPARE(reply.kind, ChannelReply::Kind::success);
        QCOMPARE(FakePlugin::calls().size(), 1u);
        QCOMPARE(FakePlugin::calls()[0].method, std::string("playCue"));
        QCOMPARE(FakePlugin::calls()[0].arguments, arguments);
    }

    // Both calls are open at once and the second is awaited first. The first reply must wait for
    // its own task and not go to whichever caller asks next, while the plug-in still sees the
    // calls in the order they were sent.
    void overlappingCallsGetTheirOwnReplies()
    {
        FakePlugin::setSuccess("isSupported", Value("first"));
        FakePlugin::setSuccess("stopRecording", Value("second"));
        auto first = host->invokeMethod(QStringLiteral("quorvanta_win"),
                                        QStringLiteral("isSupported"), Value());
        auto second = host->invokeMethod(QStringLiteral("quorvanta_win"),
                                         QStringLiteral("stopRecording"), Value());
        const ChannelReply secondReply = QCoro::waitFor(second);
        const ChannelReply firstReply = QCoro::waitFor(first);
        QCOMPARE(firstReply.result, Value("first"));
        QCOMPARE(secondReply.result, Value("second"));
        QCOMPARE(FakePlugin::methods(), (std::vector<std::string>{"isSupported", "stopRecording"}));
    }

    // A channel nobody listens on answers like an unknown method instead of leaving the caller
    // waiting, and the plug-in on the other channel sees nothing. A null registration function is
    // refused with false.
    void aChannelWithoutPlugInIsNotImplemented()
    {
        const ChannelReply reply = QCoro::waitFor(host->invokeMethod(
            QStringLiteral("other_channel"), QStringLiteral("isSupported"), Value()));
        QCOMPARE(reply.kind, ChannelReply::Kind::notImplemented);
        QVERIFY(FakePlugin::calls().empty());
        QVERIFY(!host->registerPlugin(nullptr));
    }

    // The event loop has not run when the host goes, so the call was never delivered. Its task
    // must still finish, as notImplemented; otherwise the waitFor below would not return.
    void destroyingTheHostAnswersWaitingCalls()
    {
        auto waiting = host->invokeMethod(QStringLiteral("quorvanta_win"),
                                          QStringLiteral("isSupported"), Value());
        // The plug-in is torn down while the messenger can still take its last calls; under the
        // sanitizers a messenger destroyed first is a use after free here.
        host.reset();
        QCOMPARE(FakePlugin::teardowns(), 1);
        const ChannelReply reply = QCoro::waitFor(waiting);
        QCOMPARE(reply.kind, ChannelReply::Kind::notImplemented);
        QVERIFY(FakePlugin::calls().empty());
    }
};

// No window is needed, but the core application object this creates is: the calls depend on its
// event loop.
QTEST_GUILESS_MAIN(TestChannelHost)
#include "tst_channel_host.moc"
