/*
 * Translates Qt key combinations into the forms that X11 grabs, Windows hot keys and the desktop
 * portal expect. One lookup, codesOf(), gives a key's keysym, virtual key and name together, so a
 * key is either known to all three translations or to none. Recording and checking are separate
 * steps: recorded() turns a key press into a combination without asking whether it is usable, and
 * check() judges a sequence by the same lookup. The translators report only unknown keys; they do
 * not ask for a modifier.
 */
#include "features/shortcuts/shortcut_keys.h"

namespace shortcut_keys {

namespace {

// One row serves all three systems, so a new key needs its keysym, virtual key and name filled in
// together.
struct KeyRow {
    Qt::Key key;
    std::uint32_t keysym;
    std::uint32_t virtualKey;
    const char *name; ///< the key symbol's name, as the desktop portal's triggers write it
};

// Keys that are not letters, digits or function keys. The punctuation's virtual keys are those of
// a US layout (VK_OEM_*), as Windows names them; the names are xkb's key symbol names.
constexpr KeyRow keyTable[] = {
    {Qt::Key_Space, 0x0020, 0x20, "space"},
    {Qt::Key_Left, 0xff51, 0x25, "Left"},
    {Qt::Key_Up, 0xff52, 0x26, "Up"},
    {Qt::Key_Right, 0xff53, 0x27, "Right"},
    {Qt::Key_Down, 0xff54, 0x28, "Down"},
    {Qt::Key_Home, 0xff50, 0x24, "Home"},
    {Qt::Key_End, 0xff57, 0x23, "End"},
    {Qt::Key_PageUp, 0xff55, 0x21, "Page_Up"},
    {Qt::Key_PageDown, 0xff56, 0x22, "Page_Down"},
    {Qt::Key_Insert, 0xff63, 0x2d, "Insert"},
    {Qt::Key_Delete, 0xffff, 0x2e, "Delete"},
    {Qt::Key_Return, 0xff0d, 0x0d, "Return"},
    {Qt::Key_Tab, 0xff09, 0x09, "Tab"},
    {Qt::Key_Backspace, 0xff08, 0x08, "BackSpace"},
    {Qt::Key_Escape, 0xff1b, 0x1b, "Escape"},
    {Qt::Key_Pause, 0xff13, 0x13, "Pause"},
    {Qt::Key_Print, 0xff61, 0x2c, "Print"},
    {Qt::Key_Minus, 0x002d, 0xbd, "minus"},
    {Qt::Key_Equal, 0x003d, 0xbb, "equal"},
    {Qt::Key_Comma, 0x002c, 0xbc, "comma"},
    {Qt::Key_Period, 0x002e, 0xbe, "period"},
    {Qt::Key_Slash, 0x002f, 0xbf, "slash"},
    {Qt::Key_Semicolon, 0x003b, 0xba, "semicolon"},
    {Qt::Key_Apostrophe, 0x0027, 0xde, "apostrophe"},
    {Qt::Key_BracketLeft, 0x005b, 0xdb, "bracketleft"},
    {Qt::Key_BracketRight, 0x005d, 0xdd, "bracketright"},
    {Qt::Key_Backslash, 0x005c, 0xdc, "backslash"},
    {Qt::Key_QuoteLeft, 0x0060, 0xc0, "grave"},
};

// F1 to F24 are numbered consecutively in both systems, so the first code plus an index reaches
// the rest.
constexpr std::uint32_t x11F1 = 0xffbe;
constexpr std::uint32_t windowsF1 = 0x70;

struct KeyCodes {
    std::uint32_t keysym;
    std::uint32_t virtualKey;
    QString name;
};

// Computes letters, digits and function keys from their position in Qt's ranges and searches the
// table for the rest. No value means that no back-end can name the key.
std::optional<KeyCodes> codesOf(Qt::Key key)
{
    if (key >= Qt::Key_A && key <= Qt::Key_Z) {
        // The grab names the unshifted symbol; the virtual key is the capital letter.
        const auto letter = std::uint32_t(key - Qt::Key_A) + 'a';
        // For Key_T the offset is 19, which gives keysym 0x74 and name "t", while the virtual key
        // stays 0x54, the capital's code.
        return KeyCodes{letter, std::uint32_t(key), QString(QChar(letter))};
    }
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        // Qt, X11 and Windows all use the ASCII code for digits: 0x35 for 5.
        return KeyCodes{std::uint32_t(key), std::uint32_t(key), QString(QChar(key))};
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) {
        const auto index = std::uint32_t(key - Qt::Key_F1);
        // F5 has index 4, which gives keysym 0xffc2, virtual key 0x74 and the name "F5".
        return KeyCodes{x11F1 + index, windowsF1 + index,
                        QLatin1Char('F') + QString::number(index + 1)};
    }
    for (const KeyRow &row : keyTable) {
        if (row.key == key) {
            return KeyCodes{row.keysym, row.virtualKey, QString::fromLatin1(row.name)};
        }
    }
    return std::nullopt;
}

bool isFunctionKey(Qt::Key key)
{
    return key >= Qt::Key_F1 && key <= Qt::Key_F24;
}

// Other flags, such as the keypad's, are masked out so that they cannot make two equal
// combinations differ.
constexpr Qt::KeyboardModifiers usedModifiers =
    Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

} // namespace

