// The PulseAudio implementations behind the plug-in's audio entry points.

#include "audio/audio_backend.h"
#include "audio/recorder_core.h"
#include "pulse_capture.h"
#include "pulse_cue_player.h"
#include "pulse_outputs.h"

namespace quorvanta_win {

std::unique_ptr<AudioOutputs> createAudioOutputs()
{
    return std::make_unique<pulse::PulseAudioOutputs>();
}

std::unique_ptr<CuePlayer> createCuePlayer()
{
    return std::make_unique<pulse::PulseCuePlayer>();
}

Recorder &processRecorder()
{
    // Destroyed at unload: a recording still running is stopped and its file finished.
    static ThreadedRecorder recorder(
        []() -> std::unique_ptr<CaptureDevices> { return pulse::PulseCaptureDevices::connect(); });
    return recorder;
}

} // namespace quorvanta_win
