#pragma once

#include "features/reports/session_record.h"

#include <QAbstractListModel>
#include <QObject>
#include <QQmlEngine>

/// A line of the reports list: what is read from one record file.
struct SessionReportSummary {
    QString path;
    QString title;
    QDateTime start;
    int presenterCount = 0;
    qint64 actualMs = 0;
    bool finished = false;
    bool damaged = false;
    /// Over the size a record is read to; damaged as well.
    bool tooLarge = false;
};

/// The stored session records, newest first.
class SessionReportListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    enum Role {
        TitleRole = Qt::UserRole + 1,
        StartTextRole,
        DetailTextRole,
        DamagedRole,
        FinishedRole,
        FileRole,
    };

    using QAbstractListModel::QAbstractListModel;

    void setReports(QList<SessionReportSummary> reports);
    const QList<SessionReportSummary> &reports() const { return m_reports; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<SessionReportSummary> m_reports;
};

/// Reads every record in `folder`, newest first; damaged ones are listed too.
QList<SessionReportSummary> listSessionReports(const QString &folder);

/// State of the "Session reports" screen: lists the records, opens one, deletes one once the view
/// has asked.
class SessionReportListScreen : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(SessionReportListScreenState)
    Q_PROPERTY(SessionReportListModel *reports READ reports CONSTANT)
    Q_PROPERTY(bool empty READ empty NOTIFY listChanged)
    Q_PROPERTY(QString folder READ folder CONSTANT)

public:
    explicit SessionReportListScreen(QObject *parent = nullptr);

    SessionReportListModel *reports() { return &m_reports; }
    bool empty() const { return m_reports.rowCount() == 0; }
    /// Where the records are kept, with the platform's separators.
    QString folder() const;

    Q_INVOKABLE void reload();
    Q_INVOKABLE void open(const QString &file);
    /// Deletes the record (its exports stay); the view has asked the user first.
    Q_INVOKABLE void deleteReport(const QString &file);

Q_SIGNALS:
    void listChanged();
    void message(const QString &text);

private:
    QString m_root;
    SessionReportListModel m_reports;
};
