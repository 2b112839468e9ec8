#include "features/timer/timer_screen.h"
#include "support/timer_screen_services.h"

#include <QDir>
#include <QFile>
#include <QQmlExtensionPlugin>
#include <QSignalSpy>
#include <QTest>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <unistd.h>
#endif

Q_IMPORT_QML_PLUGIN(QuorvantaPlugin)

namespace {

const QString notice =
    QStringLiteral("Could not save the session record (is the disk full?). The timer goes on.");

QStringList records(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*.jsonl")}, QDir::Files, QDir::Name);
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// A session record that cannot be written costs the record, never the session, and the timer
// screen says so once.
class TestTimerSessionRecord : public QObject
{
    Q_OBJECT

    static void run(FakeClock &clock, int ms)
    {
        for (int t = 0; t < ms; t += 100) {
            clock.tick(100);
        }
    }

private Q_SLOTS:
    // The disk fills up mid-session: the record's open file is pointed at /dev/full, where every
    // write fails with "no space left on device", as on a full file system.
    void aDiskThatFillsUpMidSessionIsReportedOnce()
    {
#ifndef Q_OS_LINUX
        QSKIP("/dev/full and /proc/self/fd are Linux's");
#else
        TimerScreenServices services(
            shortSessionConfig(QStringLiteral("full"), QStringLiteral("Full")));
        TimerScreen screen;
        QSignalSpy messages(&screen, &TimerScreen::briefMessage);
        screen.setConfigId(QStringLiteral("full"));
        screen.goToTimer();
        screen.startTimer();
        run(services.clock(), 31'000); // the first appeal ran out: its end is on the disk
        QCOMPARE(records(services.sessionsFolder()).size(), 1);
        const QString path =
            QDir(services.sessionsFolder()).filePath(records(services.sessionsFolder()).first());
        const QByteArray written = contents(path);
        // The first appeal and the pause after it, each line whole.
        QCOMPARE(written.count(R"("event":"phase")"), 2);
        QVERIFY(written.endsWith('\n'));

        // The descriptor the record is written through, now writing to a full disk.
        int recordFd = -1;
        const QString target = QFileInfo(path).canonicalFilePath();
        for (const QFileInfo &fd :
             QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::AllEntries | QDir::System)) {
            if (fd.symLinkTarget() == target) {
                recordFd = fd.fileName().toInt();
            }
        }
        QVERIFY(recordFd > 2);
        const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
        QVERIFY(full >= 0);
        QVERIFY(::dup2(full, recordFd) == recordFd);
        ::close(full);

        run(services.clock(), 10'000); // the pause ends: its end goes nowhere
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.first().first().toString(), notice);
        // The session goes on to its end, and says so no more.
        run(services.clock(), 35'000);
        QCOMPARE(screen.view(), TimerScreen::Finished);
        QCOMPARE(messages.size(), 1);
        // What reached the disk before is all there.
        QCOMPARE(contents(path), written);
#endif
    }

    // The folder cannot hold the record at all: said once as the session starts.
    void aRecordThatCannotBeCreatedIsReportedOnce()
    {
        TimerScreenServices services(
            shortSessionConfig(QStringLiteral("nofolder"), QStringLiteral("No folder")));
        // A file where the records' folder should be.
        QVERIFY(QDir(services.sessionsFolder()).removeRecursively());
        QFile blocker(services.sessionsFolder());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();

        TimerScreen screen;
        QSignalSpy messages(&screen, &TimerScreen::briefMessage);
        screen.setConfigId(QStringLiteral("nofolder"));
        screen.goToTimer();
        screen.startTimer();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.first().first().toString(), notice);
        run(services.clock(), 90'000);
        QCOMPARE(screen.view(), TimerScreen::Finished);
        QCOMPARE(messages.size(), 1);
        QVERIFY(blocker.remove());
    }
};

QTEST_MAIN(TestTimerSessionRecord)
#include "tst_timer_session_record.moc"
