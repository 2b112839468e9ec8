/*
 * Turns a session record into a per-presenter comparison of plan and outcome, then presents it as
 * a chart, a CSV table or a PDF. `SessionReport::from` does all the reckoning: it makes one row
 * per presenter, fills in the plan through `RoundPlan`, then adds the recorded phases and pauses
 * to the rows. The chart, the CSV and the PDF only read the finished report, and the PDF draws its
 * chart pages through `SessionChart`. Times are milliseconds from the session's start throughout
 * and become seconds, minutes or clock times only when text is made.
 */
#include "session_report.h"

#include "l10n/app_localizations.h"

#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <QtNumeric>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The presenter a phase belongs to: appeals and questions belong to their presenter, the pauses
// between questioners to the presenter being questioned; the pause before a presenter to no one.
int presenterOf(const TimerPhase &phase, int current)
{
    if (const auto *appeal = std::get_if<AppealPhase>(&phase)) {
        return appeal->appealerIndex;
    }
    if (const auto *shared = std::get_if<QuestionSharedPhase>(&phase)) {
        return shared->appealerIndex;
    }
    if (const auto *individual = std::get_if<QuestionIndividualPhase>(&phase)) {
        return individual->appealerIndex;
    }
    // This phase carries no presenter that is read here, so the caller has to walk the phases in
    // order and pass the previous result back in as `current`. A walk begins with -1.
    if (std::holds_alternative<QuestionerBufferPhase>(phase)) {
        return current;
    }
    // A pause before a presenter resets the walk to no one, so its time lands in no presenter's
    // row.
    return -1;
}

// Lengths far past any session saturate rather than wrap: a stored configuration may hold a
// billion questioners of a billion seconds each.
qint64 addMs(qint64 a, qint64 b)
{
    // The sum is used only when it did not overflow. Saturating to the largest value suits the
    // plan's lengths, which are clamped to zero or more before they get here.
    qint64 sum = 0;
    return qAddOverflow(a, b, &sum) ? std::numeric_limits<qint64>::max() : sum;
}

// The same saturation for products: a billion times a billion seconds in milliseconds is 10^21,
// well over the 9.2 * 10^18 that a qint64 holds.
qint64 mulMs(qint64 a, qint64 b)
{
    qint64 product = 0;
    return qMulOverflow(a, b, &product) ? std::numeric_limits<qint64>::max() : product;
}

// The plan of one round, worked out from the configuration's numbers as the phase sequence lays
// the session out: every round is alike, so any presenter's planned start and the whole plan
// follow without walking a phase.
struct RoundPlan {
    /// One presenter's phases: the appeal, the questions and the pauses between questioners.
    qint64 presenterMs = 0;
    /// From one appeal to the next: a presenter's phases and the pause before the next one.
    qint64 strideMs = 0;

    RoundPlan() = default;
    // With an appeal of 180 s, three individual questioners of 60 s, 10 s between them and 30 s
    // between presenters, the questions take 180000 + 2 * 10000 = 200000 ms, `presenterMs` is
    // 380000 and `strideMs` is 410000.
    explicit RoundPlan(const TimerConfig &config)
    {
        // Negative seconds count as none, and the value is widened before it is multiplied: as an
        // int, anything past 2147483 s would overflow in milliseconds.
        const auto ms = [](int seconds) { return qint64(std::max(0, seconds)) * 1000; };
        qint64 questionsMs = 0;
        switch (config.questionMode) {
        case QuestionMode::shared:
            questionsMs = ms(config.sharedQuestionTimeSec);
            break;
        case QuestionMode::individual: {
            const qint64 questioners = std::max(0, config.questionerCount);
            questionsMs = mulMs(questioners, ms(config.timePerQuestionerSec));
            // A pause names the questioner who comes next: none before the first.
            if (questioners > 1) {
                questionsMs =
                    addMs(questionsMs, mulMs(questioners - 1, ms(config.questionerBufferTimeSec)));
            }
            break;
        }
        case QuestionMode::none:
            break;
        }
        presenterMs = addMs(ms(config.appealTimeSec), questionsMs);
        strideMs = addMs(presenterMs, ms(config.bufferTimeSec));
    }

