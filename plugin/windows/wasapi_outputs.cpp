// The output list through Core Audio, on the platform thread in the host's COM apartment.

#include "wasapi_device.h"

#include <propsys.h>

namespace quorvanta_win::windows {

namespace {

// PKEY_Device_FriendlyName, {A45C254E-DF1C-4EFD-8020-67D146A850E0} 14.
const PROPERTYKEY kDeviceFriendlyName{
    {0xa45c254e, 0xdf1c, 0x4efd, {0x80, 0x20, 0x67, 0xd1, 0x46, 0xa8, 0x50, 0xe0}}, 14};

// The friendly name when the property holds a wide string; nothing otherwise.
std::optional<std::u16string> friendlyName(IMMDevice *device)
{
    ComPtr<IPropertyStore> store;
    // A device whose property store won't open yields no name rather than an error, so list()
    // still reports the endpoint.
    if (FAILED(device->OpenPropertyStore(STGM_READ, store.put())))
        return std::nullopt;
    PROPVARIANT value;
    PropVariantInit(&value);
    std::optional<std::u16string> name;
    // GetValue also succeeds for a property the device lacks, leaving the value VT_EMPTY, so the
    // type has to be checked before the string pointer is read.
    if (SUCCEEDED(store->GetValue(kDeviceFriendlyName, &value)) && value.vt == VT_LPWSTR &&
        value.pwszVal)
        name = std::u16string(reinterpret_cast<const char16_t *>(value.pwszVal));
    // The variant owns the string, so the name is copied out before this call frees it.
    PropVariantClear(&value);
    return name;
}

class WasapiAudioOutputs final : public AudioOutputs
{
public:
    std::vector<AudioOutputInfo> list() override
    {
        const ComPtr<IMMDeviceEnumerator> enumerator = createDeviceEnumerator();
        if (!enumerator)
            return {};
        std::u16string defaultId;
        {
            ComPtr<IMMDevice> device;
            // With no default endpoint the call fails and defaultId stays empty, and the listing
            // goes on without it.
            if (SUCCEEDED(enumerator->GetDefaultAudioEndpoint(eRender, eConsole, device.put())))
                defaultId = endpointId(device.get());
        }
        ComPtr<IMMDeviceCollection> collection;
        // The state mask leaves out disabled, absent and unplugged endpoints.
        if (FAILED(enumerator->EnumAudioEndpoints(eRender, DEVICE_STATE_ACTIVE, collection.put())))
            return {};
        UINT count = 0;
        if (FAILED(collection->GetCount(&count)))
            return {};
        std::vector<wasapi::EndpointInfo> endpoints;
        for (UINT i = 0; i < count; ++i) {
            ComPtr<IMMDevice> device;
            // One endpoint that can't be fetched is skipped, and the others are still listed.
            if (FAILED(collection->Item(i, device.put())))
                continue;
            endpoints.push_back({endpointId(device.get()), friendlyName(device.get())});
        }
        return wasapi::outputsFromEndpoints(endpoints, defaultId);
    }
};

} // namespace

} // namespace quorvanta_win::windows

namespace quorvanta_win {

std::unique_ptr<AudioOutputs> createAudioOutputs()
{
    return std::make_unique<windows::WasapiAudioOutputs>();
}

} // namespace quorvanta_win
