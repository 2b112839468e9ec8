/*
 * Checks that the session remote acts on the open timer screen and reports its state. One test
 * follows a screen from before it exists, through loading its configuration and running, to its
 * destruction. The other takes each row of a command table, brings a screen to the starting state,
 * sends one command and compares both the answer and the state afterwards. Both create
 * TimerScreenServices before they read the remote, and move time by ticking its clock by hand.
 */
#include "features/timer/session_remote.h"
#include "features/timer/timer_screen.h"
#include "support/timer_screen_services.h"

#include <QQmlExtensionPlugin>
#include <QSignalSpy>
#include <QTest>

#include <memory>

Q_IMPORT_QML_PLUGIN(QuorvantaPlugin)

using Status = SessionRemote::Status;
using Outcome = SessionRemote::Outcome;
Q_DECLARE_METATYPE(Status)
Q_DECLARE_METATYPE(Outcome)

namespace {

const TimerConfig config = shortSessionConfig(QStringLiteral("remote"), QStringLiteral("Remote"));

// Brings a freshly opened screen to `status`.
void bringTo(TimerScreen &screen, FakeClock &clock, Status status)
{
    // A screen with its configuration loaded is Ready already. The later states build on each
    // other: goToTimer gives Standby, startTimer and a one-second tick give Running, and Paused
    // and Finished go on from there.
    if (status == Status::Ready) {
        return;
    }
    screen.goToTimer();
    if (status == Status::Standby) {
        return;
    }
    screen.startTimer();
    clock.tick(1'000);
    if (status == Status::Paused) {
        screen.pauseResume();
    } else if (status == Status::Finished) {
        // Skips phase by phase to the end. The limit of 10 keeps a session that never finishes
        // from hanging the test; the caller's status check fails instead.
        for (int i = 0; i < 10 && screen.view() != TimerScreen::Finished; ++i) {
            screen.skip();
        }
    }
}

} // namespace

class TestSessionRemote : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void followsTheOpenTimerScreen()
    {
        TimerScreenServices services(config);
        const auto remote = ProviderContainer::current()->read(sessionRemoteProvider);
        QCOMPARE(remote->snapshot().status, Status::NoSession);
        QCOMPARE(remote->startPauseResume(), Outcome::NoSession);
        QCOMPARE(remote->start(), Outcome::NoSession);

        QSignalSpy changes(remote.get(), &SessionRemote::stateChanged);
        // Held by pointer so that the screen can be destroyed in mid-test while the remote lives
        // on.
        auto screen = std::make_unique<TimerScreen>();
        // Not before its configuration is loaded: a screen without one drives nothing.
        QVERIFY(!remote->hasSession());
        screen->setConfigId(QStringLiteral("remote"));
        QCOMPARE(remote->control(), static_cast<SessionControl *>(screen.get()));
        QCOMPARE(remote->snapshot().status, Status::Ready);
        QCOMPARE(remote->snapshot().configName, QStringLiteral("Remote"));

        // start() goes from the summary straight to a running timer, with no goToTimer before it.
        // Two seconds of the 30-second phase then leave 28.
        QCOMPARE(remote->start(), Outcome::Done);
        services.clock().tick(2'000);
        const SessionRemote::Snapshot running = remote->snapshot();
        QCOMPARE(running.status, Status::Running);
        QCOMPARE(running.phase, screen->phaseText());
        QCOMPARE(running.round, screen->roundText());
        QCOMPARE(running.remainingSec, 28);
        QCOMPARE(running.totalSec, 30);
        // Only a lower limit, so additional change signals do not fail the test.
        QVERIFY(changes.count() >= 3);

        // The screen goes away during a running phase. The remote must let go of it, or control()
        // would point to a dead object.
        screen.reset();
        QVERIFY(!remote->hasSession());
        QCOMPARE(remote->snapshot().status, Status::NoSession);
        QCOMPARE(remote->skip(), Outcome::NoSession);
    }

    // Each command in each state: what it does, and where the session stands afterwards.
    void commands_data()
    {
        QTest::addColumn<Status>("from");
        QTest::addColumn<QString>("command");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<Status>("to");
        const auto row = [](const char *name, Status from, const char *command, Outcome outcome,
                            Status to) {
            QTest::newRow(name) << from << QString::fromLatin1(command) << outcome << to;
        };
        row("space on the summary", Status::Ready, "space", Outcome::NotNow, Status::Ready);
        row("space in standby starts", Status::Standby, "space", Outcome::Done, Status::Running);
        row("space while running pauses", Status::Running, "space", Outcome::Done, Status::Paused);
        row("space while paused resumes", Status::Paused, "space", Outcome::Done, Status::Running);
        row("space at the end", Status::Finished, "space", Outcome::NotNow, Status::Finished);
        row("skip in standby", Status::Standby, "skip", Outcome::NotNow, Status::Standby);
        row("skip while running", Status::Running, "skip", Outcome::Done, Status::Running);
        // Skipping from a pause also sets the timer going again, in the next phase.
        row("skip while paused", Status::Paused, "skip", Outcome::Done, Status::Running);
        row("start from the summary", Status::Ready, "start", Outcome::Done, Status::Running);
        row("start from standby", Status::Standby, "start", Outcome::Done, Status::Running);
        row("start while running", Status::Running, "start", Outcome::NotNow, Status::Running);
        row("start at the end", Status::Finished, "start", Outcome::NotNow, Status::Finished);
        row("pause while running", Status::Running, "pause", Outcome::Done, Status::Paused);
        row("pause while paused", Status::Paused, "pause", Outcome::NotNow, Status::Paused);
        row("pause in standby", Status::Standby, "pause", Outcome::NotNow, Status::Standby);
        row("resume while paused", Status::Paused, "resume", Outcome::Done, Status::Running);
        row("resume while running", Status::Running, "resume", Outcome::NotNow, Status::Running);
    }

    void commands()
    {
        QFETCH(Status, from);
        QFETCH(QString, command);
        QFETCH(Outcome, outcome);
        QFETCH(Status, to);
        TimerScreenServices services(config);
        const auto remote = ProviderContainer::current()->read(sessionRemoteProvider);
        // Declared after services, so it is destroyed first, while the services still exist.
        TimerScreen screen;
        screen.setConfigId(QStringLiteral("remote"));
        bringTo(screen, services.clock(), from);
        // Confirms the starting state, so that a failure in bringTo is not mistaken for a failure
        // of the command.
        QCOMPARE(remote->snapshot().status, from);

        Outcome got{};
        if (command == u"space") {
            got = remote->startPauseResume();
        } else if (command == u"skip") {
            got = remote->skip();
        } else if (command == u"start") {
            got = remote->start();
        } else if (command == u"pause") {
            got = remote->pause();
        } else {
            // Any other text counts as resume, so a misspelt command in the table would end up
            // here.
            got = remote->resume();
        }
        QCOMPARE(got, outcome);
        // A resumed phase shows itself running again at its first tick.
        services.clock().tick(100);
        QCOMPARE(remote->snapshot().status, to);
        if (command == u"skip" && outcome == Outcome::Done) {
            // The appeal gave way to the pause before the second presenter.
            QCOMPARE_NE(remote->snapshot().phase, QString());
            // The first phase lasts 30 seconds and the next one 10, so this total shows that the
            // phase changed. The tick of 100 ms is too short to end it again.
            QCOMPARE(remote->snapshot().totalSec, 10);
        }
    }
};

QTEST_MAIN(TestSessionRemote)
#include "tst_session_remote.moc"
