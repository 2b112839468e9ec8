#pragma once

#include <QString>

class PreferencesStore;

/// Where the timer's cue sounds go. The numeric order is the index the cue output screen uses.
enum class CueOutputMode {
    defaultDevice,  ///< the default output device only
    selectedDevice, ///< also the spoken warning and alarm on a chosen device
    silent,         ///< no cue sound at all
};

/// Reads the stored cue output choice. Stateless; every operation takes the store.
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
};
