/*
 * Checks the configuration list and edit screens as plain C++ objects, without loading any QML.
 * Each test, and each data row, starts with its own in-memory store and container, so records
 * never carry over. Tests reach the repository, router and locale through that container, while
 * the screens are built without arguments and rely on it being current. Writes are coroutines: the
 * tests block on their own with waitFor, and poll with QTRY macros for those a screen starts
 * itself.
 */
#include "app/router.h"
#include "data/repositories/config_repository.h"
#include "l10n/app_localizations_en.h"
#include "l10n/app_localizations_ja.h"
#include "l10n/locale_notifier.h"
#include "l10n/localizations.h"
#include "providers/providers.h"
#include "support/memory_preferences_store.h"
#include "ui/screens/config_edit_screen.h"
#include "ui/screens/config_list_screen.h"

#include <QAbstractItemModelTester>
#include <QCoro/QCoroTask>
#include <QQmlExtensionPlugin>
#include <QSignalSpy>
#include <QTest>
#include <QUuid>

Q_IMPORT_QML_PLUGIN(QuorvantaPlugin)

using Field = ConfigEditScreen::Field;
using Edits = QList<QPair<int, QString>>;
using Errors = QList<QPair<int, int>>;
using FieldError = ConfigEditScreen::FieldError;

namespace {

// The question fields all differ (3, 30, 5, 90), so a summary that picks the wrong one shows a
// wrong number. The id is the same on each call; a test that needs two records must change it.
TimerConfig makeConfig(QuestionMode mode, int buffer)
{
    return TimerConfig{.id = QStringLiteral("x"),
                       .name = QStringLiteral("n"),
                       .tableSize = 4,
                       .appealTimeSec = 60,
                       .questionMode = mode,
                       .questionerCount = 3,
                       .timePerQuestionerSec = 30,
                       .questionerBufferTimeSec = 5,
                       .sharedQuestionTimeSec = 90,
                       .bufferTimeSec = buffer,
                       .recordingEnabled = false};
}

} // namespace

class TestScreenStates : public QObject
{
    Q_OBJECT

    std::unique_ptr<ProviderContainer> container;
    // Kept as the concrete type for seeding; the container shares it through the PreferencesStore
    // interface.
    std::shared_ptr<MemoryPreferencesStore> store;

private Q_SLOTS:
    void init()
    {
        store = std::make_shared<MemoryPreferencesStore>();
        // Written before the container exists, so the first locale read already finds English,
        // which the expected titles and summaries depend on.
        QCoro::waitFor(store->setString(QStringLiteral("language_code"), QStringLiteral("en")));
        container = std::make_unique<ProviderContainer>();
        container->overrideWith(sharedPreferencesProvider,
                                std::shared_ptr<PreferencesStore>(store));
        container->makeCurrent();
        // Puts the router at the home route, the base that later pushes, pops and depth checks
        // count from.
        container->read(routerProvider)->go(QStringLiteral("/"));
    }

    // Screens are locals of the test functions, so they are already gone when their container is
    // destroyed.
    void cleanup() { container.reset(); }

    void summary_data()
    {
        QTest::addColumn<TimerConfig>("config");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("japanese");

        // The 3 and 30 come from the per-questioner fields and the 4 from tableSize; the 5-second
        // questioner buffer has no place in the text.
        QTest::newRow("individual with change")
            << makeConfig(QuestionMode::individual, 10)
            << QStringLiteral("Appeal 60s  Q 3\u00d730s  4 sets  Speaker change 10s")
            << QStringLiteral("アピール 60秒  質問 3人\u00d730秒  4セット  アピール者交代 10秒");
        QTest::newRow("shared, no change")
            << makeConfig(QuestionMode::shared, 0) << QStringLiteral("Appeal 60s  Q 90s  4 sets")
            << QStringLiteral("アピール 60秒  質問 90秒  4セット");
        // A change time of -1 is left out just as 0 is in the row above, not printed as a negative
        // number.
        QTest::newRow("none, negative change")
            << makeConfig(QuestionMode::none, -1) << QStringLiteral("Appeal 60s  No Q  4 sets")
            << QStringLiteral("アピール 60秒  質問なし  4セット");
    }

