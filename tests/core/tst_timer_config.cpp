/*
 * Pins down how a TimerConfig is stored as JSON and read back. Configurations go through toJson,
 * toCompactJson and fromJson in both directions, and hand-written records check defaults, refusals
 * and the exact bytes written. A refused record gives an empty result and an error text naming the
 * key at fault. Presenter names have rules of their own, checked both through stored records and
 * directly on normalizePresenters.
 */
#include "core/timer_config.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QTest>

class TestTimerConfig : public QObject
{
    Q_OBJECT

private:
    // The numbers all differ, so two swapped fields break a comparison. The pause of 7 and the
    // recording flag also differ from what a missing key reads as (5 and false), so a key lost on
    // the way is noticed.
    static TimerConfig sample(QuestionMode mode)
    {
        return TimerConfig{
            .id = QStringLiteral("0b7f1c9e-7c1a-4e55-9d7e-0d6a4c1f2a11"),
            .name = QStringLiteral("ピッチ大会 \"final\""),
            .tableSize = 4,
            .appealTimeSec = 180,
            .questionMode = mode,
            .questionerCount = 3,
            .timePerQuestionerSec = 45,
            .questionerBufferTimeSec = 7,
            .sharedQuestionTimeSec = 120,
            .bufferTimeSec = 30,
            .recordingEnabled = true,
        };
    }

    // Text that doesn't parse gives an empty object here, not a failure.
    static QJsonObject parse(const char *json)
    {
        return QJsonDocument::fromJson(QByteArray(json)).object();
    }

private Q_SLOTS:
    void roundTripsEveryMode_data()
    {
        QTest::addColumn<QuestionMode>("mode");
        QTest::newRow("individual") << QuestionMode::individual;
        QTest::newRow("shared") << QuestionMode::shared;
        QTest::newRow("none") << QuestionMode::none;
    }

    void roundTripsEveryMode()
    {
        QFETCH(QuestionMode, mode);
        const TimerConfig config = sample(mode);
        // fromJson returns an optional, and an empty one never equals a configuration, so a
        // refused record fails here too.
        QCOMPARE(TimerConfig::fromJson(config.toJson()), config);
        // The second trip goes through real text, which also covers the escaping of the quotes and
        // the non-ASCII name.
        const auto fromText =
            TimerConfig::fromJson(QJsonDocument::fromJson(config.toCompactJson()).object());
        QCOMPARE(fromText, config);
    }

    void writesElevenKeysInOrder()
    {
        TimerConfig config = sample(QuestionMode::shared);
        config.name = QStringLiteral("a\"b\\c");
        // The order can be checked only in the compact text, since a QJsonObject sorts its keys;
        // toJson is therefore only counted below. In the name, the quote and the backslash each
        // gain a backslash.
        const QByteArray expected =
            "{\"id\":\"0b7f1c9e-7c1a-4e55-9d7e-0d6a4c1f2a11\",\"name\":\"a\\\"b\\\\c\","
            "\"tableSize\":4,\"appealTimeSec\":180,\"questionMode\":\"SHARED\","
            "\"questionerCount\":3,\"timePerQuestionerSec\":45,"
            "\"questionerBufferTimeSec\":7,\"sharedQuestionTimeSec\":120,"
            "\"bufferTimeSec\":30,\"recordingEnabled\":true}";
        QCOMPARE(config.toCompactJson(), expected);
        QCOMPARE(config.toJson().size(), 11);
    }

    void readsOptionalKeys_data()
    {
        QTest::addColumn<QByteArray>("optionalPart");
        QTest::addColumn<QuestionMode>("mode");
        QTest::addColumn<int>("questionerPause");
        QTest::addColumn<bool>("recording");

        QTest::newRow("all missing") << QByteArray() << QuestionMode::individual << 5 << false;
        // An explicit null counts as a missing key, so the same defaults apply.
        QTest::newRow("nulls") << QByteArray(
                                      ",\"questionMode\":null,\"questionerBufferTimeSec\":null,"
                                      "\"recordingEnabled\":null")
                               << QuestionMode::individual << 5 << false;
        QTest::newRow("SHARED") << QByteArray(",\"questionMode\":\"SHARED\"")
                                << QuestionMode::shared << 5 << false;
        // A stored pause of 0 is a real value and must not be replaced by the default of 5.
        QTest::newRow("NONE, 0 pause, recording")
            << QByteArray(",\"questionMode\":\"NONE\",\"questionerBufferTimeSec\":0,"
                          "\"recordingEnabled\":true")
            << QuestionMode::none << 0 << true;
        // Mode names are matched exactly, and text that doesn't match falls back to individual
        // instead of refusing the record.
        QTest::newRow("lower-case shared is individual")
            << QByteArray(",\"questionMode\":\"shared\"") << QuestionMode::individual << 5 << false;
        QTest::newRow("unknown text is individual")
            << QByteArray(",\"questionMode\":\"PANEL\"") << QuestionMode::individual << 5 << false;
    }

