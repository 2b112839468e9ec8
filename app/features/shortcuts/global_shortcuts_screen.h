#pragma once

#include "features/shortcuts/global_shortcuts.h"

#include <QAbstractListModel>
#include <QObject>
#include <QQmlEngine>

#include <memory>

class AppLocalizations;

/// The three actions of the global shortcuts screen, with their combinations and status lines.
class ShortcutListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    enum Role {
        TitleRole = Qt::UserRole + 1,
        KeysTextRole,   ///< the combination as the platform writes it, or "None"
        IsDefaultRole,  ///< the combination is the default one
        IsOffRole,      ///< the action has no combination
        StatusTextRole, ///< where it stands; empty while the switch is off
        ProblemRole,    ///< the status is a problem (shown in red)
        RecordingRole,  ///< a new combination is being recorded for this row
    };

    explicit ShortcutListModel(std::shared_ptr<GlobalShortcuts> shortcuts,
                               QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setRecordingRow(int row);
    int recordingRow() const { return m_recordingRow; }
    /// Every row changed (a combination, a status, the language).
    void refreshAll();

    static QString statusText(const AppLocalizations &texts, const ShortcutStatus &status);

private:
    std::shared_ptr<GlobalShortcuts> m_shortcuts;
    int m_recordingRow = -1;
};

/// State of the global shortcuts screen: the switch, each action's combination (recorded from
/// the keyboard, turned off or reset) and whether the system took it.
class GlobalShortcutsScreen : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(GlobalShortcutsScreenState)
    Q_PROPERTY(bool enabled READ enabled NOTIFY changed)
    Q_PROPERTY(ShortcutListModel *actions READ actions CONSTANT)
    Q_PROPERTY(bool recording READ recording NOTIFY recordingChanged)
    /// Why global shortcuts cannot work on this system at all; empty where they can.
    Q_PROPERTY(QString unavailableText READ unavailableText NOTIFY changed)
    /// What the last key press in the recording field came to, when it was refused.
    Q_PROPERTY(QString recordingMessage READ recordingMessage NOTIFY recordingChanged)

public:
    explicit GlobalShortcutsScreen(QObject *parent = nullptr);
    ~GlobalShortcutsScreen() override;

    bool enabled() const;
    ShortcutListModel *actions() { return &m_model; }
    bool recording() const { return m_model.recordingRow() >= 0; }
    QString unavailableText() const;
    QString recordingMessage() const { return m_recordingMessage; }

    Q_INVOKABLE void setEnabled(bool enabled);
    /// Starts recording a new combination for a row; the current combinations are released
    /// meanwhile, so that they reach the field.
    Q_INVOKABLE void startRecording(int row);
    Q_INVOKABLE void cancelRecording();
    /// A key pressed in the recording field. Returns whether the press was taken (modifiers
    /// alone wait for the key).
    Q_INVOKABLE bool recordKey(int key, int modifiers);
    Q_INVOKABLE void turnOff(int row);
    Q_INVOKABLE void reset(int row);

Q_SIGNALS:
    void changed();
    void recordingChanged();
    /// A setting could not be written to disk (it holds for this run).
    void saveFailed();
    /// A write finished, either way; for tests.
    void saved();

private:
    QCoro::Task<> store(QCoro::Task<PreferencesStore::WriteStatus> write);
    void stopRecording();

    std::shared_ptr<GlobalShortcuts> m_shortcuts;
    ShortcutListModel m_model;
    QString m_recordingMessage;
};
