// The host's side of the registrar API. These four C functions belong to the host: the plug-in
// library only references them, and the host's executable provides them.

#include "quorvanta/embedding/host_messenger.h"

#include <map>
#include <mutex>
#include <string_view>
#include <unordered_map>

using quorvanta::embedding::PostFunction;
using quorvanta::embedding::ReplyHandler;

struct QvMessenger {
    struct Callback {
        QvMessageCallback function = nullptr;
        void *userData = nullptr;
    };

    PostFunction post;

    // Plug-ins are meant to reply on the host's thread, but a stray reply from a worker must not
    // corrupt the bookkeeping.
    mutable std::mutex mutex;
    std::map<std::string, Callback, std::less<>> callbacks;
    // Response handles are serial numbers, never addresses, so a stale handle cannot match a
    // newer message.
    std::unordered_map<std::uintptr_t, ReplyHandler> pending;
    std::uintptr_t nextHandle = 1;

    static const QvMessageResponseHandle *toHandle(std::uintptr_t id)
    {
        return reinterpret_cast<const QvMessageResponseHandle *>(id);
    }

    static std::uintptr_t toId(const QvMessageResponseHandle *handle)
    {
        return reinterpret_cast<std::uintptr_t>(handle);
    }

    void postReply(ReplyHandler handler, std::vector<std::uint8_t> reply)
    {
        post([handler = std::move(handler), reply = std::move(reply)]() mutable {
            if (handler)
                handler(std::move(reply));
        });
    }

    void deliver(const std::string &channel, const std::vector<std::uint8_t> &message,
                 std::uintptr_t id)
    {
        Callback callback;
        {
            std::lock_guard lock(mutex);
            if (auto it = callbacks.find(channel); it != callbacks.end())
                callback = it->second;
        }
        if (!callback.function) {
            respond(toHandle(id), nullptr, 0);
            return;
        }
        QvMessage m{sizeof(QvMessage), channel.c_str(), message.data(), message.size(),
                    toHandle(id)};
        callback.function(this, &m, callback.userData);
    }

    bool respond(const QvMessageResponseHandle *handle, const std::uint8_t *data, std::size_t size)
    {
        if (!data && size > 0)
            return false;
        // Copied before the handle is used up: running out of memory here leaves the call
        // pending (answered when the messenger goes) instead of losing it.
        std::vector<std::uint8_t> reply;
        if (data)
            reply.assign(data, data + size);
        ReplyHandler handler;
        {
            std::lock_guard lock(mutex);
            auto it = pending.find(toId(handle));
            if (it == pending.end())
                return false;
            handler = std::move(it->second);
            pending.erase(it);
        }
        postReply(std::move(handler), std::move(reply));
        return true;
    }
};

struct QvPluginRegistrar {
    QvMessenger *messenger = nullptr;
    QvRegistrarDestructionHandler destructionHandler = nullptr;
};

namespace quorvanta::embedding {

HostMessenger::HostMessenger(PostFunction post)
    : m_core(std::make_shared<QvMessenger>())
{
    m_core->post = std::move(post);
}

HostMessenger::~HostMessenger()
{
    std::unordered_map<std::uintptr_t, ReplyHandler> pending;
    {
        std::lock_guard lock(m_core->mutex);
        pending.swap(m_core->pending);
        m_core->callbacks.clear();
    }
    for (auto &[id, handler] : pending)
        m_core->postReply(std::move(handler), {});
}

QvMessengerRef HostMessenger::handle() const
{
    return m_core.get();
}

void HostMessenger::send(std::string channel, std::vector<std::uint8_t> message,
                         ReplyHandler onReply)
{
    std::uintptr_t id = 0;
    {
        std::lock_guard lock(m_core->mutex);
        id = m_core->nextHandle++;
        m_core->pending.emplace(id, std::move(onReply));
    }
    m_core->post([core = std::weak_ptr<QvMessenger>(m_core), channel = std::move(channel),
                  message = std::move(message), id] {
        if (auto alive = core.lock())
            alive->deliver(channel, message, id);
    });
}

bool HostMessenger::hasCallback(const std::string &channel) const
{
    std::lock_guard lock(m_core->mutex);
    return m_core->callbacks.contains(channel);
}

std::size_t HostMessenger::pendingReplies() const
{
    std::lock_guard lock(m_core->mutex);
    return m_core->pending.size();
}

HostRegistrar::HostRegistrar(HostMessenger &messenger)
    : m_registrar(std::make_unique<QvPluginRegistrar>())
{
    m_registrar->messenger = messenger.handle();
}

HostRegistrar::~HostRegistrar()
{
    if (auto handler = m_registrar->destructionHandler)
        handler(m_registrar.get());
}

QvPluginRegistrarRef HostRegistrar::handle() const
{
    return m_registrar.get();
}

} // namespace quorvanta::embedding

extern "C" {

QV_REGISTRAR_API QvMessengerRef QvPluginRegistrarGetMessenger(QvPluginRegistrarRef registrar)
{
    return registrar ? registrar->messenger : nullptr;
}

QV_REGISTRAR_API void QvPluginRegistrarSetDestructionHandler(QvPluginRegistrarRef registrar,
                                                             QvRegistrarDestructionHandler handler)
{
    if (registrar)
        registrar->destructionHandler = handler;
}

QV_REGISTRAR_API void QvMessengerSetCallback(QvMessengerRef messenger, const char *channel,
                                             QvMessageCallback callback, void *user_data)
{
    if (!messenger || !channel)
        return;
    // No exception may cross the C boundary into a plug-in.
    try {
        std::lock_guard lock(messenger->mutex);
        if (callback)
            messenger->callbacks[channel] = {callback, user_data};
        else
            messenger->callbacks.erase(std::string(channel));
    } catch (...) {
    }
}

QV_REGISTRAR_API bool QvMessengerSendResponse(QvMessengerRef messenger,
                                              const QvMessageResponseHandle *handle,
                                              const uint8_t *data, size_t data_length)
{
    if (!messenger)
        return false;
    try {
        return messenger->respond(handle, data, data_length);
    } catch (...) {
        return false; // out of memory: a plug-in may call this from a destructor
    }
}

} // extern "C"
