// Where the cues go when the organiser picks a device: the requests the sound manager sends to the
// plug-in (against a fake plug-in that records them), the stored choice, and, end to end, what a
// private PulseAudio daemon's two null sinks actually receive from the real plug-in.

#include "core/clock.h"
#include "core/timer_controller.h"
#include "fake_plugin.h"
#include "features/cues/cue_output.h"
#include "features/cues/sound_manager.h"
#include "platform/quorvanta_win/channel_host.h"
#include "pulse_daemon.h"
#include "quorvanta_win/quorvanta_win_plugin_c_api.h"
#include "support/memory_preferences_store.h"

#include <QAudioDevice>
#include <QDir>
#include <QFile>
#include <QMediaDevices>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <QCoro/QCoroTask>

#include <algorithm>
#include <cmath>
#include <cstring>

using quorvanta::embedding::Value;
using quorvanta::embedding::ValueMap;
using quorvanta_win::test::PulseDaemon;
using quorvanta_win::test::SourceRecorder;

// QCOMPARE picks this overload up through argument-dependent lookup, so it stays outside the
// unnamed namespace below. Without it a failed comparison of device lists could not show the
// values. The returned buffer comes from QTest::toString, and QTest frees it.
char *toString(const AudioOutput &o)
{
    return QTest::toString(QString("AudioOutput(%1, %2, %3)").arg(o.id, o.name).arg(o.isDefault));
}

