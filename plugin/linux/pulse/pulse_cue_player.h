#pragma once

#include "audio/audio_backend.h"
#include "audio/recorder_core.h"
#include "audio/wav_cue.h"

#include <pulse/sample.h>

#include <optional>

namespace quorvanta_win::pulse {

/// The stream format for a cue's wave format; nothing for formats we do not play (the
/// extensible tag, odd sample sizes, or a block alignment that does not match the channels).
std::optional<pa_sample_spec> cueSampleSpec(const WavFormat &format);

/// Plays one cue file on a sink, on the calling thread, until it has drained.
void playCueNow(const std::string &path, const std::string &deviceId);

/// Plays each cue on a detached thread of its own, so overlapping cues sound together.
class PulseCuePlayer final : public CuePlayer
{
public:
    explicit PulseCuePlayer(ThreadSpawner spawn = defaultThreadSpawner());
    bool play(const std::string &path, const std::string &deviceId) override;

private:
    ThreadSpawner m_spawn;
};

} // namespace quorvanta_win::pulse
