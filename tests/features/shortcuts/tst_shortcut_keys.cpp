/*
 * Checks how a key sequence becomes a global shortcut: each table row gives a sequence, the
 * verdict expected from check() and the codes expected from toX11, toWindows and toPortalTrigger,
 * and mapping() runs the row through all four. The conversions take the output of combination(),
 * which reduces a sequence to one key with its modifiers. Two more tests cover keypad keys and
 * what recorded() makes of a key press. The test runs without an application object.
 */
#include "features/shortcuts/shortcut_keys.h"

#include <QTest>

using namespace shortcut_keys;

Q_DECLARE_METATYPE(ShortcutKeyProblem)

namespace {
constexpr std::uint16_t ctrl = x11ControlMask;
constexpr std::uint16_t alt = x11Mod1Mask;
constexpr std::uint16_t shift = x11ShiftMask;
constexpr std::uint16_t super = x11Mod4Mask;
// Holds the no-repeat flag too, so rows built on wCtrl carry it already; rows without Ctrl have to
// add windowsModNoRepeat themselves.
constexpr std::uint32_t wCtrl = windowsModControl | windowsModNoRepeat;
constexpr std::uint32_t wAlt = windowsModAlt;
} // namespace

class TestShortcutKeys : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The key table: a stored sequence, whether it can be global, and what each system gets.
    void mapping_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<ShortcutKeyProblem>("problem");
        QTest::addColumn<uint>("keysym");
        QTest::addColumn<uint>("x11Modifiers");
        QTest::addColumn<uint>("virtualKey");
        QTest::addColumn<uint>("windowsModifiers");
        QTest::addColumn<QString>("trigger");
        // The text of the sequence doubles as the row's name. An empty trigger means that a portal
        // trigger must exist but its text is not compared.
        const auto row = [](const char *keys, ShortcutKeyProblem problem, uint keysym,
                            uint x11Modifiers, uint virtualKey, uint windowsModifiers,
                            const char *trigger = "") {
            QTest::newRow(keys) << QString::fromLatin1(keys) << problem << keysym << x11Modifiers
                                << virtualKey << windowsModifiers << QString::fromLatin1(trigger);
        };
        using P = ShortcutKeyProblem;
        row("Ctrl+Alt+Space", P::None, 0x20, ctrl | alt, 0x20, wCtrl | wAlt, "CTRL+ALT+space");
        row("Ctrl+Alt+Right", P::None, 0xff53, ctrl | alt, 0x27, wCtrl | wAlt, "CTRL+ALT+Right");
        // Letters: the grab names the small letter, the hot key the capital.
        row("Ctrl+Alt+T", P::None, 0x74, ctrl | alt, 0x54, wCtrl | wAlt, "CTRL+ALT+t");
        row("Ctrl+Shift+Z", P::None, 0x7a, ctrl | shift, 0x5a, wCtrl | windowsModShift,
            "CTRL+SHIFT+z");
        row("Meta+1", P::None, 0x31, super, 0x31, windowsModWin | windowsModNoRepeat, "LOGO+1");
        row("Alt+F12", P::None, 0xffc9, alt, 0x7b, wAlt | windowsModNoRepeat, "ALT+F12");
        // A function key passes with no modifier at all: the verdict is None although the X11 mask
        // is 0.
        row("F24", P::None, 0xffd5, 0, 0x87, windowsModNoRepeat);
        row("Ctrl+PgDown", P::None, 0xff56, ctrl, 0x22, wCtrl, "CTRL+Page_Down");
        row("Ctrl+Del", P::None, 0xffff, ctrl, 0x2e, wCtrl);
        row("Ctrl+Alt+/", P::None, 0x2f, ctrl | alt, 0xbf, wCtrl | wAlt);
        row("Ctrl+Alt+`", P::None, 0x60, ctrl | alt, 0xc0, wCtrl | wAlt, "CTRL+ALT+grave");
        row("Ctrl+Alt+]", P::None, 0x5d, ctrl | alt, 0xdd, wCtrl | wAlt);
        // Without Ctrl, Alt or Meta a global key would take typing from every program.
        row("Space", P::NeedsModifier, 0x20, 0, 0x20, windowsModNoRepeat);
        // Shift alone does not satisfy check(). The codes are still expected, because the
        // conversions give a result even for a combination that check() refuses.
        row("Shift+A", P::NeedsModifier, 0x61, shift, 0x41, windowsModShift | windowsModNoRepeat);
        // Of the two strokes combination() keeps the first, so the codes are those of Ctrl+K: 0x6b
        // on X11, 0x4b on Windows.
        row("Ctrl+K, Ctrl+T", P::MoreThanOneKey, 0x6b, ctrl, 0x4b, wCtrl);
        // Keys outside the table have no global form at all.
        row("Ctrl+Alt+!", P::UnsupportedKey, 0, 0, 0, 0);
        row("Ctrl+Alt+Media Play", P::UnsupportedKey, 0, 0, 0, 0);
    }

    void mapping()
    {
        QFETCH(QString, keys);
        QFETCH(ShortcutKeyProblem, problem);
        QFETCH(uint, keysym);
        QFETCH(uint, x11Modifiers);
        QFETCH(uint, virtualKey);
        QFETCH(uint, windowsModifiers);
        QFETCH(QString, trigger);
        const QKeySequence sequence = QKeySequence::fromString(keys, QKeySequence::PortableText);
        QVERIFY(!sequence.isEmpty());
        QCOMPARE(check(sequence), problem);
        const auto x11 = toX11(combination(sequence));
        const auto windows = toWindows(combination(sequence));
        const auto portal = toPortalTrigger(combination(sequence));
        // Keysym 0 marks a key outside the table: all three conversions must come back empty, and
        // there is nothing left to compare.
        if (keysym == 0) {
            QVERIFY(!x11);
            QVERIFY(!windows);
            QVERIFY(!portal);
            return;
        }
        QVERIFY(portal);
        if (!trigger.isEmpty()) {
            QCOMPARE(*portal, trigger);
        }
        QVERIFY(x11);
        QVERIFY(windows);
        QCOMPARE(x11->keysym, keysym);
        QCOMPARE(x11->modifiers, x11Modifiers);
        QCOMPARE(windows->virtualKey, virtualKey);
        QCOMPARE(windows->modifiers, windowsModifiers);
    }

    void keypadKeysCountAsTheirKey()
    {
        const QKeySequence keypad(Qt::ControlModifier | Qt::KeypadModifier | Qt::Key_5);
        QCOMPARE(check(keypad), ShortcutKeyProblem::None);
        // The keypad flag is dropped while Ctrl stays, so 5 on the keypad and 5 in the number row
        // are the same shortcut.
        QCOMPARE(combination(keypad), QKeyCombination(Qt::ControlModifier, Qt::Key_5));
    }

    // What a press in the recording field gives.
    void recording()
    {
        // A modifier or lock key pressed by itself records nothing, even when the modifier flags
        // are already set.
        QVERIFY(!recorded(Qt::Key_Control, Qt::ControlModifier));
        QVERIFY(!recorded(Qt::Key_Alt, Qt::ControlModifier | Qt::AltModifier));
        QVERIFY(!recorded(Qt::Key_Meta, Qt::MetaModifier));
        QVERIFY(!recorded(Qt::Key_NumLock, {}));
        QCOMPARE(recorded(Qt::Key_T, Qt::ControlModifier | Qt::AltModifier | Qt::KeypadModifier),
                 QKeyCombination(Qt::ControlModifier | Qt::AltModifier, Qt::Key_T));
        // Qt reports Shift+Tab as Key_Backtab. It is recorded as Tab with Shift kept.
        QCOMPARE(recorded(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier),
                 QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Tab));
    }
};

QTEST_APPLESS_MAIN(TestShortcutKeys)
#include "tst_shortcut_keys.moc"
