/*
 * Tests the global shortcuts from the stored preferences through the grabs on the back-end to
 * their effect on an open timer screen and the lines of the settings screen. A fake back-end keeps
 * the grabs in a map, and a test presses a combination on it to send the matching action id back
 * through the activated signal. Tests that need services build them locally, so store, clock and
 * grabs start fresh. The services must exist before anything reads from the provider container,
 * and the override of the shortcuts provider must be in place before a screen is created. Writes
 * finish asynchronously, so tests wait on the returned task or on a signal.
 */
#include "features/shortcuts/global_shortcuts.h"
#include "features/shortcuts/global_shortcuts_screen.h"
#include "features/timer/session_remote.h"
#include "features/timer/timer_screen.h"
#include "l10n/app_localizations.h"
#include "shell/providers.h"
#include "support/memory_preferences_store.h"
#include "support/timer_screen_services.h"

#include <QAbstractItemModelTester>
#include <QQmlExtensionPlugin>
#include <QSignalSpy>
#include <QTest>

#include <map>
#include <memory>

// The QML module is linked statically, so its plugin class has to be referenced here or the linker
// may drop it.
Q_IMPORT_QML_PLUGIN(QuorvantaPlugin)

using Action = GlobalShortcuts::Action;

namespace {

// The id "keys" is what setConfigId() later looks up. The first phase of this session runs 30
// seconds and the one after it 10, which the timer test relies on.
const TimerConfig config = shortSessionConfig(QStringLiteral("keys"), QStringLiteral("Keys"));

/// A stand-in system: holds grabs by id, refuses combinations "another program" holds, and
/// presses keys on request.
class FakeBackend final : public GlobalShortcutBackend
{
public:
    // A refused grab returns before touching the map, so an id that already held a combination
    // keeps the old one. Two ids may hold the same combination here; keeping actions distinct is
    // left to GlobalShortcuts.
    ShortcutStatus grab(int id, QKeyCombination keys) override
    {
        if (takenElsewhere.contains(keys)) {
            return {ShortcutState::Taken, ShortcutProblem::None, {}};
        }
        // Grabbing again with the same id replaces its combination instead of adding a second one.
        held[id] = keys;
        return {ShortcutState::Registered, ShortcutProblem::None, {}};
    }
    // Releasing an id that holds nothing does no harm: erase() by key then removes nothing.
    void release(int id) override { held.erase(id); }

    /// The user pressed `keys` somewhere on the desktop.
    void press(QKeyCombination keys)
    {
        // The signal is emitted inside the loop over the map, so a slot that runs directly must
        // not grab or release: erasing the current entry would invalidate the iterator.
        for (const auto &[id, combination] : held) {
            if (combination == keys) {
                Q_EMIT activated(id);
            }
        }
    }

    // Tests index this with operator[], which inserts a default entry for a missing id, so the
    // size is compared before entries are read.
    std::map<int, QKeyCombination> held;
    // Consulted only at the moment of a grab; adding a combination later does not take away one
    // already held.
    QList<QKeyCombination> takenElsewhere;
};

const QKeyCombination ctrlAltSpace(Qt::ControlModifier | Qt::AltModifier, Qt::Key_Space);
const QKeyCombination ctrlAltRight(Qt::ControlModifier | Qt::AltModifier, Qt::Key_Right);
const QKeyCombination ctrlAltT(Qt::ControlModifier | Qt::AltModifier, Qt::Key_T);

/// The services of a timer screen, with the global shortcuts on a stand-in back-end.
struct Fixture {
    Fixture()
    {
        auto owned = std::make_unique<FakeBackend>();
        // The raw pointer is taken before ownership moves into GlobalShortcuts, and stays valid
        // only as long as that object keeps its back-end.
        backend = owned.get();
        // The cast is unchecked: the provider must hold a MemoryPreferencesStore, which the
        // services member has to have arranged before this body runs.
        store = std::static_pointer_cast<MemoryPreferencesStore>(
            ProviderContainer::current()->read(sharedPreferencesProvider));
        shortcuts = std::make_shared<GlobalShortcuts>(
            store, ProviderContainer::current()->read(sessionRemoteProvider), std::move(owned));
        // Screens find the shortcuts through this provider, so a test creates its screen after the
        // fixture to reach the fake back-end.
        ProviderContainer::current()->overrideWith(globalShortcutsProvider, shortcuts);
    }

    // Declared first so that it is built before the constructor body reads the container and
    // destroyed after the shortcuts that use its store and session remote.
    TimerScreenServices services{config};
    FakeBackend *backend = nullptr;
    std::shared_ptr<MemoryPreferencesStore> store;
    std::shared_ptr<GlobalShortcuts> shortcuts;
};

} // namespace

