/*
 * Feeds the list of stored configurations and carries out what its buttons ask: opening other
 * screens, deleting, exporting and importing. The model holds a copy of the repository's records,
 * which reload() replaces after any step here that may have changed them. An import has two
 * halves: prepareImport() reads a file into m_import without storing anything, the preview rows
 * and count are drawn from that plan, and confirmImport() hands it to a coroutine that writes it.
 * Deletion and import can outlast the screen, so both check that it still exists after waiting.
 */
#include "config_list_screen.h"

#include "core/provider_container.h"
#include "features/recordings/recording_service.h"
#include "l10n/localizations.h"
#include "navigation/router.h"
#include "platform/logging.h"
#include "storage/config_repository.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>
#include <QUrl>

// Puts the pieces in a fixed order: appeal, questions, tables, speaker change. Only the numbers of
// the chosen question mode appear, though the record carries those of the other modes as well.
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
    // A change time of 0 means no pause, so the piece is left out altogether.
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
                // With no rows the last index would be row -1, which is invalid, so an empty list
                // sends nothing. Names do not depend on the language, hence the single role.
                if (!m_configs.isEmpty()) {
                    Q_EMIT dataChanged(index(0), index(rowCount() - 1), {SummaryRole});
                }
            });
}

int ConfigListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_configs.size());
}

QVariant ConfigListModel::data(const QModelIndex &index, int role) const
{
    // Refuses indexes of another model and rows out of range, so the at() below cannot run past
    // the list.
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
        // Built anew at each read and not stored, so a language change needs only the dataChanged
        // signal sent by the constructor's handler.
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
    // The list is exchanged whole, without working out which rows differ. Views drop their rows
    // and indexes, so an index kept from before must not be used afterwards.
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
    // Taken before the records are replaced; emptyChanged is sent only when the list goes from
    // empty to filled or back.
    const bool wasEmpty = empty();
    m_model.setConfigs(ProviderContainer::current()->read(configRepositoryProvider)->loadAll());
    if (wasEmpty != empty()) {
        Q_EMIT emptyChanged();
    }
}

// Every screen opened from here goes through this method, so the list is read again when that
// screen closes, whatever it changed.
void ConfigListScreen::push(const QString &location)
{
    auto router = ProviderContainer::current()->read(routerProvider);
    // The id tells this route from others, since routeClosed reports them all: if push() returned
    // 7, the closing of 9 is ignored and that of 7 reloads. The connection handle is shared
    // because the lambda must hold it before connect() has returned its value.
    const int routeId = router->push(location);
    // The connection dies with this screen, so a route that closes after it is gone is ignored.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection =
        connect(router.get(), &Router::routeClosed, this, [this, routeId, connection](int closed) {
            if (closed == routeId) {
                // Each push adds a connection, so it is removed after its one use; otherwise they
                // would pile up for as long as the screen lives.
                disconnect(*connection);
                reload();
            }
        });
}

void ConfigListScreen::openTimer(const QString &configId)
{
    // The id becomes one path segment, so it is encoded: "a/b" turns into "a%2Fb" and cannot be
    // taken for two segments.
    push(QStringLiteral("/timer/") + QString::fromUtf8(QUrl::toPercentEncoding(configId)));
}

void ConfigListScreen::edit(const QString &configId)
{
    push(QStringLiteral("/edit/") + QString::fromUtf8(QUrl::toPercentEncoding(configId)));
}

