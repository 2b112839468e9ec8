// "Show in folder" on the recordings screen, on a private session bus (the test runs under
// dbus-run-session): with a file manager on the bus it is asked to select the item's files;
// without one the folder itself is opened.

#include "features/recordings/recording_list_screen.h"
#include "features/recordings/recording_repository.h"
#include "shell/providers.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <memory>

namespace {

/// Stands in for the desktop's file manager on its own bus connection.
class FakeFileManager : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    QList<QStringList> shown;
    QStringList startupIds;

public slots:
    void ShowItems(const QStringList &uris, const QString &startupId)
    {
        shown.append(uris);
        startupIds.append(startupId);
    }
};

/// Catches what would be handed to the desktop's URL opener.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    void open(const QUrl &url) { opened.append(url); }
};

} // namespace

class TestShowInFolder : public QObject
{
    Q_OBJECT

    QTemporaryDir m_documents;
    QString m_root;
    QString m_first;
    QString m_second;
    UrlCatcher m_urls;
    std::unique_ptr<ProviderContainer> m_container;

private slots:
    void initTestCase()
    {
        if (!QDBusConnection::sessionBus().isConnected()) {
            QSKIP("no session bus (run the test under dbus-run-session)");
        }
        QVERIFY(m_documents.isValid());
        // A session name with a space and Japanese letters: the URIs must be encoded.
        m_root = m_documents.path() + QStringLiteral("/recordings");
        const QString session = m_root + QStringLiteral("/20261214_193005_ピッチ 会");
        QVERIFY(QDir().mkpath(session));
        m_first = session + QStringLiteral("/ピッチ 会_set1_1930.wav");
        m_second = session + QStringLiteral("/ピッチ 会_set2_1935.wav");
        for (const QString &path : {m_first, m_second}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(44, '\0'));
        }
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &m_urls, "open");
    }

    void cleanupTestCase() { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }

    void init()
    {
        m_urls.opened.clear();
        // Each test's screen reads the recordings from the temporary folder.
        m_container = std::make_unique<ProviderContainer>();
        m_container->makeCurrent();
        const QString root = m_root;
        m_container->overrideWith(recordingRepositoryProvider,
                                  std::make_shared<RecordingRepository>([root] { return root; }));
    }

    void cleanup() { m_container.reset(); }

    void theFileManagerSelectsTheFiles()
    {
        QDBusConnection fileManagerBus =
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fm"));
        FakeFileManager fileManager;
        QVERIFY(fileManagerBus.registerObject(QStringLiteral("/org/freedesktop/FileManager1"),
                                              &fileManager, QDBusConnection::ExportAllSlots));
        QVERIFY(fileManagerBus.registerService(QStringLiteral("org.freedesktop.FileManager1")));

        RecordingListScreen screen;
        QCOMPARE(screen.items()->rowCount(), 2);

        const int row = screen.items()->rowOf(m_second);
        QVERIFY(row >= 0);
        screen.share(row);
        QTRY_COMPARE(fileManager.shown.size(), 1);
        QCOMPARE(fileManager.shown.constFirst(),
                 QStringList{QUrl::fromLocalFile(m_second).toString(QUrl::FullyEncoded)});
        QVERIFY2(fileManager.shown.constFirst().constFirst().contains(QStringLiteral("%20")),
                 qPrintable(fileManager.shown.constFirst().constFirst()));
        QCOMPARE(fileManager.startupIds.constFirst(), QString());
        QTest::qWait(100);
        QCOMPARE(m_urls.opened.size(), 0); // the folder is not opened as well

        fileManagerBus.unregisterService(QStringLiteral("org.freedesktop.FileManager1"));
        fileManagerBus.unregisterObject(QStringLiteral("/org/freedesktop/FileManager1"));
        QDBusConnection::disconnectFromBus(QStringLiteral("fm"));
    }

    void withoutAFileManagerTheFolderOpens()
    {
        QVERIFY(!QDBusConnection::sessionBus().interface()->isServiceRegistered(
            QStringLiteral("org.freedesktop.FileManager1")));
        RecordingListScreen screen;
        screen.share(screen.items()->rowOf(m_first));
        QTRY_COMPARE_WITH_TIMEOUT(m_urls.opened.size(), 1, 10000);
        QCOMPARE(m_urls.opened.constFirst(),
                 QUrl::fromLocalFile(QFileInfo(m_first).absolutePath()));

        screen.share(-1); // no such row: nothing happens
        QTest::qWait(100);
        QCOMPARE(m_urls.opened.size(), 1);
    }
};

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    TestShowInFolder test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_show_in_folder.moc"
