/*
 * Drives the configuration list and edit screens through their C++ interface, with no window, on
 * top of a preferences store in memory. Before each test, init() builds a new provider container,
 * makes it current and sets the language to English. The screens are not handed a container, yet
 * they show what was saved through the current one, so a screen may only be created after init()
 * and must be gone before cleanup(). Tests put records in through the repository, act on a screen,
 * and read the result back from the screen, the repository or the router. Saving and deleting
 * finish on the event loop, which is why those checks wait with QTRY macros.
 */
#include "features/configs/config_edit_screen.h"
#include "features/configs/config_list_screen.h"
#include "l10n/app_localizations_en.h"
#include "l10n/app_localizations_ja.h"
#include "l10n/locale_notifier.h"
#include "l10n/localizations.h"
#include "navigation/router.h"
#include "shell/providers.h"
#include "storage/config_repository.h"
#include "support/memory_preferences_store.h"

#include <QAbstractItemModelTester>
#include <QCoro/QCoroTask>
#include <QQmlExtensionPlugin>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

// Refers to the plugin class of a statically linked QML module; without such a reference the
// linker could leave the plugin out.
Q_IMPORT_QML_PLUGIN(QuorvantaPlugin)

using Field = ConfigEditScreen::Field;
using Edits = QList<QPair<int, QString>>;
using Errors = QList<QPair<int, int>>;
using FieldError = ConfigEditScreen::FieldError;

namespace {

// The numbers differ from field to field, so a summary that picked the wrong field would show it.
// The id is fixed, so a test that saves more than one record has to set its own ids, or the second
// save replaces the first.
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
    // Kept as the concrete memory type so that init() can fill it, while the container is given a
    // share of it under its base type. It is replaced before each test and each data row, so no
    // record carries over.
    std::shared_ptr<MemoryPreferencesStore> store;

private Q_SLOTS:
    void init()
    {
        store = std::make_shared<MemoryPreferencesStore>();
        // The language has to be stored before the container is built on this store, since the
        // tests compare English wording.
        QCoro::waitFor(store->setString(QStringLiteral("language_code"), QStringLiteral("en")));
        container = std::make_unique<ProviderContainer>();
        // Done before the first read, so that the router, the repository and the locale are
        // created on the memory store and not on the real preferences.
        container->overrideWith(sharedPreferencesProvider,
                                std::shared_ptr<PreferencesStore>(store));
        container->makeCurrent();
        // Leaves one route open, the starting point for the tests that push a route and expect the
        // depth to be 1 again after it closes.
        container->read(routerProvider)->go(QStringLiteral("/"));
    }

    // Screens are local to their test functions, so they are already destroyed when the container
    // goes.
    void cleanup() { container.reset(); }

    void summary_data()
    {
        QTest::addColumn<TimerConfig>("config");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("japanese");

        // The question part depends on the mode: 3 questioners times 30 s here, the shared 90 s in
        // the next row, and a fixed phrase when there are no questions. The speaker change is
        // shown for 10 and left out for 0 and for -1.
        QTest::newRow("individual with change")
            << makeConfig(QuestionMode::individual, 10)
            << QStringLiteral("Appeal 60s  Q 3\u00d730s  4 sets  Speaker change 10s")
            << QStringLiteral("アピール 60秒  質問 3人\u00d730秒  4セット  アピール者交代 10秒");
        QTest::newRow("shared, no change")
            << makeConfig(QuestionMode::shared, 0) << QStringLiteral("Appeal 60s  Q 90s  4 sets")
            << QStringLiteral("アピール 60秒  質問 90秒  4セット");
        QTest::newRow("none, negative change")
            << makeConfig(QuestionMode::none, -1) << QStringLiteral("Appeal 60s  No Q  4 sets")
            << QStringLiteral("アピール 60秒  質問なし  4セット");
    }

