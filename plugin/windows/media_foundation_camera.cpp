// The virtual camera through Media Foundation: registered for this session and user, naming our
// media source, on the platform thread in the host's COM apartment.

#include "com_support.h"
#include "mf_virtual_camera.h"
#include "virtual_camera.h"
#include "wasapi_logic.h"

#include <mfapi.h>

#include <string>

namespace quorvanta_win::windows {

namespace {

// Compares the build number alone: asked for 100, builds 100 and 101 pass and 99 does not.
bool buildAtLeast(DWORD build)
{
    OSVERSIONINFOEXW version{};
    version.dwOSVersionInfoSize = sizeof version;
    version.dwBuildNumber = build;
    const DWORDLONG mask = VerSetConditionMask(0, VER_BUILDNUMBER, VER_GREATER_EQUAL);
    return VerifyVersionInfoW(&version, VER_BUILDNUMBER, mask) != FALSE;
}

// Call this straight after the failing function, before another call can replace the thread's last
// error. Error 126, for example, becomes 0x8007007E.
std::uint32_t lastErrorStatus()
{
    return static_cast<std::uint32_t>(HRESULT_FROM_WIN32(GetLastError()));
}

// m_camera is set only while a camera counts as started; start and remove both decide by it.
class MediaFoundationCamera final : public VirtualCamera
{
public:
    MediaFoundationCamera()
    {
        // Its outcome does not matter here: a camera that cannot start says so when asked.
        m_mediaFoundation = SUCCEEDED(MFStartup(vcam::kMediaFoundationVersion, vcam::kStartupFull));
    }

    ~MediaFoundationCamera() override
    {
        // The camera goes first, while Media Foundation is still running, and the library is freed
        // last because the camera came from its code.
        remove();
        if (m_mediaFoundation)
            MFShutdown();
        if (m_sensorGroup)
            FreeLibrary(m_sensorGroup);
    }

    bool isSupported() override
    {
        // Passes null because only the function's presence matters here. The library this loads is
        // kept for a later start.
        return wasapi::virtualCameraAvailable(buildAtLeast(wasapi::kVirtualCameraMinimumBuild),
                                              createFunction(nullptr) != nullptr);
    }

    bool start(const std::u16string &friendlyName, std::uint32_t &failingStatus) override
    {
        // A running camera keeps the name it was started with; the new one is ignored.
        if (m_camera)
            return true;
        const vcam::CreateVirtualCameraFunction create = createFunction(&failingStatus);
        if (!create)
            return false;
        const std::u16string sourceId(vcam::kMediaSourceClassId);
        ComPtr<vcam::IMFVirtualCamera> camera;
        HRESULT status =
            create(vcam::kTypeSoftwareCameraSource, vcam::kLifetimeSession,
                   vcam::kAccessCurrentUser, reinterpret_cast<LPCWSTR>(friendlyName.c_str()),
                   reinterpret_cast<LPCWSTR>(sourceId.c_str()), nullptr, 0, camera.put());
        // A success status without an object is still a failure, reported as E_POINTER because the
        // status itself holds no error.
        if (FAILED(status) || !camera) {
            failingStatus = static_cast<std::uint32_t>(FAILED(status) ? status : E_POINTER);
            return false;
        }
        status = camera->Start(nullptr);
        // kInvalidRequest from Start counts as started too, so the camera is kept.
        if (SUCCEEDED(status) || static_cast<std::uint32_t>(status) == vcam::kInvalidRequest) {
            m_camera = std::move(camera);
            return true;
        }
        // The camera object already exists at this point, so it is taken down before the local
        // reference is dropped.
        camera->Remove();
        camera->Shutdown();
        failingStatus = static_cast<std::uint32_t>(status);
        return false;
    }

    void remove() override
    {
        // Makes a second call harmless, such as the destructor's after an explicit remove.
        if (!m_camera)
            return;
        m_camera->Stop();
        m_camera->Remove();
        m_camera->Shutdown();
        m_camera.reset();
    }

private:
    // The camera function from the system's sensor-group library, loaded once; null with the
    // failing status when this system has none (Windows 10, Wine).
    vcam::CreateVirtualCameraFunction createFunction(std::uint32_t *failingStatus)
    {
        // A failed load leaves the handle null, so the next call tries again.
        if (!m_sensorGroup) {
            // The search is limited to the system directory, so a library of the same name beside
            // the host program is not picked up.
            m_sensorGroup = LoadLibraryExW(std::wstring(vcam::kSensorGroupLibrary).c_str(), nullptr,
                                           LOAD_LIBRARY_SEARCH_SYSTEM32);
            if (!m_sensorGroup) {
                if (failingStatus)
                    *failingStatus = lastErrorStatus();
                return nullptr;
            }
        }
        // The std::string copy guarantees the terminating null that GetProcAddress needs.
        const std::string name(vcam::kCreateFunction);
        auto *function = GetProcAddress(m_sensorGroup, name.c_str());
        if (!function) {
            if (failingStatus)
                *failingStatus = lastErrorStatus();
            return nullptr;
        }
        return reinterpret_cast<vcam::CreateVirtualCameraFunction>(
            reinterpret_cast<void (*)()>(function));
    }

    bool m_mediaFoundation = false;
    HMODULE m_sensorGroup = nullptr;
    ComPtr<vcam::IMFVirtualCamera> m_camera;
};

} // namespace

} // namespace quorvanta_win::windows

namespace quorvanta_win {

std::unique_ptr<VirtualCamera> createVirtualCamera()
{
    return std::make_unique<windows::MediaFoundationCamera>();
}

} // namespace quorvanta_win
