// The virtual microphone on Linux, set up from the cue output screen: the screen's outcomes
// against a fake plug-in, then end to end with the real plug-in on a private PulseAudio daemon,
// where Debian's Chromium, as a meeting client, picks "quorvanta microphone" with getUserMedia
// and listens while a real session runs with the cable chosen.

#include "core/clock.h"
#include "core/timer_controller.h"
#include "fake_plugin.h"
#include "features/cues/cue_output_screen.h"
#include "features/cues/sound_manager.h"
#include "l10n/locale_notifier.h"
#include "l10n/localizations.h"
#include "local_meeting_host.h"
#include "platform/quorvanta_win/channel_host.h"
#include "pulse_daemon.h"
#include "quorvanta_win/quorvanta_win_plugin_c_api.h"
#include "shell/providers.h"
#include "support/memory_preferences_store.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QtEndian>

#include <QCoro/QCoroTask>

using quorvanta::embedding::Value;
using quorvanta::embedding::ValueMap;
using quorvanta_win::test::PulseDaemon;

namespace {

// A meeting page that takes the virtual microphone, without echo cancellation or gain control,
// and reports every loud stretch it hears as [start, end] in milliseconds since the epoch.
const QByteArray listeningPage = R"(<!doctype html><script>
const report = (what, value) =>
    fetch('/report', {method: 'POST', body: JSON.stringify({what, value})});
(async () => {
  try {
    const probe = await navigator.mediaDevices.getUserMedia({audio: true});
    probe.getTracks().forEach(t => t.stop());
    const devices = await navigator.mediaDevices.enumerateDevices();
    const inputs = devices.filter(d => d.kind === 'audioinput');
    report('microphones', JSON.stringify(inputs.map(d => d.label)));
    const mic = inputs.find(d => d.label === 'quorvanta microphone');
    if (!mic) return;
    const stream = await navigator.mediaDevices.getUserMedia({audio: {
        deviceId: {exact: mic.deviceId}, echoCancellation: false, autoGainControl: false,
        noiseSuppression: false}});
    const context = new AudioContext();
    const analyser = context.createAnalyser();
    analyser.fftSize = 1024;
    context.createMediaStreamSource(stream).connect(analyser);
    const samples = new Float32Array(analyser.fftSize);
    let start = null, last = 0;
    setInterval(() => {
      analyser.getFloatTimeDomainData(samples);
      let peak = 0;
      for (const s of samples) peak = Math.max(peak, Math.abs(s));
      const now = performance.timeOrigin + performance.now();
      if (peak > 0.03) {
        if (start === null) start = now;
        last = now;
      } else if (start !== null && now - last > 400) {
        report('heard', JSON.stringify([start, last]));
        start = null;
      }
    }, 10);
    report('listening', mic.label);
  } catch (e) {
    report('error', String(e));
  }
})();
</script>)";

/// The sounding length of a 16-bit WAV file in seconds: first to last sample above 1000.
double soundingSeconds(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // No heard stretch has a negative length, so for a file that cannot be opened the browser
        // test's comparison within 0.3 s fails instead of matching by chance.
        return -1;
    }
    const QByteArray bytes = file.readAll();
    // The header is read at fixed offsets, which holds for a WAV file whose fmt chunk comes first:
    // channel count at byte 22, sample rate at byte 24, both little-endian.
    const quint32 rate = qFromLittleEndian<quint32>(bytes.constData() + 24);
    const quint16 channels = qFromLittleEndian<quint16>(bytes.constData() + 22);
    // Skips the four letters of the chunk name and the four-byte size after them, so `data` is the
    // offset of the first sample.
    const qsizetype data = bytes.indexOf("data") + 8;
    qsizetype first = -1;
    qsizetype last = -1;
    // One step is one 16-bit sample of one channel, so a sound in either channel counts. The `i +
    // 1` bound keeps a trailing odd byte from being read as half a sample.
    for (qsizetype i = data; i + 1 < bytes.size(); i += 2) {
        // Full scale is 32768, so 1000 is about 0.03, the level above which listeningPage counts a
        // sound as loud. The two lengths are compared later, so the two thresholds have to move
        // together.
        if (std::abs(qFromLittleEndian<qint16>(bytes.constData() + i)) > 1000) {
            if (first < 0) {
                first = i;
            }
            last = i;
        }
    }
    // `first` and `last` are byte offsets: halving gives samples, dividing by the channels gives
    // frames, and by the rate seconds. For stereo at 44100 Hz, offsets 176400 bytes apart are
    // 88200 samples, 44100 frames, 1 s. A file with no loud sample gives 0.
    return first < 0 ? 0.0 : double(last - first) / 2.0 / channels / rate;
}

