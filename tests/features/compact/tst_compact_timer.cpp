/*
 * Checks how CompactTimer reads, chooses and stores the place of its window, and how it mirrors
 * and drives the open timer screen. Two tables cover the static functions: geometry text to a
 * rectangle and back, then a remembered rectangle and a list of screens to the place used. The
 * place test shares one in-memory store between two CompactTimer objects, the second acting as the
 * next run. The session tests take the object from its provider, open a TimerScreen beside it and
 * move time by ticking the clock of TimerScreenServices.
 */
#include "features/compact/compact_timer.h"
#include "features/timer/session_remote.h"
#include "features/timer/timer_screen.h"
#include "shell/providers.h"
#include "support/memory_preferences_store.h"
#include "support/timer_screen_services.h"

#include <QQmlExtensionPlugin>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <optional>

// A statically linked QML plug-in has to be imported by name, or the linker may leave it out of
// the test program.
Q_IMPORT_QML_PLUGIN(QuorvantaPlugin)

using Rects = QList<QRect>;
using Status = CompactTimer::Status;
Q_DECLARE_METATYPE(std::optional<QRect>)

namespace {

// The times checked below depend on its lengths: the first phase lasts 30 seconds and the one
// reached by the first skip 10.
const TimerConfig config =
    shortSessionConfig(QStringLiteral("compact"), QStringLiteral("Pitch night"));

void settleWrites()
{
    // The in-memory store completes its writes on a later turn of the event loop.
    QCoreApplication::processEvents();
    // The second pass handles what the first one has queued.
    QCoreApplication::processEvents();
}

} // namespace

