/*
 * Checks the session record, a file of JSON lines, from both ends. Some tests drive a timer screen
 * on a fake clock and read back what it wrote; others hand-write lines, damaged or oversized, and
 * feed them to the parser, the folder listing or the report. In the driven tests the order is
 * fixed: services first, then the screen, then clock steps, and the file is read in full only once
 * the screen is gone. Expected times are milliseconds since the session's start, so each clock
 * step adds to the sums below.
 */
#include "core/timer_controller.h"
#include "features/reports/session_record.h"
#include "features/reports/session_report.h"
#include "features/reports/session_report_list_screen.h"
#include "features/timer/timer_screen.h"
#include "l10n/app_localizations_en.h"
#include "support/timer_screen_services.h"

#include <QDir>
#include <QFile>
#include <QQmlExtensionPlugin>
#include <QTemporaryDir>
#include <QTest>

// A statically linked QML plugin has to be referenced by name, or the linker may drop it and its
// QML types with it.
Q_IMPORT_QML_PLUGIN(QuorvantaPlugin)

namespace {

// Puts a phase on one line, so that a failed comparison shows all of its times at once. A phase
// that never ended shows "?" for its end, which keeps it distinct from one that ended at 0.
QString describe(const RecordedPhase &phase)
{
    return QStringLiteral("%1 planned %2 s: %3-%4%5")
        .arg(phase.index)
        .arg(phase.plannedSec)
        .arg(phase.startMs)
        .arg(phase.endMs ? QString::number(*phase.endMs) : QStringLiteral("?"))
        .arg(phase.skipped ? QStringLiteral(" skipped") : QString());
}

QStringList describe(const QList<RecordedCue> &cues)
{
    // Indexed by the number of the cue's enum value, so the order here has to follow the enum. A
    // value above 2 would read past the array's end.
    static const char *names[] = {"warning", "tick", "alarm"};
    QStringList out;
    for (const RecordedCue &cue : cues) {
        out << QStringLiteral("%1@%2").arg(QLatin1String(names[int(cue.event)])).arg(cue.atMs);
    }
    return out;
}

} // namespace

// The record a session writes as it runs, through the timer screen as the user drives it, and
// how records read back when they are damaged.
class TestSessionRecord : public QObject
{
    Q_OBJECT

    QTemporaryDir home;

    // File names only, sorted by name. A folder that does not exist gives an empty list too, so
    // the check before the start holds whether or not the folder has been made.
    static QStringList records(const QString &folder)
    {
        return QDir(folder).entryList({QStringLiteral("*.jsonl")}, QDir::Files, QDir::Name);
    }

private Q_SLOTS:
    // Qt Test runs this slot before the others, and a failure here keeps the test functions from
    // running, so none of them goes on with the real home folder.
    void initTestCase()
    {
        // The documents folder takes the records; the tests' timer screens use folders of their
        // own.
        QVERIFY(home.isValid());
        qputenv("HOME", QFile::encodeName(home.path()));
        // On Linux, Qt's standard paths look for a user's own choice of documents folder in
        // user-dirs.dirs under this directory. Left as inherited, it could point away from the
        // temporary home.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + "/.config"));
        QCOMPARE(sessionsRootDir(), home.path() + "/Documents/quorvanta/sessions");
    }

