/*
 * Gives plug-ins C++ objects over the host's C registrar API. A message reaches onMessage through
 * the callback that setMethodCallHandler installed, is decoded, and goes to the handler with a
 * MethodResult, which encodes the answer and returns it through QvMessengerSendResponse. Each
 * registrar's wrapper owns its plug-ins and stays in one mutex-guarded map until the host reports
 * that the registrar is going away. Channels and unanswered results use their messenger when
 * destroyed, so it has to outlive them.
 */
#include "quorvanta/embedding/plugin_support.h"

#include <array>
#include <cstddef>
#include <map>
#include <mutex>

namespace quorvanta::embedding {

namespace {

struct Registry {
    std::mutex mutex;
    std::map<QvPluginRegistrarRef, std::unique_ptr<PluginRegistrar>> wrappers;
};

Registry &registry()
{
    static Registry instance;
    return instance;
}

// An error reply put together at compile time: it can still be sent when nothing can be
// allocated, from a destructor that may run while unwinding from std::bad_alloc.
template<std::size_t CodeSize, std::size_t MessageSize>
constexpr std::array<std::uint8_t, 10 + CodeSize + MessageSize>
fixedErrorReply(const char (&code)[CodeSize], const char (&message)[MessageSize])
{
    // Ten is the twelve fixed bytes (envelope, two tags with four length bytes each, the null)
    // less the two terminating NULs that the array sizes include. For kNoReply that gives 10 + 9 +
    // 44 = 63 bytes, filled as 1 + (5 + 8) + (5 + 43) + 1.
    std::array<std::uint8_t, 10 + CodeSize + MessageSize> out{};
    std::size_t at = 0;
    out[at++] = 0x01; // error envelope
    auto string = [&](const char *text, std::size_t size) {
        out[at++] = 0x06; // string: u32 byte length, bytes
        // Lowest byte first: a length of 43 is written as 2B 00 00 00.
        for (int shift = 0; shift < 32; shift += 8)
            out[at++] = static_cast<std::uint8_t>(size >> shift);
        for (std::size_t i = 0; i < size; ++i)
            out[at++] = static_cast<std::uint8_t>(text[i]);
    };
    string(code, CodeSize - 1);
    string(message, MessageSize - 1);
    out[at++] = 0x00; // details: null
    return out;
}

constexpr auto kNoReply =
    fixedErrorReply("no_reply", "the method handler finished without a reply");
constexpr auto kReplyFailed = fixedErrorReply("reply_failed", "the reply could not be encoded");

} // namespace

PluginRegistrar::PluginRegistrar(QvPluginRegistrarRef handle)
    : m_handle(handle)
    , m_messenger(QvPluginRegistrarGetMessenger(handle))
{}

PluginRegistrar::~PluginRegistrar()
{
    // Newest first, so a plug-in never outlives one it was created after.
    while (!m_plugins.empty())
        m_plugins.pop_back();
}

PluginRegistrar &PluginRegistrar::forHandle(QvPluginRegistrarRef handle)
{
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    // An unknown handle gets an empty slot here, so an empty slot means the wrapper is still to be
    // built. Lookup and creation share one lock, so two threads asking at once get the same
    // wrapper.
    auto &slot = r.wrappers[handle];
    if (!slot) {
        slot.reset(new PluginRegistrar(handle));
        QvPluginRegistrarSetDestructionHandler(handle, &PluginRegistrar::onRegistrarDestroyed);
    }
    return *slot;
}

PluginRegistrar *PluginRegistrar::find(QvPluginRegistrarRef handle)
{
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    auto it = r.wrappers.find(handle);
    return it == r.wrappers.end() ? nullptr : it->second.get();
}

std::size_t PluginRegistrar::count()
{
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    return r.wrappers.size();
}

void PluginRegistrar::addPlugin(std::unique_ptr<Plugin> plugin)
{
    m_plugins.push_back(std::move(plugin));
}

void PluginRegistrar::onRegistrarDestroyed(QvPluginRegistrarRef handle)
{
    std::unique_ptr<PluginRegistrar> wrapper;
    {
        Registry &r = registry();
        std::lock_guard lock(r.mutex);
        auto it = r.wrappers.find(handle);
        if (it == r.wrappers.end())
            return;
        // Taken out of the map first, so find() already returns null for this handle while the
        // plug-ins are being destroyed.
        wrapper = std::move(it->second);
        r.wrappers.erase(it);
    }
    // Destroyed outside the lock: plug-in destructors may talk to the registry again.
    wrapper.reset();
}

MethodResult::MethodResult(QvMessengerRef messenger, const QvMessageResponseHandle *handle)
    : m_messenger(messenger)
    , m_handle(handle)
{}

MethodResult::~MethodResult()
{
    // Covers a handler that dropped the result without answering, so the caller is not left
    // waiting.
    if (!m_answered)
        send(kNoReply);
}

bool MethodResult::success(const Value &result)
{
    if (m_answered)
        return false;
    std::vector<std::uint8_t> reply;
    try {
        reply = encodeSuccessReply(result);
    } catch (...) {
        return replyFailed();
    }
    return send(reply);
}

bool MethodResult::error(std::string_view code, std::string_view message, const Value &details)
{
    if (m_answered)
        return false;
    std::vector<std::uint8_t> reply;
    try {
        reply = encodeErrorReply(code, Value(message), details);
    } catch (...) {
        return replyFailed();
    }
    return send(reply);
}

bool MethodResult::notImplemented()
{
    if (m_answered)
        return false;
    // An empty reply stands for "not implemented"; the host sends the same one when a channel has
    // no callback.
    return send({});
}

bool MethodResult::replyFailed() noexcept
{
    send(kReplyFailed);
    // False even when the fixed error got through, because the caller's own result did not.
    return false;
}

bool MethodResult::send(std::span<const std::uint8_t> reply) noexcept
{
    // Set before the outcome is known: a response the host refuses is not tried again, not even by
    // the destructor.
    m_answered = true;
    return QvMessengerSendResponse(m_messenger, m_handle, reply.empty() ? nullptr : reply.data(),
                                   reply.size());
}

MethodChannel::MethodChannel(QvMessengerRef messenger, std::string name)
    : m_messenger(messenger)
    , m_name(std::move(name))
{}

MethodChannel::~MethodChannel()
{
    QvMessengerSetCallback(m_messenger, m_name.c_str(), nullptr, nullptr);
}

void MethodChannel::setMethodCallHandler(MethodCallHandler handler)
{
    // Stored before the callback is installed, so that the first message finds it. The host keeps
    // `this` as user data, so the channel must stay at its address until the callback is removed.
    m_handler = std::move(handler);
    if (m_handler)
        QvMessengerSetCallback(m_messenger, m_name.c_str(), &MethodChannel::onMessage, this);
    else
        QvMessengerSetCallback(m_messenger, m_name.c_str(), nullptr, nullptr);
}

void MethodChannel::onMessage(QvMessengerRef messenger, const QvMessage *message, void *userData)
{
    constexpr std::size_t needed = offsetof(QvMessage, response_handle) + sizeof(void *);
    if (!message || message->struct_size < needed)
        return; // nothing trustworthy to answer to
    auto *channel = static_cast<MethodChannel *>(userData);
    // Nothing may escape through the host's C call. A result that is dropped while unwinding
    // has already answered with its error.
    try {
        auto result = std::make_unique<MethodResult>(messenger, message->response_handle);
        // Caught before the span is built, which would otherwise claim message_size bytes at a
        // null address. A null pointer with size 0 goes on to the decoder as an empty message.
        if (!message->message && message->message_size > 0) {
            result->error("bad_message", "the message has a size but no bytes");
            return;
        }
        MethodCall call;
        const std::span<const std::uint8_t> bytes(message->message, message->message_size);
        if (DecodeError e = decodeMethodCall(bytes, call); e != DecodeError::none) {
            result->error("bad_message", std::string("the message is not a method call: ") +
                                             std::string(decodeErrorName(e)));
            return;
        }
        if (!channel->m_handler) {
            result->notImplemented();
            return;
        }
        channel->m_handler(call, std::move(result));
    } catch (...) {
    }
}

} // namespace quorvanta::embedding
