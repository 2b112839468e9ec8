#include "features/cues/cue_player.h"
#include "features/cues/sound_manager.h"
#include "pulse_daemon.h"
#include "support/memory_preferences_store.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using quorvanta_win::test::PulseDaemon;
using quorvanta_win::test::SourceRecorder;

namespace {

std::shared_ptr<MemoryPreferencesStore> storeWith(const QString &mode)
{
    auto store = std::make_shared<MemoryPreferencesStore>();
    if (!mode.isNull()) {
        QCoro::waitFor(store->setString(CueOutputSettings::modeKey, mode));
    }
    return store;
}

int peakOf(const std::vector<int16_t> &samples)
{
    int peak = 0;
    for (const int16_t s : samples) {
        peak = std::max(peak, std::abs(int(s)));
    }
    return peak;
}

bool waitLoaded(SoundManager &sound)
{
    return QTest::qWaitFor([&] { return sound.isReady(); });
}

// Where sounds begin in a SourceRecorder's samples: a loud sample after at least 100 ms (at
// 16 kHz) of quiet.
std::vector<size_t> onsetsOf(const std::vector<int16_t> &samples)
{
    std::vector<size_t> onsets;
    size_t quiet = 1600;
    for (size_t i = 0; i < samples.size(); ++i) {
        if (std::abs(int(samples[i])) > 2000) {
            if (quiet >= 1600) {
                onsets.push_back(i);
            }
            quiet = 0;
        } else {
            ++quiet;
        }
    }
    return onsets;
}

// The streams the sound server plays now, as it lists them.
int serverStreams()
{
    QProcess pactl;
    pactl.start(QStringLiteral("pactl"), {"list", "short", "sink-inputs"});
    if (!pactl.waitForFinished(5000) || pactl.exitCode() != 0) {
        return -1;
    }
    const QByteArray listed = pactl.readAllStandardOutput().trimmed();
    return listed.isEmpty() ? 0 : int(listed.count('\n')) + 1;
}

} // namespace

class TestSoundManager : public QObject
{
    Q_OBJECT

    std::unique_ptr<PulseDaemon> daemon;

    void needDaemon()
    {
        if (daemon) {
            return;
        }
        if (!PulseDaemon::binaryAvailable()) {
            QSKIP("pulseaudio is not installed");
        }
        auto started = std::make_unique<PulseDaemon>();
        std::string error;
        if (!started->start(error)) {
            QFAIL(error.c_str());
        }
        daemon = std::move(started);
    }

    /// Plays `play` and returns the peak that reached the default sink within `ms`.
    template<typename Play>
    int peakHeard(Play play, int ms = 700)
    {
        SourceRecorder recorder;
        if (!recorder.start("speakers.monitor")) {
            qWarning("could not record the sink's monitor");
            return -1;
        }
        play();
        QTest::qWait(ms);
        return peakOf(recorder.stop());
    }

private Q_SLOTS:
    // Qt Multimedia connects to the sound server once per process, so the daemon comes first.
    void initTestCase()
    {
        if (PulseDaemon::binaryAvailable() &&
            !qEnvironmentVariable("PULSE_SERVER").startsWith(u"unix:/nonexistent")) {
            needDaemon();
        }
    }

