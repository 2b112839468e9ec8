#include "https_test_server.h"

#include <QFile>
#include <QProcess>
#include <QSslSocket>
#include <QStandardPaths>

// Failures do not throw: the constructor returns early with m_error set and m_certificate null,
// which is what isValid() tests.
TestCertificateAuthority::TestCertificateAuthority(const QString &name)
{
    m_openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
    if (m_openssl.isEmpty()) {
        m_error = QStringLiteral("the openssl program is not installed");
        return;
    }
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder: ") + m_dir.errorString();
        return;
    }
    // Elliptic-curve keys: made in milliseconds, unlike RSA ones.
    if (!run({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
              "-keyout", m_dir.filePath("ca.key"), "-out", m_dir.filePath("ca.crt"), "-days", "2",
              "-subj", "/CN=" + name, "-addext", "basicConstraints=critical,CA:TRUE", "-addext",
              "keyUsage=critical,keyCertSign,cRLSign"})) {
        return;
    }
    // An unreadable or malformed file gives an empty list, so the count also catches a failed
    // parse.
    const auto certificates = QSslCertificate::fromPath(m_dir.filePath("ca.crt"));
    if (certificates.size() != 1) {
        m_error = QStringLiteral("the authority's certificate could not be read");
        return;
    }
    m_certificate = certificates.first();
}

// Runs openssl to its end and reports failure through m_error with the arguments and its error
// output. A program that cannot start makes waitForFinished() return false. The exit code means
// something only after a normal exit, so that is tested first.
bool TestCertificateAuthority::run(const QStringList &arguments)
{
    QProcess openssl;
    openssl.setWorkingDirectory(m_dir.path());
    openssl.start(m_openssl, arguments);
    if (!openssl.waitForFinished(30000) || openssl.exitStatus() != QProcess::NormalExit ||
        openssl.exitCode() != 0) {
        m_error =
            QStringLiteral("openssl %1 failed: %2")
                .arg(arguments.join(u' '), QString::fromLocal8Bit(openssl.readAllStandardError()));
        return false;
    }
    return true;
}

std::optional<TestCertificateAuthority::Issued> TestCertificateAuthority::issueForLocalhost()
{
    if (!isValid()) {
        return std::nullopt;
    }
    // Numbered file names (server1, server2) keep a later certificate from overwriting the files
    // of an earlier one.
    const QString stem = QStringLiteral("server%1").arg(++m_issued);
    QFile extensions(m_dir.filePath(stem + ".ext"));
    if (!extensions.open(QIODevice::WriteOnly) ||
        extensions.write("subjectAltName=IP:127.0.0.1\n"
                         "basicConstraints=CA:FALSE\n"
                         "keyUsage=critical,digitalSignature\n"
                         "extendedKeyUsage=serverAuth\n") < 0) {
        m_error = QStringLiteral("could not write the certificate extensions");
        return std::nullopt;
    }
    // Flushes the text to disk; openssl opens this file by name in the second command below.
    extensions.close();
    // Two steps: make a key with a signing request, then sign the request with the authority's
    // key. The address is in the extension file because TLS clients match an IP address against
    // subjectAltName.
    if (!run({"req", "-new", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
              "-keyout", m_dir.filePath(stem + ".key"), "-out", m_dir.filePath(stem + ".csr"),
              "-subj", "/CN=127.0.0.1"}) ||
        !run({"x509", "-req", "-in", m_dir.filePath(stem + ".csr"), "-CA", m_dir.filePath("ca.crt"),
              "-CAkey", m_dir.filePath("ca.key"), "-CAcreateserial", "-days", "2", "-out",
              m_dir.filePath(stem + ".crt"), "-extfile", extensions.fileName()})) {
        return std::nullopt;
    }
    QFile keyFile(m_dir.filePath(stem + ".key"));
    if (!keyFile.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("could not read the server key");
        return std::nullopt;
    }
    // value(0) gives a null certificate when the list is empty, and the check below catches it.
    Issued issued{.certificate = QSslCertificate::fromPath(m_dir.filePath(stem + ".crt")).value(0),
                  .key = QSslKey(keyFile.readAll(), QSsl::Ec, QSsl::Pem)};
    if (issued.certificate.isNull() || issued.key.isNull()) {
        m_error = QStringLiteral("the server certificate or key could not be read");
        return std::nullopt;
    }
    return issued;
}

