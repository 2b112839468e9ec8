// A host that loads the plug-in library at run time, plays a cue through it, and unloads it while
// the cue still plays, then keeps running: the cue's worker thread must never find its code gone.
// Loading the library a second time must give a working plug-in again.
//
//   plugin_unload_host LIBRARY CUE_WAV DEVICE_ID SECONDS_TO_KEEP_RUNNING
//
// Exits 0 when everything answered as it should; any crash shows as a signal.

#include "../embedding/channel_test_support.h"

#include "quorvanta/embedding/host_messenger.h"
#include "quorvanta/plugin_registrar.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <memory>
#include <thread>

using namespace quorvanta::embedding;
using quorvanta::embedding::testing::callMethod;
using quorvanta::embedding::testing::PostQueue;

namespace {

using RegisterFunction = void (*)(QvPluginRegistrarRef);

void *load(const char *library, RegisterFunction &registerPlugin)
{
    void *handle = ::dlopen(library, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        std::fprintf(stderr, "dlopen: %s\n", ::dlerror());
        return nullptr;
    }
    registerPlugin = reinterpret_cast<RegisterFunction>(
        ::dlsym(handle, "QuorvantaWinPluginCApiRegisterWithRegistrar"));
    if (!registerPlugin)
        std::fprintf(stderr, "dlsym: %s\n", ::dlerror());
    return registerPlugin ? handle : nullptr;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 5)
        return 2;
    const char *library = argv[1];
    const Value cue(ValueMap{{"path", argv[2]}, {"deviceId", argv[3]}});
    const double keepRunning = std::strtod(argv[4], nullptr);

    PostQueue queue;
    HostMessenger messenger(queue.poster());
    RegisterFunction registerPlugin = nullptr;
    void *handle = load(library, registerPlugin);
    if (!handle)
        return 3;
    auto registrar = std::make_unique<HostRegistrar>(messenger);
    registerPlugin(registrar->handle());
    if (callMethod(messenger, queue, "quorvanta_win", "playCue", cue).kind !=
        MethodReply::Kind::success) {
        std::fprintf(stderr, "playCue was refused\n");
        return 4;
    }

    // Unload while the cue plays, as a host that shuts down mid-cue does.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    registrar.reset();
    if (::dlclose(handle) != 0) {
        std::fprintf(stderr, "dlclose: %s\n", ::dlerror());
        return 5;
    }
    std::printf("unloaded\n");
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::duration<double>(keepRunning));

    handle = load(library, registerPlugin);
    if (!handle)
        return 6;
    registrar = std::make_unique<HostRegistrar>(messenger);
    registerPlugin(registrar->handle());
    const MethodReply outputs = callMethod(messenger, queue, "quorvanta_win", "listAudioOutputs");
    const auto *list = outputs.result.getIf<ValueList>();
    if (outputs.kind != MethodReply::Kind::success || !list || list->empty()) {
        std::fprintf(stderr, "the plug-in loaded again lists no outputs\n");
        return 7;
    }
    registrar.reset();
    ::dlclose(handle);
    return 0;
}