// Runs `pactl list short` for one kind of object and returns its text, one object per line with
// tab-separated fields. The index comes first, which setsUpOnTheSoundServer uses to unload
// modules.
QString pactlList(const QString &what)
{
    QProcess pactl;
    pactl.start("pactl", {"list", "short", what});
    pactl.waitForFinished();
    return QString::fromUtf8(pactl.readAllStandardOutput());
}

} // namespace

// Drives the cue output screen through a channel host that carries either the fake plug-in or the
// real one. Store, container and host are rebuilt for each test and data row, so a device chosen
// in one does not show up in the next. Within a test the order is usePlugin, openScreen, then
// setUpCable; the real plug-in also needs its sound server address in place first.
class TestVirtualMicrophone : public QObject
{
    Q_OBJECT

    std::shared_ptr<MemoryPreferencesStore> store;
    std::unique_ptr<ProviderContainer> container;
    // Owned here, while QuorvantaWin is handed a plain pointer to it; cleanup clears that pointer
    // before destroying the host.
    std::unique_ptr<ChannelHost> host;

    // Takes a plug-in's C registration function, so the fake and the real plug-in reach the screen
    // by the same route.
    void usePlugin(void (*registration)(QvPluginRegistrarRef))
    {
        host = std::make_unique<ChannelHost>();
        QVERIFY(host->registerPlugin(registration));
        QuorvantaWin::setChannelHost(host.get());
    }

    // Returns a screen that has finished loading, waiting up to 5 s in the event loop. The spy is
    // attached before loading() is checked, and a screen that is already loaded skips the wait,
    // which would otherwise sit out its whole timeout.
    std::unique_ptr<CueOutputScreen> openScreen()
    {
        auto screen = std::make_unique<CueOutputScreen>();
        QSignalSpy loaded(screen.get(), &CueOutputScreen::loadingChanged);
        if (screen->loading()) {
            loaded.wait(5000);
        }
        return screen;
    }

    // Starts the setup and keeps the event loop running until the screen reports it is done, for
    // at most 10 s. A refused setup also counts as done: callers tell the outcomes apart with
    // cableFailed() and cableMessage().
    static void setUpCable(CueOutputScreen &screen)
    {
        QSignalSpy changed(&screen, &CueOutputScreen::cableChanged);
        screen.setUpVirtualCable();
        QTRY_VERIFY_WITH_TIMEOUT(!screen.settingUpCable(), 10000);
    }

private Q_SLOTS:
    void init()
    {
        store = std::make_shared<MemoryPreferencesStore>();
        // The expected messages in these tests are the English ones, so the language is fixed
        // before any screen exists.
        QCoro::waitFor(store->setString("language_code", "en"));
        container = std::make_unique<ProviderContainer>();
        // The container gets the same store object the test holds, so what the screen saves can be
        // read back through `store`.
        container->overrideWith(sharedPreferencesProvider,
                                std::shared_ptr<PreferencesStore>(store));
        container->makeCurrent();
    }

    void cleanup()
    {
        // Cleared before the host goes away, or QuorvantaWin would keep a pointer to a destroyed
        // object until the next usePlugin. The screens are locals of the tests and are already
        // gone by now.
        QuorvantaWin::setChannelHost(nullptr);
        host.reset();
        container.reset();
    }

    // What the screen says and stores for each answer of the plug-in.
    void outcomes_data()
    {
        QTest::addColumn<Value>("reply");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("chosen");
        QTest::newRow("ready") << Value(ValueMap{{"ok", true}, {"created", true}})
                               << "Ready: the cues now go to \"quorvanta cable\". In the meeting, "
                                  "pick \"quorvanta microphone\" as the microphone."
                               << true;
        // The expected message repeats the detail character for character, tags included: the
        // server's text must be neither stripped nor escaped here.
        QTest::newRow("refused") << Value(ValueMap{{"ok", false},
                                                   {"error", "refused"},
                                                   {"detail", "module-null-sink: <b>denied</b>"}})
                                 << "The sound server refused to set up the virtual microphone: "
                                    "module-null-sink: <b>denied</b>"
                                 << false;
        QTest::newRow("no sound server")
            << Value(ValueMap{{"ok", false}, {"error", "no_server"}})
            << "No sound server answered, so the virtual microphone could not be set up." << false;
    }

