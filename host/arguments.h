#pragma once

#include <QStringList>

namespace quorvanta::host {

/// The longest argument, in UTF-16 code units, that is handed to the application; longer ones are
/// cut at the last whole character before this length. Windows never passes a longer one.
inline constexpr qsizetype kMaxArgumentLength = 32767;

/// The arguments for the application from the program's full command line as Qt decoded it
/// (`commandLine[0]` is the program path and is dropped). An argument that is not valid UTF-16,
/// such as one with an unpaired surrogate, becomes an empty string: it cannot be passed on as
/// UTF-8, and an empty one keeps the positions of the others.
QStringList applicationArguments(const QStringList &commandLine);

} // namespace quorvanta::host
