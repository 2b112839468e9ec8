#pragma once

#include "core/timer_config.h"
#include "core/timer_phase.h"

#include <QList>
#include <QPair>
#include <QRgb>
#include <QString>

class AppLocalizations;
class QColor;

/// One line of the configuration summary: a label and its value.
using ReadyRow = QPair<QString, QString>;

/// The summary rows of a configuration, in display order; rows for absent pauses are left out.
/// With a running order, the first presenter's line comes first.
QList<ReadyRow> readyRows(const TimerConfig &config, const AppLocalizations &texts);

/// The main line that names a phase ("Question 2 / 3").
QString phaseLabel(const TimerPhase &phase, const AppLocalizations &texts);

/// The second line of a phase: the round, or who comes next; empty at the end. With a running
/// order in `presenters`, a round shows its presenter's name ("Team Beta · 2/8") and the pause
/// before a presenter names them ("Next: Team Gamma"). With `maxUnits` above 0 the text keeps at
/// most that many UTF-16 units: the name is shortened, never the round, and no surrogate pair is
/// split.
QString roundLabel(const TimerPhase &phase, const AppLocalizations &texts,
                   const QStringList &presenters = {}, qsizetype maxUnits = 0);

/// Minutes and seconds, each at least two digits, with no hour field: 6000 gives "100:00".
/// Negative input counts as 0.
QString formatTime(int seconds);

/// WCAG 2 relative luminance of an sRGB colour.
double relativeLuminance(const QColor &colour);

/// WCAG 2 contrast ratio of two colours, from 1 to 21.
double contrastRatio(const QColor &a, const QColor &b);

/// The fixed ink used on the warning backgrounds when it reads better than the theme's, and its
/// secondary shade.
inline constexpr QRgb timerDarkInk = 0xFF1D1B20;
inline constexpr QRgb timerDarkInkVariant = 0xFF49454E;

/// Whether text on `background` reads better in the fixed dark ink than in the theme's
/// on-surface colour (WCAG 2 contrast ratio).
bool prefersDarkInk(const QColor &themeOnSurface, const QColor &background);
