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
    /// Streams of one connection share its main loop: only one of them (`dispatches`) runs it
    /// on each read, so a poll pass talks to the server once, not once per stream.
    PulseCaptureSource(Connection &connection, StreamPtr stream, uint32_t rate, uint16_t channels,
                       bool dispatches = true);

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
    bool m_dispatches;
    std::vector<std::byte> m_partial; // the start of a frame split across two fragments
};

/// The recorder's streams: the default sink's monitor and the default source.
class PulseCaptureDevices final : public CaptureDevices
{
public:
    /// Nothing when the sound server cannot be reached. Once `stop` is set (when given), the
    /// connection and every stream still being opened give up within a few tens of ms.
    static std::unique_ptr<PulseCaptureDevices> connect(const std::atomic<bool> *stop = nullptr);

    std::unique_ptr<CaptureSource> openLoopback() override;
    std::unique_ptr<CaptureSource> openMicrophone() override;
    /// Waits in the connection's poll, so that a pass costs one wake-up, not a sleep and a poll.
    void waitForData(std::chrono::milliseconds period) override;
    void wake() override;
    /// Opens any source by name (special names included); a monitor is refused when
    /// `allowMonitor` is false.
    std::unique_ptr<CaptureSource> openSource(const std::string &name, bool allowMonitor,
                                              bool dispatches = true);

private:
    explicit PulseCaptureDevices(std::unique_ptr<Connection> connection);

    std::unique_ptr<Connection> m_connection;
};

} // namespace quorvanta_win::pulse
