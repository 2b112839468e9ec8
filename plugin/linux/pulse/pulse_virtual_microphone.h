#pragma once

#include "audio/virtual_microphone.h"

namespace quorvanta_win::pulse {

/// Loads a null sink and a remap source on its monitor through the sound server's own API.
class PulseVirtualMicrophones final : public VirtualMicrophones
{
public:
    VirtualMicrophoneOutcome setUp(const VirtualMicrophoneSpec &spec) override;
};

} // namespace quorvanta_win::pulse
