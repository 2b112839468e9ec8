/*
 * Reads the session records of one folder into summaries and offers them to QML as list rows,
 * newest first. listSessionReports does the file work, while the model holds its result and
 * formats it role by role. The screen joins the two: reload reads the whole folder again and swaps
 * the rows, at construction, on a language change and after a deletion was tried. A row names its
 * record by bare file name, which open puts into a route and deleteReport resolves against the
 * folder.
 */
#include "session_report_list_screen.h"

#include "features/reports/session_record.h"
#include "features/reports/session_report.h"
#include "l10n/localizations.h"
#include "navigation/router.h"
#include "platform/logging.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>

void SessionReportListModel::setReports(QList<SessionReportSummary> reports)
{
    // The swap must stay inside the reset, so that views drop their old indexes and ask for the
    // rows again.
    beginResetModel();
    m_reports = std::move(reports);
    endResetModel();
}

int SessionReportListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_reports.size());
}

QVariant SessionReportListModel::data(const QModelIndex &index, int role) const
{
    // A row beyond the current list is refused here, before at() would be called out of range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const SessionReportSummary &report = m_reports.at(index.row());
    const AppLocalizations &texts =
        *ProviderContainer::current()->read(localizationsProvider)->current();
    switch (role) {
    case TitleRole:
        return report.title;
    case StartTextRole:
        return report.start.isValid()
                   ? report.start.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"))
                   : QString();
    case DetailTextRole: {
        // A record that is too large counts as damaged as well, so its case must come first to get
        // its own text. The limit is cut to whole mebibytes: 2.5 MiB would read as 2.
        QString status =
            report.tooLarge ? texts.reportTooLarge(int(SessionRecordFile::maxBytes / (1024 * 1024)))
            : report.damaged  ? texts.reportDamaged()
            : report.finished ? texts.reportFinished()
                              : texts.reportStoppedEarly();
        return QString(texts.reportActualLength() + u' ' + formatDuration(report.actualMs) +
                       QStringLiteral(" \u00b7 ") + status);
    }
    case DamagedRole:
        return report.damaged;
    case FinishedRole:
        return report.finished;
    case FileRole:
        return QFileInfo(report.path).fileName();
    default:
        return {};
    }
}

QHash<int, QByteArray> SessionReportListModel::roleNames() const
{
    return {{TitleRole, "title"},     {StartTextRole, "startText"}, {DetailTextRole, "detailText"},
            {DamagedRole, "damaged"}, {FinishedRole, "finished"},   {FileRole, "file"}};
}

QList<SessionReportSummary> listSessionReports(const QString &folder)
{
    QList<SessionReportSummary> reports;
    const QFileInfoList files =
        QDir(folder).entryInfoList({u'*' + SessionRecordFile::suffix}, QDir::Files, QDir::Name);
    reports.reserve(files.size());
    for (const QFileInfo &file : files) {
        const SessionRecord record = SessionRecordFile::read(file.filePath());
        SessionReportSummary summary;
        summary.path = file.filePath();
        // The fallback is the file name up to its last dot: "a.b.x" gives "a.b".
        summary.title = record.config && !record.config->name.isEmpty() ? record.config->name
                                                                        : file.completeBaseName();
        // A record without its first line still has the time its file was made.
        summary.start = record.start.isValid() ? record.start : file.birthTime();
        // Some file systems keep no creation time; the modification time then gives the sort
        // something to go by.
        if (!summary.start.isValid()) {
            summary.start = file.lastModified();
        }
        summary.presenterCount = record.config ? record.config->tableSize : 0;
        // Counted from the first phase, not from zero: a first phase at 500 and a last known time
        // of 60500 give 60000. constFirst() must not be called on an empty list, hence the check.
        summary.actualMs =
            record.phases.isEmpty() ? 0 : record.lastKnownMs() - record.phases.constFirst().startMs;
        summary.finished = record.finishedMs.has_value();
        summary.damaged = record.damaged();
        summary.tooLarge = record.tooLarge;
        reports.append(std::move(summary));
    }
    // Equal start times are ordered by path, descending, so "b" comes before "a" and the order
    // stays the same on each reload.
    std::stable_sort(reports.begin(), reports.end(), [](const auto &a, const auto &b) {
        if (a.start != b.start) {
            return a.start > b.start;
        }
        return a.path > b.path;
    });
    return reports;
}

SessionReportListScreen::SessionReportListScreen(QObject *parent)
    : QObject(parent)
    , m_root(*ProviderContainer::current()->read(sessionsFolderProvider))
{
    // Row texts are made in the current language when a view asks for them; the reset in reload
    // makes it ask again.
    connect(ProviderContainer::current()->read(localizationsProvider).get(),
            &Localizations::currentChanged, this, &SessionReportListScreen::reload);
    reload();
}

QString SessionReportListScreen::folder() const
{
    return QDir::toNativeSeparators(m_root);
}

void SessionReportListScreen::reload()
{
    // The rows are replaced before the signal, because empty() counts them when its binding is
    // read again.
    m_reports.setReports(listSessionReports(m_root));
    Q_EMIT listChanged();
}

void SessionReportListScreen::open(const QString &file)
{
    // Encoding keeps the name a single route segment: "a b" becomes "a%20b".
    ProviderContainer::current()
        ->read(routerProvider)
        ->push(QStringLiteral("/report/") + QString::fromUtf8(QUrl::toPercentEncoding(file)));
}

void SessionReportListScreen::deleteReport(const QString &file)
{
    // Only a record of this folder, by its own name.
    if (file.isEmpty() || file.contains(u'/') || file.contains(u'\\') ||
        !file.endsWith(SessionRecordFile::suffix)) {
        return;
    }
    if (!QFile::remove(QDir(m_root).filePath(file))) {
        qCWarning(lcReports) << "cannot delete the session record" << file;
        Q_EMIT message(ProviderContainer::current()
                           ->read(localizationsProvider)
                           ->current()
                           ->deleteReportFailed());
    }
    // Also runs after a failed removal, so a file that is already gone leaves the list.
    reload();
}