class TestGlobalShortcuts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void offByDefaultThenTheDefaults()
    {
        Fixture f;
        QVERIFY(!f.shortcuts->enabled());
        QVERIFY(f.backend->held.empty());
        QCOMPARE(f.shortcuts->status(Action::Skip).state, ShortcutState::Inactive);

        QCOMPARE(QCoro::waitFor(f.shortcuts->setEnabled(true)), PreferencesStore::WriteStatus::ok);
        QCOMPARE(f.store->getString(GlobalShortcuts::enabledKey), QStringLiteral("true"));
        // Checked before the lookups below, which would themselves add entries for missing ids.
        QCOMPARE(f.backend->held.size(), 3u);
        QCOMPARE(f.backend->held[int(Action::StartPauseResume)], ctrlAltSpace);
        QCOMPARE(f.backend->held[int(Action::Skip)], ctrlAltRight);
        QCOMPARE(f.backend->held[int(Action::ToggleCompactTimer)], ctrlAltT);
        for (const Action action : GlobalShortcuts::actions) {
            QCOMPARE(f.shortcuts->status(action).state, ShortcutState::Registered);
        }

        QCoro::waitFor(f.shortcuts->setEnabled(false));
        QVERIFY(f.backend->held.empty());
    }

    // While switched off nothing of the system's is touched: the back-end is made once the
    // shortcuts are switched on (or their settings ask what the system offers), and only once.
    void backendMadeOnlyWhenNeeded()
    {
        // Fixture is not used here because it hands over a finished back-end; this test has to
        // pass a factory to see when it runs.
        TimerScreenServices services{config};
        auto store = std::static_pointer_cast<MemoryPreferencesStore>(
            ProviderContainer::current()->read(sharedPreferencesProvider));
        int made = 0;
        FakeBackend *backend = nullptr;
        // The factory captures made and backend by reference, so both are declared before
        // shortcuts and outlive it.
        GlobalShortcuts shortcuts(store, ProviderContainer::current()->read(sessionRemoteProvider),
                                  GlobalShortcuts::BackendFactory([&] {
                                      ++made;
                                      auto owned = std::make_unique<FakeBackend>();
                                      backend = owned.get();
                                      return owned;
                                  }));
        QWindow host;
        shortcuts.setHostWindow(&host);
        // Neither setting the host window nor asking for a status may run the factory.
        QCOMPARE(made, 0);
        QCOMPARE(shortcuts.status(Action::Skip).state, ShortcutState::Inactive);

        QCoro::waitFor(shortcuts.setEnabled(true));
        QCOMPARE(made, 1);
        QCOMPARE(backend->held.size(), 3u);
        QCoro::waitFor(shortcuts.setEnabled(false));
        QCoro::waitFor(shortcuts.setEnabled(true));
        QCOMPARE(shortcuts.unavailability(), ShortcutProblem::None);
        // Still 1 after off, on again and the question about availability: the first back-end is
        // reused.
        QCOMPARE(made, 1);
    }

    // The keys act on the open timer screen exactly as its own keys, and on nothing else.
    void drivesTheOpenTimerScreen()
    {
        Fixture f;
        QCoro::waitFor(f.shortcuts->setEnabled(true));
        QSignalSpy activated(f.shortcuts.get(), &GlobalShortcuts::activated);
        QSignalSpy toggles(f.shortcuts.get(), &GlobalShortcuts::compactTimerToggleRequested);

        // No timer screen: nothing to drive, and no compact timer to show.
        f.backend->press(ctrlAltT);
        f.backend->press(ctrlAltSpace);
        // Both presses are reported as activated even though no screen takes them; only the toggle
        // request depends on an open timer.
        QCOMPARE(activated.count(), 2);
        QCOMPARE(toggles.count(), 0);

        TimerScreen screen;
        screen.setConfigId(QStringLiteral("keys"));
        // On the summary, Space means nothing; in standby it starts.
        f.backend->press(ctrlAltSpace);
        QCOMPARE(screen.view(), TimerScreen::Ready);
        screen.goToTimer();
        f.backend->press(ctrlAltSpace);
        QCOMPARE(screen.view(), TimerScreen::Running);
        f.services.clock().tick(2'000);
        // Two seconds of the 30-second phase have passed: 30 - 2 = 28.
        QCOMPARE(screen.remainingSec(), 28);
        f.backend->press(ctrlAltSpace);
        QVERIFY(screen.paused());
        f.backend->press(ctrlAltSpace);
        f.services.clock().tick(100);
        QVERIFY(!screen.paused());
        // Kept to show that skipping changed the phase: the text must differ afterwards and the
        // new phase lasts 10 seconds.
        const QString appeal = screen.phaseText();
        f.backend->press(ctrlAltRight);
        f.services.clock().tick(100);
        QCOMPARE_NE(screen.phaseText(), appeal);
        QCOMPARE(screen.totalSec(), 10);
        f.backend->press(ctrlAltT);
        // One, not two: the press made before the screen opened was dropped, not saved up.
        QCOMPARE(toggles.count(), 1);
    }

    void storedCombinations()
    {
        Fixture f;
        // These writes go to the store behind the back of GlobalShortcuts, so refresh() is what
        // makes it read them and grab accordingly.
        QCoro::waitFor(f.store->setString(GlobalShortcuts::enabledKey, QStringLiteral("true")));
        QCoro::waitFor(f.store->setString(GlobalShortcuts::preferenceKey(Action::Skip), {}));
        QCoro::waitFor(f.store->setString(GlobalShortcuts::preferenceKey(Action::StartPauseResume),
                                          QStringLiteral("Ctrl+Alt+Bogus")));
        QCoro::waitFor(f.store->setString(
            GlobalShortcuts::preferenceKey(Action::ToggleCompactTimer), QStringLiteral("Meta+F9")));
        f.shortcuts->refresh();

        // Empty turns the action off.
        QCOMPARE(f.shortcuts->status(Action::Skip).state, ShortcutState::Off);
        QVERIFY(f.shortcuts->keys(Action::Skip).isEmpty());
        // An unreadable value is reported and kept as it was.
        const ShortcutStatus unreadable = f.shortcuts->status(Action::StartPauseResume);
        QCOMPARE(unreadable.state, ShortcutState::Invalid);
        QCOMPARE(unreadable.problem, ShortcutProblem::UnreadableSetting);
        QCOMPARE(unreadable.detail, QStringLiteral("Ctrl+Alt+Bogus"));
        QCOMPARE(f.store->getString(GlobalShortcuts::preferenceKey(Action::StartPauseResume)),
                 QStringLiteral("Ctrl+Alt+Bogus"));
        // Of the three actions one is off and one unreadable, so only the compact timer's Meta+F9
        // is grabbed.
        QCOMPARE(f.backend->held.size(), 1u);
        QCOMPARE(f.backend->held[int(Action::ToggleCompactTimer)],
                 QKeyCombination(Qt::MetaModifier, Qt::Key_F9));

        // The same combination twice: the first action keeps it.
        QCoro::waitFor(f.shortcuts->setKeys(Action::Skip, QKeySequence(QStringLiteral("Meta+F9"))));
        // The order of the actions decides, not who held the keys first: Skip comes before
        // ToggleCompactTimer and takes Meta+F9 from it.
        QCOMPARE(f.shortcuts->status(Action::Skip).state, ShortcutState::Registered);
        QCOMPARE(f.shortcuts->status(Action::ToggleCompactTimer).problem,
                 ShortcutProblem::SameAsOther);
        QCoro::waitFor(f.shortcuts->resetKeys(Action::ToggleCompactTimer));
        // Reset removes the entry instead of writing the default, so the action follows the
        // default again.
        QVERIFY(!f.store->containsKey(GlobalShortcuts::preferenceKey(Action::ToggleCompactTimer)));
        QCOMPARE(f.backend->held[int(Action::ToggleCompactTimer)], ctrlAltT);
    }

    // The settings screen: the switch, recording from the keyboard, off and reset, status lines.
    void settingsScreen()
    {
        Fixture f;
        // Set before the shortcuts are switched on, since a grab already made would not be refused
        // afterwards.
        f.backend->takenElsewhere = {ctrlAltRight};
        GlobalShortcutsScreen screen;
        // Checks the model's signals and indexes on each change for the rest of the test and fails
        // it on an inconsistency.
        QAbstractItemModelTester tester(screen.actions());
        // Rows follow the numeric values of Action: 0 starts, pauses and resumes, 1 skips, 2
        // toggles the compact timer.
        const auto text = [&](int row, int role) {
            return screen.actions()->index(row).data(role).toString();
        };
        using Role = ShortcutListModel::Role;
        QCOMPARE(text(0, Role::KeysTextRole),
                 QKeySequence(ctrlAltSpace).toString(QKeySequence::NativeText));
        QCOMPARE(text(1, Role::StatusTextRole), QString());

        QSignalSpy saved(&screen, &GlobalShortcutsScreen::saved);
        screen.setEnabled(true);
        QVERIFY(screen.enabled());
        // The status is right immediately, before the write has been reported by saved.
        QCOMPARE(text(0, Role::StatusTextRole), QStringLiteral("Active"));
        QCOMPARE(text(1, Role::StatusTextRole), QStringLiteral("Taken by another program"));
        QVERIFY(screen.actions()->index(1).data(Role::ProblemRole).toBool());

        // Recording releases the combinations, so they reach the field; modifiers alone wait.
        screen.startRecording(1);
        QVERIFY(screen.recording());
        QVERIFY(f.backend->held.empty());
        QVERIFY(!screen.recordKey(Qt::Key_Control, Qt::ControlModifier));
        // A refused combination still returns true, because the key was consumed; the message says
        // why and recording goes on.
        QVERIFY(screen.recordKey(Qt::Key_Space, int(Qt::ControlModifier | Qt::AltModifier)));
        QCOMPARE(screen.recordingMessage(), QStringLiteral("Already used by another action"));
        QVERIFY(screen.recordKey(Qt::Key_N, int(Qt::NoModifier)));
        QCOMPARE(screen.recordingMessage(),
                 QStringLiteral("Add Ctrl, Alt or the Windows/Super key"));
        QVERIFY(screen.recording());
        QVERIFY(screen.recordKey(Qt::Key_N, int(Qt::ControlModifier | Qt::ShiftModifier)));
        QVERIFY(!screen.recording());
        QVERIFY(saved.wait());
        QCOMPARE(f.store->getString(GlobalShortcuts::preferenceKey(Action::Skip)),
                 QStringLiteral("Ctrl+Shift+N"));
        // Ending the recording takes all the combinations again, and Skip now has one that nobody
        // else holds.
        QCOMPARE(f.backend->held.size(), 3u);
        QCOMPARE(text(1, Role::StatusTextRole), QStringLiteral("Active"));

        // Esc leaves the combination as it was.
        screen.startRecording(0);
        QVERIFY(screen.recordKey(Qt::Key_Escape, 0));
        QVERIFY(!screen.recording());
        QCOMPARE(f.shortcuts->keys(Action::StartPauseResume), QKeySequence(ctrlAltSpace));

        screen.turnOff(2);
        QCOMPARE(text(2, Role::KeysTextRole), QStringLiteral("None"));
        QCOMPARE(text(2, Role::StatusTextRole), QStringLiteral("Turned off"));
        QVERIFY(!f.backend->held.contains(int(Action::ToggleCompactTimer)));
        screen.reset(2);
        QVERIFY(screen.actions()->index(2).data(Role::IsDefaultRole).toBool());
        // Four saves: switching on, recording Ctrl+Shift+N, turning row 2 off and resetting it.
        // Esc saved nothing.
        QTRY_COMPARE(saved.count(), 4);

        // A write that does not reach the disk is said, and the choice still holds for the run.
        f.store->failWritesWith(PreferencesStore::WriteStatus::accessError);
        QSignalSpy failed(&screen, &GlobalShortcutsScreen::saveFailed);
        screen.setEnabled(false);
        QVERIFY(failed.wait());
        QVERIFY(f.backend->held.empty());
    }

    void japaneseStatusLines()
    {
        QCOMPARE(
            ShortcutListModel::statusText(*lookupAppLocalizations(QLocale(QStringLiteral("ja"))),
                                          {ShortcutState::Taken, ShortcutProblem::None, {}}),
            QStringLiteral("ほかのプログラムが使用中です"));
        // The trigger the desktop portal bound is its own text, shown as it came.
        QCOMPARE(
            ShortcutListModel::statusText(*lookupAppLocalizations(QLocale(QStringLiteral("ja"))),
                                          {ShortcutState::Registered, ShortcutProblem::None,
                                           QStringLiteral("Ctrl+Alt+Space")}),
            QStringLiteral("有効：デスクトップが Ctrl+Alt+Space として割り当てました"));
        QCOMPARE(ShortcutListModel::statusText(
                     *lookupAppLocalizations(QLocale(QStringLiteral("en"))),
                     {ShortcutState::Unavailable, ShortcutProblem::WaylandWithoutPortal, {}}),
                 QStringLiteral("Unavailable: this Wayland session offers no global shortcuts"));
    }

    // Offscreen (as on any display system without global keys) the screen says so at once.
    void unavailableWithoutGlobalKeys()
    {
        // No override here, so the screen uses the provider's own shortcuts and the real choice of
        // back-end.
        TimerScreenServices services(config);
        // The texts below depend on the platform plugin, so a run on another one fails here first.
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("offscreen"));
        GlobalShortcutsScreen screen;
        QCOMPARE(screen.unavailableText(), QStringLiteral("Unavailable on this display system"));
        QSignalSpy saved(&screen, &GlobalShortcutsScreen::saved);
        screen.setEnabled(true);
        // The choice is saved even though no key can be grabbed.
        QVERIFY(saved.wait());
        QCOMPARE(screen.actions()->index(0).data(ShortcutListModel::StatusTextRole).toString(),
                 QStringLiteral("Unavailable on this display system"));
    }
};

// The test class is declared in a .cpp file, so the moc output has to be included after it.
QTEST_MAIN(TestGlobalShortcuts)
#include "tst_global_shortcuts.moc"
