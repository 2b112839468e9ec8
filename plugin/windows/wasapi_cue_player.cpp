#include "wasapi_cue_player.h"

#include "audio/utf8_path.h"
#include "audio/wav_cue.h"
#include "module_thread.h"
#include "utf.h"
#include "wasapi_device.h"

#include <algorithm>
#include <cstring>

namespace quorvanta_win::windows {

namespace {

constexpr REFERENCE_TIME kCueBufferDuration = 50'000'000; // 5 s in 100 ns units

ComPtr<IAudioClient> activateClient(IMMDevice *device)
{
    ComPtr<IAudioClient> client;
    if (FAILED(device->Activate(__uuidof(IAudioClient), CLSCTX_ALL, nullptr, client.putVoid())))
        client.reset();
    return client;
}

} // namespace

void playCueNow(const std::string &path, const std::string &deviceId)
{
    const ComApartment apartment;
    const auto file = pathFromUtf8(path);
    if (!file)
        return;
    const auto cue = loadWavCue(*file);
    if (!cue)
        return;

    ComPtr<IMMDevice> device;
    {
        ComPtr<IMMDeviceEnumerator> enumerator = createDeviceEnumerator();
        if (!enumerator)
            return;
        const std::u16string id = utf8ToUtf16(deviceId);
        const HRESULT found =
            id.empty() ? enumerator->GetDefaultAudioEndpoint(eRender, eConsole, device.put())
                       : enumerator->GetDevice(reinterpret_cast<LPCWSTR>(id.c_str()), device.put());
        if (FAILED(found))
            return; // a device id that names no device lands here: nothing plays
    }

    // The file's own format, extension dropped, and the engine converts it to the mix format.
    WAVEFORMATEX format{};
    format.wFormatTag = cue->format.formatTag;
    format.nChannels = cue->format.channels;
    format.nSamplesPerSec = cue->format.samplesPerSec;
    format.nAvgBytesPerSec = cue->format.avgBytesPerSec;
    format.nBlockAlign = cue->format.blockAlign;
    format.wBitsPerSample = cue->format.bitsPerSample;
    format.cbSize = 0;
    ComPtr<IAudioClient> client = activateClient(device.get());
    if (!client)
        return;
    const std::uint8_t *data = cue->data.data();
    std::size_t frames = cue->frameCount();
    UINT32 blockAlign = cue->format.blockAlign;
    std::vector<std::uint8_t> converted;
    if (FAILED(client->Initialize(AUDCLNT_SHAREMODE_SHARED, kStreamFlagsAutoConvert,
                                  kCueBufferDuration, 0, &format, nullptr))) {
        // An engine that does not convert this format itself (older systems, a format the
        // converter refuses) gets the cue converted here, in its own mix format.
        client = activateClient(device.get());
        if (!client)
            return;
        WAVEFORMATEX *rawMix = nullptr;
        if (FAILED(client->GetMixFormat(&rawMix)) || !rawMix)
            return;
        const TaskMemPtr<WAVEFORMATEX> mix(rawMix);
        auto samples = wasapi::convertCue(*cue, mixFormatOf(*mix));
        if (!samples || samples->empty())
            return;
        converted = std::move(*samples);
        blockAlign = mix->nBlockAlign;
        data = converted.data();
        frames = converted.size() / blockAlign;
        if (FAILED(client->Initialize(AUDCLNT_SHAREMODE_SHARED, 0, kCueBufferDuration, 0, mix.get(),
                                      nullptr)))
            return;
    }

    UINT32 bufferFrames = 0;
    ComPtr<IAudioRenderClient> render;
    if (FAILED(client->GetBufferSize(&bufferFrames)) || bufferFrames == 0 ||
        FAILED(client->GetService(__uuidof(IAudioRenderClient), render.putVoid())))
        return;

    // Writes what fits now; false when the client failed.
    std::size_t written = 0;
    auto writeAvailable = [&]() {
        UINT32 queued = 0;
        if (FAILED(client->GetCurrentPadding(&queued)))
            return false;
        const auto n = static_cast<UINT32>(
            std::min<std::size_t>(frames - written, bufferFrames - std::min(queued, bufferFrames)));
        if (n == 0)
            return true;
        BYTE *target = nullptr;
        if (FAILED(render->GetBuffer(n, &target)))
            return false;
        std::memcpy(target, data + written * blockAlign, std::size_t(n) * blockAlign);
        if (FAILED(render->ReleaseBuffer(n, 0)))
            return false;
        written += n;
        return true;
    };

    // The first block goes in before the start, so the cue sounds from the engine's first pass.
    bool ok = writeAvailable() && SUCCEEDED(client->Start());
    while (ok && written < frames) {
        UINT32 queued = 0;
        if (FAILED(client->GetCurrentPadding(&queued))) {
            ok = false;
            break;
        }
        if (queued >= bufferFrames) {
            Sleep(5);
            continue;
        }
        ok = writeAvailable();
    }
    if (ok) {
        // Drain, at most about 2 s after the last write.
        for (int i = 0; i < 200; ++i) {
            UINT32 queued = 0;
            if (FAILED(client->GetCurrentPadding(&queued)) || queued == 0)
                break;
            Sleep(10);
        }
    }
    client->Stop();
}

bool WasapiCuePlayer::play(const std::string &path, const std::string &deviceId)
{
    return startModuleWorker([path, deviceId] { playCueNow(path, deviceId); });
}

} // namespace quorvanta_win::windows

namespace quorvanta_win {

std::unique_ptr<CuePlayer> createCuePlayer()
{
    return std::make_unique<windows::WasapiCuePlayer>();
}

} // namespace quorvanta_win
