/*
 * Loads one session record by file name and presents it as a report, with texts, totals, presenter
 * rows, a chart, exports and deletion. Setting the name starts the load, which fills m_report and
 * the row model and then emits reportChanged. While m_report is null, statusText tells that the
 * report was not found, and the exports and the deletion do nothing. A language change loads a
 * present report again. The chart item draws from the screen's report and repaints on the same
 * signal.
 */
#include "session_report_screen.h"

#include "features/reports/session_record.h"
#include "l10n/localizations.h"
#include "navigation/router.h"
#include "platform/logging.h"
#include "platform/show_in_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QSaveFile>

namespace {

// Looked up on each call rather than kept, so the texts are those of the language current at that
// moment.
const AppLocalizations &texts()
{
    return *ProviderContainer::current()->read(localizationsProvider)->current();
}

} // namespace

void PresenterReportModel::setPresenters(QList<PresenterReport> presenters)
{
    beginResetModel();
    m_presenters = std::move(presenters);
    endResetModel();
}

int PresenterReportModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_presenters.size());
}

QVariant PresenterReportModel::data(const QModelIndex &index, int role) const
{
    // An index that does not fit the current rows gets an empty value instead of reaching at().
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const PresenterReport &p = m_presenters.at(index.row());
    switch (role) {
    case NameRole:
        return p.name;
    case PlannedTextRole:
        return formatDuration(p.plannedMs);
    case ActualTextRole:
        // A presenter the session never reached has no start and shows a dash, since a zero
        // duration would look like a turn that was taken.
        return p.actualStartMs ? formatDuration(p.actualMs) : QStringLiteral("\u2014");
    case CutShortRole:
        return p.cutShort;
    default:
        return {};
    }
}

QHash<int, QByteArray> PresenterReportModel::roleNames() const
{
    return {{NameRole, "name"},
            {PlannedTextRole, "plannedText"},
            {ActualTextRole, "actualText"},
            {CutShortRole, "cutShort"}};
}

SessionReportScreen::SessionReportScreen(QObject *parent)
    : QObject(parent)
    , m_root(*ProviderContainer::current()->read(sessionsFolderProvider))
{
    // The report's own texts (presenters without names, the status) follow the language.
    connect(ProviderContainer::current()->read(localizationsProvider).get(),
            &Localizations::currentChanged, this, [this] {
                // Without a report there are no stored texts to rebuild: either no name was set
                // yet or its record was not found.
                if (m_report) {
                    load();
                }
            });
}

SessionReportScreen::~SessionReportScreen() = default;

void SessionReportScreen::setFileName(const QString &fileName)
{
    if (m_opened) {
        return;
    }
    // Set before the load and whatever its result, so a later name is ignored even if this one is
    // not found.
    m_opened = true;
    m_fileName = fileName;
    load();
}

void SessionReportScreen::load()
{
    const QString path = QDir(m_root).filePath(m_fileName);
    // Only a bare name with the record suffix is accepted, which keeps the path inside m_root:
    // "../x" fails because of its slash.
    const bool safeName = !m_fileName.isEmpty() && !m_fileName.contains(u'/') &&
                          !m_fileName.contains(u'\\') &&
                          m_fileName.endsWith(SessionRecordFile::suffix);
    if (!safeName || !QFileInfo::exists(path)) {
        qCInfo(lcReports) << "no session record" << m_fileName;
        // Report and rows are cleared together, so no row of an earlier load stays beside the "not
        // found" text.
        m_report.reset();
        m_presenters.setPresenters({});
        Q_EMIT reportChanged();
        return;
    }
    // Each load replaces the object, so a pointer obtained from report() must not be kept across
    // reportChanged.
    m_report = std::make_unique<SessionReport>(
        SessionReport::from(SessionRecordFile::read(path), texts()));
    // The model gets its own copy of the rows; the report keeps its list for the chart and the
    // exports. Both are in place before the signal, so its handlers see matching data.
    m_presenters.setPresenters(m_report->presenters);
    Q_EMIT reportChanged();
}

QString SessionReportScreen::title() const
{
    return m_report ? m_report->title() : QString();
}

QString SessionReportScreen::startText() const
{
    // An unknown start gives an empty string, not a "started" sentence without a time.
    return m_report && !m_report->startText().isEmpty()
               ? texts().reportStarted(m_report->startText())
               : QString();
}

QString SessionReportScreen::statusText() const
{
    return m_report ? m_report->statusText(texts()) : texts().reportNotFound();
}

bool SessionReportScreen::damaged() const
{
    // A record that was not found is not reported as damaged; found() tells the two cases apart.
    return m_report && m_report->record.damaged();
}

QStringList SessionReportScreen::totalLabels() const
{
    const AppLocalizations &t = texts();
    // The order must match totalValues, as the two lists correspond only by position. The labels
    // exist without a report, while the values are then an empty list.
    return {t.reportPlannedLength(), t.reportActualLength(), t.reportPauses(), t.reportCutShort()};
}

