// The registrar API inside the plug-in's DLL: each function forwards to the one the host
// program exports. These definitions are not exported; the DLL exports only its registration.

#include "host_registrar_api.h"

#include "quorvanta/plugin_registrar.h"

#include <windows.h>

namespace {

// Taking the types from the registrar header's own declarations keeps each pointer's signature in
// step with the function it forwards to.
struct HostApi {
    decltype(&QvPluginRegistrarGetMessenger) getMessenger = nullptr;
    decltype(&QvPluginRegistrarSetDestructionHandler) setDestructionHandler = nullptr;
    decltype(&QvMessengerSetCallback) setCallback = nullptr;
    decltype(&QvMessengerSendResponse) sendResponse = nullptr;
};

// All null until resolveHostRegistrarApi succeeds; the forwarders below test their entry before
// calling it.
HostApi g_host;

// GetProcAddress returns an untyped function pointer, so nothing checks that the name and Function
// belong together; the caller must pair them correctly.
template<class Function>
bool lookUp(HMODULE program, const char *name, Function &out)
{
    out = reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(program, name)));
    return out != nullptr;
}

} // namespace

namespace quorvanta_win::windows {

bool resolveHostRegistrarApi()
{
    // A null name means the executable that started the process, not this DLL. The handle adds no
    // reference, so it is not freed.
    HMODULE program = GetModuleHandleW(nullptr);
    // Filled locally and copied only once all four are found, so a failed lookup never leaves
    // g_host half replaced.
    HostApi api;
    if (!program || !lookUp(program, "QvPluginRegistrarGetMessenger", api.getMessenger) ||
        !lookUp(program, "QvPluginRegistrarSetDestructionHandler", api.setDestructionHandler) ||
        !lookUp(program, "QvMessengerSetCallback", api.setCallback) ||
        !lookUp(program, "QvMessengerSendResponse", api.sendResponse))
        return false;
    g_host = api;
    return true;
}

} // namespace quorvanta_win::windows

extern "C" {

// Gives null while the host's functions are unresolved.
QvMessengerRef QvPluginRegistrarGetMessenger(QvPluginRegistrarRef registrar)
{
    return g_host.getMessenger ? g_host.getMessenger(registrar) : nullptr;
}

void QvPluginRegistrarSetDestructionHandler(QvPluginRegistrarRef registrar,
                                            QvRegistrarDestructionHandler handler)
{
    if (g_host.setDestructionHandler)
        g_host.setDestructionHandler(registrar, handler);
}

void QvMessengerSetCallback(QvMessengerRef messenger, const char *channel,
                            QvMessageCallback callback, void *user_data)
{
    if (g_host.setCallback)
        g_host.setCallback(messenger, channel, callback, user_data);
}

// False also means that no host function was there to take the response.
bool QvMessengerSendResponse(QvMessengerRef messenger, const QvMessageResponseHandle *handle,
                             const uint8_t *data, size_t data_length)
{
    return g_host.sendResponse ? g_host.sendResponse(messenger, handle, data, data_length) : false;
}

} // extern "C"
