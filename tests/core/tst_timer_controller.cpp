#include "core/timer_controller.h"
#include "support/fake_clock.h"

#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <limits>

namespace {

TimerConfig makeConfig(int tables, QuestionMode mode, int appeal, int questioners = 0,
                       int perQuestioner = 0, int questionerPause = 0, int buffer = 0)
{
    return TimerConfig{.id = QStringLiteral("id"),
                       .name = QStringLiteral("Demo Day"),
                       .tableSize = tables,
                       .appealTimeSec = appeal,
                       .questionMode = mode,
                       .questionerCount = questioners,
                       .timePerQuestionerSec = perQuestioner,
                       .questionerBufferTimeSec = questionerPause,
                       .sharedQuestionTimeSec = 0,
                       .bufferTimeSec = buffer,
                       .recordingEnabled = true};
}

QString describePhase(const TimerPhase &phase)
{
    return std::visit(
        [](const auto &p) -> QString {
            using P = std::decay_t<decltype(p)>;
            if constexpr (std::is_same_v<P, AppealPhase>) {
                return QStringLiteral("appeal%1").arg(p.appealerIndex);
            } else if constexpr (std::is_same_v<P, QuestionSharedPhase>) {
                return QStringLiteral("shared%1").arg(p.appealerIndex);
            } else if constexpr (std::is_same_v<P, QuestionIndividualPhase>) {
                return QStringLiteral("q%1.%2").arg(p.appealerIndex).arg(p.questionerIndex);
            } else if constexpr (std::is_same_v<P, QuestionerBufferPhase>) {
                return QStringLiteral("qpause%1").arg(p.nextQuestionerIndex);
            } else if constexpr (std::is_same_v<P, BufferPhase>) {
                return QStringLiteral("buffer");
            } else {
                return QStringLiteral("end");
            }
        },
        phase);
}

QString describeState(const TimerUiState &state)
{
    return std::visit(
        [](const auto &s) -> QString {
            using S = std::decay_t<decltype(s)>;
            if constexpr (std::is_same_v<S, TimerReady>) {
                return QStringLiteral("ready");
            } else if constexpr (std::is_same_v<S, TimerFinished>) {
                return QStringLiteral("finished");
            } else {
                return QStringLiteral("%1 %2 %3/%4%5")
                    .arg(std::is_same_v<S, TimerStandby> ? QStringLiteral("standby")
                                                         : QStringLiteral("running"),
                         describePhase(s.state.phase))
                    .arg(s.state.remainingSec)
                    .arg(s.state.totalSec)
                    .arg(s.state.isPaused ? QStringLiteral(" paused") : QString());
            }
        },
        state);
}

QString describeCommand(const RecordingCommand &command)
{
    return std::visit(
        [](const auto &c) -> QString {
            using C = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<C, StartSessionCommand>) {
                return QStringLiteral("rec:start(%1)").arg(c.sessionName);
            } else if constexpr (std::is_same_v<C, NewSetCommand>) {
                return QStringLiteral("rec:set(%1)").arg(c.appealerIndex);
            } else if constexpr (std::is_same_v<C, PauseCommand>) {
                return QStringLiteral("rec:pause");
            } else if constexpr (std::is_same_v<C, ResumeCommand>) {
                return QStringLiteral("rec:resume");
            } else {
                return QStringLiteral("rec:stop");
            }
        },
        command);
}

const char *soundName(SoundEvent event)
{
    switch (event) {
    case SoundEvent::warning:
        return "sound:warning";
    case SoundEvent::tick:
        return "sound:tick";
    case SoundEvent::alarm:
        return "sound:alarm";
    }
    return "?";
}

