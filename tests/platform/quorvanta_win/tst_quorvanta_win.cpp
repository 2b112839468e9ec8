// The plug-in client against the real plug-in library, registered through ChannelHost as the
// host program registers it (audio against a private PulseAudio daemon), and against a fake
// plug-in for the replies the real one never sends.

#include "fake_plugin.h"
#include "platform/quorvanta_win/channel_host.h"
#include "platform/quorvanta_win/quorvanta_win.h"
#include "quorvanta_win/quorvanta_win_plugin_c_api.h"

#ifdef QUORVANTA_PULSE_DAEMON
#include "plugin/audio/pulse_daemon.h"
#endif

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <cstring>
#include <memory>
#include <string>

using namespace quorvanta::embedding;

// Checks the client by awaiting its coroutine calls with QCoro::waitFor and comparing the outcome,
// which holds either a value or a typed error. Before a test runs, init() clears the fake plug-in
// and installs a new ChannelHost; the test then registers the real or the fake plug-in on it, or
// leaves it empty, and only then makes calls. Tests on the real plug-in look at real effects such
// as a state file or a recording. Tests on the fake set a reply first and then inspect the decoded
// result or the arguments it recorded. The metatype declarations and toString() overloads let the
// result types serve as data columns and appear in failure messages.
Q_DECLARE_METATYPE(RecordResult)
Q_DECLARE_METATYPE(AudioOutput)

char *toString(const RecordResult &r)
{
    // QCOMPARE prints this text when two results differ. QTest::toString() returns a newly
    // allocated string, which the test framework frees.
    return QTest::toString(QStringLiteral("RecordResult(ok %1, seconds %2, remotePeak %3, micPeak "
                                          "%4, micOk %5)")
                               .arg(r.ok)
                               .arg(r.seconds)
                               .arg(r.remotePeak)
                               .arg(r.micPeak)
                               .arg(r.micOk));
}

char *toString(const AudioOutput &o)
{
    // The id and name go in through one arg() call, so a "%2" inside the id is not taken for a
    // marker. The flag prints as 1 or 0.
    return QTest::toString(
        QStringLiteral("AudioOutput(%1, %2, %3)").arg(o.id, o.name).arg(o.isDefault));
}

namespace {

// The state file the plug-in writes for the camera's media source.
struct StateFile {
    // The accessors below do not check ranges, so a caller must compare the size first. The offset
    // plus the width of the field has to stay within these bytes.
    QByteArray bytes;

