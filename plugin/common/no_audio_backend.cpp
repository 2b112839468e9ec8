// Used only when the plug-in is built without an audio backend: no outputs, and cues and
// recordings are refused outright rather than faked.

#include "audio/audio_backend.h"
#include "audio/virtual_microphone.h"

namespace quorvanta_win {

namespace {

class NoOutputs final : public AudioOutputs
{
public:
    std::vector<AudioOutputInfo> list() override { return {}; }
};

class RefusingCuePlayer final : public CuePlayer
{
public:
    bool play(const std::string &, const std::string &) override { return false; }
};

class RefusingRecorder final : public Recorder
{
public:
    RecorderStart start(const std::string &, bool) override { return RecorderStart::failed; }
    RecordResult stop() override { return {}; }
};

class NoVirtualMicrophones final : public VirtualMicrophones
{
public:
    VirtualMicrophoneOutcome setUp(const VirtualMicrophoneSpec &) override { return {}; }
};

} // namespace

std::unique_ptr<VirtualMicrophones> createVirtualMicrophones()
{
    return std::make_unique<NoVirtualMicrophones>();
}

std::unique_ptr<AudioOutputs> createAudioOutputs()
{
    return std::make_unique<NoOutputs>();
}

std::unique_ptr<CuePlayer> createCuePlayer()
{
    return std::make_unique<RefusingCuePlayer>();
}

Recorder &processRecorder()
{
    static RefusingRecorder recorder;
    return recorder;
}

} // namespace quorvanta_win