namespace {

using CueCall = std::pair<QString, QString>; // path, device id
using CueCalls = QList<CueCall>;

// Reduces the fake's recording to the playCue requests in the order they were made, so a test can
// compare device, file and order in one go. Other methods, such as listAudioOutputs, are skipped.
CueCalls playCueCalls()
{
    CueCalls calls;
    for (const auto &call : FakePlugin::calls()) {
        if (call.method != "playCue") {
            continue;
        }
        // An absent argument, or one that is not a string, reads as "<missing>". It must not read
        // as empty, because an empty device id is a valid expected value meaning the default
        // device.
        const auto text = [&](const char *key) {
            const Value *value = call.arguments.find(key);
            const std::string *s = value ? value->getIf<std::string>() : nullptr;
            return s ? QString::fromStdString(*s) : QStringLiteral("<missing>");
        };
        calls.append({text("path"), text("deviceId")});
    }
    return calls;
}

// Waits for each write to finish, so the store is complete before a SoundManager gets to read it.
// An empty map gives a store in which no key is set.
std::shared_ptr<MemoryPreferencesStore> storeWith(const QMap<QString, QString> &values)
{
    auto store = std::make_shared<MemoryPreferencesStore>();
    for (auto it = values.begin(); it != values.end(); ++it) {
        QCoro::waitFor(store->setString(it.key(), it.value()));
    }
    return store;
}

/// Lets the plug-in's replies arrive (they travel through the event loop).
void settle()
{
    // Needed where a test expects no further request: a count that is right now proves nothing
    // until an unwanted late request has had time to arrive.
    QTest::qWait(50);
}

/// The span from the first to the last 10 ms window louder than `threshold`, in seconds, of
/// 16 kHz samples; 0 when nothing is that loud.
double loudSpan(const std::vector<int16_t> &samples, int threshold = 1000)
{
    // 160 samples at 16 kHz are 10 ms.
    constexpr size_t window = 160;
    long first = -1;
    long last = -1;
    // A tail shorter than one window is not looked at, and a recording under 160 samples gives 0.
    for (size_t start = 0; start + window <= samples.size(); start += window) {
        const auto [lo, hi] = std::minmax_element(samples.begin() + long(start),
                                                  samples.begin() + long(start + window));
        // The window's peak is its larger excursion to either side of zero. Working in int matters
        // because the negation of -32768 does not fit in 16 bits.
        if (std::max(-int(*lo), int(*hi)) > threshold) {
            if (first < 0) {
                first = long(start);
            }
            // The end is exclusive, so one loud window alone measures 0.01 s. Quiet between loud
            // windows counts as part of the span: with loud windows starting at samples 1600 and
            // 4800, last is 4960 and the result is 3360 / 16000 = 0.21 s.
            last = long(start + window);
        }
    }
    return first < 0 ? 0.0 : double(last - first) / 16000.0;
}

// Largest distance from zero in either direction. An empty recording gives 0, the same as digital
// silence.
int peakOf(const std::vector<int16_t> &samples)
{
    int peak = 0;
    for (const int16_t s : samples) {
        peak = std::max(peak, std::abs(int(s)));
    }
    return peak;
}

/// The loud stretches of a recording, each as its length in seconds: 10 ms windows above the
/// threshold, a stretch ending after 400 ms of quiet (the pauses between spoken words are shorter).
std::vector<double> loudStretches(const std::vector<int16_t> &samples, int threshold = 1000)
{
    constexpr size_t window = 160;
    // 40 windows of 10 ms make the 400 ms that end a stretch.
    constexpr int quietWindows = 40;
    std::vector<double> stretches;
    long first = -1;
    long last = -1;
    int quiet = 0;
    for (size_t start = 0; start + window <= samples.size(); start += window) {
        const auto [lo, hi] = std::minmax_element(samples.begin() + long(start),
                                                  samples.begin() + long(start + window));
        // Two sounds 300 ms apart stay one stretch whose length includes the pause; with 400 ms
        // between them the 40th quiet window closes the first and the next loud window opens a
        // second.
        if (std::max(-int(*lo), int(*hi)) > threshold) {
            if (first < 0) {
                first = long(start);
            }
            last = long(start + window);
            // Only an unbroken run of quiet windows ends a stretch, so any loud window starts the
            // count again. Silence before the first sound is not counted, because the branch below
            // requires an open stretch.
            quiet = 0;
        } else if (first >= 0 && ++quiet >= quietWindows) {
            // Measured to the last loud window, so the 400 ms of quiet that closed the stretch do
            // not lengthen it.
            stretches.push_back(double(last - first) / 16000.0);
            first = -1;
        }
    }
    // A sound still going, or followed by less than 400 ms of quiet when the recording stops, has
    // not been closed in the loop and is added here.
    if (first >= 0) {
        stretches.push_back(double(last - first) / 16000.0);
    }
    return stretches;
}

/// The sounding length of a 16-bit mono WAV file, measured like loudSpan at the file's own rate.
double fileSpan(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // No real span is negative, so -1 marks a file that could not be opened and makes the
        // callers' comparisons fail for any sound of normal length.
        return -1;
    }
    const QByteArray bytes = file.readAll();
    // In the plain WAV header layout the sample rate is the 32-bit little-endian number at byte
    // 24.
    const quint32 rate = qFromLittleEndian<quint32>(bytes.constData() + 24);
    const int data = int(bytes.indexOf("data"));
    // The samples begin 8 bytes after the start of the "data" tag: 4 for the tag and 4 for the
    // chunk size. Everything from there to the end of the file is taken as 16-bit samples.
    std::vector<int16_t> samples(size_t(bytes.size() - data - 8) / 2);
    memcpy(samples.data(), bytes.constData() + data + 8, samples.size() * 2);
    // Scale the 10 ms window to the file's rate by resampling crudely to 16 kHz.
    std::vector<int16_t> at16k;
    // Picks the nearest earlier sample at each step, without filtering, which is enough for
    // measuring loudness. At 48000 Hz the step is 3 and every third sample is kept; at 8000 Hz it
    // is 0.5 and each sample is used twice.
    for (double i = 0; i < double(samples.size()); i += double(rate) / 16000.0) {
        at16k.push_back(samples[size_t(i)]);
    }
    return loudSpan(at16k);
}

} // namespace

// Each test, and each data row, gets a fresh channel host with the fake plug-in from init(); the
// two end-to-end tests then swap in the real one with useRealPlugin(). The channel host and the
// program folder are process-wide settings, so they are set up and put back around every test.
class TestCueOutput : public QObject
{
    Q_OBJECT

    std::unique_ptr<ChannelHost> host;
    // One temporary folder serves the whole run; installVoices() empties and refills it for each
    // use.
    QTemporaryDir programFolder;

