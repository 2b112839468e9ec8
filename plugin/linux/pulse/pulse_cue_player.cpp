#include "pulse_cue_player.h"

#include "audio/utf8_path.h"
#include "pulse_connection.h"

#include <algorithm>

namespace quorvanta_win::pulse {
namespace {

// Short target buffer: with the server's default a short cue stays silent until drained.
constexpr pa_usec_t cueTargetLatencyUsec = 30 * 1000;

std::optional<pa_sample_format_t> sampleFormat(const WavFormat &format)
{
    if (format.formatTag == wavFormatFloat && format.bitsPerSample == 32)
        return PA_SAMPLE_FLOAT32LE;
    if (format.formatTag != wavFormatPcm)
        return std::nullopt;
    switch (format.bitsPerSample) {
    case 8:
        return PA_SAMPLE_U8;
    case 16:
        return PA_SAMPLE_S16LE;
    case 24:
        return PA_SAMPLE_S24LE;
    case 32:
        return PA_SAMPLE_S32LE;
    default:
        return std::nullopt;
    }
}

} // namespace

std::optional<pa_sample_spec> cueSampleSpec(const WavFormat &format)
{
    const auto sampleFormatValue = sampleFormat(format);
    if (!sampleFormatValue)
        return std::nullopt;
    pa_sample_spec spec;
    spec.format = *sampleFormatValue;
    spec.rate = format.samplesPerSec;
    spec.channels = static_cast<uint8_t>(std::min<uint16_t>(format.channels, 255));
    if (format.channels > PA_CHANNELS_MAX || !pa_sample_spec_valid(&spec))
        return std::nullopt;
    // The server takes frames of exactly this size; any other alignment would garble the cue.
    if (pa_frame_size(&spec) != format.blockAlign)
        return std::nullopt;
    return spec;
}

void playCueNow(const std::string &path, const std::string &deviceId)
{
    const auto file = pathFromUtf8(path);
    if (!file)
        return;
    const auto cue = loadWavCue(*file);
    if (!cue)
        return;
    const auto spec = cueSampleSpec(cue->format);
    if (!spec)
        return;
    auto connection = Connection::open("quorvanta cue");
    if (!connection)
        return;

    pa_channel_map map;
    pa_channel_map_init_extend(&map, spec->channels, PA_CHANNEL_MAP_WAVEEX);
    StreamPtr stream(pa_stream_new(connection->context(), "cue", &*spec, &map));
    if (!stream)
        return;
    pa_buffer_attr attr;
    attr.maxlength = static_cast<uint32_t>(-1);
    attr.tlength = static_cast<uint32_t>(pa_usec_to_bytes(cueTargetLatencyUsec, &*spec));
    attr.prebuf = static_cast<uint32_t>(-1);
    attr.minreq = static_cast<uint32_t>(-1);
    attr.fragsize = static_cast<uint32_t>(-1);
    const char *device = deviceId.empty() ? nullptr : deviceId.c_str();
    if (pa_stream_connect_playback(stream.get(), device, &attr, PA_STREAM_ADJUST_LATENCY, nullptr,
                                   nullptr) < 0)
        return;
    if (!waitForStream(*connection, stream.get()))
        return; // an unknown device lands here: nothing plays

    pa_stream *s = stream.get();
    // The first write hands over as much of the cue as the server's buffer safely holds: the
    // small target buffer keeps the start quick, and a busy machine cannot starve the rest of
    // a typical cue. Anything longer follows as the server asks for it.
    const pa_buffer_attr *actual = pa_stream_get_buffer_attr(s);
    size_t upFront = actual ? actual->maxlength / 2 : 0;
    const std::vector<uint8_t> &data = cue->data;
    size_t offset = 0;
    while (offset < data.size()) {
        const bool writable = connection->runUntil([s] {
            return pa_stream_get_state(s) != PA_STREAM_READY || pa_stream_writable_size(s) > 0;
        });
        if (!writable || pa_stream_get_state(s) != PA_STREAM_READY)
            return;
        size_t n = std::min(std::max(pa_stream_writable_size(s), upFront), data.size() - offset);
        upFront = 0;
        n -= n % cue->format.blockAlign;
        if (n == 0)
            n = std::min<size_t>(cue->format.blockAlign, data.size() - offset);
        if (pa_stream_write(s, data.data() + offset, n, nullptr, 0, PA_SEEK_RELATIVE) < 0)
            return;
        offset += n;
    }
    // Draining also starts a cue shorter than the prebuffer; the wait is bounded.
    connection->wait(OperationPtr(pa_stream_drain(s, nullptr, nullptr)));
}

PulseCuePlayer::PulseCuePlayer(ThreadSpawner spawn)
    : m_spawn(std::move(spawn))
{}

bool PulseCuePlayer::play(const std::string &path, const std::string &deviceId)
{
    try {
        std::thread worker = m_spawn([path, deviceId] {
            try {
                playCueNow(path, deviceId);
            } catch (...) {
                // out of memory and the like: the cue is dropped, like any other failure
            }
        });
        if (!worker.joinable())
            return false;
        worker.detach();
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace quorvanta_win::pulse