    // Presenter 0 starts at 0, so the plan has no pause before the first appeal. With a stride of
    // 410000 ms, presenter 2 starts at 820000.
    qint64 startMs(qint64 presenter) const { return mulMs(presenter, strideMs); }
    /// No pause follows the last presenter.
    qint64 totalMs(qint64 presenters) const
    {
        // The last presenter adds only `presenterMs`, not a whole stride: three presenters with a
        // stride of 410000 and 380000 each come to 820000 + 380000 = 1200000 ms. The check keeps
        // zero presenters from asking for the start of presenter -1.
        return presenters > 0 ? addMs(startMs(presenters - 1), presenterMs) : 0;
    }
};

// `QString::number` writes a decimal point in every locale, so the result never holds a comma and
// goes into a CSV line without `csvCell`. 185000 ms becomes "185.0".
QString secondsText(qint64 ms)
{
    return QString::number(double(ms) / 1000.0, 'f', 1);
}

// The apostrophe goes on first and the quotes around the result, so it ends up inside the cell:
// =A;B becomes "'=A;B" with its quotes.
QString csvCell(QString text)
{
    // A name that starts like a formula stays a name in a spreadsheet.
    if (!text.isEmpty() && QStringView(u"=+-@\t\r").contains(text.front())) {
        text.prepend(u'\'');
    }
    // Quoted when it holds a separator of any spreadsheet's list: "," or, where the decimal
    // comma takes that, ";", and a tab. Left bare, the part after it would be a cell of its own,
    // and one that starts with "=" a formula.
    static constexpr QStringView quoted = u",;\t\"\n\r";
    if (std::any_of(text.cbegin(), text.cend(), [](QChar c) { return quoted.contains(c); })) {
        // Quotes within the text are doubled before the outer pair is added; the other way round
        // the outer pair would be doubled too.
        text.replace(QStringLiteral("\""), QStringLiteral("\"\""));
        return u'"' + text + u'"';
    }
    return text;
}

// Gives an empty cell when the instant is missing or the record's start could not be read, as
// there is then nothing to count from.
QString clockText(const SessionReport &report, std::optional<qint64> ms)
{
    if (!ms || !report.record.start.isValid()) {
        return {};
    }
    return report.record.start.addMSecs(*ms).toString(QStringLiteral("HH:mm:ss"));
}

} // namespace