void ConfigListScreen::create()
{
    // The last segment is the word that ConfigEditScreen::isNew() recognises as a form without a
    // stored configuration.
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

// Takes the id by value: the caller's string may be gone by the time the coroutine resumes, while
// a parameter copy lives as long as the coroutine does.
QCoro::Task<> ConfigListScreen::deleteTask(QString configId)
{
    QPointer<ConfigListScreen> self(this);
    auto repository = ProviderContainer::current()->read(configRepositoryProvider);
    const auto status = co_await repository->deleteById(configId);
    // Tested before anything else, since reload() works on members of a screen that may have been
    // closed in the meantime.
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

namespace {

AppLocalizations &listTexts()
{
    return *ProviderContainer::current()->read(localizationsProvider)->current();
}

// Only the reasons unreadable and outOfRange name a field. The limits in the texts come from the
// ConfigTransfer constants, so changing a limit changes its message too.
QString refusalText(const ConfigTransfer::Refusal &refusal)
{
    using Reason = ConfigTransfer::Refusal::Reason;
    const AppLocalizations &texts = listTexts();
    switch (refusal.reason) {
    case Reason::notARecord:
        return texts.refusedNotARecord();
    case Reason::unreadable:
        return texts.refusedUnreadable(refusal.field);
    case Reason::nameMissing:
        return texts.refusedNameMissing();
    case Reason::nameTooLong:
        return texts.refusedNameTooLong(int(ConfigTransfer::maxNameUnits));
    case Reason::outOfRange:
        return texts.refusedOutOfRange(refusal.field);
    case Reason::tooMany:
        return texts.refusedTooMany(int(ConfigTransfer::maxRecords));
    }
    return {};
}

} // namespace

QUrl ConfigListScreen::documentsFolder()
{
    return QUrl::fromLocalFile(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

QString ConfigListScreen::exportFileName(const QString &configId) const
{
    // An empty id stands for all configurations, here as in exportConfigs().
    if (configId.isEmpty()) {
        return QStringLiteral("quorvanta-configurations.json");
    }
    const auto config =
        ProviderContainer::current()->read(configRepositoryProvider)->findById(configId);
    // Named as the recordings' folders are, so no file system is troubled by the name.
    return RecordingService::sanitize(config ? config->name : QString()) + QStringLiteral(".json");
}

void ConfigListScreen::exportConfigs(const QUrl &file, const QString &configId)
{
    const QString path = file.toLocalFile();
    auto repository = ProviderContainer::current()->read(configRepositoryProvider);
    QList<TimerConfig> configs = repository->loadAll();
    if (!configId.isEmpty()) {
        // Filters the loaded copy, not the store. The cut to one entry below keeps a single record
        // even if two share the id.
        configs.removeIf([&](const TimerConfig &c) { return c.id != configId; });
        configs = configs.mid(0, 1);
    }
    // A URL that is not a local file gives an empty path, which is treated as a failed write
    // without trying one.
    if (path.isEmpty() || !ConfigTransfer::writeFile(path, ConfigTransfer::exportFile(configs))) {
        qCWarning(lcConfig) << "configurations could not be exported to" << path;
        Q_EMIT message(listTexts().fileNotWritten(QDir::toNativeSeparators(path)));
        return;
    }
    Q_EMIT message(listTexts().exportDone(QDir::toNativeSeparators(path)));
}

// First half of an import. A file that cannot be used ends in a message and leaves the plan held
// so far as it was.
void ConfigListScreen::prepareImport(const QUrl &file)
{
    const QString path = file.toLocalFile();
    // Starts as a failure, so an empty path, for which nothing is read, is reported as an
    // unreadable file.
    ConfigTransfer::ReadError readError = ConfigTransfer::ReadError::unreadable;
    const QByteArray bytes =
        path.isEmpty() ? QByteArray()
                       : ConfigTransfer::readFile(path, ConfigTransfer::maxFileBytes, &readError);
    const AppLocalizations &texts = listTexts();
    if (readError == ConfigTransfer::ReadError::unreadable) {
        Q_EMIT message(texts.fileNotRead(QDir::toNativeSeparators(path)));
        return;
    }
    // The plan is made against the list as it is now, so the preview can name clashes.
    // importTask() applies it to the list stored at the time of writing, which may differ.
    const auto stored = ProviderContainer::current()->read(configRepositoryProvider)->loadAll();
    // A file over the size limit has no bytes to plan with; it is turned into the matching
    // FileError so that one switch words all refusals.
    const auto planned = readError == ConfigTransfer::ReadError::tooLarge
                             ? std::variant<ConfigTransfer::Plan, ConfigTransfer::FileError>(
                                   ConfigTransfer::FileError::tooLarge)
                             : ConfigTransfer::plan(bytes, stored);
    if (const auto *error = std::get_if<ConfigTransfer::FileError>(&planned)) {
        switch (*error) {
        case ConfigTransfer::FileError::tooLarge:
            Q_EMIT message(texts.importFileTooLarge());
            break;
        case ConfigTransfer::FileError::notJson:
            Q_EMIT message(texts.importFileNotJson());
            break;
        case ConfigTransfer::FileError::notConfigurations:
            Q_EMIT message(texts.importFileNoConfigs());
            break;
        case ConfigTransfer::FileError::newerVersion:
            Q_EMIT message(texts.importFileNewer());
            break;
        }
        return;
    }
    m_import = std::get<ConfigTransfer::Plan>(planned);
    // Each new file starts with copies and not replacement, so a choice made for an earlier file
    // is not carried over.
    m_importReplaces = false;
    // Sent before importReady, so whoever opens the preview on that signal already finds the new
    // rows and count.
    Q_EMIT importChanged();
    Q_EMIT importReady();
}

// Merges two lists into file order. Only refusals know their index; taken records fill the places
// between them. For a file with A, a bad record and B, the refusal has index 1: A is placed at 0,
// the refusal at 1, and B follows in the last loop. This needs the refusals in ascending order of
// index.
QVariantList ConfigListScreen::importRows() const
{
    using Kind = ConfigTransfer::Incoming::Kind;
    const AppLocalizations &texts = listTexts();
    // In file order: taken and refused records together.
    QList<std::pair<qsizetype, QVariantMap>> rows;
    qsizetype taken = 0;
    for (const ConfigTransfer::Incoming &in : m_import.incoming) {
        QString status;
        // Tested before the kind, because a clash is the one case where the user's choice between
        // replacing and copying changes the outcome.
        if (in.clashesWith) {
            status = m_importReplaces ? texts.importRowReplaces(*in.clashesWith)
                                      : texts.importRowCopy(*in.clashesWith);
        } else if (in.kind == Kind::unchanged) {
            status = texts.importRowUnchanged();
        } else if (in.kind == Kind::renewed) {
            status = texts.importRowNewId();
        } else {
            status = texts.importRowNew();
        }
        rows.append({taken++, QVariantMap{{QStringLiteral("name"), in.config.name},
                                          {QStringLiteral("status"), status},
                                          {QStringLiteral("refused"), false}}});
    }
    QVariantList result;
    auto next = rows.cbegin();
    qsizetype index = 0;
    for (const ConfigTransfer::Refusal &refusal : m_import.refused) {
        // Taken records that stood before this refused one in the file.
        while (next != rows.cend() && index < refusal.index) {
            result.append(next->second);
            ++next;
            ++index;
        }
        // A refused record without a name is shown by its position, counted from 1: index 1
        // becomes "#2".
        const QString name =
            refusal.name.isEmpty() ? QStringLiteral("#%1").arg(refusal.index + 1) : refusal.name;
        result.append(
            QVariantMap{{QStringLiteral("name"), name},
                        {QStringLiteral("status"), texts.importRefused(refusalText(refusal))},
                        {QStringLiteral("refused"), true}});
        ++index;
    }
    // Records that stood after the last refusal, or all of them when none was refused.
    for (; next != rows.cend(); ++next) {
        result.append(next->second);
    }
    // Refusals that are only counted have no index or name, so they share one row at the end.
    if (m_import.moreRefused > 0) {
        result.append(QVariantMap{
            {QStringLiteral("name"), texts.importMoreRefused(int(m_import.moreRefused))},
            {QStringLiteral("status"), QString()},
            {QStringLiteral("refused"), true}});
    }
    return result;
}

int ConfigListScreen::importCount() const
{
    // The same figure that importTask() reports when the import is done.
    return int(m_import.changes());
}

void ConfigListScreen::setImportReplaces(bool replaces)
{
    if (m_importReplaces != replaces) {
        m_importReplaces = replaces;
        // The rows' status texts depend on this choice, so they have to be read again.
        Q_EMIT importChanged();
    }
}

void ConfigListScreen::confirmImport()
{
    // Moves the plan out and leaves an empty one, so a second confirmation finds nothing to apply.
    // The choice to replace falls back to copies in the same step.
    importTask(std::exchange(m_import, {}), std::exchange(m_importReplaces, false));
    Q_EMIT importChanged();
}

// Owns the plan through its parameters. The lambda given to update() refers to them, which holds
// because they live in the coroutine until the awaited write is over.
QCoro::Task<> ConfigListScreen::importTask(ConfigTransfer::Plan plan, bool replaces)
{
    QPointer<ConfigListScreen> self(this);
    const int count = int(plan.changes());
    auto repository = ProviderContainer::current()->read(configRepositoryProvider);
    // Applied to the list as it is stored at this moment, in one write.
    const auto status = co_await repository->update([&](const QList<TimerConfig> &stored) {
        return ConfigTransfer::apply(plan, stored, replaces);
    });
    if (!self) {
        co_return;
    }
    // Done before the status is looked at, so the list shows what the repository now holds even
    // when the write failed. deleteTask() reloads only after success.
    reload();
    if (status != PreferencesStore::WriteStatus::ok) {
        qCWarning(lcConfig) << "imported configurations could not be written";
        Q_EMIT message(listTexts().importNotSaved());
        co_return;
    }
    Q_EMIT message(listTexts().importDone(count));
}
