// The recordings store over small folder trees made on disk for each case.

#include "features/recordings/recording_repository.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {

/// Writes `entries` under `root`: "folder/file:size" (size in bytes, default 10), or
/// "folder/sub/" for an empty folder.
void makeTree(const QString &root, const QStringList &entries)
{
    // The root comes into being only as the parent of an entry. An empty list therefore leaves it
    // absent, which the "no root yet" case relies on.
    for (const QString &entry : entries) {
        if (entry.endsWith('/')) {
            QVERIFY(QDir().mkpath(root + '/' + entry));
            continue;
        }
        // The colon separates name from size, so "s/talk.m4a:300" gives a file of 300 bytes and a
        // name here cannot contain a colon.
        const QStringList parts = entry.split(':');
        const QString path = root + '/' + parts.first();
        // mkpath also succeeds for a folder that exists, so several entries can share one.
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The file closes at the end of each pass, which flushes it, so the full size is on disk
        // before anything is listed.
        file.write(QByteArray(parts.size() > 1 ? parts.at(1).toInt() : 10, 'x'));
    }
}

/// "session | item (size) + remote (size)" lines, in the store's order.
QStringList describe(const QList<RecordingSession> &sessions)
{
    // A session without items adds no line, so an empty result means no recordings were listed,
    // not that no session was.
    QStringList lines;
    for (const RecordingSession &session : sessions) {
        for (const RecordingItem &item : session.items) {
            QString line =
                session.name + " | " + item.name + " (" + QString::number(item.size) + ")";
            if (item.hasRemote()) {
                line += " + " + QFileInfo(item.remoteFile).fileName() + " (" +
                        QString::number(item.remoteSize) + ")";
            }
            // A name that is not the file's own would show as a broken line.
            if (QFileInfo(item.file).fileName() != item.name ||
                QFileInfo(session.directory).fileName() != session.name) {
                line += " <names do not match the paths>";
            }
            lines << line;
        }
    }
    return lines;
}

} // namespace

// Every case works on real files under its own temporary folder. Tests change root and inUse, and
// the store under test sees both through callbacks, so a test sets the scene first and then calls
// repository().
class TestRecordingRepository : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    // Lies one level below the temporary folder and is not created by init(), so a case can start
    // without it.
    QString root;
    // Path of the file being recorded, empty when there is none.
    QString inUse;

    // Each call builds a new store, so a listing made after a delete cannot come from the state of
    // an earlier object. The lambdas read the members when called, not when the store is built.
    RecordingRepository repository()
    {
        return RecordingRepository([this] { return root; }, [this] { return inUse; });
    }

