/*
 * Runs SettingsPreferencesStore against real INI files, using a fresh temporary folder for each
 * test. Writes are coroutine tasks, so QCoro::waitFor drives each one to its end and its
 * WriteStatus is compared before the test goes on. Where persistence is the point, a second store
 * is opened on the same path, so that the values come from the disk and not from the memory of the
 * object that wrote them. The inner braces serve the same end: they destroy the first store before
 * the next one reads the file.
 */
#include "storage/config_repository.h"
#include "storage/preferences_store.h"

#include <QCoro/QCoroTask>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using WriteStatus = PreferencesStore::WriteStatus;

class TestPreferencesStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void valuesSurviveReopening()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The quorvanta subfolder does not exist yet, so the first write also has to get the
        // missing folder made.
        const QString path = dir.filePath(QStringLiteral("quorvanta/quorvanta.ini"));

        // Texts that INI files treat specially: commas, quotes, a leading @, non-ASCII, JSON.
        const QString configs = QStringLiteral("[{\"id\":\"a\",\"name\":\"審査, \\\"決勝\\\" "
                                               "@会場\",\"tableSize\":2},{\"id\":\"b\"}]");
        {
            SettingsPreferencesStore store(path);
            // Baseline for the check after reopening: the key must be absent now, so that finding
            // it later proves that an empty value was stored.
            QVERIFY(!store.containsKey(QStringLiteral("language_code")));
            QCOMPARE(QCoro::waitFor(store.setString(QStringLiteral("configs_json"), configs)),
                     WriteStatus::ok);
            // An empty value is still a value. After reopening, containsKey() must be true and
            // getString() must hold a string, which separates "stored as empty" from "not stored".
            QCOMPARE(QCoro::waitFor(store.setString(QStringLiteral("language_code"), QString())),
                     WriteStatus::ok);
            QCOMPARE(QCoro::waitFor(store.setString(QStringLiteral("gone"), QStringLiteral("x"))),
                     WriteStatus::ok);
            // Written first and then removed, so the reopened store shows that a removal reaches
            // the file as well.
            QCOMPARE(QCoro::waitFor(store.remove(QStringLiteral("gone"))), WriteStatus::ok);
        }
        QVERIFY(QFile::exists(path));

        SettingsPreferencesStore reopened(path);
        QCOMPARE(reopened.getString(QStringLiteral("configs_json")), configs);
        QVERIFY(reopened.containsKey(QStringLiteral("language_code")));
        QCOMPARE(reopened.getString(QStringLiteral("language_code")), QString());
        // The negation tests the optional itself: it passes only when there is no value, not when
        // the text is empty.
        QVERIFY(!reopened.getString(QStringLiteral("gone")));
    }

#ifdef Q_OS_UNIX
    // The file holds the control API's token: a new one is owner-only from its first byte, and
    // one that an earlier version left readable by others is tightened with its content kept.
    void fileIsOwnerOnly()
    {
        // Qt reports the rights of the current user separately from those of the owner, so a file
        // with mode 0600 owned by this user reads back with all four flags. The comparisons are
        // exact: one extra group or other bit fails them.
        const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner |
                                                   QFileDevice::WriteOwner | QFileDevice::ReadUser |
                                                   QFileDevice::WriteUser;
        QTemporaryDir dir;
        const QString fresh = dir.filePath(QStringLiteral("new/quorvanta.ini"));
        {
            SettingsPreferencesStore store(fresh);
            QCOMPARE(QCoro::waitFor(store.setString(QStringLiteral("control_api_token"),
                                                    QStringLiteral("secret"))),
                     WriteStatus::ok);
        }
        QCOMPARE(QFile::permissions(fresh), ownerOnly);

        const QString old = dir.filePath(QStringLiteral("quorvanta.ini"));
        {
            // The scope closes the file, which flushes the text before the store opens it. Keys
            // without a group belong to the [General] section of a QSettings INI file.
            QFile file(old);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("[General]\nlanguage_code=ja\n");
        }
        // Equivalent to mode 0644, so there is something to tighten.
        QVERIFY(QFile::setPermissions(old,
                                      ownerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther));
        SettingsPreferencesStore store(old);
        // Checked before any write: opening the store must already be enough to narrow the mode.
        QCOMPARE(QFile::permissions(old), ownerOnly);
        QCOMPARE(store.getString(QStringLiteral("language_code")), QStringLiteral("ja"));
        QCOMPARE(QCoro::waitFor(store.setString(QStringLiteral("control_api_token"),
                                                QStringLiteral("secret"))),
                 WriteStatus::ok);
        // Each write replaces the file; the replacement keeps the mode.
        QCOMPARE(QFile::permissions(old), ownerOnly);
        // A separate store reads the file again, because the one above could answer from memory.
        QCOMPARE(SettingsPreferencesStore(old).getString(QStringLiteral("language_code")),
                 QStringLiteral("ja"));
    }
