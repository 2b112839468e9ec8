#include "pulse_outputs.h"

#include "pulse_connection.h"

#include <algorithm>

namespace quorvanta_win::pulse {
namespace {

struct Listing {
    std::string defaultSink;
    std::vector<AudioOutputInfo> outputs;
    bool sinksDone = false;
    bool sinksFailed = false;
};

void onServerInfo(pa_context *, const pa_server_info *info, void *userdata)
{
    auto *listing = static_cast<Listing *>(userdata);
    if (info && info->default_sink_name)
        listing->defaultSink = info->default_sink_name;
}

void onSinkInfo(pa_context *, const pa_sink_info *info, int eol, void *userdata)
{
    auto *listing = static_cast<Listing *>(userdata);
    if (eol != 0) {
        listing->sinksDone = true;
        listing->sinksFailed = eol < 0;
        return;
    }
    if (!info || !info->name || !*info->name)
        return;
    AudioOutputInfo output;
    output.id = info->name;
    output.name = info->description ? info->description : "";
    listing->outputs.push_back(std::move(output));
}

} // namespace

std::vector<AudioOutputInfo> PulseAudioOutputs::list()
{
    // The whole listing shares one budget: the platform thread waits for it, and a server that
    // does not answer must not hold the window for seconds.
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + listTimeout;
    const auto left = [deadline] {
        return std::max(
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()),
            std::chrono::milliseconds(0));
    };
    Listing listing; // declared first: it must outlive every callback of the connection
    auto connection = Connection::open("quorvanta outputs", listTimeout);
    if (!connection)
        return {};
    // Without a default the list is still useful; every entry is then not the default.
    connection->wait(
        OperationPtr(pa_context_get_server_info(connection->context(), onServerInfo, &listing)),
        left());
    if (!connection->wait(OperationPtr(pa_context_get_sink_info_list(connection->context(),
                                                                     onSinkInfo, &listing)),
                          left()) ||
        listing.sinksFailed)
        return {};
    for (AudioOutputInfo &output : listing.outputs)
        output.isDefault = !listing.defaultSink.empty() && output.id == listing.defaultSink;
    return listing.outputs;
}

} // namespace quorvanta_win::pulse
