// Meeting recordings end to end: the real recording service and the real plug-in against a
// private PulseAudio daemon (null sinks "speakers" and "cable", a 440 Hz sine source as the
// microphone), with a temporary home whose documents folder receives the recordings. A tone
// played on the speakers is the other side of the meeting.
//
// Run with the argument "recordUntilKilled" the program is the helper of the crash case: it
// records one set and waits to be killed.

#include "core/clock.h"
#include "features/recordings/recording_list_screen.h"
#include "features/recordings/recording_repository.h"
#include "features/recordings/recording_service.h"
#include "platform/quorvanta_win/channel_host.h"
#include "platform/quorvanta_win/quorvanta_win.h"
#include "pulse_daemon.h"
#include "quorvanta_win/quorvanta_win_plugin_c_api.h"
#include "shell/providers.h"

#include <QAudioOutput>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QMediaPlayer>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QtEndian>

#include <QCoro/QCoroTask>

#include <cmath>
#include <csignal>
#include <cstring>

using quorvanta_win::test::PulseDaemon;
using quorvanta_win::test::SourceRecorder;

namespace {

/// A 16 kHz mono 16-bit WAV file of a sine at `amplitude` of full scale.
QByteArray toneWav(double seconds, double frequency, double amplitude)
{
    const int samples = int(seconds * 16000);
    QByteArray data(samples * 2, Qt::Uninitialized);
    for (int i = 0; i < samples; ++i) {
        const auto v =
            qint16(std::lround(amplitude * 32767.0 * std::sin(2 * M_PI * frequency * i / 16000)));
        qToLittleEndian(v, data.data() + 2 * i);
    }
    QByteArray header(44, 0);
    char *h = header.data();
    memcpy(h, "RIFF", 4);
    qToLittleEndian<quint32>(quint32(36 + data.size()), h + 4);
    memcpy(h + 8, "WAVEfmt ", 8);
    qToLittleEndian<quint32>(16, h + 16);
    qToLittleEndian<quint16>(1, h + 20);
    qToLittleEndian<quint16>(1, h + 22);
    qToLittleEndian<quint32>(16000, h + 24);
    qToLittleEndian<quint32>(32000, h + 28);
    qToLittleEndian<quint16>(2, h + 32);
    qToLittleEndian<quint16>(16, h + 34);
    memcpy(h + 36, "data", 4);
    qToLittleEndian<quint32>(quint32(data.size()), h + 40);
    return header + data;
}

struct WavFile {
    quint32 riffSize = 0;
    quint32 declaredBytes = 0;
    std::vector<qint16> samples; // the declared data only
    qint64 fileBytes = 0;

    double seconds() const { return double(samples.size()) / 16000.0; }
};

std::optional<WavFile> readWav(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    if (bytes.size() < 44 || !bytes.startsWith("RIFF") || bytes.mid(8, 8) != "WAVEfmt " ||
        qFromLittleEndian<quint32>(bytes.constData() + 24) != 16000 || bytes.mid(36, 4) != "data") {
        return std::nullopt;
    }
    WavFile wav;
    wav.fileBytes = bytes.size();
    wav.riffSize = qFromLittleEndian<quint32>(bytes.constData() + 4);
    wav.declaredBytes = qFromLittleEndian<quint32>(bytes.constData() + 40);
    const qint64 usable = std::min<qint64>(wav.declaredBytes, bytes.size() - 44) / 2;
    wav.samples.resize(size_t(usable));
    if (usable > 0) { // a header alone has no samples to copy (and no buffer to copy into)
        memcpy(wav.samples.data(), bytes.constData() + 44, size_t(usable) * 2);
    }
    return wav;
}

double peakOf(const std::vector<qint16> &samples, size_t from = 0, size_t to = SIZE_MAX)
{
    int peak = 0;
    for (size_t i = from; i < std::min(to, samples.size()); ++i) {
        peak = std::max(peak, std::abs(int(samples[i])));
    }
    return peak / 32768.0;
}

/// The helper process of the crash case: one set recorded into `root` until the process dies.
int recordUntilKilled(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ChannelHost host;
    if (!host.registerPlugin(&QuorvantaWinPluginCApiRegisterWithRegistrar)) {
        return 1;
    }
    QuorvantaWin::setChannelHost(&host);
    RecordingService service(std::make_shared<SystemClock>());
    service.setRootForTesting(QString::fromLocal8Bit(argv[2]));
    service.startSession(QStringLiteral("crash"), {});
    service.newSet(0);
    return app.exec();
}

} // namespace

class TestRecordings : public QObject
{
    Q_OBJECT

    PulseDaemon daemon;
    std::unique_ptr<ChannelHost> host;
    std::unique_ptr<RecordingService> service;
    QStringList errors;
    QString tone;
    QString documents;

