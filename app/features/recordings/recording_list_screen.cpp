/*
 * Backs the recordings screen with a flat list model and a single media player. Reloading takes
 * the sessions from the repository and flattens them into rows, which the view reads through
 * roles. m_playingPath is what the view sees as playing, while the player's source decides which
 * file is held open; the two can differ for a moment at the end of a track. Deleting therefore
 * looks at both, stops playback if needed, and then reloads the list.
 */
#include "recording_list_screen.h"

#include "features/recordings/recording_repository.h"
#include "features/recordings/recording_service.h"
#include "l10n/localizations.h"
#include "platform/logging.h"
#include "platform/share_sheet.h"

#include <QAudioOutput>
#include <QDir>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QUrl>

// Rows point into m_sessions, so both lists are replaced together inside one model reset. Changing
// m_sessions anywhere else would leave those pointers dangling. Two sessions with 2 and 1 items
// give the rows (first, 0), (first, 1) and (second, 0).
void RecordingListModel::setSessions(QList<RecordingSession> sessions)
{
    beginResetModel();
    m_sessions = std::move(sessions);
    m_rows.clear();
    for (const RecordingSession &session : std::as_const(m_sessions)) {
        for (int i = 0; i < session.items.size(); ++i) {
            m_rows.append({&session, i});
        }
    }
    endResetModel();
}

// Returns a copy, which stays valid after a reload has replaced the sessions.
std::optional<RecordingItem> RecordingListModel::itemAt(int row) const
{
    if (row < 0 || row >= m_rows.size()) {
        return std::nullopt;
    }
    return m_rows.at(row).session->items.at(m_rows.at(row).itemIndex);
}

int RecordingListModel::rowOf(const QString &file) const
{
    for (int row = 0; row < m_rows.size(); ++row) {
        if (m_rows.at(row).session->items.at(m_rows.at(row).itemIndex).file == file) {
            return row;
        }
    }
    return -1;
}

int RecordingListModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant RecordingListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const Row &row = m_rows.at(index.row());
    const RecordingItem &item = row.session->items.at(row.itemIndex);
    switch (role) {
    case SessionNameRole:
        return row.session->name;
    case SessionItemCountRole:
        return int(row.session->items.size());
    case FirstOfSessionRole:
        // The view can draw the session heading on this row alone, as the items of a session are
        // adjacent.
        return row.itemIndex == 0;
    case Qt::DisplayRole:
    case NameRole:
        return item.name;
    case FileRole:
        return item.file;
    case SizeTextRole:
        return RecordingListScreen::sizeText(item.size);
    case RemoteFileRole:
        return item.remoteFile;
    case RemoteSizeTextRole:
        // Empty for a single-track item, so that it does not read as a remote track of "0 KB".
        return item.hasRemote() ? RecordingListScreen::sizeText(item.remoteSize) : QString();
    case TwoTrackRole:
        return item.hasRemote();
    case PresenterRole:
        return item.presenter;
    default:
        return {};
    }
}

QHash<int, QByteArray> RecordingListModel::roleNames() const
{
    return {{SessionNameRole, "sessionName"},
            {SessionItemCountRole, "sessionItemCount"},
            {FirstOfSessionRole, "firstOfSession"},
            {NameRole, "name"},
            {FileRole, "file"},
            {SizeTextRole, "sizeText"},
            {RemoteFileRole, "remoteFile"},
            {RemoteSizeTextRole, "remoteSizeText"},
            {TwoTrackRole, "twoTrack"},
            {PresenterRole, "presenter"}};
}

