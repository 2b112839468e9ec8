// Loads the media source DLL the way the system does (by its exported class factory) and checks
// it under Wine: registration and unregistration of its class, the presentation descriptor, a
// start, and a sample whose NV12 frame is byte for byte the renderer's frame of the same state.
// The state is written by the plug-in's own writer; a state file that someone else put in the
// shared folder first (read-only, so that the plug-in cannot rewrite it) never reaches a sample.
//
//   media_source_check.exe PATH\TO\quorvanta_media_source.dll
//
// Prints one line per check; exit code 0 when all passed.

#include "camera_frames.h"
#include "frame_formats.h"
#include "state_file.h"
#include "text_backend.h"

#include <windows.h>

#include <mfapi.h>
#include <mferror.h>
#include <mfidl.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace quorvanta_win::camera;

namespace {

// The class id is written twice, here as a binary CLSID for the class factory request and below as
// text in the registry path. Both spell the same id, digit for digit, and have to change together;
// otherwise the registry checks would look at another class than the one being created.
constexpr CLSID kClassId = {
    0x67c40278, 0xcead, 0x4de1, {0x9f, 0x1e, 0xc8, 0x79, 0xdf, 0x23, 0x86, 0x42}};
// Relative to HKEY_LOCAL_MACHINE, the hive registryString() opens, so a registration made for the
// current user alone would not be found here.
constexpr const wchar_t *kServerKey =
    L"Software\\Classes\\CLSID\\{67C40278-CEAD-4DE1-9F1E-C879DF238642}\\InprocServer32";

// Counts failed checks over the whole run and is never reset. It decides the exit code and also
// the early return before DllRegisterServer is called.
int failures = 0;

// Prints the outcome and counts a failure without stopping the run, so a caller that needs the
// result to go on has to test it itself. The HRESULT is printed only when the check failed and the
// code itself is a failure; with the default S_OK, the line carries just the text.
void check(bool ok, const char *what, HRESULT hr = S_OK)
{
    std::printf("%s: %s", ok ? "ok" : "FAILED", what);
    if (!ok && FAILED(hr))
        std::printf(" (0x%08lx)", static_cast<unsigned long>(hr));
    std::printf("\n");
    if (!ok)
        ++failures;
}

// Takes the pointer by reference and clears it, so a null pointer or a second call does nothing.
// That lets the cleanup run over interfaces that were never obtained.
template<typename T>
void release(T *&p)
{
    if (p)
        p->Release();
    p = nullptr;
}

// Reads a string value of the server key; a null name reads the key's default value. A missing
// key, a missing value and a value of another type all come back as an empty string, which is how
// the last check recognises that the class is gone.
std::wstring registryString(const wchar_t *name)
{
    wchar_t value[MAX_PATH * 2] = {};
    // In bytes, not characters, as RegGetValueW expects: 520 wide characters of 2 bytes make 1040.
    DWORD size = sizeof value;
    if (RegGetValueW(HKEY_LOCAL_MACHINE, kServerKey, name, RRF_RT_REG_SZ, nullptr, value, &size) !=
        ERROR_SUCCESS)
        return {};
    return value;
}

// The event's type and, for an object value, the object.
MediaEventType nextEvent(IMFMediaEventGenerator *generator, IUnknown **object = nullptr)
{
    IMFMediaEvent *event = nullptr;
    // Does not wait: an empty queue gives MEUnknown, so a missing event becomes a failed check
    // rather than a hang. It also means that the event must already be queued when this is called.
    // Events leave the queue in order, so callers have to ask in the order they expect.
    if (FAILED(generator->GetEvent(MF_EVENT_FLAG_NO_WAIT, &event)))
        return MEUnknown;
    MediaEventType type = MEUnknown;
    event->GetType(&type);
    if (object) {
        PROPVARIANT value;
        PropVariantInit(&value);
        // The variant's own reference ends with PropVariantClear below, so the object gets a
        // second one, which the caller has to release. Without an object the output stays
        // untouched; callers therefore start with a null pointer.
        if (SUCCEEDED(event->GetValue(&value)) && value.vt == VT_UNKNOWN && value.punkVal) {
            *object = value.punkVal;
            (*object)->AddRef();
        }
        PropVariantClear(&value);
    }
    event->Release();
    return type;
}

// An exported function as the type it has (GetProcAddress knows only one type).
template<typename Function>
Function entry(HMODULE dll, const char *name)
{
    // Null when the DLL has no such export. The copy then yields a null function pointer, which
    // wmain checks before it calls any of them.
    const FARPROC address = GetProcAddress(dll, name);
    Function function = nullptr;
    // The copy below moves raw pointer bytes, so both pointer types must have the same size.
    static_assert(sizeof function == sizeof address);
    std::memcpy(&function, &address, sizeof function);
    return function;
}

// Builds a 1308-byte record by hand. Bytes not set below stay zero, which also ends the two texts.
// The phase starts at offset 24 and the round at 152, so a phase may have at most 63 characters if
// a zero is to remain after it.
std::vector<unsigned char> stateRecord(std::uint32_t remaining, const std::u16string &phase)
{
    std::vector<unsigned char> record(1308, 0);
    // Stores the low byte first, whatever the host's byte order: 75 at offset 12 becomes 4B 00 00
    // 00.
    const auto u32 = [&](std::size_t offset, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            record[offset + i] = static_cast<unsigned char>(v >> (8 * i));
    };
    std::memcpy(record.data(), "QRVA", 4);
    u32(4, 2);
    u32(8, 41);
    u32(12, remaining);
    const float progress = 0.5f;
    std::uint32_t bits;
    // Copies the float's bit pattern instead of converting its value: 0.5f is 0x3F000000, stored
    // as 00 00 00 3F.
    std::memcpy(&bits, &progress, 4);
    u32(16, bits);
    u32(20, 1);
    const std::u16string round = u"Round 2 / 4";
    // Writes UTF-16 with the low byte first and leaves the high byte zero, so only characters
    // below U+0100 survive. The "A" of "Appeal Time" gives 41 00 at offsets 24 and 25.
    for (std::size_t i = 0; i < phase.size(); ++i)
        record[24 + 2 * i] = static_cast<unsigned char>(phase[i]);
    for (std::size_t i = 0; i < round.size(); ++i)
        record[152 + 2 * i] = static_cast<unsigned char>(round[i]);
    // The same number as at offset 8; the two are written as a pair, so a change to one belongs in
    // the other.
    u32(1304, 41);
    return record;
}

// A state file put in the shared folder by someone else, before the plug-in's first write, and
// made read-only so that the plug-in cannot rewrite it.
bool plantReadOnly(const std::wstring &path)
{
    const std::vector<unsigned char> record = stateRecord(5, u"PLANTED");
    FILE *file = _wfopen(path.c_str(), L"wb");
    if (!file)
        return false;
    const bool ok = std::fwrite(record.data(), 1, record.size(), file) == record.size();
    // fclose comes first in the chain so that the file is closed even after a short write. The
    // attribute is set last, once the content has been written out completely.
    return std::fclose(file) == 0 && ok &&
           SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY);
}