    void outcomes()
    {
        QFETCH(Value, reply);
        QFETCH(QString, message);
        QFETCH(bool, chosen);
        // The fake's replies and recorded calls are reached through static functions and so are
        // shared by the rows; without the reset, a call from an earlier row could satisfy the
        // search below.
        FakePlugin::reset();
        usePlugin(&FakePlugin::registerWithRegistrar);
        FakePlugin::setSuccess("setUpVirtualMicrophone", reply);
        auto screen = openScreen();
        QVERIFY(screen->virtualCableAvailable());
        setUpCable(*screen);
        QCOMPARE(screen->cableMessage(), message);
        QCOMPARE(screen->cableFailed(), !chosen);
        // A device id is stored just for a successful reply. After a failure the key stays absent,
        // so the selection remains "default".
        QCOMPARE(store->getString(CueOutputSettings::deviceIdKey).has_value(), chosen);
        QCOMPARE(screen->selectedValue(), QString(chosen ? "quorvanta_cable" : "default"));

        // The names the plug-in is asked for.
        const auto calls = FakePlugin::calls();
        const auto call = std::find_if(calls.begin(), calls.end(), [](const auto &c) {
            return c.method == "setUpVirtualMicrophone";
        });
        QVERIFY(call != calls.end());
        // Two of these names matter elsewhere: the sink name becomes the stored device id, and the
        // source description is the label listeningPage looks for in the browser.
        QCOMPARE(call->arguments, Value(ValueMap{{"sinkName", "quorvanta_cable"},
                                                 {"sinkDescription", "quorvanta cable"},
                                                 {"sourceName", "quorvanta_mic"},
                                                 {"sourceDescription", "quorvanta microphone"}}));
        // The message follows the language.
        QCoro::waitFor(container->read(localeProvider)->setLanguage("ja"));
        // The same outcome must be reworded in place, without another setup call, so the screen
        // has to keep the outcome and not just its finished English text.
        QVERIFY(!screen->cableMessage().isEmpty() && screen->cableMessage() != message);
    }

    // The real plug-in on a private sound server: the cable and microphone appear once, the
    // cable becomes the cue device, and a cable that went away is noticed and made again.
    void setsUpOnTheSoundServer()
    {
        if (!PulseDaemon::binaryAvailable()) {
            QSKIP("pulseaudio is not installed");
        }
        PulseDaemon daemon;
        std::string error;
        QVERIFY2(daemon.start(error), error.c_str());
        usePlugin(&QuorvantaWinPluginCApiRegisterWithRegistrar);

        auto screen = openScreen();
        setUpCable(*screen);
        QVERIFY2(!screen->cableFailed(), qPrintable(screen->cableMessage()));
        QCOMPARE(CueOutputSettings::modeOf(*store), CueOutputMode::selectedDevice);
        QCOMPARE(CueOutputSettings::deviceIdOf(*store), QString("quorvanta_cable"));
        // The output list must have been refreshed by the setup itself, since this screen was
        // opened before the cable existed.
        QVERIFY(screen->outputs()->contains("quorvanta_cable"));
        QVERIFY(!screen->chosenDeviceMissing());
        QVERIFY(pactlList("sources").contains("quorvanta_mic"));

        // Once more: found, not made twice.
        setUpCable(*screen);
        QVERIFY(!screen->cableFailed());
        QCOMPARE(pactlList("modules").count("module-remap-source"), 1);
        // Counted by its argument, not by module name, so other null sinks on the daemon do not
        // disturb the count.
        QCOMPARE(pactlList("modules").count("sink_name=quorvanta_cable"), 1);

        // The sound server restarted (the modules are gone): the screen says so, and makes them
        // again.
        // The microphone first: it goes with its cable otherwise.
        const QStringList modules = pactlList("modules").split('\n');
        for (const char *module : {"module-remap-source", "module-null-sink"}) {
            for (const QString &line : modules) {
                // Both conditions are needed: the module name fixes the order of unloading, and
                // the prefix leaves the daemon's other modules loaded.
                if (line.contains(module) && line.contains("quorvanta_")) {
                    // The first tab-separated field is the module's index: a line starting "7,
                    // tab, module-null-sink" gives "7".
                    QVERIFY(
                        daemon.pactl({"unload-module", line.section('\t', 0, 0).toStdString()}));
                }
            }
        }
        QVERIFY(!pactlList("sinks").contains("quorvanta_cable"));
        // A fresh screen reads the list of outputs again, while the store still names the cable
        // from the first setup. That mismatch is what chosenDeviceMissing() reports.
        screen = openScreen();
        QVERIFY(screen->chosenDeviceMissing());
        QVERIFY(screen->chosenDeviceIsCable());
        setUpCable(*screen);
        QVERIFY(!screen->chosenDeviceMissing());
        QVERIFY(pactlList("sources").contains("quorvanta_mic"));
    }