#endif

    void configurationsRoundTripThroughTheFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("quorvanta.ini"));
        // The name has a comma and non-ASCII text, and the two zero fields must come back as
        // zeros. The whole list is compared later, so a duplicate entry would fail the test too.
        const TimerConfig config{.id = QStringLiteral("9f0c"),
                                 .name = QStringLiteral("ピッチ・コンテスト, 第1回"),
                                 .tableSize = 5,
                                 .appealTimeSec = 90,
                                 .questionMode = QuestionMode::shared,
                                 .questionerCount = 0,
                                 .timePerQuestionerSec = 0,
                                 .questionerBufferTimeSec = 5,
                                 .sharedQuestionTimeSec = 120,
                                 .bufferTimeSec = 15,
                                 .recordingEnabled = true};
        {
            // The test keeps no pointer of its own to the store, so the reopened repository below
            // works with a new one.
            ConfigRepository repository(std::make_shared<SettingsPreferencesStore>(path));
            QCOMPARE(QCoro::waitFor(repository.save(config)), WriteStatus::ok);
        }
        ConfigRepository reopened(std::make_shared<SettingsPreferencesStore>(path));
        QCOMPARE(reopened.loadAll(), QList<TimerConfig>{config});
    }

    void unwritableFileIsReported()
    {
        QTemporaryDir dir;
        // A folder where the file should be: no user, not even root, can write it.
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("quorvanta.ini")));
        SettingsPreferencesStore store(dir.filePath(QStringLiteral("quorvanta.ini")));
        // Has to be set up before the write that logs the warning. Qt Test also fails the test if
        // the announced message does not come, so this checks the logging too.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("cannot write")));
        QCOMPARE(QCoro::waitFor(store.setString(QStringLiteral("k"), QStringLiteral("v"))),
                 WriteStatus::accessError);
        // The value is still there for readers in this run.
        QCOMPARE(store.getString(QStringLiteral("k")), QStringLiteral("v"));
    }

    void eachWriteIsJudgedByItsOwnOutcome()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("quorvanta.ini"));
        SettingsPreferencesStore store(path);
        // Creates the file, so that the removal below has something to remove, and stores the key
        // that is removed at the end.
        QCOMPARE(QCoro::waitFor(store.setString(QStringLiteral("a"), QStringLiteral("1"))),
                 WriteStatus::ok);

        // The file is out of reach for a moment (a folder stands in its place): that write fails.
        QVERIFY(QFile::remove(path));
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("quorvanta.ini")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("cannot write")));
        QCOMPARE(QCoro::waitFor(store.setString(QStringLiteral("b"), QStringLiteral("2"))),
                 WriteStatus::accessError);

        // Back in reach: the next write succeeds, and the value that failed reaches the disk too.
        QVERIFY(QDir(path).removeRecursively());
        // The earlier failure must not stick: this write reports ok although the one before it on
        // the same store reported accessError.
        QCOMPARE(QCoro::waitFor(store.setString(QStringLiteral("c"), QStringLiteral("3"))),
                 WriteStatus::ok);
        QCOMPARE(QCoro::waitFor(store.remove(QStringLiteral("a"))), WriteStatus::ok);

        // Expected on disk: a is gone, b is 2 although its own write failed, and c is 3.
        SettingsPreferencesStore reopened(path);
        QVERIFY(!reopened.containsKey(QStringLiteral("a")));
        QCOMPARE(reopened.getString(QStringLiteral("b")), QStringLiteral("2"));
        QCOMPARE(reopened.getString(QStringLiteral("c")), QStringLiteral("3"));
    }
};

// Starts a QCoreApplication without a GUI: waiting for the tasks needs an event loop but no
// display.
QTEST_GUILESS_MAIN(TestPreferencesStore)
#include "tst_preferences_store.moc"
