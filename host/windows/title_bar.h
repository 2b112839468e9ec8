#pragma once

#include <cstdint>

namespace quorvanta::host {

/// Gives the top-level window `window` (a HWND) a dark or light title bar, following the user's
/// app theme setting; leaves the title bar as it is when the setting cannot be read.
void applySystemTitleBarTheme(std::uintptr_t window);

/// Looks at one window message (a MSG) and, when it tells `window` that the system's colours or
/// theme changed, applies the title bar theme to `window` again. The message is never consumed.
void followTitleBarThemeMessage(std::uintptr_t window, const void *message);

} // namespace quorvanta::host
