/*
 * Lets a test script the answers of the outside parts and see what they were asked. Answers are
 * plain fields set before the call. Requests are recorded in the fake itself for the recorder and
 * the microphones, but through pointers for the camera and the cue player, so those records can
 * outlive the fake. A null pointer there turns the recording off.
 */
#pragma once

// Fakes for the plug-in's outside parts, for tests of the dispatch logic.

#include "quorvanta_win_plugin.h"

#include <string>
#include <utility>
#include <vector>

namespace quorvanta_win::testing {

struct FakeCamera final : VirtualCamera {
    bool supported = false;
    bool startSucceeds = true;
    std::uint32_t failure = 0;
    std::vector<std::u16string> *started = nullptr;
    int *removed = nullptr;

    bool isSupported() override { return supported; }
    bool start(const std::u16string &name, std::uint32_t &status) override
    {
        // Recorded before the outcome is given, so a start that fails still counts as requested.
        if (started)
            started->push_back(name);
        status = failure;
        return startSucceeds;
    }
    void remove() override
    {
        if (removed)
            ++*removed;
    }
};

struct FakeOutputs final : AudioOutputs {
    std::vector<AudioOutputInfo> outputs;
    std::vector<AudioOutputInfo> list() override { return outputs; }
};

struct FakeCuePlayer final : CuePlayer {
    bool threadStarts = true;
    std::vector<std::pair<std::string, std::string>> *played = nullptr;
    bool play(const std::string &path, const std::string &deviceId) override
    {
        if (played)
            played->emplace_back(path, deviceId);
        return threadStarts;
    }
};

struct FakeRecorder final : Recorder {
    RecorderStart next = RecorderStart::started;
    std::vector<std::pair<std::string, bool>> starts;
    RecordResult last;
    RecorderStart start(const std::string &path, bool withMic) override
    {
        starts.emplace_back(path, withMic);
        return next;
    }
    // Returns the scripted result whether or not a start came before.
    RecordResult stop() override { return last; }
};

struct FakeMicrophones final : VirtualMicrophones {
    VirtualMicrophoneOutcome next;
    std::vector<VirtualMicrophoneSpec> requests;
    VirtualMicrophoneOutcome setUp(const VirtualMicrophoneSpec &spec) override
    {
        requests.push_back(spec);
        return next;
    }
};

} // namespace quorvanta_win::testing