    // The localizations are passed in directly, so both languages are checked without touching the
    // stored language.
    void summary()
    {
        QFETCH(TimerConfig, config);
        QFETCH(QString, english);
        QFETCH(QString, japanese);
        QCOMPARE(configSummary(config, AppLocalizationsEn()), english);
        QCOMPARE(configSummary(config, AppLocalizationsJa()), japanese);
    }

    void listModel()
    {
        // Two ids are needed because saving under an existing id replaces that record. Both saves
        // finish before the screen is built, as a save alone does not refresh an open list.
        for (const auto &id : {QStringLiteral("a"), QStringLiteral("b")}) {
            TimerConfig config = makeConfig(QuestionMode::none, 0);
            config.id = id;
            QCoro::waitFor(container->read(configRepositoryProvider)->save(config));
        }
        ConfigListScreen screen;
        // Watches the model through the language change and the deletes below, and fails the test
        // if its signals and row counts disagree.
        QAbstractItemModelTester tester(screen.model());
        QCOMPARE(screen.model()->rowCount(), 2);
        // Read again after the language change, so this plain index has to survive it: the
        // summaries must change in place, without a model reset.
        const QModelIndex first = screen.model()->index(0);
        QCOMPARE(first.data(ConfigListModel::ConfigIdRole).toString(), QStringLiteral("a"));
        QCOMPARE(first.data(ConfigListModel::SummaryRole).toString(),
                 QStringLiteral("Appeal 60s  No Q  4 sets"));

        // A language change redraws the summaries.
        QSignalSpy changed(screen.model(), &QAbstractItemModel::dataChanged);
        QCoro::waitFor(container->read(localeProvider)->setLanguage(QStringLiteral("ja")));
        // One signal has to cover both rows, not one for each.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(first.data(ConfigListModel::SummaryRole).toString(),
                 QStringLiteral("アピール 60秒  質問なし  4セット"));

