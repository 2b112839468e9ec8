#pragma once

#include <pulse/pulseaudio.h>

#include <chrono>
#include <functional>
#include <memory>

namespace quorvanta_win::pulse {

/// Frees a main loop.
struct MainloopDeleter {
    void operator()(pa_mainloop *loop) const { pa_mainloop_free(loop); }
};
/// Disconnects and releases a context.
struct ContextDeleter {
    void operator()(pa_context *context) const
    {
        pa_context_disconnect(context);
        pa_context_unref(context);
    }
};
/// Disconnects (when still connected) and releases a stream.
struct StreamDeleter {
    void operator()(pa_stream *stream) const
    {
        if (PA_STREAM_IS_GOOD(pa_stream_get_state(stream)))
            pa_stream_disconnect(stream);
        pa_stream_unref(stream);
    }
};
/// Releases our reference to an operation.
struct OperationDeleter {
    void operator()(pa_operation *operation) const { pa_operation_unref(operation); }
};

using MainloopPtr = std::unique_ptr<pa_mainloop, MainloopDeleter>;
using ContextPtr = std::unique_ptr<pa_context, ContextDeleter>;
using StreamPtr = std::unique_ptr<pa_stream, StreamDeleter>;
using OperationPtr = std::unique_ptr<pa_operation, OperationDeleter>;

/// How long any single exchange with the sound server may take before we give up on it.
inline constexpr std::chrono::milliseconds serverTimeout{2000};

/// A connection to the sound server whose main loop runs on the calling thread only.
class Connection
{
public:
    /// Connects without autospawning a server; nothing when it is not ready within the timeout.
    static std::unique_ptr<Connection> open(const char *clientName,
                                            std::chrono::milliseconds timeout = serverTimeout);

    pa_context *context() const { return m_context.get(); }
    bool isReady() const;

    /// Runs the main loop until `done` holds, the context fails or the time is up; false
    /// unless `done` held.
    bool runUntil(const std::function<bool()> &done,
                  std::chrono::milliseconds timeout = serverTimeout);
    /// Waits for an operation to complete; false on failure or timeout.
    bool wait(OperationPtr operation, std::chrono::milliseconds timeout = serverTimeout);
    /// Dispatches whatever is pending without blocking.
    void dispatchPending();

private:
    Connection() = default;

    MainloopPtr m_loop;
    ContextPtr m_context;
};

/// Waits until a stream is ready; false when it failed (an unknown device) or timed out.
bool waitForStream(Connection &connection, pa_stream *stream);

} // namespace quorvanta_win::pulse
