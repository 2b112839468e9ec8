#pragma once

#include "quorvanta/embedding/codec.h"
#include "quorvanta/embedding/host_messenger.h"
#include "quorvanta/embedding/value.h"
#include "quorvanta/plugin_registrar.h"

#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>
#include <vector>

/// One decoded answer from a plug-in to a method call.
struct ChannelReply {
    enum class Kind {
        success,        ///< `result` holds the answer
        error,          ///< the plug-in refused: `code`, `message`, `details`
        notImplemented, ///< nothing serves the method (or the channel)
        malformed,      ///< the answer's bytes are not a reply; `decodeError` says why
    };

    Kind kind = Kind::notImplemented;
    quorvanta::embedding::Value result;
    QString code;
    std::optional<QString> message; ///< absent when the plug-in sent none
    quorvanta::embedding::Value details;
    quorvanta::embedding::DecodeError decodeError = quorvanta::embedding::DecodeError::none;
};

/// The host's end of the plug-in channels on the Qt event loop: owns the messenger, hands out
/// one registrar per plug-in and turns method calls into awaitable replies.
///
/// Messages and replies travel as queued calls on the application's event loop, so a plug-in is
/// never entered from inside a sender's call. Needs a QCoreApplication; lives on its thread.
class ChannelHost : public QObject
{
    Q_OBJECT

public:
    /// A plug-in library's registration export, such as
    /// `QuorvantaWinPluginCApiRegisterWithRegistrar`.
    using RegisterFunction = void (*)(QvPluginRegistrarRef registrar);

    explicit ChannelHost(QObject *parent = nullptr);
    /// Tears the plug-ins down, newest first, while the messenger still exists; calls still
    /// waiting for an answer then complete as not implemented.
    ~ChannelHost() override;

    /// Gives the plug-in a registrar of its own and lets it register on it. False, and nothing
    /// done, for a null function.
    bool registerPlugin(RegisterFunction registerWithRegistrar);

    /// Sends one method call on `channel` and completes with the decoded answer. The host may go
    /// away while the call waits: the call then completes as not implemented.
    QCoro::Task<ChannelReply> invokeMethod(QString channel, QString method,
                                           quorvanta::embedding::Value arguments);

    quorvanta::embedding::HostMessenger &messenger() { return *m_messenger; }

private:
    std::unique_ptr<quorvanta::embedding::HostMessenger> m_messenger;
    std::vector<std::unique_ptr<quorvanta::embedding::HostRegistrar>> m_registrars;
};