    // A sound server that takes the connection and then never answers: the plug-in works on
    // the window's thread, so each request must give up within a second, and say it failed.
    void aStalledSoundServerDoesNotFreezeTheWindow()
    {
        QTemporaryDir dir;
        QLocalServer stalled;
        QVERIFY(stalled.listen(dir.filePath("native")));
        QList<QLocalSocket *> held; // accepted, never answered
        // The plug-in can connect even while this thread is busy, because the system queues the
        // connection until the event loop accepts it. Keeping the socket open matters: a closed
        // one would be a quick failure, not a stall.
        connect(&stalled, &QLocalServer::newConnection, this,
                [&] { held.append(stalled.nextPendingConnection()); });
        const QByteArray saved = qgetenv("PULSE_SERVER");
        qputenv("PULSE_SERVER", "unix:" + QFile::encodeName(dir.filePath("native")));
        usePlugin(&QuorvantaWinPluginCApiRegisterWithRegistrar);

        // The longest time the window's thread was away between two beats.
        qint64 longest = 0;
        QElapsedTimer since;
        QTimer beat;
        // restart() returns the time since the previous beat and starts over. Normally that is
        // about 10 ms; if a request blocks the thread for 800 ms, the next beat records about 800.
        // Requests made back to back without returning to the event loop add up in one gap.
        connect(&beat, &QTimer::timeout, this,
                [&] { longest = std::max(longest, since.restart()); });
        since.start();
        beat.start(10);
        auto screen = openScreen();
        QCOMPARE(screen->outputs()->rowCount(), 0);
        setUpCable(*screen);
        beat.stop();
        qputenv("PULSE_SERVER", saved);
        // qgetenv gives an empty array for an unset variable, and putting that back would leave it
        // set but empty, so it is removed instead.
        if (saved.isEmpty()) {
            qunsetenv("PULSE_SERVER");
        }
        QVERIFY(screen->cableFailed());
        QCOMPARE(screen->cableMessage(),
                 "No sound server answered, so the virtual microphone could not be set up.");
        // Proves that a connection was really made; a plug-in that failed without connecting would
        // meet the time limit trivially.
        QVERIFY(!held.isEmpty());
        QVERIFY2(longest < 1000, qPrintable(QString::number(longest)));
    }

