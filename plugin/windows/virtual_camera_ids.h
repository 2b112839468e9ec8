#pragma once

// The documented constants of the Media Foundation virtual camera and of our camera's media
// source, kept free of Windows headers so that a test on any platform pins them.

#include <array>
#include <cstdint>
#include <string_view>

namespace quorvanta_win::vcam {

/// A GUID's fields as the documentation writes them.
struct GuidFields {
    std::uint32_t data1;
    std::uint16_t data2;
    std::uint16_t data3;
    std::array<std::uint8_t, 8> data4;
};

/// IMFVirtualCamera, {1C08A864-EF6C-4C75-AF59-5F2D68DA9563}.
inline constexpr GuidFields kIidVirtualCamera{
    0x1c08a864, 0xef6c, 0x4c75, {0xaf, 0x59, 0x5f, 0x2d, 0x68, 0xda, 0x95, 0x63}};

/// __MFVirtualCameraType, __MFVirtualCameraLifetime, __MFVirtualCameraAccess.
inline constexpr int kTypeSoftwareCameraSource = 0;
inline constexpr int kLifetimeSession = 0;
inline constexpr int kLifetimeSystem = 1;
inline constexpr int kAccessCurrentUser = 0;
inline constexpr int kAccessAllUsers = 1;

/// Start() answers this when the camera is already started; it counts as success.
inline constexpr std::uint32_t kInvalidRequest = 0xC00D36B2; // MF_E_INVALIDREQUEST

/// MFStartup's version argument (MF_VERSION) and its full start-up flag.
inline constexpr std::uint32_t kMediaFoundationVersion = 0x20070;
inline constexpr std::uint32_t kStartupFull = 0;

/// Where the camera function lives, and its name.
inline constexpr std::wstring_view kSensorGroupLibrary = L"mfsensorgroup.dll";
inline constexpr std::string_view kCreateFunction = "MFCreateVirtualCamera";

/// The class id of the media source that draws our camera's picture.
inline constexpr std::u16string_view kMediaSourceClassId =
    u"{67C40278-CEAD-4DE1-9F1E-C879DF238642}";

} // namespace quorvanta_win::vcam
