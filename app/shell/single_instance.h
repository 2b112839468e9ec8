#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QLocalServer;
class QLocalSocket;
class QLockFile;
class QWindow;

/// Keeps quorvanta to one running copy per user. The first start holds a lock and listens; a
/// later start hands its command-line arguments to the running copy, which comes to the front,
/// and then ends.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    /// What a start should do after `claim`.
    enum class Claim {
        first,      ///< no other copy runs: carry on starting
        handedOver, ///< the running copy took the arguments and comes to the front: end, with
                    ///< success
        unanswered, ///< a copy holds the lock but did not answer in time: end, with an error
    };

    /// How long a later start keeps trying to reach the running copy (which may itself still be
    /// starting, or just quitting).
    static constexpr int kAnswerTimeoutMs = 5000;

    /// `folder` holds the lock file and, outside Windows, the socket. It must belong to the user
    /// alone: the default is the user's runtime folder (`XDG_RUNTIME_DIR`), on Windows the
    /// user's local application data.
    explicit SingleInstance(QString folder = defaultFolder(), QObject *parent = nullptr);
    ~SingleInstance() override;

    static QString defaultFolder();

    /// Takes the lock and starts listening for later starts, or hands `arguments` to the copy
    /// that holds it. A lock left by a copy that no longer runs (it crashed, or was killed) is
    /// taken over. Where the lock cannot be made at all (an unwritable folder), the start goes
    /// on as `first`, with a warning: refusing to start would help nobody.
    Claim claim(const QStringList &arguments);

    /// The name later starts connect to: a socket path in the folder, on Windows a pipe name
    /// made from the folder, so that it differs between users.
    QString serverName() const;

Q_SIGNALS:
    /// A later start asked this copy to come to the front; `arguments` are its command line
    /// without the program path.
    void activationRequested(const QStringList &arguments);

private:
    bool listen();
    bool handOver(const QStringList &arguments, int timeoutMs);
    void receive(QLocalSocket *socket);

    QString m_folder;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer *m_server = nullptr;
};

/// Shows `window` if hidden, restores it if minimised (keeping it maximised or full screen if it
/// was), raises it above the others and asks for the keyboard focus.
void bringToFront(QWindow &window);