    void summary()
    {
        QFETCH(TimerConfig, config);
        QFETCH(QString, english);
        QFETCH(QString, japanese);
        // The two language classes are created directly, so both wordings are compared without
        // touching the current locale.
        QCOMPARE(configSummary(config, AppLocalizationsEn()), english);
        QCOMPARE(configSummary(config, AppLocalizationsJa()), japanese);
    }

    void listModel()
    {
        // Saved before the screen is created, because the list is expected to be filled as soon as
        // the screen exists.
        for (const auto &id : {QStringLiteral("a"), QStringLiteral("b")}) {
            TimerConfig config = makeConfig(QuestionMode::none, 0);
            config.id = id;
            QCoro::waitFor(container->read(configRepositoryProvider)->save(config));
        }
        ConfigListScreen screen;
        // The tester listens to the model from here to the end of the test and checks its signals
        // and indexes through the language change and the deletes as well.
        QAbstractItemModelTester tester(screen.model());
        QCOMPARE(screen.model()->rowCount(), 2);
        // A plain index is good only while the rows stay as they are, so it is not used after the
        // deletes below.
        const QModelIndex first = screen.model()->index(0);
        QCOMPARE(first.data(ConfigListModel::ConfigIdRole).toString(), QStringLiteral("a"));
        QCOMPARE(first.data(ConfigListModel::SummaryRole).toString(),
                 QStringLiteral("Appeal 60s  No Q  4 sets"));

        // A language change redraws the summaries.
        QSignalSpy changed(screen.model(), &QAbstractItemModel::dataChanged);
        QCoro::waitFor(container->read(localeProvider)->setLanguage(QStringLiteral("ja")));
        // One signal covers both rows; the rows are not announced one at a time.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(first.data(ConfigListModel::SummaryRole).toString(),
                 QStringLiteral("アピール 60秒  質問なし  4セット"));

