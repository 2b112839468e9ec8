/*
 * Checks how ConfigRepository keeps a list of TimerConfig records as one JSON array under the key
 * "configs_json". Most tests share an in-memory store with the repository, so they can plant raw
 * text behind its back and compare both the raw text and the decoded list. Text that cannot be
 * decoded reads as an empty list and is copied to a backup key before the next write replaces it.
 * Writes are coroutine tasks that QCoro::waitFor runs to their end, while the repository's own
 * view changes as soon as a write is started. One test uses settings files on disk instead, to let
 * two repositories change the same list.
 */
#include "storage/config_repository.h"
#include "storage/preferences_store.h"
#include "support/memory_preferences_store.h"

#include <QCoro/QCoroTask>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

using WriteStatus = PreferencesStore::WriteStatus;

class TestConfigRepository : public QObject
{
    Q_OBJECT

private:
    // Everything but the id and the name is fixed, so records in a test differ only in what that
    // test is about. The designated initializers have to stay in the order in which TimerConfig
    // declares its fields.
    static TimerConfig config(const QString &id, const QString &name = QStringLiteral("Pitch"))
    {
        return TimerConfig{.id = id,
                           .name = name,
                           .tableSize = 3,
                           .appealTimeSec = 60,
                           .questionMode = QuestionMode::individual,
                           .questionerCount = 2,
                           .timePerQuestionerSec = 30,
                           .questionerBufferTimeSec = 5,
                           .sharedQuestionTimeSec = 90,
                           .bufferTimeSec = 10,
                           .recordingEnabled = false};
    }

    // Keeps order and duplicates, so one comparison checks the content, the order and the number
    // of records.
    static QStringList ids(const QList<TimerConfig> &configs)
    {
        QStringList result;
        for (const TimerConfig &c : configs) {
            result << c.id;
        }
        return result;
    }

    // Held by the test as well as by the repository, which gives tests direct access to the raw
    // values.
    std::shared_ptr<MemoryPreferencesStore> store;
    std::unique_ptr<ConfigRepository> repository;

    // The placeholder tells a key that was never written from a stored empty list, "[]".
    QString stored() const
    {
        return store->getString(QStringLiteral("configs_json"))
            .value_or(QStringLiteral("<absent>"));
    }

private Q_SLOTS:
    // Qt Test calls this before each test function and each data row, so no stored value carries
    // over to the next.
    void init()
    {
        store = std::make_shared<MemoryPreferencesStore>();
        repository = std::make_unique<ConfigRepository>(store);
    }

    void emptyStore()
    {
        QVERIFY(repository->loadAll().isEmpty());
        QVERIFY(!repository->findById(QStringLiteral("a")));
        // Deleting an unknown id counts as success and still writes: the key goes from absent to
        // "[]".
        QCOMPARE(QCoro::waitFor(repository->deleteById(QStringLiteral("a"))), WriteStatus::ok);
        QCOMPARE(stored(), QStringLiteral("[]"));
    }

    void saveAppendsAndReplacesInPlace()
    {
        QCoro::waitFor(repository->save(config(QStringLiteral("a"))));
        QCoro::waitFor(repository->save(config(QStringLiteral("b"))));
        QCoro::waitFor(repository->save(config(QStringLiteral("c"))));
        QCOMPARE(ids(repository->loadAll()), (QStringList{"a", "b", "c"}));

        // Saving a known id replaces the record where it stands: "b" stays at index 1 and the list
        // does not grow.
        QCoro::waitFor(repository->save(config(QStringLiteral("b"), QStringLiteral("Renamed"))));
        const auto all = repository->loadAll();
        QCOMPARE(ids(all), (QStringList{"a", "b", "c"}));
        QCOMPARE(all.at(1).name, QStringLiteral("Renamed"));
        QCOMPARE(repository->findById(QStringLiteral("b"))->name, QStringLiteral("Renamed"));
        // Ids are compared with case, so "B" does not find "b".
        QVERIFY(!repository->findById(QStringLiteral("B")));

        QCoro::waitFor(repository->deleteById(QStringLiteral("a")));
        QCOMPARE(ids(repository->loadAll()), (QStringList{"b", "c"}));
    }

    void writesCompactArrayInRecordKeyOrder()
    {
        QCoro::waitFor(
            repository->save(config(QStringLiteral("a"), QStringLiteral("日本語の名前"))));
        const QString text = stored();
        const QString head =
            QStringLiteral("[{\"id\":\"a\",\"name\":\"日本語の名前\",\"tableSize\":3,");
        const QString tail = QStringLiteral("\"bufferTimeSec\":10,\"recordingEnabled\":false}]");
        QVERIFY(text.startsWith(head));
        QVERIFY(text.endsWith(tail));
        // The name has no space in it, so a space could only come from formatting between the
        // tokens.
        QVERIFY(!text.contains(QLatin1Char(' ')));
        QCOMPARE(repository->loadAll().first().name, QStringLiteral("日本語の名前"));
    }

