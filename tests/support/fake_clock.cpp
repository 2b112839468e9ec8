/*
 * Keeps the time as a plain microsecond counter and calls timer handlers on demand, so tests never
 * wait for real time. Timers enter themselves in the clock's list and leave it when destroyed; the
 * clock does not own them, and either side may go first.
 */
#include "fake_clock.h"

#include <algorithm>

class FakeClock::Timer final : public PeriodicTimer
{
public:
    Timer(FakeClock *clock, std::chrono::milliseconds interval, std::function<void()> onTimeout)
        : m_clock(clock)
        , m_interval(interval)
        , m_onTimeout(std::move(onTimeout))
    {
        m_clock->m_timers.push_back(this);
    }
    ~Timer() override
    {
        // Null once the clock is gone, and then there is no list left to leave.
        if (m_clock) {
            std::erase(m_clock->m_timers, this);
        }
    }

    void start() override { startIn(m_interval); }
    void startIn(std::chrono::milliseconds delay) override
    {
        m_active = true;
        // Recorded for nextTimeoutMs() alone; firing does not look at it. A delay of 250 ms is due
        // at now + 250000.
        m_dueMicros = (m_clock ? m_clock->m_now : 0) + delay.count() * 1000;
    }
    void stop() override { m_active = false; }
    bool isActive() const override { return m_active; }
    qint64 dueMicros() const { return m_dueMicros; }

    void fire()
    {
        // Checked again here because an earlier handler in the same round may have stopped this
        // timer. The next due time is set before the callback, so a startIn() made inside the
        // handler has the last word.
        if (m_active) {
            m_dueMicros = (m_clock ? m_clock->m_now : 0) + m_interval.count() * 1000;
            m_onTimeout();
        }
    }
    void detach() { m_clock = nullptr; }

private:
    FakeClock *m_clock;
    std::chrono::milliseconds m_interval;
    std::function<void()> m_onTimeout;
    bool m_active = false;
    qint64 m_dueMicros = 0;
};

FakeClock::FakeClock(qint64 startMicros)
    : m_now(startMicros)
{}

FakeClock::~FakeClock()
{
    for (Timer *timer : m_timers) {
        timer->detach();
    }
}

std::unique_ptr<PeriodicTimer> FakeClock::createPeriodicTimer(std::chrono::milliseconds interval,
                                                              std::function<void()> onTimeout)
{
    return std::make_unique<Timer>(this, interval, std::move(onTimeout));
}

void FakeClock::fireTimers()
{
    // A handler may start or stop timers; fire only those that were active when the tick came.
    std::vector<Timer *> due;
    std::copy_if(m_timers.begin(), m_timers.end(), std::back_inserter(due),
                 [](const Timer *t) { return t->isActive(); });
    for (Timer *timer : due) {
        // A handler may also destroy other timers. The pointer is only compared until it is found
        // in the list again.
        if (std::find(m_timers.begin(), m_timers.end(), timer) != m_timers.end()) {
            timer->fire();
        }
    }
}

int FakeClock::activeTimers() const
{
    return int(std::count_if(m_timers.begin(), m_timers.end(),
                             [](const Timer *t) { return t->isActive(); }));
}

qint64 FakeClock::nextTimeoutMs() const
{
    qint64 due = -1;
    for (const Timer *timer : m_timers) {
        if (timer->isActive() && (due < 0 || timer->dueMicros() < due)) {
            due = timer->dueMicros();
        }
    }
    // Rounds up so that advancing by the result reaches the due time: 1500 µs ahead gives (1500 +
    // 999) / 1000 = 2 ms. An overdue timer gives 0, which keeps -1 free for "none active".
    return due < 0 ? -1 : std::max<qint64>(0, (due - m_now + 999) / 1000);
}