private Q_SLOTS:
    // Runs before each test function and again before each data row. Replacing dir deletes the
    // previous tree, and clearing inUse keeps one case from protecting a file in the next.
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        root = dir->path() + "/recordings";
        inUse.clear();
    }

    void listing_data()
    {
        QTest::addColumn<QStringList>("tree");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("no root yet") << QStringList() << QStringList();
        // Recordings count only inside a session folder, so notes.wav in the root is passed over.
        // The extension match is case-sensitive, which leaves A.WAV out.
        QTest::newRow("plain files in the root and a folder of foreign files")
            << QStringList{"notes.wav", "20261214_190000_a/readme.txt", "20261214_190000_a/A.WAV"}
            << QStringList();
        // The pair is joined by name: talk.m4a claims talk_remote.wav. The two sizes are reported
        // separately, not summed.
        QTest::newRow("two-track item")
            << QStringList{"s/talk.m4a:300", "s/talk_remote.wav:700"}
            << QStringList{"s | talk.m4a (300) + talk_remote.wav (700)"};
        // Without a talk.m4a, the remote track becomes an item of its own instead of vanishing
        // from the list.
        QTest::newRow("a remote track no m4a claims")
            << QStringList{"s/talk_remote.wav:5", "s/other.m4a:6"}
            << QStringList{"s | other.m4a (6)", "s | talk_remote.wav (5)"};
        // After the common "p_set1", '0' sorts before '_', so set10 precedes set1. The file in
        // inner/ is absent because subfolders of a session are not searched.
        QTest::newRow("set order is text order")
            << QStringList{"s/p_set2_1900.wav", "s/p_set10_1930.wav", "s/p_set1_1855.wav",
                           "s/p_set3_1905.wav", "s/inner/p_set4_1910.wav"}
            << QStringList{"s | p_set10_1930.wav (10)", "s | p_set1_1855.wav (10)",
                           "s | p_set2_1900.wav (10)", "s | p_set3_1905.wav (10)"};
        // Sessions sort by folder name in descending order. "20261214_193005_x_2" extends
        // "20261214_193005_x" and so is the greater text, which puts the second session of that
        // second first.
        QTest::newRow("newest session first, same-second sessions too")
            << QStringList{"20261214_090000_x/x_set1_0900.wav", "20261214_193005_x/x_set1_1930.wav",
                           "20261214_193005_x_2/x_set1_1930.wav", "20261213_235959_x/y.wav"}
            << QStringList{"20261214_193005_x_2 | x_set1_1930.wav (10)",
                           "20261214_193005_x | x_set1_1930.wav (10)",
                           "20261214_090000_x | x_set1_0900.wav (10)",
                           "20261213_235959_x | y.wav (10)"};
    }

    void listing()
    {
        QFETCH(QStringList, tree);
        QFETCH(QStringList, expected);
        makeTree(root, tree);
        QCOMPARE(describe(repository().listSessions()), expected);
    }

    void twoTrackItemsShareAndDeleteBothFiles()
    {
        makeTree(root, {"s/talk.m4a", "s/talk_remote.wav", "s/z.wav"});
        const auto sessions = repository().listSessions();
        QCOMPARE(sessions.size(), 1);
        // The pair counts as one item and sorts ahead of z.wav, so first() is the talk.
        const RecordingItem item = sessions.first().items.first();
        // The order is part of the check: the m4a comes first, then its remote track.
        QCOMPARE(item.files(), (QStringList{root + "/s/talk.m4a", root + "/s/talk_remote.wav"}));
        QVERIFY(repository().deleteItem(item));
        QVERIFY(!QFile::exists(root + "/s/talk.m4a"));
        QVERIFY(!QFile::exists(root + "/s/talk_remote.wav"));
        QVERIFY(QFile::exists(root + "/s/z.wav"));
    }

    void deleting_data()
    {
        QTest::addColumn<QStringList>("tree");
        QTest::addColumn<QStringList>("removeFirst"); // files gone before the delete
        QTest::addColumn<bool>("folderStays");
        QTest::addColumn<QStringList>("listedAfter");

        QTest::newRow("the last item takes its folder along")
            << QStringList{"s/a.wav"} << QStringList() << false << QStringList();
        // Items are sorted by name, so the one deleted is a.wav.
        QTest::newRow("one of several leaves the folder")
            << QStringList{"s/a.wav", "s/b.wav"} << QStringList() << true
            << QStringList{"s | b.wav (10)"};
        // A missing file counts as deleted, so the call still succeeds and goes on to remove the
        // empty folder.
        QTest::newRow("files already gone still clear the folder")
            << QStringList{"s/a.wav"} << QStringList{"s/a.wav"} << false << QStringList();
        // A file manager's hidden ".directory": the folder cannot go, and that is no failure.
        QTest::newRow("the last item takes the session's index along")
            << QStringList{"s/a.wav", "s/session.json"} << QStringList() << false << QStringList();
        // session.json goes only with the last recording; while b.wav remains, so do the index and
        // the folder.
        QTest::newRow("the index stays with the other items")
            << QStringList{"s/a.wav", "s/b.wav", "s/session.json"} << QStringList() << true
            << QStringList{"s | b.wav (10)"};
        // Unlike session.json, an unrelated file is not deleted to empty the folder. The folder
        // that stays holds no recording, so nothing is listed.
        QTest::newRow("a hidden file keeps the folder")
            << QStringList{"s/a.wav", "s/.directory"} << QStringList() << true << QStringList();
    }

    void deleting()
    {
        QFETCH(QStringList, tree);
        QFETCH(QStringList, removeFirst);
        QFETCH(bool, folderStays);
        QFETCH(QStringList, listedAfter);
        makeTree(root, tree);
        // The item is taken before removeFirst is applied, so deleteItem can receive one whose
        // file has since disappeared.
        const RecordingItem item = repository().listSessions().first().items.first();
        for (const QString &gone : removeFirst) {
            QVERIFY(QFile::remove(root + '/' + gone));
        }
        QVERIFY(repository().deleteItem(item));
        QVERIFY(!QFile::exists(item.file));
        QCOMPARE(QFileInfo::exists(root + "/s"), folderStays);
        QVERIFY(QFileInfo(root).isDir()); // the root itself is never removed
        QCOMPARE(describe(repository().listSessions()), listedAfter);
    }

    // The index adds names to the files and never decides which files are listed.
    void namesFromTheSessionIndex_data()
    {
        QTest::addColumn<QByteArray>("index"); // empty: no index file
        // One name per recording in listing order, set1 to set3, with "" where the index gives
        // none.
        QTest::addColumn<QStringList>("presenters");

        QTest::newRow("no index") << QByteArray() << QStringList{"", "", ""};
        // Presenter text comes back exactly as stored, markup included. A null start or end does
        // not spoil the entry, and a missing presenter gives an empty name.
        QTest::newRow("names")
            << QByteArray(R"({"sets":[{"file":"P_set1_1900.wav","presenter":"Team Alpha",
                "start":"2026-12-14T19:00:00+09:00","end":"2026-12-14T19:03:00+09:00"},
                {"file":"P_set2_1903.wav","presenter":"<b>チーム</b>","start":null,"end":null},
                {"file":"P_set3_1906.wav"}]})")
            << QStringList{"Team Alpha", "<b>チーム</b>", ""};
        // Entries are matched by file name, not position: Gamma is second in the index but belongs
        // to the third recording. Ghost's entry creates no item.
        QTest::newRow("an entry for a file that is gone")
            << QByteArray(R"({"sets":[{"file":"P_set9_1999.wav","presenter":"Ghost"},
                {"file":"P_set3_1906.wav","presenter":"Gamma"}]})")
            << QStringList{"", "", "Gamma"};
        // Each bad entry is dropped by itself: a bare number, a presenter that is not text, and a
        // name without a file. Beta after them still counts.
        QTest::newRow("unreadable entries are skipped")
            << QByteArray(R"({"sets":[7,{"file":"P_set1_1900.wav","presenter":5},
                {"presenter":"No file"},{"file":"P_set2_1903.wav","presenter":"Beta"}]})")
            << QStringList{"", "Beta", ""};
        // Cut-off JSON costs only the names; all three recordings are still listed.
        QTest::newRow("not JSON") << QByteArray("{\"sets\":[{\"file\":") << QStringList{"", "", ""};
        QTest::newRow("sets not a list")
            << QByteArray(R"({"sets":{"file":"P_set1_1900.wav"}})") << QStringList{"", "", ""};
        QTest::newRow("a list at the top") << QByteArray("[]") << QStringList{"", "", ""};
        // The length is given because the first byte is NUL. Without it the array would be empty,
        // and the test would write no index at all.
        QTest::newRow("binary junk") << QByteArray("\x00\xff\xfe{", 4) << QStringList{"", "", ""};
    }

    void namesFromTheSessionIndex()
    {
        QFETCH(QByteArray, index);
        QFETCH(QStringList, presenters);
        makeTree(root, {"20261214_190000_P/P_set1_1900.wav", "20261214_190000_P/P_set2_1903.wav",
                        "20261214_190000_P/P_set3_1906.wav"});
        // The file object lives only in this block, so the index is closed and flushed before
        // listSessions reads it.
        if (!index.isEmpty()) {
            QFile file(root + "/20261214_190000_P/session.json");
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(index);
        }
        const QList<RecordingSession> sessions = repository().listSessions();
        // The same items whatever the index holds; the index itself is no item.
        QCOMPARE(describe(sessions), (QStringList{"20261214_190000_P | P_set1_1900.wav (10)",
                                                  "20261214_190000_P | P_set2_1903.wav (10)",
                                                  "20261214_190000_P | P_set3_1906.wav (10)"}));
        QStringList names;
        for (const RecordingItem &item : sessions.first().items) {
            names << item.presenter;
        }
        QCOMPARE(names, presenters);
    }

    void theFileBeingRecordedIsNotDeleted()
    {
        makeTree(root, {"s/a_set1_1900.wav", "s/a_set2_1910.wav"});
        // Copies the list out of the temporary result, so the items stay valid for both deletes
        // below.
        const auto items = repository().listSessions().first().items;
        // The "/./" spells the same file differently from the listed path. Comparing the raw
        // strings would miss the match and delete the recording in progress.
        inUse = root + "/s/./a_set2_1910.wav";
        const auto refused = repository().deleteItem(items.at(1));
        QVERIFY(!refused);
        QCOMPARE(refused.error().kind, RecordingDeleteError::Kind::inUse);
        QVERIFY(QFile::exists(items.at(1).file));
        // Protection covers the one file and not its session, so the neighbouring recording can
        // still be deleted.
        QVERIFY(repository().deleteItem(items.at(0)));
        QVERIFY(!QFile::exists(items.at(0).file));
    }

    void aFolderThatCannotBeReadHidesNoOther()
    {
        // Permission bits do not stop root from reading a folder, so the case could not arise
        // there.
        if (geteuid() == 0) {
            QSKIP("every folder is readable to root");
        }
        // The folder about to be locked has the later time and would be listed first, so giving up
        // on it would also lose the older session.
        makeTree(root, {"20261214_190000_a/a.wav", "20261214_200000_b/b.wav"});
        QVERIFY(QFile::setPermissions(root + "/20261214_200000_b", QFileDevice::WriteOwner));
        const QStringList listed = describe(repository().listSessions());
        // Access is restored before the comparison, since a failed QCOMPARE returns at once and
        // the temporary folder could then not be cleared away.
        QFile::setPermissions(root + "/20261214_200000_b", QFileDevice::ReadOwner |
                                                               QFileDevice::WriteOwner |
                                                               QFileDevice::ExeOwner);
        QCOMPARE(listed, QStringList{"20261214_190000_a | a.wav (10)"});
    }
};

// No test here needs a window, so a core application without a display is enough.
QTEST_GUILESS_MAIN(TestRecordingRepository)
#include "tst_recording_repository.moc"
