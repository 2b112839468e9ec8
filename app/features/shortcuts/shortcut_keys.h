#pragma once

#include <QKeyCombination>
#include <QKeySequence>
#include <QString>

#include <cstdint>
#include <optional>

/// Why a key sequence cannot be a global shortcut.
enum class ShortcutKeyProblem {
    None,
    MoreThanOneKey, ///< a sequence of several combinations ("Ctrl+K, Ctrl+T")
    NeedsModifier,  ///< no Ctrl, Alt or Meta: it would take the key from every other program
    UnsupportedKey, ///< a key the system's global shortcuts cannot name
};

/// A key combination as an X11 passive grab names it: a key symbol and a core modifier mask.
struct X11KeyCombo {
    std::uint32_t keysym = 0;
    std::uint16_t modifiers = 0;
    friend bool operator==(const X11KeyCombo &, const X11KeyCombo &) = default;
};

/// A key combination as RegisterHotKey names it: a virtual-key code and MOD_* flags.
struct WindowsHotKey {
    std::uint32_t virtualKey = 0;
    std::uint32_t modifiers = 0;
    friend bool operator==(const WindowsHotKey &, const WindowsHotKey &) = default;
};

namespace shortcut_keys {

// The X11 core modifier masks (X.h) and the RegisterHotKey flags (winuser.h), as documented.
inline constexpr std::uint16_t x11ShiftMask = 1 << 0;
inline constexpr std::uint16_t x11LockMask = 1 << 1;
inline constexpr std::uint16_t x11ControlMask = 1 << 2;
inline constexpr std::uint16_t x11Mod1Mask = 1 << 3; // Alt
inline constexpr std::uint16_t x11Mod4Mask = 1 << 6; // Super
inline constexpr std::uint32_t windowsModAlt = 0x0001;
inline constexpr std::uint32_t windowsModControl = 0x0002;
inline constexpr std::uint32_t windowsModShift = 0x0004;
inline constexpr std::uint32_t windowsModWin = 0x0008;
inline constexpr std::uint32_t windowsModNoRepeat = 0x4000;

/// Whether `keys` can be a global shortcut; `None` for a usable one.
ShortcutKeyProblem check(const QKeySequence &keys);

/// The one combination of a usable sequence, the keypad flag dropped.
QKeyCombination combination(const QKeySequence &keys);

/// The grab for a combination; nothing for a key outside the table.
std::optional<X11KeyCombo> toX11(QKeyCombination combination);
/// The hot key for a combination (virtual keys of a US layout for punctuation); nothing for a key
/// outside the table. MOD_NOREPEAT is always set: a held combination acts once.
std::optional<WindowsHotKey> toWindows(QKeyCombination combination);

/// The combination as the desktop portal's preferred trigger ("CTRL+ALT+space", modifiers in
/// capitals, the key by its xkb symbol name); nothing for a key outside the table.
std::optional<QString> toPortalTrigger(QKeyCombination combination);

/// A pressed key as a combination to record, or nothing while only modifiers are held.
std::optional<QKeyCombination> recorded(int key, Qt::KeyboardModifiers modifiers);

} // namespace shortcut_keys
