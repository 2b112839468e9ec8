#pragma once

#include "quorvanta/plugin_registrar.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quorvanta::embedding {

/// Runs a task later, from the host's event loop; never inside the caller.
using PostFunction = std::function<void(std::function<void()>)>;
/// Receives the encoded reply to one sent message; an empty reply means "not implemented".
using ReplyHandler = std::function<void(std::vector<std::uint8_t> reply)>;

/// The host's end of the channel: delivers encoded messages to the callbacks that plug-ins set
/// and hands their replies back, both through the injected post function.
class HostMessenger
{
public:
    explicit HostMessenger(PostFunction post);
    /// Messages still waiting for a reply are answered "not implemented" (through post).
    ~HostMessenger();

    HostMessenger(const HostMessenger &) = delete;
    HostMessenger &operator=(const HostMessenger &) = delete;

    QvMessengerRef handle() const;

    /// Queues `message` for the channel's callback. `onReply` runs exactly once, from a posted
    /// task: with the plug-in's reply, or empty when no callback serves the channel.
    void send(std::string channel, std::vector<std::uint8_t> message, ReplyHandler onReply);

    bool hasCallback(const std::string &channel) const;
    std::size_t pendingReplies() const;

private:
    std::shared_ptr<QvMessenger> m_core;
};

/// One plug-in registration on the host side: gives out the messenger and, when destroyed,
/// tells the plug-in through its destruction handler. Must not outlive its messenger.
class HostRegistrar
{
public:
    explicit HostRegistrar(HostMessenger &messenger);
    ~HostRegistrar();

    HostRegistrar(const HostRegistrar &) = delete;
    HostRegistrar &operator=(const HostRegistrar &) = delete;

    QvPluginRegistrarRef handle() const;

private:
    std::unique_ptr<QvPluginRegistrar> m_registrar;
};

} // namespace quorvanta::embedding
