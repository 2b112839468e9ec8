#pragma once

#include "audio/audio_backend.h"

#include <chrono>

namespace quorvanta_win::pulse {

/// The sound server's sinks: name as id, description as friendly name, the default flagged.
class PulseAudioOutputs final : public AudioOutputs
{
public:
    /// The longest a listing may take; a server that does not answer gives an empty list.
    static constexpr std::chrono::milliseconds listTimeout{500};

    std::vector<AudioOutputInfo> list() override;
};

} // namespace quorvanta_win::pulse
