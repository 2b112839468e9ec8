// The virtual camera presenter: what each push sends, when it sends at all, and that no failure
// reaches its callers. A fake plug-in records the calls; the real one shows the Linux start-up.

#include "fake_plugin.h"
#include "features/camera/virtual_camera.h"
#include "platform/quorvanta_win/channel_host.h"
#include "platform/quorvanta_win/quorvanta_win.h"
#include "quorvanta_win/quorvanta_win_plugin_c_api.h"

#include <QCoro/QCoroTask>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QTest>

#include <functional>
#include <memory>

using namespace quorvanta::embedding;

using Push = std::function<QCoro::Task<>()>;
// Lets a QTest data table carry a call as a column. A row has to hold the call and not its result,
// because the table is built before init() resets the camera and before startCamera() runs;
// pushesSend makes the call once the camera is up.
Q_DECLARE_METATYPE(Push)

namespace {

// The phases of every updateState sent so far.
std::vector<std::string> sentPhases()
{
    // Texts are kept in sending order and repeats are not merged, so comparing the whole list also
    // proves that nothing was sent twice.
    std::vector<std::string> phases;
    for (const FakePlugin::Call &call : FakePlugin::calls()) {
        if (call.method == "updateState") {
            phases.push_back(*call.arguments.find("phase")->getIf<std::string>());
        }
    }
    return phases;
}

} // namespace

// VirtualCamera is used through static calls and keeps its state between tests, so each test gets
// a fresh start from init(): camera reset, plug-in replies and calls reset, new host. Tests that
// need a running camera call startCamera() first; the others rely on it not being started.
class TestVirtualCamera : public QObject
{
    Q_OBJECT

private:
    // Owned here, while QuorvantaWin is handed only the bare pointer, so the host has to stay
    // alive for as long as a test makes calls.
    std::unique_ptr<ChannelHost> host;

    // Registers the camera with a plug-in that supports it, then forgets the start-up's calls.
    void startCamera()
    {
        FakePlugin::setSuccess("isSupported", Value(true));
        FakePlugin::setSuccess("startVirtualCamera", Value(true));
        FakePlugin::setSuccess("updateState", Value(true));
        QCoro::waitFor(VirtualCamera::startIfSupported());
        QVERIFY(VirtualCamera::isStarted());
        FakePlugin::clearCalls();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The log lines the tests expect are debug messages, and QTest::ignoreMessage fails a test
        // whose message never arrives, so the category is switched on before the first test.
        QLoggingCategory::setFilterRules(QStringLiteral("quorvanta.camera.debug=true"));
    }

    void init()
    {
        // Labels, idle flag and start-up state would otherwise leak from one test into the next.
        // For example, unsupportedStaysSilent leaves the idle label at 待機中, while pushesSend
        // expects "Waiting to start".
        VirtualCamera::reset();
        FakePlugin::reset();
        host = std::make_unique<ChannelHost>();
        QVERIFY(host->registerPlugin(&FakePlugin::registerWithRegistrar));
        // Done for every test, because noHostAtAllIsAbsorbed replaces the host with null.
        QuorvantaWin::setChannelHost(host.get());
    }

    void cleanup() { host.reset(); }

    void startIfSupportedRegistersAndShowsIdle()
    {
        FakePlugin::setSuccess("isSupported", Value(true));
        FakePlugin::setSuccess("startVirtualCamera", Value(true));
        QCoro::waitFor(VirtualCamera::startIfSupported());

        QVERIFY(VirtualCamera::isSupported());
        QVERIFY(VirtualCamera::isStarted());
        const auto &calls = FakePlugin::calls();
        // Compared before the indexed reads below: QCOMPARE leaves the test on a mismatch, so
        // calls[1] and calls[2] are known to exist. The order matters as well: ask, register, then
        // show something.
        QCOMPARE(FakePlugin::methods(),
                 (std::vector<std::string>{"isSupported", "startVirtualCamera", "updateState"}));
        QCOMPARE(calls[1].arguments, Value(ValueMap{{"friendlyName", "quorvanta"}}));
        QCOMPARE(calls[2].arguments, stateMap(0, "Waiting to start"));
    }

