/*
 * Backs the screen that picks the device for cue sounds. load() fills the device model and the
 * stored choice; after that choose() and the virtual cable set-up both go through store(), which
 * writes the choice and then updates the members the properties read. The work runs in coroutines
 * that can outlive the screen, so each one holds a QPointer to it and checks that after an await
 * before touching members. Until load() has set m_store, choices and cable set-up are ignored.
 */
#include "cue_output_screen.h"

#include "core/provider_container.h"
#include "features/cues/sound_manager.h"
#include "l10n/localizations.h"
#include "platform/logging.h"
#include "storage/preferences_store.h"

#include <QPointer>

#include <algorithm>

void AudioOutputListModel::setOutputs(QList<AudioOutput> outputs)
{
    // The swap has to sit between the two reset calls, so that views drop their old indexes and
    // read all rows again.
    beginResetModel();
    m_outputs = std::move(outputs);
    endResetModel();
}

int AudioOutputListModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_outputs.size());
}

QVariant AudioOutputListModel::data(const QModelIndex &index, int role) const
{
    // Rejects invalid, foreign and out-of-range indexes, which keeps the at() below within the
    // list.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const AudioOutput &output = m_outputs.at(index.row());
    switch (role) {
    case DeviceIdRole:
        return output.id;
    case Qt::DisplayRole:
    case NameRole:
        return output.name;
    case IsDefaultRole:
        return output.isDefault;
    default:
        return {};
    }
}

bool AudioOutputListModel::contains(const QString &deviceId) const
{
    return std::any_of(m_outputs.begin(), m_outputs.end(),
                       [&](const AudioOutput &output) { return output.id == deviceId; });
}

QHash<int, QByteArray> AudioOutputListModel::roleNames() const
{
    return {{DeviceIdRole, "deviceId"}, {NameRole, "name"}, {IsDefaultRole, "isDefault"}};
}

CueOutputScreen::CueOutputScreen(QObject *parent)
    : QObject(parent)
{
    // cableMessage() looks its text up on each call, so announcing cableChanged on a language
    // switch is enough to have it translated again.
    connect(ProviderContainer::current()->read(localizationsProvider).get(),
            &Localizations::currentChanged, this, &CueOutputScreen::cableChanged);
    load();
}

QCoro::Task<> CueOutputScreen::load()
{
    QPointer<CueOutputScreen> self(this);
    std::shared_ptr<PreferencesStore> store;
    try {
        store = ProviderContainer::current()->read(sharedPreferencesProvider);
    } catch (const UnimplementedProviderError &) {
        // Without a store the devices are still listed and loading still ends, but the mode stays
        // at the default and choose() does nothing.
        qCWarning(lcSound) << "no preferences store: the cue output cannot be chosen";
    }
    QList<AudioOutput> outputs = co_await CueOutputSettings::outputs();
    if (!self) {
        co_return;
    }
    // Set only after the await: while it is null choose() returns early, so the stored choice read
    // below cannot overwrite one the user has just made.
    m_store = std::move(store);
    m_outputs.setOutputs(std::move(outputs));
    if (m_store) {
        m_mode = CueOutputSettings::modeOf(*m_store);
        m_deviceId = CueOutputSettings::deviceIdOf(*m_store);
    }
    // Has to come before choiceChanged, because chosenDeviceMissing() reads this flag and is
    // announced by that signal.
    m_loading = false;
    Q_EMIT choiceChanged();
    Q_EMIT loadingChanged();
}

QString CueOutputScreen::selectedValue() const
{
    switch (m_mode) {
    case CueOutputMode::defaultDevice:
        return defaultValue;
    case CueOutputMode::silent:
        return silentValue;
    case CueOutputMode::selectedDevice:
        // Empty when the mode was stored without an id, so the result then names neither a fixed
        // choice nor a device.
        return m_deviceId;
    }
    return {};
}

void CueOutputScreen::choose(const QString &value)
{
    if (value.isEmpty() || !m_store) {
        return;
    }
    if (value == defaultValue) {
        store(CueOutputMode::defaultDevice, {});
    } else if (value == silentValue) {
        store(CueOutputMode::silent, {});
    } else {
        // Whatever is not one of the two fixed values is taken as a device id; it is not checked
        // against the list.
        store(CueOutputMode::selectedDevice, value);
    }
}