    void duplicateIds()
    {
        // Hand-made duplicates: save replaces the first, find returns the first, delete removes
        // all.
        const QByteArray a1 = config(QStringLiteral("d"), QStringLiteral("first")).toCompactJson();
        const QByteArray b = config(QStringLiteral("x")).toCompactJson();
        const QByteArray a2 = config(QStringLiteral("d"), QStringLiteral("second")).toCompactJson();
        // Written straight to the store, because saving the second "d" through the repository
        // would replace the first. The list is now d "first", x, d "second".
        QCoro::waitFor(store->setString(QStringLiteral("configs_json"),
                                        QString::fromUtf8('[' + a1 + ',' + b + ',' + a2 + ']')));

        QCOMPARE(repository->findById(QStringLiteral("d"))->name, QStringLiteral("first"));
        QCoro::waitFor(repository->save(config(QStringLiteral("d"), QStringLiteral("new"))));
        const auto all = repository->loadAll();
        // Only the first match was replaced: d "new", x, d "second", still three records.
        QCOMPARE(all.size(), 3);
        QCOMPARE(all.at(0).name, QStringLiteral("new"));
        QCOMPARE(all.at(2).name, QStringLiteral("second"));

        QCoro::waitFor(repository->deleteById(QStringLiteral("d")));
        QCOMPARE(ids(repository->loadAll()), QStringList{QStringLiteral("x")});
    }

    void undecodableValuesReadAsEmpty_data()
    {
        // Each row is valid for a different reason to be refused: broken JSON, an object where the
        // array belongs, an element of the wrong type, and a record without all its fields.
        QTest::addColumn<QString>("text");
        QTest::newRow("malformed") << QStringLiteral("[{\"id\":");
        QTest::newRow("object") << QStringLiteral("{\"id\":\"a\"}");
        QTest::newRow("element not an object") << QStringLiteral("[1]");
        // A complete record placed ahead of the incomplete one. It must not be found either, since
        // one bad element makes the whole list unreadable.
        const QByteArray sound = config(QStringLiteral("ok")).toCompactJson();
        const QByteArray lacking = ",{\"id\":\"b\",\"name\":\"n\"}]";
        QTest::newRow("one element lacks tableSize") << QString::fromUtf8('[' + sound + lacking);
    }

    void undecodableValuesReadAsEmpty()
    {
        QFETCH(QString, text);
        QCoro::waitFor(store->setString(QStringLiteral("configs_json"), text));
        QVERIFY(repository->loadAll().isEmpty());
        QVERIFY(!repository->findById(QStringLiteral("ok")));
    }

    void keepsUnreadableTextBeforeOverwriting()
    {
        const QString damaged = QStringLiteral("[{\"id\":\"a\",\"name\":\"lost?\"");
        QCoro::waitFor(store->setString(QStringLiteral("configs_json"), damaged));

        // The expected warning has to be announced before the call that logs it. Each announcement
        // covers one message, and the test fails if that message never comes, so it is repeated
        // before every write over damaged text.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("could not be read")));
        QCOMPARE(QCoro::waitFor(repository->save(config(QStringLiteral("n")))), WriteStatus::ok);
        QCOMPARE(store->getString(QStringLiteral("configs_json_unreadable")), damaged);
        QCOMPARE(ids(repository->loadAll()), QStringList{QStringLiteral("n")});

        // Every later damaged value is kept too, under the next free number; no kept value is
        // ever replaced.
        QCoro::waitFor(store->setString(QStringLiteral("configs_json"), QStringLiteral("{}")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("could not be read")));
        QCoro::waitFor(repository->deleteById(QStringLiteral("n")));
        QCOMPARE(store->getString(QStringLiteral("configs_json_unreadable")), damaged);
        // The first backup takes the plain key and numbering begins at 2. "{}" is valid JSON but
        // not an array, so it counts as unreadable too.
        QCOMPARE(store->getString(QStringLiteral("configs_json_unreadable_2")),
                 QStringLiteral("{}"));
        // The damaged value was treated as an empty list, so deleting from it leaves "[]".
        QCOMPARE(stored(), QStringLiteral("[]"));

        // A numbered key already in use (written by hand, say) is skipped, never overwritten.
        QCoro::waitFor(
            store->setString(QStringLiteral("configs_json_unreadable_3"), QStringLiteral("mine")));
        QCoro::waitFor(store->setString(QStringLiteral("configs_json"), QStringLiteral("[1]")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("could not be read")));
        QCoro::waitFor(repository->save(config(QStringLiteral("m"))));
        QCOMPARE(store->getString(QStringLiteral("configs_json_unreadable_3")),
                 QStringLiteral("mine"));
        // With the plain key, 2 and 3 taken, "[1]" goes to 4.
        QCOMPARE(store->getString(QStringLiteral("configs_json_unreadable_4")),
                 QStringLiteral("[1]"));
        QCOMPARE(ids(repository->loadAll()), QStringList{QStringLiteral("m")});

        // A readable list writes no backup.
        QCoro::waitFor(repository->save(config(QStringLiteral("k"))));
        // 5 is the next free number, the one a needless backup would have taken.
        QVERIFY(!store->containsKey(QStringLiteral("configs_json_unreadable_5")));
    }

