// The recording service's decisions against a fake plug-in: names, the order of the plug-in
// calls, which file is judged and how, and what a failure leaves in the published state. The
// fake answers startRecording by writing nothing, so the test creates each file the service
// starts, as the real recorder would.

#include "fake_plugin.h"
#include "features/recordings/recording_service.h"
#include "platform/quorvanta_win/channel_host.h"
#include "platform/quorvanta_win/quorvanta_win.h"
#include "support/fake_clock.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using quorvanta::embedding::Value;
using quorvanta::embedding::ValueMap;

namespace {

Value resultMap(bool ok, double seconds, double remotePeak, double micPeak, bool micOk)
{
    return Value(ValueMap{{Value("ok"), Value(ok)},
                          {Value("seconds"), Value(seconds)},
                          {Value("remotePeak"), Value(remotePeak)},
                          {Value("remoteRms"), Value(remotePeak / 2)},
                          {Value("micPeak"), Value(micPeak)},
                          {Value("micRms"), Value(micPeak / 2)},
                          {Value("micOk"), Value(micOk)}});
}

QString textOf(const Value *value)
{
    const std::string *s = value ? value->getIf<std::string>() : nullptr;
    return s ? QString::fromStdString(*s) : QString();
}

} // namespace

class TestRecordingService : public QObject
{
    Q_OBJECT

    std::unique_ptr<ChannelHost> host;
    std::shared_ptr<FakeClock> clock;
    std::unique_ptr<RecordingService> service;
    std::unique_ptr<QTemporaryDir> root;
    QStringList errors; // every error the listener saw, in order

    /// Runs the queue to its end; the plug-in's replies travel through the event loop.
    void settle() { QTRY_VERIFY_WITH_TIMEOUT(!service->busy(), 5000); }

    /// The methods called on the plug-in since the last look, with the recording paths.
    QStringList takeCalls()
    {
        QStringList calls;
        for (const auto &call : FakePlugin::calls()) {
            QString entry = QString::fromStdString(call.method);
            if (call.method == "startRecording") {
                entry += ' ' + QFileInfo(textOf(call.arguments.find("path"))).fileName();
            }
            calls << entry;
        }
        FakePlugin::clearCalls();
        return calls;
    }

    /// Creates the file that the service has just started, as the recorder would.
    void writeCurrentFile()
    {
        QFile file(service->currentFile());
        QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(service->currentFile()));
        file.write(QByteArray(44, 0));
    }

    void newSetWritten(int index, const QString &presenter = {})
    {
        service->newSet(index, presenter);
        settle();
        QVERIFY(service->state().recording);
        writeCurrentFile();
    }

