/*
 * Keeps the cue output choice as two preference strings, a mode and a device id, and lists the
 * devices to choose from. Reading never fails: a missing or unknown mode means the default device.
 * The setters are coroutines that hold the store by reference, so the caller must keep it alive
 * until the task ends.
 */
#include "cue_output.h"

#include "platform/logging.h"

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

QCoro::Task<PreferencesStore::WriteStatus> CueOutputSettings::setDefault(PreferencesStore &store)
{
    co_return co_await store.setString(modeKey, QStringLiteral("default"));
}

QCoro::Task<PreferencesStore::WriteStatus> CueOutputSettings::setDevice(PreferencesStore &store,
                                                                        QString id)
{
    // The mode and the id go to disk one after the other, so a reader never sees "selected"
    // paired with an id that was not written yet.
    const auto mode = co_await store.setString(modeKey, QStringLiteral("selected"));
    const auto device = co_await store.setString(deviceIdKey, id);
    // The id is written even when the mode write failed; the mode's failure then takes precedence
    // in the result.
    co_return mode != PreferencesStore::WriteStatus::ok ? mode : device;
}

QCoro::Task<PreferencesStore::WriteStatus> CueOutputSettings::setSilent(PreferencesStore &store)
{
    co_return co_await store.setString(modeKey, QStringLiteral("silent"));
}

QCoro::Task<QList<AudioOutput>> CueOutputSettings::outputs()
{
    auto listed = co_await QuorvantaWin::listAudioOutputs();
    if (!listed) {
        // A failed listing is only logged, so callers cannot tell it from a system without
        // outputs.
        qCDebug(lcSound) << "no audio outputs listed:" << listed.error().toString();
        co_return {};
    }
    co_return std::move(listed).value();
}
