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
        // winId() creates the native window if needed, so the theme is set before it is shown.
        applySystemTitleBarTheme(window.winId());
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
