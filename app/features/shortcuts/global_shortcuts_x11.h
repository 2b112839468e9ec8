#pragma once

#include "features/shortcuts/global_shortcuts.h"

#include <QAbstractNativeEventFilter>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

struct xcb_connection_t;
struct _XCBKeySymbols;

/// Global shortcuts as passive key grabs on the X server's root windows. Another client's grab
/// of the same keys makes the server refuse ours (BadAccess), which is reported as taken.
class X11ShortcutBackend final : public GlobalShortcutBackend, public QAbstractNativeEventFilter
{
    Q_OBJECT

public:
    /// The back-end on the application's X11 connection; null when the application has none.
    static std::unique_ptr<X11ShortcutBackend> create();

    explicit X11ShortcutBackend(xcb_connection_t *connection, QObject *parent = nullptr);
    ~X11ShortcutBackend() override;

    ShortcutStatus grab(int id, QKeyCombination keys) override;
    void release(int id) override;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    struct Grab {
        std::vector<std::uint8_t> keycodes;
        std::uint16_t modifiers = 0;
        bool pressed = false;
    };

    /// The modifier combinations a grab also covers: Caps Lock and Num Lock on or off.
    std::vector<std::uint16_t> lockVariants() const;
    void readLockMasks();
    void ungrab(const Grab &grab);

    xcb_connection_t *m_connection;
    _XCBKeySymbols *m_symbols;
    std::vector<std::uint32_t> m_roots;
    std::uint16_t m_numLockMask = 0;
    std::map<int, Grab> m_grabs;
    // The last release, to tell the server's own key repeat (a release and a press with one
    // time stamp) from a new press.
    std::uint8_t m_lastReleasedKey = 0;
    std::uint32_t m_lastReleaseTime = 0;
};
