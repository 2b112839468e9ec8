#pragma once

#include "features/cues/cue_output.h"
#include "platform/quorvanta_win/quorvanta_win.h"

#include <QAbstractListModel>
#include <QList>
#include <QObject>
#include <QQmlEngine>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

class PreferencesStore;

/// The output devices the cue output screen offers, in the plug-in's order. Filled once.
class AudioOutputListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    enum Role { DeviceIdRole = Qt::UserRole + 1, NameRole, IsDefaultRole };

    using QAbstractListModel::QAbstractListModel;

    void setOutputs(QList<AudioOutput> outputs);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    bool contains(const QString &deviceId) const;

private:
    QList<AudioOutput> m_outputs;
};

/// State of the screen that chooses where the cue sounds go: loads the stored choice and the
/// device list once, stores every choice at once, and plays a test sound.
class CueOutputScreen : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(CueOutputScreenState)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(AudioOutputListModel *outputs READ outputs CONSTANT)
    Q_PROPERTY(QString selectedValue READ selectedValue NOTIFY choiceChanged)
    Q_PROPERTY(bool testEnabled READ testEnabled NOTIFY choiceChanged)
    /// Whether this system can set up the virtual cable and its microphone (Linux).
    Q_PROPERTY(bool virtualCableAvailable READ virtualCableAvailable CONSTANT)
    Q_PROPERTY(bool settingUpCable READ settingUpCable NOTIFY cableChanged)
    /// What the last set-up came to, in the current language; empty before the first.
    Q_PROPERTY(QString cableMessage READ cableMessage NOTIFY cableChanged)
    Q_PROPERTY(bool cableFailed READ cableFailed NOTIFY cableChanged)
    /// A device is chosen that the sound server no longer lists.
    Q_PROPERTY(bool chosenDeviceMissing READ chosenDeviceMissing NOTIFY choiceChanged)
    /// ... and it is the virtual cable, which can simply be made again.
    Q_PROPERTY(bool chosenDeviceIsCable READ chosenDeviceIsCable NOTIFY choiceChanged)

public:
    /// The radio values of the two fixed choices; any other value is a device id.
    static inline const QString defaultValue = QStringLiteral("default");
    static inline const QString silentValue = QStringLiteral("silent");

    /// Starts loading at once.
    explicit CueOutputScreen(QObject *parent = nullptr);

    bool loading() const { return m_loading; }
    AudioOutputListModel *outputs() { return &m_outputs; }
    CueOutputMode mode() const { return m_mode; }
    QString deviceId() const { return m_deviceId; }
    /// "default", "silent", or the stored device id in the chosen-device mode.
    QString selectedValue() const;
    bool testEnabled() const { return m_mode != CueOutputMode::silent; }

    /// A radio button was picked: "default", "silent" or a device id. Empty does nothing.
    Q_INVOKABLE void choose(const QString &value);
    /// Plays the tick on the device the cues go to now.
    Q_INVOKABLE void playTest();

    /// The virtual cable and the microphone that hears it.
    static inline const QString cableSinkName = QStringLiteral("quorvanta_cable");
    static inline const QString cableSinkDescription = QStringLiteral("quorvanta cable");
    static inline const QString cableSourceName = QStringLiteral("quorvanta_mic");
    static inline const QString cableSourceDescription = QStringLiteral("quorvanta microphone");

    static bool virtualCableAvailable();
    bool settingUpCable() const { return m_settingUpCable; }
    QString cableMessage() const;
    bool cableFailed() const;
    bool chosenDeviceMissing() const;
    bool chosenDeviceIsCable() const { return m_deviceId == cableSinkName; }

    /// Creates the cable and its microphone on the sound server (or finds them), and sends the
    /// cues to the cable.
    Q_INVOKABLE void setUpVirtualCable();

Q_SIGNALS:
    void loadingChanged();
    void choiceChanged();
    /// A choice has been written (or failed to be); for tests and the screenshot helper.
    void choiceStored();
    void cableChanged();

private:
    QCoro::Task<> load();
    QCoro::Task<> store(CueOutputMode mode, QString id);
    QCoro::Task<> setUpCableTask();

    std::shared_ptr<PreferencesStore> m_store;
    AudioOutputListModel m_outputs;
    CueOutputMode m_mode = CueOutputMode::defaultDevice;
    QString m_deviceId;
    bool m_loading = true;
    bool m_settingUpCable = false;
    // The last set-up's outcome: nothing yet, ready, or the plug-in's error code and detail.
    std::optional<VirtualMicrophoneResult> m_cable;
};
