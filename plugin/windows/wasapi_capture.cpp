// The recorder's two streams through Core Audio: loopback of the default render endpoint and
// the default capture endpoint, read by the portable recorder core on its worker thread.

#include "audio/recorder_core.h"
#include "module_thread.h"
#include "wasapi_device.h"

namespace quorvanta_win::windows {

namespace {

constexpr REFERENCE_TIME kCaptureBufferDuration = 10'000'000; // 1 s in 100 ns units

class WasapiCaptureSource final : public CaptureSource
{
public:
    WasapiCaptureSource(ComPtr<IMMDevice> device, ComPtr<IAudioClient> client,
                        ComPtr<IAudioCaptureClient> capture, SampleKind kind, uint32_t rate,
                        uint16_t channels)
        : m_device(std::move(device))
        , m_client(std::move(client))
        , m_capture(std::move(capture))
        , m_kind(kind)
        , m_rate(rate)
        , m_channels(channels)
    {}

    ~WasapiCaptureSource() override { m_client->Stop(); }

    SampleKind sampleKind() const override { return m_kind; }
    uint32_t rate() const override { return m_rate; }
    uint16_t channels() const override { return m_channels; }

    void readAvailable(const std::function<void(const CapturePacket &)> &consume) override
    {
        UINT32 next = 0;
        if (FAILED(m_capture->GetNextPacketSize(&next)))
            return;
        while (next != 0) {
            BYTE *data = nullptr;
            UINT32 frames = 0;
            DWORD flags = 0;
            if (FAILED(m_capture->GetBuffer(&data, &frames, &flags, nullptr, nullptr)))
                return;
            CapturePacket packet;
            packet.data = reinterpret_cast<const std::byte *>(data);
            packet.frames = frames;
            packet.silent = (flags & kBufferFlagsSilent) != 0 || !data;
            try {
                consume(packet);
            } catch (...) {
                m_capture->ReleaseBuffer(frames);
                throw;
            }
            m_capture->ReleaseBuffer(frames);
            if (FAILED(m_capture->GetNextPacketSize(&next)))
                return;
        }
    }

private:
    ComPtr<IMMDevice> m_device;
    ComPtr<IAudioClient> m_client;
    ComPtr<IAudioCaptureClient> m_capture;
    SampleKind m_kind;
    uint32_t m_rate;
    uint16_t m_channels;
};

class WasapiCaptureDevices final : public CaptureDevices
{
public:
    static std::unique_ptr<WasapiCaptureDevices> create()
    {
        auto devices = std::unique_ptr<WasapiCaptureDevices>(new WasapiCaptureDevices);
        devices->m_enumerator = createDeviceEnumerator();
        if (!devices->m_enumerator)
            return nullptr;
        return devices;
    }

    std::unique_ptr<CaptureSource> openLoopback() override
    {
        return open(eRender, kStreamFlagsLoopback);
    }
    std::unique_ptr<CaptureSource> openMicrophone() override { return open(eCapture, 0); }

private:
    WasapiCaptureDevices() = default;

    std::unique_ptr<CaptureSource> open(EDataFlow flow, DWORD streamFlags)
    {
        ComPtr<IMMDevice> device;
        if (FAILED(m_enumerator->GetDefaultAudioEndpoint(flow, eConsole, device.put())))
            return nullptr;
        ComPtr<IAudioClient> client;
        if (FAILED(device->Activate(__uuidof(IAudioClient), CLSCTX_ALL, nullptr, client.putVoid())))
            return nullptr;
        WAVEFORMATEX *rawFormat = nullptr;
        if (FAILED(client->GetMixFormat(&rawFormat)) || !rawFormat)
            return nullptr;
        const TaskMemPtr<WAVEFORMATEX> format(rawFormat);
        const wasapi::MixFormat mix = mixFormatOf(*format);
        const auto kind = wasapi::captureSampleKind(mix);
        if (!kind || mix.channels == 0 || mix.samplesPerSec == 0)
            return nullptr;
        if (FAILED(client->Initialize(AUDCLNT_SHAREMODE_SHARED, streamFlags, kCaptureBufferDuration,
                                      0, format.get(), nullptr)))
            return nullptr;
        ComPtr<IAudioCaptureClient> capture;
        if (FAILED(client->GetService(__uuidof(IAudioCaptureClient), capture.putVoid())))
            return nullptr;
        if (FAILED(client->Start()))
            return nullptr;
        return std::make_unique<WasapiCaptureSource>(std::move(device), std::move(client),
                                                     std::move(capture), *kind, mix.samplesPerSec,
                                                     mix.channels);
    }

    // Declared first, so the apartment is left only after every reference is released.
    ComApartment m_apartment;
    ComPtr<IMMDeviceEnumerator> m_enumerator;
};

} // namespace

} // namespace quorvanta_win::windows

namespace quorvanta_win {

Recorder &processRecorder()
{
    // Never destroyed: a destructor would run under the loader lock when the library is
    // unloaded, where waiting for the worker could deadlock. The worker holds the library
    // loaded while it runs; the plug-in's teardown is where a recording gets finished.
    static auto *recorder = new ThreadedRecorder(
        // Core Audio opens its endpoints in-process, with no server to wait for, so the stop
        // flag is not needed while opening.
        [](const std::atomic<bool> &) -> std::unique_ptr<CaptureDevices> {
            return windows::WasapiCaptureDevices::create();
        },
        windows::moduleHoldingThreadSpawner());
    return *recorder;
}

} // namespace quorvanta_win
