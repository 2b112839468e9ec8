#pragma once

// The Media Foundation virtual camera as its documentation describes it. The SDK that mingw-w64
// ships has no declaration of it, and the function exists only on Windows 11, so it is declared
// here and looked up at run time. Only the methods we call need exact parameter types; the
// others keep their places in the table with placeholder pointer types.

#include "virtual_camera_ids.h"

#include <mfobjects.h>
#include <windows.h>

namespace quorvanta_win::vcam {

/// IMFVirtualCamera: the 30 methods of IMFAttributes, then its own, in this order.
struct IMFVirtualCamera : public IMFAttributes {
    virtual HRESULT STDMETHODCALLTYPE AddDeviceSourceInfo(LPCWSTR deviceSourceInfo) = 0;
    virtual HRESULT STDMETHODCALLTYPE AddProperty(const void *key, ULONG type, const BYTE *data,
                                                  ULONG size) = 0;
    virtual HRESULT STDMETHODCALLTYPE AddRegistryEntry(LPCWSTR entryName, LPCWSTR subkeyPath,
                                                       DWORD registryType, const BYTE *data,
                                                       ULONG size) = 0;
    virtual HRESULT STDMETHODCALLTYPE Start(IMFAsyncCallback *callback) = 0;
    virtual HRESULT STDMETHODCALLTYPE Stop() = 0;
    virtual HRESULT STDMETHODCALLTYPE Remove() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetMediaSource(void **mediaSource) = 0;
    virtual HRESULT STDMETHODCALLTYPE SendCameraProperty(REFGUID propertySet, ULONG propertyId,
                                                         ULONG propertyFlags, void *payload,
                                                         ULONG payloadSize, void *data,
                                                         ULONG dataSize, ULONG *dataWritten) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateSyncEvent(REFGUID eventSet, ULONG eventId,
                                                      ULONG eventFlags, HANDLE event,
                                                      void **syncObject) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateSyncSemaphore(REFGUID eventSet, ULONG eventId,
                                                          ULONG eventFlags, HANDLE semaphore,
                                                          LONG adjustment, void **syncObject) = 0;
    virtual HRESULT STDMETHODCALLTYPE Shutdown() = 0;
};

/// MFCreateVirtualCamera.
using CreateVirtualCameraFunction = HRESULT(WINAPI *)(int type, int lifetime, int access,
                                                      LPCWSTR friendlyName, LPCWSTR sourceId,
                                                      const GUID *categories, ULONG categoryCount,
                                                      IMFVirtualCamera **camera);

inline GUID toGuid(const GuidFields &f)
{
    GUID g;
    g.Data1 = f.data1;
    g.Data2 = f.data2;
    g.Data3 = f.data3;
    for (int i = 0; i < 8; ++i)
        g.Data4[i] = f.data4[i];
    return g;
}

} // namespace quorvanta_win::vcam
