#pragma once

#include "core/provider_container.h"

#include "platform/quorvanta_win/outcome.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

/// One recorded item of a session: a set file, or the two tracks of a two-track item.
struct RecordingItem {
    /// The main file's path.
    QString file;
    /// The main file's own name.
    QString name;
    /// The main file's size in bytes when listed.
    qint64 size = 0;
    /// The meeting-audio track of a two-track item; empty when there is none.
    QString remoteFile;
    /// Its size in bytes; 0 when there is none.
    qint64 remoteSize = 0;
    /// The presenter the session's index names for the main file; empty when unknown.
    QString presenter = {};

    bool hasRemote() const { return !remoteFile.isEmpty(); }
    /// The main file, then the remote track when there is one. Shown and deleted together.
    QStringList files() const;

    friend bool operator==(const RecordingItem &, const RecordingItem &) = default;
};

/// One session folder with its items (never empty, sorted by name).
struct RecordingSession {
    QString directory;
    /// The folder's own name, for example 20261214_193005_Weekly_pitch.
    QString name;
    QList<RecordingItem> items;

    friend bool operator==(const RecordingSession &, const RecordingSession &) = default;
};

/// Why a recording could not be deleted.
struct RecordingDeleteError {
    enum class Kind {
        inUse,        ///< the file is being recorded right now
        removeFailed, ///< the file system refused; files removed before stay removed
    };
    Kind kind = Kind::removeFailed;
    QString file;

    friend bool operator==(const RecordingDeleteError &, const RecordingDeleteError &) = default;
};

/// The recorded sessions on disk, read fresh on every call, nothing cached. Each folder directly
/// under the recordings root is a session; its ".wav" files are items, and an ".m4a" file with a
/// "_remote.wav" file of the same stem is one two-track item. The files decide what is listed;
/// the session's index (SessionIndex) only adds the presenters' names, so a missing or damaged
/// index lists the same items without names.
class RecordingRepository
{
public:
    /// `root` yields the recordings root; `fileInUse` the file being recorded now (empty when
    /// none), which delete refuses.
    explicit RecordingRepository(std::function<QString()> root,
                                 std::function<QString()> fileInUse = {});

    /// Newest session first (by folder name, which starts with the start time). A missing root
    /// gives an empty list; a folder that cannot be read is left out and logged.
    QList<RecordingSession> listSessions() const;

    /// Deletes the item's files and, when that leaves its session folder empty, the folder.
    /// A folder that something else still holds files in stays, and that is no failure.
    Outcome<void, RecordingDeleteError> deleteItem(const RecordingItem &item) const;

private:
    std::optional<RecordingSession> sessionOf(const QString &folder) const;

    std::function<QString()> m_root;
    std::function<QString()> m_fileInUse;
};

/// The recorded sessions on disk.
extern const Provider<RecordingRepository> recordingRepositoryProvider;
