#include "title_bar_theme_follower.h"

#include "title_bar.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QPointer>
#include <QWindow>

namespace quorvanta::host {

namespace {

// Child of the window, so the filter is removed (by the base class) when the window goes away.
class TitleBarThemeFollower final : public QObject, public QAbstractNativeEventFilter
{
public:
    explicit TitleBarThemeFollower(QWindow &window)
        : QObject(&window)
        , m_window(&window)
    {
        // The native window is created now, so the theme is set before it is shown. Qt's winId()
        // does not survive a native window that could not be created (seen under Wine), so the
        // handle is checked first; the window then keeps the default title bar.
        window.create();
        if (window.handle()) {
            applySystemTitleBarTheme(window.winId());
        }
        QCoreApplication::instance()->installNativeEventFilter(this);
    }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        // handle() is checked first so that a message never creates a native window.
        if (eventType == "windows_generic_MSG" && m_window && m_window->handle()) {
            followTitleBarThemeMessage(m_window->winId(), message);
        }
        return false;
    }

private:
    QPointer<QWindow> m_window;
};

} // namespace

void followSystemTitleBarTheme(QWindow &window)
{
    new TitleBarThemeFollower(window);
}

} // namespace quorvanta::host
