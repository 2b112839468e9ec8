// The DLL's COM entry points: the class factory of the media source, and the registration of
// its class under HKEY_LOCAL_MACHINE (where the Frame Server, running as Local Service, looks).

#include "media_source.h"

#include <string>

using quorvanta_win::camera::kMediaSourceClassId;
using quorvanta_win::camera::MediaSource;
using quorvanta_win::camera::moduleObjectCount;
using quorvanta_win::camera::publicStateFilePath;

namespace {

// Set in DllMain on process attach; DllRegisterServer needs it to ask for this DLL's own path,
// since a null module would give the path of the host program.
HMODULE g_module = nullptr;
std::atomic<long> g_locks{0};

// The same id as kMediaSourceClassId, in registry text form. Change both together, or COM finds
// this DLL but DllGetClassObject refuses the class.
constexpr const wchar_t *kClassKey =
    L"Software\\Classes\\CLSID\\{67C40278-CEAD-4DE1-9F1E-C879DF238642}";

class ClassFactory final : public IClassFactory
{
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void **out) override
    {
        if (!out)
            return E_POINTER;
        if (id == IID_IUnknown || id == IID_IClassFactory) {
            *out = static_cast<IClassFactory *>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // One static factory for the module's life: its count is kept by LockServer.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    // The counts are constants because g_factory is static and never deleted; callers can't end
    // its life with Release.
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    // Each call makes a new source bound to the public state file; `out` stays null on every
    // failure before QueryInterface.
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown *outer, REFIID id, void **out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        auto *source = new (std::nothrow) MediaSource();
        if (!source)
            return E_OUTOFMEMORY;
        HRESULT hr = source->initialize(publicStateFilePath());
        if (SUCCEEDED(hr))
            hr = source->QueryInterface(id, out);
        // A new source starts with one reference, held here. After a successful QueryInterface the
        // caller has its own; after a failure, this gives up the factory's hold on the source.
        source->Release();
        return hr;
    }

    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override
    {
        if (lock)
            ++g_locks;
        else
            --g_locks;
        return S_OK;
    }
};

ClassFactory g_factory;

LSTATUS setString(HKEY key, const wchar_t *name, const std::wstring &value)
{
    // The size is in bytes and includes the terminating null: "Both" is (4 + 1) * 2 = 10. A null
    // name sets the key's default value.
    return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE *>(value.c_str()),
                          DWORD((value.size() + 1) * sizeof(wchar_t)));
}

} // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        g_module = instance;
        DisableThreadLibraryCalls(instance);
    }
    return TRUE;
}

extern "C" HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID classId, REFIID id, void **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (classId != kMediaSourceClassId)
        return CLASS_E_CLASSNOTAVAILABLE;
    return g_factory.QueryInterface(id, out);
}

extern "C" HRESULT STDAPICALLTYPE DllCanUnloadNow()
{
    // Either a live object or an outstanding LockServer call is enough to keep the DLL loaded.
    return moduleObjectCount() == 0 && g_locks == 0 ? S_OK : S_FALSE;
}

// Registers the class for every user: InprocServer32 is this DLL, usable from any apartment.
extern "C" HRESULT STDAPICALLTYPE DllRegisterServer()
{
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(g_module, path, MAX_PATH);
    // A path that doesn't fit is cut and returns MAX_PATH, so it is refused rather than registered
    // truncated.
    if (length == 0 || length >= MAX_PATH)
        return E_FAIL;
    HKEY server = nullptr;
    const std::wstring key = std::wstring(kClassKey) + L"\\InprocServer32";
    // Creates missing parent keys too, so kClassKey exists when it is opened below for the display
    // name.
    LSTATUS status = RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE,
                                     nullptr, &server, nullptr);
    if (status == ERROR_SUCCESS) {
        status = setString(server, nullptr, std::wstring(path, length));
        if (status == ERROR_SUCCESS)
            status = setString(server, L"ThreadingModel", L"Both");
        RegCloseKey(server);
    }
    if (status == ERROR_SUCCESS) {
        // The name is only descriptive: failing to write it leaves `status`, and so the result, a
        // success.
        HKEY named = nullptr;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kClassKey, 0, KEY_SET_VALUE, &named) ==
            ERROR_SUCCESS) {
            setString(named, nullptr, L"quorvanta camera");
            RegCloseKey(named);
        }
    }
    return HRESULT_FROM_WIN32(status);
}

extern "C" HRESULT STDAPICALLTYPE DllUnregisterServer()
{
    const LSTATUS status = RegDeleteTreeW(HKEY_LOCAL_MACHINE, kClassKey);
    // A key that is already gone counts as success, so unregistering twice is harmless.
    return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND ? S_OK
                                                                     : HRESULT_FROM_WIN32(status);
}
