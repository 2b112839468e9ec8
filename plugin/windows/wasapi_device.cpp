/*
 * Wraps the Core Audio calls and struct copying that playback and capture share, turning system
 * wave format records into the plain MixFormat that the portable rules work on.
 */
#include "wasapi_device.h"

#include <cstring>

namespace quorvanta_win::windows {

ComPtr<IMMDeviceEnumerator> createDeviceEnumerator()
{
    ComPtr<IMMDeviceEnumerator> enumerator;
    if (FAILED(CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_ALL,
                                __uuidof(IMMDeviceEnumerator), enumerator.putVoid())))
        enumerator.reset();
    return enumerator;
}

std::u16string endpointId(IMMDevice *device)
{
    LPWSTR raw = nullptr;
    if (!device || FAILED(device->GetId(&raw)) || !raw)
        return {};
    // GetId hands over a task-allocated string that the caller must free, so the text is copied
    // out while this owner holds it.
    const TaskMemPtr<wchar_t> id(raw);
    return std::u16string(reinterpret_cast<const char16_t *>(id.get()));
}

wasapi::MixFormat mixFormatOf(const WAVEFORMATEX &format)
{
    wasapi::MixFormat mix;
    mix.formatTag = format.wFormatTag;
    mix.channels = format.nChannels;
    mix.samplesPerSec = format.nSamplesPerSec;
    mix.blockAlign = format.nBlockAlign;
    mix.bitsPerSample = format.wBitsPerSample;
    mix.extraSize = format.cbSize;
    // The cast reads beyond the basic record, so both tag and cbSize must vouch for those bytes;
    // otherwise subFormat stays zero.
    if (format.wFormatTag == wasapi::kFormatTagExtensible &&
        format.cbSize >= wasapi::kExtensibleExtraSize) {
        const auto &extensible = reinterpret_cast<const WAVEFORMATEXTENSIBLE &>(format);
        std::memcpy(mix.subFormat.data(), &extensible.SubFormat, sizeof(GUID));
    }
    return mix;
}

} // namespace quorvanta_win::windows