    // Two presenters, a 0-second question block after each, 5 s between them; a 3 s pause in the
    // first appeal, the second appeal skipped at 8 s.
    void aDrivenSessionIsRecordedAsItRuns()
    {
        const TimerConfig config{
            .id = QStringLiteral("rec"),
            .name = QStringLiteral("Demo day"),
            .tableSize = 2,
            .appealTimeSec = 20,
            .questionMode = QuestionMode::shared,
            .questionerCount = 0,
            .timePerQuestionerSec = 0,
            .questionerBufferTimeSec = 0,
            .sharedQuestionTimeSec = 0,
            .bufferTimeSec = 5,
            .recordingEnabled = false,
            .presenters = {QStringLiteral("Team Alpha"), QStringLiteral("チーム・ベータ")}};
        TimerScreenServices services(config);
        FakeClock &clock = services.clock();
        // Taken before the clock is moved, so it is also the moment of startTimer(). The record
        // keeps milliseconds, hence the division by 1000 when the two are compared.
        const qint64 startMicros = clock.nowMicros();
        // Moves the clock in steps of 100 ms, as one long tick would pass over the moments at
        // which cues are due. Cue times below are therefore multiples of 100. A duration that is
        // not such a multiple would be rounded up to the next step.
        const auto run = [&](int ms) {
            for (int t = 0; t < ms; t += 100) {
                clock.tick(100);
            }
        };

        auto screen = std::make_unique<TimerScreen>();
        screen->setConfigId(QStringLiteral("rec"));
        screen->goToTimer();
        QVERIFY(records(services.sessionsFolder()).isEmpty()); // nothing before the start
        screen->startTimer();
        QCOMPARE(records(services.sessionsFolder()).size(), 1);
        const QString path = QDir(services.sessionsFolder())
                                 .filePath(records(services.sessionsFolder()).constFirst());

        run(5000);
        screen->pauseResume();
        // The session's time goes on from 5000 to 8000 here, while the appeal's own 20 s stand
        // still. That is why the appeal ends at 23000 and not at 20000.
        clock.advanceMs(3000);
        screen->pauseResume();
        run(15'000); // to 23 s: the first appeal ran out
        // On the disk already, while the session runs: a crash now keeps the first phase.
        {
            const SessionRecord sofar = SessionRecordFile::read(path);
            QVERIFY(!sofar.damaged());
            QVERIFY(!sofar.phases.isEmpty());
            QCOMPARE(sofar.phases.constFirst().endMs, std::optional<qint64>(23'000));
            QCOMPARE(sofar.pauses.size(), 1);
        }
        run(5'000); // the 0-second block and the 5 s pause between presenters
        // From 28000 to 36000, 8 s into the second appeal's 20, so the skip cuts off 12 s.
        run(8'000);
        screen->skip();
        // These two ticks take the clock to 36200, yet the last block and the end of the session
        // are expected at 36000, the moment of the skip.
        run(200);
        QCOMPARE(screen->view(), TimerScreen::Finished);
        // Destroying the screen is what leaving the timer means in these tests. Done before the
        // read, it lets the last check show that leaving a finished session sets no leftMs.
        screen.reset();

        const SessionRecord record = SessionRecordFile::read(path);
        QVERIFY(!record.damaged());
        // The whole configuration has to survive the way to the file and back, the Japanese
        // presenter name included.
        QCOMPARE(record.config, std::optional(config));
        QCOMPARE(record.start.toMSecsSinceEpoch(), startMicros / 1000);
        QStringList phases;
        for (const RecordedPhase &phase : record.phases) {
            phases << describe(phase);
        }
        // Each phase starts where the one before it ended, and phases of 0 s still take an index.
        // The first appeal lasts 20 s plus the 3 s pause, 0 to 23000, while its planned length
        // stays 20.
        QCOMPARE(phases,
                 (QStringList{"0 planned 20 s: 0-23000", "1 planned 0 s: 23000-23000",
                              "2 planned 5 s: 23000-28000", "3 planned 20 s: 28000-36000 skipped",
                              "4 planned 0 s: 36000-36000"}));
        // Presenters count from 0, so 1 of 2 is the second one.
        QCOMPARE(record.phases.at(3).phase, TimerPhase(AppealPhase{1, 2}));
        QCOMPARE(record.pauses.size(), 1);
        QCOMPARE(record.pauses.constFirst().phaseIndex, 0);
        QCOMPARE(record.pauses.constFirst().startMs, 5000);
        QCOMPARE(record.pauses.constFirst().endMs, std::optional<qint64>(8000));
        // Cue times include the pause. The warning at 12100 comes after 12100 - 3000 = 9100 ms of
        // running time, with 10.9 s of the 20 left; the ticks at 19100, 20100 and 21100 come with
        // 3.9, 2.9 and 1.9 s left, and the alarm at 22100 with 0.9. The 5 s pause between
        // presenters, begun at 23000, follows the same pattern: ticks from 24100, 3.9 s before its
        // end, and the alarm at 27100.
        QCOMPARE(describe(record.cues),
                 (QStringList{"warning@12100", "tick@19100", "tick@20100", "tick@21100",
                              "alarm@22100", "alarm@23100", "tick@24100", "tick@25100",
                              "tick@26100", "alarm@27100", "alarm@36000", "alarm@36100"}));
        QCOMPARE(record.finishedMs, std::optional<qint64>(36'000));
        QVERIFY(!record.leftMs);
    }

    // Leaving the timer mid-session says so; a skip while paused ends the pause with the phase.
    void aSessionLeftMidwayIsMarked()
    {
        const TimerConfig config{.id = QStringLiteral("left"),
                                 .name = QStringLiteral("Left"),
                                 .tableSize = 3,
                                 .appealTimeSec = 60,
                                 .questionMode = QuestionMode::none};
        TimerScreenServices services(config);
        FakeClock &clock = services.clock();
        auto screen = std::make_unique<TimerScreen>();
        screen->setConfigId(QStringLiteral("left"));
        screen->goToTimer();
        screen->startTimer();
        clock.tick(1000);
        screen->pauseResume();
        clock.advanceMs(2000);
        // The clock stands at 1000 + 2000 = 3000, so the phase and its open pause must both end
        // there. Without an end for the pause, the record would show it running on into the next
        // phase.
        screen->skip(); // while paused
        clock.tick(500);
        // Leaves the session 500 ms into its second phase, at 3500. That phase keeps no end and
        // the session no finish; leftMs alone says when it stopped.
        screen.reset();

        const SessionRecord record =
            SessionRecordFile::read(QDir(services.sessionsFolder())
                                        .filePath(records(services.sessionsFolder()).constFirst()));
        QVERIFY(!record.damaged());
        QCOMPARE(record.phases.size(), 2);
        QCOMPARE(describe(record.phases.at(0)), QStringLiteral("0 planned 60 s: 0-3000 skipped"));
        QCOMPARE(record.pauses.size(), 1);
        QCOMPARE(record.pauses.constFirst().endMs, std::optional<qint64>(3000));
        QVERIFY(!record.phases.at(1).endMs);
        QVERIFY(!record.finishedMs);
        QCOMPARE(record.leftMs, std::optional<qint64>(3500));
    }

    // Every cut of a whole record, at every byte: what is whole is read, the rest is counted, and
    // the record is damaged exactly when the cut is not at the end of a line.
    void aRecordCutOffMidWriteIsReadAsFarAsItIsWhole()
    {
        const TimerConfig config{.id = QStringLiteral("cut"),
                                 .name = QStringLiteral("Cut"),
                                 .tableSize = 2,
                                 .appealTimeSec = 2,
                                 .questionMode = QuestionMode::none,
                                 .bufferTimeSec = 1};
        TimerScreenServices services(config);
        {
            TimerScreen screen;
            screen.setConfigId(QStringLiteral("cut"));
            screen.goToTimer();
            screen.startTimer();
            // The session takes 2 + 1 + 2 = 5 s, and 60 ticks of 100 ms give it 6, enough to reach
            // the finish. With no questions its phases are the two appeals and the pause between
            // them, the three counted below.
            for (int i = 0; i < 60; ++i) {
                services.clock().tick(100);
            }
            QCOMPARE(screen.view(), TimerScreen::Finished);
        }
        QFile file(QDir(services.sessionsFolder())
                       .filePath(records(services.sessionsFolder()).constFirst()));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray whole = file.readAll();
        const SessionRecord full = SessionRecordFile::parse(whole);
        QVERIFY(!full.damaged());
        QCOMPARE(full.phases.size(), 3);

        // The uncut record has been checked above, so the loop stops one byte short of it. Any cut
        // at a line end holds at least the full header line, so a missing header cannot upset the
        // rule that such a cut is undamaged.
        for (qsizetype cut = 1; cut < whole.size(); ++cut) {
            const QByteArray part = whole.left(cut);
            const SessionRecord record = SessionRecordFile::parse(part);
            const bool atLineEnd = part.endsWith('\n');
            QVERIFY2(record.damaged() == !atLineEnd, qPrintable(QString::number(cut)));
            QVERIFY(record.phases.size() <= full.phases.size());
            // A cut inside the header line may leave no configuration. Where there is one, it has
            // to be the full one and never a partly filled one.
            if (record.config) {
                QCOMPARE(*record.config, config);
            }
            // Nothing that was whole is lost.
            const QByteArray wholePart = part.left(part.lastIndexOf('\n') + 1);
            QCOMPARE(record.phases.size(), wholePart.count("{\"event\":\"phase\""));
        }
    }

    // Cue lines are most of a record; those not exactly as the writer puts them still read, or
    // count as unreadable, the same way as any other line.
    void cueLines_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("cue"); // empty: unreadable
        QTest::newRow("as written")
            << QByteArray(R"({"cue":"tick","event":"cue","t":1500})") << "tick@1500";
        QTest::newRow("other key order")
            << QByteArray(R"({"t":7,"event":"cue","cue":"alarm"})") << "alarm@7";
        QTest::newRow("spaces") << QByteArray(R"({ "cue": "warning", "event": "cue", "t": 0 })")
                                << "warning@0";
        QTest::newRow("unknown cue")
            << QByteArray(R"({"cue":"bell","event":"cue","t":5})") << QString();
        // JSON allows no leading zero in a number, so 05 is not a 5 written differently.
        QTest::newRow("leading zero")
            << QByteArray(R"({"cue":"tick","event":"cue","t":05})") << QString();
        QTest::newRow("fraction") << QByteArray(R"({"cue":"tick","event":"cue","t":1.5})")
                                  << QString();
        QTest::newRow("negative") << QByteArray(R"({"cue":"tick","event":"cue","t":-1})")
                                  << QString();
        // Seventeen nines still fit in 64 bits, which reach about 9.2e18, but lie above 2^53,
        // about 9.0e15. The row thus asks for a limit well below that of the integer type.
        QTest::newRow("huge") << QByteArray(R"({"cue":"tick","event":"cue","t":99999999999999999})")
                              << QString();
        // The line starts and ends as a cue line does, so looking at its two ends alone would let
        // it pass.
        QTest::newRow("text after")
            << QByteArray(R"({"cue":"tick","event":"cue","t":5}x})") << QString();
    }

    void cueLines()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, cue);
        const QByteArray header =
            R"({"event":"session","version":1,"start":"2026-12-14T10:00:00.000+09:00","config":{"id":"a","name":"M","tableSize":1,"appealTimeSec":10,"questionMode":"none","questionerCount":0,"timePerQuestionerSec":0,"questionerBufferTimeSec":0,"sharedQuestionTimeSec":0,"bufferTimeSec":0,"recordingEnabled":false}})"
            "\n";
        // The header is valid and adds nothing to the unreadable count, so that count speaks for
        // the tested line alone. Each line has to end up in exactly one place: among the cues or
        // in the count.
        const SessionRecord record = SessionRecordFile::parse(header + line + '\n');
        QCOMPARE(describe(record.cues), cue.isEmpty() ? QStringList() : QStringList{cue});
        QCOMPARE(record.unreadableLines, cue.isEmpty() ? 1 : 0);
    }

    // A phase line names its presenter, questioner and place in the session; one that names any
    // the record's own configuration has not is damage, and the report never sizes anything by
    // it. Two presenters, two questioners with a pause between them, a pause between presenters:
    // ten entries, the end marker included.
    void phaseLinesBeyondTheirConfiguration_data()
    {
        QTest::addColumn<bool>("header");
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("readable");
        // Builds a phase line from an index and the phase's JSON. For the session described above
        // the indexes are 0 appeal, 1 question, 2 questioner pause, 3 question, 4 pause, then 5 to
        // 8 the same for the second presenter without a pause after, and 9 the end marker.
        const auto phase = [](int index, const char *json) {
            return QByteArray(R"({"event":"phase","index":)") + QByteArray::number(index) +
                   R"(,"phase":)" + json + R"(,"planned":10,"t":0})";
        };
        QTest::newRow("second appeal")
            << true << phase(5, R"({"kind":"appeal","appealer":1,"tables":2})") << true;
        QTest::newRow("last questioner")
            << true
            << phase(
                   8,
                   R"({"kind":"question","appealer":1,"tables":2,"questioner":1,"questioners":2})")
            << true;
        // One below the largest int, so adding 1 does not overflow. A report with a row for every
        // presenter up to this number would need about two billion rows.
        QTest::newRow("appealer near the int limit")
            << true << phase(0, R"({"kind":"appeal","appealer":2147483646,"tables":2})") << false;
        // Counting from 0, a table of 2 has appealers 0 and 1, so 2 is the first that does not
        // exist. The questioner row below tests the same edge.
        QTest::newRow("appealer one past the table")
            << true << phase(0, R"({"kind":"questions","appealer":2,"tables":2})") << false;
        QTest::newRow("questioner past the questioners")
            << true
            << phase(
                   1,
                   R"({"kind":"question","appealer":0,"tables":2,"questioner":2,"questioners":2})")
            << false;
        QTest::newRow("pause before a questioner past the questioners")
            << true << phase(2, R"({"kind":"questionerPause","questioner":5,"questioners":2})")
            << false;
        QTest::newRow("pause before a presenter past the table")
            << true << phase(4, R"({"kind":"pause","appealer":7})") << false;
        // The phase itself names a presenter who exists. Only the index is wrong: the entries run
        // from 0 to 9.
        QTest::newRow("index past the session")
            << true << phase(10, R"({"kind":"appeal","appealer":1,"tables":2})") << false;
        QTest::newRow("a pause of a phase past the session")
            << true << QByteArray(R"({"event":"pause","index":1000000,"t":5})") << false;
        // Nothing to hold the line against: read, but rows only for who the record names.
        QTest::newRow("no header, appealer near the int limit")
            << false << phase(0, R"({"kind":"appeal","appealer":2147483646,"tables":2})") << true;
    }

    void phaseLinesBeyondTheirConfiguration()
    {
        QFETCH(bool, header);
        QFETCH(QByteArray, line);
        QFETCH(bool, readable);
        const QByteArray session =
            R"({"event":"session","version":1,"start":"2026-12-14T10:00:00.000+09:00","config":{"id":"a","name":"M","tableSize":2,"appealTimeSec":10,"questionMode":"individual","questionerCount":2,"timePerQuestionerSec":10,"questionerBufferTimeSec":5,"sharedQuestionTimeSec":0,"bufferTimeSec":10,"recordingEnabled":false}})"
            "\n";
        const SessionRecord record =
            SessionRecordFile::parse((header ? session : QByteArray()) + line + '\n');
        QCOMPARE(record.unreadableLines, readable ? 0 : 1);
        // A missing header is damage in itself, even when the line after it is read.
        QCOMPARE(record.damaged(), !readable || !header);
        const SessionReport report = SessionReport::from(record, AppLocalizationsEn());
        // With a header the rows follow its two presenters, whether or not the line was refused.
        // Without one, the single phase gives one row, however large its appealer number.
        QCOMPARE(report.presenters.size(), header ? 2 : 1);
    }

    // A record is read whole only up to 16 MiB, far above any session's: one over it is listed
    // under its title as too large, and not read.
    void aRecordOverTheSizeLimitIsListedButNotRead()
    {
        constexpr qint64 limit = 16 * 1024 * 1024;
        QTemporaryDir folder;
        const QByteArray header =
            R"({"event":"session","version":1,"start":"2026-12-14T10:00:00.000+09:00","config":{"id":"a","name":"Big night","tableSize":1,"appealTimeSec":10,"questionMode":"none","questionerCount":0,"timePerQuestionerSec":0,"questionerBufferTimeSec":0,"sharedQuestionTimeSec":0,"bufferTimeSec":0,"recordingEnabled":false}})"
            "\n";
        const QByteArray cue = R"({"cue":"tick","event":"cue","t":1500})"
                               "\n";
        // Exactly at the limit (a long blank line pads it), then one byte over it.
        const QByteArray start = header + cue + cue;
        // The padding leaves out the bytes already used and one for the newline: start + (limit -
        // start - 1) + 1 = limit. The line of spaces must not count as unreadable, or the record
        // at the limit would be damaged.
        const QByteArray content = start + QByteArray(limit - start.size() - 1, ' ') + '\n';
        QCOMPARE(content.size(), limit);
        // A failed check in here returns from the lambda only; the test is marked as failed but
        // goes on. The file is closed as the lambda ends, so its bytes are written out before
        // anything reads them.
        const auto write = [&](const QString &name, const QByteArray &bytes) {
            QFile file(QDir(folder.path()).filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(bytes), bytes.size());
        };
        write(QStringLiteral("20261214-100000-000-aaaaaa.jsonl"), content);
        write(QStringLiteral("20261214-110000-000-bbbbbb.jsonl"), content + '\n');

        const SessionRecord atLimit = SessionRecordFile::read(
            QDir(folder.path()).filePath("20261214-100000-000-aaaaaa.jsonl"));
        QVERIFY(!atLimit.damaged());
        QCOMPARE(atLimit.cues.size(), 2);

        const SessionRecord over = SessionRecordFile::read(
            QDir(folder.path()).filePath("20261214-110000-000-bbbbbb.jsonl"));
        QVERIFY(over.tooLarge);
        QVERIFY(over.damaged());
        QVERIFY(over.cues.isEmpty());
        // The header is still taken from a record over the limit, which is how the list can show
        // its title. The two cues after it are not.
        QVERIFY(over.config);
        QCOMPARE(over.config->name, QStringLiteral("Big night"));

        const QList<SessionReportSummary> reports = listSessionReports(folder.path());
        QCOMPARE(reports.size(), 2);
        // Both headers hold the same start time. First in the list is the record over the limit,
        // whose file name is the later one.
        QCOMPARE(reports.at(0).title, QStringLiteral("Big night"));
        QVERIFY(reports.at(0).damaged);
        QVERIFY(reports.at(0).tooLarge);
        QVERIFY(!reports.at(1).damaged);
    }

    void garbageLinesAndAMissingHeaderAreListedAsDamaged()
    {
        QTemporaryDir folder;
        const QDir dir(folder.path());
        const auto write = [&](const QString &name, const QByteArray &content) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        };
        const QByteArray header =
            R"({"event":"session","version":1,"start":"2026-12-14T10:00:00.000+09:00","config":{"id":"a","name":"Morning","tableSize":1,"appealTimeSec":10,"questionMode":"none","questionerCount":0,"timePerQuestionerSec":0,"questionerBufferTimeSec":0,"sharedQuestionTimeSec":0,"bufferTimeSec":0,"recordingEnabled":false}})"
            "\n";
        const QByteArray phase =
            R"({"event":"phase","index":0,"phase":{"kind":"appeal","appealer":0,"tables":1},"planned":10,"t":0})"
            "\n";
        const QByteArray end = R"({"event":"end","index":0,"t":10000,"skipped":false})"
                               "\n";
        // The garbage starts with a zero byte, so its length has to be given; taken as a plain C
        // string it would be empty. sizeof counts the closing zero as well, hence the - 1. The
        // second bad line is valid JSON with text where the time should be. The good end line
        // after it must still close the phase at 10000.
        write("20261214-100000-000-aaaaaa.jsonl",
              header + QByteArray("\x00\xff garbage\n", sizeof("\x00\xff garbage\n") - 1) + phase +
                  "{\"event\":\"end\",\"t\":\"soon\"}\n" + end);
        write("20261215-090000-000-bbbbbb.jsonl", phase + end); // no header
        // The header's start is moved to match the file name, which makes this record the oldest
        // of the three.
        write("20261213-080000-000-cccccc.jsonl",
              QByteArray(header).replace("2026-12-14T10", "2026-12-13T08") + phase + end +
                  R"({"event":"finished","t":10000})"
                  "\n");
        // Does not end in .jsonl, so it must not be listed: three reports are expected from four
        // files.
        write("notes.txt", "not a record");

        const SessionRecord garbled =
            SessionRecordFile::read(dir.filePath("20261214-100000-000-aaaaaa.jsonl"));
        QCOMPARE(garbled.unreadableLines, 2);
        QCOMPARE(garbled.phases.size(), 1);
        QCOMPARE(garbled.phases.constFirst().endMs, std::optional<qint64>(10'000));

        const QList<SessionReportSummary> reports = listSessionReports(dir.path());
        QCOMPARE(reports.size(), 3);
        QStringList order;
        for (const SessionReportSummary &report : reports) {
            order << QStringLiteral("%1 %2 %3")
                         .arg(report.title)
                         .arg(report.damaged ? "damaged" : "whole")
                         .arg(report.actualMs);
        }
        // Newest first; the record without its header falls back to its file's time (now).
        QCOMPARE(order, (QStringList{"20261215-090000-000-bbbbbb damaged 10000",
                                     "Morning damaged 10000", "Morning whole 10000"}));
    }
};

// Creates the Qt application object and runs the private slots. The include after it brings in the
// code moc generates for a Q_OBJECT class defined in a .cpp file; without it the test would not
// link.
QTEST_MAIN(TestSessionRecord)
#include "tst_session_record.moc"
