#pragma once

#include "core/timer_state.h"

#include "features/cues/cue_output.h"

#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <chrono>
#include <memory>
#include <optional>

class CuePlayer;
class PreferencesStore;

/// Plays the three cues of a running timer. One per timer screen visit: the screen creates it,
/// starts `init`, and disposes it when it goes away.
///
/// On the default device the cues play in-process (a CuePlayer) with the three sounds preloaded: a
/// cue raised again restarts its own sound while different cues overlap. A cue announced ahead
/// (`schedule`) is handed to the sound server before it is due and sounds on its instant; the
/// play that raises it then adds nothing. Between cues no stream is open. With a chosen device,
/// each cue goes
/// to the native plug-in instead: the asset to the default device, and the warning and the alarm
/// also as spoken words to the chosen device (the meeting's microphone, typically). Nothing here
/// ever reports a failure: a missing file or a device that cannot be opened ends in silence for
/// that cue.
class SoundManager : public QObject
{
    Q_OBJECT

public:
    /// The cues are the session's sound events.
    using Cue = SoundEvent;

    static inline const QString warningAsset = QStringLiteral("sounds/warning.wav");
    static inline const QString tickAsset = QStringLiteral("sounds/tick.wav");
    static inline const QString alarmAsset = QStringLiteral("sounds/alarm.wav");

    /// The folder inside "data" beside the executable that holds the installed "assets" folder.
    static inline const QString assetBundleFolder = QStringLiteral("bundle");

    /// `store` is where `init` reads the settings; null leaves the initial settings.
    explicit SoundManager(std::shared_ptr<PreferencesStore> store, QObject *parent = nullptr);
    ~SoundManager() override;

    /// Reads the cue output mode, device id and language once, then loads the three assets.
    /// A later change of the stored choice takes effect with the next SoundManager.
    /// Until then the mode is the default device.
    void init();

    void playWarning() { play(Cue::warning); }
    void playTick() { play(Cue::tick); }
    void playAlarm() { play(Cue::alarm); }
    /// Plays the cue of a sound event as the timer raises it.
    void play(SoundEvent event);
    /// Queues a cue to sound `in` from now, ahead of the play that raises it (default device
    /// only; the plug-in's cues go out when raised).
    void schedule(SoundEvent event, std::chrono::milliseconds in);
    /// Drops the queued cues that have not started.
    void cancelScheduled();

    /// Releases the warning, tick and alarm players, in that order. Later plays do nothing.
    void dispose();

    CueOutputMode mode() const { return m_mode; }
    QString deviceId() const { return m_deviceId; }
    QString languageCode() const { return m_languageCode; }

    /// The in-process output is open and holds the three cue sounds.
    bool isReady() const;
    /// Whether the cue sounds in-process now.
    bool isPlaying(Cue cue) const;
    /// How many cues sound in-process now.
    int playingCount() const;

    /// The path of an asset's installed copy, with native separators: beside the executable
    /// ("data", the bundle folder, "assets", the asset name) where that file exists, as in the
    /// build tree and the Windows install; else "quorvanta/assets/" and the asset name in the
    /// standard data folders (a Linux install's /usr/share); else the path beside the executable.
    static QString assetFile(const QString &assetName);
    /// The installed spoken cue for `fileName` ("warning.wav", "alarm.wav") in `language`, found
    /// like an asset: "voice_cues", the language and the file name, beside the executable or
    /// under "quorvanta" in the standard data folders; else the path beside the executable.
    static QString voiceCueFile(const QString &language, const QString &fileName);

    /// The folder the installed files are looked for beside first: the executable's, unless a
    /// test set another one. An empty folder restores the executable's.
    static QString programFolder();
    static void setProgramFolderForTesting(const QString &folder);
    /// The in-process player's source for an asset: the copy compiled into the program.
    static QString assetUrl(const QString &assetName);

    static QString assetName(Cue cue);

Q_SIGNALS:
    /// A cue was handed to its player (not emitted in silent mode or after dispose).
    void cuePlayed(SoundManager::Cue cue);

private:
    /// Opens the in-process output and loads the three cue sounds, where not done yet.
    bool prepareOutput();
    /// `besidePath` under the program folder if that file exists, else `sharedPath` under
    /// "quorvanta" in the standard data folders if it exists there, else the first.
    static QString installedFile(const QString &besidePath, const QString &sharedPath);
    /// The spoken version of a cue in the interface language, when it is installed.
    std::optional<QString> voiceFile(const QString &assetName) const;
    /// The default device first, then the chosen one; a failed first request skips the second.
    static QCoro::Task<> sendToDevices(QString assetPath, std::optional<QString> spokenPath,
                                       QString deviceId);

    std::shared_ptr<PreferencesStore> m_store;
    std::unique_ptr<CuePlayer> m_output;
    CueOutputMode m_mode = CueOutputMode::defaultDevice;
    QString m_deviceId;
    QString m_languageCode;
    bool m_disposed = false;
};
