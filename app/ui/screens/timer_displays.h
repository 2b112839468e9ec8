#pragma once

#include "data/models/timer_config.h"
#include "data/models/timer_phase.h"

#include <QList>
#include <QPair>
#include <QString>

class AppLocalizations;
class QColor;

/// One line of the configuration summary: a label and its value.
using ReadyRow = QPair<QString, QString>;

/// The summary rows of a configuration, in display order; rows for absent pauses are left out.
QList<ReadyRow> readyRows(const TimerConfig &config, const AppLocalizations &texts);

/// The main line that names a phase ("Question 2 / 3").
QString phaseLabel(const TimerPhase &phase, const AppLocalizations &texts);

/// The second line of a phase: the round, or who comes next; empty at the end.
QString roundLabel(const TimerPhase &phase, const AppLocalizations &texts);

/// Minutes and seconds, each at least two digits, with no hour field: 6000 gives "100:00".
/// Negative input counts as 0.
QString formatTime(int seconds);

/// WCAG 2 relative luminance of an sRGB colour.
double relativeLuminance(const QColor &colour);

/// WCAG 2 contrast ratio of two colours, from 1 to 21.
double contrastRatio(const QColor &a, const QColor &b);
