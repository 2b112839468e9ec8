#pragma once

#include "core/provider_container.h"

#include "core/timer_config.h"
#include "core/timer_phase.h"
#include "core/timer_state.h"

#include <QDateTime>
#include <QFile>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class TimerController;

/// Where session records and their exports go: the documents folder's "quorvanta/sessions".
QString sessionsRootDir();

/// One phase as a session record holds it. Times are milliseconds since the session's start.
struct RecordedPhase {
    qint64 index = 0;
    TimerPhase phase;
    int plannedSec = 0;
    qint64 startMs = 0;
    /// Missing while the phase ran (or when the program stopped during it).
    std::optional<qint64> endMs;
    bool skipped = false;
};

/// A pause of the timer, as long as it lasted; an unfinished pause has no end.
struct RecordedPause {
    qint64 phaseIndex = 0;
    qint64 startMs = 0;
    std::optional<qint64> endMs;
};

struct RecordedCue {
    SoundEvent event = SoundEvent::warning;
    qint64 atMs = 0;
};

/// A session record read back from its file, as far as it could be read.
struct SessionRecord {
    QString path;
    /// Missing when the first line (the session's own) could not be read.
    std::optional<TimerConfig> config;
    QDateTime start;
    QList<RecordedPhase> phases;
    QList<RecordedPause> pauses;
    QList<RecordedCue> cues;
    /// When the end marker was reached.
    std::optional<qint64> finishedMs;
    /// When the timer screen was left before the end.
    std::optional<qint64> leftMs;
    /// Lines that were not whole records (garbage, cut off mid-write, or naming a presenter,
    /// questioner or phase that the record's own configuration has not) and were passed over.
    int unreadableLines = 0;
    /// Larger than a record is read: only its first line (the session's own) was.
    bool tooLarge = false;

    bool damaged() const { return unreadableLines > 0 || !config || tooLarge; }
    /// The last instant the record knows of.
    qint64 lastKnownMs() const;
};

/// The session record's file format: JSON Lines, one event per line, appended as the session runs.
///
/// {"event":"session","version":1,"start":"2026-12-15T19:42:05.120+09:00","config":{...}}
/// {"event":"phase","index":0,"phase":{"kind":"appeal","appealer":0,"tables":8},"planned":180,"t":0}
/// {"event":"cue","cue":"warning","t":170000}
/// {"event":"pause","index":0,"t":20000}   {"event":"resume","index":0,"t":25000}
/// {"event":"end","index":0,"t":185000,"skipped":false}
/// {"event":"finished","t":1600000}        {"event":"left","t":900000}
///
/// "t" counts milliseconds from "start". Unknown events are ignored, so later versions may add
/// some.
namespace SessionRecordFile {

inline constexpr QLatin1StringView suffix{".jsonl"};

/// The most of a record that is read. A phase costs its record about 370 bytes (its line, its
/// end and its cues): an evening of eight presenters with three questioners each (55 phases) is
/// 21 KB, a thousand presenters with three questioners each (7000 phases) about 2.6 MB. 16 MiB
/// is far beyond any session a person runs, and small enough to read on the spot.
inline constexpr qint64 maxBytes = 16 * 1024 * 1024;

/// Reads a record; never fails: what cannot be read is counted in `unreadableLines`, and a file
/// over `maxBytes` is not read beyond its first line (`tooLarge`).
SessionRecord read(const QString &path);
/// The same from the file's bytes (tests, the benchmark).
SessionRecord parse(const QByteArray &content, const QString &path = {});

} // namespace SessionRecordFile

/// Writes the record of one session while it runs: every event of the controller is appended as
/// it happens, and the file is flushed to the disk at every phase change, pause and the end, so a
/// crash costs at most the phase in progress. A failure to create, write or save the file (a full
/// disk) is logged and reported once through the failure handler; the session goes on unrecorded
/// and what reached the disk before stays as it is.
class SessionRecordWriter
{
public:
    /// `folder` is created when missing; the file is opened when the session starts.
    SessionRecordWriter(TimerController *controller, QString folder);
    ~SessionRecordWriter();

    SessionRecordWriter(const SessionRecordWriter &) = delete;
    SessionRecordWriter &operator=(const SessionRecordWriter &) = delete;

    /// The record's file; empty until the session starts.
    QString path() const { return m_file.fileName(); }
    /// Called once, on the first failure, while the session runs (not as the writer goes).
    void setFailureHandler(std::function<void()> handler) { m_onFailure = std::move(handler); }

private:
    void onStarted(qint64 atMicros);
    void append(const QJsonObject &line, bool sync);
    void fail(const QString &what);
    qint64 msSinceStart(qint64 atMicros) const;

    QPointer<TimerController> m_controller;
    QString m_folder;
    QFile m_file;
    qint64 m_startMicros = 0;
    bool m_failed = false;
    std::function<void()> m_onFailure;
    bool m_ended = false;
    std::optional<qint64> m_pausedPhase;
    QList<QMetaObject::Connection> m_connections;
};

/// The folder of the session records and their exports (tests point it elsewhere).
extern const Provider<QString> sessionsFolderProvider;
