#pragma once

#include <QRect>

class QWindow;

namespace quorvanta::host {

/// Where the main window opens: its outer frame (title bar and borders included) at (10, 10),
/// 1280 × 720 logical pixels.
inline constexpr QRect kMainWindowFrame{10, 10, 1280, 720};

/// Places and sizes `window` so that its outer frame covers `frame` (logical pixels). Qt's
/// geometry is that of the client area, and the frame around it is known only once the
/// platform window exists, on X11 even only once the window manager has framed it. So the
/// window is created at once and placed with the margins known then; when it is first shown
/// and the margins turn out different (or become known), it is placed again. After that the
/// user moves and sizes it freely.
void placeWindowFrame(QWindow &window, const QRect &frame);

} // namespace quorvanta::host
