#include "sound_manager.h"

#include "platform/installed_data.h"

#include "cue_player.h"
#include "platform/logging.h"
#include "platform/quorvanta_win/quorvanta_win.h"
#include "storage/preferences_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

namespace {

QString &programFolderOverride()
{
    static QString folder;
    return folder;
}

} // namespace

SoundManager::SoundManager(std::shared_ptr<PreferencesStore> store, QObject *parent)
    : QObject(parent)
    , m_store(std::move(store))
    , m_output(std::make_unique<CuePlayer>())
{}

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
    // Only the default-device mode plays in-process; the others never need the output.
    if (m_mode == CueOutputMode::defaultDevice) {
        prepareOutput();
    }
}

bool SoundManager::prepareOutput()
{
    if (m_disposed) {
        return false;
    }
    if (isReady()) {
        return true;
    }
    if (!m_output->open()) {
        return false;
    }
    bool loaded = true;
    for (const Cue cue : {Cue::warning, Cue::tick, Cue::alarm}) {
        if (!m_output->isLoaded(int(cue))) {
            loaded = m_output->load(int(cue), u":/assets/" + assetName(cue)) && loaded;
        }
    }
    return loaded;
}

bool SoundManager::isReady() const
{
    if (!m_output || !m_output->isOpen()) {
        return false;
    }
    return m_output->isLoaded(int(Cue::warning)) && m_output->isLoaded(int(Cue::tick)) &&
           m_output->isLoaded(int(Cue::alarm));
}

bool SoundManager::isPlaying(Cue cue) const
{
    return m_output && m_output->isPlaying(int(cue));
}

int SoundManager::playingCount() const
{
    return m_output ? m_output->playingCount() : 0;
}

void SoundManager::play(SoundEvent cue)
{
    if (m_disposed || m_mode == CueOutputMode::silent) {
        return;
    }
    if (m_mode == CueOutputMode::selectedDevice) {
        const QString asset = assetName(cue);
        // The countdown stays with the organiser: only words are sent to the meeting.
        std::optional<QString> spoken;
        if (cue != Cue::tick) {
            spoken = voiceFile(asset).value_or(assetFile(asset));
        }
        sendToDevices(assetFile(asset), std::move(spoken), m_deviceId);
        Q_EMIT cuePlayed(cue);
        return;
    }
    // Raised before init: the output is found on demand so that the cue still sounds. Our own
    // streams, where Qt 6.4's QSoundEffect took about 40 ms to its first sample and an effect
    // played again and again fell silent on PulseAudio.
    prepareOutput();
    m_output->play(int(cue));
    Q_EMIT cuePlayed(cue);
}

void SoundManager::schedule(SoundEvent cue, std::chrono::milliseconds in)
{
    if (m_disposed || m_mode != CueOutputMode::defaultDevice) {
        return;
    }
    prepareOutput();
    m_output->schedule(int(cue), CuePlayer::Clock::now() + in);
}

void SoundManager::cancelScheduled()
{
    if (m_output) {
        m_output->cancelScheduled();
    }
}

QCoro::Task<> SoundManager::sendToDevices(QString assetPath, std::optional<QString> spokenPath,
                                          QString deviceId)
{
    // Static on purpose: the manager may be gone by the time the plug-in answers.
    const auto local = co_await QuorvantaWin::playCue(assetPath, QString());
    if (!local) {
        qCDebug(lcSound) << "cue not played:" << local.error().toString();
        co_return;
    }
    if (!spokenPath) {
        co_return;
    }
    const auto remote = co_await QuorvantaWin::playCue(*spokenPath, deviceId);
    if (!remote) {
        qCDebug(lcSound) << "spoken cue not played:" << remote.error().toString();
    }
}

std::optional<QString> SoundManager::voiceFile(const QString &assetName) const
{
    const QString fileName = assetName.mid(assetName.lastIndexOf(u'/') + 1);
    // Only an explicit English choice speaks English; a stored empty code (follow the system)
    // and no stored code both get the Japanese voice, whatever the interface shows.
    const QString language =
        m_languageCode == QLatin1String("en") ? QStringLiteral("en") : QStringLiteral("ja");
    const QString path = voiceCueFile(language, fileName);
    if (!QFileInfo(path).isFile()) {
        return std::nullopt;
    }
    return path;
}

void SoundManager::dispose()
{
    if (m_disposed) {
        return;
    }
    m_disposed = true;
    m_output.reset();
}

QString SoundManager::assetFile(const QString &assetName)
{
    return installedFile(u"data/" + assetBundleFolder + u"/assets/" + assetName,
                         u"assets/" + assetName);
}

QString SoundManager::voiceCueFile(const QString &language, const QString &fileName)
{
    const QString path = u"voice_cues/" + language + u'/' + fileName;
    return installedFile(path, path);
}

QString SoundManager::installedFile(const QString &besidePath, const QString &sharedPath)
{
    const QString found =
        InstalledData::locate(programFolder(), besidePath, sharedPath, InstalledData::Kind::file);
    // Nothing found: the path beside the program, which then fails to play like any missing file.
    return found.isEmpty() ? QDir::toNativeSeparators(programFolder() + u'/' + besidePath) : found;
}

QString SoundManager::programFolder()
{
    const QString &folder = programFolderOverride();
    return folder.isEmpty() ? QCoreApplication::applicationDirPath() : folder;
}

void SoundManager::setProgramFolderForTesting(const QString &folder)
{
    programFolderOverride() = folder;
}

QString SoundManager::assetUrl(const QString &assetName)
{
    return u"qrc:/assets/" + assetName;
}
