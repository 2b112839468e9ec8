#pragma once

#include <QObject>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>

#include <memory>

class ChannelHost;
class QTcpServer;
class FakeClock;
class MemoryPreferencesStore;
class ProviderContainer;

/// What the screen tests may do behind the screens' backs: seed and read the preferences store,
/// and set the system's languages before the interface first reads them.
class TestSupport : public QObject
{
    Q_OBJECT

public:
    explicit TestSupport(QObject *parent = nullptr);
    ~TestSupport() override;

    /// Starts over with an empty store and a new container (call before anything reads them).
    void reset();

    Q_INVOKABLE void setSystemLanguages(const QStringList &languages);
    Q_INVOKABLE void setStored(const QString &key, const QString &value);
    Q_INVOKABLE void removeStored(const QString &key);
    Q_INVOKABLE bool hasStored(const QString &key) const;
    Q_INVOKABLE QString stored(const QString &key) const;
    /// Changes the language as the language screen does, waiting for the write.
    Q_INVOKABLE void setLanguage(const QString &code);
    Q_INVOKABLE void saveConfig(const QString &id, const QString &name, int mode, int buffer);
    Q_INVOKABLE int configCount() const;
    Q_INVOKABLE void failWrites(bool fail);
    /// Saves a configuration given as its stored record's keys (missing numbers are 0).
    Q_INVOKABLE void saveRecord(const QVariantMap &record);
    /// Gives every timer a fake clock that moves only through tick() (before the first timer).
    Q_INVOKABLE void useFakeClock();
    /// Advances the fake clock by `ms` and fires its timers, in steps of at most 100 ms.
    Q_INVOKABLE void tick(int ms = 100);
    /// Puts a plug-in that records its calls behind the plug-in client; it lists `outputs`
    /// (maps with "id", "name", "isDefault"). False where no fake plug-in is built.
    Q_INVOKABLE bool useFakePlugin(const QVariantList &outputs);
    /// The playCue requests the fake plug-in received: maps with "path" and "deviceId".
    Q_INVOKABLE QVariantList cueRequests() const;
    Q_INVOKABLE QString assetFile(const QString &assetName) const;
    /// Starts listening on 127.0.0.1 (once) and returns the port: a screen that fetches an
    /// address taken from outside text shows up in listenerConnections().
    Q_INVOKABLE int startListener();
    Q_INVOKABLE int listenerConnections() const;

    // Meeting join: a stand-in browser script at a path the test controls.
    /// Meeting windows start the stand-in browser, with a profile in a temporary folder (before
    /// the first join screen opens).
    Q_INVOKABLE void useStandInBrowser();
    /// Puts the stand-in in place, executable or not, or takes it away.
    Q_INVOKABLE void setBrowserInstalled(bool installed, bool executable = true);
    /// Sets an environment variable the stand-in reads ("" removes it).
    Q_INVOKABLE void setBrowserEnvironment(const QString &name, const QString &value);
    /// The arguments the stand-in was last started with; forgotten by clearBrowserArguments().
    Q_INVOKABLE QStringList browserArguments() const;
    Q_INVOKABLE void clearBrowserArguments();
    /// Whether the run's meeting window is running, and ending it as a user closing it would.
    Q_INVOKABLE bool meetingWindowRunning() const;
    Q_INVOKABLE void closeMeetingWindowByHand();
    /// From now on, collects every log message of this process.
    Q_INVOKABLE void captureLog();
    Q_INVOKABLE QString capturedLog() const;
    /// Whether any stored key or value contains `text`.
    Q_INVOKABLE bool storeContains(const QString &text) const;

    // Meeting recordings
    /// Makes a recordings folder of "session/file:size" entries (size in bytes, default 10) in
    /// a temporary folder, replacing what an earlier call made; the first call (before the store
    /// is first read) points the recordings store at it. Returns the folder.
    Q_INVOKABLE QString makeRecordings(const QStringList &entries);
    /// The folder the session records go to (and are read from) in this test.
    Q_INVOKABLE QString sessionsFolder() const;
    /// The session records' files in that folder, full paths, oldest first.
    Q_INVOKABLE QStringList sessionRecords() const;
    /// Writes `text` as UTF-8 to `path`, replacing the file; false when it cannot.
    Q_INVOKABLE bool writeTextFile(const QString &path, const QString &text);
    /// The file's text (UTF-8), or empty when it cannot be read.
    Q_INVOKABLE QString readTextFile(const QString &path) const;
    /// The file the recordings store treats as being recorded now ("" for none).
    Q_INVOKABLE void setRecordingInUse(const QString &path);
    Q_INVOKABLE bool fileExists(const QString &path) const;
    /// A fake plug-in that records (it writes each file it is asked to start, as the recorder
    /// would), sessions under a temporary folder, and a microphone permission question that
    /// waits for answerPermission(). False where no fake plug-in is built.
    Q_INVOKABLE bool useFakeRecorder();
    Q_INVOKABLE void answerPermission(bool granted);
    /// The methods the fake plug-in received, in order.
    Q_INVOKABLE QStringList pluginMethods() const;
    Q_INVOKABLE bool recordingSessionOpen() const;

Q_SIGNALS:
    void permissionAnswered(bool granted);

private:
    std::shared_ptr<MemoryPreferencesStore> m_store;
    std::unique_ptr<ProviderContainer> m_container;
    std::shared_ptr<FakeClock> m_clock;
    std::unique_ptr<ChannelHost> m_channelHost;
    std::unique_ptr<QTemporaryDir> m_browserDir;
    std::unique_ptr<QTemporaryDir> m_recordingsDir;
    std::unique_ptr<QTemporaryDir> m_sessionsDir;
    QString m_recordingInUse;
    QTcpServer *m_listener = nullptr;
    int m_listenerConnections = 0;
};