        // A delete is written, then the list reloads.
        QSignalSpy emptied(&screen, &ConfigListScreen::emptyChanged);
        screen.deleteConfig(QStringLiteral("a"));
        screen.deleteConfig(QStringLiteral("b"));
        // deleteConfig() is not waited for, so this runs the event loop until both deletes have
        // gone through.
        QTRY_VERIFY(screen.empty());
        // Going from two rows to one leaves the list non-empty, so only the last removal may
        // signal.
        QCOMPARE(emptied.count(), 1);
    }

    void listReloadsWhenAPushedRouteCloses()
    {
        ConfigListScreen screen;
        QVERIFY(screen.empty());
        screen.create();
        QCoro::waitFor(
            container->read(configRepositoryProvider)->save(makeConfig(QuestionMode::none, 0)));
        QVERIFY(screen.empty()); // not yet: the edit route is still open
        container->read(routerProvider)->pop();
        // Checked without waiting: the reload must be complete by the time pop() returns.
        QVERIFY(!screen.empty());
    }

    void parseInteger_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        // In rows marked false the value is a filler that is never compared.
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain") << "7" << 7 << true;
        QTest::newRow("spaces around") << " 7 " << 7 << true;
        QTest::newRow("signs") << "-3" << -3 << true;
        QTest::newRow("plus") << "+3" << 3 << true;
        QTest::newRow("empty") << "" << 0 << false;
        QTest::newRow("decimal") << "1.5" << 0 << false;
        QTest::newRow("hex") << "0x10" << 0 << false;
        QTest::newRow("inner space") << "1 0" << 0 << false;
        // Eleven digits exceed the int maximum of 2147483647; the text must be refused, not
        // wrapped or clamped.
        QTest::newRow("beyond int") << "99999999999" << 0 << false;
        // U+FF17 is a digit seven in Unicode, yet it is refused.
        QTest::newRow("full-width digits") << "\uff17" << 0 << false;
    }

    void parseInteger()
    {
        QFETCH(QString, text);
        QFETCH(int, value);
        QFETCH(bool, valid);
        const auto parsed = parseIntegerField(text);
        QCOMPARE(parsed.has_value(), valid);
        // Reading the value of an empty result is undefined, so refused texts stop at the check
        // above.
        if (valid) {
            QCOMPARE(*parsed, value);
        }
    }

    void validation_data()
    {
        // Columns hold plain ints: Field converts by itself, while FieldError is a scoped enum and
        // needs the cast.
        QTest::addColumn<int>("mode");
        QTest::addColumn<Edits>("edits");
        QTest::addColumn<Errors>("errors");

        // Three spaces count as no name. The other fields keep their initial values, which must
        // therefore all pass.
        QTest::newRow("empty name") << 0 << Edits{{Field::Name, QStringLiteral("   ")}}
                                    << Errors{{Field::Name, int(FieldError::nameRequired)}};
        // "0" is a number below the minimum and "" is no number at all, yet both give the same
        // error.
        QTest::newRow("zero tables and appeal")
            << 0
            << Edits{{Field::Name, QStringLiteral("n")},
                     {Field::Tables, QStringLiteral("0")},
                     {Field::AppealTime, QStringLiteral("")}}
            << Errors{{Field::Tables, int(FieldError::integerAtLeast1)},
                      {Field::AppealTime, int(FieldError::integerAtLeast1)}};
        QTest::newRow("between speakers -1")
            << 0
            << Edits{{Field::Name, QStringLiteral("n")},
                     {Field::BetweenSpeakers, QStringLiteral("-1")}}
            << Errors{{Field::BetweenSpeakers, int(FieldError::integerAtLeast0)}};
        // SharedQuestionTime is also set to an invalid "0" but is missing from the expected
        // errors, since this mode does not use it.
        QTest::newRow("individual checks its fields")
            << 0
            << Edits{{Field::Name, QStringLiteral("n")},
                     {Field::Questioners, QStringLiteral("0")},
                     {Field::TimePerQuestioner, QStringLiteral("x")},
                     {Field::BetweenQuestioners, QStringLiteral("-1")},
                     {Field::SharedQuestionTime, QStringLiteral("0")}}
            << Errors{{Field::Questioners, int(FieldError::integerAtLeast1)},
                      {Field::TimePerQuestioner, int(FieldError::integerAtLeast1)},
                      {Field::BetweenQuestioners, int(FieldError::integerAtLeast0)}};
        QTest::newRow("shared ignores the questioner fields")
            << 1
            << Edits{{Field::Name, QStringLiteral("n")},
                     {Field::Questioners, QStringLiteral("0")},
                     {Field::TimePerQuestioner, QStringLiteral("")},
                     {Field::SharedQuestionTime, QStringLiteral("0")}}
            << Errors{{Field::SharedQuestionTime, int(FieldError::integerAtLeast1)}};
    }

    // Fills a new form, tries to save it and compares the error of every field, then checks how
    // errors are cleared.
    void validation()
    {
        QFETCH(int, mode);
        QFETCH(Edits, edits);
        QFETCH(Errors, errors);

        ConfigEditScreen screen;
        screen.setConfigId(QStringLiteral("new"));
        screen.setQuestionMode(mode);
        for (const auto &[field, text] : edits) {
            screen.setText(Field(field), text);
        }
        screen.save();
        // Goes through all fields, not just the listed ones, so an unexpected error fails the row
        // as surely as a missing one.
        for (int field = 0; field < ConfigEditScreen::fieldCount; ++field) {
            int expected = int(FieldError::none);
            for (const auto &[f, e] : errors) {
                if (f == field) {
                    expected = e;
                }
            }
            QCOMPARE(int(screen.error(Field(field))), expected);
        }
        // A refused save must write nothing; the store was empty when this row began.
        QVERIFY(container->read(configRepositoryProvider)->loadAll().isEmpty());

        // Editing a field removes its own error only; choosing a mode removes the four
        // question fields' errors.
        if (!errors.isEmpty()) {
            const Field first = Field(errors.first().first);
            // The text is still invalid here: touch() drops the error without checking the field
            // again.
            screen.touch(first);
            QCOMPARE(screen.error(first), FieldError::none);
            QCOMPARE(screen.errorText(first), QString());
        }
        // This is the mode already set, so the call must clear errors even when the value does not
        // change. In the individual row two are still there: TimePerQuestioner and
        // BetweenQuestioners.
        screen.setQuestionMode(mode);
        for (Field f : {Field::Questioners, Field::TimePerQuestioner, Field::BetweenQuestioners,
                        Field::SharedQuestionTime}) {
            QCOMPARE(screen.error(f), FieldError::none);
        }
    }

    // Saves a new form whose unused fields are invalid, and checks what is stored for them, that
    // the route closes, and that a second save keeps the id.
    void savesWithFallbacksAndClosesOnce()
    {
        auto router = container->read(routerProvider);
        // Raises the depth to 2, so there is an edit route for the save to close.
        router->push(QStringLiteral("/edit/new"));
        ConfigEditScreen screen;
        screen.setConfigId(QStringLiteral("new"));
        screen.setQuestionMode(int(QuestionMode::shared));
        screen.setText(Field::Name, QStringLiteral("  Demo Day  "));
        screen.setText(Field::Tables, QStringLiteral(" 7 "));
        // Shared mode does not check the questioner fields, so neither this "0" nor the empty text
        // below stops the save.
        screen.setText(Field::Questioners, QStringLiteral("0"));
        screen.setText(Field::TimePerQuestioner, QString());
        screen.setRecordingEnabled(true);
        QSignalSpy saved(&screen, &ConfigEditScreen::saved);
        screen.save();
        screen.save(); // a second press while the first is writing
        QTRY_COMPARE(saved.count(), 1);
        // Back to the home route alone: one pop for two presses.
        QCOMPARE(router->depth(), 1);

        const auto all = container->read(configRepositoryProvider)->loadAll();
        QCOMPARE(all.size(), 1);
        const TimerConfig &c = all.first();
        QCOMPARE(c.id, screen.id());
        // The form made up its own id, a random (version 4) UUID; text that is no UUID would parse
        // to null and fail here.
        QCOMPARE(QUuid::fromString(c.id).version(), QUuid::Random);
        QCOMPARE(c.name, QStringLiteral("Demo Day"));
        QCOMPARE(c.tableSize, 7);
        QCOMPARE(c.questionMode, QuestionMode::shared);
        // "0" is a readable number and is stored as it is, though individual mode would refuse it.
        // The empty time has no number to keep and becomes 30, and the untouched shared time stays
        // at 90.
        QCOMPARE(c.questionerCount, 0);
        QCOMPARE(c.timePerQuestionerSec, 30);
        QCOMPARE(c.sharedQuestionTimeSec, 90);
        QCOMPARE(c.recordingEnabled, true);

        // Saving again from the same form replaces the record.
        screen.save();
        // The spy still holds the first signal, so the second save brings it to 2.
        QTRY_COMPARE(saved.count(), 2);
        QCOMPARE(container->read(configRepositoryProvider)->loadAll().size(), 1);
    }

    // Opens one id that is stored and one that is not: the first fills the form from its record,
    // the second falls back to initial values.
    void opensAStoredConfigOrAMissingOne()
    {
        TimerConfig stored = makeConfig(QuestionMode::none, 15);
        stored.id = QStringLiteral("kept");
        stored.recordingEnabled = true;
        QCoro::waitFor(container->read(configRepositoryProvider)->save(stored));

        ConfigEditScreen editing;
        editing.setConfigId(QStringLiteral("kept"));
        QVERIFY(!editing.isNew());
        QCOMPARE(editing.title(), QStringLiteral("Edit Config"));
        QCOMPARE(editing.id(), QStringLiteral("kept"));
        QCOMPARE(editing.text(Field::BetweenSpeakers), QStringLiteral("15"));
        QCOMPARE(editing.questionMode(), int(QuestionMode::none));
        QVERIFY(editing.recordingEnabled());

        ConfigEditScreen missing;
        missing.setConfigId(QStringLiteral("gone"));
        QCOMPARE(missing.title(), QStringLiteral("Edit Config"));
        // The unknown id is not taken over: the form gets another one, although its title still
        // says it is editing.
        QVERIFY(missing.id() != QLatin1String("gone"));
        QCOMPARE(missing.text(Field::Tables), QStringLiteral("4"));
        QCOMPARE(missing.text(Field::SharedQuestionTime), QStringLiteral("90"));
    }
};

// Runs on a core application without a GUI; its event loop is what waitFor and the QTRY macros
// need.
QTEST_GUILESS_MAIN(TestScreenStates)
#include "tst_screen_states.moc"