RecordingListScreen::RecordingListScreen(QObject *parent)
    : QObject(parent)
    , m_repository(ProviderContainer::current()->read(recordingRepositoryProvider))
    , m_player(new QMediaPlayer(this))
    , m_audioOutput(new QAudioOutput(this))
{
    m_player->setAudioOutput(m_audioOutput);
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this,
            [this](QMediaPlayer::MediaStatus status) {
                if (status == QMediaPlayer::EndOfMedia) {
                    // Let go of the file once it has played (on Windows an open file cannot be
                    // deleted); after the player has finished reporting the end.
                    QMetaObject::invokeMethod(
                        this,
                        [this] {
                            // Another track may have been started before this queued call runs;
                            // its source must not be cleared.
                            if (m_player->mediaStatus() == QMediaPlayer::EndOfMedia) {
                                m_player->setSource(QUrl());
                            }
                        },
                        Qt::QueuedConnection);
                    setPlayingPath({});
                }
            });
    connect(m_player, &QMediaPlayer::errorOccurred, this,
            [this](QMediaPlayer::Error error, const QString &text) {
                // With no path marked as playing, an error belongs to a track already stopped or
                // finished and is not shown to the user.
                if (error == QMediaPlayer::NoError || m_playingPath.isEmpty()) {
                    return;
                }
                qCWarning(lcRecording) << "cannot play" << m_playingPath << text;
                setPlayingPath({});
                Q_EMIT message(text);
            });
    reload();
}

RecordingListScreen::~RecordingListScreen()
{
    // The player is a child object and is destroyed only after this class's own members, so
    // playback is ended while they still exist.
    m_player->stop();
}

QString RecordingListScreen::rootFolder() const
{
    return QDir::toNativeSeparators(recordingsRootDir());
}

// The unit is chosen before rounding: 1536 bytes are 1.5 and give "2 KB", 1048575 bytes stay just
// below the limit and give "1024 KB", and 1048576 bytes give "1.0 MB".
QString RecordingListScreen::sizeText(qint64 bytes)
{
    const double kilobytes = double(bytes) / 1024.0;
    if (kilobytes >= 1024.0) {
        return QString::number(kilobytes / 1024.0, 'f', 1) + QStringLiteral(" MB");
    }
    return QString::number(qRound64(kilobytes)) + QStringLiteral(" KB");
}

void RecordingListScreen::reload()
{
    m_items.setSessions(m_repository->listSessions());
    Q_EMIT listChanged();
}

void RecordingListScreen::setPlayingPath(const QString &path)
{
    // Signals only on a real change, so callers can clear the path without checking it first.
    if (m_playingPath != path) {
        m_playingPath = path;
        Q_EMIT playingPathChanged();
    }
}

void RecordingListScreen::stopPlayback()
{
    m_player->stop();
    // A stopped player still holds its file open: released, so the file can be deleted.
    m_player->setSource(QUrl());
    setPlayingPath({});
}

void RecordingListScreen::togglePlay(const QString &path)
{
    if (path.isEmpty()) {
        return;
    }
    // The path is cleared at the end of a track, so pressing play on a finished track starts it
    // again rather than stopping it.
    if (path == m_playingPath) {
        stopPlayback();
        return;
    }
    m_player->stop();
    // Marked first: a source the backend rejects reports its error against this path.
    setPlayingPath(path);
    m_player->setSource(QUrl::fromLocalFile(path));
    m_player->setPosition(0);
    m_player->play();
}

bool RecordingListScreen::sharesWithSheet() const
{
    return hasShareSheet();
}

void RecordingListScreen::share(int row)
{
    const std::optional<RecordingItem> item = m_items.itemAt(row);
    if (!item) {
        return;
    }
    shareFiles(item->files(), item->name, this);
}

void RecordingListScreen::deleteItem(const QString &file)
{
    // An unknown file gives row -1, for which itemAt returns nothing. The item is a copy, so the
    // reload below cannot invalidate it.
    const std::optional<RecordingItem> item = m_items.itemAt(m_items.rowOf(file));
    if (!item) {
        return;
    }
    // A file the player holds is let go before it is deleted.
    const QStringList files = item->files();
    // After the end of a track m_playingPath is already empty while the queued release may still
    // be waiting, so the player's source is compared too.
    if (files.contains(m_playingPath) ||
        (m_player->source().isLocalFile() && files.contains(m_player->source().toLocalFile()))) {
        stopPlayback();
    }
    const auto deleted = m_repository->deleteItem(*item);
    // Reloads after a failure as well, because one of an item's two files may already be gone.
    reload();
    if (!deleted) {
        Q_EMIT message(ProviderContainer::current()
                           ->read(localizationsProvider)
                           ->current()
                           ->deleteRecordingFailed());
    }
}
