// The global shortcuts through the desktop portal, against a stand-in portal (stand_in_portal.cpp)
// on a private session bus that this test starts: binding, presses that drive the timer, a
// shortcut the desktop refuses, binding again after a change in the settings, and the choice of
// back-end where there is no portal.

#include "features/shortcuts/global_shortcuts.h"
#include "features/shortcuts/global_shortcuts_portal.h"
#include "features/shortcuts/global_shortcuts_screen.h"
#include "features/shortcuts/global_shortcuts_x11.h"
#include "features/timer/session_remote.h"
#include "features/timer/timer_screen.h"
#include "shell/providers.h"
#include "support/memory_preferences_store.h"
#include "support/timer_screen_services.h"

#include <QDBusInterface>
#include <QDBusReply>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlExtensionPlugin>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <memory>

Q_IMPORT_QML_PLUGIN(QuorvantaPlugin)

using Action = GlobalShortcuts::Action;
using Role = ShortcutListModel::Role;

namespace {

const TimerConfig config = shortSessionConfig(QStringLiteral("portal"), QStringLiteral("Portal"));

/// The stand-in portal as a separate program on the private bus, and its steering interface.
class StandIn
{
public:
    explicit StandIn(const QStringList &arguments = {})
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral(STAND_IN_PORTAL), arguments);
        m_ready = m_process.waitForReadyRead(10'000) &&
                  m_process.readLine().trimmed() == QByteArrayLiteral("ready");
    }
    ~StandIn()
    {
        m_process.terminate();
        m_process.waitForFinished(5'000);
    }

    bool ready() const { return m_ready; }

    QDBusMessage call(const QString &method, const QVariantList &arguments = {})
    {
        QDBusMessage message = QDBusMessage::createMethodCall(
            PortalShortcutBackend::service, PortalShortcutBackend::objectPath,
            QStringLiteral("org.quorvanta.test.StandInPortal"), method);
        message.setArguments(arguments);
        return QDBusConnection::sessionBus().call(message);
    }
    /// The user pressed the shortcut somewhere on the desktop; how many sessions heard it.
    uint press(const QString &id)
    {
        return call(QStringLiteral("Press"), {id}).arguments().value(0).toUInt();
    }
    QStringList log() { return call(QStringLiteral("Log")).arguments().value(0).toStringList(); }
    QStringList sessions()
    {
        return call(QStringLiteral("Sessions")).arguments().value(0).toStringList();
    }
    QStringList logLines(const QString &start)
    {
        return log().filter(QRegularExpression(QLatin1Char('^') + start));
    }

private:
    QProcess m_process;
    bool m_ready = false;
};

/// The services of a timer screen, with the global shortcuts on the portal of the private bus.
struct Fixture {
    /// `timeout`: how long the portal has to answer a request.
    explicit Fixture(std::chrono::milliseconds timeout = PortalShortcutBackend::defaultTimeout)
    {
        store = std::static_pointer_cast<MemoryPreferencesStore>(
            ProviderContainer::current()->read(sharedPreferencesProvider));
        if (standIn.ready()) {
            auto backend = std::make_unique<PortalShortcutBackend>(QDBusConnection::sessionBus(),
                                                                   GlobalShortcuts::portalShortcut);
            backend->setTimeout(timeout);
            portal = backend.get();
            shortcuts = std::make_shared<GlobalShortcuts>(
                store, ProviderContainer::current()->read(sessionRemoteProvider),
                std::move(backend));
            ProviderContainer::current()->overrideWith(globalShortcutsProvider, shortcuts);
        }
    }

    bool allIn(ShortcutState state) const
    {
        for (const Action action : GlobalShortcuts::actions) {
            if (shortcuts->status(action).state != state) {
                return false;
            }
        }
        return true;
    }

