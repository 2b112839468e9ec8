#include "fake_clock.h"

#include <algorithm>

class FakeClock::Timer final : public PeriodicTimer
{
public:
    Timer(FakeClock *clock, std::function<void()> onTimeout)
        : m_clock(clock)
        , m_onTimeout(std::move(onTimeout))
    {
        m_clock->m_timers.push_back(this);
    }
    ~Timer() override
    {
        if (m_clock) {
            std::erase(m_clock->m_timers, this);
        }
    }

    void start() override { m_active = true; }
    void stop() override { m_active = false; }
    bool isActive() const override { return m_active; }

    void fire()
    {
        if (m_active) {
            m_onTimeout();
        }
    }
    void detach() { m_clock = nullptr; }

private:
    FakeClock *m_clock;
    std::function<void()> m_onTimeout;
    bool m_active = false;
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

std::unique_ptr<PeriodicTimer> FakeClock::createPeriodicTimer(std::chrono::milliseconds,
                                                              std::function<void()> onTimeout)
{
    return std::make_unique<Timer>(this, std::move(onTimeout));
}

void FakeClock::fireTimers()
{
    // A handler may start or stop timers; fire only those that were active when the tick came.
    std::vector<Timer *> due;
    std::copy_if(m_timers.begin(), m_timers.end(), std::back_inserter(due),
                 [](const Timer *t) { return t->isActive(); });
    for (Timer *timer : due) {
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