    /// A program folder whose voice_cues hold the given languages (files with dummy content).
    // The real plug-in, registered as the program registers it, playing the files the build
    // placed beside the program.
    bool useRealPlugin()
    {
        // Replaces the host that init() made, and with it the fake plug-in, so requests made after
        // this reach real audio output.
        host = std::make_unique<ChannelHost>();
        if (!host->registerPlugin(&QuorvantaWinPluginCApiRegisterWithRegistrar)) {
            return false;
        }
        QuorvantaWin::setChannelHost(host.get());
        SoundManager::setProgramFolderForTesting(QStringLiteral(QUORVANTA_PROGRAM_FOLDER));
        return true;
    }

    // The files hold just four bytes because the fake plug-in records paths and plays nothing. An
    // empty list leaves a program folder without voice_cues, which is how the rows for the
    // fallback to the asset are set up.
    void installVoices(const QStringList &languages)
    {
        // Languages left over from an earlier row would hide the fallback, so the folder starts
        // empty each time.
        QDir(programFolder.path()).removeRecursively();
        QDir().mkpath(programFolder.path());
        for (const QString &language : languages) {
            const QString folder = programFolder.path() + "/voice_cues/" + language;
            QVERIFY(QDir().mkpath(folder));
            for (const char *name : {"warning.wav", "alarm.wav"}) {
                QFile file(folder + '/' + name);
                QVERIFY(file.open(QIODevice::WriteOnly));
                file.write("RIFF");
            }
        }
        SoundManager::setProgramFolderForTesting(programFolder.path());
    }

    // Expected paths come from SoundManager's own lookup, so the tests check which file goes to
    // which device, not how a path is spelled.
    QString asset(const QString &name) { return SoundManager::assetFile("sounds/" + name); }
    QString voice(const QString &language, const QString &name)
    {
        return SoundManager::voiceCueFile(language, name);
    }

private Q_SLOTS:
    void init()
    {
        // The fake's recorded calls and prepared replies are static and outlive a test, so they
        // are cleared before anything is counted.
        FakePlugin::reset();
        host = std::make_unique<ChannelHost>();
        QVERIFY(host->registerPlugin(&FakePlugin::registerWithRegistrar));
        // Only a raw pointer is handed over; the fixture keeps ownership of the host.
        QuorvantaWin::setChannelHost(host.get());
    }

    // Also runs after a failed or skipped test, so a program folder set by one test does not carry
    // over to the next.
    void cleanup()
    {
        host.reset();
        SoundManager::setProgramFolderForTesting({});
    }

    void requestsPerModeAndCue_data()
    {
        // Null and empty differ in these columns: {} gives a null string and the key is not
        // stored, while "" is stored as an empty value.
        QTest::addColumn<QString>("mode");       // stored text, null for none
        QTest::addColumn<QString>("language");   // stored text, null for none
        QTest::addColumn<QStringList>("voices"); // installed voice languages
        QTest::addColumn<QString>("deviceId");   // stored text, null for none
        QTest::addColumn<QString>("cue");
        QTest::addColumn<CueCalls>("expected"); // filled in the test from these placeholders

        // Placeholders: "asset:x" and "voice:lang/x" become installed paths.
        const auto row = [](const char *name, QString mode, QString language, QStringList voices,
                            QString device, QString cue, CueCalls expected) {
            QTest::newRow(name) << mode << language << voices << device << cue << expected;
        };
        const QStringList both{"en", "ja"};
        row("default mode: in-process only", "default", "en", both, "cable", "warning", {});
        row("no stored mode: in-process only", {}, "en", both, "cable", "alarm", {});
        row("silent: nothing", "silent", "en", both, "cable", "warning", {});
        row("silent tick: nothing", "silent", "en", both, "cable", "tick", {});
        // The pattern for a chosen device: the chime goes to the default device (empty id) first,
        // then the spoken cue to the chosen one. The order is part of the expectation.
        row("selected, en: warning spoken", "selected", "en", both, "cable", "warning",
            {{"asset:warning.wav", ""}, {"voice:en/warning.wav", "cable"}});
        row("selected, en: alarm spoken", "selected", "en", both, "cable", "alarm",
            {{"asset:alarm.wav", ""}, {"voice:en/alarm.wav", "cable"}});
        // A tick makes one request and never goes to the chosen device, so listeners there do not
        // hear the countdown.
        row("selected: tick only on the default device", "selected", "en", both, "cable", "tick",
            {{"asset:tick.wav", ""}});
        row("selected, ja", "selected", "ja", both, "cable", "warning",
            {{"asset:warning.wav", ""}, {"voice:ja/warning.wav", "cable"}});
        row("selected, system language stored as empty: ja", "selected", "", both, "cable", "alarm",
            {{"asset:alarm.wav", ""}, {"voice:ja/alarm.wav", "cable"}});
        row("selected, no language stored: ja", "selected", {}, both, "cable", "warning",
            {{"asset:warning.wav", ""}, {"voice:ja/warning.wav", "cable"}});
        row("selected, \"EN\" is not exactly en: ja", "selected", "EN", both, "cable", "warning",
            {{"asset:warning.wav", ""}, {"voice:ja/warning.wav", "cable"}});
        row("selected, no voice folder: the asset to both", "selected", "en", {}, "cable",
            "warning", {{"asset:warning.wav", ""}, {"asset:warning.wav", "cable"}});
        // A missing language falls back to the chime, not to the other language's voice.
        row("selected, only the other language installed: the asset", "selected", "en", {"ja"},
            "cable", "alarm", {{"asset:alarm.wav", ""}, {"asset:alarm.wav", "cable"}});
        // An empty id still makes two requests, so the chime and the voice both go to the default
        // device.
        row("selected, empty device id: both on the default device", "selected", "en", both, "",
            "warning", {{"asset:warning.wav", ""}, {"voice:en/warning.wav", ""}});
        row("selected, no device id stored", "selected", "en", both, {}, "alarm",
            {{"asset:alarm.wav", ""}, {"voice:en/alarm.wav", ""}});
    }