    void settle() { QTRY_VERIFY_WITH_TIMEOUT(!service->busy(), 10000); }

    /// Plays the tone on the default output (the "speakers" the loopback records).
    void playTone()
    {
        const auto played = QCoro::waitFor(QuorvantaWin::playCue(tone, QString()));
        QVERIFY2(played, played ? "" : qPrintable(played.error().toString()));
    }

    /// The set files of every session (each session's index beside them is no set).
    QStringList setFiles() const
    {
        const QString root = documents + "/recordings";
        QStringList files;
        for (const QString &session : QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            for (const QString &file :
                 QDir(root + '/' + session).entryList({QStringLiteral("*.wav")}, QDir::Files)) {
                files << session + '/' + file;
            }
        }
        return files;
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (!PulseDaemon::binaryAvailable()) {
            QSKIP("pulseaudio is not installed");
        }
        std::string error;
        QVERIFY2(daemon.start(error), error.c_str());
        // The daemon's helper made a fresh HOME: its documents folder takes the recordings.
        documents = QDir::homePath() + "/Documents";
        QVERIFY(daemon.pactl({"load-module", "module-null-source", "source_name=silence"}));
        host = std::make_unique<ChannelHost>();
        QVERIFY(host->registerPlugin(&QuorvantaWinPluginCApiRegisterWithRegistrar));
        QuorvantaWin::setChannelHost(host.get());
        tone = QDir::homePath() + "/tone.wav";
        QFile file(tone);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(toneWav(0.6, 800, 0.5));
    }

    void init()
    {
        QVERIFY(daemon.pactl({"set-default-source", "mic"}));
        QDir(documents).removeRecursively();
        service = std::make_unique<RecordingService>(std::make_shared<SystemClock>());
        errors.clear();
        connect(service.get(), &RecordingService::stateChanged, this, [this] {
            if (service->state().error) {
                errors << *service->state().error;
            }
        });
    }

    void cleanup() { service.reset(); }

    void cleanupTestCase()
    {
        QuorvantaWin::setChannelHost(nullptr);
        host.reset();
    }

