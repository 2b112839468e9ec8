#pragma once

#include "core/provider_container.h"

#include <QtGlobal>

#include <chrono>
#include <functional>
#include <memory>

/// A repeating "recompute now" signal. It carries no time: readers ask the Clock.
class PeriodicTimer
{
public:
    virtual ~PeriodicTimer() = default;

    /// Starts, or restarts from now, calling the handler once per interval.
    virtual void start() = 0;
    /// Starts, or restarts, with the next call `delay` from now; the calls after it come once per
    /// interval again, unless the handler sets another delay.
    virtual void startIn(std::chrono::milliseconds delay) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
};

/// The only source of time for the application logic, replaceable in tests.
class Clock
{
public:
    virtual ~Clock() = default;

    /// Wall-clock time in microseconds since the Unix epoch. May jump either way.
    virtual qint64 nowMicros() const = 0;

    /// A stopped periodic timer that calls `onTimeout` on the calling thread's event loop.
    virtual std::unique_ptr<PeriodicTimer> createPeriodicTimer(std::chrono::milliseconds interval,
                                                               std::function<void()> onTimeout) = 0;
};

/// The system's wall clock at microsecond resolution, with precise Qt timers.
class SystemClock final : public Clock
{
public:
    qint64 nowMicros() const override;
    std::unique_ptr<PeriodicTimer> createPeriodicTimer(std::chrono::milliseconds interval,
                                                       std::function<void()> onTimeout) override;
};

/// The time source of every timer; the system clock unless overridden.
extern const Provider<Clock> clockProvider;
