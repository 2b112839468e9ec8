#pragma once

#include "core/provider_container.h"
#include "core/timer_config.h"
#include "support/fake_clock.h"
#include "support/memory_preferences_store.h"

#include <QTemporaryDir>

#include <memory>

/// Two presenters, 30-second appeals with 10-second pauses, no questions: a short session for
/// the tests that drive a timer screen from outside its window.
inline TimerConfig shortSessionConfig(const QString &id, const QString &name)
{
    return TimerConfig{.id = id,
                       .name = name,
                       .tableSize = 2,
                       .appealTimeSec = 30,
                       .questionMode = QuestionMode::none,
                       .questionerCount = 1,
                       .timePerQuestionerSec = 60,
                       .questionerBufferTimeSec = 0,
                       .sharedQuestionTimeSec = 60,
                       .bufferTimeSec = 10,
                       .recordingEnabled = false};
}

/// What a timer screen reads, for a test on a fake clock: English preferences in memory, the
/// clock, and `config` saved in the configuration store. Current from construction on.
class TimerScreenServices
{
public:
    explicit TimerScreenServices(const TimerConfig &config);

    FakeClock &clock() { return *m_clock; }
    /// Where the screen's session records go: a folder of this object's own.
    QString sessionsFolder() const { return m_sessions.path(); }

private:
    std::shared_ptr<MemoryPreferencesStore> m_store = std::make_shared<MemoryPreferencesStore>();
    std::shared_ptr<FakeClock> m_clock = std::make_shared<FakeClock>();
    QTemporaryDir m_sessions;
    ProviderContainer m_container;
};
