/*
 * Runs the program's real home screen offscreen and checks the update banner on it: what it shows
 * for a given offer, where its open button leads and how long a dismissal lasts. Each test builds
 * a Program, which writes the language to a store in memory, replaces two providers and only then
 * starts the QML engine. The tests then find items by object name in the current screen, click
 * them and wait for the result. URLs opened over https end up in one catcher shared by the whole
 * run and emptied before each test. The last test swaps the settled answers for a real check
 * against a local HTTPS server.
 */
#include "https_test_server.h"

#include "features/updates/update_banner.h"
#include "features/updates/update_check.h"
#include "navigation/router.h"
#include "shell/providers.h"
#include "shell/quorvanta_main.h"
#include "support/memory_preferences_store.h"

#include <QCoro/QCoroTask>
#include <QDesktopServices>
#include <QQmlApplicationEngine>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTest>

#include <memory>

// A static QML plugin is not registered by being linked alone, so it is imported by name here.
Q_IMPORT_QML_PLUGIN(QuorvantaPlugin)

Q_DECLARE_METATYPE(std::optional<QString>)

using namespace std::chrono_literals;

namespace {

/// Receives what the program hands to the platform's URL opener.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    // In the order they were opened. The list outlives a single test, so init() empties it.
    QList<QUrl> urls;

public Q_SLOTS:
    // QDesktopServices calls this by its name, given as a string in setUrlHandler(), so it has to
    // stay a slot with this name and a single QUrl parameter.
    void open(const QUrl &url) { urls.append(url); }
};

/// The whole program offscreen, showing its home screen in one language, with the run's update
/// check given by the test.
struct Program {
    std::shared_ptr<MemoryPreferencesStore> store = std::make_shared<MemoryPreferencesStore>();
    ProviderContainer container;
    std::unique_ptr<QQmlApplicationEngine> engine;
    // Borrowed from the engine, which owns its root objects; it dangles once the engine is reset.
    QQuickWindow *window = nullptr;

    // Returns false when the program does not start or its window is not exposed in time. Tests
    // wrap it in QVERIFY, because the other helpers use the window without checking it.
    bool start(const QString &language, std::shared_ptr<UpdateCheck> check)
    {
        // Blocks until the coroutine is done, so the language is in the store before the program
        // starts on it.
        QCoro::waitFor(store->setString(QStringLiteral("language_code"), language));
        // An empty list stands in for the machine's own languages, so the outcome rests on the
        // stored language and not on where the test runs.
        container.overrideWith(systemLanguagesProvider, std::make_shared<QStringList>());
        container.overrideWith(updateInfoProvider, std::move(check));
        engine = std::make_unique<QQmlApplicationEngine>();
        if (!startQuorvanta(*engine, container, store, {})) {
            return false;
        }
        window = qobject_cast<QQuickWindow *>(engine->rootObjects().constFirst());
        // A fixed size, because the wrapping and cutting of long notes depends on the width of the
        // window.
        window->resize(800, 600);
        window->show();
        return QTest::qWaitForWindowExposed(window);
    }

    ~Program()
    {
        // The views go before the services they use.
        engine.reset();
    }

    // Looked up afresh on each call, since navigation changes the stack's current item. Null while
    // there is no stack or it shows nothing.
    QQuickItem *currentScreen() const
    {
        auto *stack = window->findChild<QObject *>(QStringLiteral("stack"));
        return stack ? stack->property("currentItem").value<QQuickItem *>() : nullptr;
    }

    // Searches below the current screen only, so an item of the same name on another page of the
    // stack is not picked up. The result is null until the screen is there, which is why tests
    // wait with QTRY_VERIFY before they use it.
    QQuickItem *find(const char *name) const
    {
        QQuickItem *screen = currentScreen();
        return screen ? screen->findChild<QQuickItem *>(QLatin1StringView(name)) : nullptr;
    }

