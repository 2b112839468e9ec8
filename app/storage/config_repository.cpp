/*
 * Keeps the timer configurations as one JSON array under a single key of the preferences store.
 * Each change is a full cycle: read() reloads and parses the list, the caller alters its copy, and
 * persist() writes the whole array back. The flag for unreadable text travels from read() to
 * persist(), which then copies the old text to a free backup key before replacing it. Lookups use
 * the same read() but drop the flag, so unreadable text looks like an empty list to them.
 */
#include "config_repository.h"

#include "platform/logging.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

ConfigRepository::ConfigRepository(std::shared_ptr<PreferencesStore> store)
    : m_store(std::move(store))
{}

ConfigRepository::Stored ConfigRepository::read() const
{
    // Never from a list held since an earlier call: writing that back would silently undo what
    // another copy stored in the meantime.
    m_store->reload();
    const std::optional<QString> text = m_store->getString(storageKey);
    if (!text) {
        // Nothing stored is an ordinary empty list, not an unreadable one, so the next save makes
        // no backup.
        return {};
    }

    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8(), &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isArray()) {
        qCDebug(lcConfig) << "stored configurations are not a JSON array:"
                          << parseError.errorString();
        return {{}, true};
    }

    // One unreadable record drops the whole list: a partial list would silently lose entries
    // on the next save.
    QList<TimerConfig> configs;
    const QJsonArray array = document.array();
    configs.reserve(array.size());
    for (const QJsonValue &element : array) {
        QString error;
        std::optional<TimerConfig> config;
        if (element.isObject()) {
            config = TimerConfig::fromJson(element.toObject(), &error);
        } else {
            error = QStringLiteral("element is not an object");
        }
        if (!config) {
            // Every earlier element was appended, so the list's size is the index of the bad one:
            // if the third element fails, this logs 2.
            qCDebug(lcConfig) << "stored configuration" << configs.size()
                              << "is unreadable:" << error;
            return {{}, true};
        }
        configs.append(std::move(*config));
    }
    return {std::move(configs), false};
}

// Tries the plain key first, then numbered ones, so an earlier backup is never overwritten. With
// the plain key and "_2" taken, the loop ends on "_3".
QString ConfigRepository::freeBackupKey() const
{
    QString key = unreadableBackupKey;
    for (int number = 2; m_store->containsKey(key); ++number) {
        key = unreadableBackupKey + u'_' + QString::number(number);
    }
    return key;
}

QList<TimerConfig> ConfigRepository::loadAll() const
{
    return read().configs;
}

std::optional<TimerConfig> ConfigRepository::findById(const QString &id) const
{
    // The loop keeps the temporary result of read() alive until it ends, and moving the match out
    // of it touches nothing stored. If an id occurs twice, the first one wins.
    for (TimerConfig &config : read().configs) {
        if (config.id == id) {
            return std::move(config);
        }
    }
    return std::nullopt;
}

QCoro::Task<PreferencesStore::WriteStatus> ConfigRepository::save(TimerConfig config)
{
    Stored stored = read();
    const auto match = std::find_if(stored.configs.begin(), stored.configs.end(),
                                    [&](const TimerConfig &c) { return c.id == config.id; });
    // A known id keeps its place in the list, and a new one goes to the end. After an unreadable
    // read the list is empty, so the new configuration becomes its only entry.
    if (match != stored.configs.end()) {
        *match = std::move(config);
    } else {
        stored.configs.append(std::move(config));
    }
    co_return co_await persist(stored.configs, stored.unreadable);
}

QCoro::Task<PreferencesStore::WriteStatus>
ConfigRepository::update(std::function<QList<TimerConfig>(const QList<TimerConfig> &)> change)
{
    // `change` gets the freshly read list and returns the complete replacement: whatever it leaves
    // out is gone from the store.
    Stored stored = read();
    co_return co_await persist(change(stored.configs), stored.unreadable);
}

QCoro::Task<PreferencesStore::WriteStatus> ConfigRepository::deleteById(QString id)
{
    Stored stored = read();
    // Removes every entry with this id. An unknown id removes nothing, yet the list is still
    // written back.
    stored.configs.removeIf([&](const TimerConfig &c) { return c.id == id; });
    co_return co_await persist(stored.configs, stored.unreadable);
}

QCoro::Task<PreferencesStore::WriteStatus>
ConfigRepository::persist(const QList<TimerConfig> &configs, bool keepUnreadable)
{
    // Both values are in the store's memory before the first wait, so a save that starts while
    // this one is still writing reads the new list.
    std::optional<QCoro::Task<PreferencesStore::WriteStatus>> backup;
    if (keepUnreadable) {
        const QString key = freeBackupKey();
        qCWarning(lcConfig) << "the stored configurations could not be read; their text is kept"
                            << "under" << key << "before it is replaced";
        // The old text has to be fetched before the write to storageKey below, which replaces it.
        backup.emplace(m_store->setString(key, m_store->getString(storageKey).value_or(QString())));
    }

    QByteArray text;
    // Only a size estimate, 320 bytes a record plus the two brackets: 10 records reserve 3202
    // bytes, and longer ones make the buffer grow.
    text.reserve(configs.size() * 320 + 2);
    text += '[';
    for (const TimerConfig &config : configs) {
        // Only the opening bracket is there before the first record, so the comma is skipped once;
        // an empty list gives "[]".
        if (text.size() > 1) {
            text += ',';
        }
        text += config.toCompactJson();
    }
    text += ']';
    auto write = m_store->setString(storageKey, QString::fromUtf8(text));

    auto backupStatus = PreferencesStore::WriteStatus::ok;
    if (backup) {
        backupStatus = co_await std::move(*backup);
    }
    const PreferencesStore::WriteStatus status = co_await write;
    // Both writes have been waited for by now. A failed backup is reported even if the list itself
    // was written, since the old text may then be lost.
    co_return backupStatus != PreferencesStore::WriteStatus::ok ? backupStatus : status;
}

const Provider<ConfigRepository>
    configRepositoryProvider("configRepositoryProvider", [](ProviderContainer &container) {
        return std::make_shared<ConfigRepository>(container.read(sharedPreferencesProvider));
    });