    quint32 u32(int offset) const { return qFromLittleEndian<quint32>(bytes.constData() + offset); }
    qint32 i32(int offset) const { return qFromLittleEndian<qint32>(bytes.constData() + offset); }
    // Goes through u32() so that the byte order is settled on the integer, then copies the bits. A
    // memcpy is the defined way to reinterpret them; a pointer cast would break the aliasing
    // rules.
    float f32(int offset) const
    {
        const quint32 raw = u32(offset);
        float value;
        std::memcpy(&value, &raw, sizeof value);
        return value;
    }
    // Reads a fixed field of UTF-16 code units and stops at the first zero unit, or at the end of
    // a field that is completely full. With offset 152 and 64 units it covers bytes 152 to 279,
    // two bytes a unit.
    QString text(int offset, int units) const
    {
        QString result;
        for (int i = 0; i < units; ++i) {
            const auto unit = qFromLittleEndian<quint16>(bytes.constData() + offset + 2 * i);
            if (unit == 0) {
                break;
            }
            result.append(QChar(unit));
        }
        return result;
    }
};

// Runs one operation and gives its failure, or nothing when it succeeded.
std::optional<QuorvantaWinError> failureOf(const QString &operation)
{
    // Generic because the operations return different value types; it needs only the test for
    // success and an error() that converts to QuorvantaWinError.
    auto fails = [](const auto &outcome) -> std::optional<QuorvantaWinError> {
        if (outcome) {
            return std::nullopt;
        }
        return outcome.error();
    };
    if (operation == QLatin1String("isSupported")) {
        return fails(QCoro::waitFor(QuorvantaWin::isSupported()));
    }
    if (operation == QLatin1String("startVirtualCamera")) {
        const auto outcome = QCoro::waitFor(QuorvantaWin::startVirtualCamera());
        if (outcome) {
            return std::nullopt;
        }
        // The camera start has a variant as its error, so it cannot go through fails(). Only the
        // QuorvantaWinError alternative can be returned as it is.
        if (const auto *error = std::get_if<QuorvantaWinError>(&outcome.error())) {
            return *error;
        }
        // The other alternative is turned into a pluginError, so a caller that expects
        // notImplemented fails on the kind and does not mistake a refusal by the plug-in for a
        // missing one.
        return QuorvantaWinError{
            QuorvantaWinError::Kind::pluginError, operation, QStringLiteral("<exception>"), {}};
    }
    if (operation == QLatin1String("updateState")) {
        // The arguments here and below are mere fillers: the caller looks at the failure, not at
        // what was sent.
        return fails(QCoro::waitFor(QuorvantaWin::updateState(1, {}, 0, {}, 0.0, {})));
    }
    if (operation == QLatin1String("playCue")) {
        return fails(QCoro::waitFor(QuorvantaWin::playCue(QStringLiteral("/a.wav"), {})));
    }
    if (operation == QLatin1String("startRecording")) {
        return fails(QCoro::waitFor(QuorvantaWin::startRecording(QStringLiteral("/a.wav"))));
    }
    if (operation == QLatin1String("stopRecording")) {
        return fails(QCoro::waitFor(QuorvantaWin::stopRecording()));
    }
    if (operation == QLatin1String("listAudioOutputs")) {
        return fails(QCoro::waitFor(QuorvantaWin::listAudioOutputs()));
    }
    // A name added to allOperations without a branch above ends the test run here instead of
    // passing unnoticed.
    qFatal("unknown operation");
}

// These strings do double duty: failureOf() dispatches on them, and the test compares them with
// the method name in the error. They must therefore match the names the client reports.
const QStringList allOperations = {
    QStringLiteral("isSupported"),      QStringLiteral("startVirtualCamera"),
    QStringLiteral("updateState"),      QStringLiteral("playCue"),
    QStringLiteral("startRecording"),   QStringLiteral("stopRecording"),
    QStringLiteral("listAudioOutputs"),
};

} // namespace

// QTest finds the private slots by introspection. It runs initTestCase() and cleanupTestCase()
// once, and init() and cleanup() around each test function, or around each row where a _data()
// slot supplies rows. State that must not leak between rows therefore belongs in init().
class TestQuorvantaWin : public QObject
{
    Q_OBJECT

private:
#ifdef QUORVANTA_PULSE_DAEMON
    // Shared by the whole run, unlike the host. It is null when the daemon is not installed or did
    // not start.
    std::unique_ptr<quorvanta_win::test::PulseDaemon> pulse;
#endif
    // The reason shown when a test that needs audio is skipped. This initial text stands in builds
    // without the daemon support; otherwise initTestCase() may replace it.
    std::string pulseError = "no private PulseAudio daemon on this platform";
    // Owns the host, while the client is given just a raw pointer to it in init().
    std::unique_ptr<ChannelHost> host;

    void useRealPlugin()
    {
        // Needs the host made by init(), and must come before the first call in a test, since a
        // call on a host with nothing registered ends in notImplemented.
        QVERIFY(host->registerPlugin(&QuorvantaWinPluginCApiRegisterWithRegistrar));
    }
    void useFakePlugin()
    {
        QVERIFY(host->registerPlugin(&FakePlugin::registerWithRegistrar));
    }

    // Tests that need sound ask this first and skip on false, so a machine without a daemon does
    // not report failures.
    bool pulseRunning() const
    {
#ifdef QUORVANTA_PULSE_DAEMON
        return pulse != nullptr;
#else
        return false;
#endif
    }

private Q_SLOTS:
    void initTestCase()
    {
#ifdef QUORVANTA_PULSE_DAEMON
        if (quorvanta_win::test::PulseDaemon::binaryAvailable()) {
            pulse = std::make_unique<quorvanta_win::test::PulseDaemon>();
            // A daemon that fails to start does not fail the run. Dropping the object makes
            // pulseRunning() false, and only the audio tests are skipped.
            if (!pulse->start(pulseError)) {
                pulse.reset();
            }
        } else {
            pulseError = "pulseaudio is not installed";
        }
#endif
    }

