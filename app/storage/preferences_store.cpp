#include "preferences_store.h"

#include "platform/logging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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

#ifdef Q_OS_UNIX
constexpr QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// The file holds the control API's token, so only its owner may read it. QSettings writes through
// a QSaveFile, which keeps the permissions of the file it replaces: a file made owner-only once
// stays so. A new file is made empty and owner-only before QSettings first writes it, so the
// token is never readable by others, not even for a moment.
void keepOwnerOnly(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists()) {
        QDir().mkpath(info.absolutePath());
        QFile file(path);
        // Fails harmlessly when the folder is not writable; QSettings then reports the error.
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly, ownerOnly)) {
            file.close();
        }
        return;
    }
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                            QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                            QFileDevice::WriteOther | QFileDevice::ExeOther;
    if (QFile::permissions(path) & others) {
        QFile::setPermissions(path, ownerOnly);
    }
}
#endif

} // namespace

SettingsPreferencesStore::SettingsPreferencesStore()
    : SettingsPreferencesStore(defaultStorePath())
{}

SettingsPreferencesStore::SettingsPreferencesStore(const QString &filePath)
    : m_settings(std::make_unique<QSettings>(filePath, QSettings::IniFormat))
{
#ifdef Q_OS_UNIX
    // Files written by earlier versions were readable by everyone; they are tightened on opening.
    if (QFileInfo::exists(filePath)) {
        keepOwnerOnly(filePath);
    }
#endif
}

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

void SettingsPreferencesStore::reload()
{
    // QSettings reads the file again when its size or modification time differs from what it
    // last read; keys that other programs changed are taken in, ours were written as they were
    // set.
    m_settings->sync();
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
#ifdef Q_OS_UNIX
    keepOwnerOnly(m_settings->fileName());
#endif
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

const Provider<PreferencesStore>
    sharedPreferencesProvider("sharedPreferencesProvider",
                              [](ProviderContainer &) -> std::shared_ptr<PreferencesStore> {
                                  throw UnimplementedProviderError("main() で override する");
                              });
