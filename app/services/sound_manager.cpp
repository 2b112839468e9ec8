#include "sound_manager.h"

#include "data/repositories/preferences_store.h"
#include "logging.h"

#include <QCoreApplication>
#include <QDir>
#include <QSoundEffect>
#include <QUrl>

SoundManager::SoundManager(std::shared_ptr<PreferencesStore> store, QObject *parent)
    : QObject(parent)
    , m_store(std::move(store))
{
    for (QSoundEffect *&player : m_players) {
        player = new QSoundEffect(this);
        // Only the latest error is worth a line; a machine without sound simply stays silent.
        connect(player, &QSoundEffect::statusChanged, this, [player] {
            if (player->status() == QSoundEffect::Error) {
                qCDebug(lcSound) << "cue could not be loaded or played:" << player->source();
            }
        });
    }
}

SoundManager::~SoundManager()
{
    dispose();
}

QString SoundManager::assetName(Cue cue)
{
    switch (cue) {
    case Cue::warning:
        return warningAsset;
    case Cue::tick:
        return tickAsset;
    case Cue::alarm:
        return alarmAsset;
    }
    return {};
}

void SoundManager::init()
{
    if (m_disposed) {
        return;
    }
    if (m_store) {
        m_mode = CueOutputSettings::modeOf(*m_store);
        m_deviceId = CueOutputSettings::deviceIdOf(*m_store);
        m_languageCode = m_store->getString(QStringLiteral("language_code")).value_or(QString());
    }
    // Loading happens in the background; a sound that is not loaded yet when its cue comes is
    // played as soon as it is (QSoundEffect keeps the request).
    for (const Cue cue : {Cue::warning, Cue::tick, Cue::alarm}) {
        m_players.at(int(cue))->setSource(QUrl(assetUrl(assetName(cue))));
    }
}

QSoundEffect *SoundManager::player(Cue cue) const
{
    return m_players.at(int(cue));
}

void SoundManager::play(Cue cue)
{
    if (m_disposed || m_mode == CueOutputMode::silent) {
        return;
    }
    // The chosen-device route goes through the native plug-in, which is not used from here yet:
    // such a cue is heard on the default device like any other.
    QSoundEffect *player = m_players.at(int(cue));
    if (player->source().isEmpty()) {
        // Raised before init: load on demand so that the cue still sounds.
        player->setSource(QUrl(assetUrl(assetName(cue))));
    }
    player->stop();
    player->play();
    Q_EMIT cuePlayed(cue);
}

void SoundManager::dispose()
{
    if (m_disposed) {
        return;
    }
    m_disposed = true;
    for (QSoundEffect *&player : m_players) {
        player->stop();
        delete player;
        player = nullptr;
    }
}

QString SoundManager::assetFile(const QString &assetName)
{
    return QDir::toNativeSeparators(QCoreApplication::applicationDirPath() + u"/data/" +
                                    assetBundleFolder + u"/assets/" + assetName);
}

QString SoundManager::assetUrl(const QString &assetName)
{
    return u"qrc:/assets/" + assetName;
}
