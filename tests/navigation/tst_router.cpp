#include "navigation/router.h"
#include "shell/providers.h"

#include <QQmlExtensionPlugin>
#include <QSignalSpy>
#include <QTest>

// The screens' views live in the QML module's resources, which the router checks.
Q_IMPORT_QML_PLUGIN(QuorvantaPlugin)

class TestRouter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void match_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("configId");

        QTest::newRow("home") << "/"
                              << "ConfigListScreen"
                              << "";
        QTest::newRow("language") << "/language"
                                  << "LanguageSelectScreen"
                                  << "";
        QTest::newRow("settings") << "/settings"
                                  << "SettingsScreen"
                                  << "";
        QTest::newRow("new config") << "/edit/new"
                                    << "ConfigEditScreen"
                                    << "new";
        QTest::newRow("edit with id") << "/edit/0b7f1c9e-7c1a-4e55-9d7e-0d6a4c1f2a11"
                                      << "ConfigEditScreen"
                                      << "0b7f1c9e-7c1a-4e55-9d7e-0d6a4c1f2a11";
        QTest::newRow("percent-encoded id") << "/edit/a%2Fb%20c"
                                            << "ConfigEditScreen"
                                            << "a/b c";
        QTest::newRow("query ignored") << "/settings?x=1"
                                       << "SettingsScreen"
                                       << "";
        QTest::newRow("edit without id") << "/edit/"
                                         << "NotFoundPage"
                                         << "";
        QTest::newRow("edit with extra segment") << "/edit/a/b"
                                                 << "NotFoundPage"
                                                 << "";
        QTest::newRow("unknown") << "/nope"
                                 << "NotFoundPage"
                                 << "";
        QTest::newRow("case matters") << "/Settings"
                                      << "NotFoundPage"
                                      << "";
        QTest::newRow("empty") << ""
                               << "NotFoundPage"
                               << "";
        QTest::newRow("no leading slash") << "settings"
                                          << "NotFoundPage"
                                          << "";
    }

    void match()
    {
        QFETCH(QString, location);
        QFETCH(QString, screen);
        QFETCH(QString, configId);
        const Router::Match m = Router::match(location);
        QCOMPARE(m.screen, screen);
        QCOMPARE(m.found, screen != QLatin1String("NotFoundPage"));
        QCOMPARE(m.params.value(QStringLiteral("configId")).toString(), configId);
    }

    void stack()
    {
        Router router(nullptr);
        QSignalSpy pushed(&router, &Router::pushRequested);
        QSignalSpy popped(&router, &Router::popRequested);
        QSignalSpy replaced(&router, &Router::replaceRequested);
        QSignalSpy closed(&router, &Router::routeClosed);

        router.go(QStringLiteral("/"));
        const int settings = router.push(QStringLiteral("/settings"));
        const int language = router.push(QStringLiteral("/language"));
        QCOMPARE(router.depth(), 3);
        QCOMPARE(router.currentLocation(), QStringLiteral("/language"));
        QCOMPARE(pushed.count(), 2);
        QCOMPARE(
            pushed.at(0).at(0).toUrl(),
            QUrl(QStringLiteral("qrc:/qt/qml/Quorvanta/features/settings/SettingsScreen.qml")));

        router.pop();
        QCOMPARE(closed.takeFirst().at(0).toInt(), language);
        QCOMPARE(router.currentLocation(), QStringLiteral("/settings"));

        // Going somewhere replaces the whole stack and closes every route on it, top first.
        router.go(QStringLiteral("/"));
        QCOMPARE(router.depth(), 1);
        QCOMPARE(replaced.count(), 2);
        QCOMPARE(closed.count(), 2);
        QCOMPARE(closed.at(0).at(0).toInt(), settings);

        // The last route is never popped.
        router.pop();
        QCOMPARE(router.depth(), 1);
        QCOMPARE(popped.count(), 1);
    }

    // The user's ways out (back, closing the window) ask a route that holds work before leaving
    // it; the answer leaves the way the user asked, and only from the route on top.
    void leavingAsksFirst()
    {
        Router router(nullptr);
        QSignalSpy asked(&router, &Router::leaveConfirmationRequested);
        QSignalSpy quit(&router, &Router::quitRequested);
        router.go(QStringLiteral("/"));
        const int timer = router.push(QStringLiteral("/timer/a"));

        // Nothing to lose: back pops at once, closing is allowed.
        QVERIFY(router.mayClose());
        router.back();
        QCOMPARE(router.depth(), 1);
        QCOMPARE(asked.count(), 0);

        const int running = router.push(QStringLiteral("/timer/a"));
        router.setConfirmLeave(timer, true); // a route no longer on the stack: nothing
        QVERIFY(router.mayClose());
        router.setConfirmLeave(running, true);
        router.back();
        QCOMPARE(router.depth(), 2);
        QCOMPARE(asked.count(), 1);
        QCOMPARE(asked.at(0).at(0).toInt(), running);
        router.leaveConfirmed(running);
        QCOMPARE(router.depth(), 1);
        QCOMPARE(quit.count(), 0);

        // Closing the window: the answer ends the program and leaves the stack as it is.
        const int next = router.push(QStringLiteral("/timer/a"));
        router.setConfirmLeave(next, true);
        QVERIFY(!router.mayClose());
        QCOMPARE(asked.count(), 2);
        router.leaveConfirmed(next);
        QCOMPARE(quit.count(), 1);
        QCOMPARE(router.depth(), 2);
        // Quitting closes the window once more: it passes now.
        QVERIFY(router.mayClose());
        QCOMPARE(asked.count(), 2);
        router.setConfirmLeave(next, true);

        // A route above the one that holds work leaves at once; an answer from below leaves
        // nothing.
        router.push(QStringLiteral("/settings"));
        QVERIFY(router.mayClose());
        router.back();
        QCOMPARE(router.depth(), 2);
        router.back();
        QCOMPARE(asked.count(), 3);
        router.push(QStringLiteral("/settings"));
        router.leaveConfirmed(next);
        QCOMPARE(router.depth(), 3);
        QCOMPARE(quit.count(), 1);

        // Once the work is over, leaving is one step again.
        router.pop();
        router.setConfirmLeave(next, false);
        router.back();
        QCOMPARE(router.depth(), 1);
        QCOMPARE(asked.count(), 3);
    }
};

QTEST_GUILESS_MAIN(TestRouter)
#include "tst_router.moc"
