/*
 * Checks the texts and colours that the timer shows. Most tests are pairs of a data table and a
 * function that feeds each row to one or two formatting functions: times, phase and round labels,
 * the rows that summarise a configuration, and round lines with presenters' names cut to a length
 * limit. The language column picks the English or Japanese catalogue afresh for each row. The last
 * tests cover the choice between the theme's text colour and dark ink, and the contrast formula.
 */
#include "features/timer/timer_displays.h"
#include "features/timer/timer_screen.h"
#include "l10n/app_localizations_en.h"
#include "l10n/app_localizations_ja.h"

#include <QColor>
#include <QTest>

Q_DECLARE_METATYPE(TimerPhase)

namespace {

std::unique_ptr<AppLocalizations> catalogue(const QString &language)
{
    // A language other than "ja" gets English, so a mistyped code in a table would show up as
    // English text.
    if (language == QStringLiteral("ja")) {
        return std::make_unique<AppLocalizationsJa>();
    }
    return std::make_unique<AppLocalizationsEn>();
}

TimerConfig config(QuestionMode mode, int questionerBuffer, int buffer)
{
    // Only the question mode and the two pauses vary. The fixed values turn up again in the
    // expected rows: 60 seconds of appeal, 3 questioners with 30 seconds each, 90 seconds of
    // shared questions, 4 sets. questionerBuffer is the pause between questioners, buffer the one
    // between speakers.
    return TimerConfig{.id = QStringLiteral("x"),
                       .name = QStringLiteral("n"),
                       .tableSize = 4,
                       .appealTimeSec = 60,
                       .questionMode = mode,
                       .questionerCount = 3,
                       .timePerQuestionerSec = 30,
                       .questionerBufferTimeSec = questionerBuffer,
                       .sharedQuestionTimeSec = 90,
                       .bufferTimeSec = buffer,
                       .recordingEnabled = false};
}

} // namespace