QString formatDuration(qint64 ms)
{
    // Negative lengths show as 00:00 and part seconds are dropped. Minutes are not split into
    // hours, and two digits are a minimum: 3725000 ms gives 62:05.
    const qint64 seconds = std::max<qint64>(0, ms) / 1000;
    return QStringLiteral("%1:%2")
        .arg(seconds / 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

SessionReport SessionReport::from(SessionRecord record, const AppLocalizations &texts)
{
    SessionReport report;
    report.record = std::move(record);
    // The parameter has been moved from, so everything below reads the record through `r`, which
    // refers to the report's own copy.
    const SessionRecord &r = report.record;

    // The presenters the plan seats, as many as the edit form allows, and after them any the
    // session reached: one row each, never one for every number in between. A stored
    // configuration may seat a billion presenters, and the record is only read, not trusted.
    const qint64 tableSize = r.config ? std::max(0, r.config->tableSize) : 0;
    // Without a configuration this is 0, and every presenter the phases reach gets a row by way of
    // `beyond`.
    const qint64 listed = std::min<qint64>(tableSize, TimerConfig::maxPresenters);
    QList<int> beyond;
    {
        // The same walk as the one further down that adds up the times; both must assign phases to
        // presenters alike, or a phase would find no row.
        int current = -1;
        for (const RecordedPhase &phase : r.phases) {
            current = presenterOf(phase.phase, current);
            if (current >= listed) {
                beyond.append(current);
            }
        }
        // `std::unique` only drops neighbours that are equal, hence the sort first. It also puts
        // the extra rows in the presenters' order.
        std::sort(beyond.begin(), beyond.end());
        beyond.erase(std::unique(beyond.begin(), beyond.end()), beyond.end());
    }
    QHash<int, qsizetype> rowOfBeyond;
    // The rows get their final number here, before references to them are taken; growing the list
    // later could leave such a reference dangling.
    report.presenters.resize(listed + beyond.size());
    const RoundPlan plan = r.config ? RoundPlan(*r.config) : RoundPlan();
    for (qsizetype row = 0; row < report.presenters.size(); ++row) {
        // Rows up to `listed` have the presenter's own index; later ones look it up. With 3 listed
        // and presenter 7 reached, rows 0 to 2 are presenters 0 to 2 and row 3 is presenter 7.
        const int index = row < listed ? int(row) : beyond.at(row - listed);
        if (row >= listed) {
            rowOfBeyond.insert(index, row);
        }
        PresenterReport &p = report.presenters[row];
        p.index = index;
        p.name = r.config ? r.config->presenterName(index) : QString();
        if (p.name.isEmpty()) {
            p.name = texts.reportPresenterNumber(index + 1);
        }
        // The test is against `tableSize`, not `listed`: a presenter beyond the listed rows whom
        // the configuration still seats has a plan, and one it does not seat has none.
        if (index < tableSize) {
            p.plannedStartMs = plan.startMs(index);
            p.plannedMs = plan.presenterMs;
        }
    }
    // Counts all the presenters the configuration seats, including those who get no row, so the
    // total can exceed the sum over the rows.
    report.totals.plannedMs = plan.totalMs(tableSize);
    // The inverse of the mapping above: -1 for no presenter, the index itself for a listed one,
    // and the lookup for the rest.
    const auto rowOf = [&](int presenter) -> qsizetype {
        if (presenter < 0) {
            return -1;
        }
        return presenter < listed ? presenter : rowOfBeyond.value(presenter, -1);
    };

    // What happened.
    const qint64 last = r.lastKnownMs();
    // Lets a pause, which names only its phase, find the presenter's row. The key is the index
    // written in the record, not the phase's position in the list.
    QHash<qint64, qsizetype> rowOfPhase;
    int current = -1;
    for (const RecordedPhase &phase : r.phases) {
        current = presenterOf(phase.phase, current);
        const qsizetype row = rowOf(current);
        // Stored even when the row is -1, so that a pause of the timer between two presenters
        // counts in the totals and in no row.
        rowOfPhase.insert(phase.index, row);
        // A phase without an end is taken to run until the last instant the record knows.
        const qint64 end = phase.endMs.value_or(last);
        // Counted before phases without a presenter are passed over, so `skipCount` includes
        // skipped pauses between presenters.
        if (phase.skipped) {
            ++report.totals.skipCount;
        }
        if (row < 0) {
            continue;
        }
        PresenterReport &p = report.presenters[row];
        // Only the presenter's first phase sets the start; the later ones push the end outwards
        // and add to the sum.
        if (!p.actualStartMs) {
            p.actualStartMs = phase.startMs;
        }
        p.actualEndMs = std::max(p.actualEndMs.value_or(0), end);
        // Adds up the phases' own lengths, time paused included; `pausedMs` is kept apart so that
        // the chart can take it off again.
        p.actualMs += end - phase.startMs;
        p.spans.append({phase.startMs, end});
        // One skipped phase is enough to mark the presenter, whether an appeal, questions or a
        // pause between questioners.
        p.cutShort = p.cutShort || phase.skipped;
    }
    for (const RecordedPause &pause : r.pauses) {
        // A pause from 20000 to 25000 adds 5000 ms to the totals and to the presenter whose phase
        // it interrupted. One never resumed lasts until the last known instant.
        const qint64 length = pause.endMs.value_or(last) - pause.startMs;
        ++report.totals.pauseCount;
        report.totals.pausedMs += length;
        const qsizetype row = rowOfPhase.value(pause.phaseIndex, -1);
        if (row >= 0) {
            report.presenters[row].pausedMs += length;
            report.presenters[row].pauses.append({pause.startMs, pause.endMs.value_or(last)});
        }
    }
    // Done once all phases are in, so each name appears once however many phases were skipped, and
    // in row order.
    for (const PresenterReport &p : std::as_const(report.presenters)) {
        if (p.cutShort) {
            report.totals.cutShort << p.name;
        }
    }
    // Runs from the first phase's start to the last known instant, so it includes the pauses
    // between presenters and is no sum of the rows.
    report.totals.actualMs = r.phases.isEmpty() ? 0 : last - r.phases.first().startMs;
    // The chart's time axis has to hold both the whole plan and the whole session, whichever is
    // longer.
    report.spanMs = std::max(report.totals.plannedMs, last);
    return report;
}

QString SessionReport::title() const
{
    if (record.config && !record.config->name.isEmpty()) {
        return record.config->name;
    }
    // Falls back to the file's name without its last suffix when the configuration is missing or
    // unnamed.
    return QFileInfo(record.path).completeBaseName();
}

QString SessionReport::startText() const
{
    if (!record.start.isValid()) {
        return {};
    }
    return record.start.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

QString SessionReport::statusText(const AppLocalizations &texts) const
{
    // Has to come before the next test, since `damaged()` is also true for a record that is too
    // large. The limit is given in MiB, here 16.
    if (record.tooLarge) {
        return texts.reportTooLarge(int(SessionRecordFile::maxBytes / (1024 * 1024)));
    }
    // Takes precedence over the end marker: a finished session with an unreadable line is still
    // reported as damaged.
    if (record.damaged()) {
        return texts.reportDamaged();
    }
    if (record.finishedMs) {
        return texts.reportFinished();
    }
    // Reached without an end marker, whether the record notes that the timer screen was left or
    // simply stops.
    return texts.reportStoppedEarly();
}

namespace SessionChart {

namespace {

// Picks the smallest step that gives at most nine ticks, the one at zero included. For 1600000 ms
// the steps up to 120000 give 13 or more, while 300000 gives 5, so ticks fall every five minutes
// from 00:00 to 25:00.
qint64 tickStepMs(qint64 spanMs)
{
    static constexpr qint64 steps[] = {10'000,     30'000,     60'000,    120'000,   300'000,
                                       600'000,    900'000,    1'800'000, 3'600'000, 7'200'000,
                                       14'400'000, 28'800'000, 86'400'000};
    for (qint64 step : steps) {
        if (spanMs / step <= 8) {
            return step;
        }
    }
    // Reached from nine days on, where even a step of one day gives too many ticks.
    return std::max<qint64>(86'400'000, spanMs / 8);
}

} // namespace

// Nine tenths of a row, but at least 14: a row of 22 gives 19.8, and rows under about 15.6 get the
// minimum.
qreal axisHeight(qreal rowHeight)
{
    return std::max<qreal>(rowHeight * 0.9, 14);
}

// Draws `rowCount` presenters from `firstRow` on, fitting the rows to the height of `area`. The
// time scale comes from the whole report, so charts of equal width drawn for different rows can be
// compared.
void paint(QPainter &painter, const QRectF &area, const SessionReport &report, const Style &style,
           int firstRow, int rowCount)
{
    // Asking for more rows than are left is fine, but `firstRow` must not exceed the number of
    // presenters: `std::clamp` needs an upper bound of at least 0.
    const int rows = std::clamp(rowCount, 0, int(report.presenters.size()) - firstRow);
    if (rows <= 0 || area.width() < 10) {
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(style.font);
    const QFontMetricsF metrics(style.font);
    // `writePdf` reserves the same 1.6 font heights for the axis. Change both together, or its
    // rows no longer come out at the height it planned.
    const qreal axis = metrics.height() * 1.6;
    const qreal rowHeight = (area.height() - axis) / rows;
    // Names get about 22 average characters, but no more than 30% of a narrow area.
    const qreal labelWidth = std::min(area.width() * 0.3, metrics.averageCharWidth() * 22);
    // Leaves 8 units between the names and the plot and another 8 at the right edge.
    const QRectF plot(area.left() + labelWidth + 8, area.top(), area.width() - labelWidth - 16,
                      area.height() - axis);
    // At least one second, so that an empty report does not divide by zero in `x`.
    const qreal span = std::max<qint64>(report.spanMs, 1000);
    const auto x = [&](qint64 ms) { return plot.left() + plot.width() * (double(ms) / span); };

    // Grid and axis labels, in minutes and seconds from the start.
    const qint64 step = tickStepMs(qint64(span));
    painter.setPen(QPen(style.grid, 0));
    for (qint64 t = 0; t <= qint64(span); t += step) {
        const qreal gx = x(t);
        // Set anew for each tick because the label below switches the pen to ink. Width 0 is Qt's
        // cosmetic pen, a hairline at any scale.
        painter.setPen(QPen(style.grid, 0));
        painter.drawLine(QPointF(gx, plot.top()), QPointF(gx, plot.bottom()));
        painter.setPen(style.ink);
        const QString label = formatDuration(t);
        const qreal w = metrics.horizontalAdvance(label);
        // Centred under its tick, but pulled left where it would stick out of the area on the
        // right.
        painter.drawText(
            QPointF(std::min(gx - w / 2, area.right() - w), plot.bottom() + axis * 0.75), label);
    }

    for (int row = 0; row < rows; ++row) {
        const PresenterReport &p = report.presenters.at(firstRow + row);
        const qreal top = plot.top() + row * rowHeight;
        // Each row holds two bars, the plan from 0.14 to 0.46 of its height and the actual times
        // from 0.54 to 0.86, which leaves a gap between them and at both edges.
        const qreal barHeight = std::max<qreal>(rowHeight * 0.32, 1);

        painter.setPen(style.ink);
        const QRectF labelRect(area.left(), top, labelWidth, rowHeight);
        painter.drawText(labelRect, Qt::AlignVCenter | Qt::AlignLeft,
                         metrics.elidedText(p.name, Qt::ElideRight, labelWidth));

        // The plan on top.
        const QRectF planned(x(p.plannedStartMs), top + rowHeight * 0.14,
                             std::max(x(p.plannedStartMs + p.plannedMs) - x(p.plannedStartMs), 1.0),
                             barHeight);
        painter.setPen(QPen(QColor::fromRgba(plannedBorder), 0.8));
        painter.setBrush(QColor::fromRgba(plannedColour));
        painter.drawRect(planned);

        // What happened below it: the phases, the time past the plan, the pauses, a skip.
        const qreal actualTop = top + rowHeight * 0.54;
        painter.setPen(Qt::NoPen);
        // What follows is painted in layers on the same strip: phases first, then time over the
        // plan, then pauses, then the skip mark. The order decides what stays visible.
        for (const auto &[start, end] : p.spans) {
            painter.setBrush(QColor::fromRgba(actualColour));
            painter.drawRect(
                QRectF(x(start), actualTop, std::max(x(end) - x(start), 1.0), barHeight));
        }
        // Time paused is shown as such, not as time over the plan.
        qint64 over = p.actualMs - p.pausedMs - p.plannedMs;
        // Spreads the excess backwards from the presenter's last phase. With 30000 ms over and a
        // last phase of 20000, that phase is coloured whole and the remaining 10000 come off the
        // end of the one before.
        for (auto it = p.spans.crbegin(); over > 0 && it != p.spans.crend(); ++it) {
            const qint64 from = std::max(it->first, it->second - over);
            painter.setBrush(QColor::fromRgba(overColour));
            painter.drawRect(
                QRectF(x(from), actualTop, std::max(x(it->second) - x(from), 1.0), barHeight));
            over -= it->second - from;
        }
        // Painted after the time over the plan, so a pause that falls within it keeps its own
        // colour.
        for (const auto &[start, end] : p.pauses) {
            painter.setBrush(QColor::fromRgba(pausedColour));
            painter.drawRect(
                QRectF(x(start), actualTop, std::max(x(end) - x(start), 1.0), barHeight));
        }
        // The mark stands at the end of the presenter's last phase, whichever phase was skipped,
        // and reaches past the bar by 0.3 of its height above and below.
        if (p.cutShort && p.actualEndMs) {
            painter.setPen(
                QPen(QColor::fromRgba(skipColour), std::max<qreal>(barHeight * 0.25, 1.5)));
            const qreal ex = x(*p.actualEndMs);
            painter.drawLine(QPointF(ex, actualTop - barHeight * 0.3),
                             QPointF(ex, actualTop + barHeight * 1.3));
        }
    }
    painter.restore();
}

// Lays the entries out from left to right on one line, without wrapping. It takes the same colour
// constants as `paint`, so the two cannot drift apart.
void paintLegend(QPainter &painter, const QRectF &area, const AppLocalizations &texts,
                 const Style &style)
{
    const std::pair<QRgb, QString> entries[] = {{plannedColour, texts.reportPlanned()},
                                                {actualColour, texts.reportActual()},
                                                {overColour, texts.reportOverTime()},
                                                {pausedColour, texts.reportPaused()},
                                                {skipColour, texts.reportSkipped()}};
    painter.save();
    painter.setFont(style.font);
    const QFontMetricsF metrics(style.font);
    const qreal box = metrics.height() * 0.7;
    qreal at = area.left();
    for (const auto &[colour, label] : entries) {
        // Pen and brush are set for every entry, since the label before it left the pen at ink.
        painter.setPen(QPen(QColor::fromRgba(plannedBorder), 0.5));
        painter.setBrush(QColor::fromRgba(colour));
        painter.drawRect(QRectF(at, area.center().y() - box / 2, box, box));
        // `at` is the left edge of whatever comes next: first past the box, then past the label
        // and a gap of 14.
        at += box + 4;
        painter.setPen(style.ink);
        painter.drawText(QPointF(at, area.center().y() + metrics.ascent() / 2 - 1), label);
        at += metrics.horizontalAdvance(label) + 14;
    }
    painter.restore();
}

} // namespace SessionChart

namespace SessionReportExport {

// The order matters: Qt takes the first family that is installed and turns to the others for
// characters it lacks.
QStringList fontFamilies()
{
    // Latin text from a Latin font first: a CJK font's own Latin glyphs are picked by shaping
    // features, and a PDF reader cannot map those back to text.
    return {QStringLiteral("Segoe UI"),     QStringLiteral("DejaVu Sans"),
            QStringLiteral("Noto Sans"),    QStringLiteral("Noto Sans CJK JP"),
            QStringLiteral("Yu Gothic UI"), QStringLiteral("Meiryo"),
            QStringLiteral("MS Gothic"),    QStringLiteral("Noto Sans CJK SC"),
            QStringLiteral("Sans Serif")};
}

// Builds a header, one line per presenter and a line of totals, each with eight cells in the same
// order. A new column has to go into all three.
QByteArray csv(const SessionReport &report, const AppLocalizations &texts)
{
    QStringList lines;
    lines << QStringList{texts.csvRound(),          texts.reportPresenter(),
                         texts.csvPlannedSeconds(), texts.csvActualSeconds(),
                         texts.csvStart(),          texts.csvEnd(),
                         texts.csvPausedSeconds(),  texts.reportCutShort()}
                 .join(u',');
    for (const PresenterReport &p : report.presenters) {
        // A presenter who never began has empty cells for the actual time, the start and the end,
        // which tells them apart from one who took 0.0 seconds.
        lines << QStringList{QString::number(p.index + 1),
                             csvCell(p.name),
                             secondsText(p.plannedMs),
                             p.actualStartMs ? secondsText(p.actualMs) : QString(),
                             clockText(report, p.actualStartMs),
                             clockText(report, p.actualEndMs),
                             secondsText(p.pausedMs),
                             p.cutShort ? texts.csvYes() : QString()}
                     .join(u',');
    }
    const ReportTotals &t = report.totals;
    // The first cell is empty because the totals have no presenter number, and the last holds how
    // many were cut short where the lines above say yes or nothing.
    lines << QStringList{QString(),
                         csvCell(texts.reportTotal()),
                         secondsText(t.plannedMs),
                         secondsText(t.actualMs),
                         clockText(report,
                                   report.record.phases.isEmpty()
                                       ? std::nullopt
                                       : std::optional(report.record.phases.first().startMs)),
                         clockText(report, report.record.lastKnownMs()),
                         secondsText(t.pausedMs),
                         QString::number(t.cutShort.size())}
                 .join(u',');
    // The byte order mark lets spreadsheets recognise UTF-8, without which names outside ASCII may
    // be garbled. Lines end in CRLF, the last one included.
    return "\xEF\xBB\xBF" + lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
}

// Returns false on failure and puts the reason in `error`, which may be null.
bool writePdf(const SessionReport &report, const AppLocalizations &texts, const QString &path,
              QString *error)
{
    // `QSaveFile` writes to a temporary file and replaces the target only on `commit()`, so a
    // failed export leaves an earlier PDF at `path` as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error) {
            *error = file.errorString();
        }
        return false;
    }
    {
        // The inner block ends the writer's and the painter's lives before the file is committed.
        QPdfWriter writer(&file);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
        writer.setResolution(72); // one unit per point
        writer.setTitle(texts.sessionReportTitle() + QStringLiteral(" — ") + report.title());
        writer.setCreator(QStringLiteral("quorvanta"));

        QPainter painter;
        if (!painter.begin(&writer)) {
            if (error) {
                *error = QStringLiteral("QPdfWriter");
            }
            file.cancelWriting();
            return false;
        }
        // Starts at (0, 0) because the painter's origin is already inside the margins. For A4 that
        // leaves about 510 by 757 points.
        const QRectF page =
            QRectF(QPointF(0, 0), writer.pageLayout().paintRect(QPageLayout::Point).size());
        QFont body;
        body.setFamilies(fontFamilies());
        body.setPointSizeF(10);
        QFont heading = body;
        heading.setPointSizeF(16);
        heading.setBold(true);
        const SessionChart::Style style{body, QColor(0xFF1D1B20), QColor(0xFFCAC4D0)};
        const QFontMetricsF bodyMetrics(body);
        const qreal line = bodyMetrics.height() * 1.35;
        // The top of the next thing to be drawn. Everything below moves it down, and a new page
        // sets it back to 0.
        qreal y = 0;
        // To be called before drawing, with the full height about to be used; a position worked
        // out earlier is stale afterwards.
        const auto newPageIfNeeded = [&](qreal needed) {
            if (y + needed > page.height()) {
                writer.newPage();
                y = 0;
            }
        };
        // Draws one line without wrapping. `drawText` at a point expects the baseline, hence the
        // ascent added to the top.
        const auto text = [&](const QString &s, const QFont &font, qreal left = 0) {
            painter.setFont(font);
            painter.setPen(style.ink);
            const QFontMetricsF metrics(font);
            newPageIfNeeded(metrics.height() * 1.35);
            painter.drawText(QPointF(left, y + metrics.ascent()), s);
            y += metrics.height() * 1.35;
        };

        text(texts.sessionReportTitle(), heading);
        text(report.title(), body);
        if (!report.startText().isEmpty()) {
            text(texts.reportStarted(report.startText()), body);
        }
        text(report.statusText(texts), body);
        y += line * 0.5;

        // Totals, as a two-column table.
        const ReportTotals &t = report.totals;
        const QList<std::pair<QString, QString>> totals = {
            {texts.reportPlannedLength(), formatDuration(t.plannedMs)},
            {texts.reportActualLength(), formatDuration(t.actualMs)},
            {texts.reportPauses(),
             texts.reportPauseSummary(t.pauseCount, formatDuration(t.pausedMs))},
            {texts.reportCutShort(),
             t.cutShort.isEmpty() ? texts.reportNobody() : t.cutShort.join(QStringLiteral(", "))}};
        QFont bold = body;
        bold.setBold(true);
        for (const auto &[label, value] : totals) {
            // A long list of names wraps under itself.
            painter.setFont(body);
            // Measured before drawing, so that the page break can come first. The measurement uses
            // the painter's current font, which therefore has to be the body font here.
            const QRectF valueRect =
                painter.boundingRect(QRectF(160, 0, page.width() - 160, page.height()),
                                     Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, value);
            newPageIfNeeded(std::max(line, valueRect.height()));
            painter.setFont(bold);
            painter.drawText(QPointF(0, y + bodyMetrics.ascent()), label);
            painter.setFont(body);
            painter.drawText(QRectF(160, y, page.width() - 160, valueRect.height()),
                             Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, value);
            // Keeps the spacing under a wrapped value that a single line has: its own height plus
            // the difference between `line` and the bare font height.
            y += std::max(line, valueRect.height() + line - bodyMetrics.height());
        }
        y += line * 0.5;

        // The chart, as many rows on a page as fit.
        const qreal rowHeight = 22;
        const qreal axis = bodyMetrics.height() * 1.6;
        int row = 0;
        const int rows = int(report.presenters.size());
        while (row < rows) {
            // Makes sure the legend, one row and the axis fit together, so a legend is never
            // parted from its chart.
            newPageIfNeeded(line + rowHeight + axis);
            SessionChart::paintLegend(painter, QRectF(0, y, page.width(), line), texts, style);
            y += line;
            // With 757 points of page, `y` at 200 and an axis of 20, 537 / 22 gives 24 rows; 30
            // presenters then take 24 here and 6 in the next round. The minimum of 1 guarantees
            // that the loop moves on.
            const int fit = std::max(1, int((page.height() - y - axis) / rowHeight));
            const int count = std::min(fit, rows - row);
            // The height is exactly the rows plus the axis, from which `paint` works its way back
            // to rows of `rowHeight`.
            const QRectF area(0, y, page.width(), count * rowHeight + axis);
            SessionChart::paint(painter, area, report, style, row, count);
            y += area.height() + line * 0.5;
            row += count;
        }

        // Planned against actual, one line per presenter.
        const qreal columns[] = {0, page.width() * 0.42, page.width() * 0.58, page.width() * 0.74};
        const QString headers[] = {texts.reportPresenter(), texts.reportPlanned(),
                                   texts.reportActual(), texts.reportCutShort()};
        // Room for two lines, so the header does not stand alone at the foot of a page.
        newPageIfNeeded(line * 2);
        painter.setFont(bold);
        for (int c = 0; c < 4; ++c) {
            painter.drawText(QPointF(columns[c], y + bodyMetrics.ascent()), headers[c]);
        }
        y += line;
        painter.setFont(body);
        for (const PresenterReport &p : report.presenters) {
            newPageIfNeeded(line);
            painter.setFont(body);
            painter.setPen(style.ink);
            // The name is shortened to stop 8 points before the second column, and a dash stands
            // for a presenter who never began.
            const QString cells[] = {
                bodyMetrics.elidedText(QString::number(p.index + 1) + QStringLiteral(". ") + p.name,
                                       Qt::ElideRight, columns[1] - 8),
                formatDuration(p.plannedMs),
                p.actualStartMs ? formatDuration(p.actualMs) : QStringLiteral("—"),
                p.cutShort ? texts.csvYes() : QString()};
            for (int c = 0; c < 4; ++c) {
                painter.drawText(QPointF(columns[c], y + bodyMetrics.ascent()), cells[c]);
            }
            y += line;
        }
        // Completes the PDF while the writer and the file are still open; the commit below must
        // come after it.
        painter.end();
    }
    // Write errors met along the way, such as a full disk, surface here: `commit()` then fails and
    // the target is not replaced.
    if (!file.commit()) {
        if (error) {
            *error = file.errorString();
        }
        return false;
    }
    return true;
}

} // namespace SessionReportExport
