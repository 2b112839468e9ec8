#pragma once

#include <QIcon>

namespace quorvanta::host {

/// The program's icon with every size rendered from its drawing, for the windows and the task bar.
QIcon applicationIcon();

} // namespace quorvanta::host