QStringList SessionReportScreen::totalValues() const
{
    if (!m_report) {
        return {};
    }
    const AppLocalizations &t = texts();
    const ReportTotals &totals = m_report->totals;
    return {formatDuration(totals.plannedMs), formatDuration(totals.actualMs),
            t.reportPauseSummary(totals.pauseCount, formatDuration(totals.pausedMs)),
            totals.cutShort.isEmpty() ? t.reportNobody()
                                      : totals.cutShort.join(QStringLiteral(", "))};
}

int SessionReportScreen::presenterCount() const
{
    return m_report ? int(m_report->presenters.size()) : 0;
}

QString SessionReportScreen::exportPath(QLatin1StringView suffix) const
{
    // Only the last extension is replaced: "a.b.x" with ".pdf" becomes "a.b.pdf" in the same
    // folder.
    return QDir(m_root).filePath(QFileInfo(m_fileName).completeBaseName() + suffix);
}

void SessionReportScreen::exportCsv()
{
    if (!m_report) {
        return;
    }
    const QString path = exportPath(QLatin1StringView(".csv"));
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failure
    // leaves an earlier export as it was. The chain stops at the first step that fails, and
    // errorString() then gives its reason.
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(SessionReportExport::csv(*m_report, texts())) < 0 || !file.commit()) {
        qCWarning(lcReports) << "cannot write" << path << file.errorString();
        Q_EMIT message(texts().reportExportFailed(file.errorString()));
        return;
    }
    exported(path);
}

void SessionReportScreen::exportPdf()
{
    if (!m_report) {
        return;
    }
    const QString path = exportPath(QLatin1StringView(".pdf"));
    QString error;
    if (!SessionReportExport::writePdf(*m_report, texts(), path, &error)) {
        qCWarning(lcReports) << "cannot write" << path << error;
        Q_EMIT message(texts().reportExportFailed(error));
        return;
    }
    exported(path);
}

void SessionReportScreen::exported(const QString &path)
{
    // Kept with native separators because it is shown to the user; showLastExport converts it back
    // before use.
    m_lastExport = QDir::toNativeSeparators(path);
    Q_EMIT lastExportChanged();
    Q_EMIT message(texts().reportExported(m_lastExport));
    showFilesInFolder({path}, this);
}

void SessionReportScreen::showLastExport()
{
    if (!m_lastExport.isEmpty()) {
        showFilesInFolder({QDir::fromNativeSeparators(m_lastExport)}, this);
    }
}

void SessionReportScreen::deleteReport()
{
    if (!m_report) {
        return;
    }
    // Uses the path stored in the record that was read. The screen is left only after a successful
    // removal; on failure the report stays open with a message.
    if (!QFile::remove(m_report->record.path)) {
        qCWarning(lcReports) << "cannot delete the session record" << m_report->record.path;
        Q_EMIT message(texts().deleteReportFailed());
        return;
    }
    ProviderContainer::current()->read(routerProvider)->pop();
}

SessionReportChart::SessionReportChart(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void SessionReportChart::setScreen(SessionReportScreen *screen)
{
    if (m_screen == screen) {
        return;
    }
    if (m_screen) {
        // Without this, a screen that was replaced would go on triggering repaints of this chart.
        disconnect(m_screen, nullptr, this, nullptr);
    }
    m_screen = screen;
    if (m_screen) {
        connect(m_screen, &SessionReportScreen::reportChanged, this, [this] { update(); });
    }
    Q_EMIT screenChanged();
    update();
}

// Screen, ink and grid share screenChanged as their notify signal, so a change to one makes
// bindings on all three read again. An equal colour returns without signal or repaint.
void SessionReportChart::setInk(const QColor &ink)
{
    if (m_ink != ink) {
        m_ink = ink;
        Q_EMIT screenChanged();
        update();
    }
}

void SessionReportChart::setGrid(const QColor &grid)
{
    if (m_grid != grid) {
        m_grid = grid;
        Q_EMIT screenChanged();
        update();
    }
}

void SessionReportChart::paint(QPainter *painter)
{
    // The screen is held by a QPointer, which turns null when the screen is destroyed; the chart
    // then stays blank.
    if (!m_screen || !m_screen->report()) {
        return;
    }
    const SessionReport &report = *m_screen->report();
    QFont font;
    font.setFamilies(SessionReportExport::fontFamilies());
    font.setPixelSize(13);
    const SessionChart::Style style{font, m_ink, m_grid};
    const qreal legend = 24;
    SessionChart::paintLegend(*painter, QRectF(0, 0, width(), legend), texts(), style);
    // The legend takes 24 units and a gap of 4, so an item 328 high leaves 300 for the rows and
    // the time axis.
    SessionChart::paint(*painter, QRectF(0, legend + 4, width(), height() - legend - 4), report,
                        style, 0, int(report.presenters.size()));
}