    void requestsPerModeAndCue()
    {
        QFETCH(QString, mode);
        QFETCH(QString, language);
        QFETCH(QStringList, voices);
        QFETCH(QString, deviceId);
        QFETCH(QString, cue);
        QFETCH(CueCalls, expected);
        // Has to come before the placeholders are resolved below, since it sets the program folder
        // that paths are looked up in.
        installVoices(voices);
        QMap<QString, QString> stored;
        if (!mode.isNull()) {
            stored[CueOutputSettings::modeKey] = mode;
        }
        if (!language.isNull()) {
            stored["language_code"] = language;
        }
        if (!deviceId.isNull()) {
            stored[CueOutputSettings::deviceIdKey] = deviceId;
        }
        for (CueCall &call : expected) {
            if (call.first.startsWith("asset:")) {
                // Both prefixes are six characters long, so mid(6) strips either one:
                // "voice:en/warning.wav" becomes "en/warning.wav", which splits into the language
                // and the file name.
                call.first = asset(call.first.mid(6));
            } else {
                const QStringList parts = call.first.mid(6).split('/');
                call.first = voice(parts[0], parts[1]);
            }
        }

        SoundManager sound(storeWith(stored));
        sound.init();
        if (cue == "warning") {
            sound.playWarning();
        } else if (cue == "alarm") {
            sound.playAlarm();
        } else {
            sound.playTick();
        }
        // Waits for the expected number of requests. For a row that expects none this passes at
        // once, and settle() then gives an unwanted request time to show up before the full
        // comparison.
        QTRY_COMPARE(playCueCalls().size(), expected.size());
        settle();
        QCOMPARE(playCueCalls(), expected);
    }

    // The second request waits for the first one's reply, and an error reply ends the sequence:
    // the chosen device gets nothing.
    void failedFirstRequestSkipsTheSecond()
    {
        installVoices({"en"});
        FakePlugin::setError("playCue", "bad_args", Value("path が無い"));
        SoundManager sound(storeWith(
            {{CueOutputSettings::modeKey, "selected"}, {CueOutputSettings::deviceIdKey, "cable"}}));
        sound.init();
        sound.playWarning();
        QTRY_COMPARE(playCueCalls().size(), 1);
        settle();
        QCOMPARE(playCueCalls().size(), 1);
    }

