#pragma once

#include "audio/audio_backend.h"

#include <string>

namespace quorvanta_win::windows {

/// Plays one cue file on a render endpoint (the default console endpoint when `deviceId` is
/// empty) on the calling thread, in a multithreaded apartment of its own, until it has drained.
/// Every failure ends it quietly.
void playCueNow(const std::string &path, const std::string &deviceId);

/// Plays each cue on a detached worker of its own that keeps the library loaded.
class WasapiCuePlayer final : public CuePlayer
{
public:
    bool play(const std::string &path, const std::string &deviceId) override;
};

} // namespace quorvanta_win::windows
