/* The contract between a host and any plug-in library: registrars, messengers and replies.
 * The host defines these functions; a plug-in only calls them. */
#ifndef QUORVANTA_PLUGIN_REGISTRAR_H
#define QUORVANTA_PLUGIN_REGISTRAR_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32)
/* The program that defines these exports them; a plug-in looks them up there at registration. */
#if defined(QUORVANTA_REGISTRAR_HOST)
#define QV_REGISTRAR_API __declspec(dllexport)
#else
#define QV_REGISTRAR_API
#endif
#else
#define QV_REGISTRAR_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct QvPluginRegistrar *QvPluginRegistrarRef;         /* opaque, owned by the host */
typedef struct QvMessenger *QvMessengerRef;                     /* opaque, owned by the host */
typedef struct QvMessageResponseHandle QvMessageResponseHandle; /* opaque, one per message */

typedef struct {
    size_t struct_size;     /* sizeof(QvMessage) */
    const char *channel;    /* NUL-terminated channel name */
    const uint8_t *message; /* encoded method call */
    size_t message_size;
    const QvMessageResponseHandle *response_handle;
} QvMessage;

typedef void (*QvMessageCallback)(QvMessengerRef messenger, const QvMessage *message,
                                  void *user_data);
typedef void (*QvRegistrarDestructionHandler)(QvPluginRegistrarRef registrar);

QV_REGISTRAR_API QvMessengerRef QvPluginRegistrarGetMessenger(QvPluginRegistrarRef registrar);
QV_REGISTRAR_API void QvPluginRegistrarSetDestructionHandler(QvPluginRegistrarRef registrar,
                                                             QvRegistrarDestructionHandler handler);
/* A NULL callback removes the channel's callback. */
QV_REGISTRAR_API void QvMessengerSetCallback(QvMessengerRef messenger, const char *channel,
                                             QvMessageCallback callback, void *user_data);
/* NULL/0 data answers "not implemented". Returns false for a handle that is unknown or was
 * already answered. */
QV_REGISTRAR_API bool QvMessengerSendResponse(QvMessengerRef messenger,
                                              const QvMessageResponseHandle *handle,
                                              const uint8_t *data, size_t data_length);

#ifdef __cplusplus
}
#endif

#endif
