/*
 * Translates two stored strings into the cue output choice and writes nothing; the keys are read
 * independently, so a device id can come back even in silent mode.
 */
#include "cue_output.h"

#include "data/repositories/preferences_store.h"

CueOutputMode CueOutputSettings::modeOf(const PreferencesStore &store)
{
    const QString stored = store.getString(modeKey).value_or(QString());
    if (stored == QLatin1String("selected")) {
        return CueOutputMode::selectedDevice;
    }
    if (stored == QLatin1String("silent")) {
        return CueOutputMode::silent;
    }
    return CueOutputMode::defaultDevice;
}

QString CueOutputSettings::deviceIdOf(const PreferencesStore &store)
{
    return store.getString(deviceIdKey).value_or(QString());
}