    void cleanupTestCase()
    {
#ifdef QUORVANTA_PULSE_DAEMON
        pulse.reset();
#endif
    }

    void init()
    {
        // The fake keeps its replies and recorded calls in static state. Without this reset,
        // calls().at(0) in a later test could be a call from an earlier one.
        FakePlugin::reset();
        host = std::make_unique<ChannelHost>();
        QuorvantaWin::setChannelHost(host.get());
    }

    void cleanup()
    {
        // Destroying the host must also clear the client's pointer to it, or the client would be
        // left with a dangling one. The next line checks this after each test, and it holds as
        // well for rows that set the pointer to null themselves.
        host.reset();
        QCOMPARE(QuorvantaWin::channelHost(), nullptr);
    }

    // --- the real plug-in ---

    void realListsTheDaemonsOutputs()
    {
        if (!pulseRunning()) {
            QSKIP(pulseError.c_str());
        }
        useRealPlugin();
        const auto outputs = QCoro::waitFor(QuorvantaWin::listAudioOutputs());
        // The message expression may be evaluated even when the check passes, so the conditional
        // keeps error() from being called on a successful outcome.
        QVERIFY2(outputs, qPrintable(outputs ? QString() : outputs.error().toString()));
        // The comparison covers the order as well as the contents, with the default output first.
        const QList<AudioOutput> expected = {
            {QStringLiteral("speakers"), QStringLiteral("Speakers"), true},
            {QStringLiteral("cable"), QStringLiteral("Cable"), false},
        };
        QCOMPARE(outputs.value(), expected);
    }

    void realCameraIsUnavailableOnLinux()
    {
        useRealPlugin();
        // Being unsupported is an ordinary answer, a success holding false. Only the attempt to
        // start the camera below is an error.
        const auto supported = QCoro::waitFor(QuorvantaWin::isSupported());
        QVERIFY(supported);
        QCOMPARE(supported.value(), false);

        const auto started = QCoro::waitFor(QuorvantaWin::startVirtualCamera());
        QVERIFY(!started);
        // A refusal by the plug-in itself arrives as QuorvantaWinException, the other alternative
        // being QuorvantaWinError. get_if gives null for the wrong one, which the next check turns
        // into a test failure.
        const auto *refused = std::get_if<QuorvantaWinException>(&started.error());
        QVERIFY(refused);
        QCOMPARE(refused->code, QStringLiteral("start_failed"));
        QCOMPARE(refused->message, QStringLiteral("仮想カメラを登録できない (0x80070032)"));
        QCOMPARE(refused->toString(), QStringLiteral("QuorvantaWinException(start_failed): "
                                                     "仮想カメラを登録できない (0x80070032)"));
        QCOMPARE(cameraStartErrorText(started.error()), refused->toString());
    }

