// The global shortcuts as a user meets them on X11: a private X server with a window manager,
// another program (xmessage) holding the keyboard, and key presses sent with xdotool.

#include "features/shortcuts/global_shortcuts.h"
#include "features/shortcuts/global_shortcuts_x11.h"
#include "features/timer/session_remote.h"
#include "features/timer/timer_screen.h"
#include "shell/providers.h"
#include "support/memory_preferences_store.h"
#include "support/timer_screen_services.h"

#include <QGuiApplication>
#include <QProcess>
#include <QQmlExtensionPlugin>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdlib>
#include <memory>

Q_IMPORT_QML_PLUGIN(QuorvantaPlugin)

using Action = GlobalShortcuts::Action;

namespace {

const TimerConfig config = shortSessionConfig(QStringLiteral("x11"), QStringLiteral("X11"));

QString xdotool(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    if (!process.waitForFinished(10'000) || process.exitCode() != 0) {
        qWarning() << "xdotool" << arguments << "failed:" << process.readAllStandardError();
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

/// Presses a combination on the X server, wherever the keyboard is.
void press(const char *keys)
{
    xdotool({QStringLiteral("key"), QString::fromLatin1(keys)});
}

/// Another X client that holds a key grab of its own, as a second program would.
class OtherClient
{
public:
    OtherClient()
        : m_connection(xcb_connect(nullptr, nullptr))
    {}
    ~OtherClient() { xcb_disconnect(m_connection); }

    /// Grabs keysym with modifiers on the root window; false when the server refused.
    bool grab(std::uint32_t keysym, std::uint16_t modifiers)
    {
        xcb_key_symbols_t *symbols = xcb_key_symbols_alloc(m_connection);
        xcb_keycode_t *codes = xcb_key_symbols_get_keycode(symbols, keysym);
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        xcb_generic_error_t *error = nullptr;
        if (codes && codes[0] != XCB_NO_SYMBOL) {
            error = xcb_request_check(
                m_connection, xcb_grab_key_checked(m_connection, 0, root, modifiers, codes[0],
                                                   XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        }
        const bool ok = codes && codes[0] != XCB_NO_SYMBOL && !error;
        std::free(error);
        std::free(codes);
        xcb_key_symbols_free(symbols);
        return ok;
    }

private:
    xcb_connection_t *m_connection;
};

} // namespace

class TestGlobalShortcutsX11 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1StringView("xcb")) {
            QSKIP("needs an X server (tests/host/with_window_manager.sh starts one)");
        }
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("xmessage")).isEmpty()) {
            QSKIP("needs xdotool and xmessage (x11-utils)");
        }
        // The other program, which has the keyboard for the whole test.
        m_other.start(QStringLiteral("xmessage"),
                      {QStringLiteral("-name"), QStringLiteral("otherprogram"),
                       QStringLiteral("Another program has the keyboard")});
        QVERIFY(m_other.waitForStarted());
        const QString window =
            xdotool({QStringLiteral("search"), QStringLiteral("--sync"),
                     QStringLiteral("--classname"), QStringLiteral("otherprogram")});
        QVERIFY(!window.isEmpty());
        m_otherWindow = window.section(QLatin1Char('\n'), 0, 0);
        xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), m_otherWindow});
        xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), m_otherWindow});
        QCOMPARE(xdotool({QStringLiteral("getwindowfocus")}), m_otherWindow);
    }

    void cleanupTestCase()
    {
        if (m_other.state() != QProcess::NotRunning) {
            m_other.kill();
            m_other.waitForFinished();
        }
    }

    // A whole session driven only by the global keys while xmessage has the keyboard.
    void drivesTheTimerFromAnotherProgram()
    {
        TimerScreenServices services(config);
        auto shortcuts = std::make_shared<GlobalShortcuts>(
            ProviderContainer::current()->read(sharedPreferencesProvider),
            ProviderContainer::current()->read(sessionRemoteProvider),
            X11ShortcutBackend::create());
        QVERIFY(QCoro::waitFor(shortcuts->setEnabled(true)) == PreferencesStore::WriteStatus::ok);
        QCOMPARE(shortcuts->status(Action::StartPauseResume).state, ShortcutState::Registered);
        QCOMPARE(shortcuts->status(Action::ToggleCompactTimer).state, ShortcutState::Registered);
        // The window manager's stock key bindings switch desktops with Ctrl+Alt+arrows: the
        // default skip combination belongs to it, which is said rather than silently ignored.
        QCOMPARE(shortcuts->status(Action::Skip).state, ShortcutState::Taken);
        QCoro::waitFor(
            shortcuts->setKeys(Action::Skip, QKeySequence(QStringLiteral("Ctrl+Alt+N"))));
        QCOMPARE(shortcuts->status(Action::Skip).state, ShortcutState::Registered);
        QSignalSpy activated(shortcuts.get(), &GlobalShortcuts::activated);
        QSignalSpy toggles(shortcuts.get(), &GlobalShortcuts::compactTimerToggleRequested);

        TimerScreen screen;
        screen.setConfigId(QStringLiteral("x11"));
        screen.goToTimer();
        QCOMPARE(screen.view(), TimerScreen::Standby);

        // Keys without the combination's modifiers stay with the other program.
        press("space");
        press("ctrl+space");
        QTest::qWait(300);
        QCOMPARE(activated.count(), 0);

        press("ctrl+alt+space");
        QTRY_COMPARE(screen.view(), TimerScreen::Running);
        services.clock().tick(3'000);
        QCOMPARE(screen.remainingSec(), 27);

        press("ctrl+alt+space");
        QTRY_VERIFY(screen.paused());

        // With Num Lock and Caps Lock on the combination is still the combination.
        press("Num_Lock");
        press("Caps_Lock");
        press("ctrl+alt+space");
        QTRY_COMPARE(activated.count(), 3);
        // A resumed phase shows itself running again at its first tick.
        services.clock().tick(100);
        QVERIFY(!screen.paused());
        press("Caps_Lock");
        press("Num_Lock");

        const QString appeal = screen.phaseText();
        press("ctrl+alt+n");
        QTRY_COMPARE(screen.totalSec(), 10);
        QCOMPARE_NE(screen.phaseText(), appeal);

        press("ctrl+alt+t");
        QTRY_COMPARE(toggles.count(), 1);

        // A held combination acts once, however long the server repeats it.
        const int before = int(activated.count());
        xdotool({QStringLiteral("keydown"), QStringLiteral("ctrl+alt+t")});
        QTest::qWait(1'200);
        xdotool({QStringLiteral("keyup"), QStringLiteral("ctrl+alt+t")});
        QTRY_COMPARE(activated.count(), before + 1);
        QTest::qWait(300);
        QCOMPARE(activated.count(), before + 1);
        QCOMPARE(toggles.count(), 2);

        // The other program still had the keyboard all along.
        QCOMPARE(xdotool({QStringLiteral("getwindowfocus")}), m_otherWindow);

        // Switched off, the keys go back to the other programs.
        QCoro::waitFor(shortcuts->setEnabled(false));
        press("ctrl+alt+n");
        press("ctrl+alt+space");
        QTest::qWait(300);
        QCOMPARE(activated.count(), before + 1);
    }

    // A combination another client holds is reported, and taken over once it is let go.
    void reportsACombinationAnotherProgramHolds()
    {
        TimerScreenServices services(config);
        auto shortcuts = std::make_shared<GlobalShortcuts>(
            ProviderContainer::current()->read(sharedPreferencesProvider),
            ProviderContainer::current()->read(sessionRemoteProvider),
            X11ShortcutBackend::create());
        auto other = std::make_unique<OtherClient>();
        // Ctrl+Alt+K, as the other program holds it (Num Lock and Caps Lock off).
        QVERIFY(other->grab(0x6b, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1));

        QCoro::waitFor(shortcuts->setEnabled(true));
        QCoro::waitFor(
            shortcuts->setKeys(Action::Skip, QKeySequence(QStringLiteral("Ctrl+Alt+K"))));
        QCOMPARE(shortcuts->status(Action::Skip).state, ShortcutState::Taken);
        QCOMPARE(shortcuts->status(Action::StartPauseResume).state, ShortcutState::Registered);

        // Our own grabs are refused to the other client in turn.
        QVERIFY(!other->grab(0x20, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1));

        other.reset();
        shortcuts->refresh();
        QCOMPARE(shortcuts->status(Action::Skip).state, ShortcutState::Registered);
        QSignalSpy activated(shortcuts.get(), &GlobalShortcuts::activated);
        press("ctrl+alt+k");
        QTRY_COMPARE(activated.count(), 1);
        QCOMPARE(activated.first().first().value<Action>(), Action::Skip);
    }

private:
    QProcess m_other;
    QString m_otherWindow;
};

QTEST_MAIN(TestGlobalShortcutsX11)
#include "tst_global_shortcuts_x11.moc"
