#include "pulse_capture.h"

#include "audio/recorder_core.h"

#include <algorithm>
#include <cstring>

namespace quorvanta_win::pulse {
namespace {

// The fragment the server hands each stream over in. With the server's default a read would
// wait about two seconds; every fragment costs a wake-up of the worker (and of the server), so
// it is as long as the recorder allows: a side may trail the clock by the recorder's lag
// allowance before silence stands in for it, and a fragment of a quarter of that leaves room
// for the server's own delay. The streams' one-second buffers take the slack.
constexpr pa_usec_t captureFragmentUsec = 50 * 1000;
static_assert(captureFragmentUsec * 4 <= RecordingSession::lagAllowance * 1'000'000);

struct SourceLookup {
    bool found = false;
    bool done = false;
    std::string name;
    pa_sample_spec spec{};
    pa_channel_map map{};
    bool isMonitor = false;
};

void onSourceInfo(pa_context *, const pa_source_info *info, int eol, void *userdata)
{
    auto *lookup = static_cast<SourceLookup *>(userdata);
    if (eol != 0) {
        lookup->done = true;
        return;
    }
    if (!info || !info->name)
        return;
    lookup->found = true;
    lookup->name = info->name;
    lookup->spec = info->sample_spec;
    lookup->map = info->channel_map;
    lookup->isMonitor = info->monitor_of_sink != PA_INVALID_INDEX;
}

} // namespace

PulseCaptureSource::PulseCaptureSource(Connection &connection, StreamPtr stream, uint32_t rate,
                                       uint16_t channels, bool dispatches)
    : m_connection(connection)
    , m_stream(std::move(stream))
    , m_rate(rate)
    , m_channels(channels)
    , m_frameBytes(size_t{channels} * sizeof(float))
    , m_dispatches(dispatches)
{}

void PulseCaptureSource::readAvailable(const std::function<void(const CapturePacket &)> &consume)
{
    if (m_dispatches)
        m_connection.dispatchPending();
    pa_stream *stream = m_stream.get();
    // Every call into the library costs a system call (its fork check), so the readable size
    // also stands for the state: it is -1 for a stream that is no longer ready, and the
    // recorder's gap filling then keeps the timeline.
    for (size_t readable = pa_stream_readable_size(stream);
         readable > 0 && readable != static_cast<size_t>(-1);
         readable = pa_stream_readable_size(stream)) {
        const void *data = nullptr;
        size_t bytes = 0;
        if (pa_stream_peek(stream, &data, &bytes) < 0 || bytes == 0)
            return;
        if (data) {
            deliver(static_cast<const std::byte *>(data), bytes, consume);
        } else {
            // A hole in the stream: the server had nothing for this span.
            m_partial.clear();
            CapturePacket packet;
            packet.frames = static_cast<uint32_t>(bytes / m_frameBytes);
            packet.silent = true;
            if (packet.frames > 0)
                consume(packet);
        }
        if (pa_stream_drop(stream) < 0)
            return;
    }
}

void PulseCaptureSource::deliver(const std::byte *data, size_t bytes,
                                 const std::function<void(const CapturePacket &)> &consume)
{
    if (!m_partial.empty()) {
        const size_t take = std::min(m_frameBytes - m_partial.size(), bytes);
        m_partial.insert(m_partial.end(), data, data + take);
        data += take;
        bytes -= take;
        if (m_partial.size() < m_frameBytes)
            return;
        consume(CapturePacket{m_partial.data(), 1, false});
        m_partial.clear();
    }
    const size_t frames = bytes / m_frameBytes;
    if (frames > 0)
        consume(CapturePacket{data, static_cast<uint32_t>(frames), false});
    const size_t used = frames * m_frameBytes;
    m_partial.assign(data + used, data + bytes);
}

PulseCaptureDevices::PulseCaptureDevices(std::unique_ptr<Connection> connection)
    : m_connection(std::move(connection))
{}

std::unique_ptr<PulseCaptureDevices> PulseCaptureDevices::connect(const std::atomic<bool> *stop)
{
    auto connection = Connection::open("quorvanta recorder", serverTimeout, stop);
    if (!connection)
        return nullptr;
    return std::unique_ptr<PulseCaptureDevices>(new PulseCaptureDevices(std::move(connection)));
}

std::unique_ptr<CaptureSource> PulseCaptureDevices::openLoopback()
{
    return openSource("@DEFAULT_MONITOR@", true, false);
}

std::unique_ptr<CaptureSource> PulseCaptureDevices::openMicrophone()
{
    // Without a real microphone the server's default source falls back to a monitor; recording
    // it as the microphone would put the other side into the file twice.
    return openSource("@DEFAULT_SOURCE@", false, false);
}

void PulseCaptureDevices::waitForData(std::chrono::milliseconds period)
{
    m_connection->dispatchWithin(period);
}

void PulseCaptureDevices::wake()
{
    m_connection->wakeUp();
}

std::unique_ptr<CaptureSource> PulseCaptureDevices::openSource(const std::string &name,
                                                               bool allowMonitor, bool dispatches)
{
    // Resolve the name once: the devices are chosen when the recording starts and stay.
    SourceLookup lookup;
    if (!m_connection->wait(OperationPtr(pa_context_get_source_info_by_name(
            m_connection->context(), name.c_str(), onSourceInfo, &lookup))) ||
        !lookup.found)
        return nullptr;
    if (lookup.isMonitor && !allowMonitor)
        return nullptr;

    pa_sample_spec spec;
    spec.format = PA_SAMPLE_FLOAT32LE;
    spec.rate = lookup.spec.rate;
    spec.channels = lookup.spec.channels;
    if (!pa_sample_spec_valid(&spec))
        return nullptr;
    const pa_channel_map *map =
        pa_channel_map_compatible(&lookup.map, &spec) ? &lookup.map : nullptr;
    StreamPtr stream(pa_stream_new(m_connection->context(), "meeting audio", &spec, map));
    if (!stream)
        return nullptr;
    pa_buffer_attr attr;
    attr.maxlength = static_cast<uint32_t>(-1);
    attr.tlength = static_cast<uint32_t>(-1);
    attr.prebuf = static_cast<uint32_t>(-1);
    attr.minreq = static_cast<uint32_t>(-1);
    attr.fragsize = static_cast<uint32_t>(pa_usec_to_bytes(captureFragmentUsec, &spec));
    const auto flags =
        static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_DONT_MOVE);
    if (pa_stream_connect_record(stream.get(), lookup.name.c_str(), &attr, flags) < 0)
        return nullptr;
    if (!waitForStream(*m_connection, stream.get()))
        return nullptr;
    return std::make_unique<PulseCaptureSource>(*m_connection, std::move(stream), spec.rate,
                                                spec.channels, dispatches);
}

} // namespace quorvanta_win::pulse