    // Four answers that all mean no camera. A plain false or null is an ordinary answer and
    // expects no log line; a missing implementation or an error is logged with its cause.
    void unsupportedStaysSilent_data()
    {
        QTest::addColumn<QByteArray>("reply"); // the answer to isSupported
        QTest::addColumn<QString>("log");      // the debug line, if any

        // The column type is QByteArray, while the encoders return byte vectors. The constructor
        // copies the bytes, so the temporary vector may go away once the row is filled.
        const auto bytes = [](const std::vector<std::uint8_t> &v) {
            return QByteArray(reinterpret_cast<const char *>(v.data()),
                              static_cast<qsizetype>(v.size()));
        };
        QTest::newRow("false") << bytes(encodeSuccessReply(Value(false))) << QString();
        QTest::newRow("null") << bytes(encodeSuccessReply(Value())) << QString();
        // An empty reply stands for a method nobody implements, which is different from an encoded
        // null: the null row has bytes and expects no log line.
        QTest::newRow("not implemented")
            << QByteArray()
            << QStringLiteral("仮想カメラの対応を確認できなかった: no "
                              "implementation for isSupported on the channel "
                              "quorvanta_win");
        QTest::newRow("error") << bytes(encodeErrorReply("oops", Value("壊れた"), Value()))
                               << QStringLiteral(
                                      "仮想カメラの対応を確認できなかった: oops: 壊れた");
    }

