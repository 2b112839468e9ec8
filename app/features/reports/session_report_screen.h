#pragma once

#include "features/reports/session_report.h"

#include <QAbstractListModel>
#include <QObject>
#include <QQmlEngine>
#include <QQuickPaintedItem>

#include <memory>

/// Planned against actual, one row per presenter.
class PresenterReportModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    enum Role {
        NameRole = Qt::UserRole + 1,
        PlannedTextRole,
        ActualTextRole,
        CutShortRole,
    };

    using QAbstractListModel::QAbstractListModel;

    void setPresenters(QList<PresenterReport> presenters);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<PresenterReport> m_presenters;
};

/// State of one report: the record read back, its totals and rows, the exports beside the record.
class SessionReportScreen : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(SessionReportScreenState)
    Q_PROPERTY(QString fileName READ fileName WRITE setFileName NOTIFY reportChanged)
    Q_PROPERTY(bool found READ found NOTIFY reportChanged)
    Q_PROPERTY(QString title READ title NOTIFY reportChanged)
    Q_PROPERTY(QString startText READ startText NOTIFY reportChanged)
    Q_PROPERTY(QString statusText READ statusText NOTIFY reportChanged)
    Q_PROPERTY(bool damaged READ damaged NOTIFY reportChanged)
    Q_PROPERTY(QStringList totalLabels READ totalLabels NOTIFY reportChanged)
    Q_PROPERTY(QStringList totalValues READ totalValues NOTIFY reportChanged)
    Q_PROPERTY(int presenterCount READ presenterCount NOTIFY reportChanged)
    Q_PROPERTY(PresenterReportModel *presenters READ presenters CONSTANT)
    Q_PROPERTY(QString lastExport READ lastExport NOTIFY lastExportChanged)

public:
    explicit SessionReportScreen(QObject *parent = nullptr);
    ~SessionReportScreen() override;

    QString fileName() const { return m_fileName; }
    /// Opens the record of that name in the sessions folder; only the first call counts.
    void setFileName(const QString &fileName);

    bool found() const { return m_report != nullptr; }
    QString title() const;
    QString startText() const;
    QString statusText() const;
    bool damaged() const;
    QStringList totalLabels() const;
    QStringList totalValues() const;
    int presenterCount() const;
    PresenterReportModel *presenters() { return &m_presenters; }
    QString lastExport() const { return m_lastExport; }
    const SessionReport *report() const { return m_report.get(); }

    /// Writes the CSV or the PDF beside the record and shows it in the file manager.
    Q_INVOKABLE void exportCsv();
    Q_INVOKABLE void exportPdf();
    Q_INVOKABLE void showLastExport();
    /// Deletes the record and goes back to the list; the view has asked the user first.
    Q_INVOKABLE void deleteReport();

Q_SIGNALS:
    void reportChanged();
    void lastExportChanged();
    void message(const QString &text);

private:
    void load();
    void exported(const QString &path);
    QString exportPath(QLatin1StringView suffix) const;

    QString m_root;
    QString m_fileName;
    bool m_opened = false;
    std::unique_ptr<SessionReport> m_report;
    PresenterReportModel m_presenters;
    QString m_lastExport;
};

/// The timeline chart of a report screen, drawn by the same code as the PDF's.
class SessionReportChart : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(SessionReportScreen *screen READ screen WRITE setScreen NOTIFY screenChanged)
    Q_PROPERTY(QColor ink READ ink WRITE setInk NOTIFY screenChanged)
    Q_PROPERTY(QColor grid READ grid WRITE setGrid NOTIFY screenChanged)
    Q_PROPERTY(qreal rowHeight READ rowHeight CONSTANT)

public:
    explicit SessionReportChart(QQuickItem *parent = nullptr);

    SessionReportScreen *screen() const { return m_screen; }
    void setScreen(SessionReportScreen *screen);
    QColor ink() const { return m_ink; }
    void setInk(const QColor &ink);
    QColor grid() const { return m_grid; }
    void setGrid(const QColor &grid);
    qreal rowHeight() const { return 30; }

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void screenChanged();

private:
    QPointer<SessionReportScreen> m_screen;
    QColor m_ink = QColor(0xFF1D1B20);
    QColor m_grid = QColor(0xFFCAC4D0);
};
