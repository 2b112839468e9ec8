#pragma once

#include <QString>

/// The first `units` UTF-16 units of `text`, one fewer when the cut would split a surrogate pair.
QString cutToUnits(const QString &text, qsizetype units);
