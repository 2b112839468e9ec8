#pragma once

#include <QObject>
#include <QQmlEngine>

class QWindow;

/// Full screen for the timer: F11 and the timer's title bar toggle it, Escape leaves it first.
/// Leaving returns the window to how it was before, maximised or not.
class FullScreen : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE static bool isFullScreen(QWindow *window);
    Q_INVOKABLE static void toggle(QWindow *window);
    /// Leaves full screen; false when the window was not full screen (nothing to leave).
    Q_INVOKABLE static bool leave(QWindow *window);
};
