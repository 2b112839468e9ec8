/*
 * Sets up a virtual microphone on the sound server from two modules: a null sink that takes the
 * played sound, and a source that remaps the sink's monitor so that it can be recorded. setUp
 * lists the existing sinks and sources by name, then loads just what is absent, so a repeated call
 * finds both and changes nothing. Listings and loads run as asynchronous operations whose
 * callbacks fill local structs while the connection waits. One deadline is shared by the steps,
 * each getting what the earlier ones left.
 */
#include "pulse_virtual_microphone.h"

#include "pulse_connection.h"

#include <algorithm>
#include <set>

namespace quorvanta_win::pulse {
namespace {

struct Names {
    std::set<std::string> names;
    bool done = false;
    bool failed = false;
};

// PulseAudio calls this once per entry with eol 0, then once more with a positive eol at the end
// or a negative one on error. That last call carries no entry, so it must return before info is
// read.
template<class Info>
void collect(pa_context *, const Info *info, int eol, void *userdata)
{
    auto *names = static_cast<Names *>(userdata);
    if (eol != 0) {
        names->done = true;
        names->failed = eol < 0;
        return;
    }
    if (info && info->name)
        names->names.insert(info->name);
}

// The index starts as invalid, so a load that never reported an index reads as refused.
struct Loaded {
    uint32_t index = PA_INVALID_INDEX;
};

void onLoaded(pa_context *, uint32_t index, void *userdata)
{
    static_cast<Loaded *>(userdata)->index = index;
}

using Clock = std::chrono::steady_clock;

// Time left before the deadline, never negative. With a 900 ms budget, a step that begins 300 ms
// in may wait 600 ms, and one that begins after 950 ms gets 0.
std::chrono::milliseconds until(Clock::time_point deadline)
{
    return std::max(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()),
                    std::chrono::milliseconds(0));
}

// Loads a module; the server's reason when it will not.
bool load(Connection &connection, const char *module, const std::string &arguments,
          Clock::time_point deadline, std::string &reason)
{
    Loaded loaded;
    if (!connection.wait(OperationPtr(pa_context_load_module(connection.context(), module,
                                                             arguments.c_str(), onLoaded, &loaded)),
                         until(deadline))) {
        reason = "no answer to loading " + std::string(module);
        return false;
    }
    if (loaded.index == PA_INVALID_INDEX) {
        // The error belongs to the context and a later operation may replace it, so it is turned
        // into text here.
        reason = std::string(module) + ": " + pa_strerror(pa_context_errno(connection.context()));
        return false;
    }
    return true;
}

} // namespace

VirtualMicrophoneOutcome PulseVirtualMicrophones::setUp(const VirtualMicrophoneSpec &spec)
{
    using Status = VirtualMicrophoneOutcome::Status;
    const auto deadline = Clock::now() + setUpTimeout;
    Names sinks; // declared before the connection: they must outlive its callbacks
    Names sources;
    auto connection = Connection::open("quorvanta virtual microphone", setUpTimeout);
    if (!connection)
        return {Status::noServer, false, {}};
    // Both listings must be complete before anything is loaded: a name lost from a partial list
    // would look absent and its device would be loaded a second time.
    if (!connection->wait(OperationPtr(pa_context_get_sink_info_list(
                              connection->context(), collect<pa_sink_info>, &sinks)),
                          until(deadline)) ||
        sinks.failed ||
        !connection->wait(OperationPtr(pa_context_get_source_info_list(
                              connection->context(), collect<pa_source_info>, &sources)),
                          until(deadline)) ||
        sources.failed)
        return {Status::noServer, false, {}};

    VirtualMicrophoneOutcome outcome{Status::ready, false, {}};
    if (!sinks.names.contains(spec.sinkName)) {
        // The names and descriptions were checked: no blank, quote or backslash can reach the
        // module's argument parser from them.
        const std::string arguments = "sink_name=" + spec.sinkName +
                                      " sink_properties='device.description=\"" +
                                      spec.sinkDescription + "\"'";
        // Without rewinds an idle cable delivers the cues at once rather than in lumps; servers
        // that do not know the option get the plain sink.
        std::string reason;
        if (!load(*connection, "module-null-sink", arguments + " norewinds=1", deadline, reason) &&
            !load(*connection, "module-null-sink", arguments, deadline, reason))
            return {Status::refused, false, reason};
        outcome.created = true;
    }
    // The sink has to exist by now, because the source records from its monitor, which the server
    // names after it: a sink "cable" gives master=cable.monitor.
    if (!sources.names.contains(spec.sourceName)) {
        const std::string arguments =
            "master=" + spec.sinkName + ".monitor source_name=" + spec.sourceName +
            " source_properties='device.description=\"" + spec.sourceDescription + "\"'";
        std::string reason;
        // A refusal here still reports through created whether this call had just loaded the sink.
        if (!load(*connection, "module-remap-source", arguments, deadline, reason))
            return {Status::refused, outcome.created, reason};
        outcome.created = true;
    }
    return outcome;
}

} // namespace quorvanta_win::pulse

namespace quorvanta_win {

std::unique_ptr<VirtualMicrophones> createVirtualMicrophones()
{
    return std::make_unique<pulse::PulseVirtualMicrophones>();
}

} // namespace quorvanta_win