// An empty sequence gives a default combination, whose key is Key_unknown and which codesOf() does
// not find. Of a longer sequence only the first combination is used, so check() has to reject
// those beforehand.
QKeyCombination combination(const QKeySequence &keys)
{
    if (keys.isEmpty()) {
        return {};
    }
    const QKeyCombination first = keys[0];
    return QKeyCombination(first.keyboardModifiers() & usedModifiers, first.key());
}

// The tests run from the sequence's length to its key to its modifiers, and the first failure is
// reported.
ShortcutKeyProblem check(const QKeySequence &keys)
{
    if (keys.count() != 1) {
        return keys.isEmpty() ? ShortcutKeyProblem::UnsupportedKey
                              : ShortcutKeyProblem::MoreThanOneKey;
    }
    const QKeyCombination keyCombination = combination(keys);
    if (!codesOf(keyCombination.key())) {
        return ShortcutKeyProblem::UnsupportedKey;
    }
    const auto modifiers = keyCombination.keyboardModifiers();
    // Shift alone is not enough, since Shift+T is ordinary typing. Function keys type nothing and
    // pass even without a modifier: F5 and Shift+F5 are both accepted.
    if (!(modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) &&
        !isFunctionKey(keyCombination.key())) {
        return ShortcutKeyProblem::NeedsModifier;
    }
    return ShortcutKeyProblem::None;
}

// Ctrl+Alt+T becomes keysym 0x74 with modifiers 0x04 | 0x08 = 0x0c. The lock bits are left out
// here; the X11 back-end adds them for each grab.
std::optional<X11KeyCombo> toX11(QKeyCombination keyCombination)
{
    const auto codes = codesOf(keyCombination.key());
    if (!codes) {
        return std::nullopt;
    }
    const auto modifiers = keyCombination.keyboardModifiers();
    X11KeyCombo combo{codes->keysym, 0};
    if (modifiers & Qt::ShiftModifier) {
        combo.modifiers |= x11ShiftMask;
    }
    if (modifiers & Qt::ControlModifier) {
        combo.modifiers |= x11ControlMask;
    }
    if (modifiers & Qt::AltModifier) {
        combo.modifiers |= x11Mod1Mask;
    }
    if (modifiers & Qt::MetaModifier) {
        combo.modifiers |= x11Mod4Mask;
    }
    return combo;
}

// The modifiers are written in a fixed order, whatever order they were pressed in: Ctrl+Shift+T
// gives "CTRL+SHIFT+t".
std::optional<QString> toPortalTrigger(QKeyCombination keyCombination)
{
    const auto codes = codesOf(keyCombination.key());
    if (!codes) {
        return std::nullopt;
    }
    const auto modifiers = keyCombination.keyboardModifiers();
    QString trigger;
    if (modifiers & Qt::ControlModifier) {
        trigger += QLatin1StringView("CTRL+");
    }
    if (modifiers & Qt::AltModifier) {
        trigger += QLatin1StringView("ALT+");
    }
    if (modifiers & Qt::ShiftModifier) {
        trigger += QLatin1StringView("SHIFT+");
    }
    if (modifiers & Qt::MetaModifier) {
        trigger += QLatin1StringView("LOGO+");
    }
    return trigger + codes->name;
}

// Ctrl+Alt+T becomes virtual key 0x54 with flags 0x4000 | 0x0002 | 0x0001 = 0x4003.
std::optional<WindowsHotKey> toWindows(QKeyCombination keyCombination)
{
    const auto codes = codesOf(keyCombination.key());
    if (!codes) {
        return std::nullopt;
    }
    const auto modifiers = keyCombination.keyboardModifiers();
    WindowsHotKey hotKey{codes->virtualKey, windowsModNoRepeat};
    if (modifiers & Qt::ShiftModifier) {
        hotKey.modifiers |= windowsModShift;
    }
    if (modifiers & Qt::ControlModifier) {
        hotKey.modifiers |= windowsModControl;
    }
    if (modifiers & Qt::AltModifier) {
        hotKey.modifiers |= windowsModAlt;
    }
    if (modifiers & Qt::MetaModifier) {
        hotKey.modifiers |= windowsModWin;
    }
    return hotKey;
}

// Filters a key event for the recorder. Modifier and lock keys on their own give nothing, so
// recording can wait for the key that completes the combination.
std::optional<QKeyCombination> recorded(int key, Qt::KeyboardModifiers modifiers)
{
    switch (key) {
    case 0:
    case Qt::Key_unknown:
    case Qt::Key_Control:
    case Qt::Key_Shift:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
        return std::nullopt;
    case Qt::Key_Backtab:
        // Shift+Tab arrives as its own key.
        return QKeyCombination((modifiers & usedModifiers) | Qt::ShiftModifier, Qt::Key_Tab);
    default:
        // The key may still be one without a code; check() finds that out.
        return QKeyCombination(modifiers & usedModifiers, Qt::Key(key));
    }
}

} // namespace shortcut_keys