        // A delete is written, then the list reloads.
        QSignalSpy emptied(&screen, &ConfigListScreen::emptyChanged);
        // Two deletes are issued without waiting in between, so the second must not undo the
        // first. empty() changes once, when the last record goes, which is why a single signal is
        // expected.
        screen.deleteConfig(QStringLiteral("a"));
        screen.deleteConfig(QStringLiteral("b"));
        QTRY_VERIFY(screen.empty());
        QCOMPARE(emptied.count(), 1);
    }

    // A file of many records that cannot come in lists the first refusals and then one row for
    // the rest, never a row for each.
    void importListsTheFirstRefusals()
    {
        QList<TimerConfig> records;
        for (int i = 0; i < 103; ++i) {
            TimerConfig config = makeConfig(QuestionMode::none, 0);
            config.id = QStringLiteral("r%1").arg(i);
            config.name = QStringLiteral("R%1").arg(i);
            // An appeal time of 0 is out of range, so R0, R2 and R3 are refused. R1 and R4 to R102
            // are valid, 1 + 99 = 100 records.
            config.appealTimeSec = i == 1 || i >= 4 ? 60 : 0;
            records.append(config);
        }
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("many.json"));
        QVERIFY(ConfigTransfer::writeFile(path, ConfigTransfer::exportFile(records)));
        ConfigListScreen screen;
        QSignalSpy ready(&screen, &ConfigListScreen::importReady);
        screen.prepareImport(QUrl::fromLocalFile(path));
        // The count is checked without waiting: importReady must have been emitted by the time
        // prepareImport() returns.
        QCOMPARE(ready.count(), 1);
        const QVariantList rows = screen.importRows();
        // R1 and R4...R102 come in; R0, R2 and R3 are refused, listed where they stand.
        QCOMPARE(rows.size(), 100 + 3);
        QCOMPARE(rows[0].toMap().value(QStringLiteral("name")), QStringLiteral("R0"));
        QVERIFY(rows[0].toMap().value(QStringLiteral("refused")).toBool());
        QCOMPARE(rows[1].toMap().value(QStringLiteral("name")), QStringLiteral("R1"));
        // Counts the records that would come in, not the rows shown: 100 against 103.
        QCOMPARE(screen.importCount(), 100);

        // Now R1 alone is valid and 102 records are refused, enough to go past the number of
        // refusals that are listed.
        for (TimerConfig &config : records) {
            config.appealTimeSec = config.id == QStringLiteral("r1") ? 60 : 0;
        }
        QVERIFY(ConfigTransfer::writeFile(path, ConfigTransfer::exportFile(records)));
        // The same screen prepares a second file, so its rows must replace those of the first and
        // not add to them.
        screen.prepareImport(QUrl::fromLocalFile(path));
        const QVariantList capped = screen.importRows();
        // One row for R1, 20 for refusals and one for the rest. The listed refusals are R0 and R2
        // to R20, so with R1 in its place row 20 is R20, and 102 - 20 = 82 remain for the last
        // row.
        QCOMPARE(capped.size(), 1 + 20 + 1);
        QCOMPARE(capped[1].toMap().value(QStringLiteral("name")), QStringLiteral("R1"));
        QCOMPARE(capped[20].toMap().value(QStringLiteral("name")), QStringLiteral("R20"));
        const QVariantMap more = capped.constLast().toMap();
        QCOMPARE(more.value(QStringLiteral("name")), QStringLiteral("82 more not imported"));
        QVERIFY(more.value(QStringLiteral("refused")).toBool());
        QCOMPARE(screen.importCount(), 1);
    }

    void listReloadsWhenAPushedRouteCloses()
    {
        ConfigListScreen screen;
        QVERIFY(screen.empty());
        // Opens the edit route on top of the list. The record is then saved straight through the
        // repository, so closing the route is the only thing that can make the list read again.
        screen.create();
        QCoro::waitFor(
            container->read(configRepositoryProvider)->save(makeConfig(QuestionMode::none, 0)));
        QVERIFY(screen.empty()); // not yet: the edit route is still open
        container->read(routerProvider)->pop();
        QVERIFY(!screen.empty());
    }

    void parseInteger_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("value");
        // When this is false the value column is a filler and is not compared.
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain") << "7" << qint64(7) << true;
        QTest::newRow("spaces around") << " 7 " << qint64(7) << true;
        QTest::newRow("signs") << "-3" << qint64(-3) << true;
        QTest::newRow("plus") << "+3" << qint64(3) << true;
        QTest::newRow("empty") << "" << qint64(0) << false;
        QTest::newRow("decimal") << "1.5" << qint64(0) << false;
        QTest::newRow("hex") << "0x10" << qint64(0) << false;
        QTest::newRow("inner space") << "1 0" << qint64(0) << false;
        // Reading accepts what fits 64 bits even if it does not fit an int. Validation can then
        // report such a number as too large and not as no integer at all.
        QTest::newRow("beyond int") << "99999999999" << qint64(99999999999) << true;
        // One more than the largest signed 64-bit value.
        QTest::newRow("beyond 64 bits") << "9223372036854775808" << qint64(0) << false;
        // This is a full-width 7, which is expected to be rejected although it is a digit in
        // Unicode.
        QTest::newRow("full-width digits") << "\uff17" << qint64(0) << false;
    }

    void parseInteger()
    {
        QFETCH(QString, text);
        QFETCH(qint64, value);
        QFETCH(bool, valid);
        const auto parsed = parseIntegerField(text);
        // Compared before the value is read, because dereferencing an empty optional is undefined.
        QCOMPARE(parsed.has_value(), valid);
        if (valid) {
            QCOMPARE(*parsed, value);
        }
    }

    void validation_data()
    {
        // The number of the question mode as the screen takes it: 0 is individual, 1 shared and 2
        // none.
        QTest::addColumn<int>("mode");
        QTest::addColumn<Edits>("edits");
        QTest::addColumn<Errors>("errors");

        // A row lists only the fields it changes; the others keep the values a new form starts
        // with, which pass. A name of blanks counts as empty.
        QTest::newRow("empty name") << 0 << Edits{{Field::Name, QStringLiteral("   ")}}
                                    << Errors{{Field::Name, int(FieldError::nameRequired)}};
        // Zero and an empty text lead to the same message, since neither is an integer of at least
        // 1.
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
        // The shared time is set to 0 too but is missing from the expected errors, because
        // individual mode does not look at it.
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
        // Upper bounds: a session is run phase by phase, and a billion presenters typed by
        // mistake must not reach the timer.
        QTest::newRow("just above the bounds")
            << 0
            << Edits{{Field::Name, QStringLiteral("n")},
                     {Field::Tables, QStringLiteral("1001")},
                     {Field::AppealTime, QStringLiteral("86401")},
                     {Field::Questioners, QStringLiteral("1000000000")},
                     {Field::TimePerQuestioner, QStringLiteral("99999999999")},
                     {Field::BetweenQuestioners, QStringLiteral("86401")},
                     {Field::BetweenSpeakers, QStringLiteral("86401")}}
            << Errors{{Field::Tables, int(FieldError::tooLarge)},
                      {Field::AppealTime, int(FieldError::tooLarge)},
                      {Field::Questioners, int(FieldError::tooLarge)},
                      {Field::TimePerQuestioner, int(FieldError::tooLarge)},
                      {Field::BetweenQuestioners, int(FieldError::tooLarge)},
                      {Field::BetweenSpeakers, int(FieldError::tooLarge)}};
        QTest::newRow("shared time above its bound")
            << 1
            << Edits{{Field::Name, QStringLiteral("n")},
                     {Field::SharedQuestionTime, QStringLiteral("86401")}}
            << Errors{{Field::SharedQuestionTime, int(FieldError::tooLarge)}};
    }

    void boundsAreAcceptedAndExplained()
    {
        ConfigEditScreen screen;
        screen.setConfigId(QStringLiteral("new"));
        // A new form already holds valid values elsewhere, so the two fields set below are the
        // ones that stop the save.
        screen.setText(Field::Name, QStringLiteral("n"));
        screen.setText(Field::Tables, QStringLiteral("1001"));
        screen.setText(Field::AppealTime, QStringLiteral("86401"));
        screen.save();
        QCOMPARE(screen.errorText(Field::Tables), QStringLiteral("Enter an integer \u2264 1000"));
        QCOMPARE(screen.errorText(Field::AppealTime),
                 QStringLiteral("Enter an integer \u2264 86400"));
        // No second save follows. The screen keeps the kind of error and words it when asked, so
        // the text follows the language.
        QCoro::waitFor(container->read(localeProvider)->setLanguage(QStringLiteral("ja")));
        QCOMPARE(screen.errorText(Field::Tables),
                 QStringLiteral("1000以下の整数を入力してください"));
        QCOMPARE(screen.errorText(Field::AppealTime),
                 QStringLiteral("86400以下の整数を入力してください"));

        // The bounds themselves pass.
        screen.setText(Field::Tables, QStringLiteral("1000"));
        screen.setText(Field::AppealTime, QStringLiteral("86400"));
        screen.setText(Field::Questioners, QStringLiteral("1000"));
        QSignalSpy saved(&screen, &ConfigEditScreen::saved);
        screen.save();
        // The write ends on the event loop, so the signal is waited for. It also shows that the
        // earlier errors do not block a later save.
        QTRY_COMPARE(saved.count(), 1);
        const auto all = container->read(configRepositoryProvider)->loadAll();
        QCOMPARE(all.size(), 1);
        QCOMPARE(all.first().tableSize, 1000);
        QCOMPARE(all.first().appealTimeSec, 86400);
    }

    void uncheckedFieldsFallBack_data()
    {
        QTest::addColumn<int>("mode");
        // Typed into each field that the row's mode does not check; the columns after it are the
        // values expected in the stored record.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("questioners");
        QTest::addColumn<int>("perQuestioner");
        QTest::addColumn<int>("betweenQuestioners");
        QTest::addColumn<int>("shared");

        // The fields a mode does not check are stored as typed, or with their fall-back value
        // (1 questioner, 30 s each, 5 s between questioners, 60 s shared) when they hold no
        // number an int can keep.
        QTest::newRow("individual, shared empty") << 0 << QString() << 3 << 30 << 5 << 60;
        // The questioner fields are emptied and fall back to 1, 30 and 5. The shared time is
        // checked in this mode and left alone, so it keeps the form's starting value of 90, not
        // the fall-back of 60.
        QTest::newRow("shared, questioner fields empty") << 1 << QString() << 1 << 30 << 5 << 90;
        QTest::newRow("none, everything empty") << 2 << QString() << 1 << 30 << 5 << 60;
        // The text is a valid 64-bit number but does not fit an int, so it is treated like an
        // empty field and not cut down to fit.
        QTest::newRow("none, beyond int")
            << 2 << QStringLiteral("99999999999") << 1 << 30 << 5 << 60;
        // Fits an int, so it is stored as typed, although the same value would be refused in a
        // mode that checks the field.
        QTest::newRow("none, zero and negative kept")
            << 2 << QStringLiteral("-2") << -2 << -2 << -2 << -2;
    }

    void uncheckedFieldsFallBack()
    {
        QFETCH(int, mode);
        QFETCH(QString, typed);
        QFETCH(int, questioners);
        QFETCH(int, perQuestioner);
        QFETCH(int, betweenQuestioners);
        QFETCH(int, shared);

        ConfigEditScreen screen;
        screen.setConfigId(QStringLiteral("new"));
        screen.setQuestionMode(mode);
        screen.setText(Field::Name, QStringLiteral("n"));
        // The shared time is checked in shared mode and the three questioner fields in individual
        // mode. With no questions, all four are unchecked.
        const auto unchecked = [&](Field field) {
            const bool individual = mode == int(QuestionMode::individual);
            const bool isShared = mode == int(QuestionMode::shared);
            return field == Field::SharedQuestionTime ? !isShared : !individual;
        };
        for (Field field : {Field::Questioners, Field::TimePerQuestioner, Field::BetweenQuestioners,
                            Field::SharedQuestionTime}) {
            if (unchecked(field)) {
                screen.setText(field, typed);
            }
        }
        QSignalSpy saved(&screen, &ConfigEditScreen::saved);
        screen.save();
        // The save has to go through whatever the unchecked fields hold; a validation error there
        // would show up as a timeout.
        QTRY_COMPARE(saved.count(), 1);
        // value() returns a default record when the list is empty, where first() would fail an
        // assertion.
        const TimerConfig config =
            container->read(configRepositoryProvider)->loadAll().value(0, TimerConfig{});
        QCOMPARE(config.questionerCount, questioners);
        QCOMPARE(config.timePerQuestionerSec, perQuestioner);
        QCOMPARE(config.questionerBufferTimeSec, betweenQuestioners);
        QCOMPARE(config.sharedQuestionTimeSec, shared);
    }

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
        // Goes through every field and not just the listed ones, so an error on a field that
        // should have passed fails the row too.
        for (int field = 0; field < ConfigEditScreen::fieldCount; ++field) {
            int expected = int(FieldError::none);
            for (const auto &[f, e] : errors) {
                if (f == field) {
                    expected = e;
                }
            }
            QCOMPARE(int(screen.error(Field(field))), expected);
        }
        // One bad field is enough to keep the whole record out of the store.
        QVERIFY(container->read(configRepositoryProvider)->loadAll().isEmpty());

        // Editing a field removes its own error only; choosing a mode removes the four
        // question fields' errors.
        if (!errors.isEmpty()) {
            const Field first = Field(errors.first().first);
            // Clears the error without changing the text, so the field is not judged again until
            // the next save.
            screen.touch(first);
            QCOMPARE(screen.error(first), FieldError::none);
            QCOMPARE(screen.errorText(first), QString());
        }
        // The mode is the one already set, yet the errors must still go: the call may not return
        // early on an unchanged value.
        screen.setQuestionMode(mode);
        for (Field f : {Field::Questioners, Field::TimePerQuestioner, Field::BetweenQuestioners,
                        Field::SharedQuestionTime}) {
            QCOMPARE(screen.error(f), FieldError::none);
        }
    }

    void savesWithFallbacksAndClosesOnce()
    {
        auto router = container->read(routerProvider);
        // Gives the save a route to close: the depth is 2 from here and must be back at 1
        // afterwards.
        router->push(QStringLiteral("/edit/new"));
        ConfigEditScreen screen;
        screen.setConfigId(QStringLiteral("new"));
        screen.setQuestionMode(int(QuestionMode::shared));
        screen.setText(Field::Name, QStringLiteral("  Demo Day  "));
        screen.setText(Field::Tables, QStringLiteral(" 7 "));
        screen.setText(Field::Questioners, QStringLiteral("0"));
        screen.setText(Field::TimePerQuestioner, QString());
        screen.setRecordingEnabled(true);
        QSignalSpy saved(&screen, &ConfigEditScreen::saved);
        screen.save();
        // Nothing runs the event loop between the two calls, so the first write is still open. The
        // second call must be ignored, or there would be two signals and two attempts to close the
        // route.
        screen.save(); // a second press while the first is writing
        QTRY_COMPARE(saved.count(), 1);
        QCOMPARE(router->depth(), 1);

        const auto all = container->read(configRepositoryProvider)->loadAll();
        QCOMPARE(all.size(), 1);
        const TimerConfig &c = all.first();
        // The form chooses the id of a new record itself, a random UUID, and the stored record
        // carries that same id.
        QCOMPARE(c.id, screen.id());
        QCOMPARE(QUuid::fromString(c.id).version(), QUuid::Random);
        QCOMPARE(c.name, QStringLiteral("Demo Day"));
        QCOMPARE(c.tableSize, 7);
        QCOMPARE(c.questionMode, QuestionMode::shared);
        // Shared mode does not check the questioner fields, so the typed 0 is stored as it is,
        // while the emptied time per questioner falls back to 30.
        QCOMPARE(c.questionerCount, 0);
        QCOMPARE(c.timePerQuestionerSec, 30);
        QCOMPARE(c.sharedQuestionTimeSec, 90);
        QCOMPARE(c.recordingEnabled, true);

        // Saving again from the same form replaces the record.
        screen.save();
        // The count is 2 in total. The form keeps its id after the first save, so the repository
        // finds the record and overwrites it instead of adding another.
        QTRY_COMPARE(saved.count(), 2);
        QCOMPARE(container->read(configRepositoryProvider)->loadAll().size(), 1);
    }

    void opensAStoredConfigOrAMissingOne()
    {
        // The change of 15 s and the enabled recording are there to be recognised in the form,
        // which must show the stored values.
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

        // An id that is not in the store still opens as an edit, going by the title, but the form
        // holds starting values and takes an id of its own in place of the one asked for.
        ConfigEditScreen missing;
        missing.setConfigId(QStringLiteral("gone"));
        QCOMPARE(missing.title(), QStringLiteral("Edit Config"));
        QVERIFY(missing.id() != QLatin1String("gone"));
        QCOMPARE(missing.text(Field::Tables), QStringLiteral("4"));
        QCOMPARE(missing.text(Field::SharedQuestionTime), QStringLiteral("90"));
    }
};

// Creates a core application without a GUI, which supplies the event loop that the waiting macros
// and waitFor() need.
QTEST_GUILESS_MAIN(TestScreenStates)
#include "tst_screen_states.moc"