// The NV12 frame of the next sample, or nothing.
std::vector<BYTE> nextFrame(IMFMediaStream *mediaStream)
{
    // Stays empty on any failure, and callers test for that.
    std::vector<BYTE> frame;
    if (FAILED(mediaStream->RequestSample(nullptr)))
        return frame;
    IUnknown *sampleObject = nullptr;
    // The request must have queued its sample by the time RequestSample returns, because nextEvent
    // does not wait.
    if (nextEvent(mediaStream, &sampleObject) != MEMediaSample || !sampleObject)
        return frame;
    IMFSample *sample = nullptr;
    IMFMediaBuffer *buffer = nullptr;
    sampleObject->QueryInterface(IID_IMFSample, reinterpret_cast<void **>(&sample));
    release(sampleObject);
    BYTE *data = nullptr;
    DWORD size = 0;
    if (sample && SUCCEEDED(sample->ConvertToContiguousBuffer(&buffer)) &&
        SUCCEEDED(buffer->Lock(&data, nullptr, &size))) {
        // Copied while locked, since the pointer is valid only until Unlock.
        frame.assign(data, data + size);
        buffer->Unlock();
    }
    release(buffer);
    release(sample);
    return frame;
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: media_source_check DLL\n");
        return 2;
    }
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    check(SUCCEEDED(MFStartup(MF_VERSION, MFSTARTUP_FULL)), "Media Foundation starts");

    wchar_t folder[260];
    // On success the length excludes the terminating zero; it is 0 when the variable is missing,
    // and the required size, at least 260 here, when the buffer is too small. Hence only 1 to 259
    // means a complete path, and anything else takes the fixed folder.
    const DWORD length = GetEnvironmentVariableW(L"PUBLIC", folder, 260);
    const std::wstring statePath =
        (length >= 1 && length <= 259 ? std::wstring(folder, length) : L"C:\\Users\\Public") +
        L"\\quorvanta_vcam_state_v2.bin";
    DeleteFileW(statePath.c_str());
    check(plantReadOnly(statePath), "a read-only state file planted in the public folder");
    // Kept for two uses: the write that must be refused now, and the same write that must succeed
    // after the planted file is gone.
    const std::vector<unsigned char> running = stateRecord(75, u"Appeal Time");
    check(!quorvanta_win::writeStateFile(statePath, running),
          "the plug-in does not write through the planted file");

    HMODULE dll = LoadLibraryW(argv[1]);
    check(dll != nullptr, "DLL loads");
    if (!dll)
        return 1;
    using Entry = HRESULT(STDAPICALLTYPE *)();
    using GetClassObject = HRESULT(STDAPICALLTYPE *)(REFCLSID, REFIID, void **);
    const auto registerServer = entry<Entry>(dll, "DllRegisterServer");
    const auto unregisterServer = entry<Entry>(dll, "DllUnregisterServer");
    const auto canUnload = entry<Entry>(dll, "DllCanUnloadNow");
    const auto getClassObject = entry<GetClassObject>(dll, "DllGetClassObject");
    check(registerServer && unregisterServer && canUnload && getClassObject,
          "the four COM entry points are exported");
    // Also stops for a failure counted earlier, such as a file that could not be planted, not just
    // for a missing export.
    if (failures)
        return 1;

    HRESULT hr = registerServer();
    check(SUCCEEDED(hr), "DllRegisterServer", hr);
    wchar_t modulePath[MAX_PATH];
    GetModuleFileNameW(dll, modulePath, MAX_PATH);
    // The module path is the full path even if the argument was relative. Case is ignored because
    // Windows file names do not depend on it.
    check(_wcsicmp(registryString(nullptr).c_str(), modulePath) == 0,
          "InprocServer32 names the DLL");
    check(registryString(L"ThreadingModel") == L"Both", "ThreadingModel is Both");

    IClassFactory *factory = nullptr;
    hr = getClassObject(kClassId, IID_IClassFactory, reinterpret_cast<void **>(&factory));
    check(SUCCEEDED(hr), "class factory of the camera's class id", hr);
    IClassFactory *other = nullptr;
    check(getClassObject(CLSID_NULL, IID_IClassFactory, reinterpret_cast<void **>(&other)) ==
              CLASS_E_CLASSNOTAVAILABLE,
          "no factory for another class id");
    IMFMediaSource *source = nullptr;
    if (factory)
        hr = factory->CreateInstance(nullptr, IID_IMFMediaSource,
                                     reinterpret_cast<void **>(&source));
    // Without a factory, hr still holds the error of the DllGetClassObject call, since the check
    // for the other class id does not store its result there.
    check(source != nullptr, "media source created", hr);
    release(factory);
    if (!source)
        return 1;
    IMFMediaSourceEx *sourceEx = nullptr;
    check(SUCCEEDED(
              source->QueryInterface(IID_IMFMediaSourceEx, reinterpret_cast<void **>(&sourceEx))),
          "the source is an IMFMediaSourceEx");
    release(sourceEx);

    DWORD characteristics = 0;
    source->GetCharacteristics(&characteristics);
    check(characteristics & MFMEDIASOURCE_IS_LIVE, "the source is live");

    IMFPresentationDescriptor *presentation = nullptr;
    hr = source->CreatePresentationDescriptor(&presentation);
    check(SUCCEEDED(hr), "presentation descriptor", hr);
    BOOL selected = FALSE;
    IMFStreamDescriptor *stream = nullptr;
    IMFMediaTypeHandler *handler = nullptr;
    IMFMediaType *type = nullptr;
    if (presentation &&
        SUCCEEDED(presentation->GetStreamDescriptorByIndex(0, &selected, &stream)) &&
        SUCCEEDED(stream->GetMediaTypeHandler(&handler)))
        handler->GetCurrentMediaType(&type);
    // If any step above failed, these defaults stay and the format check below fails.
    GUID subtype = GUID_NULL;
    UINT32 width = 0, height = 0, rateNumerator = 0, rateDenominator = 0;
    if (type) {
        type->GetGUID(MF_MT_SUBTYPE, &subtype);
        MFGetAttributeSize(type, MF_MT_FRAME_SIZE, &width, &height);
        MFGetAttributeRatio(type, MF_MT_FRAME_RATE, &rateNumerator, &rateDenominator);
    }
    check(selected && subtype == MFVideoFormat_NV12 && width == 1280 && height == 720 &&
              rateNumerator == 30 && rateDenominator == 1,
          "one selected stream of 1280 x 720 NV12 at 30 fps");
    release(type);
    release(handler);
    release(stream);

    // An empty variant asks to start from the current position instead of a given time.
    PROPVARIANT start;
    PropVariantInit(&start);
    hr = source->Start(presentation, nullptr, &start);
    check(SUCCEEDED(hr), "Start", hr);
    IUnknown *streamObject = nullptr;
    // The source's queue has to hold the new stream first and its own start second; the stream
    // reports its start in a queue of its own.
    check(nextEvent(source, &streamObject) == MENewStream && streamObject,
          "MENewStream with the stream");
    check(nextEvent(source) == MESourceStarted, "MESourceStarted");
    IMFMediaStream *mediaStream = nullptr;
    if (streamObject)
        streamObject->QueryInterface(IID_IMFMediaStream, reinterpret_cast<void **>(&mediaStream));
    release(streamObject);
    if (mediaStream) {
        check(nextEvent(mediaStream) == MEStreamStarted, "MEStreamStarted");
        const std::unique_ptr<TextBackend> text = createTextBackend();

        // The planted file is not shown: the sample is the idle picture.
        const std::vector<BYTE> planted = nextFrame(mediaStream);
        // Reference for the picture without a state: the renderer is given a path at which no file
        // is expected.
        CameraFrames idle(statePath + L".missing", PixelFormat::nv12, *text);
        idle.refresh();
        // The sizes are compared before memcmp, which reads that many bytes from both frames. The
        // test for empty keeps a failed sample from counting as a match.
        check(!planted.empty() && planted.size() == idle.frame().size() &&
                  std::memcmp(planted.data(), idle.frame().data(), planted.size()) == 0,
              "a sample of the planted file is the idle picture");

        // Once it is gone, the plug-in's own file is shown.
        SetFileAttributesW(statePath.c_str(), FILE_ATTRIBUTE_NORMAL);
        // DeleteFileW refuses read-only files, so the attribute has to be cleared first, as done
        // just above.
        DeleteFileW(statePath.c_str());
        check(quorvanta_win::writeStateFile(statePath, running),
              "the plug-in writes its own state file");
        // The source has been running since before the file changed, so this also shows that a new
        // state reaches the samples without a restart.
        const std::vector<BYTE> frame = nextFrame(mediaStream);
        check(!frame.empty(), "the sample has a frame");
        CameraFrames expected(statePath, PixelFormat::nv12, *text);
        expected.refresh();
        // Without this, two idle pictures would match in the next check although neither side had
        // read the file. The 75 comes from the record built at the top.
        check(expected.state().remainingSec == 75, "the renderer reads the same state");
        check(frame.size() == expected.frame().size() &&
                  std::memcmp(frame.data(), expected.frame().data(), frame.size()) == 0,
              "the sample's frame is the renderer's frame of the state");
    }
    hr = source->Stop();
    check(SUCCEEDED(hr), "Stop", hr);
    check(nextEvent(source) == MESourceStopped, "MESourceStopped");
    check(SUCCEEDED(source->Shutdown()), "Shutdown");
    // Needs the presentation descriptor and the source still held, so both are released only
    // afterwards.
    check(source->Start(presentation, nullptr, &start) == MF_E_SHUTDOWN, "no start after shutdown");
    release(mediaStream);
    release(presentation);
    release(source);
    // S_OK requires that no object of the DLL is still referenced, so a forgotten release above
    // shows up here.
    check(canUnload() == S_OK, "DllCanUnloadNow once everything is released");

    hr = unregisterServer();
    check(SUCCEEDED(hr) && registryString(nullptr).empty(), "DllUnregisterServer removes the class",
          hr);
    // Shut down in the reverse order of the start: Media Foundation first, then COM.
    MFShutdown();
    CoUninitialize();
    std::printf("%s\n", failures ? "media source: FAILED" : "media source: all checks passed");
    return failures ? 1 : 0;
}