private Q_SLOTS:
    void init()
    {
        FakePlugin::reset();
        host = std::make_unique<ChannelHost>();
        QVERIFY(host->registerPlugin(&FakePlugin::registerWithRegistrar));
        QuorvantaWin::setChannelHost(host.get());
        FakePlugin::setSuccess("startRecording", Value(true));
        FakePlugin::setSuccess("stopRecording", resultMap(true, 30.0, 0.5, 0.5, true));
        // 2026-12-14 19:42:05 local time.
        clock = std::make_shared<FakeClock>(
            QDateTime(QDate(2026, 12, 14), QTime(19, 42, 5)).toMSecsSinceEpoch() * 1000);
        root = std::make_unique<QTemporaryDir>();
        service = std::make_unique<RecordingService>(clock);
        service->setRootForTesting(root->path() + "/recordings");
        service->setFileCheckInterval(std::chrono::milliseconds(0));
        errors.clear();
        connect(service.get(), &RecordingService::stateChanged, this, [this] {
            if (service->state().error) {
                errors << *service->state().error;
            }
        });
    }

    void cleanup()
    {
        service.reset();
        QuorvantaWin::setChannelHost(nullptr);
        host.reset();
    }

    void sanitize_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("blank slash blank") << "a / b"
                                           << "a___b";
        QTest::newRow("empty") << ""
                               << "session";
        QTest::newRow("50 letters keep 40") << QString(50, 'x') << QString(40, 'x');
        QTest::newRow("path climbing") << "../../etc"
                                       << "______etc";
        QTest::newRow("reserved characters") << "a\\b:c*d?e\"f<g>h|i"
                                             << "a_b_c_d_e_f_g_h_i";
        QTest::newRow("digits, underscore, hyphen") << "Pitch_2-B"
                                                    << "Pitch_2-B";
        QTest::newRow("Japanese stays readable") << "週例 ピッチ大会"
                                                 << "週例_ピッチ大会";
        // U+20BB7 (a CJK letter outside the basic plane) would straddle the cut at 40 units.
        QTest::newRow("supplementary letter at the cut")
            << QString(39, 'a') + QString::fromUcs4(U"\U00020BB7") + "b" << QString(39, 'a');
        QTest::newRow("supplementary letter inside")
            << QString::fromUcs4(U"\U00020BB7") + "z" << QString::fromUcs4(U"\U00020BB7") + "z";
        QTest::newRow("supplementary symbol is one character")
            << QString::fromUcs4(U"a\U0001F600b") << "a_b";
    }

    void sanitize()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(RecordingService::sanitize(name), expected);
    }

    void oneFilePerPresenterInCallOrder()
    {
        QSignalSpy states(service.get(), &RecordingService::stateChanged);
        service->startSession("Weekly pitch", {});
        settle();
        QCOMPARE(takeCalls(), QStringList());
        QCOMPARE(service->state(), RecordingState{}); // the mark shows from the first set on
        QCOMPARE(QFileInfo(service->sessionFolder()).fileName(), "20261214_194205_Weekly_pitch");
        QVERIFY(QFileInfo(service->sessionFolder()).isDir());

        newSetWritten(0);
        QCOMPARE(service->state(), (RecordingState{true, false, 0, std::nullopt}));
        clock->advanceMs(61'000);
        newSetWritten(2);
        service->pause();
        settle();
        QCOMPARE(service->state(), (RecordingState{true, true, 2, std::nullopt}));
        service->resume();
        service->stopSession();
        settle();
        QCOMPARE(takeCalls(),
                 (QStringList{"startRecording Weekly_pitch_set1_1942.wav", "stopRecording",
                              "startRecording Weekly_pitch_set3_1943.wav", "stopRecording"}));
        QCOMPARE(service->state(), RecordingState{});
        QVERIFY(service->sessionFolder().isEmpty());
        QVERIFY(errors.isEmpty());
    }

    // The session's index after a session on the fake clock: every set file with its presenter
    // (when named) and when it started and ended; also readable while a set is being written.
    void indexListsEverySet()
    {
        service->startSession("Pitch", {});
        settle();
        const QString folder = service->sessionFolder();
        const QDateTime t0 = QDateTime(QDate(2026, 12, 14), QTime(19, 42, 5));

        newSetWritten(0, QStringLiteral("Team Alpha"));
        // Written as the set starts: a crash keeps the name.
        auto index = SessionIndex::read(folder);
        QVERIFY(index);
        QCOMPARE(*index, (QList<SessionIndexEntry>{{"Pitch_set1_1942.wav", "Team Alpha", t0, {}}}));

        clock->advanceMs(90'000);
        newSetWritten(1, QStringLiteral("チーム \"β\""));
        clock->advanceMs(60'000);
        // A set whose file never appears leaves no entry behind.
        service->newSet(2);
        settle();
        clock->advanceMs(30'000);
        newSetWritten(3);
        clock->advanceMs(15'500);
        service->stopSession();
        settle();

        index = SessionIndex::read(folder);
        QVERIFY(index);
        const QList<SessionIndexEntry> expected{
            {"Pitch_set1_1942.wav", "Team Alpha", t0, t0.addSecs(90)},
            {"Pitch_set2_1943.wav", "チーム \"β\"", t0.addSecs(90), t0.addSecs(150)},
            {"Pitch_set4_1945.wav", QString(), t0.addSecs(180), t0.addMSecs(195'500)},
        };
        QCOMPARE(*index, expected);
        QCOMPARE(errors, QStringList{RecordingService::recordFailedCode});

        // An unnamed set has no "presenter" key at all; times carry their offset from UTC.
        QFile file(folder + "/session.json");
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonArray sets = QJsonDocument::fromJson(file.readAll())["sets"].toArray();
        QCOMPARE(sets.size(), 3);
        QVERIFY(!sets.at(2).toObject().contains("presenter"));
        const QString start = sets.at(0)["start"].toString();
        QVERIFY2(start.endsWith('Z') || start.at(start.size() - 6) == '+' ||
                     start.at(start.size() - 6) == '-',
                 qPrintable(start));
    }

    void commandsFiredTogetherRunInOrder()
    {
        // The end of one session and the start of the next, fired in one moment.
        service->startSession("a", {});
        service->newSet(0);
        settle();
        writeCurrentFile();
        service->stopSession();
        service->startSession("b", {});
        service->newSet(0);
        settle();
        QCOMPARE(takeCalls(), (QStringList{"startRecording a_set1_1942.wav", "stopRecording",
                                           "startRecording b_set1_1942.wav"}));
        QVERIFY(service->currentFile().contains("_b/b_set1"));
    }

    void judging_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("seconds");
        QTest::addColumn<double>("remotePeak");
        QTest::addColumn<double>("micPeak");
        QTest::addColumn<bool>("micOk");
        QTest::addColumn<QString>("expected"); // empty: no error

        QTest::newRow("both sides heard") << true << 12.4 << 0.3 << 0.2 << true << "";
        QTest::newRow("silent microphone") << true << 12.4 << 0.3 << 0.0 << true << "mic_silent:12";
        QTest::newRow("rounded to the nearest second")
            << true << 12.6 << 0.3 << 0.0005 << true << "mic_silent:13";
        QTest::newRow("microphone is judged first")
            << true << 5.0 << 0.0 << 0.0 << true << "mic_silent:5";
        QTest::newRow("silent meeting") << true << 12.4 << 0.0 << 0.2 << true << "remote_silent";
        QTest::newRow("no microphone: only the meeting is judged")
            << true << 12.4 << 0.0 << 0.0 << false << "remote_silent";
        QTest::newRow("a second or less is not judged") << true << 0.8 << 0.0 << 0.0 << true << "";
        QTest::newRow("a file that was not recorded is a failure")
            << false << 0.0 << 0.0 << 0.0 << false << "record_failed";
    }

    void judging()
    {
        QFETCH(bool, ok);
        QFETCH(double, seconds);
        QFETCH(double, remotePeak);
        QFETCH(double, micPeak);
        QFETCH(bool, micOk);
        QFETCH(QString, expected);
        FakePlugin::setSuccess("stopRecording", resultMap(ok, seconds, remotePeak, micPeak, micOk));
        service->startSession("s", {});
        newSetWritten(0);
        if (!ok) {
            QFile::remove(service->currentFile()); // the recorder created nothing
        }
        service->stopSession();
        settle();
        QCOMPARE(errors, expected.isEmpty() ? QStringList() : QStringList{expected});
        QCOMPARE(service->state(), RecordingState{});
    }

    void onlyFilesOfThisSessionAreJudgedOnce()
    {
        // The plug-in repeats its last result while nothing records: a silent last file of one
        // session must not be reported again by a second stop or by the next session.
        FakePlugin::setSuccess("stopRecording", resultMap(true, 12.4, 0.3, 0.0, true));
        service->startSession("first", {});
        newSetWritten(0);
        service->stopSession();
        service->stopSession();
        settle();
        QCOMPARE(errors, QStringList{"mic_silent:12"});
        takeCalls();

        service->startSession("second", {});
        service->newSet(0);
        settle();
        QCOMPARE(errors.size(), 1);
        QCOMPARE(takeCalls(), QStringList{"startRecording second_set1_1942.wav"});

        // newSet without a session does nothing at all.
        service->stopSession();
        settle();
        takeCalls();
        errors.clear();
        service->newSet(3);
        settle();
        QCOMPARE(takeCalls(), QStringList());
        QCOMPARE(service->state(), RecordingState{});
        QVERIFY(errors.isEmpty());
    }

    void sessionsStartedInTheSameSecondKeepTheirFiles()
    {
        service->startSession("Pitch", {});
        newSetWritten(0);
        const QString firstFile = service->currentFile();
        service->stopSession();
        service->startSession("Pitch", {});
        newSetWritten(0);
        const QString secondFile = service->currentFile();
        service->stopSession();
        service->startSession("Pitch", {});
        settle();
        QCOMPARE(QFileInfo(QFileInfo(firstFile).path()).fileName(), "20261214_194205_Pitch");
        QCOMPARE(QFileInfo(QFileInfo(secondFile).path()).fileName(), "20261214_194205_Pitch_2");
        QCOMPARE(QFileInfo(service->sessionFolder()).fileName(), "20261214_194205_Pitch_3");
        QVERIFY(QFile::exists(firstFile));
        QVERIFY(QFile::exists(secondFile));
    }

    void failuresBecomeErrorsAndNeverAMarkWithoutAFile()
    {
        // A set the plug-in refuses: the previous file is finished, nothing runs, no mark.
        service->startSession("s", {});
        newSetWritten(0);
        FakePlugin::setError("startRecording", "busy", Value("すでに録音している"));
        service->newSet(1);
        settle();
        QCOMPARE(errors.last(), QString("record: busy: すでに録音している"));
        QVERIFY(!service->state().recording);
        QVERIFY(service->currentFile().isEmpty());
        QCOMPARE(takeCalls(), (QStringList{"startRecording s_set1_1942.wav", "stopRecording",
                                           "startRecording s_set2_1942.wav"}));
        service->stopSession();
        settle();
        QCOMPARE(takeCalls(), QStringList()); // nothing of ours was running

        // A root that cannot be made: the session does not start and its sets do nothing.
        QFile blocker(root->path() + "/file");
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        service->setRootForTesting(blocker.fileName() + "/recordings");
        errors.clear();
        service->startSession("s", {});
        service->newSet(0);
        settle();
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.first().startsWith("start: cannot create the folder "),
                 qPrintable(errors.first()));
        QCOMPARE(takeCalls(), QStringList());
        QCOMPARE(service->state(), RecordingState{});
    }

    void aFileThatVanishesIsReportedAndTheMarkGoes()
    {
        service->setFileCheckInterval(std::chrono::milliseconds(20));
        service->startSession("s", {});
        newSetWritten(0);
        QTest::qWait(100);
        QVERIFY(service->state().recording);
        QVERIFY(errors.isEmpty());

        QVERIFY(QDir(service->sessionFolder()).removeRecursively());
        QTRY_COMPARE(errors, QStringList{"record_failed"});
        QVERIFY(!service->state().recording);
        settle();
        QCOMPARE(takeCalls(), (QStringList{"startRecording s_set1_1942.wav", "stopRecording"}));
    }
};

QTEST_GUILESS_MAIN(TestRecordingService)
#include "tst_recording_service.moc"
