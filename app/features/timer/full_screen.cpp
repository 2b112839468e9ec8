#include "full_screen.h"

#include <QWindow>

bool FullScreen::isFullScreen(QWindow *window)
{
    return window && window->windowStates().testFlag(Qt::WindowFullScreen);
}

void FullScreen::toggle(QWindow *window)
{
    if (!window || leave(window)) {
        return;
    }
    // Full screen on top of the other states, so that a maximised window comes back maximised.
    window->setWindowStates((window->windowStates() & ~Qt::WindowMinimized) | Qt::WindowFullScreen);
}

bool FullScreen::leave(QWindow *window)
{
    if (!isFullScreen(window)) {
        return false;
    }
    window->setWindowStates(window->windowStates() & ~Qt::WindowFullScreen);
    return true;
}
