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
    // The plug-in stops a running recording in its own teardown; this object's destructor, at
    // unload, is the last resort for a host that never tears the plug-in down.
    static ThreadedRecorder recorder(
        [](const std::atomic<bool> &stop) -> std::unique_ptr<CaptureDevices> {
            return pulse::PulseCaptureDevices::connect(&stop);
        });
    return recorder;
}

} // namespace quorvanta_win
