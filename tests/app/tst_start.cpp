/*
 * Starts the whole program on an in-memory preferences store and checks the window it builds, then
 * drives the router from screen to screen. The router comes from the same container that
 * startQuorvanta was given, so a push there changes the stack inside the window. The screen in
 * front is recognised by the class name of the stack's current item.
 */
#include "app/router.h"
#include "main/quorvanta_main.h"
#include "providers/providers.h"
#include "support/memory_preferences_store.h"

#include <QCoro/QCoroTask>
#include <QQmlApplicationEngine>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickStyle>
#include <QTest>

Q_IMPORT_QML_PLUGIN(QuorvantaPlugin)

// The program's own start: the window, the first screen, and no QML errors on the way.
class TestStart : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Qt Quick Controls fixes its style when it is first loaded, so this has to run before an
        // engine loads QML.
        QQuickStyle::setStyle(QStringLiteral("Material"));
        // Any warning (a missing QML type, a failed binding) fails the test.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    }

    void opensEveryScreenWithoutErrors()
    {
        auto store = std::make_shared<MemoryPreferencesStore>();
        ProviderContainer container;
        // Declared last so that it is destroyed first, taking its QML objects down while the
        // container and store still exist.
        QQmlApplicationEngine engine;
        QVERIFY(startQuorvanta(engine, container, store, {}));
        auto *window = qobject_cast<QWindow *>(engine.rootObjects().constFirst());
        QVERIFY(window);
        QCOMPARE(window->title(), QStringLiteral("quorvanta"));
        QCOMPARE(window->size(), QSize(1280, 720));
        QCOMPARE(window->position(), QPoint(10, 10));
        QVERIFY(!window->isVisible());

        auto router = container.read(routerProvider);
        QCOMPARE(router->currentLocation(), QStringLiteral("/language"));
        auto *stack = window->findChild<QObject *>(QStringLiteral("stack"));
        QVERIFY(stack);
        // Types defined in QML get a generated suffix on their class name, so callers compare only
        // the start.
        const auto currentScreen = [stack] {
            const auto *item = stack->property("currentItem").value<QObject *>();
            return item ? QString::fromLatin1(item->metaObject()->className()) : QString();
        };
        QVERIFY2(currentScreen().startsWith(QLatin1String("LanguageSelectScreen")),
                 qPrintable(currentScreen()));

        const std::pair<const char *, const char *> routes[] = {
            {"/", "ConfigListScreen"},
            {"/settings", "SettingsScreen"},
            {"/edit/new", "ConfigEditScreen"},
            {"/nowhere", "NotFoundPage"},
        };
        for (const auto &[location, screen] : routes) {
            router->push(QString::fromLatin1(location));
            // Retries while events are processed, because the stack may show the pushed screen
            // only after the event loop has run.
            QTRY_VERIFY2(currentScreen().startsWith(QLatin1String(screen)),
                         qPrintable(currentScreen()));
        }
    }
};

QTEST_MAIN(TestStart)
#include "tst_start.moc"
