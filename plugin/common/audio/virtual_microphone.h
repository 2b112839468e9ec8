#pragma once

#include <memory>
#include <string>

namespace quorvanta_win {

/// A virtual cable and the microphone it feeds: a sink the cues can be sent to, and a source
/// that hears exactly what that sink plays. Meeting apps in a browser list such a source as a
/// microphone, where they never offer a sink's monitor.
struct VirtualMicrophoneSpec {
    std::string sinkName;          // [A-Za-z0-9_-], checked by the caller
    std::string sinkDescription;   // plain text without quotes or backslashes
    std::string sourceName;        // [A-Za-z0-9_-]
    std::string sourceDescription; // plain text without quotes or backslashes
};

struct VirtualMicrophoneOutcome {
    enum class Status {
        ready,       // both exist now
        noServer,    // no sound server answered
        refused,     // the server would not create one of them; detail says why
        unsupported, // this platform has no such thing
    };
    Status status = Status::unsupported;
    bool created = false; // something had to be created (false: both were there already)
    std::string detail;
};

/// Sets up the cable and its microphone on the user's sound server, reusing what is there.
class VirtualMicrophones
{
public:
    virtual ~VirtualMicrophones() = default;
    virtual VirtualMicrophoneOutcome setUp(const VirtualMicrophoneSpec &spec) = 0;
};

/// The platform's implementation (the PulseAudio protocol on Linux, PipeWire included).
std::unique_ptr<VirtualMicrophones> createVirtualMicrophones();

} // namespace quorvanta_win
