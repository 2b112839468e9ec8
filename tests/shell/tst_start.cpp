/*
 * Starts the whole application inside the test process and drives it through its router and the
 * C++ state objects of its screens, not through mouse or key events. Each start gives
 * startQuorvanta a fresh engine, container and preferences store; the test then reads the router
 * back from that same container. One test walks a set of routes over an in-memory store, the other
 * runs two starts in a row that share one settings file. Screens are found through the window's
 * "stack" object, and checks that follow a navigation poll instead of comparing once.
 */
#include "features/configs/config_edit_screen.h"
#include "features/configs/config_list_screen.h"
#include "features/settings/language_select_screen.h"
#include "features/updates/update_check.h"
#include "l10n/localizations.h"
#include "navigation/router.h"
#include "shell/providers.h"
#include "shell/quorvanta_main.h"
#include "storage/config_repository.h"
#include "storage/preferences_store.h"
#include "support/memory_preferences_store.h"

#include <QCoro/QCoroTask>
#include <QQmlApplicationEngine>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickStyle>
#include <QTemporaryDir>
#include <QTest>

// Links the statically built QML module into this executable; without the reference its types
// would not be available to the engine.
Q_IMPORT_QML_PLUGIN(QuorvantaPlugin)

// The program's own start: the window, the first screen, and no QML errors on the way. Every
// start here has its update check settled with nothing offered, so nothing asks the network.
class TestStart : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The style has to be chosen before any QML that uses Qt Quick Controls is loaded, so it
        // is set here, ahead of the first engine.
        QQuickStyle::setStyle(QStringLiteral("Material"));
        // Any warning (a missing QML type, a failed binding) fails the test.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    }

    void opensEveryScreenWithoutErrors()
    {
        // An empty store holds no chosen language, which is why this start lands on "/language"
        // and not on the list.
        auto store = std::make_shared<MemoryPreferencesStore>();
        // Declared before the engine and therefore destroyed after it, so the QML objects go first
        // while the container still exists.
        ProviderContainer container;
        container.overrideWith(updateInfoProvider, UpdateCheck::settled(std::nullopt));
        QQmlApplicationEngine engine;
        QVERIFY(startQuorvanta(engine, container, store, {}));
        auto *window = qobject_cast<QWindow *>(engine.rootObjects().constFirst());
        QVERIFY(window);
        QCOMPARE(window->title(), QStringLiteral("quorvanta"));
        QCOMPARE(window->size(), QSize(1280, 720));
        QCOMPARE(window->position(), QPoint(10, 10));
        // Starting leaves the window hidden; showing it is up to the caller.
        QVERIFY(!window->isVisible());

        auto router = container.read(routerProvider);
        QCOMPARE(router->currentLocation(), QStringLiteral("/language"));
        auto *stack = window->findChild<QObject *>(QStringLiteral("stack"));
        QVERIFY(stack);
        // A type defined in QML reports a generated class name, its own name plus a suffix such as
        // _QMLTYPE_12, so callers compare only the beginning. With no current item the result is
        // empty and matches no screen.
        const auto currentScreen = [stack] {
            const auto *item = stack->property("currentItem").value<QObject *>();
            return item ? QString::fromLatin1(item->metaObject()->className()) : QString();
        };
        QVERIFY2(currentScreen().startsWith(QLatin1String("LanguageSelectScreen")),
                 qPrintable(currentScreen()));

        // "/nowhere" stands for an unknown location, which has to end on the not-found page
        // without a QML warning.
        const std::pair<const char *, const char *> routes[] = {
            {"/", "ConfigListScreen"},
            {"/settings", "SettingsScreen"},
            {"/edit/new", "ConfigEditScreen"},
            {"/nowhere", "NotFoundPage"},
        };
        for (const auto &[location, screen] : routes) {
            router->push(QString::fromLatin1(location));
            QTRY_VERIFY2(currentScreen().startsWith(QLatin1String(screen)),
                         qPrintable(currentScreen()));
        }
    }

private:
    // The state object of the screen on top of the stack.
    template<typename State>
    static State *currentState(QObject *window)
    {
        // Gives null while the stack, its current item or the state object is missing, so callers
        // can poll it with QTRY_VERIFY before using the pointer.
        auto *stack = window->findChild<QObject *>(QStringLiteral("stack"));
        auto *item = stack ? stack->property("currentItem").value<QObject *>() : nullptr;
        return item ? item->findChild<State *>() : nullptr;
    }

    // A failed check in here returns from this helper only; the caller notices a missing record
    // when it counts the saved ones.
    static void createConfig(QObject *window, Router &router, const QString &name, int mode)
    {
        router.push(QStringLiteral("/edit/new"));
        QTRY_VERIFY(currentState<ConfigEditScreen>(window));
        auto *form = currentState<ConfigEditScreen>(window);
        form->setText(ConfigEditScreen::Name, name);
        form->setQuestionMode(mode);
        form->save();
        // Saving goes back to "/" by itself; waiting for that keeps the caller from pushing the
        // next route too early.
        QTRY_COMPARE(router.currentLocation(), QStringLiteral("/"));
    }

