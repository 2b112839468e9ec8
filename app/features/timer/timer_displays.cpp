/*
 * Builds the texts the timer shows and picks the ink that reads better on a coloured background.
 * Rows and labels are derived from the configuration or the current phase, with the wording taken
 * from the localizations; indices count from 0 inside and are shown from 1. Labels with a length
 * limit shorten the presenter's name first, so that the round number survives as long as possible.
 * The colour functions build on each other, from luminance to contrast ratio to the choice of ink.
 */
#include "timer_displays.h"

#include "l10n/app_localizations.h"
#include "platform/quorvanta_win/text_units.h"

#include <QColor>

#include <algorithm>
#include <cmath>

namespace {

// Merges several lambdas into one visitor, with one overload for each phase type. A phase type
// without a matching lambda fails to compile.
template<class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};

// A presenter's line, its name shortened (with an ellipsis) until the whole fits in `maxUnits`.
template<class MakeText>
QString fitName(const QString &name, qsizetype maxUnits, MakeText make)
{
    // The full line is built first, because only its length shows how much the wording around the
    // name takes. A limit of 0 or less means no limit.
    QString text = make(name);
    if (maxUnits <= 0 || text.size() <= maxUnits) {
        return text;
    }
    // For a line of 15 units with a name of 9 and a limit of 12, rest is 15 - 9 + 1 = 7. That
    // leaves 5 units of name, and 5 + 1 + 6 fills the 12.
    const qsizetype rest = text.size() - name.size() + 1; // the ellipsis takes one unit
    const QString shortened = cutToUnits(name, maxUnits - rest).trimmed();
    // With no room left for the name, the ellipsis goes too.
    text = make(shortened.isEmpty() ? QString() : QString(shortened + u'\u2026'));
    // The wording alone can exceed the limit, so the finished line is cut once more.
    return cutToUnits(text, maxUnits);
}

} // namespace

QList<ReadyRow> readyRows(const TimerConfig &config, const AppLocalizations &texts)
{
    QList<ReadyRow> rows;
    // The presenter row appears only when the running order names a first presenter.
    if (const QString first = config.presenterName(0); !first.isEmpty()) {
        rows.append({texts.readyPresenter(), texts.presenterRound(first, 1, config.tableSize)});
    }
    rows.append({texts.readyAppealTime(), texts.readySeconds(config.appealTimeSec)});
    switch (config.questionMode) {
    case QuestionMode::none:
        rows.append({texts.readyQuestion(), texts.readyNone()});
        break;
    case QuestionMode::shared:
        rows.append({texts.readyQuestionTime(), texts.readySeconds(config.sharedQuestionTimeSec)});
        break;
    case QuestionMode::individual:
        rows.append({texts.readyQuestioners(), texts.readyQuestionerCount(config.questionerCount)});
        rows.append({texts.readyEach(), texts.readySeconds(config.timePerQuestionerSec)});
        // Breaks of zero seconds get no row, here and between speakers.
        if (config.questionerBufferTimeSec > 0) {
            rows.append({texts.readyBetweenQuestioners(),
                         texts.readySeconds(config.questionerBufferTimeSec)});
        }
        break;
    }
    rows.append({texts.readySets(), texts.readySetCount(config.tableSize)});
    if (config.bufferTimeSec > 0) {
        rows.append({texts.readyBetweenSpeakers(), texts.readySeconds(config.bufferTimeSec)});
    }
    return rows;
}

QString phaseLabel(const TimerPhase &phase, const AppLocalizations &texts)
{
    return std::visit(
        Overloaded{
            [&](const AppealPhase &) { return texts.phaseAppeal(); },
            [&](const QuestionSharedPhase &) { return texts.phaseQuestionShared(); },
            [&](const QuestionIndividualPhase &p) {
                return texts.phaseQuestionIndividual(p.questionerIndex + 1, p.questionerCount);
            },
            [&](const QuestionerBufferPhase &) { return texts.phaseQuestionerBuffer(); },
            [&](const BufferPhase &) { return texts.phaseBuffer(); },
            [&](const FinishedPhase &) { return texts.phaseFinished(); },
        },
        phase);
}

QString roundLabel(const TimerPhase &phase, const AppLocalizations &texts,
                   const QStringList &presenters, qsizetype maxUnits)
{
    const auto round = [&](int appealer, int tables) {
        // value() gives an empty string for an index past the end, so a short or empty list falls
        // back to the plain round. Index 1 of 8 tables is shown as round 2 of 8.
        const QString name = presenters.value(appealer);
        if (name.isEmpty()) {
            return texts.roundOf(appealer + 1, tables);
        }
        return fitName(name, maxUnits, [&](const QString &shown) {
            return texts.presenterRound(shown, appealer + 1, tables);
        });
    };
    const QString text = std::visit(
        Overloaded{
            [&](const AppealPhase &p) { return round(p.appealerIndex, p.tableSize); },
            [&](const QuestionSharedPhase &p) { return round(p.appealerIndex, p.tableSize); },
            [&](const QuestionIndividualPhase &p) { return round(p.appealerIndex, p.tableSize); },
            [&](const QuestionerBufferPhase &p) {
                return texts.nextQuestioner(p.nextQuestionerIndex + 1, p.questionerCount);
            },
            [&](const BufferPhase &p) {
                const QString name = presenters.value(p.nextAppealerIndex);
                if (name.isEmpty()) {
                    return texts.untilNextRound();
                }
                return fitName(name, maxUnits,
                               [&](const QString &shown) { return texts.nextPresenter(shown); });
            },
            [&](const FinishedPhase &) { return QString(); },
        },
        phase);
    // Texts without a name have not been through fitName(), so the limit is applied here for them.
    return maxUnits > 0 ? cutToUnits(text, maxUnits) : text;
}

// Negative times show as 00:00 and 75 as 01:15. Two digits are a minimum width, so 6000 seconds
// become 100:00.
QString formatTime(int seconds)
{
    const int s = std::max(seconds, 0);
    return QStringLiteral("%1:%2")
        .arg(s / 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}

// Relative luminance as WCAG defines it, from 0 for black to 1 for white. The channels are made
// linear before they are weighted, because sRGB values do not grow in proportion to light.
double relativeLuminance(const QColor &colour)
{
    const auto channel = [](double c) {
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = colour.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) +
           0.0722 * channel(rgb.blueF());
}

// The order of the colours does not matter, as the lighter one is always divided by the darker.
// Equal colours give 1, black on white 1.05 / 0.05 = 21.
double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Dark ink has to win outright; on a tie the theme's own colour stays.
bool prefersDarkInk(const QColor &themeOnSurface, const QColor &background)
{
    return contrastRatio(themeOnSurface, background) <
           contrastRatio(QColor(timerDarkInk), background);
}
