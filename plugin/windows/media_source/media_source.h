#pragma once

// The virtual camera's media source: the COM class that the system's camera service (the Frame
// Server) loads for the camera the plug-in registers. It has one video stream of 1280 × 720 NV12
// at 30 frames per second, drawn from the state file the plug-in writes.

#include <windows.h>

#include <ks.h>
#include <ksproxy.h>
#include <mfapi.h>
#include <mferror.h>
#include <mfidl.h>

#include <atomic>
#include <filesystem>
#include <memory>

#if defined(__MINGW32__)
/// The Frame Server's stream interface (mfidl.h of the Windows SDK; mingw-w64's headers lack it),
/// declared here from the documentation.
struct IMFMediaStream2 : public IMFMediaStream {
    virtual HRESULT STDMETHODCALLTYPE SetStreamState(MF_STREAM_STATE state) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetStreamState(MF_STREAM_STATE *state) = 0;
};
__CRT_UUID_DECL(IMFMediaStream2, 0xc5bc37d6, 0x75c7, 0x46a1, 0xa1, 0x32, 0x81, 0xb5, 0xf7, 0x23,
                0xc2, 0x0f)
#endif

namespace quorvanta_win::camera {

class CameraFrames;
class TextBackend;

/// A slim reader/writer lock used exclusively (the DLL needs no threading runtime).
class ExclusiveLock
{
public:
    void lock() { AcquireSRWLockExclusive(&m_lock); }
    void unlock() { ReleaseSRWLockExclusive(&m_lock); }

private:
    SRWLOCK m_lock = SRWLOCK_INIT;
};

class Locked
{
public:
    explicit Locked(ExclusiveLock &lock)
        : m_lock(lock)
    {
        m_lock.lock();
    }
    ~Locked() { m_lock.unlock(); }
    Locked(const Locked &) = delete;
    Locked &operator=(const Locked &) = delete;

private:
    ExclusiveLock &m_lock;
};

/// {67C40278-CEAD-4DE1-9F1E-C879DF238642}: the id the plug-in names when it registers the camera.
inline constexpr CLSID kMediaSourceClassId = {
    0x67c40278, 0xcead, 0x4de1, {0x9f, 0x1e, 0xc8, 0x79, 0xdf, 0x23, 0x86, 0x42}};

/// Where the plug-in writes the state: %PUBLIC% (when it fits 259 units), else C:\Users\Public.
std::filesystem::path publicStateFilePath();

/// Objects alive in this module, for DllCanUnloadNow.
std::atomic<long> &moduleObjectCount();

class MediaSource;

/// The source's one stream: answers each sample request with the current frame.
class MediaStream final : public IMFMediaStream2
{
public:
    MediaStream(MediaSource *source, IMFStreamDescriptor *descriptor,
                std::filesystem::path stateFile);

    HRESULT initialize();
    void start();
    void stop();
    void shutdown();

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void **out) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    // IMFMediaEventGenerator
    HRESULT STDMETHODCALLTYPE GetEvent(DWORD flags, IMFMediaEvent **event) override;
    HRESULT STDMETHODCALLTYPE BeginGetEvent(IMFAsyncCallback *callback, IUnknown *state) override;
    HRESULT STDMETHODCALLTYPE EndGetEvent(IMFAsyncResult *result, IMFMediaEvent **event) override;
    HRESULT STDMETHODCALLTYPE QueueEvent(MediaEventType type, REFGUID extendedType, HRESULT status,
                                         const PROPVARIANT *value) override;
    // IMFMediaStream
    HRESULT STDMETHODCALLTYPE GetMediaSource(IMFMediaSource **source) override;
    HRESULT STDMETHODCALLTYPE GetStreamDescriptor(IMFStreamDescriptor **descriptor) override;
    HRESULT STDMETHODCALLTYPE RequestSample(IUnknown *token) override;
    // IMFMediaStream2
    HRESULT STDMETHODCALLTYPE SetStreamState(MF_STREAM_STATE state) override;
    HRESULT STDMETHODCALLTYPE GetStreamState(MF_STREAM_STATE *state) override;

private:
    ~MediaStream();