    void cueBeforeInitStaysInProcess()
    {
        installVoices({"en"});
        SoundManager sound(storeWith(
            {{CueOutputSettings::modeKey, "selected"}, {CueOutputSettings::deviceIdKey, "cable"}}));
        sound.playAlarm(); // the stored choice is not read yet
        settle();
        QCOMPARE(playCueCalls().size(), 0);
        // It went to the in-process output instead, which opened for it where there is a device.
        QCOMPARE(sound.isReady(), !QMediaDevices::defaultAudioOutput().isNull());
        // The same manager follows the stored choice once init() has read it. The count is two
        // again: one request for the default device and one for the chosen one.
        sound.init();
        sound.playAlarm();
        QTRY_COMPARE(playCueCalls().size(), 2);
    }

    void storedChoiceIsReadOnce()
    {
        installVoices({"en"});
        auto store = storeWith({{CueOutputSettings::modeKey, "silent"}});
        SoundManager sound(store);
        sound.init();
        // The store now says "selected", but the manager read "silent" in init() and keeps to it.
        // A changed choice takes effect with a manager initialised later.
        QCoro::waitFor(CueOutputSettings::setDevice(*store, "cable"));
        sound.playWarning();
        settle();
        QCOMPARE(playCueCalls().size(), 0);
    }

    // The inner block destroys the manager while the first request's reply is still waiting for
    // the event loop, which runs again in the QTRY_COMPARE below. What continues after the reply
    // must therefore hold its own data and not refer to the manager.
    void managerGoneBeforeTheReply()
    {
        installVoices({"en"});
        {
            SoundManager sound(storeWith({{CueOutputSettings::modeKey, "selected"},
                                          {CueOutputSettings::deviceIdKey, "cable"}}));
            sound.init();
            sound.playWarning();
        }
        // The second request still goes out after the first reply; nothing touches the manager.
        QTRY_COMPARE(playCueCalls().size(), 2);
    }

    // Choosing a device writes both the mode and the id, while silent and default change the mode
    // alone. The last device id thus survives a switch away from it.
    void settingsKeepTheDeviceId()
    {
        MemoryPreferencesStore store;
        QCOMPARE(CueOutputSettings::modeOf(store), CueOutputMode::defaultDevice);
        QCOMPARE(CueOutputSettings::deviceIdOf(store), QString());

        using Status = PreferencesStore::WriteStatus;
        QCOMPARE(QCoro::waitFor(CueOutputSettings::setDevice(store, "cable")), Status::ok);
        QCOMPARE(store.getString(CueOutputSettings::modeKey).value_or(QString()),
                 QString("selected"));
        QCOMPARE(CueOutputSettings::modeOf(store), CueOutputMode::selectedDevice);
        QCOMPARE(CueOutputSettings::deviceIdOf(store), QString("cable"));

        QCOMPARE(QCoro::waitFor(CueOutputSettings::setSilent(store)), Status::ok);
        QCOMPARE(CueOutputSettings::modeOf(store), CueOutputMode::silent);
        QCOMPARE(CueOutputSettings::deviceIdOf(store), QString("cable"));
        QCOMPARE(QCoro::waitFor(CueOutputSettings::setDefault(store)), Status::ok);
        QCOMPARE(store.getString(CueOutputSettings::modeKey).value_or(QString()),
                 QString("default"));
        QCOMPARE(CueOutputSettings::deviceIdOf(store), QString("cable"));

        QCOMPARE(QCoro::waitFor(CueOutputSettings::setDevice(store, "speakers")), Status::ok);
        QCOMPARE(CueOutputSettings::modeOf(store), CueOutputMode::selectedDevice);
        QCOMPARE(CueOutputSettings::deviceIdOf(store), QString("speakers"));

        // A failed write is reported, and the choice still holds for this run.
        store.failWritesWith(Status::accessError);
        // The id stored before this was "speakers", so reading "cable" back shows that the new
        // value was taken although the write reported an error.
        QCOMPARE(QCoro::waitFor(CueOutputSettings::setDevice(store, "cable")), Status::accessError);
        QCOMPARE(CueOutputSettings::deviceIdOf(store), QString("cable"));
    }

