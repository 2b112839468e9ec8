#include "preferences_store.h"

#include "logging.h"

#include <QStandardPaths>

namespace {

QString defaultStorePath()
{
#ifdef Q_OS_WIN
    // The roaming profile, so the settings follow the user between machines.
    const QString base = qEnvironmentVariable("APPDATA");
#else
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
#endif
    return base + QStringLiteral("/quorvanta/quorvanta.ini");
}

} // namespace

SettingsPreferencesStore::SettingsPreferencesStore()
    : SettingsPreferencesStore(defaultStorePath())
{}

SettingsPreferencesStore::SettingsPreferencesStore(const QString &filePath)
    : m_settings(std::make_unique<QSettings>(filePath, QSettings::IniFormat))
{}

std::optional<QString> SettingsPreferencesStore::getString(const QString &key) const
{
    const QVariant value = m_settings->value(key);
    if (!value.isValid()) {
        return std::nullopt;
    }
    // An INI line edited by hand with unquoted commas reads back as a list; keep its text.
    if (value.typeId() == QMetaType::QStringList) {
        return value.toStringList().join(QStringLiteral(", "));
    }
    return value.toString();
}

bool SettingsPreferencesStore::containsKey(const QString &key) const
{
    return m_settings->contains(key);
}

QCoro::Task<PreferencesStore::WriteStatus> SettingsPreferencesStore::setString(const QString &key,
                                                                               const QString &value)
{
    renewAfterFailure();
    m_settings->setValue(key, value);
    co_return flush();
}

QCoro::Task<PreferencesStore::WriteStatus> SettingsPreferencesStore::remove(const QString &key)
{
    renewAfterFailure();
    m_settings->remove(key);
    co_return flush();
}

void SettingsPreferencesStore::renewAfterFailure()
{
    if (!m_failed) {
        return;
    }
    m_failed = false;
    // QSettings keeps its first error for the rest of its life, so after one failed write every
    // later one would look failed too. A fresh object on the same file starts without it. It is
    // made while the old one is still alive: both then share the in-memory file with the changes
    // that did not reach the disk, and the fresh object writes them as it opens.
    auto fresh = std::make_unique<QSettings>(m_settings->fileName(), QSettings::IniFormat);
    m_settings = std::move(fresh);
}

PreferencesStore::WriteStatus SettingsPreferencesStore::flush()
{
    m_settings->sync();
    switch (m_settings->status()) {
    case QSettings::NoError:
        return WriteStatus::ok;
    case QSettings::AccessError:
        break;
    case QSettings::FormatError:
        m_failed = true;
        qCWarning(lcPreferences) << "malformed preferences file" << m_settings->fileName();
        return WriteStatus::formatError;
    }
    m_failed = true;
    qCWarning(lcPreferences) << "cannot write" << m_settings->fileName();
    return WriteStatus::accessError;
}