    void twoSetsWithAToneOnTheSpeakers()
    {
        QVERIFY(recordingsRootDir().startsWith(documents));
        service->startSession("Demo pitch", {});
        // Each set's time on the clock: from the start call, and from when the service said the
        // recording runs (under load that answer may come well after the first samples).
        QList<double> wall;
        QList<double> wallSinceRunning;
        const QStringList presenters{"Team Alpha", "チーム・ベータ"};
        for (int set = 0; set < 2; ++set) {
            QElapsedTimer sinceCall;
            sinceCall.start();
            service->newSet(set, presenters.at(set));
            settle();
            QElapsedTimer sinceRunning;
            sinceRunning.start();
            QVERIFY(service->state().recording);
            QTest::qWait(500);
            playTone();
            QTest::qWait(1300);
            wall << sinceCall.elapsed() / 1000.0;
            wallSinceRunning << sinceRunning.elapsed() / 1000.0;
        }
        service->stopSession();
        settle();
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(", ")));
        QVERIFY(!service->state().recording);

        const QStringList files = setFiles();
        QCOMPARE(files.size(), 2);
        const QString folder = files.first().section('/', 0, 0);
        QVERIFY2(QRegularExpression("^\\d{8}_\\d{6}_Demo_pitch$").match(folder).hasMatch(),
                 qPrintable(folder));
        // The session's index names both files and their presenters; the listing shows them.
        const auto index = SessionIndex::read(documents + "/recordings/" + folder);
        QVERIFY(index);
        QCOMPARE(index->size(), 2);
        for (int set = 0; set < 2; ++set) {
            QCOMPARE(index->at(set).file, files.at(set).section('/', 1));
            QCOMPARE(index->at(set).presenter, presenters.at(set));
            QVERIFY(index->at(set).end > index->at(set).start);
        }
        const QList<RecordingSession> listed =
            RecordingRepository([this] { return documents + "/recordings"; }).listSessions();
        QCOMPARE(listed.size(), 1);
        QCOMPARE(listed.first().items.size(), 2);
        QCOMPARE(listed.first().items.at(1).presenter, presenters.at(1));
        for (int set = 0; set < 2; ++set) {
            const QString name = files.at(set).section('/', 1);
            QVERIFY2(QRegularExpression(QString("^Demo_pitch_set%1_\\d{4}\\.wav$").arg(set + 1))
                         .match(name)
                         .hasMatch(),
                     qPrintable(name));
            const auto wav = readWav(documents + "/recordings/" + files.at(set));
            QVERIFY(wav);
            QCOMPARE(wav->declaredBytes, quint32(wav->fileBytes - 44));
            // The file follows the wall clock up to the stop call, from no earlier than the
            // start call and no later than the service's word that it runs.
            QVERIFY2(wav->seconds() > wallSinceRunning.at(set) - 0.1 &&
                         wav->seconds() < wall.at(set) + 0.1,
                     qPrintable(QString("%1 s in the file, %2 s on the clock (%3 s since running)")
                                    .arg(wav->seconds())
                                    .arg(wall.at(set))
                                    .arg(wallSinceRunning.at(set))));
            // The microphone's sine alone first, then the tone on top of it.
            const double before = peakOf(wav->samples, 1600, 6400);
            const double during = peakOf(wav->samples, 8000);
            QVERIFY2(before > 0.01, qPrintable(QString::number(before)));
            QVERIFY2(during > before + 0.3,
                     qPrintable(QString("%1 with the tone, %2 without").arg(during).arg(before)));
        }
    }

    void silenceOnEitherSideIsReported_data()
    {
        QTest::addColumn<QString>("microphone");
        QTest::addColumn<bool>("tone");
        QTest::addColumn<QString>("expectedPrefix");
        QTest::newRow("silent microphone") << "silence" << true << "mic_silent:";
        QTest::newRow("no sound from the meeting") << "mic" << false << "remote_silent";
    }

    void silenceOnEitherSideIsReported()
    {
        QFETCH(QString, microphone);
        QFETCH(bool, tone);
        QFETCH(QString, expectedPrefix);
        QVERIFY(daemon.pactl({"set-default-source", microphone.toStdString()}));
        service->startSession("quiet", {});
        service->newSet(0);
        settle();
        if (tone) {
            playTone();
        }
        QTest::qWait(1800);
        service->stopSession();
        settle();
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.first().startsWith(expectedPrefix), qPrintable(errors.first()));
        if (expectedPrefix == "mic_silent:") {
            const auto wav = readWav(documents + "/recordings/" + setFiles().first());
            QVERIFY(wav);
            QCOMPARE(errors.first(), "mic_silent:" + QString::number(qRound(wav->seconds())));
        }
    }

    void aRemovedFolderIsReportedAndTheNextSetRecordsAgain()
    {
        service->setFileCheckInterval(std::chrono::milliseconds(100));
        service->startSession("gone", {});
        service->newSet(0);
        settle();
        QTest::qWait(500);
        QVERIFY(service->state().recording);
        QVERIFY(QDir(service->sessionFolder()).removeRecursively());
        QTRY_COMPARE(errors, QStringList{"record_failed"});
        QVERIFY(!service->state().recording);

        service->newSet(1);
        settle();
        QVERIFY(service->state().recording);
        QTest::qWait(600);
        service->stopSession();
        settle();
        QCOMPARE(errors, QStringList{"record_failed"});
        QCOMPARE(setFiles().size(), 1);
        QVERIFY(setFiles().first().endsWith(".wav"));
        QVERIFY(setFiles().first().contains("_set2_"));
    }

    void aProcessKilledMidSetLeavesAPlayableFile()
    {
        const QString root = documents + "/crash";
        QProcess helper;
        helper.setProcessChannelMode(QProcess::ForwardedChannels);
        helper.start(QCoreApplication::applicationFilePath(), {"recordUntilKilled", root});
        QVERIFY(helper.waitForStarted());
        // The header is first rewritten after 5 s of recording.
        QString path;
        const auto headerRewritten = [&] {
            const QStringList sessions = QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
            if (sessions.isEmpty()) {
                return false;
            }
            const QStringList files = QDir(root + '/' + sessions.first()).entryList(QDir::Files);
            if (files.isEmpty()) {
                return false;
            }
            path = root + '/' + sessions.first() + '/' + files.first();
            const auto wav = readWav(path);
            return wav && wav->declaredBytes > 0;
        };
        QTRY_VERIFY_WITH_TIMEOUT(headerRewritten(), 15000);
        QTest::qWait(700);
        ::kill(pid_t(helper.processId()), SIGKILL);
        QVERIFY(helper.waitForFinished());
        if (qEnvironmentVariableIsSet("QUORVANTA_KEEP_CRASH_FILE")) {
            QFile::copy(path, qEnvironmentVariable("QUORVANTA_KEEP_CRASH_FILE"));
        }

        const auto wav = readWav(path);
        QVERIFY(wav);
        QVERIFY(wav->declaredBytes % 2 == 0);
        QCOMPARE(wav->riffSize, wav->declaredBytes + 36);
        // Samples reach the disk together with the header that declares them.
        QCOMPARE(qint64(wav->declaredBytes), wav->fileBytes - 44);
        QVERIFY2(wav->seconds() > 4.8, qPrintable(QString::number(wav->seconds())));
        QVERIFY(peakOf(wav->samples) > 0.01); // the microphone's sine is in it

        // And the platform's player takes it.
        QMediaPlayer player;
        QAudioOutput output;
        player.setAudioOutput(&output);
        player.setSource(QUrl::fromLocalFile(path));
        QTRY_VERIFY_WITH_TIMEOUT(player.mediaStatus() == QMediaPlayer::LoadedMedia ||
                                     player.mediaStatus() == QMediaPlayer::InvalidMedia,
                                 10000);
        QVERIFY2(player.mediaStatus() == QMediaPlayer::LoadedMedia,
                 qPrintable(player.errorString()));
        QVERIFY2(std::abs(player.duration() / 1000.0 - wav->seconds()) < 0.1,
                 qPrintable(QString::number(player.duration())));
    }

    void playingARecordingIsHeardOnTheSpeakers()
    {
        // The recordings screen over a real folder, playing through the platform's player.
        const QString root = documents + "/listen";
        QVERIFY(QDir().mkpath(root + "/20261214_193005_x"));
        const QString first = root + "/20261214_193005_x/x_set1_1930.wav";
        const QString second = root + "/20261214_193005_x/x_set2_1935.wav";
        for (const QString &path : {first, second}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(toneWav(0.8, 1000, 0.5));
        }
        ProviderContainer container;
        container.makeCurrent();
        container.overrideWith(recordingRepositoryProvider,
                               std::make_shared<RecordingRepository>([root] { return root; }));
        RecordingListScreen screen;
        QCOMPARE(screen.items()->rowCount(), 2);

        SourceRecorder speakers;
        QVERIFY(speakers.start("speakers.monitor"));
        screen.togglePlay(first);
        QCOMPARE(screen.playingPath(), first);
        // Another track stops the first; pressing the playing one again stops it.
        QTest::qWait(200);
        screen.togglePlay(second);
        QCOMPARE(screen.playingPath(), second);
        QTRY_COMPARE_WITH_TIMEOUT(screen.playingPath(), QString(), 5000); // played to its end
        QTest::qWait(200);
        const std::vector<int16_t> heard = speakers.stop();
        const double peak = peakOf(std::vector<qint16>(heard.begin(), heard.end()));
        QVERIFY2(peak > 0.3, qPrintable(QString::number(peak)));

        screen.togglePlay(first);
        QCOMPARE(screen.playingPath(), first);
        screen.togglePlay(first);
        QCOMPARE(screen.playingPath(), QString());
        QCOMPARE(screen.player()->playbackState(), QMediaPlayer::StoppedState);

        // Deleting the track that plays stops the player first, then the file goes.
        screen.togglePlay(second);
        QTRY_COMPARE(screen.player()->playbackState(), QMediaPlayer::PlayingState);
        screen.deleteItem(second);
        QCOMPARE(screen.playingPath(), QString());
        QCOMPARE(screen.player()->playbackState(), QMediaPlayer::StoppedState);
        QVERIFY(!QFile::exists(second));
        QCOMPARE(screen.items()->rowCount(), 1);
    }

    // A track that was played is let go before it is deleted, after Stop and after playing to
    // its end: the player holds no file (Windows refuses to delete an open one).
    void aPlayedRecordingCanBeDeleted()
    {
        const QString root = documents + "/played";
        QVERIFY(QDir().mkpath(root + "/20261214_193005_x"));
        const QString stopped = root + "/20261214_193005_x/x_set1_1930.wav";
        const QString ended = root + "/20261214_193005_x/x_set2_1935.wav";
        for (const QString &path : {stopped, ended}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(toneWav(0.3, 1000, 0.5));
        }
        ProviderContainer container;
        container.makeCurrent();
        container.overrideWith(recordingRepositoryProvider,
                               std::make_shared<RecordingRepository>([root] { return root; }));
        RecordingListScreen screen;

        screen.togglePlay(stopped);
        QTRY_COMPARE(screen.player()->playbackState(), QMediaPlayer::PlayingState);
        screen.togglePlay(stopped); // Stop
        QVERIFY(screen.player()->source().isEmpty());
        screen.deleteItem(stopped);
        QVERIFY(!QFile::exists(stopped));

        screen.togglePlay(ended);
        QTRY_COMPARE(screen.player()->playbackState(), QMediaPlayer::PlayingState);
        QTRY_COMPARE_WITH_TIMEOUT(screen.playingPath(), QString(), 5000);
        QTRY_VERIFY(screen.player()->source().isEmpty());
        screen.deleteItem(ended);
        QVERIFY(!QFile::exists(ended));
        QCOMPARE(screen.items()->rowCount(), 0);
    }
};

int main(int argc, char **argv)
{
    if (argc == 3 && qstrcmp(argv[1], "recordUntilKilled") == 0) {
        return recordUntilKilled(argc, argv);
    }
    QGuiApplication app(argc, argv);
    TestRecordings test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_recordings.moc"