    void readsOptionalKeys()
    {
        QFETCH(QByteArray, optionalPart);
        QFETCH(QuestionMode, mode);
        QFETCH(int, questionerPause);
        QFETCH(bool, recording);

        // The optional part brings its own leading comma, so an empty one still leaves valid JSON.
        // The required keys are all present, with 0 accepted for the table size and the times.
        const QByteArray json = "{\"id\":\"x\",\"name\":\"n\",\"tableSize\":0,\"appealTimeSec\":0,"
                                "\"questionerCount\":2,\"timePerQuestionerSec\":30,"
                                "\"sharedQuestionTimeSec\":60,\"bufferTimeSec\":0" +
                                optionalPart + '}';
        const auto config = TimerConfig::fromJson(parse(json.constData()));
        QVERIFY(config);
        QCOMPARE(config->questionMode, mode);
        QCOMPARE(config->questionerBufferTimeSec, questionerPause);
        QCOMPARE(config->recordingEnabled, recording);
        QCOMPARE(config->tableSize, 0);
        // A defaulted pause is written back explicitly.
        QCOMPARE(config->toJson().value(QLatin1String("questionerBufferTimeSec")).toInt(),
                 questionerPause);
    }

    void rejectsWrongTypes_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("key");

        // Holds the required keys that the rows leave alone, so each row has a single fault and
        // the error can name only that key.
        const QByteArray base = "\"appealTimeSec\":60,\"questionerCount\":2,"
                                "\"timePerQuestionerSec\":30,\"sharedQuestionTimeSec\":60,"
                                "\"bufferTimeSec\":0";
        QTest::newRow("tableSize as string")
            << ("{\"id\":\"x\",\"name\":\"n\",\"tableSize\":\"3\"," + base + '}') << "tableSize";
        // A fraction is refused, not rounded to 2 or 3.
        QTest::newRow("tableSize fractional")
            << ("{\"id\":\"x\",\"name\":\"n\",\"tableSize\":2.5," + base + '}') << "tableSize";
        // 1e12 is a whole number but lies beyond the 2,147,483,647 an int can hold.
        QTest::newRow("tableSize too large")
            << ("{\"id\":\"x\",\"name\":\"n\",\"tableSize\":1e12," + base + '}') << "tableSize";
        QTest::newRow("tableSize missing")
            << ("{\"id\":\"x\",\"name\":\"n\"," + base + '}') << "tableSize";
        QTest::newRow("id as number")
            << ("{\"id\":7,\"name\":\"n\",\"tableSize\":1," + base + '}') << "id";
        // Null stands for a default only on optional keys; on a required one it is an error.
        QTest::newRow("name null")
            << ("{\"id\":\"x\",\"name\":null,\"tableSize\":1," + base + '}') << "name";
        // Unknown text reads as individual, but a value that isn't text at all is refused.
        QTest::newRow("questionMode as number")
            << ("{\"id\":\"x\",\"name\":\"n\",\"tableSize\":1,\"questionMode\":1," + base + '}')
            << "questionMode";
        QTest::newRow("questionerBufferTimeSec as string")
            << ("{\"id\":\"x\",\"name\":\"n\",\"tableSize\":1,\"questionerBufferTimeSec\":\"5\"," +
                base + '}')
            << "questionerBufferTimeSec";
        QTest::newRow("recordingEnabled as number")
            << ("{\"id\":\"x\",\"name\":\"n\",\"tableSize\":1,\"recordingEnabled\":1," + base + '}')
            << "recordingEnabled";
        QTest::newRow("presenters as string")
            << ("{\"id\":\"x\",\"name\":\"n\",\"tableSize\":1,\"presenters\":\"A\"," + base + '}')
            << "presenters";
        // One element of the wrong type refuses the whole record; it is not dropped the way a
        // blank name is.
        QTest::newRow("presenters holding a number")
            << ("{\"id\":\"x\",\"name\":\"n\",\"tableSize\":2,\"presenters\":[\"A\",2]," + base +
                '}')
            << "presenters";
    }

    void rejectsWrongTypes()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, key);
        QString error;
        QVERIFY(!TimerConfig::fromJson(parse(json.constData()), &error));
        // Checking for the key proves that the record was refused for the intended reason.
        QVERIFY2(error.contains(key), qPrintable(error));
    }

    // A stored record, what it reads as, and what writing it back stores.
    void storesRunningOrder_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QStringList>("presenters");
        QTest::addColumn<QByteArray>("written");

        const QByteArray head = "{\"id\":\"x\",\"name\":\"Pitch\",\"tableSize\":3,"
                                "\"appealTimeSec\":60,\"questionMode\":\"SHARED\","
                                "\"questionerCount\":2,\"timePerQuestionerSec\":30,"
                                "\"questionerBufferTimeSec\":5,\"sharedQuestionTimeSec\":90,"
                                "\"bufferTimeSec\":10,\"recordingEnabled\":false";
        // A record with no presenters key must come back without one, so records lacking names are
        // not altered by being read and saved.
        const QByteArray old = head + '}';
        QTest::newRow("record without names, byte for byte") << old << QStringList() << old;
        QTest::newRow("null names")
            << QByteArray(head + ",\"presenters\":null}") << QStringList() << old;
        // Both names are blank, so the list ends up empty, and an empty list is written by leaving
        // the key out, not as [].
        QTest::newRow("no names left")
            << QByteArray(head + ",\"presenters\":[\"  \",\"\"]}") << QStringList() << old;
        const QByteArray named = head + ",\"presenters\":[\"Team Alpha\",\"チーム\\\"β\\\"\","
                                        "\"\xf0\x9f\x9a\x80 Rocket\"]}";
        QTest::newRow("names, byte for byte")
            << named
            << QStringList{QStringLiteral("Team Alpha"), QStringLiteral("チーム\"β\""),
                           QStringLiteral("\U0001F680 Rocket")}
            << named;
        // Names are cleaned while reading, so saving such a record changes its bytes. Two names
        // for a tableSize of 3 are accepted: the list may be shorter than the table count.
        QTest::newRow("names read as kept")
            << QByteArray(head + ",\"presenters\":[\" Team Alpha \",\"\",\"Beta\"]}")
            << QStringList{QStringLiteral("Team Alpha"), QStringLiteral("Beta")}
            << QByteArray(head + ",\"presenters\":[\"Team Alpha\",\"Beta\"]}");
    }

    void storesRunningOrder()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QStringList, presenters);
        QFETCH(QByteArray, written);

        QJsonParseError parseError;
        const QJsonObject json = QJsonDocument::fromJson(stored, &parseError).object();
        // A typing error in a row's JSON stops here instead of looking like a record that fromJson
        // refused.
        QCOMPARE(parseError.error, QJsonParseError::NoError);
        const auto config = TimerConfig::fromJson(json);
        QVERIFY(config);
        QCOMPARE(config->presenters, presenters);
        QCOMPARE(config->toCompactJson(), written);
        // The object form must carry the names as well, not only the compact text.
        QCOMPARE(TimerConfig::fromJson(config->toJson()), config);
    }

    void normalizesNames_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("kept");

        // The limit counts UTF-16 units, as QString does, not visible characters.
        const QString sixty(60, u'a');
        // The 60th unit is the first half of a pair: the whole character goes.
        const QString pairAt60 = QString(59, u'b') + QStringLiteral("\U0001F680");

        QTest::newRow("trimmed, blanks dropped")
            << QStringList{QStringLiteral("  Alpha\t"), QString(), QStringLiteral(" \n "),
                           QStringLiteral("Beta")}
            << QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta")};
        QTest::newRow("60 units kept") << QStringList{sixty} << QStringList{sixty};
        QTest::newRow("cut to 60 units")
            << QStringList{sixty + QStringLiteral("xyz")} << QStringList{sixty};
        QTest::newRow("cut never splits a pair")
            << QStringList{pairAt60} << QStringList{QString(59, u'b')};
        // 59 letters, a space and a d make 61 units. The cut to 60 leaves the space at the end, so
        // trimming has to happen after the cut as well.
        QTest::newRow("cut then trimmed") << QStringList{QString(59, u'c') + QStringLiteral(" d")}
                                          << QStringList{QString(59, u'c')};
        // 1002 distinct names go in and the first 1000 stay in order; 1001 and 1002 are dropped
        // from the end.
        QStringList many;
        for (int i = 1; i <= 1002; ++i) {
            many << QString::number(i);
        }
        QTest::newRow("at most the presenter limit") << many << many.first(1000);
    }

    void normalizesNames()
    {
        QFETCH(QStringList, names);
        QFETCH(QStringList, kept);
        QCOMPARE(TimerConfig::normalizePresenters(names), kept);
    }
};

QTEST_GUILESS_MAIN(TestTimerConfig)
#include "tst_timer_config.moc"
