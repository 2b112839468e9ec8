#pragma once
#include <memory>
#include <string>
#include <vector>

namespace quorvanta_win {

/// One active output device as the channel reports it.
struct AudioOutputInfo {
    std::string id;   // stable device id (PulseAudio: sink name), UTF-8
    std::string name; // friendly name (PulseAudio: sink description), UTF-8
    bool isDefault = false;
};

/// Statistics of the last finished recording (all zero/false when none was made).
struct RecordResult {
    bool ok = false;
    double seconds = 0.0;
    double remotePeak = 0.0;
    double remoteRms = 0.0;
    double micPeak = 0.0;
    double micRms = 0.0;
    bool micOk = false;
};

/// Lists the machine's active audio outputs; an unreachable sound server gives an empty list.
class AudioOutputs
{
public:
    virtual ~AudioOutputs() = default;
    virtual std::vector<AudioOutputInfo> list() = 0;
};

/// Plays one WAV file on a device on a detached worker thread of its own.
class CuePlayer
{
public:
    virtual ~CuePlayer() = default;
    // Returns false only when the worker thread could not be started. An empty deviceId means
    // the default output. Every other failure (bad file, unknown device) is silent.
    virtual bool play(const std::string &path, const std::string &deviceId) = 0;
};

enum class RecorderStart { started, busy, failed };

/// The process-wide meeting-audio recorder (at most one recording at a time).
class Recorder
{
public:
    virtual ~Recorder() = default;
    virtual RecorderStart start(const std::string &path, bool withMic) = 0;
    virtual RecordResult stop() = 0; // waits for the worker, returns the last result
};

/// The platform's implementations (PulseAudio on Linux, WASAPI on Windows later).
std::unique_ptr<AudioOutputs> createAudioOutputs();
std::unique_ptr<CuePlayer> createCuePlayer();
Recorder &processRecorder();

} // namespace quorvanta_win
