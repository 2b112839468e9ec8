#pragma once

#include "features/recordings/recording_repository.h"

#include <QAbstractListModel>
#include <QObject>
#include <QQmlEngine>

#include <memory>

class QAudioOutput;
class QMediaPlayer;

/// The recorded items of every session, newest session first, one row per item. The first row
/// of a session carries its heading.
class RecordingListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    enum Role {
        SessionNameRole = Qt::UserRole + 1,
        SessionItemCountRole,
        FirstOfSessionRole,
        NameRole,
        FileRole,
        SizeTextRole,
        RemoteFileRole,
        RemoteSizeTextRole,
        TwoTrackRole,
        PresenterRole,
    };

    using QAbstractListModel::QAbstractListModel;

    void setSessions(QList<RecordingSession> sessions);
    /// The item of a row; nothing for a row that does not exist.
    std::optional<RecordingItem> itemAt(int row) const;
    /// The row whose item's main file is `file`; -1 when none.
    int rowOf(const QString &file) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    struct Row {
        const RecordingSession *session;
        int itemIndex;
    };
    QList<RecordingSession> m_sessions;
    QList<Row> m_rows;
};

/// State of the recordings screen: lists what the recordings store finds, plays one track at a
/// time, shares an item's files (the system share sheet on Windows, the file manager elsewhere)
/// and deletes an item once the view has asked.
class RecordingListScreen : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(RecordingListScreenState)
    Q_PROPERTY(RecordingListModel *items READ items CONSTANT)
    Q_PROPERTY(bool empty READ empty NOTIFY listChanged)
    Q_PROPERTY(QString playingPath READ playingPath NOTIFY playingPathChanged)
    Q_PROPERTY(QString rootFolder READ rootFolder CONSTANT)
    Q_PROPERTY(bool sharesWithSheet READ sharesWithSheet CONSTANT)

public:
    /// Lists the recordings at once.
    explicit RecordingListScreen(QObject *parent = nullptr);
    ~RecordingListScreen() override;

    RecordingListModel *items() { return &m_items; }
    bool empty() const { return m_items.rowCount() == 0; }
    QString playingPath() const { return m_playingPath; }
    /// Where the recordings go, with the platform's separators.
    QString rootFolder() const;
    /// True where Share opens the system share sheet; elsewhere it shows the files in a folder.
    bool sharesWithSheet() const;

    /// "1.0 MB" from 1024 KiB on, else whole kilobytes: "1024 KB", "0 KB".
    static QString sizeText(qint64 bytes);

    Q_INVOKABLE void reload();
    /// Plays the file from its start, or stops it when it is the one playing.
    Q_INVOKABLE void togglePlay(const QString &path);
    /// Hands the row's files to the system share sheet; where there is none, opens the file
    /// manager with them selected (or at least their folder).
    Q_INVOKABLE void share(int row);
    /// Deletes the item whose main file is `file`; the view has asked the user first.
    Q_INVOKABLE void deleteItem(const QString &file);

    QMediaPlayer *player() const { return m_player; }

Q_SIGNALS:
    void listChanged();
    void playingPathChanged();
    /// A brief message for the bottom of the screen.
    void message(const QString &text);

private:
    void setPlayingPath(const QString &path);
    void stopPlayback();

    std::shared_ptr<RecordingRepository> m_repository;
    RecordingListModel m_items;
    QMediaPlayer *m_player = nullptr;
    QAudioOutput *m_audioOutput = nullptr;
    QString m_playingPath;
};