QCoro::Task<> CueOutputScreen::store(CueOutputMode mode, QString id)
{
    // The caller must have made sure that m_store is set, as it is dereferenced below; choose()
    // and setUpVirtualCable() both check.
    QPointer<CueOutputScreen> self(this);
    // Keeps the store alive while the writes run, even if the screen goes.
    const std::shared_ptr<PreferencesStore> prefs = m_store;
    PreferencesStore::WriteStatus status = PreferencesStore::WriteStatus::ok;
    switch (mode) {
    case CueOutputMode::silent:
        status = co_await CueOutputSettings::setSilent(*prefs);
        break;
    case CueOutputMode::selectedDevice:
        status = co_await CueOutputSettings::setDevice(*prefs, id);
        break;
    case CueOutputMode::defaultDevice:
        status = co_await CueOutputSettings::setDefault(*prefs);
        break;
    }
    if (status != PreferencesStore::WriteStatus::ok) {
        // The choice holds for this run (the store keeps it in memory); only the disk missed it.
        qCWarning(lcSound) << "the cue output choice could not be written to disk";
    }
    if (!self) {
        co_return;
    }
    // Reached after a failed write too, so the screen follows the choice for this run. The device
    // id changes only with a chosen device, just as the other two setters leave the stored id
    // alone.
    m_mode = mode;
    if (mode == CueOutputMode::selectedDevice) {
        m_deviceId = id;
    }
    Q_EMIT choiceChanged();
    Q_EMIT choiceStored();
}

void CueOutputScreen::playTest()
{
    if (m_mode == CueOutputMode::silent) {
        return;
    }
    // m_deviceId may still hold an earlier choice in the default mode, so it is passed on only
    // when a device is chosen.
    const QString device = m_mode == CueOutputMode::selectedDevice ? m_deviceId : QString();
    // Fire and forget: a test that cannot play simply stays silent.
    [](QString path, QString device) -> QCoro::Task<> {
        // path and device are parameters, not captures: parameters are copied into the coroutine
        // frame, while captures would die with the temporary lambda at the first suspension. No
        // member is used, so the screen may go meanwhile.
        const auto played = co_await QuorvantaWin::playCue(path, device);
        if (!played) {
            qCDebug(lcSound) << "test sound not played:" << played.error().toString();
        }
    }(SoundManager::assetFile(SoundManager::tickAsset), device);
}

namespace {

// Outside the coroutine: GCC 12 miscompiles literals in braced initialisers inside one.
VirtualMicrophoneResult refusedCable(const QString &detail)
{
    // Gives a failed call the shape of an unsuccessful result, so cableFailed() and cableMessage()
    // need no second error path.
    return {false, false, QStringLiteral("refused"), detail};
}

} // namespace

bool CueOutputScreen::virtualCableAvailable()
{
#ifdef Q_OS_LINUX
    return true;
#else
    return false;
#endif
}

bool CueOutputScreen::chosenDeviceMissing() const
{
    // While loading the list is still empty and any device would seem missing.
    return !m_loading && m_mode == CueOutputMode::selectedDevice && !m_deviceId.isEmpty() &&
           !m_outputs.contains(m_deviceId);
}

bool CueOutputScreen::cableFailed() const
{
    return m_cable && !m_cable->ok;
}

QString CueOutputScreen::cableMessage() const
{
    if (!m_cable) {
        return {};
    }
    const AppLocalizations &texts =
        *ProviderContainer::current()->read(localizationsProvider)->current();
    if (m_cable->ok) {
        return texts.cableReady();
    }
    if (m_cable->error == QLatin1StringView("no_server")) {
        return texts.cableNoServer();
    }
    if (m_cable->error == QLatin1StringView("unsupported")) {
        return texts.cableUnsupported();
    }
    // Any other error code ends here, including the "refused" that refusedCable() sets, with the
    // detail shown to the user.
    return texts.cableRefused(m_cable->detail);
}

void CueOutputScreen::setUpVirtualCable()
{
    if (m_settingUpCable || !m_store) {
        return;
    }
    setUpCableTask();
}

QCoro::Task<> CueOutputScreen::setUpCableTask()
{
    QPointer<CueOutputScreen> self(this);
    // Set before the first await. The task starts running at the call, so a second
    // setUpVirtualCable() already finds the flag and returns.
    m_settingUpCable = true;
    Q_EMIT cableChanged();
    const auto result = co_await QuorvantaWin::setUpVirtualMicrophone(
        cableSinkName, cableSinkDescription, cableSourceName, cableSourceDescription);
    if (!self) {
        co_return;
    }
    if (!result) {
        qCWarning(lcSound) << "the virtual microphone could not be set up:"
                           << result.error().toString();
        m_cable = refusedCable(result.error().toString());
    } else {
        m_cable = result.value();
    }
    if (m_cable->ok) {
        qCInfo(lcSound) << "virtual microphone ready; created now:" << m_cable->created;
        // The new cable shows in the list and becomes the cue device.
        QList<AudioOutput> outputs = co_await CueOutputSettings::outputs();
        if (!self) {
            co_return;
        }
        // The list is renewed before store() announces the choice; otherwise chosenDeviceMissing()
        // would look for a new cable in the old list.
        m_outputs.setOutputs(std::move(outputs));
        co_await store(CueOutputMode::selectedDevice, cableSinkName);
        if (!self) {
            co_return;
        }
    }
    // Cleared only after the choice has been stored, so no second set-up can start while those
    // writes run.
    m_settingUpCable = false;
    Q_EMIT cableChanged();
    Q_EMIT choiceChanged();
}
