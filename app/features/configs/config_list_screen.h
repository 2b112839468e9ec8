#pragma once

#include "core/timer_config.h"
#include "features/configs/config_transfer.h"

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
    /// Where the file dialogs open: the documents folder.
    Q_PROPERTY(QUrl documentsFolder READ documentsFolder CONSTANT)
    /// The import being looked at: one entry per record of the file (name, what importing does,
    /// whether it is refused), what would come in, and how many records clash with saved ones.
    Q_PROPERTY(QVariantList importRows READ importRows NOTIFY importChanged)
    Q_PROPERTY(int importCount READ importCount NOTIFY importChanged)
    Q_PROPERTY(int importClashes READ importClashes NOTIFY importChanged)
    Q_PROPERTY(bool importReplaces READ importReplaces WRITE setImportReplaces NOTIFY importChanged)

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

    static QUrl documentsFolder();
    /// The file name an export suggests: the configuration's name, or one for all of them.
    Q_INVOKABLE QString exportFileName(const QString &configId) const;
    /// Writes one configuration (or every one, for an empty id) to `file`.
    Q_INVOKABLE void exportConfigs(const QUrl &file, const QString &configId);
    /// Reads `file` and shows what importing it would do (`importReady`), or says why it cannot.
    Q_INVOKABLE void prepareImport(const QUrl &file);
    /// Carries out the import shown; clashing records replace their saved namesakes when
    /// `importReplaces` (the view asks the user first).
    Q_INVOKABLE void confirmImport();

    QVariantList importRows() const;
    int importCount() const;
    int importClashes() const { return int(m_import.clashes()); }
    bool importReplaces() const { return m_importReplaces; }
    void setImportReplaces(bool replaces);

Q_SIGNALS:
    void emptyChanged();
    void importChanged();
    /// A file was read: the view shows what importing it does.
    void importReady();
    /// A short message for the bottom of the screen.
    void message(const QString &text);

private:
    void push(const QString &location);
    QCoro::Task<> deleteTask(QString configId);
    QCoro::Task<> importTask(ConfigTransfer::Plan plan, bool replaces);

    ConfigListModel m_model;
    ConfigTransfer::Plan m_import;
    bool m_importReplaces = false;
};
