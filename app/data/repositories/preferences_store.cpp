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
    : m_settings(filePath, QSettings::IniFormat)
{}

std::optional<QString> SettingsPreferencesStore::getString(const QString &key) const
{
    const QVariant value = m_settings.value(key);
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
    return m_settings.contains(key);
}

QCoro::Task<PreferencesStore::WriteStatus> SettingsPreferencesStore::setString(const QString &key,
                                                                               const QString &value)
{
    m_settings.setValue(key, value);
    co_return flush();
}

QCoro::Task<PreferencesStore::WriteStatus> SettingsPreferencesStore::remove(const QString &key)
{
    m_settings.remove(key);
    co_return flush();
}

PreferencesStore::WriteStatus SettingsPreferencesStore::flush()
{
    m_settings.sync();
    switch (m_settings.status()) {
    case QSettings::NoError:
        return WriteStatus::ok;
    case QSettings::AccessError:
        qCWarning(lcPreferences) << "cannot write" << m_settings.fileName();
        return WriteStatus::accessError;
    case QSettings::FormatError:
        qCWarning(lcPreferences) << "malformed preferences file" << m_settings.fileName();
        return WriteStatus::formatError;
    }
    return WriteStatus::accessError;
}
