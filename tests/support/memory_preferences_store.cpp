/*
 * Holds preferences in a hash: a change is visible to readers at once, and only the report of its
 * outcome is delayed.
 */
#include "memory_preferences_store.h"

#include <QCoro/QCoroTimer>

std::optional<QString> MemoryPreferencesStore::getString(const QString &key) const
{
    const auto found = m_values.constFind(key);
    return found == m_values.cend() ? std::nullopt : std::optional(*found);
}

bool MemoryPreferencesStore::containsKey(const QString &key) const
{
    return m_values.contains(key);
}

QCoro::Task<PreferencesStore::WriteStatus> MemoryPreferencesStore::setString(const QString &key,
                                                                             const QString &value)
{
    m_values.insert(key, value);
    co_return co_await finishWrite();
}

QCoro::Task<PreferencesStore::WriteStatus> MemoryPreferencesStore::remove(const QString &key)
{
    m_values.remove(key);
    co_return co_await finishWrite();
}

QCoro::Task<PreferencesStore::WriteStatus> MemoryPreferencesStore::finishWrite()
{
    // Failed writes count too.
    ++m_writes;
    // Like a real disk write, completion comes later, from the event loop.
    const WriteStatus status = m_writeStatus;
    // The status was read before this wait, so failWritesWith() called in the meantime affects
    // later writes and not this one.
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    co_return status;
}