    void outputsFallBackToEmpty()
    {
        // The entry has no default flag, and the expected result shows that this reads as false.
        FakePlugin::setSuccess("listAudioOutputs",
                               Value(quorvanta::embedding::ValueList{Value(ValueMap{
                                   {Value("id"), Value("cable")},
                                   {Value("name"), Value("Cable")},
                               })}));
        QCOMPARE(QCoro::waitFor(CueOutputSettings::outputs()),
                 (QList<AudioOutput>{{"cable", "Cable", false}}));
        FakePlugin::setError("listAudioOutputs", "boom", Value());
        QCOMPARE(QCoro::waitFor(CueOutputSettings::outputs()), QList<AudioOutput>{});
        // With no host to ask, the result is the same empty list as for an error reply, so callers
        // need not tell the two apart.
        QuorvantaWin::setChannelHost(nullptr);
        QCOMPARE(QCoro::waitFor(CueOutputSettings::outputs()), QList<AudioOutput>{});
    }

    // The installed program as a user runs it: the real plug-in, the files the build placed
    // beside the program, and two null sinks standing in for the speakers and the cable.
    void meetingHearsSpeechAndNoTicks()
    {
        if (!PulseDaemon::binaryAvailable()) {
            QSKIP("pulseaudio is not installed");
        }
        PulseDaemon daemon;
        std::string error;
        QVERIFY2(daemon.start(error), error.c_str());
        QVERIFY(useRealPlugin());

        const auto outputs = QCoro::waitFor(CueOutputSettings::outputs());
        // The id is looked up by the name shown to the user, the way a choice in a device list
        // would supply it.
        const auto cable = std::find_if(outputs.begin(), outputs.end(),
                                        [](const AudioOutput &o) { return o.name == "Cable"; });
        QVERIFY(cable != outputs.end());
        auto store = std::make_shared<MemoryPreferencesStore>();
        QCoro::waitFor(store->setString("language_code", "en"));
        QCoro::waitFor(CueOutputSettings::setDevice(*store, cable->id));

        SoundManager sound(store);
        sound.init();
        const QString spoken = SoundManager::voiceCueFile("en", "warning.wav");
        // Checked first so that a file missing from the build is reported by its path and not as a
        // silent recording.
        QVERIFY2(QFile::exists(spoken), qPrintable(spoken));
        QVERIFY(QFile::exists(SoundManager::assetFile(SoundManager::tickAsset)));

        SourceRecorder onCable;
        SourceRecorder onSpeakers;
        // PulseAudio gives every sink a monitor source carrying whatever is played into it, so
        // recording the monitor captures what that device would have sounded.
        QVERIFY(onCable.start("cable.monitor"));
        QVERIFY(onSpeakers.start("speakers.monitor"));
        // Gives both recorders time to start, so that the beginning of the cue is not cut off.
        QTest::qWait(300);
        sound.playWarning();
        // Has to be longer than the longest cue; silence after the cue does not affect loudSpan.
        QTest::qWait(2500);
        const auto cableWarning = onCable.stop();
        const auto speakersWarning = onSpeakers.stop();

        // The cable carries the spoken words: as long as the voice file, longer than the chime.
        const double speech = loudSpan(cableWarning);
        const double expectedSpeech = fileSpan(spoken);
        const double chime = fileSpan(SoundManager::assetFile(SoundManager::warningAsset));
        QVERIFY2(std::abs(speech - expectedSpeech) < 0.2,
                 qPrintable(QString("heard %1 s, file %2 s").arg(speech).arg(expectedSpeech)));
        // Rules out that the chime was sent to the cable: the voice has to be clearly longer than
        // the chime for the length check to tell them apart.
        QVERIFY2(speech > chime + 0.1, qPrintable(QString("%1 vs %2").arg(speech).arg(chime)));
        // The speakers carry the chime.
        const double onDefault = loudSpan(speakersWarning);
        QVERIFY2(std::abs(onDefault - chime) < 0.2,
                 qPrintable(QString("heard %1 s, chime %2 s").arg(onDefault).arg(chime)));

        // The 3-2-1 ticks reach the speakers only.
        SourceRecorder ticksOnCable;
        SourceRecorder ticksOnSpeakers;
        QVERIFY(ticksOnCable.start("cable.monitor"));
        QVERIFY(ticksOnSpeakers.start("speakers.monitor"));
        QTest::qWait(200);
        for (int i = 0; i < 3; ++i) {
            sound.playTick();
            QTest::qWait(400);
        }
        QTest::qWait(400);
        const int cablePeak = peakOf(ticksOnCable.stop());
        const int speakersPeak = peakOf(ticksOnSpeakers.stop());
        // A null sink's monitor delivers exact zeros when nothing plays, so no tolerance is needed
        // and even a faint tick would fail here.
        QCOMPARE(cablePeak, 0);
        // Proves that the ticks really sounded; without it the silence on the cable would also
        // pass if no tick had been played.
        QVERIFY2(speakersPeak > 2000, qPrintable(QString::number(speakersPeak)));
        // Removes the real plug-in while the daemon is still running. Left to cleanup(), this
        // would happen after the daemon's destructor.
        host.reset();
    }

