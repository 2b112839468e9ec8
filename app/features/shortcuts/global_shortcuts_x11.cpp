/*
 * Turns key combinations into passive X11 key grabs and reports their presses as shortcut
 * activations. A grab is translated to a keysym, looked up as keycodes and requested on each root
 * window once per lock-key state; only a grab the server accepts in full is stored by id. Key
 * events then reach the native event filter, which matches them against the stored grabs and
 * separates new presses from key repeat. The keysym table and the Num Lock mask are shared by
 * grabbing and ungrabbing, and are read again when the keyboard mapping changes.
 */
#include "features/shortcuts/global_shortcuts_x11.h"

#include "features/shortcuts/shortcut_keys.h"
#include "platform/logging.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr std::uint8_t badAccess = 10; // X.h: the resource is held by another client
constexpr std::uint32_t numLockKeysym = 0xff7f;
// The modifiers a grab tells apart; the lock modifiers and mouse buttons do not count.
constexpr std::uint16_t comboModifiers = shortcut_keys::x11ShiftMask |
                                         shortcut_keys::x11ControlMask |
                                         shortcut_keys::x11Mod1Mask | shortcut_keys::x11Mod4Mask;

// xcb hands out replies and errors as malloc'd memory, so they must go back through free(), not
// delete.
struct FreeDeleter {
    void operator()(void *pointer) const { std::free(pointer); }
};
template<typename T>
using XcbReply = std::unique_ptr<T, FreeDeleter>;

} // namespace

std::unique_ptr<X11ShortcutBackend> X11ShortcutBackend::create()
{
    // The native interface is null when Qt runs on another platform plugin, such as Wayland, so
    // the caller gets null instead of a back-end.
    const auto *x11 =
        qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection()) {
        return nullptr;
    }
    return std::make_unique<X11ShortcutBackend>(x11->connection());
}

X11ShortcutBackend::X11ShortcutBackend(xcb_connection_t *connection, QObject *parent)
    : GlobalShortcutBackend(parent)
    , m_connection(connection)
    , m_symbols(xcb_key_symbols_alloc(connection))
{
    // Each X screen has its own root window, and a grab on one root does not cover the others.
    for (auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection)); screens.rem;
         xcb_screen_next(&screens)) {
        m_roots.push_back(screens.data->root);
    }
    readLockMasks();
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11ShortcutBackend::~X11ShortcutBackend()
{
    // The application object may already be gone when the back-end is destroyed at exit.
    if (QCoreApplication::instance()) {
        QCoreApplication::instance()->removeNativeEventFilter(this);
    }
    for (const auto &[id, grab] : m_grabs) {
        ungrab(grab);
    }
    // Ungrab requests only sit in xcb's output buffer until a flush sends them. The connection
    // itself belongs to Qt and stays open.
    xcb_flush(m_connection);
    xcb_key_symbols_free(m_symbols);
}

// Finds which modifier bit Num Lock is bound to, since X11 fixes no bit for it. The keycodes that
// carry the Num Lock keysym are searched for in the server's modifier table; the row of the match
// gives the bit, so row 4 gives 1 << 4 = 0x10.
void X11ShortcutBackend::readLockMasks()
{
    // Stays 0 when the lookup fails or no key is bound, and lockVariants() then leaves Num Lock
    // out.
    m_numLockMask = 0;
    const XcbReply<xcb_get_modifier_mapping_reply_t> mapping(xcb_get_modifier_mapping_reply(
        m_connection, xcb_get_modifier_mapping(m_connection), nullptr));
    if (!mapping) {
        return;
    }
    const XcbReply<xcb_keycode_t> numLock(xcb_key_symbols_get_keycode(m_symbols, numLockKeysym));
    if (!numLock) {
        return;
    }
    const xcb_keycode_t *codes = xcb_get_modifier_mapping_keycodes(mapping.get());
    const int perModifier = mapping->keycodes_per_modifier;
    for (int modifier = 0; modifier < 8; ++modifier) {
        for (int i = 0; i < perModifier; ++i) {
            // The table holds eight rows of perModifier keycodes each; a code of 0 marks an unused
            // slot.
            const xcb_keycode_t code = codes[modifier * perModifier + i];
            for (const xcb_keycode_t *n = numLock.get(); code && *n != XCB_NO_SYMBOL; ++n) {
                if (*n == code) {
                    m_numLockMask = std::uint16_t(1U << modifier);
                }
            }
        }
    }
}

// X11 matches a grab's modifiers exactly, so each lock state needs a grab of its own. With Num
// Lock on 0x10 the variants are 0, 0x02, 0x10 and 0x12.
std::vector<std::uint16_t> X11ShortcutBackend::lockVariants() const
{
    std::vector<std::uint16_t> variants{0, shortcut_keys::x11LockMask};
    if (m_numLockMask) {
        variants.push_back(m_numLockMask);
        variants.push_back(m_numLockMask | shortcut_keys::x11LockMask);
    }
    return variants;
}