    std::atomic<ULONG> m_references{1};
    ExclusiveLock m_mutex;
    MediaSource *m_source; // owns this stream; cleared on shutdown
    IMFStreamDescriptor *m_descriptor;
    IMFMediaEventQueue *m_queue = nullptr;
    std::filesystem::path m_stateFile;
    std::unique_ptr<TextBackend> m_text;
    std::unique_ptr<CameraFrames> m_frames;
    MF_STREAM_STATE m_state = MF_STREAM_STATE_STOPPED;
    bool m_shutdown = false;
};

/// The media source itself.
class MediaSource final : public IMFMediaSourceEx, public IMFGetService, public IKsControl
{
public:
    MediaSource();
    HRESULT initialize(std::filesystem::path stateFile);

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void **out) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    // IMFMediaEventGenerator
    HRESULT STDMETHODCALLTYPE GetEvent(DWORD flags, IMFMediaEvent **event) override;
    HRESULT STDMETHODCALLTYPE BeginGetEvent(IMFAsyncCallback *callback, IUnknown *state) override;
    HRESULT STDMETHODCALLTYPE EndGetEvent(IMFAsyncResult *result, IMFMediaEvent **event) override;
    HRESULT STDMETHODCALLTYPE QueueEvent(MediaEventType type, REFGUID extendedType, HRESULT status,
                                         const PROPVARIANT *value) override;
    // IMFMediaSource
    HRESULT STDMETHODCALLTYPE GetCharacteristics(DWORD *characteristics) override;
    HRESULT STDMETHODCALLTYPE
    CreatePresentationDescriptor(IMFPresentationDescriptor **descriptor) override;
    HRESULT STDMETHODCALLTYPE Start(IMFPresentationDescriptor *descriptor, const GUID *timeFormat,
                                    const PROPVARIANT *startPosition) override;
    HRESULT STDMETHODCALLTYPE Stop() override;
    HRESULT STDMETHODCALLTYPE Pause() override;
    HRESULT STDMETHODCALLTYPE Shutdown() override;
    // IMFMediaSourceEx
    HRESULT STDMETHODCALLTYPE GetSourceAttributes(IMFAttributes **attributes) override;
    HRESULT STDMETHODCALLTYPE GetStreamAttributes(DWORD streamId,
                                                  IMFAttributes **attributes) override;
    HRESULT STDMETHODCALLTYPE SetD3DManager(IUnknown *manager) override;
    // IMFGetService
    HRESULT STDMETHODCALLTYPE GetService(REFGUID service, REFIID id, void **out) override;
    // IKsControl: the source has no kernel-streaming properties, methods or events.
    HRESULT STDMETHODCALLTYPE KsProperty(PKSPROPERTY property, ULONG propertyLength, LPVOID data,
                                         ULONG dataLength, ULONG *returned) override;
    HRESULT STDMETHODCALLTYPE KsMethod(PKSMETHOD method, ULONG methodLength, LPVOID data,
                                       ULONG dataLength, ULONG *returned) override;
    HRESULT STDMETHODCALLTYPE KsEvent(PKSEVENT event, ULONG eventLength, LPVOID data,
                                      ULONG dataLength, ULONG *returned) override;

private:
    ~MediaSource();
    HRESULT checkAlive() const;

    std::atomic<ULONG> m_references{1};
    ExclusiveLock m_mutex;
    IMFMediaEventQueue *m_queue = nullptr;
    IMFPresentationDescriptor *m_descriptor = nullptr;
    IMFAttributes *m_attributes = nullptr;
    MediaStream *m_stream = nullptr;
    bool m_streamAnnounced = false;
    bool m_shutdown = false;
};

} // namespace quorvanta_win::camera
