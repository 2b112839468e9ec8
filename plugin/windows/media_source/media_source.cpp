/*
 * Implements a live camera as a Media Foundation source with a single NV12 stream.
 * MediaSource::initialize builds the descriptors and the stream, Start announces the stream and
 * sets it running, and each RequestSample then draws the current picture from the state file and
 * queues it as a sample event. Source and stream each have their own event queue, mutex and
 * shutdown flag. The source calls the stream with its own lock held and the stream never takes the
 * source's, which keeps the lock order one-way. The stream holds no reference on the source;
 * shutting the stream down clears its pointer.
 */
#include "media_source.h"

#include "camera_frames.h"
#include "frame_formats.h"
#include "text_backend.h"

#include <cstring>
#include <string>

namespace quorvanta_win::camera {

namespace {

// Stream attributes of the Frame Server, declared from the Media Foundation documentation
// (mingw-w64's headers lack them).
constexpr GUID kDeviceStreamCategory = {
    0x2939e7b8, 0xa62e, 0x4579, {0xb6, 0x74, 0xd4, 0x07, 0x3d, 0xfa, 0xbb, 0xba}};
constexpr GUID kDeviceStreamId = {
    0x11bd5120, 0xd124, 0x446b, {0x88, 0xe6, 0x17, 0x60, 0x57, 0xd2, 0x57, 0xff}};
constexpr GUID kDeviceStreamFrameServerShared = {
    0x1cb378e9, 0xb279, 0x41d4, {0xaf, 0x97, 0x34, 0xa2, 0x43, 0xe6, 0x83, 0x20}};
constexpr GUID kDeviceStreamFrameSourceTypes = {
    0x17145fd1, 0x1b2b, 0x423c, {0x80, 0x01, 0x2b, 0x68, 0x33, 0xed, 0x35, 0x88}};
constexpr GUID kPinVideoCapture = {
    0xfb6c4281, 0x0353, 0x11d1, {0x90, 0x5f, 0x00, 0x00, 0xc0, 0xcc, 0x16, 0xba}};
constexpr UINT32 kFrameSourceTypeColor = 0x0001;
// IID_IKsControl (ksproxy.h declares it without a definition to link against).
constexpr GUID kKsControlId = {
    0x28f54685, 0x06fd, 0x11d2, {0xb2, 0x7a, 0x00, 0xa0, 0xc9, 0x22, 0x31, 0x96}};

constexpr UINT32 kFramesPerSecond = 30;
// Integer division gives 333,333 units, about 33.3 ms.
constexpr LONGLONG kFrameDuration = 10'000'000 / kFramesPerSecond; // in 100 ns units

// Takes the pointer by reference and clears it, so null and already released pointers are
// accepted.
template<typename T>
void release(T *&pointer)
{
    if (pointer)
        pointer->Release();
    pointer = nullptr;
}

// Each step runs only if the ones before it succeeded, so the first error falls through to the
// end. The caller owns the returned reference; on failure *out is left untouched.
HRESULT createMediaType(IMFMediaType **out)
{
    IMFMediaType *type = nullptr;
    HRESULT hr = MFCreateMediaType(&type);
    if (SUCCEEDED(hr))
        hr = type->SetGUID(MF_MT_MAJOR_TYPE, MFMediaType_Video);
    if (SUCCEEDED(hr))
        hr = type->SetGUID(MF_MT_SUBTYPE, MFVideoFormat_NV12);
    if (SUCCEEDED(hr))
        hr = MFSetAttributeSize(type, MF_MT_FRAME_SIZE, kFrameWidth, kFrameHeight);
    if (SUCCEEDED(hr))
        hr = MFSetAttributeRatio(type, MF_MT_FRAME_RATE, kFramesPerSecond, 1);
    if (SUCCEEDED(hr))
        hr = MFSetAttributeRatio(type, MF_MT_PIXEL_ASPECT_RATIO, 1, 1);
    if (SUCCEEDED(hr))
        hr = type->SetUINT32(MF_MT_INTERLACE_MODE, MFVideoInterlace_Progressive);
    if (SUCCEEDED(hr))
        hr = type->SetUINT32(MF_MT_ALL_SAMPLES_INDEPENDENT, TRUE);
    if (SUCCEEDED(hr))
        hr = type->SetUINT32(MF_MT_FIXED_SIZE_SAMPLES, TRUE);
    // An NV12 luma row takes one byte per pixel, so the stride in bytes equals the width.
    if (SUCCEEDED(hr))
        hr = type->SetUINT32(MF_MT_DEFAULT_STRIDE, kFrameWidth);
    if (SUCCEEDED(hr))
        hr = type->SetUINT32(MF_MT_SAMPLE_SIZE,
                             UINT32(frameBytes(PixelFormat::nv12, kFrameWidth, kFrameHeight)));
    // What the drawing core converts with: BT.601, limited range.
    if (SUCCEEDED(hr))
        hr = type->SetUINT32(MF_MT_YUV_MATRIX, MFVideoTransferMatrix_BT601);
    if (SUCCEEDED(hr))
        hr = type->SetUINT32(MF_MT_VIDEO_NOMINAL_RANGE, MFNominalRange_16_235);
    if (FAILED(hr)) {
        release(type);
        return hr;
    }
    *out = type;
    return S_OK;
}

} // namespace

// A function-local static is initialised on first use, so the count is ready whichever object is
// made first.
std::atomic<long> &moduleObjectCount()
{
    static std::atomic<long> count{0};
    return count;
}

std::filesystem::path publicStateFilePath()
{
    wchar_t folder[260];
    // The length excludes the terminator when the value fits, is 0 when the variable is unset or
    // empty, and is the needed size when it is too long. A 259-character folder just fits; one of
    // 260 characters returns 261 and takes the fallback.
    const DWORD length = GetEnvironmentVariableW(L"PUBLIC", folder, 260);
    std::wstring path = length >= 1 && length <= 259 ? std::wstring(folder, length)
                                                     : std::wstring(L"C:\\Users\\Public");
    return path + L"\\quorvanta_vcam_state_v2.bin";
}

// --- the stream ---

MediaStream::MediaStream(MediaSource *source, IMFStreamDescriptor *descriptor,
                         std::filesystem::path stateFile)
    : m_source(source)
    , m_descriptor(descriptor)
    , m_stateFile(std::move(stateFile))
{
    // The descriptor is counted because MediaSource::initialize releases its own reference. The
    // source is deliberately not: it owns this stream, and a reference back would keep both alive
    // for ever.
    m_descriptor->AddRef();
    ++moduleObjectCount();
}

MediaStream::~MediaStream()
{
    release(m_queue);
    release(m_descriptor);
    --moduleObjectCount();
}

// Separate from the constructor so that failure can be returned. The event methods use m_queue
// without a null check, so this must succeed before they are called.
HRESULT MediaStream::initialize()
{
    return MFCreateEventQueue(&m_queue);
}

HRESULT MediaStream::QueryInterface(REFIID id, void **out)
{
    if (!out)
        return E_POINTER;
    // IMFMediaStream2 derives from the other interfaces in this list, so one pointer serves them
    // all.
    if (id == IID_IUnknown || id == IID_IMFMediaEventGenerator || id == IID_IMFMediaStream ||
        id == __uuidof(IMFMediaStream2)) {
        *out = static_cast<IMFMediaStream2 *>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

ULONG MediaStream::AddRef()
{
    return ++m_references;
}

ULONG MediaStream::Release()
{
    // The count is kept in a local because no member may be read after the delete.
    const ULONG count = --m_references;
    if (count == 0)
        delete this;
    return count;
}

HRESULT MediaStream::GetEvent(DWORD flags, IMFMediaEvent **event)
{
    IMFMediaEventQueue *queue = nullptr;
    {
        Locked lock(m_mutex);
        if (m_shutdown)
            return MF_E_SHUTDOWN;
        // The extra reference keeps the queue alive once the lock is released, even if the stream
        // is destroyed during the wait. Shutting the queue down ends a wait in progress.
        queue = m_queue;
        queue->AddRef();
    }
    // Waiting for an event must not hold the lock that the event's sender needs.
    const HRESULT hr = queue->GetEvent(flags, event);
    queue->Release();
    return hr;
}

HRESULT MediaStream::BeginGetEvent(IMFAsyncCallback *callback, IUnknown *state)
{
    // Unlike GetEvent this does not wait for an event, so the lock can be held across the call.
    Locked lock(m_mutex);
    return m_shutdown ? MF_E_SHUTDOWN : m_queue->BeginGetEvent(callback, state);
}

HRESULT MediaStream::EndGetEvent(IMFAsyncResult *result, IMFMediaEvent **event)
{
    Locked lock(m_mutex);
    return m_shutdown ? MF_E_SHUTDOWN : m_queue->EndGetEvent(result, event);
}

HRESULT MediaStream::QueueEvent(MediaEventType type, REFGUID extendedType, HRESULT status,
                                const PROPVARIANT *value)
{
    Locked lock(m_mutex);
    return m_shutdown ? MF_E_SHUTDOWN
                      : m_queue->QueueEventParamVar(type, extendedType, status, value);
}

HRESULT MediaStream::GetMediaSource(IMFMediaSource **source)
{
    if (!source)
        return E_POINTER;
    Locked lock(m_mutex);
    // shutdown clears m_source under this same lock, so a non-null pointer here is still valid.
    // QueryInterface adds the reference that the caller must release.
    if (m_shutdown || !m_source)
        return MF_E_SHUTDOWN;
    return m_source->QueryInterface(IID_IMFMediaSource, reinterpret_cast<void **>(source));
}

HRESULT MediaStream::GetStreamDescriptor(IMFStreamDescriptor **descriptor)
{
    if (!descriptor)
        return E_POINTER;
    Locked lock(m_mutex);
    if (m_shutdown)
        return MF_E_SHUTDOWN;
    *descriptor = m_descriptor;
    m_descriptor->AddRef();
    return S_OK;
}

// Answers a request with one event that carries a finished sample. A failure is returned to the
// caller and no event is queued.
HRESULT MediaStream::RequestSample(IUnknown *token)
{
    Locked lock(m_mutex);
    if (m_shutdown)
        return MF_E_SHUTDOWN;
    // Requests are refused until start has run, and again after stop.
    if (m_state != MF_STREAM_STATE_RUNNING)
        return MF_E_MEDIA_SOURCE_WRONGSTATE;
    if (!m_frames) {
        // Fonts load on the first request, on the caller's thread, not when the source is made.
        m_text = createTextBackend();
        // m_frames is still null here, so the next request tries again to create the text backend.
        if (!m_text)
            return E_FAIL;
        m_frames = std::make_unique<CameraFrames>(m_stateFile, PixelFormat::nv12, *m_text);
    }
    // Refreshing comes before taking the span, so the sample gets the updated picture.
    m_frames->refresh();
    const std::span<const std::uint8_t> frame = m_frames->frame();

    // Both start as null so that the releases at the end are right whichever step failed.
    IMFSample *sample = nullptr;
    IMFMediaBuffer *buffer = nullptr;
    HRESULT hr = MFCreateSample(&sample);
    if (SUCCEEDED(hr))
        hr = MFCreateMemoryBuffer(DWORD(frame.size()), &buffer);
    BYTE *data = nullptr;
    if (SUCCEEDED(hr))
        hr = buffer->Lock(&data, nullptr, nullptr);
    if (SUCCEEDED(hr)) {
        std::memcpy(data, frame.data(), frame.size());
        buffer->Unlock();
        // A new memory buffer reports a current length of 0 whatever its capacity, so without this
        // the sample would look empty.
        hr = buffer->SetCurrentLength(DWORD(frame.size()));
    }
    if (SUCCEEDED(hr))
        hr = sample->AddBuffer(buffer);
    // Stamped with the system clock in 100 ns units, the same clock that MediaSource::Start
    // reports as its start time.
    if (SUCCEEDED(hr))
        hr = sample->SetSampleTime(MFGetSystemTime());
    if (SUCCEEDED(hr))
        hr = sample->SetSampleDuration(kFrameDuration);
    // The token goes back on the sample so that the requester can match it to its request; a null
    // token is allowed.
    if (SUCCEEDED(hr) && token)
        hr = sample->SetUnknown(MFSampleExtension_Token, token);
    if (SUCCEEDED(hr))
        hr = m_queue->QueueEventParamUnk(MEMediaSample, GUID_NULL, S_OK, sample);
    // The sample holds its own reference to the buffer, and the queued event holds one to the
    // sample, so the local ones can go.
    release(buffer);
    release(sample);
    return hr;
}

HRESULT MediaStream::SetStreamState(MF_STREAM_STATE state)
{
    switch (state) {
    case MF_STREAM_STATE_RUNNING:
        start();
        return S_OK;
    case MF_STREAM_STATE_STOPPED:
        stop();
        return S_OK;
    // Only running and stopped are accepted; a pause is refused, as in MediaSource::Pause.
    default:
        return MF_E_INVALID_STATE_TRANSITION;
    }
}

HRESULT MediaStream::GetStreamState(MF_STREAM_STATE *state)
{
    if (!state)
        return E_POINTER;
    Locked lock(m_mutex);
    *state = m_state;
    return S_OK;
}

// Reached from MediaSource::Start, with the source's lock held, or from SetStreamState. Each call
// queues MEStreamStarted, even when the stream is already running.
void MediaStream::start()
{
    Locked lock(m_mutex);
    if (m_shutdown)
        return;
    m_state = MF_STREAM_STATE_RUNNING;
    m_queue->QueueEventParamVar(MEStreamStarted, GUID_NULL, S_OK, nullptr);
}

void MediaStream::stop()
{
    Locked lock(m_mutex);
    if (m_shutdown)
        return;
    m_state = MF_STREAM_STATE_STOPPED;
    m_queue->QueueEventParamVar(MEStreamStopped, GUID_NULL, S_OK, nullptr);
}

// May run twice, from the source's Shutdown and again from its destructor; the flag makes the
// second call do nothing.
void MediaStream::shutdown()
{
    Locked lock(m_mutex);
    if (m_shutdown)
        return;
    m_shutdown = true;
    m_source = nullptr;
    m_queue->Shutdown();
    // The frames were built with *m_text, so they are destroyed before it.
    m_frames.reset();
    m_text.reset();
}

// --- the source ---

MediaSource::MediaSource()
{
    ++moduleObjectCount();
}

MediaSource::~MediaSource()
{
    // A client may still hold the stream after the source is gone. Shutting it down first clears
    // its pointer to this object, so its later calls answer MF_E_SHUTDOWN.
    if (m_stream) {
        m_stream->shutdown();
        m_stream->Release();
    }
    release(m_attributes);
    release(m_descriptor);
    release(m_queue);
    --moduleObjectCount();
}

// Runs as one chain in which the first error skips the remaining steps, and the local references
// are released on every outcome. The other methods rely on the members set here, so the source is
// usable only after success.
HRESULT MediaSource::initialize(std::filesystem::path stateFile)
{
    HRESULT hr = MFCreateEventQueue(&m_queue);
    if (SUCCEEDED(hr))
        hr = MFCreateAttributes(&m_attributes, 1);
    IMFMediaType *type = nullptr;
    IMFStreamDescriptor *stream = nullptr;
    IMFMediaTypeHandler *handler = nullptr;
    if (SUCCEEDED(hr))
        hr = createMediaType(&type);
    // Stream identifier 0 is the one that GetStreamAttributes accepts.
    if (SUCCEEDED(hr))
        hr = MFCreateStreamDescriptor(0, 1, &type, &stream);
    if (SUCCEEDED(hr))
        hr = stream->GetMediaTypeHandler(&handler);
    if (SUCCEEDED(hr))
        hr = handler->SetCurrentMediaType(type);
    // What the Frame Server looks for on a camera stream.
    if (SUCCEEDED(hr))
        hr = stream->SetGUID(kDeviceStreamCategory, kPinVideoCapture);
    if (SUCCEEDED(hr))
        hr = stream->SetUINT32(kDeviceStreamId, 0);
    if (SUCCEEDED(hr))
        hr = stream->SetUINT32(kDeviceStreamFrameServerShared, 1);
    if (SUCCEEDED(hr))
        hr = stream->SetUINT32(kDeviceStreamFrameSourceTypes, kFrameSourceTypeColor);
    if (SUCCEEDED(hr))
        hr = MFCreatePresentationDescriptor(1, &stream, &m_descriptor);
    // Selected in advance, so an unchanged copy from CreatePresentationDescriptor passes the
    // selection check in Start.
    if (SUCCEEDED(hr))
        hr = m_descriptor->SelectStream(0);
    if (SUCCEEDED(hr)) {
        // The stream adds its own reference to the descriptor, so the local one can still be
        // released below.
        m_stream = new MediaStream(this, stream, std::move(stateFile));
        hr = m_stream->initialize();
    }
    release(handler);
    release(stream);
    release(type);
    return hr;
}

// Reads the flag without locking; the caller must hold m_mutex, as GetEvent does.
HRESULT MediaSource::checkAlive() const
{
    return m_shutdown ? MF_E_SHUTDOWN : S_OK;
}

HRESULT MediaSource::QueryInterface(REFIID id, void **out)
{
    if (!out)
        return E_POINTER;
    // The interfaces come from separate bases, so each needs its own cast to give the right
    // pointer. IUnknown always goes through the same base, because COM compares that pointer to
    // tell whether two references are the same object.
    if (id == IID_IUnknown || id == IID_IMFMediaEventGenerator || id == IID_IMFMediaSource ||
        id == IID_IMFMediaSourceEx)
        *out = static_cast<IMFMediaSourceEx *>(this);
    else if (id == IID_IMFGetService)
        *out = static_cast<IMFGetService *>(this);
    else if (id == kKsControlId)
        *out = static_cast<IKsControl *>(this);
    else {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

ULONG MediaSource::AddRef()
{
    return ++m_references;
}

ULONG MediaSource::Release()
{
    const ULONG count = --m_references;
    if (count == 0)
        delete this;
    return count;
}

HRESULT MediaSource::GetEvent(DWORD flags, IMFMediaEvent **event)
{
    IMFMediaEventQueue *queue = nullptr;
    {
        // The lock covers only the check and the extra reference; the wait itself runs without it,
        // as in the stream.
        Locked lock(m_mutex);
        if (FAILED(checkAlive()))
            return MF_E_SHUTDOWN;
        queue = m_queue;
        queue->AddRef();
    }
    const HRESULT hr = queue->GetEvent(flags, event);
    queue->Release();
    return hr;
}

HRESULT MediaSource::BeginGetEvent(IMFAsyncCallback *callback, IUnknown *state)
{
    Locked lock(m_mutex);
    return m_shutdown ? MF_E_SHUTDOWN : m_queue->BeginGetEvent(callback, state);
}

HRESULT MediaSource::EndGetEvent(IMFAsyncResult *result, IMFMediaEvent **event)
{
    Locked lock(m_mutex);
    return m_shutdown ? MF_E_SHUTDOWN : m_queue->EndGetEvent(result, event);
}

HRESULT MediaSource::QueueEvent(MediaEventType type, REFGUID extendedType, HRESULT status,
                                const PROPVARIANT *value)
{
    Locked lock(m_mutex);
    return m_shutdown ? MF_E_SHUTDOWN
                      : m_queue->QueueEventParamVar(type, extendedType, status, value);
}

HRESULT MediaSource::GetCharacteristics(DWORD *characteristics)
{
    if (!characteristics)
        return E_POINTER;
    Locked lock(m_mutex);
    if (m_shutdown)
        return MF_E_SHUTDOWN;
    *characteristics = MFMEDIASOURCE_IS_LIVE;
    return S_OK;
}

HRESULT MediaSource::CreatePresentationDescriptor(IMFPresentationDescriptor **descriptor)
{
    if (!descriptor)
        return E_POINTER;
    Locked lock(m_mutex);
    if (m_shutdown)
        return MF_E_SHUTDOWN;
    // The caller gets a copy, so selecting or deselecting streams on it does not alter the
    // source's own descriptor.
    return m_descriptor->Clone(descriptor);
}

// Checks the request, announces the stream, sets it running and then reports the source as
// started. The start position must be given, but its value is not used: a live source begins at
// the present moment.
HRESULT MediaSource::Start(IMFPresentationDescriptor *descriptor, const GUID *timeFormat,
                           const PROPVARIANT *startPosition)
{
    if (!descriptor || !startPosition)
        return E_INVALIDARG;
    // A null format or GUID_NULL means the default time format, 100 ns units.
    if (timeFormat && *timeFormat != GUID_NULL)
        return MF_E_UNSUPPORTED_TIME_FORMAT;
    Locked lock(m_mutex);
    if (m_shutdown)
        return MF_E_SHUTDOWN;
    DWORD count = 0;
    HRESULT hr = descriptor->GetStreamDescriptorCount(&count);
    if (FAILED(hr))
        return hr;
    if (count != 1)
        return MF_E_INVALIDREQUEST;
    BOOL selected = FALSE;
    IMFStreamDescriptor *stream = nullptr;
    hr = descriptor->GetStreamDescriptorByIndex(0, &selected, &stream);
    if (FAILED(hr))
        return hr;
    // Only the selection flag is needed, but the call also handed out a reference that has to be
    // released.
    release(stream);
    if (!selected)
        return MF_E_INVALIDREQUEST;

    // A new stream is announced once; a restart announces it as updated.
    hr = m_queue->QueueEventParamUnk(m_streamAnnounced ? MEUpdatedStream : MENewStream, GUID_NULL,
                                     S_OK, static_cast<IMFMediaStream2 *>(m_stream));
    if (FAILED(hr))
        return hr;
    // Set only once the event is queued, so after a failed announcement the next Start still sends
    // MENewStream.
    m_streamAnnounced = true;
    m_stream->start();
    // A VT_I8 value holds no allocated memory, so it needs no PropVariantClear.
    PROPVARIANT time;
    PropVariantInit(&time);
    time.vt = VT_I8;
    time.hVal.QuadPart = MFGetSystemTime();
    return m_queue->QueueEventParamVar(MESourceStarted, GUID_NULL, S_OK, &time);
}

HRESULT MediaSource::Stop()
{
    Locked lock(m_mutex);
    if (m_shutdown)
        return MF_E_SHUTDOWN;
    // The announced flag stays set, so the next Start sends MEUpdatedStream.
    m_stream->stop();
    return m_queue->QueueEventParamVar(MESourceStopped, GUID_NULL, S_OK, nullptr);
}

HRESULT MediaSource::Pause()
{
    Locked lock(m_mutex);
    // A live camera does not pause.
    return m_shutdown ? MF_E_SHUTDOWN : MF_E_INVALID_STATE_TRANSITION;
}

HRESULT MediaSource::Shutdown()
{
    Locked lock(m_mutex);
    if (m_shutdown)
        return MF_E_SHUTDOWN;
    // The flag is set first, under the lock, so a call that waited for the lock finds the source
    // closed. The descriptors and attributes are kept until the destructor.
    m_shutdown = true;
    m_stream->shutdown();
    m_queue->Shutdown();
    return S_OK;
}

HRESULT MediaSource::GetSourceAttributes(IMFAttributes **attributes)
{
    if (!attributes)
        return E_POINTER;
    Locked lock(m_mutex);
    if (m_shutdown)
        return MF_E_SHUTDOWN;
    *attributes = m_attributes;
    // This hands out the source's own store, not a copy, so changes the caller makes are seen by
    // later callers.
    m_attributes->AddRef();
    return S_OK;
}

HRESULT MediaSource::GetStreamAttributes(DWORD streamId, IMFAttributes **attributes)
{
    if (!attributes)
        return E_POINTER;
    Locked lock(m_mutex);
    if (m_shutdown)
        return MF_E_SHUTDOWN;
    if (streamId != 0)
        return MF_E_INVALIDSTREAMNUMBER;
    IMFStreamDescriptor *stream = nullptr;
    HRESULT hr = m_stream->GetStreamDescriptor(&stream);
    if (SUCCEEDED(hr)) {
        // A stream descriptor is itself an attribute store, so this returns the camera attributes
        // set in initialize. The descriptor's own reference is then dropped, and the caller keeps
        // the one from QueryInterface.
        hr = stream->QueryInterface(IID_IMFAttributes, reinterpret_cast<void **>(attributes));
        stream->Release();
    }
    return hr;
}

HRESULT MediaSource::SetD3DManager(IUnknown *)
{
    // Frames are system memory; there is no Direct3D device to take.
    Locked lock(m_mutex);
    return m_shutdown ? MF_E_SHUTDOWN : S_OK;
}

HRESULT MediaSource::GetService(REFGUID, REFIID, void **out)
{
    // The output is cleared even though the call fails, so the caller is not left with a stale
    // pointer.
    if (out)
        *out = nullptr;
    return MF_E_UNSUPPORTED_SERVICE;
}

HRESULT MediaSource::KsProperty(PKSPROPERTY, ULONG, LPVOID, ULONG, ULONG *)
{
    // No property sets are implemented, and this status says so; KsMethod and KsEvent answer
    // likewise.
    return HRESULT_FROM_WIN32(ERROR_SET_NOT_FOUND);
}

HRESULT MediaSource::KsMethod(PKSMETHOD, ULONG, LPVOID, ULONG, ULONG *)
{
    return HRESULT_FROM_WIN32(ERROR_SET_NOT_FOUND);
}

HRESULT MediaSource::KsEvent(PKSEVENT, ULONG, LPVOID, ULONG, ULONG *)
{
    return HRESULT_FROM_WIN32(ERROR_SET_NOT_FOUND);
}

} // namespace quorvanta_win::camera
