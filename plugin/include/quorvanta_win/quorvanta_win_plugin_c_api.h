/* The plug-in library's only export: registers the plug-in with a host's registrar. */
#ifndef QUORVANTA_WIN_PLUGIN_C_API_H
#define QUORVANTA_WIN_PLUGIN_C_API_H

#include "quorvanta/plugin_registrar.h"

#if defined(_WIN32)
#if defined(QUORVANTA_WIN_PLUGIN_BUILDING)
#define QUORVANTA_WIN_PLUGIN_EXPORT __declspec(dllexport)
#else
#define QUORVANTA_WIN_PLUGIN_EXPORT __declspec(dllimport)
#endif
#else
#define QUORVANTA_WIN_PLUGIN_EXPORT __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Creates the plug-in on the "quorvanta_win" channel of the registrar's messenger, once per
 * registrar. The plug-in lives until the host destroys the registrar. */
QUORVANTA_WIN_PLUGIN_EXPORT void
QuorvantaWinPluginCApiRegisterWithRegistrar(QvPluginRegistrarRef registrar);

#ifdef __cplusplus
}
#endif

#endif
