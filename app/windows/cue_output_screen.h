#pragma once

#include "quorvanta_win/quorvanta_win.h"
#include "windows/cue_output.h"

#include <QAbstractListModel>
#include <QList>
#include <QObject>
#include <QQmlEngine>

#include <QCoro/QCoroTask>

#include <memory>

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

Q_SIGNALS:
    void loadingChanged();
    void choiceChanged();
    /// A choice has been written (or failed to be); for tests and the screenshot helper.
    void choiceStored();

private:
    QCoro::Task<> load();
    QCoro::Task<> store(CueOutputMode mode, QString id);

    std::shared_ptr<PreferencesStore> m_store;
    AudioOutputListModel m_outputs;
    CueOutputMode m_mode = CueOutputMode::defaultDevice;
    QString m_deviceId;
    bool m_loading = true;
};
