#pragma once

#include "quorvanta/embedding/codec.h"
#include "quorvanta/embedding/value.h"
#include "quorvanta/plugin_registrar.h"

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quorvanta::embedding {

/// Base of every plug-in object: the wrapper registrar owns plug-ins and destroys them with itself.
class Plugin
{
public:
    virtual ~Plugin() = default;
};

/// The plug-in's wrapper around one registrar handle. One per handle, process-wide; it is
/// destroyed, with every plug-in it owns, when the host destroys the registrar.
class PluginRegistrar
{
public:
    /// The wrapper for `handle`, created (and the destruction handler installed) on first use.
    static PluginRegistrar &forHandle(QvPluginRegistrarRef handle);
    /// The existing wrapper for `handle`, or null.
    static PluginRegistrar *find(QvPluginRegistrarRef handle);
    static std::size_t count();

    ~PluginRegistrar();
    PluginRegistrar(const PluginRegistrar &) = delete;
    PluginRegistrar &operator=(const PluginRegistrar &) = delete;

    QvPluginRegistrarRef handle() const { return m_handle; }
    QvMessengerRef messenger() const { return m_messenger; }

    void addPlugin(std::unique_ptr<Plugin> plugin);

    /// The first owned plug-in of type T, or null.
    template<class T>
    T *plugin() const
    {
        for (const auto &p : m_plugins) {
            if (auto *t = dynamic_cast<T *>(p.get()))
                return t;
        }
        return nullptr;
    }

private:
    explicit PluginRegistrar(QvPluginRegistrarRef handle);
    static void onRegistrarDestroyed(QvPluginRegistrarRef handle);

    QvPluginRegistrarRef m_handle;
    QvMessengerRef m_messenger;
    std::vector<std::unique_ptr<Plugin>> m_plugins;
};

/// The reply to one method call. Answers exactly once: later answers are refused, and a result
/// dropped without an answer replies with the error "no_reply" so the caller never waits forever.
/// A reply that cannot be encoded (nested too deep, too long, out of memory) is answered with the
/// error "reply_failed" instead. Neither fallback allocates, and none of this ever throws.
class MethodResult
{
public:
    MethodResult(QvMessengerRef messenger, const QvMessageResponseHandle *handle);
    ~MethodResult();

    MethodResult(const MethodResult &) = delete;
    MethodResult &operator=(const MethodResult &) = delete;

    /// Each returns false, and sends nothing, when the call was already answered; false too when
    /// the reply could not be encoded and "reply_failed" went out in its place.
    bool success(const Value &result = Value());
    bool error(std::string_view code, std::string_view message, const Value &details = Value());
    bool notImplemented();

    bool answered() const { return m_answered; }

private:
    bool send(std::span<const std::uint8_t> reply) noexcept;
    bool replyFailed() noexcept;

    QvMessengerRef m_messenger;
    const QvMessageResponseHandle *m_handle;
    bool m_answered = false;
};

using MethodCallHandler = std::function<void(const MethodCall &, std::unique_ptr<MethodResult>)>;

/// A named method channel on a messenger: decodes each incoming call and hands it to the handler
/// with its one-shot result. Without a handler every call is answered "not implemented".
class MethodChannel
{
public:
    MethodChannel(QvMessengerRef messenger, std::string name);
    ~MethodChannel();

    MethodChannel(const MethodChannel &) = delete;
    MethodChannel &operator=(const MethodChannel &) = delete;

    const std::string &name() const { return m_name; }

    /// A null handler removes the current one.
    void setMethodCallHandler(MethodCallHandler handler);

private:
    static void onMessage(QvMessengerRef messenger, const QvMessage *message, void *userData);

    QvMessengerRef m_messenger;
    std::string m_name;
    MethodCallHandler m_handler;
};

} // namespace quorvanta::embedding
