#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

/// One set file of a recorded session, as its session's index lists it.
struct SessionIndexEntry {
    /// The file's own name inside the session folder.
    QString file;
    /// The presenter's name; empty when the configuration names no one.
    QString presenter;
    QDateTime start;
    /// Invalid while the file is being written (or when the program stopped before its end).
    QDateTime end;

    friend bool operator==(const SessionIndexEntry &, const SessionIndexEntry &) = default;
};

/// The index of a session folder ("session.json"): which presenter each set file holds and when
/// it was recorded. The files themselves are the recordings; the index only adds to them, so a
/// missing or damaged one costs the names and nothing else.
///
/// {"sets":[{"file":"Pitch_set1_1942.wav","presenter":"Team Alpha",
///           "start":"2026-12-14T19:42:05.000+09:00","end":"2026-12-14T19:45:05.000+09:00"}]}
///
/// "presenter" is left out when unknown, "end" is null until the file is finished.
namespace SessionIndex {

inline constexpr QLatin1StringView fileName{"session.json"};

/// The entries of the folder's index; nothing when it is missing or cannot be read (logged).
std::optional<QList<SessionIndexEntry>> read(const QString &folder);

/// Replaces the folder's index as a whole (written aside, then renamed); false when it could not
/// be written, which leaves the earlier index in place.
bool write(const QString &folder, const QList<SessionIndexEntry> &entries);

} // namespace SessionIndex