private Q_SLOTS:
    // As a new user: choose Japanese, create three configurations, edit one, delete one, quit,
    // start again on the same preferences file: the language and the list have survived.
    void survivesARestart()
    {
        QTemporaryDir home;
        const QString file = home.filePath(QStringLiteral("quorvanta/quorvanta.ini"));
        {
            // Leaving this block destroys the engine and then the container, which stands for
            // quitting the program.
            ProviderContainer container;
            container.overrideWith(updateInfoProvider, UpdateCheck::settled(std::nullopt));
            QQmlApplicationEngine engine;
            QVERIFY(startQuorvanta(engine, container,
                                   std::make_shared<SettingsPreferencesStore>(file), {}));
            QObject *window = engine.rootObjects().constFirst();
            auto router = container.read(routerProvider);
            QCOMPARE(router->currentLocation(), QStringLiteral("/language"));
            QTRY_VERIFY(currentState<LanguageSelectScreen>(window));
            auto *language = currentState<LanguageSelectScreen>(window);
            language->choose(QStringLiteral("ja"));
            language->confirm();
            QTRY_COMPARE(router->currentLocation(), QStringLiteral("/"));
            QCOMPARE(container.read(localizationsProvider)->languageCode(), QStringLiteral("ja"));

            createConfig(window, *router, QStringLiteral("個別の会"), 0);
            createConfig(window, *router, QStringLiteral("Shared session"), 1);
            createConfig(window, *router, QStringLiteral("No questions"), 2);
            // A snapshot in creation order, taken to learn the generated ids: index 1 is "Shared
            // session", index 2 "No questions".
            const auto saved = container.read(configRepositoryProvider)->loadAll();
            QCOMPARE(saved.size(), 3);

            router->push(QStringLiteral("/edit/") + saved.at(1).id);
            // The screen type alone would also match an editor opened for a new record, so the id
            // is compared as well.
            QTRY_VERIFY(currentState<ConfigEditScreen>(window) &&
                        currentState<ConfigEditScreen>(window)->id() == saved.at(1).id);
            auto *form = currentState<ConfigEditScreen>(window);
            QCOMPARE(form->text(ConfigEditScreen::Name), QStringLiteral("Shared session"));
            form->setText(ConfigEditScreen::Name, QStringLiteral("共通の会"));
            form->save();
            QTRY_COMPARE(router->currentLocation(), QStringLiteral("/"));

            QTRY_VERIFY(currentState<ConfigListScreen>(window));
            auto *list = currentState<ConfigListScreen>(window);
            list->deleteConfig(saved.at(2).id);
            // The count falling from 3 to 2 shows that the deletion has reached the model before
            // the block ends.
            QTRY_COMPARE(list->model()->rowCount(), 2);
        }

        ProviderContainer container;
        container.overrideWith(updateInfoProvider, UpdateCheck::settled(std::nullopt));
        QQmlApplicationEngine engine;
        QVERIFY(startQuorvanta(engine, container, std::make_shared<SettingsPreferencesStore>(file),
                               {}));
        QObject *window = engine.rootObjects().constFirst();
        // With a language already stored, the start skips "/language" and opens the list directly.
        QCOMPARE(container.read(routerProvider)->currentLocation(), QStringLiteral("/"));
        QCOMPARE(container.read(localizationsProvider)->languageCode(), QStringLiteral("ja"));
        QTRY_VERIFY(currentState<ConfigListScreen>(window));
        auto *model = currentState<ConfigListScreen>(window)->model();
        QCOMPARE(model->rowCount(), 2);
        // The edited record keeps its place: rows 0 and 1 are the first two created, and the third
        // is gone.
        QCOMPARE(model->index(0).data(ConfigListModel::NameRole).toString(),
                 QStringLiteral("個別の会"));
        QCOMPARE(model->index(1).data(ConfigListModel::NameRole).toString(),
                 QStringLiteral("共通の会"));
        // The test set only the name and the mode, so the numbers are the form's initial values:
        // 60 s appeal, 90 s questions, 4 sets, 10 s changeover. The Japanese wording shows that
        // the summary follows the restored language.
        QCOMPARE(model->index(1).data(ConfigListModel::SummaryRole).toString(),
                 QStringLiteral("アピール 60秒  質問 90秒  4セット  アピール者交代 10秒"));
    }
};

QTEST_MAIN(TestStart)
#include "tst_start.moc"
