/*
 * Follows the interface language from its stored code to the texts on screen. The tests look up
 * catalogues by locale, resolve a stored code and the system's list to one supported code, and
 * store the choice through LanguageRepository. The last one checks that LocaleNotifier changes its
 * state only after a successful write. Each storage test builds its own in-memory store, so no
 * test depends on what another one wrote.
 */
#include "l10n/app_localizations.h"
#include "l10n/locale_notifier.h"
#include "storage/language_repository.h"
#include "support/memory_preferences_store.h"

#include <QCoro/QCoroTask>
#include <QSignalSpy>
#include <QTest>

using WriteStatus = PreferencesStore::WriteStatus;

class TestLocalizations : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void catalogues_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("idle");
        QTest::addColumn<QString>("finished");
        QTest::newRow("en") << "en"
                            << "en"
                            << "Waiting to start" << QStringLiteral("Time\u2019s up");
        // The territory is dropped in the lookup: en_GB gets the catalogue named "en", with the
        // same texts as plain en.
        QTest::newRow("en_GB") << "en_GB"
                               << "en"
                               << "Waiting to start" << QStringLiteral("Time\u2019s up");
        QTest::newRow("ja_JP") << "ja_JP"
                               << "ja" << QStringLiteral("待機中") << QStringLiteral("時間です");
    }

    void catalogues()
    {
        QFETCH(QString, locale);
        QFETCH(QString, code);
        QFETCH(QString, idle);
        QFETCH(QString, finished);
        QVERIFY(isSupportedLocale(QLocale(locale)));
        const auto catalogue = lookupAppLocalizations(QLocale(locale));
        // Stops the test on a null catalogue before the lines below dereference it.
        QVERIFY(catalogue);
        QCOMPARE(catalogue->localeName(), code);
        QCOMPARE(catalogue->cameraIdleLabel(), idle);
        QCOMPARE(catalogue->cameraFinishedLabel(), finished);
        // QML reads the same texts through the properties.
        QCOMPARE(catalogue->property("cameraIdleLabel").toString(), idle);
    }

    void unsupportedLocale()
    {
        QVERIFY(!isSupportedLocale(QLocale(QStringLiteral("fr_FR"))));
        // The error argument is optional, as the lookup in catalogues() leaves it out. With it, a
        // failed lookup returns null and also fills in the reason, of which only the beginning is
        // compared.
        QString error;
        QVERIFY(!lookupAppLocalizations(QLocale(QStringLiteral("fr_FR")), &error));
        QVERIFY2(error.startsWith(QStringLiteral(
                     "AppLocalizations.delegate failed to load unsupported locale \"fr_FR\".")),
                 qPrintable(error));
    }

    // A supported stored code wins over the system's list. With no stored code, the first
    // supported entry of the list is taken, and "en" is the last resort.
    void resolveLanguage_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("system");
        QTest::addColumn<QString>("expected");
        QTest::newRow("chosen ja") << "ja" << QStringList{"en-US"} << "ja";
        QTest::newRow("chosen en") << "en" << QStringList{"ja-JP"} << "en";
        // fr-FR is passed over and ja-JP comes before en-US, so the result is "ja": the order of
        // the list counts.
        QTest::newRow("system: French then Japanese")
            << "" << QStringList{"fr-FR", "ja-JP", "en-US"} << "ja";
        QTest::newRow("system: English first") << "" << QStringList{"en-GB", "ja"} << "en";
        QTest::newRow("system: none supported") << "" << QStringList{"de-DE", "fr"} << "en";
        QTest::newRow("system: empty list") << "" << QStringList{} << "en";
        // An unsupported stored code goes straight to "en"; the system's ja-JP is not consulted.
        QTest::newRow("unsupported stored code") << "fr" << QStringList{"ja-JP"} << "en";
    }

    void resolveLanguage()
    {
        QFETCH(QString, stored);
        QFETCH(QStringList, system);
        QFETCH(QString, expected);
        QCOMPARE(resolveLanguageCode(stored, system), expected);
    }

    // getLanguage() returns the same empty string before any choice and after an empty one was
    // stored. Only hasSelectedLanguage() tells the two apart, so it must depend on whether
    // something was stored, not on the text.
    void repository()
    {
        auto store = std::make_shared<MemoryPreferencesStore>();
        LanguageRepository languages(store);
        QCOMPARE(languages.getLanguage(), QString());
        QVERIFY(!languages.hasSelectedLanguage());
        QCoro::waitFor(languages.setLanguage(QString()));
        QVERIFY(languages.hasSelectedLanguage());
        QCOMPARE(languages.getLanguage(), QString());
        QCoro::waitFor(languages.setLanguage(QStringLiteral("ja")));
        QCOMPARE(languages.getLanguage(), QStringLiteral("ja"));
    }

    void notifierChangesAfterTheWrite()
    {
        auto store = std::make_shared<MemoryPreferencesStore>();
        QCoro::waitFor(store->setString(QStringLiteral("language_code"), QStringLiteral("ja")));
        LocaleNotifier notifier(std::make_shared<LanguageRepository>(store));
        QCOMPARE(notifier.languageCode(), QStringLiteral("ja"));

        QSignalSpy changed(&notifier, &LocaleNotifier::languageCodeChanged);
        // The task is kept instead of awaited, so that the state between the write and its
        // completion can be observed.
        auto setting = notifier.setLanguage(QStringLiteral("en"));
        // Stored in memory at once; the state follows only when the write has completed.
        QCOMPARE(store->getString(QStringLiteral("language_code")), QStringLiteral("en"));
        QCOMPARE(notifier.languageCode(), QStringLiteral("ja"));
        // waitFor runs the event loop until the task is done, which lets the notifier take over
        // the new code.
        QCOMPARE(QCoro::waitFor(std::move(setting)), WriteStatus::ok);
        QCOMPARE(notifier.languageCode(), QStringLiteral("en"));
        QCOMPARE(changed.count(), 1);

        store->failWritesWith(WriteStatus::accessError);
        // Has to be announced before the call that logs it. QTest also fails the test if the
        // warning never comes.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("could not be stored")));
        QCOMPARE(QCoro::waitFor(notifier.setLanguage(QString())), WriteStatus::accessError);
        // After a failed write the notifier keeps "en" and emits nothing, so the count stays at 1.
        QCOMPARE(notifier.languageCode(), QStringLiteral("en"));
        QCOMPARE(changed.count(), 1);
    }
};

QTEST_GUILESS_MAIN(TestLocalizations)
#include "tst_localizations.moc"
