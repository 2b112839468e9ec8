/*
 * Turns PulseAudio's asynchronous calls into blocking ones with a time limit. The open call builds
 * the main loop, then the context on it, and waits for readiness through runUntil(), which wait()
 * and waitForStream() use too. The loop advances only while one of these methods turns it, so
 * callbacks run inside them on the caller's thread. The two dispatch methods serve periodic passes
 * and do not look at the abort flag.
 */
#include "pulse_connection.h"

#include <algorithm>
#include <thread>

namespace quorvanta_win::pulse {

std::unique_ptr<Connection> Connection::open(const char *clientName,
                                             std::chrono::milliseconds timeout,
                                             const std::atomic<bool> *abort)
{
    std::unique_ptr<Connection> connection(new Connection);
    connection->m_abort = abort;
    connection->m_loop.reset(pa_mainloop_new());
    if (!connection->m_loop)
        return nullptr;
    connection->m_context.reset(
        pa_context_new(pa_mainloop_get_api(connection->m_loop.get()), clientName));
    if (!connection->m_context)
        return nullptr;
    if (pa_context_connect(connection->context(), nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        return nullptr;
    pa_context *context = connection->context();
    // The result is not needed: the predicate also ends on a failed context, so isReady() below
    // tells success from failure.
    connection->runUntil(
        [context] {
            const pa_context_state_t state = pa_context_get_state(context);
            return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
        },
        timeout);
    if (!connection->isReady())
        return nullptr;
    return connection;
}

bool Connection::isReady() const
{
    return pa_context_get_state(m_context.get()) == PA_CONTEXT_READY;
}

bool Connection::runUntil(const std::function<bool()> &done, std::chrono::milliseconds timeout)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + timeout;
    // The predicate is tested before the deadline, so a condition met by the last dispatch still
    // counts as success.
    while (!done()) {
        if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(m_context.get())))
            return false;
        if (aborted())
            return false;
        auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now());
        // A negative timeout would make the poll below wait without limit, so a spent deadline
        // must return here.
        if (left.count() <= 0)
            return false;
        // Every wait is bounded, so a server that stops answering cannot hang the caller, and
        // one that may be abandoned wakes up often enough to notice.
        if (m_abort)
            left = std::min<std::chrono::microseconds>(left, abortPollInterval);
        if (pa_mainloop_prepare(m_loop.get(), static_cast<int>(left.count())) < 0 ||
            pa_mainloop_poll(m_loop.get()) < 0 || pa_mainloop_dispatch(m_loop.get()) < 0)
            return false;
    }
    return true;
}

bool Connection::aborted()
{
    if (!m_abort || !m_abort->load())
        return false;
    const auto now = std::chrono::steady_clock::now();
    // The grace runs from the first time the flag is noticed, and that moment is kept for the
    // whole connection. If one wait sees it at 0 ms, another wait begun at 60 ms gives up on its
    // first unfinished check, since the 50 ms are over.
    if (!m_abortSeen)
        m_abortSeen = now;
    return now - *m_abortSeen >= abortGrace;
}

bool Connection::wait(OperationPtr operation, std::chrono::milliseconds timeout)
{
    if (!operation)
        return false;
    pa_operation *op = operation.get();
    const bool finished =
        runUntil([op] { return pa_operation_get_state(op) != PA_OPERATION_RUNNING; }, timeout);
    // Cancelling keeps a late answer from calling back with userdata that is gone, such as the
    // SourceLookup local to openSource().
    if (!finished)
        pa_operation_cancel(op);
    // An operation can also stop running because it was cancelled, for instance when its context
    // disconnects, so only DONE is success.
    return finished && pa_operation_get_state(op) == PA_OPERATION_DONE;
}

void Connection::dispatchPending()
{
    // Bounded: a busy server must not keep the recorder's poll pass from ending.
    pa_mainloop_iterate(m_loop.get(), 0, nullptr);
}

void Connection::dispatchWithin(std::chrono::milliseconds timeout)
{
    // The poll takes microseconds: a period of 20 ms becomes 20000.
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(timeout).count();
    if (pa_mainloop_prepare(m_loop.get(), static_cast<int>(micros)) < 0 ||
        pa_mainloop_poll(m_loop.get()) < 0 || pa_mainloop_dispatch(m_loop.get()) < 0) {
        // A connection that failed: keep the pass period without it.
        std::this_thread::sleep_for(timeout);
    }
}

void Connection::wakeUp()
{
    pa_mainloop_wakeup(m_loop.get());
}

bool waitForStream(Connection &connection, pa_stream *stream)
{
    // The wait also ends when the stream fails or time runs out, so the state read afterwards
    // gives the answer.
    connection.runUntil([stream] {
        const pa_stream_state_t state = pa_stream_get_state(stream);
        return state == PA_STREAM_READY || !PA_STREAM_IS_GOOD(state);
    });
    return pa_stream_get_state(stream) == PA_STREAM_READY;
}

} // namespace quorvanta_win::pulse
