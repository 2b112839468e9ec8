#pragma once

#include "core/provider_container.h"

#include "features/remote/control_request.h"
#include "features/timer/session_remote.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>

#include <QCoro/QCoroTask>

#include <chrono>
#include <memory>

class Clock;
class ControlGate;
class PeriodicTimer;
class PreferencesStore;
class QHttpServer;
class QHttpServerRequest;
class QHttpServerResponder;
class QTcpSocket;

/// The local control API: HTTP on the loopback for stream decks and show-control software. It reads
/// and drives the open timer screen through SessionRemote, exactly as the screen's own keys do,
/// and streams the state as server-sent events. Off until the user enables it; every request
/// carries the bearer token kept in the preferences.
class ControlApi : public QObject
{
    Q_OBJECT

public:
    enum class Status {
        Off,       ///< not enabled
        Listening, ///< serving on the port
        PortInUse, ///< another program holds the port
        Failed,    ///< the port could not be opened for another reason (see errorDetail())
    };

    static constexpr int defaultPort = 7531;
    static constexpr int minPort = 1024;
    static constexpr int maxPort = 65535;
    /// At most this many event streams at once; more are refused with 503.
    static constexpr int maxStreams = 16;

    // Preference keys.
    static inline const QString enabledKey = QStringLiteral("control_api_enabled");
    static inline const QString portKey = QStringLiteral("control_api_port");
    static inline const QString tokenKey = QStringLiteral("control_api_token");

    /// Reads the stored settings and, when enabled, starts listening at once.
    ControlApi(std::shared_ptr<PreferencesStore> store, std::shared_ptr<SessionRemote> remote,
               std::shared_ptr<Clock> clock, QObject *parent = nullptr);
    ~ControlApi() override;

    bool enabled() const { return m_enabled; }
    int port() const { return m_port; }
    /// The bearer token; made on first use and stored once the API is enabled.
    QByteArray token() const { return m_token; }
    Status status() const { return m_status; }
    /// The system's words for a failure other than a port in use.
    QString errorDetail() const { return m_errorDetail; }
    /// The last change of a setting could not be written to the preferences file.
    bool saveFailed() const { return m_saveFailed; }
    /// How many event streams are open.
    int streamCount() const;

    /// Turns the server on or off at once and stores the choice.
    void setEnabled(bool enabled);
    /// Moves the server to `port` at once. False (and nothing changes) outside 1024-65535.
    bool setPort(int port);
    /// A fresh token; the old one stops working at once and open streams are closed.
    void renewToken();
    /// How long a connection has to send its request (a few seconds unless a test shortens it);
    /// for connections from now on.
    void setRequestTimeout(std::chrono::milliseconds timeout);

    /// The open session as the API reports it.
    static QByteArray stateJson(const SessionRemote::Snapshot &snapshot);

Q_SIGNALS:
    /// Enabled, port, token, status or the save outcome changed.
    void changed();
    /// A setting reached the preferences file (or failed to); for tests.
    void settingStored();

private:
    enum class Endpoint { Unknown, State, Events, Start, Pause, Resume, Skip };

    void restart();
    void stop();
    ControlRequest::Server server() const;
    void handle(Endpoint endpoint, const QHttpServerRequest &request,
                QHttpServerResponder &&responder);
    void command(Endpoint endpoint, QHttpServerResponder &&responder);
    void openStream(QHttpServerResponder &&responder);
    void sendToStreams(const QByteArray &event);
    void onStateChanged();
    void sendHeartbeat();
    void storeToken();
    QCoro::Task<> save(QString key, QString value);

    std::shared_ptr<PreferencesStore> m_store;
    std::shared_ptr<SessionRemote> m_remote;
    bool m_enabled = false;
    int m_port = defaultPort;
    QByteArray m_token;
    bool m_tokenStored = false;
    Status m_status = Status::Off;
    QString m_errorDetail;
    bool m_saveFailed = false;
    std::chrono::milliseconds m_requestTimeout{};
    std::unique_ptr<ControlGate> m_gate;
    std::unique_ptr<QHttpServer> m_server;
    QList<QPointer<QTcpSocket>> m_streams;
    QByteArray m_lastEvent;
    std::shared_ptr<Clock> m_clock;
    // The once-a-second event; runs only while a stream is open, so an idle API costs nothing.
    std::unique_ptr<PeriodicTimer> m_heartbeat;
};

/// The local control API; listens from start-up when enabled.
extern const Provider<ControlApi> controlApiProvider;
