#pragma once

// A hand-run event loop and a synchronous caller for channel tests.

#include "quorvanta/embedding/codec.h"
#include "quorvanta/embedding/host_messenger.h"

#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace quorvanta::embedding::testing {

/// Collects posted tasks; nothing runs until the test says so.
class PostQueue
{
public:
    PostFunction poster()
    {
        return [this](std::function<void()> task) { m_tasks.push_back(std::move(task)); };
    }

    std::size_t size() const { return m_tasks.size(); }

    bool runOne()
    {
        if (m_tasks.empty())
            return false;
        auto task = std::move(m_tasks.front());
        m_tasks.pop_front();
        task();
        return true;
    }

    void runAll()
    {
        while (runOne()) {
        }
    }

private:
    std::deque<std::function<void()>> m_tasks;
};

/// Sends one call and runs the queue until its reply has arrived; fails the test if it never
/// does or arrives twice.
inline MethodReply callMethod(HostMessenger &messenger, PostQueue &queue,
                              const std::string &channel, const std::string &method,
                              const Value &arguments = Value())
{
    int replies = 0;
    std::vector<std::uint8_t> bytes;
    messenger.send(channel, encodeMethodCall(method, arguments), [&](std::vector<std::uint8_t> r) {
        ++replies;
        bytes = std::move(r);
    });
    queue.runAll();
    if (replies != 1)
        throw std::runtime_error("expected exactly one reply, got " + std::to_string(replies));
    MethodReply reply;
    if (decodeMethodReply(bytes, reply) != DecodeError::none)
        throw std::runtime_error("undecodable reply");
    return reply;
}

} // namespace quorvanta::embedding::testing