    // The mode has to reach the file unchanged, so each value is written and read back on its own.
    void realUpdateStateWritesTheStateFile_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("idle") << 0;
        QTest::newRow("running") << 1;
        QTest::newRow("standby") << 2;
        QTest::newRow("finished") << 3;
    }

    void realUpdateStateWritesTheStateFile()
    {
        QFETCH(int, mode);
        QTemporaryDir publicDir;
        QVERIFY(publicDir.isValid());
        // The plug-in takes the folder for its state file from this variable, so it is pointed at
        // a temporary one. The guard below puts the old value back even when a failed check
        // returns from the test early.
        const QByteArray oldPublic = qgetenv("PUBLIC");
        qputenv("PUBLIC", QFile::encodeName(publicDir.path()));
        auto restore = qScopeGuard([&] { qputenv("PUBLIC", oldPublic); });
        useRealPlugin();

        const auto written = QCoro::waitFor(
            QuorvantaWin::updateState(mode, QStringLiteral("アピール"), 42, QStringLiteral("2 / 5"),
                                      0.25, QStringLiteral("Pitch night\n3 appealers")));
        QVERIFY(written);
        QCOMPARE(written.value(), std::optional<bool>(true));

        QFile file(publicDir.filePath(QStringLiteral("quorvanta_vcam_state_v2.bin")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const StateFile state{file.readAll()};
        // The later offsets rest on this size. Text fields of 64, 64 and 512 units start at 24,
        // 152 and 280: 24 + 128 = 152, 152 + 128 = 280, and 280 + 1024 = 1304, where a last 4-byte
        // value brings the total to 1308.
        QCOMPARE(state.bytes.size(), 1308);
        QCOMPARE(state.bytes.left(4), QByteArray("QRVA"));
        QCOMPARE(state.u32(8), 1u);
        QCOMPARE(state.u32(1304), 1u);
        QCOMPARE(state.i32(12), 42);
        // The client takes a double and the file holds a float. 0.25 is exact in both, so an exact
        // comparison works; a value such as 0.1 would be rounded.
        QCOMPARE(state.f32(16), 0.25f);
        QCOMPARE(state.i32(20), mode);
        QCOMPARE(state.text(24, 64), QStringLiteral("アピール"));
        QCOMPARE(state.text(152, 64), QStringLiteral("2 / 5"));
        QCOMPARE(state.text(280, 512), QStringLiteral("Pitch night\n3 appealers"));
    }

    void realUpdateStateReportsAnUnwrittenFile()
    {
        QTemporaryDir parent;
        const QByteArray oldPublic = qgetenv("PUBLIC");
        // The folder is named but never created, so the plug-in has no place to write the file.
        qputenv("PUBLIC", QFile::encodeName(parent.filePath(QStringLiteral("missing"))));
        auto restore = qScopeGuard([&] { qputenv("PUBLIC", oldPublic); });
        useRealPlugin();

        const auto written =
            QCoro::waitFor(QuorvantaWin::updateState(0, QStringLiteral("Idle"), 0, {}, 0.0, {}));
        QVERIFY(written); // not a failure of the call: the answer says the file was not written
        QCOMPARE(written.value(), std::optional<bool>(false));
    }

    void realArgumentErrorsPassThrough()
    {
        useRealPlugin();
        // The client does not reject an empty path itself; the plug-in does, and its code and
        // message must come through untouched.
        const auto cue = QCoro::waitFor(QuorvantaWin::playCue(QString(), QString()));
        QVERIFY(!cue);
        QCOMPARE(cue.error().kind, QuorvantaWinError::Kind::pluginError);
        QCOMPARE(cue.error().code, QStringLiteral("bad_args"));
        QCOMPARE(cue.error().message, QStringLiteral("path が無い"));
        // For a plug-in error the text is the code, a colon and the message.
        QCOMPARE(cue.error().toString(), QStringLiteral("bad_args: path が無い"));

        const auto recording = QCoro::waitFor(QuorvantaWin::startRecording(QString()));
        QVERIFY(!recording);
        QCOMPARE(recording.error().code, QStringLiteral("bad_args"));
        QCOMPARE(recording.error().message, QStringLiteral("path が無い"));
    }

    void realRecordingRoundTrip()
    {
        if (!pulseRunning()) {
            QSKIP(pulseError.c_str());
        }
        useRealPlugin();
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("set1.wav"));

        const auto started = QCoro::waitFor(QuorvantaWin::startRecording(path));
        QVERIFY2(started, qPrintable(started ? QString() : started.error().toString()));
        QCOMPARE(started.value(), std::optional<bool>(true));

        // A different path is used on purpose: the refusal depends on a recording being under way,
        // not on the file being the same.
        const auto second = QCoro::waitFor(QuorvantaWin::startRecording(path + QLatin1Char('x')));
        QVERIFY(!second);
        QCOMPARE(second.error().code, QStringLiteral("busy"));
        QCOMPARE(second.error().message, QStringLiteral("すでに録音している"));

        // Gives the recorder time to capture sound. The limits on the seconds below are wide, from
        // 0.2 to 5, because starting and stopping take a varying time on a loaded machine.
        QTest::qWait(500);
        const auto stopped = QCoro::waitFor(QuorvantaWin::stopRecording());
        QVERIFY2(stopped, qPrintable(stopped ? QString() : stopped.error().toString()));
        const RecordResult result = stopped.value();
        QVERIFY(result.ok);
        QVERIFY2(result.seconds > 0.2 && result.seconds < 5.0,
                 qPrintable(QString::number(result.seconds)));
        // The daemon's microphone is a sine source; nothing plays on the default output.
        QVERIFY(result.micPeak > 0.0);
        // An exact zero is expected, since a silent output yields no samples above zero.
        QCOMPARE(result.remotePeak, 0.0);
        QVERIFY(QFileInfo(path).size() > 44);

        // Asked again, the plug-in repeats the last result.
        const auto again = QCoro::waitFor(QuorvantaWin::stopRecording());
        QVERIFY(again);
        // Stopping twice is thus harmless to a caller: the second answer equals the first in all
        // compared fields and is not an error.
        QCOMPARE(again.value(), result);
    }

    // --- no plug-in ---

    void withoutPlugInEveryCallIsNotImplemented_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<bool>("withHost");
        // Two rows for each of the seven operations give fourteen: one with no host at all, one
        // with a host on which nothing is registered. The client must report both in the same way.
        for (const QString &operation : allOperations) {
            QTest::addRow("%s, no host", qPrintable(operation)) << operation << false;
            QTest::addRow("%s, nothing registered", qPrintable(operation)) << operation << true;
        }
    }

    void withoutPlugInEveryCallIsNotImplemented()
    {
        QFETCH(QString, operation);
        QFETCH(bool, withHost);
        if (!withHost) {
            // Only undoes the client's link made by init(); the host object itself lives on until
            // cleanup().
            QuorvantaWin::setChannelHost(nullptr);
        }
        const std::optional<QuorvantaWinError> failure = failureOf(operation);
        QVERIFY(failure);
        QCOMPARE(failure->kind, QuorvantaWinError::Kind::notImplemented);
        QCOMPARE(failure->method, operation);
        QCOMPARE(failure->toString(), QStringLiteral("no implementation for ") + operation +
                                          QStringLiteral(" on the channel quorvanta_win"));
    }

    // --- replies only a fake plug-in sends ---

    void isSupportedReply_data()
    {
        QTest::addColumn<Value>("reply");
        QTest::addColumn<bool>("typeError");
        QTest::addColumn<bool>("expected");
        QTest::newRow("true") << Value(true) << false << true;
        QTest::newRow("false") << Value(false) << false << false;
        // Null counts as false, whereas the integer 1 in the next row is not taken for true but
        // reported as a type error. In rows with a type error the expected column is not looked
        // at.
        QTest::newRow("null") << Value() << false << false;
        QTest::newRow("integer") << Value(1) << true << false;
    }

    void isSupportedReply()
    {
        QFETCH(Value, reply);
        QFETCH(bool, typeError);
        QFETCH(bool, expected);
        useFakePlugin();
        FakePlugin::setSuccess("isSupported", reply);
        const auto supported = QCoro::waitFor(QuorvantaWin::isSupported());
        // One comparison checks both directions: an error where a value was due fails, and so does
        // a value where an error was due.
        QCOMPARE(!supported, typeError);
        if (typeError) {
            QCOMPARE(supported.error().kind, QuorvantaWinError::Kind::typeError);
        } else {
            QCOMPARE(supported.value(), expected);
        }
        // The call takes no arguments and must send null, not an empty map.
        QVERIFY(FakePlugin::calls().at(0).arguments.isNull());
    }

    void updateStateSendsTheStateMap_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("running");
        // The client derives "running" from the mode. Only mode 1 gives true; standby and finished
        // count as not running.
        QTest::newRow("idle") << 0 << false;
        QTest::newRow("running") << 1 << true;
        QTest::newRow("standby") << 2 << false;
        QTest::newRow("finished") << 3 << false;
    }

    void updateStateSendsTheStateMap()
    {
        QFETCH(int, mode);
        QFETCH(bool, running);
        useFakePlugin();
        FakePlugin::setSuccess("updateState", Value());
        const auto written = QCoro::waitFor(QuorvantaWin::updateState(
            mode, QStringLiteral("Q&A"), 7, QStringLiteral("1 / 2"), 1.0, QStringLiteral("a\nb")));
        QVERIFY(written);
        // An empty optional differs from one holding false, so a caller can tell no answer from a
        // refusal.
        QCOMPARE(written.value(), std::optional<bool>()); // null stays null

        // Keys in this order and exactly these kinds: the plug-in ignores any other kind.
        const Value expected(ValueMap{
            {"mode", mode},
            {"running", running},
            {"remainingSec", 7},
            {"phase", "Q&A"},
            {"round", "1 / 2"},
            {"progress", 1.0},
            {"summary", "a\nb"},
        });
        // Exactly one call may go out for one update.
        QCOMPARE(FakePlugin::methods(), std::vector<std::string>{"updateState"});
        QCOMPARE(FakePlugin::calls().at(0).arguments, expected);
    }

    void otherCallsSendTheirArguments()
    {
        useFakePlugin();
        // No replies are set in this test, so the fake's default after the reset must be one that
        // all five client methods accept as success.
        QVERIFY(QCoro::waitFor(QuorvantaWin::playCue(QStringLiteral("/cues/ja/warning.wav"),
                                                     QStringLiteral("cable"))));
        QVERIFY(QCoro::waitFor(QuorvantaWin::startRecording(QStringLiteral("/rec/s/1.wav"))));
        QVERIFY(QCoro::waitFor(QuorvantaWin::startVirtualCamera()));
        QVERIFY(QCoro::waitFor(QuorvantaWin::listAudioOutputs()));
        QVERIFY(QCoro::waitFor(QuorvantaWin::stopRecording()));

        const auto &calls = FakePlugin::calls();
        // The index below is the order of the calls above, so moving a call means moving its check
        // too.
        QCOMPARE(calls.size(), 5u);
        QCOMPARE(calls[0].arguments,
                 Value(ValueMap{{"path", "/cues/ja/warning.wav"}, {"deviceId", "cable"}}));
        // The caller passes just the path; the client adds withMic itself, as it does the fixed
        // friendlyName for the camera below.
        QCOMPARE(calls[1].arguments, Value(ValueMap{{"path", "/rec/s/1.wav"}, {"withMic", true}}));
        QCOMPARE(calls[2].arguments, Value(ValueMap{{"friendlyName", "quorvanta"}}));
        QVERIFY(calls[3].arguments.isNull());
        QVERIFY(calls[4].arguments.isNull());
    }

    void stopRecordingReply_data()
    {
        QTest::addColumn<Value>("reply");
        QTest::addColumn<bool>("typeError");
        QTest::addColumn<RecordResult>("expected");

        // The two rms entries have no counterpart in RecordResult and are ignored, so keys the
        // client does not know do no harm.
        QTest::newRow("full") << Value(ValueMap{{"ok", true},
                                                {"seconds", 61.5},
                                                {"remotePeak", 0.5},
                                                {"remoteRms", 0.1},
                                                {"micPeak", 0.25},
                                                {"micRms", 0.05},
                                                {"micOk", true}})
                              << false << RecordResult{true, 61.5, 0.5, 0.25, true};
        // A whole number is accepted where a double is expected: 3 becomes 3.0. The next row shows
        // the same for a 64-bit integer.
        QTest::newRow("integer seconds")
            << Value(ValueMap{{"ok", true}, {"seconds", 3}, {"micOk", true}}) << false
            << RecordResult{true, 3.0, 0.0, 0.0, true};
        QTest::newRow("64-bit integer peak")
            << Value(ValueMap{{"ok", true}, {"remotePeak", std::int64_t(1)}}) << false
            << RecordResult{true, 0.0, 1.0, 0.0, false};
        // A missing key leaves the field at its default, so micOk is false here even though a
        // microphone peak was reported.
        QTest::newRow("micOk missing")
            << Value(ValueMap{{"ok", true}, {"seconds", 2.0}, {"micPeak", 0.5}}) << false
            << RecordResult{true, 2.0, 0.0, 0.5, false};
        // A null value is treated like a missing key, and a null reply like an empty map; both
        // give a default RecordResult.
        QTest::newRow("null values")
            << Value(ValueMap{{"ok", Value()}, {"seconds", Value()}}) << false << RecordResult{};
        QTest::newRow("null reply") << Value() << false << RecordResult{};
        // Text is not parsed, so "true" and, in the next row, "3" are type errors that fail the
        // whole reply, even when the other keys are valid.
        QTest::newRow("ok as text") << Value(ValueMap{{"ok", "true"}}) << true << RecordResult{};
        QTest::newRow("seconds as text")
            << Value(ValueMap{{"ok", true}, {"seconds", "3"}}) << true << RecordResult{};
        QTest::newRow("list reply") << Value(ValueList{Value(true)}) << true << RecordResult{};
    }

    void stopRecordingReply()
    {
        QFETCH(Value, reply);
        QFETCH(bool, typeError);
        QFETCH(RecordResult, expected);
        useFakePlugin();
        FakePlugin::setSuccess("stopRecording", reply);
        const auto result = QCoro::waitFor(QuorvantaWin::stopRecording());
        QCOMPARE(!result, typeError);
        if (typeError) {
            QCOMPARE(result.error().kind, QuorvantaWinError::Kind::typeError);
            // The error names the call it came from, so a type error can be traced without knowing
            // the caller.
            QCOMPARE(result.error().method, QStringLiteral("stopRecording"));
        } else {
            QCOMPARE(result.value(), expected);
        }
    }

    void listAudioOutputsReply_data()
    {
        QTest::addColumn<Value>("reply");
        QTest::addColumn<bool>("typeError");
        QTest::addColumn<QList<AudioOutput>>("expected");

        const Value cable(ValueMap{{"id", "cable"}, {"name", "Cable"}, {"isDefault", false}});
        const Value speakers(ValueMap{{"id", "spk"}, {"name", "Speakers"}, {"isDefault", true}});
        const AudioOutput cableOutput{QStringLiteral("cable"), QStringLiteral("Cable"), false};
        const AudioOutput speakersOutput{QStringLiteral("spk"), QStringLiteral("Speakers"), true};

        QTest::newRow("in order") << Value(ValueList{speakers, cable}) << false
                                  << QList<AudioOutput>{speakersOutput, cableOutput};
        // Entries that are not maps are dropped and the rest keep their order: of five entries,
        // two remain.
        QTest::newRow("non-maps skipped")
            << Value(ValueList{Value("junk"), cable, Value(), Value(ValueList{}), speakers})
            << false << QList<AudioOutput>{cableOutput, speakersOutput};
        // An output without an id is kept, with an empty id and isDefault false, and is not
        // dropped.
        QTest::newRow("missing keys")
            << Value(ValueList{Value(ValueMap{{"name", "Unnamed"}})}) << false
            << QList<AudioOutput>{{QString(), QStringLiteral("Unnamed"), false}};
        QTest::newRow("null reply") << Value() << false << QList<AudioOutput>{};
        QTest::newRow("empty list") << Value(ValueList{}) << false << QList<AudioOutput>{};
        // Unlike an entry that is not a map, a map holding a value of the wrong kind fails the
        // whole list. The valid cable before it is lost as well.
        QTest::newRow("id as integer")
            << Value(ValueList{cable, Value(ValueMap{{"id", 7}})}) << true << QList<AudioOutput>{};
        QTest::newRow("isDefault as integer")
            << Value(ValueList{Value(ValueMap{{"id", "a"}, {"isDefault", 1}})}) << true
            << QList<AudioOutput>{};
        // Here the map for one output is the entire reply, without a list around it.
        QTest::newRow("map reply") << cable << true << QList<AudioOutput>{};
    }

    void listAudioOutputsReply()
    {
        QFETCH(Value, reply);
        QFETCH(bool, typeError);
        QFETCH(QList<AudioOutput>, expected);
        useFakePlugin();
        FakePlugin::setSuccess("listAudioOutputs", reply);
        const auto outputs = QCoro::waitFor(QuorvantaWin::listAudioOutputs());
        QCOMPARE(!outputs, typeError);
        if (typeError) {
            QCOMPARE(outputs.error().kind, QuorvantaWinError::Kind::typeError);
        } else {
            QCOMPARE(outputs.value(), expected);
        }
    }

    void updateStateAndStartRecordingKeepTheAnswer_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<Value>("reply");
        QTest::addColumn<bool>("typeError");
        QTest::addColumn<std::optional<bool>>("expected");
        // Both methods answer with an optional bool, so the same four replies are tried on each:
        // true, false and null stay distinct, and text is a type error.
        for (const QString &method :
             {QStringLiteral("updateState"), QStringLiteral("startRecording")}) {
            QTest::addRow("%s true", qPrintable(method))
                << method << Value(true) << false << std::optional<bool>(true);
            QTest::addRow("%s false", qPrintable(method))
                << method << Value(false) << false << std::optional<bool>(false);
            QTest::addRow("%s null", qPrintable(method))
                << method << Value() << false << std::optional<bool>();
            QTest::addRow("%s text", qPrintable(method))
                << method << Value("yes") << true << std::optional<bool>();
        }
    }

    void updateStateAndStartRecordingKeepTheAnswer()
    {
        QFETCH(QString, method);
        QFETCH(Value, reply);
        QFETCH(bool, typeError);
        QFETCH(std::optional<bool>, expected);
        useFakePlugin();
        FakePlugin::setSuccess(method.toStdString(), reply);
        // The conditional requires both calls to have the same result type. The method name has to
        // match the branch, as the reply was set under that name.
        const auto answer =
            method == QLatin1String("updateState")
                ? QCoro::waitFor(QuorvantaWin::updateState(0, {}, 0, {}, 0.0, {}))
                : QCoro::waitFor(QuorvantaWin::startRecording(QStringLiteral("/r.wav")));
        QCOMPARE(!answer, typeError);
        if (typeError) {
            QCOMPARE(answer.error().kind, QuorvantaWinError::Kind::typeError);
        } else {
            QCOMPARE(answer.value(), expected);
        }
    }

    void cameraStartFailures()
    {
        useFakePlugin();
        // An error without a message becomes the exception with an empty message.
        FakePlugin::setError("startVirtualCamera", "start_failed", Value());
        auto started = QCoro::waitFor(QuorvantaWin::startVirtualCamera());
        QVERIFY(!started);
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(std::get<QuorvantaWinException>(started.error()),
                 (QuorvantaWinException{QStringLiteral("start_failed"), QString()}));
        QCOMPARE(cameraStartErrorText(started.error()),
                 QStringLiteral("QuorvantaWinException(start_failed): "));

        // Anything but the plug-in's own error passes through as it is.
        FakePlugin::setReply("startVirtualCamera", {});
        started = QCoro::waitFor(QuorvantaWin::startVirtualCamera());
        QVERIFY(!started);
        const auto *error = std::get_if<QuorvantaWinError>(&started.error());
        QVERIFY(error);
        QCOMPARE(error->kind, QuorvantaWinError::Kind::notImplemented);

        // The same host and fake are used again, which shows that earlier failures do not stop a
        // later start from succeeding.
        FakePlugin::setSuccess("startVirtualCamera", Value(true));
        QVERIFY(QCoro::waitFor(QuorvantaWin::startVirtualCamera()));
    }

    void undecodableReplyIsAnError()
    {
        useFakePlugin();
        // These bytes are not empty, so the reply counts as handled, but it cannot be decoded. The
        // client must report badReply instead of returning a value or treating the call as not
        // implemented.
        FakePlugin::setReply("playCue", {0x00, 0x06, 0xff, 0xff, 0xff, 0x7f});
        const auto cue = QCoro::waitFor(QuorvantaWin::playCue(QStringLiteral("/a.wav"), {}));
        QVERIFY(!cue);
        QCOMPARE(cue.error().kind, QuorvantaWinError::Kind::badReply);
        // Only the start of the text is fixed; the detail after the colon is left open.
        QVERIFY(
            cue.error().toString().startsWith(QStringLiteral("undecodable reply to playCue: ")));
    }
};

// Creates a QCoreApplication, which supplies the event loop that waitFor() and qWait() run on, and
// needs no display.
QTEST_GUILESS_MAIN(TestQuorvantaWin)
#include "tst_quorvanta_win.moc"
