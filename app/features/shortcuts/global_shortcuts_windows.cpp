/*
 * Registers global shortcuts as Win32 hot keys on the host window and turns their WM_HOTKEY
 * messages into `activated` signals. The set of registered ids links both directions: release
 * unregisters only ids found in it, and messages for other ids pass through. A host window has to
 * be set before grab can succeed, and setting one drops every registration, so the shortcuts must
 * then be grabbed again.
 */
#include "features/shortcuts/global_shortcuts_windows.h"

#include "features/shortcuts/shortcut_keys.h"
#include "platform/logging.h"

#include <QCoreApplication>

#include <windows.h>

namespace {

// Hot key ids of an application lie in 0x0000-0xBFFF; ours are the action's number above a base.
constexpr int hotKeyBase = 0x5100;
// winerror.h: "Hot key is already registered", which is what another program's hot key gives.
constexpr DWORD hotKeyAlreadyRegistered = 1409;

HWND windowHandle(WId handle)
{
    return reinterpret_cast<HWND>(handle);
}

} // namespace

WindowsShortcutBackend::WindowsShortcutBackend(QObject *parent)
    : GlobalShortcutBackend(parent)
{
    QCoreApplication::instance()->installNativeEventFilter(this);
}

WindowsShortcutBackend::~WindowsShortcutBackend()
{
    if (QCoreApplication::instance()) {
        QCoreApplication::instance()->removeNativeEventFilter(this);
    }
    // release erases the id from the set, so each round takes the new first element instead of
    // iterating.
    while (!m_registered.empty()) {
        release(*m_registered.begin());
    }
}

void WindowsShortcutBackend::setHostWindow(QWindow *window)
{
    // Must run before m_handle changes, because UnregisterHotKey needs the window the key was
    // registered with.
    while (!m_registered.empty()) {
        release(*m_registered.begin());
    }
    m_handle = window ? window->winId() : 0;
}

ShortcutStatus WindowsShortcutBackend::grab(int id, QKeyCombination keys)
{
    // The old key goes first, so after a failed grab the id holds no hot key at all.
    release(id);
    const std::optional<WindowsHotKey> hotKey = shortcut_keys::toWindows(keys);
    if (!hotKey) {
        return {ShortcutState::Invalid, ShortcutProblem::UnsupportedKey, {}};
    }
    const HWND window = windowHandle(m_handle);
    if (!window) {
        return {ShortcutState::Unavailable, ShortcutProblem::SystemError,
                QStringLiteral("no window to receive the keys")};
    }
    if (!RegisterHotKey(window, hotKeyBase + id, UINT(hotKey->modifiers),
                        UINT(hotKey->virtualKey))) {
        const DWORD error = GetLastError();
        if (error == hotKeyAlreadyRegistered) {
            return {ShortcutState::Taken, ShortcutProblem::None, {}};
        }
        return {ShortcutState::Unavailable, ShortcutProblem::SystemError,
                QStringLiteral("RegisterHotKey error %1").arg(error)};
    }
    m_registered.insert(id);
    return {ShortcutState::Registered, ShortcutProblem::None, {}};
}

void WindowsShortcutBackend::release(int id)
{
    if (m_registered.erase(id) == 0) {
        return;
    }
    if (const HWND window = windowHandle(m_handle)) {
        UnregisterHotKey(window, hotKeyBase + id);
    }
}

bool WindowsShortcutBackend::nativeEventFilter(const QByteArray &eventType, void *message,
                                               qintptr *result)
{
    if (eventType != "windows_generic_MSG") {
        return false;
    }
    const auto *msg = static_cast<const MSG *>(message);
    // Without the null test, a message that has no window would match while no host is set.
    if (msg->message != WM_HOTKEY || !m_handle || msg->hwnd != windowHandle(m_handle)) {
        return false;
    }
    // Undoes the offset from grab: 0x5102 gives action 2.
    const int id = int(msg->wParam) - hotKeyBase;
    if (!m_registered.contains(id)) {
        return false;
    }
    if (result) {
        *result = 0;
    }
    Q_EMIT activated(id);
    return true;
}
