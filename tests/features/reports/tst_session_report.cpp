/*
 * Checks how a recorded session becomes a report and how that report is written as CSV and PDF.
 * Script lays phases end to end along the built phase sequence to make a SessionRecord,
 * SessionReport::from turns the record and a set of localized texts into totals and presenter
 * rows, and the tests compare these, or their exported form, with figures worked out by hand. The
 * example in skippedAndPaused feeds the totals, presenter, CSV and PDF tests, so changing its
 * timings changes expected values in all of them. A slot ending in _data fills the rows that its
 * namesake fetches, one run per row.
 */
#include "core/phase_sequence_builder.h"
#include "features/reports/session_report.h"
#include "l10n/app_localizations_en.h"
#include "l10n/app_localizations_ja.h"

#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

Q_DECLARE_METATYPE(ReportTotals)
Q_DECLARE_METATYPE(TimerConfig)

namespace {

/// A session record written by hand: phases run one after the other in the plan's order.
struct Script {
    SessionRecord record;
    PhaseSequence plan;
    // Milliseconds since record.start. Each added phase begins here and moves it on, so phases
    // never overlap or leave a gap.
    qint64 now = 0;

    explicit Script(const TimerConfig &config)
    {
        record.config = config;
        // The offset from UTC is fixed at nine hours, so the clock times expected in the CSV test
        // (19:00:00 and later) do not depend on the time zone of the machine.
        record.start = QDateTime(QDate(2026, 12, 15), QTime(19, 0), Qt::OffsetFromUTC, 9 * 3600);
        plan = buildPhaseSequence(config);
    }
    /// The next phase lasts `ms` (a pause of `pausedMs` one second in included).
    Script &phase(qint64 ms, bool skipped = false, qint64 pausedMs = 0)
    {
        const qint64 index = record.phases.size();
        // The phase and its planned seconds come from the plan, and a test gives just the time
        // really taken. The number of phases already recorded is the index of the next, so a
        // script must not add more phases than the plan holds.
        const PhaseEntry entry = plan.at(index);
        record.phases.append({index, entry.phase, entry.seconds, now, now + ms, skipped});
        if (pausedMs > 0) {
            // The pause lies inside the phase and does not lengthen it: with ms 75'000 and
            // pausedMs 15'000 it runs from 1'000 to 16'000 of a phase ending at 75'000. To fit, ms
            // must be at least pausedMs + 1'000.
            record.pauses.append({index, now + 1000, now + 1000 + pausedMs});
        }
        now += ms;
        return *this;
    }
    Script &finish()
    {
        // The end is wherever the last phase stopped. The plan need not be used up, so a record
        // can be finished after two phases of a much longer plan.
        record.finishedMs = now;
        return *this;
    }
    /// The next phase starts and the timer is left after `ms`.
    Script &leave(qint64 ms)
    {
        const qint64 index = record.phases.size();
        const PhaseEntry entry = plan.at(index);
        // No end time is stored for this phase. How long it ran can be told only from leftMs,
        // which is set below to the moment of leaving.
        record.phases.append({index, entry.phase, entry.seconds, now, std::nullopt, false});
        now += ms;
        record.leftMs = now;
        return *this;
    }
};

// Three presenters: 60 s appeal, 30 s of shared questions, 10 s between them; 290 s planned.
TimerConfig threePresenters(QStringList names = {QStringLiteral("Alpha"), QStringLiteral("Beta"),
                                                 QStringLiteral("Gamma")})
{
    // The table size stays 3 whatever names are passed. With an empty list the report falls back
    // to numbered names such as "Presenter 1", which the tests with huge tables expect.
    return TimerConfig{.id = QStringLiteral("c"),
                       .name = QStringLiteral("Pitch night"),
                       .tableSize = 3,
                       .appealTimeSec = 60,
                       .questionMode = QuestionMode::shared,
                       .sharedQuestionTimeSec = 30,
                       .bufferTimeSec = 10,
                       .presenters = std::move(names)};
}

// 75 s for the first appeal with a 15 s pause, the second appeal skipped at 20 s, the pause before
// the third skipped at 4 s, the last question block skipped at 5 s: 234 s in all.
SessionRecord skippedAndPaused(const TimerConfig &config)
{
    // The calls chain on a temporary Script, and the record is copied out before that temporary is
    // destroyed. The phases end at 75, 105, 115, 135, 165, 169, 229 and 234 s.
    return Script(config)
        .phase(75'000, false, 15'000)
        .phase(30'000)
        .phase(10'000)
        .phase(20'000, true)
        .phase(30'000)
        .phase(4'000, true)
        .phase(60'000)
        .phase(5'000, true)
        .finish()
        .record;
}

QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    // A program that cannot be started also ends up here, since waitForFinished then returns
    // false. The returned text names the program and holds its error output, so the caller's
    // search for expected text fails and prints the reason.
    if (!process.waitForFinished(30'000) || process.exitCode() != 0) {
        return QStringLiteral("<%1 failed: %2>")
            .arg(program, QString::fromUtf8(process.readAllStandardError()));
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

class TestSessionReport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void totals_data()
    {
        QTest::addColumn<SessionRecord>("record");
        QTest::addColumn<ReportTotals>("expected");

        const TimerConfig config = threePresenters();
        Script onPlan(config);
        // These are the eight planned lengths in order, with no pause after the last presenter: 3
        // × 90 s plus 2 × 10 s gives the 290 s expected below.
        for (int seconds : {60, 30, 10, 60, 30, 10, 60, 30}) {
            onPlan.phase(seconds * 1000);
        }
        QTest::newRow("on plan") << onPlan.finish().record
                                 << ReportTotals{290'000, 290'000, 0, 0, 0, {}};
        // Three phases are skipped but only two presenters are cut short, because the skip at 4 s
        // falls in the pause between presenters and shortens nobody's turn.
        QTest::newRow("skips and a pause")
            << skippedAndPaused(config)
            << ReportTotals{290'000, 234'000, 1, 15'000, 3, {"Beta", "Gamma"}};
        // The open phase counts up to the moment of leaving: 60 s of appeal plus 12 s of questions
        // is 72 s. Leaving is not a skip, so nobody is listed as cut short.
        QTest::newRow("left during the questions")
            << Script(config).phase(60'000).leave(12'000).record
            << ReportTotals{290'000, 72'000, 0, 0, 0, {}};

        // A stored configuration far beyond the edit form: the plan is worked out, not listed.
        TimerConfig huge = threePresenters({});
        huge.tableSize = 1'000'000'000;
        // Each presenter but the last takes 60 + 30 + 10 = 100 s and the last takes 90 s, which
        // needs 64-bit arithmetic. The question block is marked skipped after its full 30 s and
        // still counts, so the flag decides and not the time taken.
        QTest::newRow("a billion unnamed presenters")
            << Script(huge).phase(61'000).phase(30'000, true).finish().record
            << ReportTotals{
                   (1'000'000'000LL - 1) * 100'000 + 90'000, 91'000, 0, 0, 1, {"Presenter 1"}};

        // A default record has no configuration, start or phases, and must give zero totals rather
        // than fail.
        SessionRecord empty;
        QTest::newRow("no header, nothing run") << empty << ReportTotals{};
    }

    void totals()
    {
        QFETCH(SessionRecord, record);
        QFETCH(ReportTotals, expected);
        const SessionReport report = SessionReport::from(record, AppLocalizationsEn());
        QCOMPARE(report.totals.plannedMs, expected.plannedMs);
        QCOMPARE(report.totals.actualMs, expected.actualMs);
        QCOMPARE(report.totals.pauseCount, expected.pauseCount);
        QCOMPARE(report.totals.pausedMs, expected.pausedMs);
        QCOMPARE(report.totals.skipCount, expected.skipCount);
        QCOMPARE(report.totals.cutShort, expected.cutShort);
        // Keeps the list bounded for the row with a billion presenters, where one row each would
        // exhaust memory.
        QVERIFY(report.presenters.size() <= TimerConfig::maxPresenters);
    }

    void perPresenter()
    {
        const SessionReport report =
            SessionReport::from(skippedAndPaused(threePresenters()), AppLocalizationsEn());
        QCOMPARE(report.presenters.size(), 3);
        const PresenterReport &alpha = report.presenters.at(0);
        QCOMPARE(alpha.plannedStartMs, 0);
        QCOMPARE(alpha.plannedMs, 90'000);
        QCOMPARE(alpha.actualMs, 105'000); // the pause counts in
        QCOMPARE(alpha.pausedMs, 15'000);
        QVERIFY(!alpha.cutShort);
        const PresenterReport &gamma = report.presenters.at(2);
        // Two full turns of 100 s come before the third presenter in the plan. In the record the
        // turn starts at 75 + 30 + 10 + 20 + 30 + 4 = 169 s.
        QCOMPARE(gamma.plannedStartMs, 200'000);
        QCOMPARE(gamma.actualStartMs, std::optional<qint64>(169'000));
        QCOMPARE(gamma.actualEndMs, std::optional<qint64>(234'000));
        QVERIFY(gamma.cutShort);
        // The span here is the planned 290 s, although the session itself ended at 234 s.
        QCOMPARE(report.spanMs, 290'000);
    }

    // The plan is worked out per round from the configuration's numbers; it must come out as the
    // phases of the session add up, one by one, for every shape of round.
    void planFollowsThePhaseSequence_data()
    {
        QTest::addColumn<TimerConfig>("config");
        const TimerConfig base = threePresenters({});
        QTest::newRow("shared questions, pauses between presenters") << base;
        // This object is changed step by step between the rows below, and each row stores its own
        // copy. Reordering the rows would therefore change which settings they test.
        TimerConfig individual = base;
        individual.questionMode = QuestionMode::individual;
        individual.questionerCount = 4;
        individual.timePerQuestionerSec = 20;
        QTest::newRow("questioners back to back") << individual;
        individual.questionerBufferTimeSec = 5;
        QTest::newRow("questioners with pauses") << individual;
        individual.questionerCount = 1;
        QTest::newRow("one questioner, so no pause") << individual;
        individual.questionerCount = 0;
        QTest::newRow("no questioners") << individual;
        TimerConfig none = base;
        none.questionMode = QuestionMode::none;
        none.bufferTimeSec = 0;
        QTest::newRow("appeals only, back to back") << none;
        // Starts from the settings as the last individual row left them, so the questioner count
        // has to be raised from 0 again for the negative questioner times to matter.
        TimerConfig negative = individual;
        negative.questionerCount = 3;
        negative.appealTimeSec = -5;
        negative.timePerQuestionerSec = -1;
        negative.questionerBufferTimeSec = -10;
        negative.bufferTimeSec = -3;
        QTest::newRow("negative lengths, as a stored record may hold") << negative;
        TimerConfig one = base;
        one.tableSize = 1;
        QTest::newRow("one presenter") << one;
        TimerConfig nobody = base;
        nobody.tableSize = 0;
        QTest::newRow("no presenters") << nobody;
    }

    void planFollowsThePhaseSequence()
    {
        QFETCH(TimerConfig, config);
        // No phases are recorded: the planned figures must come from the configuration alone.
        SessionRecord record;
        record.config = config;
        const SessionReport report = SessionReport::from(record, AppLocalizationsEn());
        QCOMPARE(report.presenters.size(), config.tableSize);

        const PhaseSequence plan = buildPhaseSequence(config);
        // A start of -1 marks a presenter whose appeal was not found in the sequence, which would
        // then show up as a mismatch. With a table size of 0 both lists are empty and the total is
        // compared with 0.
        QList<qint64> starts(config.tableSize, -1);
        QList<qint64> lengths(config.tableSize, 0);
        qint64 at = 0;
        int current = -1;
        for (qint64 i = 0; i < plan.size(); ++i) {
            const PhaseEntry entry = plan.at(i);
            // An appeal opens a presenter's turn, and later phases belong to that turn until a
            // buffer or finished phase closes it. Where the buffer time is 0, the next appeal
            // takes over directly.
            if (const auto *appeal = std::get_if<AppealPhase>(&entry.phase)) {
                current = appeal->appealerIndex;
                starts[current] = at;
            } else if (std::holds_alternative<BufferPhase>(entry.phase) ||
                       isFinishedPhase(entry.phase)) {
                current = -1;
            }
            if (current >= 0) {
                lengths[current] += entry.seconds * 1000;
            }
            // Runs for buffers too, which belong to no presenter but delay everyone after them and
            // count in the planned total.
            at += entry.seconds * 1000;
        }
        for (int i = 0; i < config.tableSize; ++i) {
            QCOMPARE(report.presenters.at(i).plannedStartMs, starts.at(i));
            QCOMPARE(report.presenters.at(i).plannedMs, lengths.at(i));
        }
        QCOMPARE(report.totals.plannedMs, at);
    }

    // A record may name a presenter far into a table the edit form never allows: that presenter
    // gets a row of their own, and nobody between gets one.
    void aPresenterFarIntoAHugeTableGetsOneRow()
    {
        TimerConfig huge = threePresenters({});
        huge.tableSize = 1'000'000'000;
        Script script(huge);
        script.phase(60'000);
        // Appended by hand because Script can add only the next phase in order. With three phases
        // per presenter, this appeal has index 2'999'999'997, beyond a 32-bit int, hence the LL
        // suffix.
        script.record.phases.append({999'999'999LL * 3, AppealPhase{999'999'999, huge.tableSize},
                                     60, 70'000, 130'000, false});
        const SessionReport report = SessionReport::from(script.record, AppLocalizationsEn());
        // The usual rows up to the limit, plus one for the presenter named by the record.
        QCOMPARE(report.presenters.size(), TimerConfig::maxPresenters + 1);
        const PresenterReport &last = report.presenters.constLast();
        QCOMPARE(last.index, 999'999'999);
        QCOMPARE(last.name, QStringLiteral("Presenter 1000000000"));
        // The planned start is worked out from the index, at 100 s for each of the 999'999'999
        // presenters before.
        QCOMPARE(last.plannedStartMs, 999'999'999LL * 100'000);
        QCOMPARE(last.plannedMs, 90'000);
        QCOMPARE(last.actualStartMs, std::optional<qint64>(70'000));
        QCOMPARE(last.actualMs, 60'000);
        QCOMPARE(report.totals.plannedMs, (1'000'000'000LL - 1) * 100'000 + 90'000);
    }

    // A presenter's name is one cell in every spreadsheet: those that split on ";" or a tab as
    // well as those that split on ",", and none of them runs a part of it as a formula.
    void csvCells_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("cell");
        QTest::newRow("plain") << "Team Alpha"
                               << "Team Alpha";
        QTest::newRow("Japanese") << "チーム・ベータ"
                                  << "チーム・ベータ";
        QTest::newRow("comma") << "Alpha, Inc."
                               << "\"Alpha, Inc.\"";
        // Inside a quoted cell a quote is written twice, and the whole cell is wrapped in quotes.
        QTest::newRow("quote") << "The \"A\" team"
                               << "\"The \"\"A\"\" team\"";
        // A name starting with =, +, - or @ gets an apostrophe in front, so that a spreadsheet
        // takes it as text.
        QTest::newRow("formula") << "=1+1"
                                 << "'=1+1";
        QTest::newRow("plus") << "+81 team"
                              << "'+81 team";
        QTest::newRow("minus") << "-team"
                               << "'-team";
        QTest::newRow("at") << "@team"
                            << "'@team";
        // The cell starts with a letter and gets no apostrophe. Quoting is what keeps a program
        // that splits on ";" from seeing a cell that begins with "=".
        QTest::newRow("formula after a semicolon") << "Team A;=cmd|' /C calc'!A0"
                                                   << "\"Team A;=cmd|' /C calc'!A0\"";
        QTest::newRow("semicolon") << "A;B"
                                   << "\"A;B\"";
        QTest::newRow("formula after a tab") << "Team A\t=1+1"
                                             << "\"Team A\t=1+1\"";
        QTest::newRow("line break") << "Team\nA"
                                    << "\"Team\nA\"";
        QTest::newRow("carriage return") << "Team\rA"
                                         << "\"Team\rA\"";
        // Both rules apply, and the apostrophe goes inside the quotes, where it is the first
        // character of the cell's content.
        QTest::newRow("formula and semicolon") << "=A;B"
                                               << "\"'=A;B\"";
    }

    void csvCells()
    {
        QFETCH(QString, name);
        QFETCH(QString, cell);
        TimerConfig config = threePresenters({});
        config.tableSize = 1;
        SessionRecord record;
        record.config = config;
        SessionReport report = SessionReport::from(record, AppLocalizationsEn());
        // Set here, past the running order's own trimming, as any outside text could arrive.
        report.presenters[0].name = name;
        const QString csv =
            QString::fromUtf8(SessionReportExport::csv(report, AppLocalizationsEn()).mid(3));
        // Rows end in CRLF, so a lone line feed or carriage return inside a name does not break
        // this split. Section 1 is the first row after the header.
        const QString row = csv.section(QStringLiteral("\r\n"), 1, 1);
        // With no phases recorded, the actual time, start and end stay empty, while the paused
        // time is still written as 0.0.
        QCOMPARE(row, QStringLiteral("1,") + cell + QStringLiteral(",90.0,,,,0.0,"));
    }

    void csvHoldsOneRowPerPresenterAndTheTotals()
    {
        const TimerConfig config =
            threePresenters({QStringLiteral("Alpha, Inc."), QStringLiteral("=HYPERLINK(\"x\")"),
                             QStringLiteral("チーム")});
        const SessionReport report =
            SessionReport::from(skippedAndPaused(config), AppLocalizationsEn());
        const QByteArray csv = SessionReportExport::csv(report, AppLocalizationsEn());
        // The UTF-8 byte order mark comes first. It is checked as bytes here and cut off with
        // mid(3) before the text is compared.
        QVERIFY(csv.startsWith("\xEF\xBB\xBF"));
        // The last column of the total row counts presenters cut short (2), not skips (3). The
        // empty last string shows that the total row ends in a line break too.
        QCOMPARE(
            QString::fromUtf8(csv.mid(3)).split(QStringLiteral("\r\n")),
            (QStringList{
                "Round,Presenter,Planned (s),Actual (s),Start,End,Paused (s),Cut short by a skip",
                "1,\"Alpha, Inc.\",90.0,105.0,19:00:00,19:01:45,15.0,",
                "2,\"'=HYPERLINK(\"\"x\"\")\",90.0,50.0,19:01:55,19:02:45,0.0,yes",
                "3,チーム,90.0,65.0,19:02:49,19:03:54,0.0,yes",
                ",Total,290.0,234.0,19:00:00,19:03:54,15.0,2", ""}));

        // Japanese headers; a presenter never reached has no actual time.
        const SessionReport left = SessionReport::from(
            Script(config).phase(60'000).leave(1'000).record, AppLocalizationsJa());
        const QStringList lines =
            QString::fromUtf8(SessionReportExport::csv(left, AppLocalizationsJa()).mid(3))
                .split(QStringLiteral("\r\n"));
        QCOMPARE(lines.at(0),
                 QStringLiteral(
                     "順番,発表者,予定（秒）,実際（秒）,開始,終了,一時停止（秒）,スキップで短縮"));
        QCOMPARE(lines.at(3), QStringLiteral("3,チーム,90.0,,,,0.0,"));
    }

    void pdfReadsBack_data()
    {
        QTest::addColumn<bool>("japanese");
        QTest::addColumn<int>("presenters");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("English") << false << 3 << QStringList{"Session report",
                                                              "Pitch night",
                                                              "Alpha",
                                                              "Beta",
                                                              "チーム",
                                                              "Planned length",
                                                              "04:50",
                                                              "Actual length",
                                                              "03:54",
                                                              "1 pause (00:15)",
                                                              "Cut short by a skip",
                                                              "Beta, チーム",
                                                              "Over time"};
        QTest::newRow("Japanese")
            << true << 3
            << QStringList{"セッションレポート", "Pitch night",    "Alpha",      "チーム",
                           "予定の長さ",         "04:50",          "実際の長さ", "03:54",
                           "1回（00:15）",       "スキップで短縮", "超過"};
        QTest::newRow("forty presenters over pages")
            << false << 40 << QStringList{"Team 1", "Team 40"};
    }

    void pdfReadsBack()
    {
        QFETCH(bool, japanese);
        QFETCH(int, presenters);
        QFETCH(QStringList, expected);
        // Fails early with a hint when the tool is absent; otherwise each expected text would be
        // reported as missing.
        QVERIFY2(QFile::exists(QStringLiteral(QUORVANTA_PDFTOTEXT)),
                 "pdftotext (poppler-utils) is needed: scripts/quorvanta.sh installs it");

        TimerConfig config = threePresenters(
            {QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("チーム")});
        SessionRecord record = skippedAndPaused(config);
        if (presenters != 3) {
            config.tableSize = presenters;
            config.presenters.clear();
            for (int i = 1; i <= presenters; ++i) {
                config.presenters << QStringLiteral("Team %1").arg(i);
            }
            // The record is rebuilt because it carries its own copy of the configuration, which
            // would still describe three presenters.
            record = Script(config).phase(60'000).finish().record;
        }
        std::unique_ptr<AppLocalizations> texts;
        if (japanese) {
            texts = std::make_unique<AppLocalizationsJa>();
        } else {
            texts = std::make_unique<AppLocalizationsEn>();
        }
        const SessionReport report = SessionReport::from(record, *texts);
        QTemporaryDir dir;
        // Setting this environment variable to a non-empty value keeps the folder, so that the PDF
        // can be looked at after the run.
        dir.setAutoRemove(qEnvironmentVariableIsEmpty("QUORVANTA_KEEP_PDF"));
        const QString pdf = dir.filePath("report.pdf");
        QString error;
        QVERIFY2(SessionReportExport::writePdf(report, *texts, pdf, &error), qPrintable(error));

        // Qt's PDF engine maps each glyph back to the lowest code point that shows it, and the
        // CJK fonts draw a radical and its ideograph alike: "長" reads back as "⻑" (U+2ED1), "一"
        // as "⼀" (U+2F00). The page shows the right characters; the text is folded back here.
        const QString text = run(QStringLiteral(QUORVANTA_PDFTOTEXT), {pdf, QStringLiteral("-")})
                                 .normalized(QString::NormalizationForm_KC)
                                 .replace(QChar(0x2ED1), QChar(0x9577));
        for (const QString &part : expected) {
            QVERIFY2(text.contains(part.normalized(QString::NormalizationForm_KC)),
                     qPrintable(part + QStringLiteral(" missing from:\n") + text));
        }
        // pdfinfo is looked for in the folder of pdftotext. If it fails, run returns its error
        // text, and the A4 check prints that.
        const QString info =
            run(QFileInfo(QStringLiteral(QUORVANTA_PDFTOTEXT)).dir().filePath("pdfinfo"), {pdf});
        QVERIFY2(info.contains(QStringLiteral("(A4)")), qPrintable(info));
        if (presenters > 20) {
            // The line break in the pattern ties it to exactly one page: "Pages: 1" matches but
            // "Pages: 12" does not.
            QVERIFY2(!info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))),
                     qPrintable(info));
        }
    }

    void aPdfThatCannotBeWrittenSaysWhy()
    {
        const SessionReport report =
            SessionReport::from(skippedAndPaused(threePresenters()), AppLocalizationsEn());
        QString error;
        QVERIFY(!SessionReportExport::writePdf(report, AppLocalizationsEn(),
                                               QStringLiteral("/nonexistent/folder/report.pdf"),
                                               &error));
        // A false result alone is not enough; the caller must also get a message to show.
        QVERIFY(!error.isEmpty());
    }
};

// Sets up the application object before the slots run, which the PDF test needs for drawing text.
// The moc include below is required because a Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestSessionReport)
#include "tst_session_report.moc"