    void unsupportedStaysSilent()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, log);
        // Sets the raw bytes instead of using setSuccess or setError, so that one test body can
        // play all the rows, the empty reply included.
        FakePlugin::setReply("isSupported", std::vector<std::uint8_t>(reply.begin(), reply.end()));
        // Rows without a log text must skip this, since an expected message that never comes fails
        // the test.
        if (!log.isEmpty()) {
            QTest::ignoreMessage(QtDebugMsg, log.toUtf8().constData());
        }
        QCoro::waitFor(VirtualCamera::startIfSupported());
        QVERIFY(!VirtualCamera::isSupported());
        QVERIFY(!VirtualCamera::isStarted());

        QCoro::waitFor(VirtualCamera::pushIdle());
        QCoro::waitFor(VirtualCamera::pushRunning(QStringLiteral("Appeal"), 5, {}, 0.5));
        QCoro::waitFor(
            VirtualCamera::setLabels(QStringLiteral("待機中"), QStringLiteral("時間です")));
        // The pushes and the label change above added nothing: the question asked at start-up is
        // still the only call.
        QCOMPARE(FakePlugin::methods(), std::vector<std::string>{"isSupported"});
    }

    void noHostAtAllIsAbsorbed()
    {
        QuorvantaWin::setChannelHost(nullptr);
        // Only the start of the line is matched; what follows is the cause of the failure, which
        // this test does not fix.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral(
                                             "^仮想カメラの対応を確認できなかった: ")));
        QCoro::waitFor(VirtualCamera::startIfSupported());
        QVERIFY(!VirtualCamera::isSupported());
        QCoro::waitFor(VirtualCamera::pushIdle()); // nothing to send to, nothing happens
    }

    void startFailureIsAbsorbed_data()
    {
        QTest::addColumn<QByteArray>("reply"); // the answer to startVirtualCamera
        QTest::addColumn<QString>("log");

        const auto bytes = [](const std::vector<std::uint8_t> &v) {
            return QByteArray(reinterpret_cast<const char *>(v.data()),
                              static_cast<qsizetype>(v.size()));
        };
        // Here the code and the message are joined by a space, whereas the line for a failed
        // isSupported puts a colon between them. The texts are compared exactly, so a change to
        // either format has to be made here too.
        QTest::newRow("refused") << bytes(encodeErrorReply(
                                        "start_failed",
                                        Value("仮想カメラを登録できない (0x80070032)"), Value()))
                                 << QStringLiteral("仮想カメラを登録できなかった: start_failed "
                                                   "仮想カメラを登録できない (0x80070032)");
        QTest::newRow("not implemented")
            << QByteArray()
            << QStringLiteral("仮想カメラを登録できなかった: no implementation for "
                              "startVirtualCamera on the channel quorvanta_win");
    }

    void startFailureIsAbsorbed()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, log);
        FakePlugin::setSuccess("isSupported", Value(true));
        FakePlugin::setReply("startVirtualCamera",
                             std::vector<std::uint8_t>(reply.begin(), reply.end()));
        QTest::ignoreMessage(QtDebugMsg, log.toUtf8().constData());
        QCoro::waitFor(VirtualCamera::startIfSupported());

        // The plug-in did answer true to isSupported, yet a failed registration turns the answer
        // back to false. So isSupported() tells whether the camera can be used, not merely what
        // the plug-in replied.
        QVERIFY(!VirtualCamera::isSupported());
        QVERIFY(!VirtualCamera::isStarted());
        QCoro::waitFor(VirtualCamera::pushIdle());
        QCOMPARE(FakePlugin::methods(),
                 (std::vector<std::string>{"isSupported", "startVirtualCamera"}));
    }

    // Each row pairs a push with the full argument map it must produce. The first number is the
    // mode: 0 for idle and summary, 1 running, 2 standby, 3 finished.
    void pushesSend_data()
    {
        QTest::addColumn<Push>("push");
        QTest::addColumn<Value>("expected");

        QTest::newRow("idle") << Push([] { return VirtualCamera::pushIdle(); })
                              << stateMap(0, "Waiting to start");
        // The title travels as the phase, and the list of lines becomes one text joined by line
        // breaks.
        QTest::newRow("summary") << Push([] {
            return VirtualCamera::pushSummary(
                {QStringLiteral("3 appealers"), QStringLiteral("Appeal 1:00")},
                QStringLiteral("Pitch night"));
        }) << stateMap(0, "Pitch night", 0, {}, 0.0, "3 appealers\nAppeal 1:00");
        QTest::newRow("standby") << Push([] {
            return VirtualCamera::pushStandby(QStringLiteral("Appeal"), 60,
                                              QStringLiteral("1 / 3"));
        }) << stateMap(2, "Appeal", 60, "1 / 3");
        QTest::newRow("running") << Push([] {
            return VirtualCamera::pushRunning(QStringLiteral("Appeal"), 10, QStringLiteral("1 / 3"),
                                              0.75);
        }) << stateMap(1, "Appeal", 10, "1 / 3", 0.75);
        // With 0 seconds left the phase name gives way to the finished label, although the mode
        // stays running and the round and progress are sent unchanged.
        QTest::newRow("running, last second") << Push([] {
            return VirtualCamera::pushRunning(QStringLiteral("Appeal"), 0, QStringLiteral("1 / 3"),
                                              1.0);
        }) << stateMap(1, "Time\u2019s up", 0, "1 / 3", 1.0);
        QTest::newRow("finished") << Push([] {
            return VirtualCamera::pushFinished(QStringLiteral("Finished"));
        }) << stateMap(3, "Finished");
        // Texts are cut to the state file's fields before they are sent, never inside a
        // surrogate pair.
        const QString longText(600, QLatin1Char('x'));
        // From 600 characters the title keeps 63 and the body 511. The lambda captures the text by
        // value because it runs after this function has returned.
        QTest::newRow("long texts")
            << Push([longText] { return VirtualCamera::pushSummary({longText}, longText); })
            << stateMap(0, std::string(63, 'x'), 0, {}, 0.0, std::string(511, 'x'));
        // 62 letters plus an emoji of two UTF-16 units make 64 units. A cut after 63 would leave
        // half of the emoji, so the whole pair goes and 62 letters remain.
        const QString pairAtTheCut = QString(62, QLatin1Char('x')) + QStringLiteral("😀");
        QTest::newRow("surrogate pair at the cut")
            << Push([pairAtTheCut] { return VirtualCamera::pushSummary({}, pairAtTheCut); })
            << stateMap(0, std::string(62, 'x'), 0, {}, 0.0, {});
    }

    void pushesSend()
    {
        QFETCH(Push, push);
        QFETCH(Value, expected);
        startCamera();
        QCoro::waitFor(push());
        // One push makes exactly one call; this also guards the read of calls()[0] below.
        QCOMPARE(FakePlugin::methods(), std::vector<std::string>{"updateState"});
        QCOMPARE(FakePlugin::calls()[0].arguments, expected);
    }

    void nothingIsSentBeforeStartUp()
    {
        QCoro::waitFor(VirtualCamera::pushIdle());
        QCoro::waitFor(VirtualCamera::pushStandby(QStringLiteral("Appeal"), 60, {}));
        QCoro::waitFor(VirtualCamera::pushFinished(QStringLiteral("Finished")));
        QVERIFY(FakePlugin::calls().empty());
    }

    void setLabelsResendsOnlyTheIdleDisplay()
    {
        startCamera();
        QCoro::waitFor(VirtualCamera::pushIdle());
        QCoro::waitFor(
            VirtualCamera::setLabels(QStringLiteral("待機中"), QStringLiteral("時間です")));
        QCoro::waitFor(
            VirtualCamera::setLabels(QStringLiteral("待機中"), QStringLiteral("時間です")));
        // Three calls, two entries: the second setLabels repeats the labels already in use, so it
        // sends nothing.
        QCOMPARE(sentPhases(), (std::vector<std::string>{"Waiting to start", "待機中"}));

        // Idle mode, but not the idle display: a label change leaves it alone.
        FakePlugin::clearCalls();
        QCoro::waitFor(VirtualCamera::pushSummary({QStringLiteral("3 appealers")},
                                                  QStringLiteral("Pitch night")));
        QCoro::waitFor(VirtualCamera::setLabels(QStringLiteral("Waiting to start"),
                                                QStringLiteral("Time\u2019s up")));
        QCOMPARE(sentPhases(), std::vector<std::string>{"Pitch night"});

        // The new finished label shows at the end of a phase; idle shown again after a session.
        FakePlugin::clearCalls();
        // The labels are back to English from the step before, so 0 seconds sends "Time’s up".
        // pushIdle then makes idle the current display again, and that is why the last label
        // change is resent while the one after the summary was not.
        QCoro::waitFor(VirtualCamera::pushRunning(QStringLiteral("Appeal"), 0, {}, 1.0));
        QCoro::waitFor(VirtualCamera::pushIdle());
        QCoro::waitFor(
            VirtualCamera::setLabels(QStringLiteral("待機中"), QStringLiteral("時間です")));
        QCOMPARE(sentPhases(),
                 (std::vector<std::string>{"Time\u2019s up", "Waiting to start", "待機中"}));
    }

    void labelsChosenBeforeStartUpAreUsed()
    {
        // The idle flag is kept even while nothing is sent.
        QCoro::waitFor(VirtualCamera::pushIdle());
        QCoro::waitFor(
            VirtualCamera::setLabels(QStringLiteral("待機中"), QStringLiteral("時間です")));
        // Idle is the current display and its label has just changed, which would cause a resend
        // on a started camera. Before start-up the label is only stored.
        QVERIFY(FakePlugin::calls().empty());
        QCOMPARE(VirtualCamera::idleLabel(), QStringLiteral("待機中"));
        startCamera();
        QCoro::waitFor(VirtualCamera::pushIdle());
        QCOMPARE(sentPhases(), std::vector<std::string>{"待機中"});
    }

    void failedUpdatesAreLoggedAndTheNextPushGoesOut()
    {
        startCamera();
        FakePlugin::setError("updateState", "bad_args", Value("引数が無い"));
        QTest::ignoreMessage(QtDebugMsg, "仮想カメラの更新に失敗: bad_args: 引数が無い");
        QCoro::waitFor(VirtualCamera::pushRunning(QStringLiteral("Appeal"), 9, {}, 0.1));

        // The call itself succeeds, but a reply of false still counts as a failed update and gets
        // its own log text.
        FakePlugin::setSuccess("updateState", Value(false));
        QTest::ignoreMessage(QtDebugMsg, "仮想カメラの更新に失敗: 状態ファイルを書けなかった");
        QCoro::waitFor(VirtualCamera::pushRunning(QStringLiteral("Appeal"), 8, {}, 0.2));

        FakePlugin::setSuccess("updateState", Value(true));
        QCoro::waitFor(VirtualCamera::pushRunning(QStringLiteral("Appeal"), 7, {}, 0.3));
        // All three pushes reached the plug-in, so a failure neither stops the camera nor holds
        // back later updates.
        QCOMPARE(FakePlugin::calls().size(), 3u);
        QVERIFY(VirtualCamera::isStarted());
    }

    void pushesInFlightArriveInOrder()
    {
        startCamera();
        // The screen does not wait for its pushes.
        for (int seconds = 5; seconds > 0; --seconds) {
            // The returned task is dropped on purpose. A QCoro task starts running when it is
            // called and goes on without its handle, so five pushes may be under way when
            // pushFinished is called.
            VirtualCamera::pushRunning(QStringLiteral("Appeal"), seconds, {}, 0.0);
        }
        QCoro::waitFor(VirtualCamera::pushFinished(QStringLiteral("Finished")));
        std::vector<int> remaining;
        for (const FakePlugin::Call &call : FakePlugin::calls()) {
            remaining.push_back(*call.arguments.find("remainingSec")->getIf<std::int32_t>());
        }
        // The closing 0 comes from pushFinished. If it overtook a running push, the camera would
        // be left showing an old countdown after the end.
        QCOMPARE(remaining, (std::vector<int>{5, 4, 3, 2, 1, 0}));
    }

    void realPlugInWithoutCameraDeviceHasNoCamera()
    {
        // Whatever this machine has, the camera named here cannot exist.
        qputenv("QUORVANTA_CAMERA_DEVICE", "/nonexistent/quorvanta/camera");
        // A second host that holds only the real plug-in. Making it the current one takes the fake
        // out of the path, so the answer comes from real device detection.
        ChannelHost real;
        QVERIFY(real.registerPlugin(&QuorvantaWinPluginCApiRegisterWithRegistrar));
        QuorvantaWin::setChannelHost(&real);
        QCoro::waitFor(VirtualCamera::startIfSupported());
        QVERIFY(!VirtualCamera::isSupported());
        QVERIFY(!VirtualCamera::isStarted());
        qunsetenv("QUORVANTA_CAMERA_DEVICE");
    }
};

// No window or screen is needed, only an event loop for QCoro::waitFor to run the coroutines on.
QTEST_GUILESS_MAIN(TestVirtualCamera)
#include "tst_virtual_camera.moc"
