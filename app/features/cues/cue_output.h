#pragma once

#include "platform/quorvanta_win/quorvanta_win.h"
#include "storage/preferences_store.h"

#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

/// Where the timer's cue sounds go. The numeric order is the index the cue output screen uses.
enum class CueOutputMode {
    defaultDevice,  ///< the default output device only
    selectedDevice, ///< also the spoken warning and alarm on a chosen device
    silent,         ///< no cue sound at all
};

/// The stored cue output choice, and the devices it can name. Stateless; every operation takes
/// the store.
class CueOutputSettings
{
public:
    CueOutputSettings() = delete;

    static inline const QString modeKey = QStringLiteral("windows_cue_output_mode");
    static inline const QString deviceIdKey = QStringLiteral("windows_cue_output_device_id");

    /// "selected" and "silent" (exactly, case included) choose those modes; anything else,
    /// a missing key included, is the default device.
    static CueOutputMode modeOf(const PreferencesStore &store);
    /// The chosen device's identifier, empty when none was stored.
    static QString deviceIdOf(const PreferencesStore &store);

    /// Stores "default"; the stored device id stays for a later choice.
    static QCoro::Task<PreferencesStore::WriteStatus> setDefault(PreferencesStore &store);
    /// Stores "selected", then `id`, one write after the other. The first failed write is the
    /// result.
    static QCoro::Task<PreferencesStore::WriteStatus> setDevice(PreferencesStore &store,
                                                                QString id);
    /// Stores "silent"; the stored device id stays for a later choice.
    static QCoro::Task<PreferencesStore::WriteStatus> setSilent(PreferencesStore &store);

    /// The output devices the plug-in lists, in its order; empty when it cannot be asked.
    static QCoro::Task<QList<AudioOutput>> outputs();
};
