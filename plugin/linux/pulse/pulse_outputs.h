#pragma once

#include "audio/audio_backend.h"

namespace quorvanta_win::pulse {

/// The sound server's sinks: name as id, description as friendly name, the default flagged.
class PulseAudioOutputs final : public AudioOutputs
{
public:
    std::vector<AudioOutputInfo> list() override;
};

} // namespace quorvanta_win::pulse
