#pragma once

#include "audio/capture_source.h"
#include "pulse_connection.h"

#include <string>
#include <vector>

namespace quorvanta_win::pulse {

/// A record stream in float32 at its source's own rate and channel count.
class PulseCaptureSource final : public CaptureSource
{
public:
    PulseCaptureSource(Connection &connection, StreamPtr stream, uint32_t rate, uint16_t channels);

    SampleKind sampleKind() const override { return SampleKind::float32; }
    uint32_t rate() const override { return m_rate; }
    uint16_t channels() const override { return m_channels; }
    void readAvailable(const std::function<void(const CapturePacket &)> &consume) override;

private:
    void deliver(const std::byte *data, size_t bytes,
                 const std::function<void(const CapturePacket &)> &consume);

    Connection &m_connection;
    StreamPtr m_stream;
    uint32_t m_rate;
    uint16_t m_channels;
    size_t m_frameBytes;
    std::vector<std::byte> m_partial; // the start of a frame split across two fragments
};

/// The recorder's streams: the default sink's monitor and the default source.
class PulseCaptureDevices final : public CaptureDevices
{
public:
    /// Nothing when the sound server cannot be reached.
    static std::unique_ptr<PulseCaptureDevices> connect();

    std::unique_ptr<CaptureSource> openLoopback() override;
    std::unique_ptr<CaptureSource> openMicrophone() override;
    /// Opens any source by name (special names included); a monitor is refused when
    /// `allowMonitor` is false.
    std::unique_ptr<CaptureSource> openSource(const std::string &name, bool allowMonitor);

private:
    explicit PulseCaptureDevices(std::unique_ptr<Connection> connection);

    std::unique_ptr<Connection> m_connection;
};

} // namespace quorvanta_win::pulse
