#include "channel_host.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <coroutine>
#include <cstdint>
#include <string>
#include <utility>

using quorvanta::embedding::DecodeError;
using quorvanta::embedding::HostMessenger;
using quorvanta::embedding::HostRegistrar;
using quorvanta::embedding::MethodReply;

namespace {

// Suspends the calling coroutine until the messenger hands back the reply to one message. The
// messenger answers every message exactly once and always through the event loop, so the
// coroutine is resumed once and never from inside send().
class ReplyAwaiter
{
public:
    ReplyAwaiter(HostMessenger &messenger, std::string channel, std::vector<std::uint8_t> message)
        : m_messenger(messenger)
        , m_channel(std::move(channel))
        , m_message(std::move(message))
    {}

    bool await_ready() const noexcept { return false; }

    void await_suspend(std::coroutine_handle<> waiting)
    {
        m_messenger.send(std::move(m_channel), std::move(m_message),
                         [this, waiting](std::vector<std::uint8_t> reply) {
                             m_reply = std::move(reply);
                             waiting.resume();
                         });
    }

    std::vector<std::uint8_t> await_resume() { return std::move(m_reply); }

private:
    HostMessenger &m_messenger;
    std::string m_channel;
    std::vector<std::uint8_t> m_message;
    std::vector<std::uint8_t> m_reply;
};

ChannelReply toChannelReply(const std::vector<std::uint8_t> &bytes)
{
    ChannelReply reply;
    MethodReply decoded;
    if (const DecodeError error = decodeMethodReply(bytes, decoded); error != DecodeError::none) {
        reply.kind = ChannelReply::Kind::malformed;
        reply.decodeError = error;
        return reply;
    }
    switch (decoded.kind) {
    case MethodReply::Kind::success:
        reply.kind = ChannelReply::Kind::success;
        reply.result = std::move(decoded.result);
        break;
    case MethodReply::Kind::error:
        reply.kind = ChannelReply::Kind::error;
        reply.code = QString::fromStdString(decoded.code);
        if (const auto *message = decoded.message.getIf<std::string>()) {
            reply.message = QString::fromStdString(*message);
        }
        reply.details = std::move(decoded.details);
        break;
    case MethodReply::Kind::notImplemented:
        reply.kind = ChannelReply::Kind::notImplemented;
        break;
    }
    return reply;
}

} // namespace

ChannelHost::ChannelHost(QObject *parent)
    : QObject(parent)
{
    Q_ASSERT_X(QCoreApplication::instance(), "ChannelHost", "needs a QCoreApplication");
    // Posted to the application object rather than to this host: the messenger answers waiting
    // calls from its destructor, during ours, and those answers must still be delivered.
    m_messenger = std::make_unique<HostMessenger>([](std::function<void()> task) {
        QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(task),
                                  Qt::QueuedConnection);
    });
}

ChannelHost::~ChannelHost()
{
    // Plug-ins remove their channel callbacks while tearing down, so the messenger must outlive
    // every registrar. Newest first, as an engine unregisters its plug-ins.
    while (!m_registrars.empty()) {
        m_registrars.pop_back();
    }
    m_messenger.reset();
}

bool ChannelHost::registerPlugin(RegisterFunction registerWithRegistrar)
{
    if (!registerWithRegistrar) {
        return false;
    }
    m_registrars.push_back(std::make_unique<HostRegistrar>(*m_messenger));
    registerWithRegistrar(m_registrars.back()->handle());
    return true;
}

QCoro::Task<ChannelReply> ChannelHost::invokeMethod(QString channel, QString method,
                                                    quorvanta::embedding::Value arguments)
{
    // Nothing of this host is touched after the first suspension: it may be gone by then.
    const std::vector<std::uint8_t> reply = co_await ReplyAwaiter(
        *m_messenger, channel.toStdString(),
        quorvanta::embedding::encodeMethodCall(method.toStdString(), arguments));
    co_return toChannelReply(reply);
}