    // What a meeting hears of a real 15-second phase on the real clock, with the cable chosen:
    // "Ten seconds left" and "Time is up", and nothing else (no ticks).
    void aRunningPhaseSpeaksIntoTheMeeting()
    {
        if (!PulseDaemon::binaryAvailable()) {
            QSKIP("pulseaudio is not installed");
        }
        PulseDaemon daemon;
        std::string error;
        QVERIFY2(daemon.start(error), error.c_str());
        QVERIFY(useRealPlugin());

        auto store = std::make_shared<MemoryPreferencesStore>();
        QCoro::waitFor(store->setString("language_code", "en"));
        QCoro::waitFor(CueOutputSettings::setDevice(*store, QStringLiteral("cable")));
        SoundManager sound(store);
        sound.init();

        // One 15-second phase with no questions and no buffers, so the run passes the ten-second
        // warning about 5 s in and finishes with the alarm at 15 s.
        const TimerConfig config{.id = QStringLiteral("p"),
                                 .name = QStringLiteral("One phase"),
                                 .tableSize = 1,
                                 .appealTimeSec = 15,
                                 .questionMode = QuestionMode::none,
                                 .questionerCount = 0,
                                 .timePerQuestionerSec = 0,
                                 .questionerBufferTimeSec = 0,
                                 .sharedQuestionTimeSec = 0,
                                 .bufferTimeSec = 0,
                                 .recordingEnabled = false};
        // Recording commands are ignored and sound events go straight to the manager. The callback
        // holds a reference to sound, which is declared earlier and so outlives the controller.
        TimerController controller(
            config, [](const RecordingCommand &) {}, [&](SoundEvent event) { sound.play(event); },
            std::make_shared<SystemClock>());

        SourceRecorder onCable;
        QVERIFY(onCable.start("cable.monitor"));
        controller.goToTimer();
        controller.start();
        // The limit leaves 5 s beyond the phase. Waiting here also runs the event loop, which
        // delivers the plug-in's replies.
        QTRY_VERIFY_WITH_TIMEOUT(std::holds_alternative<TimerFinished>(controller.state()), 20'000);
        QTest::qWait(2500); // the alarm's words are still being spoken
        const auto stretches = loudStretches(onCable.stop());

        const double warning = fileSpan(SoundManager::voiceCueFile("en", "warning.wav"));
        const double alarm = fileSpan(SoundManager::voiceCueFile("en", "alarm.wav"));
        // Lists the measured lengths for the failure messages, for example "1.20 0.95 ", so a
        // failed run shows what was heard.
        QString heard;
        for (const double s : stretches) {
            heard += QString::number(s, 'f', 2) + u' ';
        }
        // Must come before the lengths are read, because it leaves the test when there are fewer
        // than two stretches. Ticks a second apart would count as further stretches, since the
        // gaps exceed 400 ms.
        QVERIFY2(stretches.size() == 2, qPrintable(heard));
        QVERIFY2(std::abs(stretches[0] - warning) < 0.25, qPrintable(heard));
        QVERIFY2(std::abs(stretches[1] - alarm) < 0.25, qPrintable(heard));
        // As in the test above, the plug-in goes before the daemon does.
        host.reset();
    }
};

// Creates the application object whose event loop the waits above depend on, then runs the private
// slots as tests.
QTEST_MAIN(TestCueOutput)

#include "tst_cue_output.moc"