    void readsTheStoredSettings_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("mode");
        QTest::newRow("nothing stored") << QString() << int(CueOutputMode::defaultDevice);
        QTest::newRow("default") << "default" << int(CueOutputMode::defaultDevice);
        QTest::newRow("selected") << "selected" << int(CueOutputMode::selectedDevice);
        QTest::newRow("silent") << "silent" << int(CueOutputMode::silent);
        QTest::newRow("other letter case") << "Selected" << int(CueOutputMode::defaultDevice);
        QTest::newRow("unknown text") << "loud" << int(CueOutputMode::defaultDevice);
    }
    void readsTheStoredSettings()
    {
        QFETCH(QString, stored);
        QFETCH(int, mode);
        auto store = storeWith(stored);
        QCoro::waitFor(store->setString(QStringLiteral("language_code"), QStringLiteral("ja")));
        SoundManager sound(store);
        QCOMPARE(sound.mode(), CueOutputMode::defaultDevice); // until init
        sound.init();
        QCOMPARE(int(sound.mode()), mode);
        QCOMPARE(sound.deviceId(), QString());
        QCOMPARE(sound.languageCode(), QStringLiteral("ja"));
    }

    void placesInstalledAssetsBesideTheProgram()
    {
        const QString expected = QDir::toNativeSeparators(QCoreApplication::applicationDirPath() +
                                                          "/data/bundle/assets/sounds/tick.wav");
        QCOMPARE(SoundManager::assetFile(SoundManager::tickAsset), expected);
        // The build installs the same files the program plays from its resources.
        for (const QString &asset :
             {SoundManager::warningAsset, SoundManager::tickAsset, SoundManager::alarmAsset}) {
            QFile compiled(":/assets/" + asset);
            QVERIFY2(compiled.open(QIODevice::ReadOnly), qPrintable(asset));
            QVERIFY(compiled.size() > 44);
        }
    }

    void findsInstalledFilesBesideTheProgramOrInTheDataFolders_data()
    {
        QTest::addColumn<bool>("beside");
        QTest::addColumn<bool>("shared");
        QTest::addColumn<bool>("expectShared");
        QTest::newRow("build tree or Windows install") << true << false << false;
#ifndef Q_OS_WIN
        // Windows has no XDG folders; its installer puts everything beside the program.
        QTest::newRow("Linux install") << false << true << true;
#endif
        QTest::newRow("both: the program's own copy wins") << true << true << false;
        QTest::newRow("neither: the path beside the program") << false << false << false;
    }
    void findsInstalledFilesBesideTheProgramOrInTheDataFolders()
    {
        QFETCH(bool, beside);
        QFETCH(bool, shared);
        QFETCH(bool, expectShared);
        QTemporaryDir program;
        QTemporaryDir dataHome;
        QTemporaryDir system;
        QVERIFY(program.isValid() && dataHome.isValid() && system.isValid());
        const auto place = [](const QString &path) {
            QVERIFY(QDir().mkpath(QFileInfo(path).path()));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
        };
        const QString besideAsset = program.path() + "/data/bundle/assets/sounds/tick.wav";
        const QString besideVoice = program.path() + "/voice_cues/en/warning.wav";
        // The second of two system data folders, as in XDG_DATA_DIRS=/usr/local/share:/usr/share.
        const QString sharedAsset = system.path() + "/share/quorvanta/assets/sounds/tick.wav";
        const QString sharedVoice = system.path() + "/share/quorvanta/voice_cues/en/warning.wav";
        if (beside) {
            place(besideAsset);
            place(besideVoice);
        }
        if (shared) {
            place(sharedAsset);
            place(sharedVoice);
        }
        const QByteArray oldDirs = qgetenv("XDG_DATA_DIRS");
        const QByteArray oldHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_DIRS",
                QFile::encodeName(system.path() + "/local:" + system.path() + "/share"));
        qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome.path()));
        SoundManager::setProgramFolderForTesting(program.path());
        const QString asset = SoundManager::assetFile(SoundManager::tickAsset);
        const QString voice = SoundManager::voiceCueFile("en", "warning.wav");
        SoundManager::setProgramFolderForTesting(QString());
        qputenv("XDG_DATA_DIRS", oldDirs);
        qputenv("XDG_DATA_HOME", oldHome);

        QCOMPARE(asset, QDir::toNativeSeparators(expectShared ? sharedAsset : besideAsset));
        QCOMPARE(voice, QDir::toNativeSeparators(expectShared ? sharedVoice : besideVoice));
    }

    void playsCuesOnTheDefaultDevice()
    {
        needDaemon();
        SoundManager sound(storeWith(QString()));
        sound.init();
        QVERIFY(waitLoaded(sound));
        QTest::qWait(300); // let the null sink's monitor settle to silence
        QCOMPARE(peakHeard([] {}, 300), 0);

        // The tick first: as the very first sound of a process it must be heard too (a cue
        // shorter than the sound server's start threshold used to be dropped whole).
        QSignalSpy played(&sound, &SoundManager::cuePlayed);
        const int tick = peakHeard([&] { sound.playTick(); });
        QVERIFY2(tick > 2000, qPrintable(QString::number(tick)));
        QCOMPARE(played.count(), 1);
        const int warning = peakHeard([&] { sound.playWarning(); });
        QVERIFY2(warning > 2000, qPrintable(QString::number(warning)));
    }

    void everyTickOfASessionIsHeard()
    {
        // A long session raises the same cue again and again; each one must reach the device
        // (an effect reused for every play fell silent after a few with Qt 6.4 on PulseAudio).
        needDaemon();
        SoundManager sound(storeWith(QStringLiteral("default")));
        sound.init();
        QVERIFY(waitLoaded(sound));
        SourceRecorder recorder;
        QVERIFY(recorder.start("speakers.monitor"));
        constexpr int ticks = 12;
        for (int i = 0; i < ticks; ++i) {
            sound.playTick();
            QTest::qWait(600);
        }
        QCOMPARE(int(onsetsOf(recorder.stop()).size()), ticks);
    }

    void streamsOnlyAroundACue()
    {
        // Between cues the sound server has nothing of ours to play.
        needDaemon();
        SoundManager sound(storeWith(QStringLiteral("default")));
        sound.init();
        QVERIFY(waitLoaded(sound));
        QCOMPARE(serverStreams(), 0);
        sound.playTick();
        QCOMPARE(serverStreams(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(serverStreams(), 0, 2000);

        // Scheduled: the stream opens with the announcement, the cue waits for its instant and
        // the tick that raises it adds no second copy.
        SourceRecorder recorder;
        QVERIFY(recorder.start("speakers.monitor"));
        sound.schedule(SoundManager::Cue::tick, std::chrono::milliseconds(400));
        QCOMPARE(serverStreams(), 1);
        QVERIFY(!sound.isPlaying(SoundManager::Cue::tick));
        QTest::qWait(450);
        sound.playTick();
        QTest::qWait(700);
        const std::vector<size_t> onsets = onsetsOf(recorder.stop());
        QCOMPARE(int(onsets.size()), 1);
        QVERIFY2(onsets.front() > 16000 / 4, qPrintable(QString::number(onsets.front())));
        QTRY_COMPARE_WITH_TIMEOUT(serverStreams(), 0, 2000);

        // Cancelled before its instant (a pause): never heard, and its stream is gone at once.
        const int peak = peakHeard(
            [&] {
                sound.schedule(SoundManager::Cue::alarm, std::chrono::milliseconds(300));
                sound.cancelScheduled();
                QCOMPARE(serverStreams(), 0);
            },
            800);
        QCOMPARE(peak, 0);
    }

    void restartsACueAndOverlapsDifferentOnes()
    {
        needDaemon();
        SoundManager sound(storeWith(QStringLiteral("default")));
        sound.init();
        QVERIFY(waitLoaded(sound));
        const auto alarm = [&] { return sound.isPlaying(SoundManager::Cue::alarm); };
        const auto tick = [&] { return sound.isPlaying(SoundManager::Cue::tick); };

        sound.playAlarm();
        QVERIFY(alarm());
        QTest::qWait(200);
        sound.playTick();
        QVERIFY(tick());
        QVERIFY(alarm()); // a tick does not cut the alarm short
        QCOMPARE(sound.playingCount(), 2);

        // A second alarm restarts the first one rather than adding a copy: it still plays
        // after the first would have ended (the alarm lasts about 1.5 s).
        QTest::qWait(900);
        sound.playAlarm();
        QTest::qWait(900);
        QVERIFY(alarm());
        QTRY_COMPARE_WITH_TIMEOUT(sound.playingCount(), 0, 3000);
    }

    void aSecondAlarmLeavesOneSounding()
    {
        // What the sink hears: two alarms raised together are one alarm, not two at twice the
        // level; a copy added rather than restarted would sum sample for sample.
        needDaemon();
        SoundManager sound(storeWith(QStringLiteral("default")));
        sound.init();
        QVERIFY(waitLoaded(sound));
        QTest::qWait(300);
        const int once = peakHeard([&] { sound.playAlarm(); }, 1800);
        QVERIFY2(once > 2000, qPrintable(QString::number(once)));
        const int twice = peakHeard(
            [&] {
                sound.playAlarm();
                sound.playAlarm();
            },
            1800);
        QVERIFY2(twice < once * 5 / 4,
                 qPrintable(QStringLiteral("%1 after %2").arg(twice).arg(once)));
        QVERIFY2(twice > once * 3 / 4,
                 qPrintable(QStringLiteral("%1 after %2").arg(twice).arg(once)));
    }

    void aCueLongerThanOneWriteComesOutWhole()
    {
        // More than a stream is asked to hold: the rest is topped up as it drains, seamlessly.
        needDaemon();
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath("long.wav");
        quorvanta_win::test::writeSineWav(path.toStdString(), 44100, 440, 4.0);
        CuePlayer player;
        QVERIFY(player.load(0, path));
        SourceRecorder recorder;
        QVERIFY(recorder.start("speakers.monitor"));
        player.play(0);
        QTest::qWait(4600);
        const std::vector<int16_t> samples = recorder.stop();
        QVERIFY2(std::abs(quorvanta_win::test::loudSeconds(samples) - 4.0) < 0.02,
                 qPrintable(QString::number(quorvanta_win::test::loudSeconds(samples))));
        // Inside the tone only the zero crossings dip below the level (at 16 kHz, a sample or two).
        const auto loud = [](int16_t v) { return std::abs(int(v)) > 2000; };
        const auto first = std::find_if(samples.begin(), samples.end(), loud);
        const auto last = std::find_if(samples.rbegin(), samples.rend(), loud).base();
        int quiet = 0;
        int longest = 0;
        for (auto it = first; it < last; ++it) {
            quiet = loud(*it) ? 0 : quiet + 1;
            longest = std::max(longest, quiet);
        }
        QVERIFY2(longest < 16, qPrintable(QString::number(longest)));
        QTRY_COMPARE_WITH_TIMEOUT(player.openStreamCount(), 0, 2000);
    }

    void silentModePlaysNothing()
    {
        needDaemon();
        SoundManager sound(storeWith(QStringLiteral("silent")));
        sound.init();
        QSignalSpy played(&sound, &SoundManager::cuePlayed);
        const int peak = peakHeard([&] {
            sound.playWarning();
            sound.playTick();
            sound.playAlarm();
        });
        QCOMPARE(peak, 0);
        QCOMPARE(played.count(), 0);
        QCOMPARE(sound.playingCount(), 0);
        QVERIFY(!sound.isReady()); // silent mode never opens the output
    }

    void cueBeforeInitStillSounds()
    {
        needDaemon();
        SoundManager sound(storeWith(QStringLiteral("selected")));
        const int peak = peakHeard([&] { sound.playWarning(); }, 1000);
        QVERIFY2(peak > 2000, qPrintable(QString::number(peak)));
    }

    void disposedManagerIgnoresCues()
    {
        SoundManager sound(storeWith(QString()));
        sound.init();
        sound.dispose();
        QSignalSpy played(&sound, &SoundManager::cuePlayed);
        sound.playAlarm();
        sound.dispose();
        QCOMPARE(played.count(), 0);
        QVERIFY(!sound.isReady());
        QVERIFY(!sound.isPlaying(SoundManager::Cue::alarm));
    }

    // Run alone, with no sound server: cues fail quietly and nothing hangs.
    void withoutSoundServer()
    {
        if (qEnvironmentVariable("PULSE_SERVER").startsWith(u"unix:/nonexistent") == false) {
            QSKIP("run by its own test with no sound server");
        }
        SoundManager sound(storeWith(QString()));
        sound.init();
        for (int i = 0; i < 5; ++i) {
            sound.playTick();
            sound.playWarning();
            sound.playAlarm();
            QTest::qWait(50);
        }
        QVERIFY(!sound.isReady());
        sound.dispose();
    }
};

QTEST_MAIN(TestSoundManager)

#include "tst_sound_manager.moc"
