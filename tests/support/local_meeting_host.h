#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslServer>
#include <QStringList>
#include <QTcpSocket>
#include <QTemporaryDir>

/// Stands in for the meeting services on this machine: an HTTPS server on 127.0.0.1 that serves
/// fixed pages under the meeting hosts' names, with a certificate made for the run, and records
/// what the pages report (POST /report with {"what": ..., "value": ...}).
class LocalMeetingHost : public QObject
{
public:
    /// `pages` by path (the query is ignored). `hosts` are the names it answers for.
    LocalMeetingHost(QHash<QByteArray, QByteArray> pages, QStringList hosts);

    /// Makes the certificate and starts listening; the reason when it cannot.
    bool start(QString &error);

    /// What Debian's Chromium needs to open these pages and nothing else: headless, no outside
    /// connections, the hosts resolved to this server, only this certificate trusted.
    QStringList chromiumArguments() const;

    /// Values reported under `what`, in order.
    QStringList reports(const QString &what) const;
    void clearReports() { m_reports.clear(); }

private:
    void accept();
    void serve(QTcpSocket *socket, QByteArray &buffer);

    QHash<QByteArray, QByteArray> m_pages;
    QStringList m_hosts;
    QTemporaryDir m_dir;
    QSslCertificate m_certificate;
    QSslServer m_server;
    QList<std::pair<QString, QString>> m_reports;
};
