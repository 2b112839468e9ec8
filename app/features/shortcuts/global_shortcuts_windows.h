#pragma once

#include "features/shortcuts/global_shortcuts.h"

#include <QAbstractNativeEventFilter>
#include <QWindow>

#include <set>

/// Global shortcuts as hot keys of the host window (RegisterHotKey); the system sends WM_HOTKEY
/// to the window, which a native event filter picks out.
class WindowsShortcutBackend final : public GlobalShortcutBackend, public QAbstractNativeEventFilter
{
    Q_OBJECT

public:
    explicit WindowsShortcutBackend(QObject *parent = nullptr);
    ~WindowsShortcutBackend() override;

    ShortcutStatus grab(int id, QKeyCombination keys) override;
    void release(int id) override;
    void setHostWindow(QWindow *window) override;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    // The handle the hot keys are registered with, saved when the window is set: asking the
    // window again (winId()) would make a native window where there is none, for instance while
    // it is being destroyed, and the filter sees every message of the program.
    WId m_handle = 0;
    std::set<int> m_registered;
};
