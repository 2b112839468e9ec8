/*
 * Plays several HTTPS sites from one loopback server for a Chromium started by a test. start()
 * makes a certificate that covers the host names and begins to listen; chromiumArguments() needs
 * both that certificate and the port, so it must come after. Each connection then gets its own
 * buffer and one answer, after which it is closed. What the pages post to /report is collected in
 * arrival order and read back by kind.
 */
#include "local_meeting_host.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpSocket>

#include <unistd.h>

// At least one host is required, because start() takes the first as the certificate's subject.
// Page keys are paths with the leading slash and no query.
LocalMeetingHost::LocalMeetingHost(QHash<QByteArray, QByteArray> pages, QStringList hosts)
    : m_pages(std::move(pages))
    , m_hosts(std::move(hosts))
{}

bool LocalMeetingHost::start(QString &error)
{
    const QString certFile = m_dir.filePath("cert.pem");
    const QString keyFile = m_dir.filePath("key.pem");
    QStringList names;
    // All names go into one certificate: a.test and b.test become
    // "subjectAltName=DNS:a.test,DNS:b.test". Browsers match the host against this list, not the
    // common name.
    for (const QString &host : m_hosts) {
        names << "DNS:" + host;
    }
    QProcess openssl;
    openssl.start("openssl",
                  {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                   "-nodes", "-keyout", keyFile, "-out", certFile, "-days", "1", "-subj",
                   "/CN=" + m_hosts.first(), "-addext", "subjectAltName=" + names.join(',')});
    // Also false when openssl could not be started at all; the error output is then empty.
    if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0) {
        error = "openssl could not make a certificate: " + openssl.readAllStandardError();
        return false;
    }
    QFile certPem(certFile);
    QFile keyPem(keyFile);
    if (!certPem.open(QIODevice::ReadOnly) || !keyPem.open(QIODevice::ReadOnly)) {
        error = "the certificate files cannot be read";
        return false;
    }
    m_certificate = QSslCertificate(certPem.readAll());
    // The algorithm must be the one requested from openssl above: an elliptic-curve key.
    const QSslKey key(keyPem.readAll(), QSsl::Ec);
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setLocalCertificate(m_certificate);
    config.setPrivateKey(key);
    m_server.setSslConfiguration(config);
    // Connected before listening starts, so the first connection is not missed.
    connect(&m_server, &QTcpServer::pendingConnectionAvailable, this, [this] { accept(); });
    if (!m_server.listen(QHostAddress::LocalHost)) {
        error = "cannot listen: " + m_server.errorString();
        return false;
    }
    return true;
}

QStringList LocalMeetingHost::chromiumArguments() const
{
    // Chromium trusts the certificate by the hash of its public key.
    const QByteArray spki =
        QCryptographicHash::hash(m_certificate.publicKey().toDer(), QCryptographicHash::Sha256)
            .toBase64();
    // The port is the one the system picked in start(), so these arguments fit only this run of
    // the server.
    const QString to = "127.0.0.1:" + QString::number(m_server.serverPort());
    QStringList rules;
    for (const QString &host : m_hosts) {
        // Redirects host and port together, so pages can use ordinary https addresses without a
        // port.
        rules << "MAP " + host + ' ' + to;
    }
    // Goes last because the first matching rule wins: the hosts above are mapped, and every other
    // name fails to resolve.
    rules << "MAP * ~NOTFOUND";
    QStringList arguments{"--headless",
                          "--disable-gpu",
                          "--disable-background-networking",
                          "--disable-component-update",
                          "--disable-sync",
                          "--disable-quic",
                          "--no-first-run",
                          "--autoplay-policy=no-user-gesture-required",
                          "--host-resolver-rules=" + rules.join(", "),
                          "--ignore-certificate-errors-spki-list=" + QString::fromLatin1(spki)};
    // Chromium refuses to start as root with its sandbox on, as happens in containers.
    if (geteuid() == 0) {
        arguments << "--no-sandbox";
    }
    return arguments;
}

QStringList LocalMeetingHost::reports(const QString &what) const
{
    QStringList values;
    for (const auto &[kind, value] : m_reports) {
        if (kind == what) {
            values << value;
        }
    }
    return values;
}

void LocalMeetingHost::accept()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        // Lives as long as the connection's lambda. It is passed on by reference so that serve()
        // can empty it.
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            buffer->append(socket->readAll());
            serve(socket, *buffer);
        });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

// Called for each arrival with everything received so far. It returns without effect until the
// headers and the whole body are there.
void LocalMeetingHost::serve(QTcpSocket *socket, QByteArray &buffer)
{
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    if (end < 0) {
        return;
    }
    const QList<QByteArray> lines = buffer.left(end).split('\n');
    qsizetype length = 0;
    for (const QByteArray &line : lines) {
        if (line.toLower().startsWith("content-length:")) {
            // 15 is the length of "content-length:". Splitting at '\n' leaves a '\r', which
            // trimmed() drops: "Content-Length: 42\r" gives 42. Without the header the length
            // stays 0.
            length = line.mid(15).trimmed().toLongLong();
        }
    }
    // With the blank line found at 100 and a length of 42, at least 146 bytes are needed.
    if (buffer.size() < end + 4 + length) {
        return;
    }
    const QList<QByteArray> request = lines.first().trimmed().split(' ');
    const QByteArray body = buffer.mid(end + 4, length);
    // Keeps a later readyRead from answering the same request twice.
    buffer.clear();
    // value() gives an empty path for a malformed request line, instead of reading past the end of
    // the list.
    QByteArray path = request.value(1);
    if (const qsizetype query = path.indexOf('?'); query >= 0) {
        path.truncate(query);
    }
    QByteArray response;
    // Tested before the pages, so a POST here is taken as a report even if a page has the same
    // path. Text that is not a JSON object adds a pair of empty strings.
    if (request.value(0) == "POST" && path == "/report") {
        const QJsonObject report = QJsonDocument::fromJson(body).object();
        m_reports.append({report.value("what").toString(), report.value("value").toString()});
        response = "HTTP/1.1 204 No Content\r\nConnection: close\r\n\r\n";
    } else if (const auto page = m_pages.constFind(path); page != m_pages.constEnd()) {
        response = "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
                   QByteArray::number(page->size()) + "\r\nConnection: close\r\n\r\n" + *page;
    } else {
        response = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    }
    socket->write(response);
    // The connection closes once the response has been written out.
    socket->disconnectFromHost();
}
