#pragma once

#include <pulse/pulseaudio.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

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
    /// When `abort` is given, every wait of this connection (this one included) gives up once
    /// the flag has been set for `abortGrace`; it is looked at every `abortPollInterval`. The
    /// grace lets a server that answers promptly finish what was started.
    static std::unique_ptr<Connection> open(const char *clientName,
                                            std::chrono::milliseconds timeout = serverTimeout,
                                            const std::atomic<bool> *abort = nullptr);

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
    /// Waits up to `timeout` for the server and dispatches what it sent: one poll, which
    /// returns as soon as anything arrives.
    void dispatchWithin(std::chrono::milliseconds timeout);
    /// Ends a poll that `dispatchWithin` is waiting in, or the next one; any thread may call it.
    void wakeUp();

    static constexpr std::chrono::milliseconds abortPollInterval{20};
    static constexpr std::chrono::milliseconds abortGrace{50};

private:
    Connection() = default;

    MainloopPtr m_loop;
    ContextPtr m_context;
    bool aborted();

    const std::atomic<bool> *m_abort = nullptr;
    std::optional<std::chrono::steady_clock::time_point> m_abortSeen;
};

/// Waits until a stream is ready; false when it failed (an unknown device) or timed out.
bool waitForStream(Connection &connection, pa_stream *stream);

} // namespace quorvanta_win::pulse