    // Sends a real mouse press and release to the middle of the item, in window coordinates. An
    // item of 100 by 40 whose corner is at (10, 20) in the scene is clicked at (60, 40). The item
    // must not be null.
    void click(QQuickItem *item) const
    {
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint());
    }
};

// An offer of version 9.9.9, without notes unless some are given.
UpdateInfo offered(std::optional<QString> notes = std::nullopt)
{
    return UpdateInfo{.version = QStringLiteral("9.9.9"), .notes = std::move(notes)};
}

} // namespace

// The banner in the real home screen, offscreen: what it shows, what Open and close do.
class TestUpdateBanner : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The style has to be chosen before any QML that uses Qt Quick Controls is loaded, so it is
    // set once here, ahead of the first Program.
    void initTestCase()
    {
        QQuickStyle::setStyle(QStringLiteral("Material"));
        // Open hands the page to this catcher instead of a browser.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &m_catcher, "open");
    }

    // The handler refers to a member of this test object, so it is taken back before that object
    // goes away.
    void cleanupTestCase() { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); }

    // Runs before every data row too, so a count of one URL means the click of that row alone.
    void init() { m_catcher.urls.clear(); }

    // An empty shownNotes means that the notes label is expected to be hidden, not shown with an
    // empty text.
    void showsTheOffer_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<std::optional<QString>>("notes");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("shownNotes");
        const QString english = QStringLiteral("A new version is available (9.9.9)");
        const QString japanese = QStringLiteral("新しい版があります（9.9.9）");
        QTest::newRow("en, notes trimmed")
            << "en" << std::optional<QString>(QStringLiteral("  Faster start.\n")) << english
            << "Faster start.";
        QTest::newRow("ja, notes") << "ja" << std::optional<QString>(QStringLiteral("改善"))
                                   << japanese << QStringLiteral("改善");
        QTest::newRow("en, no notes") << "en" << std::optional<QString>() << english << "";
        // Only white space: trimming leaves nothing, so the label hides just as it does without
        // notes.
        QTest::newRow("ja, blank notes")
            << "ja" << std::optional<QString>(QStringLiteral(" \n\t ")) << japanese << "";
    }

    void showsTheOffer()
    {
        QFETCH(QString, language);
        QFETCH(std::optional<QString>, notes);
        QFETCH(QString, title);
        QFETCH(QString, shownNotes);
        Program program;
        QVERIFY(program.start(language, UpdateCheck::settled(offered(notes))));
        QTRY_VERIFY(program.find("updateBanner"));
        QQuickItem *banner = program.find("updateBanner");
        QVERIFY(banner->isVisible());
        QCOMPARE(program.find("updateTitle")->property("text").toString(), title);
        QQuickItem *notesLabel = program.find("updateNotes");
        // isVisible() also depends on the parents. The banner was found visible above, so a hidden
        // label here is hidden by itself.
        QCOMPARE(notesLabel->isVisible(), !shownNotes.isEmpty());
        if (!shownNotes.isEmpty()) {
            QCOMPARE(notesLabel->property("text").toString(), shownNotes);
        }
        // At the top of the body, the rest underneath it.
        QCOMPARE(banner->y(), 0.0);
        QVERIFY(program.find("emptyText")->y() >= banner->height());
        QVERIFY(program.find("updateOpenButton")->isVisible());
        QVERIFY(program.find("updateCloseButton")->isVisible());
    }

    // The notes carry 2000 characters without a break and then 400 short words, so the limit of
    // three lines is tried with a word far wider than the window as well as with ordinary text.
    void networkTextIsPlain()
    {
        // Markup from the manifest is shown as the characters it is, and long notes are cut.
        const QString markup = QStringLiteral("<b>bold</b> <img src=\"file:///etc/passwd\">") +
                               QString(2000, QLatin1Char('x')) +
                               QStringLiteral(" word").repeated(400);
        Program program;
        QVERIFY(program.start(QStringLiteral("en"),
                              UpdateCheck::settled(UpdateInfo{.version = QStringLiteral("<i>9</i>"),
                                                              .notes = markup})));
        QTRY_VERIFY(program.find("updateNotes"));
        QQuickItem *title = program.find("updateTitle");
        QQuickItem *notes = program.find("updateNotes");
        QCOMPARE(title->property("textFormat").toInt(), 0); // Text.PlainText
        QCOMPARE(notes->property("textFormat").toInt(), 0);
        QCOMPARE(title->property("text").toString(),
                 QStringLiteral("A new version is available (<i>9</i>)"));
        QVERIFY(notes->property("text").toString().startsWith(QStringLiteral("<b>bold</b>")));
        // Waited for, as the line count is only right once the text has been laid out.
        QTRY_VERIFY(notes->property("lineCount").toInt() <= 3);
        QVERIFY(notes->property("truncated").toBool());
        QVERIFY(notes->height() < 100);
    }

    void takesNoRoomWithoutAnOffer()
    {
        Program program;
        QVERIFY(program.start(QStringLiteral("en"), UpdateCheck::settled(std::nullopt)));
        // The banner item exists even without an offer and is merely invisible, so finding it only
        // tells that the screen is loaded.
        QTRY_VERIFY(program.find("updateBanner"));
        QVERIFY(!program.find("updateBanner")->isVisible());
        QQuickItem *empty = program.find("emptyText");
        QVERIFY(empty->isVisible());
        // Only the empty text's own margin above it.
        QCOMPARE(empty->y(), 24.0);
    }

    void openShowsTheDownloadPageOfTheLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << "en";
        QTest::newRow("ja") << "ja";
    }

    void openShowsTheDownloadPageOfTheLanguage()
    {
        QFETCH(QString, language);
        Program program;
        QVERIFY(program.start(language, UpdateCheck::settled(offered())));
        QTRY_VERIFY(program.find("updateOpenButton"));
        program.click(program.find("updateOpenButton"));
        QTRY_COMPARE(m_catcher.urls.size(), 1);
        QCOMPARE(m_catcher.urls.constFirst(), windowsDownloadPageFor(QLocale(language)));
        // The comparison above uses the program's own function on both sides of the click, so the
        // endings are spelled out here: English has an "en" part in its path, Japanese has none.
        QVERIFY(m_catcher.urls.constFirst().path().endsWith(
            language == QLatin1String("en") ? QLatin1String("/quorvanta/en/windows/")
                                            : QLatin1String("/quorvanta/windows/")));
        // Still there afterwards.
        QVERIFY(program.find("updateBanner")->isVisible());
    }

    void failedOpenSaysSo()
    {
        // Without a handler the offscreen platform has no browser to offer: opening fails.
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        // A failed QVERIFY returns from the function at once; the guard puts the catcher back even
        // then, for the tests that follow.
        const auto restore = qScopeGuard([this] {
            QDesktopServices::setUrlHandler(QStringLiteral("https"), &m_catcher, "open");
        });
        Program program;
        QVERIFY(program.start(QStringLiteral("ja"), UpdateCheck::settled(offered())));
        QTRY_VERIFY(program.find("updateOpenButton"));
        program.click(program.find("updateOpenButton"));
        // Searched for as a plain QObject, because find() returns only objects that are
        // QQuickItems.
        auto *message =
            program.currentScreen()->findChild<QObject *>(QStringLiteral("openFailedMessage"));
        QVERIFY(message);
        QTRY_VERIFY(message->property("visible").toBool());
        QCOMPARE(message->property("text").toString(),
                 QStringLiteral("ブラウザを開けませんでした"));
        QVERIFY(program.find("updateBanner")->isVisible());
    }

    void closeHidesItForThisListScreen()
    {
        Program program;
        QVERIFY(program.start(QStringLiteral("en"), UpdateCheck::settled(offered())));
        QTRY_VERIFY(program.find("updateCloseButton"));
        QQuickItem *firstList = program.currentScreen();
        program.click(program.find("updateCloseButton"));
        QTRY_VERIFY(!program.find("updateBanner")->isVisible());

        // Away to the settings and back: the same list screen, still dismissed.
        auto router = program.container.read(routerProvider);
        router->push(QStringLiteral("/settings"));
        // Waits until the settings are really on top; popping earlier could leave the list screen
        // in place and prove nothing about coming back.
        QTRY_VERIFY(program.currentScreen() != firstList);
        router->pop();
        QTRY_COMPARE(program.currentScreen(), firstList);
        QVERIFY(!program.find("updateBanner")->isVisible());

        // A new list screen (as after a language change) shows it again.
        router->go(QStringLiteral("/"));
        // The first list screen may be destroyed by now, so its pointer is only compared and never
        // followed.
        QTRY_VERIFY(program.currentScreen() && program.currentScreen() != firstList);
        QTRY_VERIFY(program.find("updateBanner") && program.find("updateBanner")->isVisible());
    }

    // Both versions are measured against a running version of 1.2.3: 9.9.9 is newer and is
    // offered, the same version is not.
    void fromALocalServer_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("shown");
        QTest::newRow("9.9.9") << "9.9.9" << true;
        QTest::newRow("1.2.3") << "1.2.3" << false;
    }

    // The real check through HTTPS, from a server on this machine, to the banner.
    void fromALocalServer()
    {
        QFETCH(QString, version);
        QFETCH(bool, shown);
        if (UpdateChecker::runningVersion() != QLatin1String("1.2.3")) {
            QSKIP("the cases are written for the running version 1.2.3");
        }
        TestCertificateAuthority authority(QStringLiteral("quorvanta banner test"));
        QVERIFY2(authority.isValid(), qPrintable(authority.error()));
        const auto identity = authority.issueForLocalhost();
        QVERIFY2(identity, qPrintable(authority.error()));
        const QSslConfiguration previous = QSslConfiguration::defaultConfiguration();
        QSslConfiguration trust = previous;
        // Replaces the whole list of authorities, so for this test only certificates issued by the
        // test's own authority are accepted.
        trust.setCaCertificates({authority.certificate()});
        QSslConfiguration::setDefaultConfiguration(trust);
        // The default configuration belongs to the whole process. Being declared before the server
        // and the program, the guard runs after both are gone, also when a check fails early.
        const auto restore =
            qScopeGuard([&] { QSslConfiguration::setDefaultConfiguration(previous); });

        HttpsTestServer server(*identity);
        QVERIFY(server.start());
        const QByteArray manifest = "{\"version\":\"" + version.toUtf8() +
                                    "\",\"url\":\"https://example.com/\","
                                    "\"notes\":\"From the server.\"}";
        // Registered before the program starts, so the path is answered whenever the request
        // comes. The manifest is captured by copy.
        server.handle(QStringLiteral("/latest.json"), [manifest](QSslSocket *socket) {
            HttpsTestServer::respond(socket, 200, manifest);
        });

        auto check = std::make_shared<UpdateCheck>(
            std::make_shared<const UpdateChecker>(server.url(QStringLiteral("/latest.json"))));
        Program program;
        QVERIFY(program.start(QStringLiteral("en"), check));
        // The check must have ended first: in the 1.2.3 row a hidden banner would otherwise only
        // show that no answer had come yet.
        QTRY_VERIFY(!check->pending());
        QCOMPARE(server.requests(QStringLiteral("/latest.json")), 1);
        QTRY_VERIFY(program.find("updateBanner"));
        QTRY_COMPARE(program.find("updateBanner")->isVisible(), shown);
        if (shown) {
            QCOMPARE(program.find("updateNotes")->property("text").toString(),
                     QStringLiteral("From the server."));
        }
    }

private:
    // Qt keeps just a pointer to this object, so it lives as long as the test class rather than in
    // a single test.
    UrlCatcher m_catcher;
};

// The moc output is included below because the classes with Q_OBJECT are defined in this source
// file and not in a header.
QTEST_MAIN(TestUpdateBanner)

#include "tst_update_banner.moc"
