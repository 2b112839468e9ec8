// The library's single export: registration with the host's registrar.

#include "quorvanta_win/quorvanta_win_plugin_c_api.h"

#include "quorvanta_win_plugin.h"

#if defined(_WIN32)
#include "windows/host_registrar_api.h"
#endif

extern "C" QUORVANTA_WIN_PLUGIN_EXPORT void
QuorvantaWinPluginCApiRegisterWithRegistrar(QvPluginRegistrarRef registrar)
{
    using namespace quorvanta_win;
#if defined(_WIN32)
    // This comes before registration because the registrar functions in this DLL forward through
    // the table it fills, and without it they reach no host function.
    if (!windows::resolveHostRegistrarApi())
        return; // this program does not host plug-ins
#endif
    // Each call of this function makes its services anew, except the recorder, which is an
    // existing object taken by address.
    registerQuorvantaWinPlugin(registrar, [] {
        PluginServices services;
        services.camera = createVirtualCamera();
        services.outputs = createAudioOutputs();
        services.cuePlayer = createCuePlayer();
        services.recorder = &processRecorder();
        services.microphones = createVirtualMicrophones();
        return services;
    });
}
