/*
 * Finds recordings on disk and deletes them, with the folder tree as the only store: each listing
 * scans it afresh and nothing is cached. Each subfolder of the root that holds at least one
 * recording becomes a session. Within it, a local track and its remote track are paired by file
 * name, and presenter names come from the session's index. Deleting works on such an item, refuses
 * the file being recorded, and clears away the session folder once nothing else is left in it.
 */
#include "recording_repository.h"

#include "recording_service.h"

#include "features/recordings/session_index.h"
#include "platform/logging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

const QString m4aSuffix = QStringLiteral(".m4a");
const QString wavSuffix = QStringLiteral(".wav");
const QString remoteSuffix = QStringLiteral("_remote.wav");

// Compares the paths as text, made absolute and without "." or ".." parts, so neither file has to
// exist.
bool samePath(const QString &a, const QString &b)
{
    return QDir::cleanPath(QFileInfo(a).absoluteFilePath()) ==
           QDir::cleanPath(QFileInfo(b).absoluteFilePath());
}

} // namespace

QStringList RecordingItem::files() const
{
    // The main file comes first; deleteItem removes the files in this order.
    QStringList result{file};
    if (hasRemote()) {
        result << remoteFile;
    }
    return result;
}

RecordingRepository::RecordingRepository(std::function<QString()> root,
                                         std::function<QString()> fileInUse)
    : m_root(std::move(root))
    , m_fileInUse(std::move(fileInUse))
{}

QList<RecordingSession> RecordingRepository::listSessions() const
{
    const QString rootPath = m_root();
    const QFileInfo rootInfo(rootPath);
    // A root that does not exist yet simply means no recordings, so there is no warning.
    if (!rootInfo.isDir()) {
        return {};
    }
    if (!rootInfo.isReadable()) {
        qCWarning(lcRecording) << "cannot read the recordings folder" << rootPath;
        return {};
    }
    QList<RecordingSession> sessions;
    const QFileInfoList folders =
        QDir(rootPath).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QFileInfo &folder : folders) {
        if (auto session = sessionOf(folder.absoluteFilePath())) {
            sessions.append(std::move(*session));
        }
    }
    // Descending by path, not by file time: newest first relies on folder names that sort by date.
    std::sort(sessions.begin(), sessions.end(),
              [](const RecordingSession &a, const RecordingSession &b) {
                  return a.directory > b.directory;
              });
    return sessions;
}

std::optional<RecordingSession> RecordingRepository::sessionOf(const QString &folder) const
{
    const QFileInfo info(folder);
    // Listing a folder needs read permission, and reaching the files in it needs execute
    // permission.
    if (!info.isReadable() || !info.isExecutable()) {
        // Shown as missing rather than hiding every other session.
        qCWarning(lcRecording) << "cannot read the session folder" << folder;
        return std::nullopt;
    }
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files, QDir::NoSort);

    // Remote tracks by stem, in listing order; an ".m4a" of the same stem claims its track.
    QList<std::pair<QString, QFileInfo>> remotes;
    for (const QFileInfo &file : files) {
        // For "talk_remote.wav" the stem is "talk", which "talk.m4a" looks up below.
        if (file.fileName().endsWith(remoteSuffix)) {
            remotes.append({file.fileName().chopped(remoteSuffix.size()), file});
        }
    }
    QList<RecordingItem> items;
    for (const QFileInfo &file : files) {
        const QString name = file.fileName();
        if (!name.endsWith(m4aSuffix)) {
            continue;
        }
        // Starts without a remote track; the empty path and size 0 remain if none matches.
        RecordingItem item{file.absoluteFilePath(), name, file.size(), QString(), 0};
        const QString stem = name.chopped(m4aSuffix.size());
        const auto remote =
            std::find_if(remotes.begin(), remotes.end(),
                         [&stem](const auto &entry) { return entry.first == stem; });
        if (remote != remotes.end()) {
            item.remoteFile = remote->second.absoluteFilePath();
            item.remoteSize = remote->second.size();
            // A claimed track leaves the list, so it is not listed a second time as an item of its
            // own.
            remotes.erase(remote);
        }
        items.append(item);
    }
    for (const QFileInfo &file : files) {
        const QString name = file.fileName();
        // "talk_remote.wav" ends in ".wav" too and is excluded here, since remote tracks are
        // handled separately.
        if (name.endsWith(wavSuffix) && !name.endsWith(remoteSuffix)) {
            items.append(RecordingItem{file.absoluteFilePath(), name, file.size(), QString(), 0});
        }
    }
    // Remote tracks without a matching ".m4a" still appear, each as the main file of its own item,
    // so they can be played and deleted.
    for (const auto &remote : std::as_const(remotes)) {
        const QFileInfo &file = remote.second;
        items.append(
            RecordingItem{file.absoluteFilePath(), file.fileName(), file.size(), QString(), 0});
    }
    // A folder without recordings is no session, even if it still holds an index or other files.
    if (items.isEmpty()) {
        return std::nullopt;
    }
    std::sort(items.begin(), items.end(),
              [](const RecordingItem &a, const RecordingItem &b) { return a.name < b.name; });
    // The index only adds presenter names. Without a readable one the items are listed all the
    // same, and entries for files no longer there match nothing.
    if (const auto index = SessionIndex::read(folder)) {
        for (RecordingItem &item : items) {
            // The last entry of a file wins: a file started twice keeps its latest name.
            for (const SessionIndexEntry &entry : *index) {
                if (entry.file == item.name) {
                    item.presenter = entry.presenter;
                }
            }
        }
    }
    return RecordingSession{info.absoluteFilePath(), info.fileName(), items};
}

