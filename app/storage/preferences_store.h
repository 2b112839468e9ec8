#pragma once

#include "core/provider_container.h"

#include <QSettings>
#include <QString>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

/// The key-value preferences store: string values, read from memory, written to disk.
class PreferencesStore
{
public:
    /// Outcome of writing the store to disk.
    enum class WriteStatus {
        ok,
        accessError, ///< the file could not be written (permissions, full disk, ...)
        formatError, ///< the file on disk is not in the expected format
    };

    virtual ~PreferencesStore() = default;

    /// The string under `key`, or nothing when the key is absent. Never waits.
    virtual std::optional<QString> getString(const QString &key) const = 0;
    virtual bool containsKey(const QString &key) const = 0;

    /// Takes in what other programs (another copy of quorvanta, a hand edit) wrote since the
    /// store last read its file. A store that only this program writes has nothing to do.
    virtual void reload() {}

    /// Sets the value at once for every reader; the task completes when it reached the disk.
    virtual QCoro::Task<WriteStatus> setString(const QString &key, const QString &value) = 0;
    virtual QCoro::Task<WriteStatus> remove(const QString &key) = 0;
};

/// The real store: an INI file, by default `quorvanta.ini` in the user's app-config folder.
class SettingsPreferencesStore final : public PreferencesStore
{
public:
    /// Opens the user's store (`~/.config/quorvanta/quorvanta.ini` on Linux).
    SettingsPreferencesStore();
    /// Opens the store in an explicit file (tests, portable installs).
    explicit SettingsPreferencesStore(const QString &filePath);

    QString filePath() const { return m_settings->fileName(); }

    std::optional<QString> getString(const QString &key) const override;
    bool containsKey(const QString &key) const override;
    void reload() override;
    QCoro::Task<WriteStatus> setString(const QString &key, const QString &value) override;
    QCoro::Task<WriteStatus> remove(const QString &key) override;

private:
    void renewAfterFailure();
    WriteStatus flush();

    std::unique_ptr<QSettings> m_settings;
    bool m_failed = false; // the last write failed; the next one starts on a fresh QSettings
};

/// The opened preferences store. Has no recipe: start-up must override it.
extern const Provider<PreferencesStore> sharedPreferencesProvider;