// The texts that name phases and summarise a configuration, in both languages.
class TestTimerDisplays : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void formatsTime_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0 << "00:00";
        QTest::newRow("nine") << 9 << "00:09";
        QTest::newRow("59") << 59 << "00:59";
        // 75 is 1 times 60 plus 15; minutes and seconds are both padded to two digits.
        QTest::newRow("75") << 75 << "01:15";
        QTest::newRow("600") << 600 << "10:00";
        QTest::newRow("an hour has no hour field") << 3600 << "60:00";
        // Two digits are only the minimum for minutes: 6000 / 60 = 100 is written in full.
        QTest::newRow("three-digit minutes") << 6000 << "100:00";
        QTest::newRow("negative reads as zero") << -5 << "00:00";
    }
    void formatsTime()
    {
        QFETCH(int, seconds);
        QFETCH(QString, text);
        QCOMPARE(formatTime(seconds), text);
    }

    void labelsPhases_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<TimerPhase>("phase");
        QTest::addColumn<QString>("phaseText");
        QTest::addColumn<QString>("roundText");

        // Indices count from 0 and the texts from 1, so appealerIndex 1 with tableSize 4 reads
        // "Round 2 / 4".
        const TimerPhase appeal = AppealPhase{.appealerIndex = 1, .tableSize = 4};
        const TimerPhase shared = QuestionSharedPhase{.appealerIndex = 0, .tableSize = 2};
        // This phase has two counters: questionerIndex 2 of 5 appears in the phase text as 3 / 5,
        // and appealerIndex 1 of 4 in the round text as 2 / 4.
        const TimerPhase third = QuestionIndividualPhase{
            .appealerIndex = 1, .tableSize = 4, .questionerIndex = 2, .questionerCount = 5};
        // Nothing in this phase tells the round, so its round line announces the questioner
        // instead: index 1 of 3 gives 2 / 3.
        const TimerPhase beforeSecond =
            QuestionerBufferPhase{.nextQuestionerIndex = 1, .questionerCount = 3};
        const TimerPhase buffer = BufferPhase{};
        const TimerPhase finished = FinishedPhase{};

        // QTestData turns plain string literals into QString, so they fit the QString columns.
        QTest::newRow("en appeal") << "en" << appeal << "Appeal Time"
                                   << "Round 2 / 4";
        QTest::newRow("ja appeal") << "ja" << appeal << "アピールタイム"
                                   << "ラウンド 2 / 4";
        QTest::newRow("en shared") << "en" << shared << "Question Time"
                                   << "Round 1 / 2";
        QTest::newRow("ja shared") << "ja" << shared << "質問タイム"
                                   << "ラウンド 1 / 2";
        QTest::newRow("en third of five") << "en" << third << "Question 3 / 5"
                                          << "Round 2 / 4";
        QTest::newRow("ja third of five") << "ja" << third << "質問 3 / 5"
                                          << "ラウンド 2 / 4";
        QTest::newRow("en before second questioner") << "en" << beforeSecond << "Next Questioner"
                                                     << "Questioner 2 / 3 is next";
        QTest::newRow("ja before second questioner") << "ja" << beforeSecond << "質問者交代"
                                                     << "次は質問 2 / 3";
        QTest::newRow("en speaker change") << "en" << buffer << "Next Speaker"
                                           << "Until next round";
        QTest::newRow("ja speaker change") << "ja" << buffer << "アピール者交代"
                                           << "次のラウンドまで";
        QTest::newRow("en finished") << "en" << finished << "Finished"
                                     << "";
        QTest::newRow("ja finished") << "ja" << finished << "終了"
                                     << "";
    }
    void labelsPhases()
    {
        QFETCH(QString, language);
        QFETCH(TimerPhase, phase);
        QFETCH(QString, phaseText);
        QFETCH(QString, roundText);
        const auto texts = catalogue(language);
        QCOMPARE(phaseLabel(phase, *texts), phaseText);
        // Called without presenters or a limit, so the plain round wording is expected;
        // namesPresenters covers the other form.
        QCOMPARE(roundLabel(phase, *texts), roundText);
    }

    void summarisesConfigurations_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<TimerConfig>("config");
        QTest::addColumn<QStringList>("rows"); // label and value, alternating

        const TimerConfig individual = config(QuestionMode::individual, 5, 10);
        // A pause of 0 seconds gets no row, so this summary has four rows where the one with both
        // pauses has six.
        const TimerConfig noPauses = config(QuestionMode::individual, 0, 0);
        // The questioner pause of 5 is set here and in the next configuration but must not appear,
        // since only the individual mode lists it.
        const TimerConfig shared = config(QuestionMode::shared, 5, 0);
        const TimerConfig none = config(QuestionMode::none, 5, 30);

        QTest::newRow("en individual, both pauses")
            << "en" << individual
            << QStringList{"Appeal Time", "60 sec",  "Questioners",         "3",
                           "Each",        "30 sec",  "Between Questioners", "5 sec",
                           "Sets",        "4\u00d7", "Between Speakers",    "10 sec"};
        QTest::newRow("ja individual, both pauses")
            << "ja" << individual
            << QStringList{"アピール時間", "60秒", "質問者数", "3人", "1人あたり",      "30秒",
                           "質問者交代",   "5秒",  "セット数", "4回", "アピール者交代", "10秒"};
        QTest::newRow("en individual without pauses")
            << "en" << noPauses << QStringList{"Appeal Time", "60 sec", "Questioners", "3",
                                               "Each",        "30 sec", "Sets",        "4\u00d7"};
        QTest::newRow("en shared")
            << "en" << shared
            << QStringList{"Appeal Time", "60 sec", "Question Time", "90 sec", "Sets", "4\u00d7"};
        QTest::newRow("ja shared")
            << "ja" << shared
            << QStringList{"アピール時間", "60秒", "質問時間", "90秒", "セット数", "4回"};
        QTest::newRow("en no questions")
            << "en" << none << QStringList{"Appeal Time", "60 sec",  "Question",         "None",
                                           "Sets",        "4\u00d7", "Between Speakers", "30 sec"};
        QTest::newRow("ja no questions")
            << "ja" << none << QStringList{"アピール時間", "60秒", "質問タイム",     "なし",
                                           "セット数",     "4回",  "アピール者交代", "30秒"};
        // With a running order the list begins with a row for the first presenter, marked 1/2.
        // tableSize is lowered to 2 to agree with the two names, and the Sets row follows it.
        TimerConfig named = shared;
        named.presenters = QStringList{QStringLiteral("Team Alpha"), QStringLiteral("Team Beta")};
        named.tableSize = 2;
        QTest::newRow("en with a running order")
            << "en" << named << QStringList{"Presenter",     "Team Alpha \u00b7 1/2",
                                            "Appeal Time",   "60 sec",
                                            "Question Time", "90 sec",
                                            "Sets",          "2\u00d7"};
        QTest::newRow("ja with a running order")
            << "ja" << named << QStringList{"発表者",       "Team Alpha \u00b7 1/2",
                                            "アピール時間", "60秒",
                                            "質問時間",     "90秒",
                                            "セット数",     "2回"};
    }
    // The round line with a running order, on the screen (no limit) and on the camera (63 units).
    void namesPresenters_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<TimerPhase>("phase");
        QTest::addColumn<QStringList>("presenters");
        QTest::addColumn<int>("maxUnits");
        QTest::addColumn<QString>("roundText");

        // Three names for eight rounds: indices 0 to 2 have a name, while index 3 has none and
        // serves the unnamed cases below.
        const QStringList order{QStringLiteral("Team Alpha"), QStringLiteral("Team Beta"),
                                QStringLiteral("Team Gamma")};
        const TimerPhase appeal = AppealPhase{.appealerIndex = 1, .tableSize = 8};
        const TimerPhase question = QuestionIndividualPhase{
            .appealerIndex = 1, .tableSize = 8, .questionerIndex = 0, .questionerCount = 2};
        const TimerPhase beforeGamma = BufferPhase{.nextAppealerIndex = 2};
        const TimerPhase beforeFourth = BufferPhase{.nextAppealerIndex = 3};
        const TimerPhase fourth = AppealPhase{.appealerIndex = 3, .tableSize = 8};
        const TimerPhase questioner =
            QuestionerBufferPhase{.nextQuestionerIndex = 1, .questionerCount = 2};

        QTest::newRow("en appeal") << "en" << appeal << order << 0 << "Team Beta \u00b7 2/8";
        QTest::newRow("ja appeal") << "ja" << appeal << order << 0 << "Team Beta \u00b7 2/8";
        QTest::newRow("en question") << "en" << question << order << 0 << "Team Beta \u00b7 2/8";
        QTest::newRow("en pause names who is next")
            << "en" << beforeGamma << order << 0 << "Next: Team Gamma";
        QTest::newRow("ja pause names who is next")
            << "ja" << beforeGamma << order << 0 << "次は Team Gamma";
        // Index 3 is past the last name, so the label goes back to the wording without names
        // instead of showing an empty one.
        QTest::newRow("unnamed round") << "en" << fourth << order << 0 << "Round 4 / 8";
        QTest::newRow("pause before an unnamed round")
            << "en" << beforeFourth << order << 0 << "Until next round";
        QTest::newRow("questioner pause unchanged")
            << "en" << questioner << order << 0 << "Questioner 2 / 2 is next";

        // 60 units of name and " · 10/1000" do not fit in 63: the name gives way, the round stays.
        const QString longName(60, u'x');
        const TimerPhase tenth = AppealPhase{.appealerIndex = 9, .tableSize = 1000};
        // Ten entries, so that index 9, the tenth round, still finds a name.
        QStringList longOrder(10, longName);
        // The suffix takes 10 of the 63 units and leaves 53, which are filled by 52 letters and
        // the ellipsis.
        QTest::newRow("camera: long name shortened")
            << "en" << tenth << longOrder << 63
            << QString(QString(52, u'x') + QStringLiteral("\u2026 \u00b7 10/1000"));
        // A limit of 0 means no limit: all 60 + 10 = 70 units stay.
        QTest::newRow("screen: long name whole")
            << "en" << tenth << longOrder << 0
            << QString(longName + QStringLiteral(" \u00b7 10/1000"));
        // "a" and 29 characters outside the basic plane: the cut falls inside a pair.
        QString pairs = QStringLiteral("a");
        // Each of these characters takes two UTF-16 units, so the name has 1 + 29 * 2 = 59 units
        // and with the suffix 69, over the limit of 63.
        for (int i = 0; i < 29; ++i) {
            pairs += QStringLiteral("\U0001F680");
        }
        QStringList pairOrder(10, pairs);
        QString shortened = QStringLiteral("a");
        // After the suffix and the ellipsis 52 units are left for the name. "a" and 25 pairs take
        // 51; unit 52 would be the first half of the next pair, so it is left out and the text
        // ends up 62 units long.
        for (int i = 0; i < 25; ++i) {
            shortened += QStringLiteral("\U0001F680");
        }
        QTest::newRow("camera: no half pair")
            << "en" << tenth << pairOrder << 63
            << QString(shortened + QStringLiteral("\u2026 \u00b7 10/1000"));
        // Here the name comes last and the prefix stays whole: 6 units of "Next: ", 56 letters and
        // the ellipsis make 63.
        QTest::newRow("camera: next name shortened")
            << "en" << TimerPhase(BufferPhase{.nextAppealerIndex = 9}) << longOrder << 63
            << QString(QStringLiteral("Next: ") + QString(56, u'x') + u'\u2026');
    }
    void namesPresenters()
    {
        QFETCH(QString, language);
        QFETCH(TimerPhase, phase);
        QFETCH(QStringList, presenters);
        QFETCH(int, maxUnits);
        QFETCH(QString, roundText);
        const QString text = roundLabel(phase, *catalogue(language), presenters, maxUnits);
        QCOMPARE(text, roundText);
        // size() counts UTF-16 units, the same measure as the limit. Rows with 0 are skipped, as
        // there is nothing to hold them to.
        if (maxUnits > 0) {
            QVERIFY(text.size() <= maxUnits);
        }
    }

    void summarisesConfigurations()
    {
        QFETCH(QString, language);
        // Named after its column, as QFETCH requires; inside this test it hides the helper
        // function config.
        QFETCH(TimerConfig, config);
        QFETCH(QStringList, rows);
        QStringList flat;
        // Labels and values go into one flat list, so a single comparison covers the wording, the
        // order and the number of rows. The temporary catalogue need not outlive the readyRows
        // call, so the rows must not refer back to it.
        for (const ReadyRow &row : readyRows(config, *catalogue(language))) {
            flat << row.first << row.second;
        }
        QCOMPARE(flat, rows);
    }

    // Dark ink only where it reads better than the theme's own text colour.
    void choosesReadableInk_data()
    {
        QTest::addColumn<QColor>("themeText");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<bool>("darkInk");
        // The leading FF is the alpha byte, which this QColor constructor ignores. The colour
        // itself is nearly black, so the light theme keeps its own text on both bright
        // backgrounds.
        const QColor lightThemeText(0xFF1C1B1F);
        const QColor darkThemeText(Qt::white);
        QTest::newRow("light theme on amber") << lightThemeText << QColor(0xFFFFD54F) << false;
        QTest::newRow("light theme on green") << lightThemeText << QColor(0xFFA5D6A7) << false;
        // White on this amber has a contrast of only about 1.4 : 1 by the WCAG formula. On the
        // halfway colour further down it still has about 3.7 : 1, yet dark ink must win there as
        // well.
        QTest::newRow("dark theme on amber") << darkThemeText << QColor(0xFFFFD54F) << true;
        QTest::newRow("dark theme on green") << darkThemeText << QColor(0xFFA5D6A7) << true;
        // White has about 13 : 1 on this dark grey, so the theme's text stays.
        QTest::newRow("dark theme on its surface") << darkThemeText << QColor(0xFF303030) << false;
        // Half-way through the animation the dark ink already reads better.
        QTest::newRow("halfway from dark surface to amber")
            << darkThemeText << QColor(0xFF98834A) << true;
    }
    void choosesReadableInk()
    {
        QFETCH(QColor, themeText);
        QFETCH(QColor, background);
        QFETCH(bool, darkInk);
        QCOMPARE(TimerScreen::prefersDarkInk(themeText, background), darkInk);
    }

    void measuresContrastLikeWcag()
    {
        // The ratio is (lighter + 0.05) / (darker + 0.05) in relative luminance, so black and
        // white give 1.05 / 0.05 = 21, the highest value possible. The order of the arguments must
        // not matter, and two equal colours give the lowest value, 1.
        QCOMPARE(contrastRatio(Qt::black, Qt::white), 21.0);
        QCOMPARE(contrastRatio(Qt::white, Qt::black), 21.0);
        QCOMPARE(contrastRatio(QColor(0xFF777777), QColor(0xFF777777)), 1.0);
        // #767676 on white is the well-known 4.54 : 1.
        QVERIFY(qAbs(contrastRatio(QColor(0xFF767676), Qt::white) - 4.54) < 0.01);
    }
};

QTEST_GUILESS_MAIN(TestTimerDisplays)

#include "tst_timer_displays.moc"
