#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslServer>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>

#include <functional>
#include <optional>

class QSslSocket;

/// A certificate authority made for one test run with the openssl program, and server
/// certificates it issues for 127.0.0.1. Nothing on the machine trusts it unless a test says so.
class TestCertificateAuthority
{
public:
    /// Makes the authority's key and certificate; `name` goes into its subject.
    explicit TestCertificateAuthority(const QString &name);

    bool isValid() const { return !m_certificate.isNull(); }
    /// What went wrong when it is not valid.
    QString error() const { return m_error; }
    const QSslCertificate &certificate() const { return m_certificate; }

    /// A certificate for the address 127.0.0.1, signed by this authority, and its key.
    struct Issued {
        QSslCertificate certificate;
        QSslKey key;
    };
    std::optional<Issued> issueForLocalhost();

private:
    bool run(const QStringList &arguments);

    QTemporaryDir m_dir;
    QString m_openssl;
    QSslCertificate m_certificate;
    QString m_error;
    int m_issued = 0;
};

/// A small HTTP/1.1 server over TLS on 127.0.0.1 that answers each path as a test tells it to.
/// Connections stay open between requests unless an answer's body has no declared length.
class HttpsTestServer : public QSslServer
{
    Q_OBJECT

public:
    /// What the server does with a request: write to the socket (or not) as it likes.
    using Handler = std::function<void(QSslSocket *socket)>;

    HttpsTestServer(const TestCertificateAuthority::Issued &identity, QObject *parent = nullptr);

    /// Listens on 127.0.0.1 at a free port.
    bool start();
    QUrl url(const QString &path) const;

    void handle(const QString &path, Handler handler);
    /// How many requests arrived for a path.
    int requests(const QString &path) const { return m_requests.value(path); }
    int totalRequests() const;

    /// Answers with a status, headers and a body, declaring its length unless told otherwise.
    static void respond(QSslSocket *socket, int status, const QByteArray &body,
                        const QList<QByteArray> &headers = {}, bool declareLength = true);

private:
    void serve(QSslSocket *socket);

    QHash<QString, Handler> m_handlers;
    QHash<QString, int> m_requests;
};