class TestCompactTimer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parseGeometry_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<QRect>>("expected");
        QTest::newRow("plain") << "10,20,320,120" << std::optional(QRect(10, 20, 320, 120));
        QTest::newRow("spaces") << " 10 , 20 ,320, 120 " << std::optional(QRect(10, 20, 320, 120));
        // Negative positions are valid, since a screen to the left of or above the primary one has
        // negative coordinates. Only width and height must be above zero.
        QTest::newRow("left of the primary screen")
            << "-1500,-30,400,150" << std::optional(QRect(-1500, -30, 400, 150));
        QTest::newRow("three numbers") << "10,20,320" << std::optional<QRect>();
        QTest::newRow("five numbers") << "10,20,320,120,1" << std::optional<QRect>();
        QTest::newRow("words") << "left,top,wide,high" << std::optional<QRect>();
        QTest::newRow("fractions") << "10.5,20,320,120" << std::optional<QRect>();
        QTest::newRow("no width") << "10,20,0,120" << std::optional<QRect>();
        QTest::newRow("negative height") << "10,20,320,-120" << std::optional<QRect>();
        QTest::newRow("empty") << "" << std::optional<QRect>();
    }

    void parseGeometry()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<QRect>, expected);
        QCOMPARE(CompactTimer::parseGeometry(text), expected);
        if (expected) {
            // The rectangle is compared after a round trip, not the text, because the row with
            // spaces need not be written back with the same spacing.
            QCOMPARE(CompactTimer::parseGeometry(CompactTimer::formatGeometry(*expected)),
                     expected);
        }
    }

    // Screens are available areas, the primary one first.
    void placement_data()
    {
        QTest::addColumn<std::optional<QRect>>("remembered");
        QTest::addColumn<Rects>("screens");
        QTest::addColumn<QRect>("expected");
        const QRect full(0, 0, 1920, 1080);
        const QRect underPanel(0, 32, 1920, 1048);
        const QRect second(1920, 0, 1280, 1024);
        // Top right corner with a margin of 24: x is 1920 - 320 - 24 = 1576. Under the 32 pixel
        // panel the same rule gives y = 32 + 24 = 56.
        const QRect defaultPlace(1920 - 320 - 24, 24, 320, 120);

        QTest::newRow("first start") << std::optional<QRect>() << Rects{full} << defaultPlace;
        QTest::newRow("first start under a top panel")
            << std::optional<QRect>() << Rects{underPanel} << QRect(1576, 56, 320, 120);
        QTest::newRow("remembered on the primary screen")
            << std::optional(QRect(100, 700, 400, 150)) << Rects{full} << QRect(100, 700, 400, 150);
        QTest::newRow("remembered on the second screen")
            << std::optional(QRect(2500, 300, 320, 120)) << Rects{full, second}
            << QRect(2500, 300, 320, 120);
        QTest::newRow("second screen unplugged")
            << std::optional(QRect(2500, 300, 320, 120)) << Rects{full} << defaultPlace;
        // Starting at x 1900 on a screen 1920 wide, only 20 of the 320 pixels would show, too
        // little to grab, so the remembered place is given up.
        QTest::newRow("only a sliver on screen")
            << std::optional(QRect(1900, 500, 320, 120)) << Rects{full} << defaultPlace;
        // Here 20 pixels of the height would still show, from y 0 to 19, but they are the bottom
        // of the window and its top is out of reach.
        QTest::newRow("above the top edge")
            << std::optional(QRect(300, -100, 320, 120)) << Rects{full} << defaultPlace;
        // 160 of the 320 pixels remain visible, and that is enough: the window is left exactly
        // where it was and not pushed back inside.
        QTest::newRow("half off the edge, still reachable")
            << std::optional(QRect(1760, 500, 320, 120)) << Rects{full}
            << QRect(1760, 500, 320, 120);
        // The position is kept and only the size is raised, from 40 x 10 to the minimum of 200 x
        // 80.
        QTest::newRow("too small")
            << std::optional(QRect(50, 60, 40, 10)) << Rects{full} << QRect(50, 60, 200, 80);
        QTest::newRow("larger than the screen")
            << std::optional(QRect(0, 0, 4000, 3000)) << Rects{QRect(0, 0, 1280, 1024)}
            << QRect(0, 0, 1280, 1024);
        // With no screen to measure, a width of 1280 is assumed, which gives x = 936.
        QTest::newRow("no screen at all")
            << std::optional<QRect>() << Rects{} << QRect(1280 - 320 - 24, 24, 320, 120);
    }

    void placement()
    {
        QFETCH(std::optional<QRect>, remembered);
        QFETCH(Rects, screens);
        QFETCH(QRect, expected);
        QCOMPARE(CompactTimer::placementOn(remembered, screens), expected);
    }

    // The place the user leaves the window at is written once it settles, read back in the next
    // run, and a damaged value falls back to the default place.
    void remembersItsPlace()
    {
        auto store = std::make_shared<MemoryPreferencesStore>();
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        const QRect moved(screen.x() + 40, screen.y() + 50, 360, 130);
        {
            CompactTimer compact(std::make_shared<SessionRemote>(), store);
            const QRect first = compact.placement();
            QCOMPARE(first.size(), CompactTimer::defaultSize);
            QVERIFY(screen.contains(first));

            compact.show();
            // Two moves in a row, as during a drag. Neither is written yet; only the last one may
            // reach the store.
            compact.rememberGeometry(moved.translated(5, 5));
            compact.rememberGeometry(moved);
            // Counts at once, before it is written.
            QCOMPARE(compact.placement(), moved);
            QCOMPARE(store->writeCount(), 0);
            // Hiding writes the waiting place at once, which is why the count goes from 0 to 1
            // here.
            compact.hide();
            QCOMPARE(store->writeCount(), 1);
            QCOMPARE(store->getString(CompactTimer::geometryKey),
                     CompactTimer::formatGeometry(moved));
            // Shown and hidden again at the same place: nothing to write.
            compact.show();
            compact.rememberGeometry(moved);
            compact.hide();
            QCOMPARE(store->writeCount(), 1);

            // A move still waiting when the program ends is not lost.
            compact.show();
            compact.rememberGeometry(moved.translated(10, 0));
        }
        // The CompactTimer is already destroyed, but the write it started on its way out still has
        // to complete in the store, so the event loop must run before the value is read.
        settleWrites();
        QCOMPARE(store->getString(CompactTimer::geometryKey),
                 CompactTimer::formatGeometry(moved.translated(10, 0)));
        CompactTimer nextRun(std::make_shared<SessionRemote>(), store);
        QCOMPARE(nextRun.placement(), moved.translated(10, 0));

        // This text does not hold four numbers, so it counts as no remembered place. The same
        // object notices the change, without a restart.
        QCoro::waitFor(store->setString(CompactTimer::geometryKey, QStringLiteral("320x120")));
        QCOMPARE(nextRun.placement().size(), CompactTimer::defaultSize);
        QVERIFY(screen.contains(nextRun.placement()));
    }

    void togglesWithoutTouchingTheSession()
    {
        TimerScreenServices services(config);
        const auto compact = ProviderContainer::current()->read(compactTimerProvider);
        TimerScreen screen;
        screen.setConfigId(config.id);
        screen.goToTimer();
        screen.startTimer();
        services.clock().tick(1'000);

        QSignalSpy shown(compact.get(), &CompactTimer::shownChanged);
        QSignalSpy raised(compact.get(), &CompactTimer::raiseRequested);
        compact->toggle();
        QVERIFY(compact->isShown());
        // Showing a window that is already open asks for it to be raised and does not report a
        // change of visibility.
        compact->show();
        QCOMPARE(raised.count(), 1);
        compact->toggle();
        QVERIFY(!compact->isShown());
        compact->hide();
        // One change for opening and one for closing; the extra show() and hide() calls add none.
        QCOMPARE(shown.count(), 2);
        services.clock().tick(1'000);
        QCOMPARE(screen.view(), TimerScreen::Running);
        QCOMPARE(compact->status(), Status::Running);
        // 30 seconds less one tick before and one after the toggling: the session ran on
        // throughout.
        QCOMPARE(compact->timeText(), QStringLiteral("00:28"));
    }

    // What the window draws follows the open screen through a session, and its buttons act on it.
    void followsTheOpenTimerScreen()
    {
        TimerScreenServices services(config);
        const auto compact = ProviderContainer::current()->read(compactTimerProvider);
        QCOMPARE(compact->status(), Status::NoSession);
        QVERIFY(!compact->canStartPause());
        QVERIFY(!compact->canSkip());
        compact->startPauseResume(); // nothing to act on: no harm
        compact->skip();

        // Held by pointer so that the test can close the screen at the end while compact lives on.
        auto screen = std::make_unique<TimerScreen>();
        screen->setConfigId(config.id);
        QCOMPARE(compact->status(), Status::Ready);
        QCOMPARE(compact->configName(), QStringLiteral("Pitch night"));
        QVERIFY(compact->canStartPause());
        QVERIFY(!compact->canSkip());

        screen->goToTimer();
        QCOMPARE(compact->status(), Status::Standby);
        QCOMPARE(compact->phaseText(), screen->phaseText());
        QCOMPARE(compact->roundText(), screen->roundText());
        QCOMPARE(compact->timeText(), QStringLiteral("00:30"));
        QCOMPARE(compact->progress(), 1.0);

        // The play button starts the session.
        compact->startPauseResume();
        QCOMPARE(screen->view(), TimerScreen::Running);
        QSignalSpy changes(compact.get(), &CompactTimer::displayChanged);
        // Ten ticks of 100 ms make one second, so the time text changes once, from 00:30 to 00:29.
        for (int i = 0; i < 10; ++i) {
            services.clock().tick(100);
        }
        // Redrawn when something it shows changed, not at every tick of the controller.
        QCOMPARE(changes.count(), 1);
        QCOMPARE(compact->timeText(), QStringLiteral("00:29"));
        QCOMPARE(compact->progress(), screen->progress());
        QCOMPARE(compact->warning(), int(TimerScreen::NoWarning));

        // 1 + 19 seconds have passed, which leaves 10 and sets off the first warning; the 7
        // seconds after that leave 3 and set off the second.
        services.clock().tick(19'000);
        QCOMPARE(compact->timeText(), QStringLiteral("00:10"));
        QCOMPARE(compact->warning(), int(TimerScreen::TenSeconds));
        services.clock().tick(7'000);
        QCOMPARE(compact->warning(), int(TimerScreen::ThreeSeconds));

        compact->startPauseResume();
        QCOMPARE(compact->status(), Status::Paused);
        QVERIFY(compact->paused());
        QCOMPARE(compact->warning(), int(TimerScreen::ThreeSeconds));
        // Time that passes while paused must not count: the display stays at 00:03.
        services.clock().tick(5'000);
        QCOMPARE(compact->timeText(), QStringLiteral("00:03"));
        compact->startPauseResume();
        services.clock().tick(100);
        QCOMPARE(compact->status(), Status::Running);

        compact->skip();
        QCOMPARE(compact->phaseText(), screen->phaseText());
        QCOMPARE(compact->timeText(), QStringLiteral("00:10"));
        // The new phase is only 10 seconds long, so it opens with the ten second warning already
        // on.
        QCOMPARE(compact->warning(), int(TimerScreen::TenSeconds));
        // The limit of five keeps a session that never finishes from hanging the test; the status
        // check below then fails instead.
        for (int i = 0; i < 5 && screen->view() != TimerScreen::Finished; ++i) {
            compact->skip();
        }
        QCOMPARE(compact->status(), Status::Finished);
        QVERIFY(!compact->canStartPause());
        QCOMPARE(compact->warning(), int(TimerScreen::NoWarning));

        // Closing the screen must leave nothing behind in compact, neither its status nor the
        // configuration name.
        screen.reset();
        QCOMPARE(compact->status(), Status::NoSession);
        QCOMPARE(compact->configName(), QString());
    }
};

// The full GUI application is needed here because remembersItsPlace asks QGuiApplication for the
// primary screen.
QTEST_MAIN(TestCompactTimer)
#include "tst_compact_timer.moc"
