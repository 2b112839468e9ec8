/*
 * Feeds the home screen's list from the configuration repository and keeps it fresh. Each route
 * opened here goes through push, which waits for that route's id to close and then calls reload; a
 * successful delete ends in reload too. reload replaces the model's whole list with what loadAll
 * returns. Summaries are not stored but built in data from the current language, so a language
 * change needs just a dataChanged.
 */
#include "config_list_screen.h"

#include "app/router.h"
#include "data/repositories/config_repository.h"
#include "l10n/localizations.h"
#include "logging.h"
#include "providers/providers.h"

#include <QPointer>
#include <QUrl>

QString configSummary(const TimerConfig &config, const AppLocalizations &texts)
{
    QStringList pieces{texts.summaryAppeal(config.appealTimeSec)};
    switch (config.questionMode) {
    case QuestionMode::individual:
        pieces << texts.summaryQuestionsIndividual(config.questionerCount,
                                                   config.timePerQuestionerSec);
        break;
    case QuestionMode::shared:
        pieces << texts.summaryQuestionsShared(config.sharedQuestionTimeSec);
        break;
    case QuestionMode::none:
        pieces << texts.summaryNoQuestions();
        break;
    }
    pieces << texts.summaryTables(config.tableSize);
    // A value of 0 adds no piece, so the line then has three parts instead of four.
    if (config.bufferTimeSec >= 1) {
        pieces << texts.summarySpeakerChange(config.bufferTimeSec);
    }
    return pieces.join(QStringLiteral("  "));
}

ConfigListModel::ConfigListModel(QObject *parent)
    : QAbstractListModel(parent)
{
    // Summaries are texts of the current language.
    connect(ProviderContainer::current()->read(localizationsProvider).get(),
            &Localizations::currentChanged, this, [this] {
                // With no rows the last index would be index(-1), which is invalid.
                if (!m_configs.isEmpty()) {
                    Q_EMIT dataChanged(index(0), index(rowCount() - 1), {SummaryRole});
                }
            });
}

int ConfigListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_configs.size());
}

QVariant ConfigListModel::data(const QModelIndex &index, int role) const
{
    // Rejects rows outside the list and indexes of other models, so the at() below stays in range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const TimerConfig &config = m_configs.at(index.row());
    switch (role) {
    case ConfigIdRole:
        return config.id;
    case NameRole:
    case Qt::DisplayRole:
        return config.name;
    case SummaryRole:
        return configSummary(config,
                             *ProviderContainer::current()->read(localizationsProvider)->current());
    default:
        return {};
    }
}

QHash<int, QByteArray> ConfigListModel::roleNames() const
{
    return {{ConfigIdRole, "configId"}, {NameRole, "name"}, {SummaryRole, "summary"}};
}

void ConfigListModel::setConfigs(QList<TimerConfig> configs)
{
    // The list may change only between these two calls; views drop their old indexes and read the
    // rows again after the reset.
    beginResetModel();
    m_configs = std::move(configs);
    endResetModel();
}

ConfigListScreen::ConfigListScreen(QObject *parent)
    : QObject(parent)
{
    reload();
}

void ConfigListScreen::reload()
{
    // Taken before setConfigs, since empty() looks at the model that the next line refills.
    const bool wasEmpty = empty();
    m_model.setConfigs(ProviderContainer::current()->read(configRepositoryProvider)->loadAll());
    if (wasEmpty != empty()) {
        Q_EMIT emptyChanged();
    }
}

void ConfigListScreen::push(const QString &location)
{
    auto router = ProviderContainer::current()->read(routerProvider);
    const int routeId = router->push(location);
    // The connection dies with this screen, so a route that closes after it is gone is ignored.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection =
        connect(router.get(), &Router::routeClosed, this, [this, routeId, connection](int closed) {
            if (closed == routeId) {
                // Each push is waited for once; without this, handlers would pile up with every
                // visit. The handle is shared because connect returns it only after the lambda is
                // made.
                disconnect(*connection);
                reload();
            }
        });
}

void ConfigListScreen::openTimer(const QString &configId)
{
    // Encoding keeps the id one path segment: "a/b" becomes "a%2Fb".
    push(QStringLiteral("/timer/") + QString::fromUtf8(QUrl::toPercentEncoding(configId)));
}

void ConfigListScreen::edit(const QString &configId)
{
    push(QStringLiteral("/edit/") + QString::fromUtf8(QUrl::toPercentEncoding(configId)));
}

void ConfigListScreen::create()
{
    push(QStringLiteral("/edit/new"));
}

void ConfigListScreen::openSettings()
{
    push(QStringLiteral("/settings"));
}

void ConfigListScreen::openMeeting()
{
    push(QStringLiteral("/meeting"));
}

void ConfigListScreen::deleteConfig(const QString &configId)
{
    deleteTask(configId);
}

QCoro::Task<> ConfigListScreen::deleteTask(QString configId)
{
    // The screen may be destroyed while the write is awaited; the pointer then turns null and only
    // the refresh is skipped, not the deletion.
    QPointer<ConfigListScreen> self(this);
    auto repository = ProviderContainer::current()->read(configRepositoryProvider);
    const auto status = co_await repository->deleteById(configId);
    if (!self) {
        co_return;
    }
    if (status != PreferencesStore::WriteStatus::ok) {
        // The store keeps the change in memory; the list is left as it is.
        qCWarning(lcConfig) << "deleting a configuration could not be written";
        co_return;
    }
    reload();
}
