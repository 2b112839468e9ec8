#pragma once

class QWindow;

namespace quorvanta::host {

/// Gives `window` the title bar of the user's light or dark app theme now and whenever the theme
/// changes, for as long as the window exists.
void followSystemTitleBarTheme(QWindow &window);

} // namespace quorvanta::host
