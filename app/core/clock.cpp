/*
 * Supplies wall-clock time and repeating timers built on QTimer. The clock hands out a stopped
 * timer; its owner starts it, and the handler then runs from the event loop until the timer is
 * stopped or destroyed. A one-off delay temporarily replaces the QTimer's own interval, and the
 * timeout handler puts the regular one back.
 */
#include "clock.h"

#include <QTimer>

namespace {

class QtPeriodicTimer final : public PeriodicTimer
{
public:
    QtPeriodicTimer(std::chrono::milliseconds interval, std::function<void()> onTimeout)
        : m_interval(interval)
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(interval);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer,
                         [this, onTimeout = std::move(onTimeout)] {
                             // After a one-off delay the timer repeats at its interval again;
                             // the handler may set another delay.
                             if (m_timer.intervalAsDuration() != m_interval) {
                                 m_timer.setInterval(m_interval);
                             }
                             // Called last, so that a delay the handler sets through startIn() is
                             // not overwritten by the reset above.
                             onTimeout();
                         });
    }

    // Passing the interval also undoes a delay left by startIn(); a plain start() would keep that
    // delay.
    void start() override { m_timer.start(m_interval); }
    void startIn(std::chrono::milliseconds delay) override { m_timer.start(delay); }
    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }

private:
    std::chrono::milliseconds m_interval;
    QTimer m_timer;
};

} // namespace

qint64 SystemClock::nowMicros() const
{
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

std::unique_ptr<PeriodicTimer> SystemClock::createPeriodicTimer(std::chrono::milliseconds interval,
                                                                std::function<void()> onTimeout)
{
    return std::make_unique<QtPeriodicTimer>(interval, std::move(onTimeout));
}

const Provider<Clock> clockProvider("clockProvider", [](ProviderContainer &) {
    return std::make_shared<SystemClock>();
});