HttpsTestServer::HttpsTestServer(const TestCertificateAuthority::Issued &identity, QObject *parent)
    : QSslServer(parent)
{
    QSslConfiguration configuration;
    configuration.setLocalCertificate(identity.certificate);
    configuration.setPrivateKey(identity.key);
    // Clients are not asked for a certificate of their own.
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    setSslConfiguration(configuration);
    connect(this, &QTcpServer::pendingConnectionAvailable, this, [this] {
        // One signal may stand for several waiting connections, so the queue is emptied until it
        // returns null.
        while (QTcpSocket *socket = nextPendingConnection()) {
            serve(qobject_cast<QSslSocket *>(socket));
        }
    });
}

bool HttpsTestServer::start()
{
    // Port 0 lets the system choose a free port, so test programs running side by side do not
    // collide.
    return listen(QHostAddress::LocalHost, 0);
}

QUrl HttpsTestServer::url(const QString &path) const
{
    return QUrl(QStringLiteral("https://127.0.0.1:%1%2").arg(serverPort()).arg(path));
}

void HttpsTestServer::handle(const QString &path, Handler handler)
{
    // A second handler for a path replaces the first. The path is matched against the request
    // target as sent, so a query string is part of it.
    m_handlers.insert(path, std::move(handler));
}

// Includes requests that had no handler.
int HttpsTestServer::totalRequests() const
{
    int total = 0;
    for (const int count : m_requests) {
        total += count;
    }
    return total;
}

void HttpsTestServer::respond(QSslSocket *socket, int status, const QByteArray &body,
                              const QList<QByteArray> &headers, bool declareLength)
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + " Test\r\n";
    // A body without a declared length ends with the connection; otherwise the connection stays
    // open for the next request, as a real server's does.
    head += declareLength ? "Content-Length: " + QByteArray::number(body.size()) + "\r\n"
                          : QByteArray("Connection: close\r\n");
    for (const QByteArray &header : headers) {
        head += header + "\r\n";
    }
    socket->write(head + "\r\n" + body);
    if (!declareLength) {
        // Closes only after the pending bytes have been written, so the body is not cut off.
        socket->disconnectFromHost();
    }
}

void HttpsTestServer::serve(QSslSocket *socket)
{
    connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
    // One buffer per connection, shared with the lambda and freed with it. A request may arrive in
    // pieces, or several at once, so the remainder waits here for the next readyRead.
    auto buffer = std::make_shared<QByteArray>();
    connect(socket, &QIODevice::readyRead, socket, [this, socket, buffer] {
        *buffer += socket->readAll();
        // Requests without a body, one after the other: "GET /path HTTP/1.1", headers, blank line.
        qsizetype end;
        while ((end = buffer->indexOf("\r\n\r\n")) >= 0) {
            const QByteArray request = buffer->left(end);
            buffer->remove(0, end + 4);
            const QList<QByteArray> line = request.left(request.indexOf("\r\n")).split(' ');
            // A request line has three parts: method, target and version. Anything else is counted
            // under the empty path.
            const QString path = line.size() == 3 ? QString::fromLatin1(line.at(1)) : QString();
            // Counted before the handler runs, so a handler that asks requests() already sees its
            // own request. A handler that writes nothing leaves the client waiting.
            ++m_requests[path];
            if (const auto handler = m_handlers.constFind(path); handler != m_handlers.cend()) {
                (*handler)(socket);
            } else {
                respond(socket, 404, "not here");
            }
        }
    });
}
