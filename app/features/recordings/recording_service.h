#pragma once

#include "core/provider_container.h"

#include "features/recordings/recording_foreground_service.h"
#include "features/recordings/session_index.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <QCoro/QCoroTask>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

class Clock;

/// What the recording service publishes; replaced whole on every change.
struct RecordingState {
    /// A set file is being written in the current session.
    bool recording = false;
    /// The timer is paused (the file keeps recording the meeting meanwhile).
    bool paused = false;
    /// 0-based presenter index of the current set; -1 when none.
    int setIndex = -1;
    /// The last error code, until the screen clears it (see RecordingService's codes).
    std::optional<QString> error;

    friend bool operator==(const RecordingState &, const RecordingState &) = default;
};

/// The recordings root: the user's documents folder followed by "/recordings". Creates nothing.
QString recordingsRootDir();

/// Records a timed session's meeting audio, one WAV file per presenter, through the native
/// plug-in's recorder. A session is a folder under the recordings root; each appeal starts a new
/// set file that runs until the next appeal or the end of the session.
///
/// Every operation is queued and returns at once; the jobs run one at a time in call order, and
/// a failing job does not stop later ones. Failures never reach the caller: they become an error
/// code in the published state:
/// - "start: " + detail: the session folder could not be made;
/// - "record: " + detail: a set file could not be started;
/// - "pause: " / "resume: " + detail;
/// - "mic_silent:" + whole seconds: a finished set longer than 1 s held no microphone sound;
/// - "remote_silent": a finished set longer than 1 s held no sound from the meeting;
/// - "record_failed": a set file this service started was not written (the recorder failed, or
///   the file vanished, for example with its folder).
///
/// Only a file this service started in the current session is judged, and only once.
///
/// Each session folder also gets an index (SessionIndex): every set file with its presenter and
/// its start and end, rewritten whenever a file starts or ends. A failure to write it is logged
/// and costs only the names.
class RecordingService : public QObject
{
    Q_OBJECT

public:
    static inline const QString recordFailedCode = QStringLiteral("record_failed");
    static inline const QString micSilentPrefix = QStringLiteral("mic_silent:");
    static inline const QString remoteSilentCode = QStringLiteral("remote_silent");

    /// Names the folders and files by `clock`'s local time.
    explicit RecordingService(std::shared_ptr<Clock> clock, QObject *parent = nullptr);
    ~RecordingService() override;

    const RecordingState &state() const { return m_state; }

    void startSession(const QString &name, const RecordingNotification &notification);
    /// Starts the file of presenter `index` (0-based); `presenter` names them in the session's
    /// index when known.
    void newSet(int index, const QString &presenter = {});
    void pause();
    void resume();
    void stopSession();
    /// At once: the state without its error.
    void clearError();
    /// Whether the microphone may be used.
    QCoro::Task<bool> hasPermission();

    /// The set file being written now, or empty. The recordings store refuses to delete it.
    QString currentFile() const { return m_currentFile ? m_currentFile->path : QString(); }
    /// The folder of the open session, or empty.
    QString sessionFolder() const { return m_sessionFolder; }
    /// Whether queued jobs are still waiting or running.
    bool busy() const { return m_draining; }

    /// "a / b" → "a___b": letters and digits of any script, "_" and "-" stay, anything else
    /// becomes "_"; cut to 40 UTF-16 units without splitting a character; "" → "session".
    static QString sanitize(const QString &name);

    /// How often a set file being written is checked to still exist (default 1 s); zero turns
    /// the check off, for tests whose plug-in writes no files.
    void setFileCheckInterval(std::chrono::milliseconds interval);
    /// Replaces the microphone permission question, for tests.
    void setPermissionQuestion(std::function<QCoro::Task<bool>()> question);
    /// Replaces where sessions go (the recordings root by default), for tests.
    void setRootForTesting(const QString &root);

Q_SIGNALS:
    /// After every replacement of the state.
    void stateChanged();
    /// The queue has run empty.
    void idle();

private:
    using Job = std::function<QCoro::Task<>()>;
    struct CurrentFile {
        QString path;
        QElapsedTimer started;
        bool seen = false;
    };

    void enqueue(Job job);
    QCoro::Task<> drain();
    QCoro::Task<> startSessionImpl(QString name, RecordingNotification notification);
    QCoro::Task<> newSetImpl(int index, QString presenter);
    QDateTime now() const;
    void writeIndex();
    QCoro::Task<> stopSessionImpl();
    QCoro::Task<> stopCurrentFile();
    QCoro::Task<> checkCurrentFile();
    void setState(RecordingState state);
    void emitError(const QString &code);
    QString root() const;
    QString localTime(const char *pattern) const;

    std::shared_ptr<Clock> m_clock;
    RecordingForegroundService m_foreground;
    RecordingState m_state;
    QString m_sessionName = QStringLiteral("session");
    QString m_sessionFolder;
    std::optional<CurrentFile> m_currentFile;
    QList<SessionIndexEntry> m_index;
    std::deque<Job> m_jobs;
    bool m_draining = false;
    QTimer m_fileCheck;
    std::function<QCoro::Task<bool>()> m_permissionQuestion;
    QString m_root;
};

/// Records the meeting audio of timed sessions, one file per presenter.
extern const Provider<RecordingService> recordingServiceProvider;
