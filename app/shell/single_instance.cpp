#include "single_instance.h"

#include "platform/logging.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>
#include <QWindow>

#ifdef Q_OS_WIN
#include <QCryptographicHash>

#include <windows.h>
#endif

namespace {

// A later start sends one line of compact JSON, {"arguments":[...],"request":"activate"}, and
// the running copy answers "ok" once it has taken it.
constexpr QLatin1StringView kActivate{"activate"};
constexpr QByteArrayView kAnswer{"ok\n"};
// Far more than any command line can hold (Windows caps one at 32767 UTF-16 units).
constexpr qint64 kMaxRequestBytes = 1 << 20;

} // namespace

SingleInstance::SingleInstance(QString folder, QObject *parent)
    : QObject(parent)
    , m_folder(std::move(folder))
{}

SingleInstance::~SingleInstance()
{
    // The socket goes before the lock: once the lock is free, a new start may already listen
    // under the same name, and closing ours afterwards would remove its socket.
    delete m_server;
    m_lock.reset();
}

QString SingleInstance::defaultFolder()
{
#ifdef Q_OS_WIN
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
#else
    // Owner-only (Qt checks it, and makes a private one when XDG_RUNTIME_DIR is not set), so no
    // other user can put a socket of theirs where ours is looked for.
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
#endif
}

QString SingleInstance::serverName() const
{
#ifdef Q_OS_WIN
    // Pipe names are shared by every user of the machine; the user's own folder tells them apart.
    const QByteArray folder = QDir::cleanPath(m_folder).toLower().toUtf8();
    return QStringLiteral("quorvanta-") +
           QString::fromLatin1(
               QCryptographicHash::hash(folder, QCryptographicHash::Sha256).toHex().left(32));
#else
    return m_folder + QStringLiteral("/quorvanta.socket");
#endif
}

SingleInstance::Claim SingleInstance::claim(const QStringList &arguments)
{
    if (m_folder.isEmpty() || !QDir().mkpath(m_folder)) {
        qCWarning(lcShell) << "no private folder for the lock" << m_folder
                           << "; starting without checking for a running copy";
        return Claim::first;
    }
    m_lock = std::make_unique<QLockFile>(m_folder + QStringLiteral("/quorvanta.lock"));
    // A copy may run for days: only a lock whose owner no longer runs counts as stale, never an
    // old one.
    m_lock->setStaleLockTime(0);

    // The owner may still be starting (not listening yet) or quitting (about to free the lock),
    // so both are tried again until the time is up.
    const QDeadlineTimer deadline(kAnswerTimeoutMs);
    for (;;) {
        if (m_lock->tryLock(0)) {
            listen();
            return Claim::first;
        }
        if (m_lock->error() != QLockFile::LockFailedError) {
            qCWarning(lcShell) << "cannot make the lock" << m_lock->fileName()
                               << "; starting without checking for a running copy";
            m_lock.reset();
            return Claim::first;
        }
        qint64 owner = 0;
        m_lock->getLockInfo(&owner, nullptr, nullptr);
#ifdef Q_OS_WIN
        // Windows lets only the program the user just started take the foreground; this start
        // hands that right on to the running copy before asking it to come forward.
        if (owner > 0) {
            AllowSetForegroundWindow(static_cast<DWORD>(owner));
        }
#endif
        if (handOver(arguments, int(deadline.remainingTime()))) {
            qCDebug(lcShell) << "handed the start over to the running copy, process" << owner;
            return Claim::handedOver;
        }
        if (deadline.hasExpired()) {
            qCWarning(lcShell) << "quorvanta is already running (process" << owner
                               << ") but did not answer at" << serverName();
            return Claim::unanswered;
        }
        QThread::msleep(100);
    }
}

bool SingleInstance::listen()
{
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    const QString name = serverName();
    bool listening = m_server->listen(name);
    if (!listening && m_server->serverError() == QAbstractSocket::AddressInUseError) {
        // This copy holds the lock, so the socket is one that a crashed copy left behind.
        QLocalServer::removeServer(name);
        listening = m_server->listen(name);
    }
    if (!listening) {
        qCWarning(lcShell) << "later starts cannot reach this copy:" << m_server->errorString();
        return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { receive(socket); });
            receive(socket);
        }
    });
    qCDebug(lcShell) << "listening for later starts at" << m_server->fullServerName();
    return true;
}

void SingleInstance::receive(QLocalSocket *socket)
{
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > kMaxRequestBytes) {
            qCWarning(lcShell) << "ignored an over-long message from a later start";
            socket->abort();
        }
        return;
    }
    const QByteArray line = socket->readLine(kMaxRequestBytes + 1);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(line, &error);
    const QJsonObject request = document.object();
    if (error.error != QJsonParseError::NoError || !document.isObject() ||
        request.value(QLatin1StringView("request")).toString() != kActivate) {
        qCWarning(lcShell) << "ignored a message from a later start that is not an activation";
        socket->abort();
        return;
    }
    QStringList arguments;
    const QJsonArray list = request.value(QLatin1StringView("arguments")).toArray();
    for (const QJsonValue &argument : list) {
        arguments.append(argument.toString());
    }
    socket->write(kAnswer.data(), kAnswer.size());
    socket->disconnectFromServer();

    qCDebug(lcShell) << "a later start asked to come to the front, with arguments" << arguments;
    Q_EMIT activationRequested(arguments);
}

bool SingleInstance::handOver(const QStringList &arguments, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    socket.connectToServer(serverName());
    if (!socket.waitForConnected(int(deadline.remainingTime()))) {
        return false;
    }
    const QJsonObject request{
        {QLatin1StringView("request"), kActivate},
        {QLatin1StringView("arguments"), QJsonArray::fromStringList(arguments)}};
    socket.write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
    if (!socket.waitForBytesWritten(int(deadline.remainingTime()))) {
        return false;
    }
    // Only the answer says that the running copy has taken the request.
    while (!socket.canReadLine()) {
        if (deadline.hasExpired() || !socket.waitForReadyRead(int(deadline.remainingTime()))) {
            return false;
        }
    }
    return socket.readLine(kAnswer.size() + 1) == kAnswer;
}

void bringToFront(QWindow &window)
{
    window.setWindowStates(window.windowStates() & ~Qt::WindowMinimized);
    if (!window.isVisible()) {
        window.setVisible(true);
    }
    window.raise();
    window.requestActivate();
}
