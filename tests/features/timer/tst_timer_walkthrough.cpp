#include "features/cues/sound_manager.h"
#include "features/timer/timer_screen.h"
#include "support/timer_screen_services.h"

#include <QMap>
#include <QQmlExtensionPlugin>
#include <QTest>

Q_IMPORT_QML_PLUGIN(QuorvantaPlugin)

// A whole session as an organiser runs it: two presenters, two questioners of 15 s with 5 s
// between them, 10 s between presenters, a pause in the middle and a skipped pause.
class TestTimerWalkthrough : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void runsASessionFromStartToFinish()
    {
        const TimerConfig config{.id = QStringLiteral("walk"),
                                 .name = QStringLiteral("Walkthrough"),
                                 .tableSize = 2,
                                 .appealTimeSec = 60,
                                 .questionMode = QuestionMode::individual,
                                 .questionerCount = 2,
                                 .timePerQuestionerSec = 15,
                                 .questionerBufferTimeSec = 5,
                                 .sharedQuestionTimeSec = 90,
                                 .bufferTimeSec = 10,
                                 .recordingEnabled = false};
        TimerScreenServices services(config);
        FakeClock &clock = services.clock();

        TimerScreen screen;
        screen.setConfigId(QStringLiteral("walk"));
        QCOMPARE(screen.view(), TimerScreen::Ready);
        screen.goToTimer();
        QCOMPARE(screen.view(), TimerScreen::Standby);
        QCOMPARE(screen.timeText(), QStringLiteral("01:00"));

        // Every change of phase, round or warning colour, in order.
        QStringList seen;
        const auto note = [&] {
            const QString line = QStringLiteral("%1 | %2 | %3")
                                     .arg(screen.phaseText(), screen.roundText())
                                     .arg(int(screen.warning()));
            if (seen.isEmpty() || seen.last() != line) {
                seen << line;
            }
        };
        connect(&screen, &TimerScreen::timeChanged, this, note);

        QMap<SoundManager::Cue, int> cues;
        connect(screen.sound(), &SoundManager::cuePlayed, this,
                [&](SoundManager::Cue cue) { ++cues[cue]; });

        screen.startTimer();
        QCOMPARE(screen.view(), TimerScreen::Running);
        const auto run = [&](int ms) {
            for (int t = 0; t < ms; t += 100) {
                clock.tick(100);
            }
        };
        run(70'000); // appeal 1 (60 s) and 10 s into the first questioner's 15 s
        screen.pauseResume();
        QVERIFY(screen.paused());
        const QString frozen = screen.timeText();
        clock.advanceMs(120'000);
        QCOMPARE(screen.timeText(), frozen);
        screen.pauseResume();
        run(5'100); // the pause between questioners begins
        screen.skip();
        run(200'000);
        QCOMPARE(screen.view(), TimerScreen::Finished);

        // The colour goes green at ten seconds (1) and amber at three (2); a pause of 5 s is
        // green from its start, and the skipped one never reaches amber.
        const QStringList expected{
            QStringLiteral("Appeal Time | Round 1 / 2 | 0"),
            QStringLiteral("Appeal Time | Round 1 / 2 | 1"),
            QStringLiteral("Appeal Time | Round 1 / 2 | 2"),
            QStringLiteral("Question 1 / 2 | Round 1 / 2 | 0"),
            QStringLiteral("Question 1 / 2 | Round 1 / 2 | 1"),
            QStringLiteral("Question 1 / 2 | Round 1 / 2 | 2"),
            QStringLiteral("Next Questioner | Questioner 2 / 2 is next | 1"),
            QStringLiteral("Question 2 / 2 | Round 1 / 2 | 0"),
            QStringLiteral("Question 2 / 2 | Round 1 / 2 | 1"),
            QStringLiteral("Question 2 / 2 | Round 1 / 2 | 2"),
            QStringLiteral("Next Speaker | Until next round | 1"),
            QStringLiteral("Next Speaker | Until next round | 2"),
            QStringLiteral("Appeal Time | Round 2 / 2 | 0"),
            QStringLiteral("Appeal Time | Round 2 / 2 | 1"),
            QStringLiteral("Appeal Time | Round 2 / 2 | 2"),
            QStringLiteral("Question 1 / 2 | Round 2 / 2 | 0"),
            QStringLiteral("Question 1 / 2 | Round 2 / 2 | 1"),
            QStringLiteral("Question 1 / 2 | Round 2 / 2 | 2"),
            QStringLiteral("Next Questioner | Questioner 2 / 2 is next | 1"),
            QStringLiteral("Next Questioner | Questioner 2 / 2 is next | 2"),
            QStringLiteral("Question 2 / 2 | Round 2 / 2 | 0"),
            QStringLiteral("Question 2 / 2 | Round 2 / 2 | 1"),
            QStringLiteral("Question 2 / 2 | Round 2 / 2 | 2"),
            QStringLiteral(" |  | 0"),
        };
        QCOMPARE(seen, expected);

        // Six phases longer than ten seconds warn; every phase but the skipped pause ticks at
        // 3, 2 and 1; every phase ends with the alarm, the skipped one too.
        QCOMPARE(cues.value(SoundManager::Cue::warning), 6);
        QCOMPARE(cues.value(SoundManager::Cue::tick), 24);
        QCOMPARE(cues.value(SoundManager::Cue::alarm), 9);
    }

    // A new second tells only the time's listeners; a pause, a new phase or the end tell all.
    void aNewSecondChangesOnlyTheTime()
    {
        const TimerConfig config{.id = QStringLiteral("seconds"),
                                 .name = QStringLiteral("Seconds"),
                                 .tableSize = 1,
                                 .appealTimeSec = 3,
                                 .questionMode = QuestionMode::none,
                                 .recordingEnabled = false};
        TimerScreenServices services(config);
        FakeClock &clock = services.clock();
        TimerScreen screen;
        screen.setConfigId(QStringLiteral("seconds"));
        screen.goToTimer();
        screen.startTimer();
        QCOMPARE(screen.view(), TimerScreen::Running);

        QStringList heard;
        connect(&screen, &TimerScreen::displayChanged, this, [&] { heard << "display"; });
        connect(&screen, &TimerScreen::timeChanged, this,
                [&] { heard << QStringLiteral("time %1").arg(screen.timeText()); });
        clock.tick(1000);
        clock.tick(1000);
        QCOMPARE(heard, (QStringList{"time 00:02", "time 00:01"}));
        heard.clear();
        screen.pauseResume();
        QCOMPARE(heard, (QStringList{"display", "time 00:01"}));
        heard.clear();
        // Running again, then the phase's end.
        screen.pauseResume();
        clock.tick(1000);
        QVERIFY2(heard.size() >= 2 && heard.first() == QLatin1String("display"),
                 qPrintable(heard.join(QLatin1String(", "))));
    }
};

QTEST_MAIN(TestTimerWalkthrough)
#include "tst_timer_walkthrough.moc"