    // A meeting in the browser hears the spoken cues through the virtual microphone, at their
    // instants, and nothing that went to the speakers.
    void aBrowserMeetingHearsTheSpokenCues()
    {
        if (!PulseDaemon::binaryAvailable()) {
            QSKIP("pulseaudio is not installed");
        }
        const QString chromium = QStandardPaths::findExecutable("chromium");
        if (chromium.isEmpty()) {
            QSKIP("Chromium is not installed");
        }
        PulseDaemon daemon;
        std::string error;
        QVERIFY2(daemon.start(error), error.c_str());
        usePlugin(&QuorvantaWinPluginCApiRegisterWithRegistrar);
        // Both the sound manager and the length measurement below find the voice files through
        // this folder, so they use the same recordings.
        SoundManager::setProgramFolderForTesting(QStringLiteral(QUORVANTA_PROGRAM_FOLDER));

        auto screen = openScreen();
        setUpCable(*screen);
        QVERIFY2(!screen->cableFailed(), qPrintable(screen->cableMessage()));

        LocalMeetingHost meeting({{"/abc-defg-hij", listeningPage}}, {"meet.google.com"});
        QString hostError;
        QVERIFY2(meeting.start(hostError), qPrintable(hostError));
        QTemporaryDir profile;
        // Declared after the profile folder, so it is destroyed first: when a failed check leaves
        // the test early, QProcess kills the browser before its profile is deleted.
        QProcess browser;
        browser.setProgram(chromium);
        // The separate profile keeps Chromium from handing the page to an instance already
        // running. The media flag answers the permission prompt but keeps the real devices, and
        // the address is https because browsers offer getUserMedia to secure pages only.
        browser.setArguments(QStringList{"--user-data-dir=" + profile.path(),
                                         "--use-fake-ui-for-media-stream",
                                         "--app=https://meet.google.com/abc-defg-hij"} +
                             meeting.chromiumArguments());
        browser.setStandardOutputFile(QProcess::nullDevice());
        browser.setStandardErrorFile(QProcess::nullDevice());
        browser.start();
        QVERIFY(browser.waitForStarted());
        // Waiting for either report lets a page error end the wait at once, and the next check
        // then shows its text.
        QTRY_VERIFY_WITH_TIMEOUT(
            !meeting.reports("listening").isEmpty() || !meeting.reports("error").isEmpty(), 20000);
        QVERIFY2(meeting.reports("error").isEmpty(),
                 qPrintable(meeting.reports("error").join(' ')));
        // Only the virtual microphone and the daemon's own sine source: no monitor is offered.
        QVERIFY2(!meeting.reports("microphones").join(' ').contains("Monitor"),
                 qPrintable(meeting.reports("microphones").join(' ')));
        QTest::qWait(500);
        QCOMPARE(meeting.reports("heard"), QStringList());

        // A 12-second appeal: "Ten seconds left" after 2 s, ticks at 3, 2, 1, "Time is up" at 0.
        SoundManager sound(store);
        // init reads the output mode and device from the store, so it has to follow setUpCable;
        // before it, the cues would go to the default device.
        sound.init();
        // With no questions and no buffers, the timer finishes straight after the appeal, leaving
        // one warning and one alarm to match against what the browser heard.
        const TimerConfig config{.id = "p",
                                 .name = "One appeal",
                                 .tableSize = 1,
                                 .appealTimeSec = 12,
                                 .questionMode = QuestionMode::none,
                                 .questionerCount = 0,
                                 .timePerQuestionerSec = 0,
                                 .questionerBufferTimeSec = 0,
                                 .sharedQuestionTimeSec = 0,
                                 .bufferTimeSec = 0,
                                 .recordingEnabled = false};
        QList<std::pair<SoundEvent, qint64>> cues;
        TimerController controller(
            config, [](const RecordingCommand &) {},
            [&](SoundEvent event) {
                // Stamped before the sound is played, so the measured delay includes opening the
                // stream. It is in milliseconds since the epoch, as are the page's reports.
                cues.append({event, QDateTime::currentMSecsSinceEpoch()});
                sound.play(event);
            },
            std::make_shared<SystemClock>());
        controller.goToTimer();
        controller.start();
        QTRY_VERIFY_WITH_TIMEOUT(std::holds_alternative<TimerFinished>(controller.state()), 20000);
        // The page reports a stretch after more than 400 ms of quiet, so the alarm's report
        // arrives well after the timer has finished.
        QTRY_VERIFY_WITH_TIMEOUT(meeting.reports("heard").size() >= 2, 6000);
        // Leaves time for an unexpected third stretch to arrive, which the exact count below would
        // then catch.
        QTest::qWait(1000);
        browser.terminate();
        browser.waitForFinished(5000);

        QList<qint64> spokenAt;
        for (const auto &[event, at] : cues) {
            // Ticks are raised through the same callback but must not reach the meeting, so they
            // are left out here and would show up as extra stretches in `heard`.
            if (event != SoundEvent::tick) {
                spokenAt << at;
            }
        }
        QCOMPARE(spokenAt.size(), 2);
        // Listed in the order the cues are raised, since index i below pairs a length with its
        // instant and its heard stretch.
        const double lengths[] = {soundingSeconds(SoundManager::voiceCueFile("en", "warning.wav")),
                                  soundingSeconds(SoundManager::voiceCueFile("en", "alarm.wav"))};
        const QStringList heard = meeting.reports("heard");
        QVERIFY2(heard.size() == 2, qPrintable(heard.join(' ')));
        for (int i = 0; i < 2; ++i) {
            const QJsonArray stretch = QJsonDocument::fromJson(heard[i].toUtf8()).array();
            // With a stretch of [5000, 6200] and a cue raised at 4900, the delay is 100 ms and the
            // length 1.2 s.
            const double delay = stretch[0].toDouble() - double(spokenAt[i]);
            const double length = (stretch[1].toDouble() - stretch[0].toDouble()) / 1000.0;
            const QString what = QString("cue %1: heard %2 ms after, for %3 s (file %4 s)")
                                     .arg(i)
                                     .arg(delay)
                                     .arg(length)
                                     .arg(lengths[i]);
            qInfo().noquote() << what;
            QVERIFY2(delay > -50 && delay < 400, qPrintable(what));
            QVERIFY2(std::abs(length - lengths[i]) < 0.3, qPrintable(what));
        }
    }
};

QTEST_MAIN(TestVirtualMicrophone)

#include "tst_virtual_microphone.moc"