    TimerScreenServices services{config};
    StandIn standIn;
    PortalShortcutBackend *portal = nullptr;
    std::shared_ptr<MemoryPreferencesStore> store;
    std::shared_ptr<GlobalShortcuts> shortcuts;
};

/// The status lines of the settings screen, row by row.
QStringList statusTexts(GlobalShortcutsScreen &screen)
{
    QStringList texts;
    for (int row = 0; row < screen.actions()->rowCount(); ++row) {
        texts << screen.actions()->index(row).data(Role::StatusTextRole).toString();
    }
    return texts;
}

#define QVERIFY_FIXTURE(f)                                                                         \
    QVERIFY((f).standIn.ready());                                                                  \
    QVERIFY((f).shortcuts)

/// The way the platform's back-end chose, once the desktop has answered (or the time was up).
QString chosenWay(GlobalShortcutBackend &backend)
{
    auto *desktop = qobject_cast<DesktopShortcutBackend *>(&backend);
    if (!desktop || !QTest::qWaitFor([desktop] { return desktop->chosen() != nullptr; })) {
        return {};
    }
    return QString::fromLatin1(desktop->chosen()->metaObject()->className());
}

} // namespace

class TestGlobalShortcutsPortal : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The portal where the bus has one that offers global shortcuts; the X11 grab otherwise.
    void choosesThePortalElseX11()
    {
        if (QGuiApplication::platformName() != QLatin1StringView("xcb")) {
            QSKIP("needs an X server (tests/host/with_window_manager.sh starts one)");
        }
        TimerScreenServices services(config);
        const auto chosen = [] { return chosenWay(*createPlatformShortcutBackend()); };
        QCOMPARE(chosen(), QStringLiteral("X11ShortcutBackend"));
        {
            StandIn older({QStringLiteral("--without-global-shortcuts")});
            QVERIFY(older.ready());
            QCOMPARE(chosen(), QStringLiteral("X11ShortcutBackend"));
        }
        StandIn portal;
        QVERIFY(portal.ready());
        QCOMPARE(chosen(), QStringLiteral("PortalShortcutBackend"));

        // A portal that never says what it offers: the X11 grab once the time is up.
        portal.call(QStringLiteral("Withhold"), {QStringList{QStringLiteral("Get")}});
        DesktopShortcutBackend silent(
            QDBusConnection::sessionBus(), GlobalShortcuts::portalShortcut,
            [] { return X11ShortcutBackend::create(); }, std::chrono::milliseconds(300));
        QCOMPARE(silent.grab(0, Qt::ControlModifier | Qt::AltModifier | Qt::Key_K).state,
                 ShortcutState::Checking);
        QCOMPARE(chosenWay(silent), QStringLiteral("X11ShortcutBackend"));
    }

    // One session, the three shortcuts with their descriptions and preferred triggers; what the
    // portal bound is what the settings say; its presses act as the timer window's own keys.
    void bindsAndDrivesTheTimer()
    {
        Fixture f;
        QVERIFY_FIXTURE(f);
        QVERIFY(f.standIn.sessions().isEmpty()); // switched off: nothing asked of the desktop

        QCoro::waitFor(f.shortcuts->setEnabled(true));
        QVERIFY(f.allIn(ShortcutState::Pending));
        QTRY_VERIFY(f.allIn(ShortcutState::Registered));
        QCOMPARE(f.shortcuts->status(Action::StartPauseResume).detail,
                 QStringLiteral("CTRL+ALT+space"));
        QCOMPARE(f.shortcuts->status(Action::Skip).detail, QStringLiteral("CTRL+ALT+Right"));
        QCOMPARE(f.shortcuts->status(Action::ToggleCompactTimer).detail,
                 QStringLiteral("CTRL+ALT+t"));
        QCOMPARE(f.standIn.sessions().size(), 1);
        const QStringList binds = f.standIn.logLines(QStringLiteral("BindShortcuts"));
        QCOMPARE(binds.size(), 1);
        QVERIFY2(binds[0].endsWith(
                     QStringLiteral("start-pause-resume=CTRL+ALT+space|Start / pause / resume,"
                                    "skip=CTRL+ALT+Right|Skip to the next phase,"
                                    "compact-timer=CTRL+ALT+t|Show or hide the compact timer")),
                 qPrintable(binds[0]));

        // Opening the settings looks again without asking the desktop again.
        {
            GlobalShortcutsScreen screen;
            QCOMPARE(screen.actions()->index(1).data(Role::StatusTextRole).toString(),
                     QStringLiteral("Active: the desktop bound it as CTRL+ALT+Right"));
            QVERIFY(!screen.actions()->index(1).data(Role::ProblemRole).toBool());
        }
        QTest::qWait(100);
        QCOMPARE(f.standIn.logLines(QStringLiteral("CreateSession")).size(), 1);

        QSignalSpy activated(f.shortcuts.get(), &GlobalShortcuts::activated);
        QSignalSpy toggles(f.shortcuts.get(), &GlobalShortcuts::compactTimerToggleRequested);
        TimerScreen screen;
        screen.setConfigId(QStringLiteral("portal"));
        screen.goToTimer();
        QCOMPARE(f.standIn.press(QStringLiteral("start-pause-resume")), 1u);
        QTRY_COMPARE(screen.view(), TimerScreen::Running);
        f.services.clock().tick(2'000);
        QCOMPARE(screen.remainingSec(), 28);
        f.standIn.press(QStringLiteral("start-pause-resume"));
        QTRY_VERIFY(screen.paused());
        f.standIn.press(QStringLiteral("start-pause-resume"));
        QTRY_COMPARE(activated.count(), 3);
        f.services.clock().tick(100);
        QVERIFY(!screen.paused());
        const QString appeal = screen.phaseText();
        f.standIn.press(QStringLiteral("skip"));
        QTRY_COMPARE(activated.count(), 4);
        f.services.clock().tick(100);
        QCOMPARE_NE(screen.phaseText(), appeal);
        QCOMPARE(screen.totalSec(), 10);
        f.standIn.press(QStringLiteral("compact-timer"));
        QTRY_COMPARE(toggles.count(), 1);

        // Switched off, the session closes and the desktop gives the keys back.
        QCoro::waitFor(f.shortcuts->setEnabled(false));
        QTRY_VERIFY(f.standIn.sessions().isEmpty());
        QVERIFY(f.allIn(ShortcutState::Inactive));
    }

    // What the desktop does not bind is said on the settings screen, never silently dropped.
    void refusalsReported_data()
    {
        QTest::addColumn<QStringList>("refused");
        QTest::addColumn<bool>("cancelDialog");
        QTest::addColumn<QList<ShortcutState>>("states");
        using S = ShortcutState;
        QTest::newRow("one refused") << QStringList{QStringLiteral("skip")} << false
                                     << QList<S>{S::Registered, S::Unavailable, S::Registered};
        QTest::newRow("dialog cancelled")
            << QStringList() << true << QList<S>{S::Unavailable, S::Unavailable, S::Unavailable};
    }

    void refusalsReported()
    {
        QFETCH(QStringList, refused);
        QFETCH(bool, cancelDialog);
        QFETCH(QList<ShortcutState>, states);
        Fixture f;
        QVERIFY_FIXTURE(f);
        f.standIn.call(QStringLiteral("Refuse"), {refused});
        if (cancelDialog) {
            f.standIn.call(QStringLiteral("CancelNextBind"));
        }
        GlobalShortcutsScreen screen;
        screen.setEnabled(true);
        QTRY_VERIFY(!f.allIn(ShortcutState::Pending));
        QSignalSpy activated(f.shortcuts.get(), &GlobalShortcuts::activated);
        for (const Action action : GlobalShortcuts::actions) {
            const int row = int(action);
            const ShortcutStatus status = f.shortcuts->status(action);
            QCOMPARE(status.state, states[row]);
            if (status.state == ShortcutState::Unavailable) {
                QCOMPARE(status.problem, ShortcutProblem::RefusedByDesktop);
                QCOMPARE(screen.actions()->index(row).data(Role::StatusTextRole).toString(),
                         QStringLiteral("Not bound: the desktop or its dialog refused it"));
                QVERIFY(screen.actions()->index(row).data(Role::ProblemRole).toBool());
            }
        }
        // The refusal stands until the user changes something: no dialog on every visit.
        f.shortcuts->refresh();
        QTest::qWait(100);
        QCOMPARE(f.standIn.logLines(QStringLiteral("BindShortcuts")).size(), 1);
        QCOMPARE(f.standIn.press(QStringLiteral("skip")), 0u);
        QTest::qWait(100);
        QCOMPARE(activated.count(), 0);
    }

    // A new combination in the settings binds again in a new session; the desktop's own changes
    // and the end of the session are shown as they happen.
    void bindsAgainAfterChanges()
    {
        Fixture f;
        QVERIFY_FIXTURE(f);
        GlobalShortcutsScreen screen;
        screen.setEnabled(true);
        QTRY_VERIFY(f.allIn(ShortcutState::Registered));
        const QString first = f.standIn.sessions().value(0);
        const auto skipStatus = [&] {
            return screen.actions()->index(1).data(Role::StatusTextRole).toString();
        };

        // Recording lets the keys go, so that they reach the field.
        screen.startRecording(1);
        QTRY_VERIFY(f.standIn.sessions().isEmpty());
        QVERIFY(f.standIn.log().contains(QStringLiteral("Close ") + first));
        QVERIFY(screen.recordKey(Qt::Key_N, int(Qt::ControlModifier | Qt::ShiftModifier)));
        QCOMPARE(skipStatus(), QStringLiteral("Waiting for the desktop to confirm…"));
        QTRY_VERIFY(f.allIn(ShortcutState::Registered));
        QCOMPARE(f.shortcuts->status(Action::Skip).detail, QStringLiteral("CTRL+SHIFT+n"));
        const QStringList sessions = f.standIn.sessions();
        QCOMPARE(sessions.size(), 1);
        QCOMPARE_NE(sessions[0], first);
        QVERIFY(f.standIn.logLines(QStringLiteral("BindShortcuts"))
                    .constLast()
                    .contains(QStringLiteral("skip=CTRL+SHIFT+n|")));
        QSignalSpy activated(f.shortcuts.get(), &GlobalShortcuts::activated);
        QCOMPARE(f.standIn.press(QStringLiteral("skip")), 1u);
        QTRY_COMPARE(activated.count(), 1);
        QCOMPARE(activated[0][0].value<Action>(), Action::Skip);

        // The user picks another trigger in the desktop's settings.
        f.standIn.call(QStringLiteral("ChangeTrigger"),
                       {QStringLiteral("skip"), QStringLiteral("Shift+Ctrl+K")});
        QTRY_COMPARE(skipStatus(), QStringLiteral("Active: the desktop bound it as Shift+Ctrl+K"));

        // Turning one off binds the rest anew, without it.
        screen.turnOff(2);
        QTRY_COMPARE(f.standIn.logLines(QStringLiteral("BindShortcuts")).size(), 3);
        QVERIFY(!f.standIn.logLines(QStringLiteral("BindShortcuts"))
                     .constLast()
                     .contains(QStringLiteral("compact-timer")));
        QTRY_VERIFY(f.shortcuts->status(Action::Skip).state == ShortcutState::Registered);

        // The desktop ends the session: said at once, and bound again on the next visit.
        f.standIn.call(QStringLiteral("EndSessions"));
        QTRY_COMPARE(f.shortcuts->status(Action::Skip).problem, ShortcutProblem::SessionEnded);
        QCOMPARE(
            skipStatus(),
            QStringLiteral("Released by the desktop; open this screen again to bind it again"));
        GlobalShortcutsScreen again;
        QTRY_COMPARE(f.shortcuts->status(Action::Skip).state, ShortcutState::Registered);
        QCOMPARE(f.standIn.sessions().size(), 1);
    }

    // A portal that opens a session and then never answers the binding: switching off gives the
    // keys back at once, the settings stop waiting after a while, and an answer that comes late
    // still counts.
    void anUnansweringPortalDoesNotWedge()
    {
        Fixture f(std::chrono::milliseconds(500));
        QVERIFY_FIXTURE(f);
        f.standIn.call(QStringLiteral("Withhold"), {QStringList{QStringLiteral("BindShortcuts")}});
        GlobalShortcutsScreen screen;
        screen.setEnabled(true);
        QTRY_COMPARE(f.standIn.logLines(QStringLiteral("withheld BindShortcuts")).size(), 1);
        QVERIFY(f.allIn(ShortcutState::Pending));
        const QString first = f.standIn.sessions().value(0);

        screen.setEnabled(false);
        QTRY_VERIFY(f.standIn.sessions().isEmpty());
        QVERIFY(f.standIn.log().contains(QStringLiteral("Close ") + first));

        screen.setEnabled(true);
        QTRY_COMPARE(f.standIn.logLines(QStringLiteral("withheld BindShortcuts")).size(), 2);
        QTRY_VERIFY(!f.allIn(ShortcutState::Pending));
        QCOMPARE(statusTexts(screen),
                 QStringList(3, QStringLiteral("No answer from the desktop; open this screen "
                                               "again to try again")));
        QVERIFY(screen.actions()->index(0).data(Role::ProblemRole).toBool());

        f.standIn.call(QStringLiteral("AnswerWithheld"));
        QTRY_VERIFY(f.allIn(ShortcutState::Registered));
        QCOMPARE(f.standIn.sessions().size(), 1);
        QCOMPARE(f.standIn.press(QStringLiteral("skip")), 1u);
    }

    // The portal leaves the bus (it crashed, or the desktop restarts it) while we wait for it:
    // what it held is forgotten at once, and the screen says so.
    void aPortalThatLeavesIsForgotten()
    {
        // Long enough that only the portal's going can change the status in the test's time.
        Fixture f(std::chrono::minutes(1));
        QVERIFY_FIXTURE(f);
        f.standIn.call(QStringLiteral("Withhold"), {QStringList{QStringLiteral("BindShortcuts")}});
        GlobalShortcutsScreen screen;
        screen.setEnabled(true);
        QTRY_COMPARE(f.standIn.logLines(QStringLiteral("withheld BindShortcuts")).size(), 1);
        QVERIFY(f.allIn(ShortcutState::Pending));

        f.standIn.call(QStringLiteral("LeaveBus"));
        QTRY_COMPARE(statusTexts(screen),
                     QStringList(3, QStringLiteral("Released by the desktop; open this screen "
                                                   "again to bind it again")));
    }

    // A portal that takes its time to say what it offers (as one the bus starts on demand may)
    // holds nothing up: with the shortcuts on from the start, the screen says it waits, and the
    // keys are bound through the portal once it answers.
    void theDesktopIsAskedWithoutWaiting()
    {
        if (QGuiApplication::platformName() != QLatin1StringView("xcb")) {
            QSKIP("needs an X server (tests/host/with_window_manager.sh starts one)");
        }
        TimerScreenServices services(config);
        StandIn standIn;
        QVERIFY(standIn.ready());
        standIn.call(QStringLiteral("Withhold"), {QStringList{QStringLiteral("Get")}});
        auto store = ProviderContainer::current()->read(sharedPreferencesProvider);
        QCoro::waitFor(store->setString(GlobalShortcuts::enabledKey, QStringLiteral("true")));
        auto shortcuts = std::make_shared<GlobalShortcuts>(
            store, ProviderContainer::current()->read(sessionRemoteProvider),
            GlobalShortcuts::BackendFactory(createPlatformShortcutBackend));
        ProviderContainer::current()->overrideWith(globalShortcutsProvider, shortcuts);
        GlobalShortcutsScreen screen;
        QCOMPARE(statusTexts(screen), QStringList(3, QStringLiteral("Waiting for the desktop…")));
        QVERIFY(screen.unavailableText().isEmpty());

        standIn.call(QStringLiteral("AnswerWithheld"));
        QTRY_COMPARE(shortcuts->status(Action::Skip).state, ShortcutState::Registered);
        QCOMPARE(shortcuts->status(Action::Skip).detail, QStringLiteral("CTRL+ALT+Right"));
        QCOMPARE(standIn.sessions().size(), 1);
    }
};

/// Starts a private session bus before anything in Qt looks for one, so that neither the stand-in
/// nor the program under test ever meets the user's desktop.
int main(int argc, char **argv)
{
    QProcess bus;
    bus.start(QStringLiteral("dbus-daemon"),
              {QStringLiteral("--session"), QStringLiteral("--nofork"),
               QStringLiteral("--print-address")});
    if (!bus.waitForReadyRead(10'000)) {
        qCritical("could not start dbus-daemon (package dbus-daemon)");
        return 1;
    }
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.readLine().trimmed());
    int status = 0;
    {
        QGuiApplication app(argc, argv);
        TestGlobalShortcutsPortal test;
        QTEST_SET_MAIN_SOURCE_PATH
        status = QTest::qExec(&test, argc, argv);
    }
    bus.terminate();
    bus.waitForFinished(5'000);
    return status;
}

#include "tst_global_shortcuts_portal.moc"
