#pragma once

#include "data/models/timer_config.h"

#include <QAbstractListModel>
#include <QObject>
#include <QQmlEngine>

#include <QCoro/QCoroTask>

class AppLocalizations;

/// The summary line of a card: appeal, questions, tables and, when there is one, the speaker
/// change, joined by two spaces.
QString configSummary(const TimerConfig &config, const AppLocalizations &texts);

/// The saved configurations as the list screen shows them.
class ConfigListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the configuration list screen")

public:
    enum Role {
        ConfigIdRole = Qt::UserRole + 1,
        NameRole,
        SummaryRole,
    };
    Q_ENUM(Role)

    explicit ConfigListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setConfigs(QList<TimerConfig> configs);
    const QList<TimerConfig> &configs() const { return m_configs; }

private:
    QList<TimerConfig> m_configs;
};

/// State of the home screen: the list, and every way out of it. The list is read again whenever
/// a screen opened from here closes.
class ConfigListScreen : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(ConfigListScreenState)
    Q_PROPERTY(ConfigListModel *model READ model CONSTANT)
    Q_PROPERTY(bool empty READ empty NOTIFY emptyChanged)

public:
    explicit ConfigListScreen(QObject *parent = nullptr);

    ConfigListModel *model() { return &m_model; }
    bool empty() const { return m_model.rowCount() == 0; }

    Q_INVOKABLE void reload();
    Q_INVOKABLE void openTimer(const QString &configId);
    Q_INVOKABLE void edit(const QString &configId);
    Q_INVOKABLE void create();
    Q_INVOKABLE void openSettings();
    Q_INVOKABLE void openMeeting();
    /// Deletes after the user confirmed; reloads once the store has the change.
    Q_INVOKABLE void deleteConfig(const QString &configId);

Q_SIGNALS:
    void emptyChanged();

private:
    void push(const QString &location);
    QCoro::Task<> deleteTask(QString configId);

    ConfigListModel m_model;
};
