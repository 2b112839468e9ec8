#pragma once

#include "storage/preferences_store.h"

#include <QHash>

/// An in-memory preferences store whose writes complete on the next event-loop turn and can be
/// made to fail.
class MemoryPreferencesStore final : public PreferencesStore
{
public:
    std::optional<QString> getString(const QString &key) const override;
    bool containsKey(const QString &key) const override;
    QCoro::Task<WriteStatus> setString(const QString &key, const QString &value) override;
    QCoro::Task<WriteStatus> remove(const QString &key) override;

    /// Every later write completes with this status (the value is still set in memory).
    void failWritesWith(WriteStatus status) { m_writeStatus = status; }
    int writeCount() const { return m_writes; }
    /// Everything stored, for checks that nothing secret was kept.
    const QHash<QString, QString> &values() const { return m_values; }

private:
    QCoro::Task<WriteStatus> finishWrite();

    QHash<QString, QString> m_values;
    WriteStatus m_writeStatus = WriteStatus::ok;
    int m_writes = 0;
};