ShortcutStatus X11ShortcutBackend::grab(int id, QKeyCombination keys)
{
    // The id's earlier grab goes first, so it is lost even when the new combination is refused.
    release(id);
    const std::optional<X11KeyCombo> combo = shortcut_keys::toX11(keys);
    if (!combo) {
        return {ShortcutState::Invalid, ShortcutProblem::UnsupportedKey, {}};
    }
    Grab grab;
    grab.modifiers = combo->modifiers;
    if (const XcbReply<xcb_keycode_t> codes(xcb_key_symbols_get_keycode(m_symbols, combo->keysym));
        codes) {
        // One keysym can sit on several keys; the list ends with XCB_NO_SYMBOL.
        for (const xcb_keycode_t *code = codes.get(); *code != XCB_NO_SYMBOL; ++code) {
            grab.keycodes.push_back(*code);
        }
    }
    if (grab.keycodes.empty()) {
        return {ShortcutState::Unavailable, ShortcutProblem::KeyNotOnKeyboard, {}};
    }

    // Every request is checked: the server answers BadAccess when another client holds one of
    // the combinations.
    std::vector<xcb_void_cookie_t> cookies;
    // All requests are sent before the first answer is awaited. One root, one keycode and four
    // lock variants make four requests.
    for (const std::uint32_t root : m_roots) {
        for (const std::uint8_t code : grab.keycodes) {
            for (const std::uint16_t variant : lockVariants()) {
                cookies.push_back(xcb_grab_key_checked(
                    m_connection, 0, root, std::uint16_t(grab.modifiers | variant), code,
                    XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
            }
        }
    }
    ShortcutStatus status{ShortcutState::Registered, ShortcutProblem::None, {}};
    for (const xcb_void_cookie_t cookie : cookies) {
        const XcbReply<xcb_generic_error_t> error(xcb_request_check(m_connection, cookie));
        // The first error decides the status, but the loop still checks the remaining cookies to
        // collect their answers.
        if (!error || status.state != ShortcutState::Registered) {
            continue;
        }
        if (error->error_code == badAccess) {
            status = {ShortcutState::Taken, ShortcutProblem::None, {}};
        } else {
            status = {ShortcutState::Unavailable, ShortcutProblem::SystemError,
                      QStringLiteral("X11 error %1").arg(error->error_code)};
        }
    }
    if (status.state != ShortcutState::Registered) {
        // Ungrabbing releases only what this client holds, never the other client's grab.
        ungrab(grab);
        xcb_flush(m_connection);
        return status;
    }
    // Only a complete grab is stored, so the event filter never matches a refused one.
    m_grabs[id] = std::move(grab);
    return status;
}

void X11ShortcutBackend::release(int id)
{
    const auto found = m_grabs.find(id);
    if (found == m_grabs.end()) {
        return;
    }
    ungrab(found->second);
    m_grabs.erase(found);
    xcb_flush(m_connection);
}

void X11ShortcutBackend::ungrab(const Grab &grab)
{
    for (const std::uint32_t root : m_roots) {
        for (const std::uint8_t code : grab.keycodes) {
            for (const std::uint16_t variant : lockVariants()) {
                xcb_ungrab_key(m_connection, code, root, std::uint16_t(grab.modifiers | variant));
            }
        }
    }
}

bool X11ShortcutBackend::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t") {
        return false;
    }
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    // The top bit only marks events sent by another client with SendEvent.
    const std::uint8_t type = event->response_type & 0x7f;
    if (type == XCB_MAPPING_NOTIFY) {
        auto *mapping = static_cast<xcb_mapping_notify_event_t *>(message);
        if (mapping->request == XCB_MAPPING_KEYBOARD || mapping->request == XCB_MAPPING_MODIFIER) {
            // The symbol table is refreshed before the lock masks are read from it, and both
            // before the signal, so that listeners who grab again get the new keycodes.
            xcb_refresh_keyboard_mapping(m_symbols, mapping);
            readLockMasks();
            Q_EMIT keyboardChanged();
        }
        return false;
    }
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE) {
        return false;
    }
    const auto *key = static_cast<const xcb_key_press_event_t *>(message);
    const std::uint16_t modifiers = key->state & comboModifiers;
    for (auto &[id, grab] : m_grabs) {
        // A release is matched by keycode alone, because the user may let go of Ctrl before the
        // key.
        if (grab.modifiers != modifiers && type == XCB_KEY_PRESS) {
            continue;
        }
        if (std::find(grab.keycodes.begin(), grab.keycodes.end(), key->detail) ==
            grab.keycodes.end()) {
            continue;
        }
        if (type == XCB_KEY_RELEASE) {
            if (!grab.pressed) {
                continue;
            }
            grab.pressed = false;
            m_lastReleasedKey = key->detail;
            m_lastReleaseTime = key->time;
            return true;
        }
        // While a key is held, the server sends a release and a press with the same time. A
        // release at 5000 followed by a press at 5000 is a repeat; a press at 5120 activates
        // again.
        const bool repeat =
            grab.pressed || (key->detail == m_lastReleasedKey && key->time == m_lastReleaseTime);
        grab.pressed = true;
        if (!repeat) {
            Q_EMIT activated(id);
        }
        // Repeats are consumed too. Returning here also means the loop does not touch m_grabs
        // again after the signal, whose listeners may change it.
        return true;
    }
    return false;
}
