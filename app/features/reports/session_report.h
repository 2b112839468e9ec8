#pragma once

#include "features/reports/session_record.h"

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QStringList>

class AppLocalizations;
class QPainter;

/// One presenter's line of a report: what the running order planned and what happened.
struct PresenterReport {
    int index = 0;
    /// The running order's name, else "Presenter 3".
    QString name;
    qint64 plannedStartMs = 0;
    qint64 plannedMs = 0;
    /// Missing when the session never reached this presenter.
    std::optional<qint64> actualStartMs;
    std::optional<qint64> actualEndMs;
    /// The presenter's phases as long as they lasted, pauses included.
    qint64 actualMs = 0;
    qint64 pausedMs = 0;
    /// One of the presenter's phases was ended by a skip.
    bool cutShort = false;
    /// The presenter's phases, for the chart: start and end (ms since the session's start).
    QList<std::pair<qint64, qint64>> spans;
    QList<std::pair<qint64, qint64>> pauses;
};

struct ReportTotals {
    qint64 plannedMs = 0;
    qint64 actualMs = 0;
    int pauseCount = 0;
    qint64 pausedMs = 0;
    int skipCount = 0;
    QStringList cutShort;

    friend bool operator==(const ReportTotals &, const ReportTotals &) = default;
};

/// A session record turned into what the report shows: planned against actual per presenter,
/// and the session's totals.
struct SessionReport {
    SessionRecord record;
    QList<PresenterReport> presenters;
    ReportTotals totals;
    /// The length the time axis must show: the longer of the plan and the session.
    qint64 spanMs = 0;

    static SessionReport from(SessionRecord record, const AppLocalizations &texts);

    /// The title: the configuration's name, or the file's when the record lost it.
    QString title() const;
    /// The start in local time, "2026-12-15 19:42"; empty when unknown.
    QString startText() const;
    /// "Finished", "Stopped before the end", "Damaged …", "Too large …" in the given language.
    QString statusText(const AppLocalizations &texts) const;
};

/// "12:05" for milliseconds (whole seconds, rounded down); hours run on as minutes.
QString formatDuration(qint64 ms);

/// The planned-against-actual chart, drawn the same on the screen and in the PDF.
namespace SessionChart {

struct Style {
    QFont font;
    QColor ink;
    QColor grid;
};

/// Colours of the timer screen: its progress bar, its ten-second green, its three-second amber.
inline constexpr QRgb plannedColour = 0xFFE6E0E9;
inline constexpr QRgb plannedBorder = 0xFF79747E;
inline constexpr QRgb actualColour = 0xFF6650A4;
inline constexpr QRgb pausedColour = 0xFFA5D6A7;
inline constexpr QRgb overColour = 0xFFFFD54F;
inline constexpr QRgb skipColour = 0xFFE53935;

/// Height of the axis under the rows, in the painter's units for a given row height.
qreal axisHeight(qreal rowHeight);
/// Draws rows [firstRow, firstRow + rowCount) of the report in `area`, with the time axis below.
void paint(QPainter &painter, const QRectF &area, const SessionReport &report, const Style &style,
           int firstRow, int rowCount);
/// One line of coloured swatches naming what the colours mean.
void paintLegend(QPainter &painter, const QRectF &area, const AppLocalizations &texts,
                 const Style &style);

} // namespace SessionChart

namespace SessionReportExport {

/// The report as CSV (UTF-8 with a byte order mark, CRLF), one row per presenter and a totals row;
/// headers in the given language. A cell that a spreadsheet would take for a formula is quoted
/// with a leading apostrophe; one that holds ",", ";", a tab, a quote or a line break is put in
/// quotes, so that no spreadsheet splits it, whichever list separator it uses.
QByteArray csv(const SessionReport &report, const AppLocalizations &texts);

/// Writes the report as an A4 PDF (the chart included) to `path`; false, with the reason in
/// `error`, when it could not be written.
bool writePdf(const SessionReport &report, const AppLocalizations &texts, const QString &path,
              QString *error = nullptr);

/// The report's fonts: a Latin one, then those that hold Japanese, as the platforms offer them.
QStringList fontFamilies();

} // namespace SessionReportExport