// One controller on a fake clock, with everything it does written into one ordered log.
struct Session {
    explicit Session(const TimerConfig &config)
        : clock(std::make_shared<FakeClock>())
        , controller(
              config, [this](const RecordingCommand &c) { log << describeCommand(c); },
              [this](SoundEvent e) {
                  log << QString::fromLatin1(soundName(e));
                  if (raised) {
                      raised(e);
                  }
              },
              clock)
    {
        QObject::connect(&controller, &TimerController::stateChanged, &controller,
                         [this] { log << describeState(controller.state()); });
        // Announcements, by the instant they name, in ms since the session's start; and each
        // raised cue, with the time it was raised at, in the same list.
        const qint64 origin = clock->nowMicros();
        QObject::connect(&controller, &TimerController::cueComing, &controller,
                         [this, origin](SoundEvent e, qint64 inMs) {
                             const qint64 at = (clock->nowMicros() - origin) / 1000;
                             cues << QStringLiteral("coming %1 @%2")
                                         .arg(QString::fromLatin1(soundName(e)).mid(6))
                                         .arg(at + inMs);
                             notice = std::min(notice, inMs);
                         });
        QObject::connect(&controller, &TimerController::comingCuesCancelled, &controller,
                         [this] { cues << QStringLiteral("cancelled"); });
        raised = [this, origin](SoundEvent e) {
            cues << QStringLiteral("%1 @%2")
                        .arg(QString::fromLatin1(soundName(e)).mid(6))
                        .arg((clock->nowMicros() - origin) / 1000);
        };
    }

    // Fires ticks 100 ms apart until `ms` have passed.
    void run(qint64 ms)
    {
        for (qint64 t = 0; t < ms; t += 100) {
            clock->tick(100);
        }
    }

    // Only the log lines that are not plain running states: cues, commands, other states.
    QStringList events() const
    {
        QStringList out;
        for (const QString &line : log) {
            if (!line.startsWith(QLatin1String("running")) ||
                line.endsWith(QLatin1String("paused"))) {
                out << line;
            }
        }
        return out;
    }

    QString lastState() const { return describeState(controller.state()); }

    std::function<void(SoundEvent)> raised;
    std::shared_ptr<FakeClock> clock;
    TimerController controller;
    QStringList log;
    QStringList cues;
    qint64 notice = std::numeric_limits<qint64>::max(); // the shortest announcement
};

} // namespace

