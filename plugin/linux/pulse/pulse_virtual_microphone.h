#pragma once

#include "audio/virtual_microphone.h"

#include <chrono>

namespace quorvanta_win::pulse {

/// Loads a null sink and a remap source on its monitor through the sound server's own API.
class PulseVirtualMicrophones final : public VirtualMicrophones
{
public:
    VirtualMicrophoneOutcome setUp(const VirtualMicrophoneSpec &spec) override;

    /// The whole set-up shares one budget: the channel's platform thread (the window's) waits
    /// for it, so a server that stops answering must not hold the window for long.
    static constexpr std::chrono::milliseconds setUpTimeout{900};
};

} // namespace quorvanta_win::pulse
