#pragma once

// Small helpers over the Core Audio interfaces that the outputs, the cue player and the
// recorder share.

#include "com_support.h"
#include "wasapi_logic.h"

#include <audioclient.h>
#include <mmdeviceapi.h>

#include <string>

namespace quorvanta_win::windows {

/// The device enumerator, or nothing when it cannot be created (no COM apartment, no audio).
ComPtr<IMMDeviceEnumerator> createDeviceEnumerator();

/// The endpoint's identifier string; empty when it cannot be read.
std::u16string endpointId(IMMDevice *device);

/// The fields of a system wave format record that the rules in wasapi_logic look at.
wasapi::MixFormat mixFormatOf(const WAVEFORMATEX &format);

/// AUDCLNT_STREAMFLAGS_AUTOCONVERTPCM | AUDCLNT_STREAMFLAGS_SRC_DEFAULT_QUALITY: the engine
/// converts the stream's format to the device's mix format.
inline constexpr DWORD kStreamFlagsAutoConvert = 0x88000000;
/// AUDCLNT_STREAMFLAGS_LOOPBACK.
inline constexpr DWORD kStreamFlagsLoopback = 0x00020000;
/// AUDCLNT_BUFFERFLAGS_SILENT.
inline constexpr DWORD kBufferFlagsSilent = 0x2;

} // namespace quorvanta_win::windows
