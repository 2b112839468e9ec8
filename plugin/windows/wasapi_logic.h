#pragma once

// The Windows audio backend's rules that need no Windows: which endpoints are listed, how a
// device's mix format is read, and how a cue is brought to a mix format the device takes. They
// are built and tested on every platform.

#include "audio/audio_backend.h"
#include "audio/capture_source.h"
#include "audio/wav_cue.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quorvanta_win::wasapi {

/// What the enumeration found out about one render endpoint.
struct EndpointInfo {
    std::u16string id;                          ///< empty when it could not be read
    std::optional<std::u16string> friendlyName; ///< only when the property is a wide string
};

/// One output per endpoint that has an id, in enumeration order, flagged default when its id
/// equals `defaultId` unit for unit (an empty `defaultId` flags nothing). Texts become UTF-8.
std::vector<AudioOutputInfo> outputsFromEndpoints(const std::vector<EndpointInfo> &endpoints,
                                                  const std::u16string &defaultId);

inline constexpr std::uint16_t kFormatTagPcm = 1;
inline constexpr std::uint16_t kFormatTagFloat = 3;
inline constexpr std::uint16_t kFormatTagExtensible = 0xFFFE;
/// WAVEFORMATEXTENSIBLE carries 22 bytes after the basic record.
inline constexpr std::uint16_t kExtensibleExtraSize = 22;

/// The 16 bytes of the extensible sub-formats for PCM and IEEE float, as they lie in memory.
using SubFormat = std::array<std::uint8_t, 16>;
inline constexpr SubFormat kSubFormatPcm{0x01, 0, 0, 0,    0, 0,    0x10, 0,
                                         0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
inline constexpr SubFormat kSubFormatFloat{0x03, 0, 0, 0,    0, 0,    0x10, 0,
                                           0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};

/// The fields of a device's wave format (basic or extensible) that matter here.
struct MixFormat {
    std::uint16_t formatTag = 0;
    std::uint16_t channels = 0;
    std::uint32_t samplesPerSec = 0;
    std::uint16_t blockAlign = 0;
    std::uint16_t bitsPerSample = 0;
    std::uint16_t extraSize = 0;
    SubFormat subFormat{}; ///< meaningful for the extensible tag with enough extra bytes
};

/// How one channel value of a captured frame is read: float 32-bit, integer 16-bit or integer
/// 32-bit; nothing for any other format (24-bit PCM among them), which cannot be captured.
std::optional<SampleKind> captureSampleKind(const MixFormat &format);

/// The cue's frames in `target`'s format (float 32-bit or integer 16/32-bit, any rate and
/// channel count): what a device gets when its audio engine will not convert the file's own
/// format. Rates are converted by linear interpolation; a mono cue goes to every channel, a mono
/// device gets the mean of the cue's channels, otherwise channels map in order (extra device
/// channels stay silent, extra cue channels are left out). Nothing when either format cannot be
/// read.
std::optional<std::vector<std::uint8_t>> convertCue(const WavCue &cue, const MixFormat &target);

/// Whether a camera can be offered: a Windows build of at least 22000 and the system's camera
/// function present.
inline constexpr std::uint32_t kVirtualCameraMinimumBuild = 22000;
constexpr bool virtualCameraAvailable(bool buildAtLeastMinimum, bool cameraFunctionFound)
{
    return buildAtLeastMinimum && cameraFunctionFound;
}

} // namespace quorvanta_win::wasapi
