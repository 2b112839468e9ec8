#pragma once

#include "core/clock.h"

#include <vector>

/// A clock that moves only when told to, and whose periodic timers fire only when told to.
class FakeClock final : public Clock
{
public:
    explicit FakeClock(qint64 startMicros = 1'700'000'000'000'000);
    ~FakeClock() override;

    qint64 nowMicros() const override { return m_now; }
    std::unique_ptr<PeriodicTimer> createPeriodicTimer(std::chrono::milliseconds interval,
                                                       std::function<void()> onTimeout) override;

    /// Moves the time by `micros` (negative moves it back) without firing anything.
    void advanceMicros(qint64 micros) { m_now += micros; }
    void advanceMs(qint64 ms) { advanceMicros(ms * 1000); }
    void setNowMicros(qint64 micros) { m_now = micros; }

    /// Fires every timer that is active now, once.
    void fireTimers();
    /// Advances by `ms` and fires the active timers: one tick that arrived `ms` after the last.
    void tick(qint64 ms = 100)
    {
        advanceMs(ms);
        fireTimers();
    }
    /// Number of timers currently active.
    int activeTimers() const;
    /// Milliseconds from now until the earliest active timer asked to be called: its interval
    /// after it was started or last fired, or the delay it was started with. -1 when none is
    /// active. The timers still fire only when told.
    qint64 nextTimeoutMs() const;

private:
    class Timer;
    friend class Timer;

    qint64 m_now;
    std::vector<Timer *> m_timers;
};