class TestTimerController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void workedExampleRunsToItsPlannedEnd()
    {
        Session s(makeConfig(2, QuestionMode::individual, 60, 3, 30, 5, 10));
        s.controller.goToTimer();
        QCOMPARE(s.log, QStringList{QStringLiteral("standby appeal0 60/60")});

        s.log.clear();
        const qint64 startedAt = s.clock->nowMicros();
        s.controller.start();
        QCOMPARE(s.log,
                 (QStringList{"rec:start(Demo Day)", "rec:set(0)", "running appeal0 60/60"}));

        qint64 finishedAt = 0;
        QObject::connect(&s.controller, &TimerController::stateChanged, &s.controller, [&] {
            if (std::holds_alternative<TimerFinished>(s.controller.state())) {
                finishedAt = s.clock->nowMicros();
            }
        });
        s.run(331'000);
        QCOMPARE(s.lastState(), QStringLiteral("finished"));
        // 2 × (60 + 3 × 30 + 2 × 5) + 10 = 330 s; the end is seen by the first tick after it.
        QVERIFY(finishedAt - startedAt >= 330'000'000);
        QVERIFY(finishedAt - startedAt <= 330'100'000);

        QStringList commands = s.log.filter(QStringLiteral("rec:"));
        QCOMPARE(commands,
                 (QStringList{"rec:start(Demo Day)", "rec:set(0)", "rec:set(1)", "rec:stop"}));
        // Each of the 13 real phases ends with one alarm; the 60 s appeals and 30 s slots warn.
        QCOMPARE(s.log.count(QStringLiteral("sound:alarm")), 13);
        QCOMPARE(s.log.count(QStringLiteral("sound:warning")), 8);
        QCOMPARE(s.clock->activeTimers(), 0);
    }

    void phaseBoundaryOrder()
    {
        Session s(makeConfig(2, QuestionMode::none, 2));
        s.controller.goToTimer();
        s.controller.start();
        s.log.clear();
        s.run(2000);
        // Shows 1 for the first second after the first tick, 0 during the last; then the
        // 0-second state, then the next appeal's command, then its first state. Each state is
        // published once, not again at every tick that recomputes the same second.
        const QStringList expected{"sound:tick",  "running appeal0 1/2",
                                   "sound:alarm", "running appeal0 0/2",
                                   "rec:set(1)",  "running appeal1 2/2"};
        QCOMPARE(s.log, expected);
        s.log.clear();
        s.run(2000);
        QCOMPARE(s.events(), (QStringList{"sound:tick", "sound:alarm", "rec:stop", "finished"}));
    }

    void sixtySecondPhase()
    {
        Session s(makeConfig(2, QuestionMode::none, 60));
        s.controller.goToTimer();
        s.controller.start();
        QCOMPARE(s.lastState(), QStringLiteral("running appeal0 60/60"));
        s.clock->tick(100);
        QCOMPARE(s.lastState(), QStringLiteral("running appeal0 59/60"));
        s.run(58'900);
        QCOMPARE(s.lastState(), QStringLiteral("running appeal0 1/60"));
        s.clock->tick(100); // 59.1 s: the last second shows 0, with the alarm
        QCOMPARE(s.log.last(), QStringLiteral("running appeal0 0/60"));
        QCOMPARE(s.log.at(s.log.size() - 2), QStringLiteral("sound:alarm"));
        s.run(800);
        QCOMPARE(s.lastState(), QStringLiteral("running appeal0 0/60"));
        s.clock->tick(100); // 60.0 s after the start
        QCOMPARE(s.lastState(), QStringLiteral("running appeal1 60/60"));
    }

    void cuesByPhaseLength_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QStringList>("cues");
        QTest::newRow("0 s") << 0 << QStringList{"sound:alarm"};
        QTest::newRow("3 s") << 3 << QStringList{"sound:tick", "sound:tick", "sound:alarm"};
        QTest::newRow("10 s") << 10
                              << QStringList{"sound:tick", "sound:tick", "sound:tick",
                                             "sound:alarm"};
        QTest::newRow("11 s") << 11
                              << QStringList{"sound:warning", "sound:tick", "sound:tick",
                                             "sound:tick", "sound:alarm"};
    }

    void cuesByPhaseLength()
    {
        QFETCH(int, seconds);
        QFETCH(QStringList, cues);
        Session s(makeConfig(1, QuestionMode::none, seconds));
        s.controller.goToTimer();
        s.controller.start();
        s.log.clear();
        s.run(seconds * 1000 + 100);
        QCOMPARE(s.log.filter(QStringLiteral("sound:")), cues);
        QCOMPARE(s.lastState(), QStringLiteral("finished"));
        if (seconds == 0) {
            // The first tick raises the alarm and ends the phase at once.
            QCOMPARE(s.events(), (QStringList{"sound:alarm", "rec:stop", "finished"}));
        }
    }

    void announcesEachCueBeforeItsTick_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QStringList>("cues");
        // A cue is due when its second begins (one millisecond past the whole second); the tick
        // that raises it comes up to 100 ms later. The first tick's cues come unannounced.
        QTest::newRow("12 s") << 12 << QStringList{"coming warning @1001", "warning @1100",
                                                   "coming tick @8001",    "tick @8100",
                                                   "coming tick @9001",    "tick @9100",
                                                   "coming tick @10001",   "tick @10100",
                                                   "coming alarm @11001",  "alarm @11100"};
        QTest::newRow("11 s") << 11 << QStringList{"warning @100", "coming tick @7001",
                                                   "tick @7100",   "coming tick @8001",
                                                   "tick @8100",   "coming tick @9001",
                                                   "tick @9100",   "coming alarm @10001",
                                                   "alarm @10100"};
        QTest::newRow("2 s") << 2 << QStringList{"tick @100", "coming alarm @1001", "alarm @1100"};
    }

    void announcesEachCueBeforeItsTick()
    {
        QFETCH(int, seconds);
        QFETCH(QStringList, cues);
        Session s(makeConfig(1, QuestionMode::none, seconds));
        s.controller.goToTimer();
        s.controller.start();
        s.run(seconds * 1000 + 100);
        QCOMPARE(s.cues, cues);
        // Announced well before the instant, never at the last moment.
        QVERIFY(s.notice > TimerController::cueNotice.count() - 100);
    }

    // Run by its own schedule, the controller wakes only when the display's second changes, a
    // cue's notice begins or the phase ends, and every cue and second comes at its instant.
    void ticksComeOnlyWhenSomethingIsDue_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QStringList>("cues");
        QTest::addColumn<int>("ticks");
        // 12 seconds, 5 notices and the end: nothing in between.
        QTest::newRow("12 s") << 12 << QStringList{"coming warning @1001", "warning @1001",
                                                   "coming tick @8001",    "tick @8001",
                                                   "coming tick @9001",    "tick @9001",
                                                   "coming tick @10001",   "tick @10001",
                                                   "coming alarm @11001",  "alarm @11001"}
                              << 18;
        // The warning is due the moment the phase starts.
        QTest::newRow("11 s") << 11 << QStringList{"warning @1",  "coming tick @7001",
                                                   "tick @7001",  "coming tick @8001",
                                                   "tick @8001",  "coming tick @9001",
                                                   "tick @9001",  "coming alarm @10001",
                                                   "alarm @10001"}
                              << 16;
    }
    void ticksComeOnlyWhenSomethingIsDue()
    {
        QFETCH(int, seconds);
        QFETCH(QStringList, cues);
        QFETCH(int, ticks);
        Session s(makeConfig(1, QuestionMode::none, seconds));
        s.controller.goToTimer();
        s.controller.start();
        const qint64 origin = s.clock->nowMicros();
        QStringList shown;
        int ticked = 0;
        while (s.clock->activeTimers() > 0 && ticked < 100) {
            const qint64 wait = s.clock->nextTimeoutMs();
            QVERIFY(wait >= 1 && wait <= TimerController::tickInterval.count());
            const int published = int(s.log.size());
            s.clock->tick(wait);
            ++ticked;
            if (s.log.size() > published && s.log.last().startsWith(QLatin1String("running"))) {
                shown << QString::number((s.clock->nowMicros() - origin) / 1000);
            }
        }
        QCOMPARE(s.cues, cues);
        // Each new second on the display the moment it begins.
        QStringList expected;
        for (int second = 0; second < seconds; ++second) {
            expected << QString::number(second * 1000 + 1);
        }
        QCOMPARE(shown, expected);
        QCOMPARE(s.lastState(), QStringLiteral("finished"));
        QCOMPARE((s.clock->nowMicros() - origin) / 1000, seconds * 1000);
        QCOMPARE(ticked, ticks);
    }

    // A phase's first tick comes at once, even when its listeners took a while: the second they
    // let pass still raises its cue. A resumed phase runs again with the next tick too.
    void theFirstTickComesAtOnce()
    {
        Session s(makeConfig(1, QuestionMode::none, 11));
        QObject::connect(&s.controller, &TimerController::phaseStarted, &s.controller,
                         [&s] { s.clock->advanceMs(5); });
        s.controller.goToTimer();
        s.controller.start();
        QCOMPARE(s.clock->nextTimeoutMs(), 1);
        s.clock->tick(1);
        QCOMPARE(s.cues, QStringList{"warning @6"});
        s.clock->tick(s.clock->nextTimeoutMs());
        s.controller.pauseResume();
        s.clock->advanceMs(3000);
        s.controller.pauseResume();
        QCOMPARE(s.clock->nextTimeoutMs(), 1);
        s.clock->tick(1);
        QVERIFY2(!s.lastState().endsWith(QLatin1String("paused")), qPrintable(s.lastState()));
    }

    void pauseSkipAndClockSetBackMoveAnnouncedCues()
    {
        Session s(makeConfig(2, QuestionMode::none, 20));
        s.controller.goToTimer();
        s.controller.start();
        s.run(16'600); // second 3's tick was raised, second 2's (due at 17 001 ms) announced
        QCOMPARE(s.cues.last(), QStringLiteral("coming tick @17001"));
        s.cues.clear();
        s.controller.pauseResume();
        QCOMPARE(s.cues, QStringList{QStringLiteral("cancelled")});
        s.clock->advanceMs(10'000);
        s.controller.pauseResume();
        s.run(100); // 3.3 s left: the tick is due 0.3 s from now
        QCOMPARE(s.cues.last(), QStringLiteral("coming tick @27001"));

        // A clock set back moves the instant: announced again; a small step is not.
        s.clock->advanceMs(-2000);
        s.clock->tick(100);
        QCOMPARE(s.cues.last(), QStringLiteral("coming tick @25101"));
        s.cues.clear();
        s.run(200);
        QVERIFY(s.cues.filter(QStringLiteral("coming")).isEmpty());

        // Skipping drops what was announced before the skip's own alarm; once raised, a cue
        // is nothing to drop.
        s.run(700);
        QCOMPARE(s.cues.last(), QStringLiteral("coming tick @26101"));
        s.cues.clear();
        s.controller.skip();
        QCOMPARE(s.cues, (QStringList{"cancelled", "alarm @25700"}));
        s.run(9100); // the next appeal's warning has been raised
        s.cues.clear();
        s.controller.pauseResume();
        s.controller.skip();
        QCOMPARE(s.cues, (QStringList{"alarm @34800"}));
    }

    void pauseAndResumeContinueFromTheFrozenTime()
    {
        Session s(makeConfig(1, QuestionMode::none, 20));
        s.controller.goToTimer();
        s.controller.start();
        s.run(9600); // 10.4 s left
        QCOMPARE(s.log.count(QStringLiteral("sound:warning")), 1);

        s.log.clear();
        s.controller.pauseResume();
        QCOMPARE(s.log, (QStringList{"rec:pause", "running appeal0 10/20 paused"}));
        QCOMPARE(s.clock->activeTimers(), 0);

        s.clock->advanceMs(45'000);
        s.log.clear();
        s.controller.pauseResume();
        QCOMPARE(s.log, QStringList{QStringLiteral("rec:resume")}); // nothing published yet
        s.clock->tick(100);
        QCOMPARE(s.lastState(), QStringLiteral("running appeal0 10/20"));
        s.run(10'200); // 10.3 s after the resume: 0.1 s left
        QCOMPARE(s.lastState(), QStringLiteral("running appeal0 0/20"));
        QCOMPARE(s.log.filter(QStringLiteral("sound:")),
                 (QStringList{"sound:tick", "sound:tick", "sound:tick", "sound:alarm"}));
        s.clock->tick(100);
        QCOMPARE(s.lastState(), QStringLiteral("finished"));
    }

    void pausePhasesSendNoRecordingPause()
    {
        Session s(makeConfig(2, QuestionMode::individual, 1, 2, 1, 5, 10));
        s.controller.goToTimer();
        s.controller.start();
        s.run(2000); // appeal and first slot over: in the questioner pause
        QCOMPARE(s.lastState(), QStringLiteral("running qpause1 5/5"));
        s.log.clear();
        s.controller.pauseResume();
        s.controller.pauseResume();
        s.run(5000);
        QCOMPARE(s.lastState(), QStringLiteral("running q0.1 1/1"));
        s.run(1000);
        QCOMPARE(s.lastState(), QStringLiteral("running buffer 10/10"));
        s.controller.pauseResume();
        s.controller.pauseResume();
        QVERIFY(s.log.filter(QStringLiteral("rec:")).isEmpty());
    }

    void skip()
    {
        Session s(makeConfig(2, QuestionMode::shared, 30, 0, 0, 0, 0));
        s.controller.goToTimer();
        s.controller.start();
        s.run(500);
        s.controller.pauseResume();
        s.log.clear();
        // Skipping a paused appeal: no resume, the recording stays paused into the questions.
        s.controller.skip();
        QCOMPARE(s.events(), (QStringList{"sound:alarm"}));
        QCOMPARE(s.lastState(), QStringLiteral("running shared0 0/0"));
        // Skipping while paused into an appeal: its new set follows.
        s.controller.pauseResume();
        s.log.clear();
        s.controller.skip();
        QCOMPARE(s.log, (QStringList{"sound:alarm", "rec:set(1)", "running appeal1 30/30"}));
        // Skipping the last real phase ends the session.
        s.controller.skip();
        s.log.clear();
        s.controller.skip();
        QCOMPARE(s.log, (QStringList{"sound:alarm", "rec:stop", "finished"}));
        QCOMPARE(s.clock->activeTimers(), 0);
        // Finished is terminal.
        s.controller.skip();
        s.controller.pauseResume();
        s.controller.start();
        QCOMPARE(s.log.size(), 3);
    }

    void recordingCommandsFiltered_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("disabled in the configuration") << false << true;
        QTest::newRow("microphone refused") << true << false;
    }

    void recordingCommandsFiltered()
    {
        QFETCH(bool, enabled);
        QFETCH(bool, allowed);
        TimerConfig config = makeConfig(2, QuestionMode::none, 12);
        config.recordingEnabled = enabled;
        Session s(config);
        s.controller.setRecordingAllowed(allowed);
        s.controller.goToTimer();
        s.controller.start();
        s.run(500);
        s.controller.pauseResume();
        s.controller.pauseResume();
        s.run(30'000);
        QCOMPARE(s.lastState(), QStringLiteral("finished"));
        QVERIFY(s.log.filter(QStringLiteral("rec:")).isEmpty());
        QCOMPARE(s.log.count(QStringLiteral("sound:warning")), 2);
        QCOMPARE(s.log.count(QStringLiteral("sound:tick")), 6);
        QCOMPARE(s.log.count(QStringLiteral("sound:alarm")), 2);
    }

    void clockJumps()
    {
        Session s(makeConfig(1, QuestionMode::none, 60));
        s.controller.goToTimer();
        s.controller.start();
        s.run(5000);
        QCOMPARE(s.lastState(), QStringLiteral("running appeal0 55/60"));

        // Set back by a minute: the phase must not grow by a minute (the tick that sees the
        // set-back counts no time at all).
        s.clock->advanceMs(-60'000);
        s.clock->tick(100);
        QCOMPARE(s.lastState(), QStringLiteral("running appeal0 55/60"));
        s.run(54'900);
        QCOMPARE(s.lastState(), QStringLiteral("running appeal0 0/60"));
        s.clock->tick(100);
        QCOMPARE(s.lastState(), QStringLiteral("finished"));

        // Forward: the phase loses the time.
        Session t(makeConfig(1, QuestionMode::none, 60));
        t.controller.goToTimer();
        t.controller.start();
        t.clock->advanceMs(30'000);
        t.clock->tick(100);
        QCOMPARE(t.lastState(), QStringLiteral("running appeal0 29/60"));
    }

    void noTables()
    {
        Session s(makeConfig(0, QuestionMode::individual, 60, 2, 30, 5, 10));
        s.controller.goToTimer();
        QCOMPARE(s.lastState(), QStringLiteral("standby end 0/0"));
        s.log.clear();
        s.controller.start();
        QCOMPARE(s.log, (QStringList{"rec:start(Demo Day)", "rec:stop", "finished"}));
        QCOMPARE(s.clock->activeTimers(), 0);
    }

    void disposeStopsEverything()
    {
        Session s(makeConfig(1, QuestionMode::none, 60));
        s.controller.goToTimer();
        s.controller.start();
        QSignalSpy spy(&s.controller, &TimerController::stateChanged);
        s.controller.dispose();
        s.log.clear();
        QCOMPARE(s.clock->activeTimers(), 0);
        s.clock->tick(100);
        s.controller.pauseResume();
        s.controller.skip();
        QVERIFY(s.log.isEmpty());
        QCOMPARE(spy.count(), 0);
    }

    void lateTicksDoNotDriftAcrossPhases()
    {
        // Ticks that arrive 170 ms apart: each phase end is seen late, but the next phase is
        // anchored at the planned end, so forty 1-second phases still end at 40 s.
        Session s(makeConfig(40, QuestionMode::none, 1));
        s.controller.goToTimer();
        const qint64 startedAt = s.clock->nowMicros();
        s.controller.start();
        while (!std::holds_alternative<TimerFinished>(s.controller.state())) {
            s.clock->tick(170);
        }
        const qint64 took = s.clock->nowMicros() - startedAt;
        QVERIFY2(took >= 40'000'000 && took < 40'170'000, qPrintable(QString::number(took)));
    }

    void aTickLateByMoreThanHalfASecondStartsTheNextPhaseInFull()
    {
        // The end of a 2-second appeal is seen 700 ms late (a stalled process, a clock jump):
        // the buffer that follows starts at that tick and keeps its full 5 seconds.
        Session s(makeConfig(2, QuestionMode::none, 2, 0, 0, 0, 5));
        s.controller.goToTimer();
        s.controller.start();
        s.run(1900);
        QCOMPARE(s.lastState(), QStringLiteral("running appeal0 0/2"));
        s.clock->tick(800);
        QCOMPARE(s.lastState(), QStringLiteral("running buffer 5/5"));
        const qint64 bufferStarted = s.clock->nowMicros();
        s.clock->tick(100);
        QCOMPARE(s.lastState(), QStringLiteral("running buffer 4/5"));
        while (s.lastState().startsWith(QLatin1String("running buffer"))) {
            s.clock->tick(100);
        }
        QCOMPARE(s.lastState(), QStringLiteral("running appeal1 2/2"));
        QCOMPARE(s.clock->nowMicros() - bufferStarted, 5'000'000);

        // Up to half a second late, the next phase is anchored at the planned end instead.
        Session t(makeConfig(2, QuestionMode::none, 2, 0, 0, 0, 5));
        t.controller.goToTimer();
        t.controller.start();
        t.run(1900);
        t.clock->tick(500); // 400 ms past the planned end
        QCOMPARE(t.lastState(), QStringLiteral("running buffer 5/5"));
        t.clock->tick(100);
        QCOMPARE(t.lastState(), QStringLiteral("running buffer 4/5"));
        t.clock->tick(500);
        QCOMPARE(t.lastState(), QStringLiteral("running buffer 4/5"));
        t.clock->tick(100); // 1 s after the planned end, not after the late tick
        QCOMPARE(t.lastState(), QStringLiteral("running buffer 3/5"));
    }

    void runsASessionOfABillionPresenters()
    {
        const int billion = 1'000'000'000;
        Session s(makeConfig(billion, QuestionMode::individual, 60, billion, 30, 5, 10));
        s.controller.goToTimer();
        QCOMPARE(s.lastState(), QStringLiteral("standby appeal0 60/60"));
        s.controller.start();
        s.controller.skip();
        s.controller.skip();
        QCOMPARE(s.lastState(), QStringLiteral("running qpause1 5/5"));
        s.clock->tick(100);
        QCOMPARE(s.lastState(), QStringLiteral("running qpause1 4/5"));
        const auto *running = std::get_if<TimerRunning>(&s.controller.state());
        QVERIFY(running);
        QCOMPARE(running->state.phase, TimerPhase(QuestionerBufferPhase{1, billion}));
    }
};

QTEST_GUILESS_MAIN(TestTimerController)
#include "tst_timer_controller.moc"