Outcome<void, RecordingDeleteError> RecordingRepository::deleteItem(const RecordingItem &item) const
{
    const QString inUse = m_fileInUse ? m_fileInUse() : QString();
    // Every file is checked before the first is removed, so a refusal leaves the item whole.
    if (!inUse.isEmpty()) {
        for (const QString &file : item.files()) {
            if (samePath(file, inUse)) {
                return RecordingDeleteError{RecordingDeleteError::Kind::inUse, file};
            }
        }
    }
    for (const QString &file : item.files()) {
        // A file already gone counts as deleted, so a delete that failed halfway can be repeated.
        // If the main file went but the remote track stayed, the next listing shows that track as
        // its own item.
        if (QFileInfo::exists(file) && !QFile::remove(file)) {
            qCWarning(lcRecording) << "cannot delete" << file;
            return RecordingDeleteError{RecordingDeleteError::Kind::removeFailed, file};
        }
    }
    const QString parent = QFileInfo(item.file).absolutePath();
    // A recording lying directly in the root must not take the root folder with it.
    if (samePath(parent, m_root()) || !QFileInfo(parent).isDir()) {
        return Outcome<void, RecordingDeleteError>::success();
    }
    // Hidden files count: a file manager's ".directory" keeps the folder, and that is fine. The
    // session's index goes with the last recording: it names nothing any more.
    const QDir folder(parent);
    const QString index = folder.filePath(QString(SessionIndex::fileName));
    // The order of the conditions matters: the index is removed only when it is the sole entry
    // left, hidden and system files included.
    if (QFileInfo::exists(index) &&
        folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System) ==
            QStringList{QString(SessionIndex::fileName)} &&
        !QFile::remove(index)) {
        qCWarning(lcRecording) << "cannot delete the session index" << index;
    }
    // From here on problems are only logged, as the recording itself is already deleted and the
    // caller gets success.
    if (!folder.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        qCInfo(lcRecording) << "keeping" << parent << "which still holds other files";
    } else if (!QDir().rmdir(parent)) {
        qCWarning(lcRecording) << "cannot remove the empty session folder" << parent;
    }
    return Outcome<void, RecordingDeleteError>::success();
}

const Provider<RecordingRepository>
    recordingRepositoryProvider("recordingRepositoryProvider", [](ProviderContainer &container) {
        // The file being recorded right now is never deleted from under the recorder.
        const std::weak_ptr<RecordingService> service = container.read(recordingServiceProvider);
        // The weak pointer keeps the repository from prolonging the service's life. Once the
        // service is gone the path is empty, and deleteItem skips its check.
        return std::make_shared<RecordingRepository>(&recordingsRootDir, [service] {
            const auto recording = service.lock();
            return recording ? recording->currentFile() : QString();
        });
    });
