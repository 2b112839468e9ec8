#pragma once

#include "core/provider_container.h"

#include "core/timer_config.h"
#include "storage/preferences_store.h"

#include <QList>

#include <functional>

#include <memory>

/// The user's saved timer configurations, kept as one JSON array in the preferences store.
/// Holds no cache: every call reads and decodes the stored text afresh, as it is in the file at
/// that moment.
///
/// So the list is merged by id with whatever else changed the file (another running copy, a hand
/// edit): each write applies only its own change to the list as stored now. `save` replaces or
/// appends its one record, `deleteById` removes its id, `update` changes the current list. What
/// others added stays, and what they deleted stays deleted; only saving the very record that
/// another deleted brings it back, as that save asks.
class ConfigRepository
{
public:
    static constexpr QLatin1StringView storageKey{"configs_json"};
    /// Where an undecodable stored list is kept before it would be overwritten: the first under
    /// this key, every later one under the key followed by "_2", "_3", ... (the first number not
    /// in use). A kept value is never replaced.
    static constexpr QLatin1StringView unreadableBackupKey{"configs_json_unreadable"};

    /// The first backup key that holds nothing yet.
    QString freeBackupKey() const;

    explicit ConfigRepository(std::shared_ptr<PreferencesStore> store);

    /// Every configuration in stored order; an undecodable stored value reads as empty.
    QList<TimerConfig> loadAll() const;
    /// The first configuration with this id (exact comparison), if any.
    std::optional<TimerConfig> findById(const QString &id) const;

    /// Replaces the configuration with the same id in place, or appends it.
    QCoro::Task<PreferencesStore::WriteStatus> save(TimerConfig config);
    /// Replaces the stored list with what `change` makes of it, in one write (an import adds and
    /// replaces several at once: either all of it is stored or the write fails as a whole).
    QCoro::Task<PreferencesStore::WriteStatus>
    update(std::function<QList<TimerConfig>(const QList<TimerConfig> &)> change);
    /// Removes every configuration with this id; writes even when none matched.
    QCoro::Task<PreferencesStore::WriteStatus> deleteById(QString id);

private:
    struct Stored {
        QList<TimerConfig> configs;
        bool unreadable = false; // a value exists but could not be decoded
    };

    Stored read() const;
    QCoro::Task<PreferencesStore::WriteStatus> persist(const QList<TimerConfig> &configs,
                                                       bool keepUnreadable);

    std::shared_ptr<PreferencesStore> m_store;
};

/// The saved timer configurations.
extern const Provider<ConfigRepository> configRepositoryProvider;