    // Two running copies on one settings file, each holding the file in its own memory: every
    // write starts from what is on disk, so neither undoes the other's additions or deletions.
    void twoCopiesKeepEachOthersChanges()
    {
#ifndef Q_OS_UNIX
        // On Windows QFile::link makes a shortcut file, which cannot serve as a folder within a
        // path.
        QSKIP("reaches the file through a symbolic link");
#endif
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString file = dir.filePath(QStringLiteral("quorvanta.ini"));
        // Within one process Qt shares one in-memory copy of a file among all its QSettings;
        // through a second path to the same folder the second copy gets its own, as another
        // process would.
        QVERIFY(QFile::link(dir.path(), dir.filePath(QStringLiteral("linked"))));
        ConfigRepository first(std::make_shared<SettingsPreferencesStore>(file));
        QCOMPARE(QCoro::waitFor(first.save(config(QStringLiteral("kept")))), WriteStatus::ok);
        QCOMPARE(QCoro::waitFor(first.save(config(QStringLiteral("doomed")))), WriteStatus::ok);
        // "linked" points back to its own folder, so both paths name the same file on disk.
        ConfigRepository second(std::make_shared<SettingsPreferencesStore>(
            dir.filePath(QStringLiteral("linked/quorvanta.ini"))));
        // This read puts "doomed" into the second copy's view; only then can its later save show
        // whether an outdated list would be written back.
        QCOMPARE(ids(second.loadAll()), (QStringList{"kept", "doomed"}));

        // The first imports two records and deletes one; the second, which read the list before,
        // then saves an edit.
        const auto imported = QCoro::waitFor(first.update([](QList<TimerConfig> stored) {
            // The function receives the current list and returns the one to store, so both records
            // go in with a single update.
            return stored << config(QStringLiteral("new1")) << config(QStringLiteral("new2"));
        }));
        QCOMPARE(imported, WriteStatus::ok);
        QCOMPARE(QCoro::waitFor(first.deleteById(QStringLiteral("doomed"))), WriteStatus::ok);
        QCOMPARE(
            QCoro::waitFor(second.save(config(QStringLiteral("kept"), QStringLiteral("Edited")))),
            WriteStatus::ok);

        // Traced: kept, doomed; the import appends new1 and new2; the deletion takes out doomed;
        // the second copy's edit replaces kept in its place.
        const QStringList merged{"kept", "new1", "new2"};
        QCOMPARE(ids(ConfigRepository(std::make_shared<SettingsPreferencesStore>(file)).loadAll()),
                 merged);
        QCOMPARE(second.findById(QStringLiteral("kept"))->name, QStringLiteral("Edited"));

        // The other way round: the second deletes, the first (which still knew the record)
        // saves a new one.
        QCOMPARE(QCoro::waitFor(second.deleteById(QStringLiteral("new1"))), WriteStatus::ok);
        QCOMPARE(QCoro::waitFor(first.save(config(QStringLiteral("third")))), WriteStatus::ok);
        // new1 is gone through the second copy's deletion, and third is appended by the first
        // copy's save.
        const QStringList after{"kept", "new2", "third"};
        QCOMPARE(ids(first.loadAll()), after);
        // The second copy has written nothing since "third" was added, so this shows that reading
        // picks up the other copy's changes as well.
        QCOMPARE(ids(second.loadAll()), after);
        QCOMPARE(first.findById(QStringLiteral("kept"))->name, QStringLiteral("Edited"));
    }

    void failedWriteReachesCallerAfterMemoryUpdate()
    {
        // Makes the store's writes report an error. Both tasks are kept without waiting until the
        // lists have been checked, because the point is what the repository shows while they are
        // pending.
        store->failWritesWith(WriteStatus::accessError);
        auto saving = repository->save(config(QStringLiteral("a")));
        // The in-memory view has the new list before the write has completed...
        QCOMPARE(ids(repository->loadAll()), QStringList{QStringLiteral("a")});
        // ...and a second save started now does not lose the first one's change.
        auto second = repository->save(config(QStringLiteral("b")));
        QCOMPARE(ids(repository->loadAll()), (QStringList{"a", "b"}));
        // A task can only be moved, not copied. Each caller gets the error of its own write.
        QCOMPARE(QCoro::waitFor(std::move(saving)), WriteStatus::accessError);
        QCOMPARE(QCoro::waitFor(std::move(second)), WriteStatus::accessError);
    }
};

// Needs an event loop for the coroutines but no windows, so it runs without a display.
QTEST_GUILESS_MAIN(TestConfigRepository)
#include "tst_config_repository.moc"
