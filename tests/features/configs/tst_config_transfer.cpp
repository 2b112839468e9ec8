/*
 * Checks the two readers that turn user files into data: ConfigTransfer for exported
 * configurations and RunningOrderFile for lists of presenter names. A configuration file goes
 * through in two steps: plan() either refuses the whole file or sorts its records into incoming
 * and refused, and apply() then merges that plan into a stored list. RunningOrderFile::read() has
 * one step and returns either names or an error. Most inputs are bytes built in memory, so the
 * limits and encodings under test are visible in the rows themselves. The two test classes share
 * no state, and main() runs them one after the other in one process.
 */
#include "features/configs/config_transfer.h"
#include "features/configs/running_order_file.h"
#include "storage/config_repository.h"
#include "support/memory_preferences_store.h"

#include <QCoro/QCoroTask>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace ConfigTransfer;
using Reason = Refusal::Reason;
using Kind = Incoming::Kind;

namespace {

// The mode is shared, so sharedQuestionTimeSec is checked on import while questionerCount is not;
// the refusal rows below depend on that. No presenters are set, so tableSize stays at 3 instead of
// following a running order.
TimerConfig sample(const QString &id, const QString &name)
{
    return TimerConfig{.id = id,
                       .name = name,
                       .tableSize = 3,
                       .appealTimeSec = 180,
                       .questionMode = QuestionMode::shared,
                       .questionerCount = 2,
                       .timePerQuestionerSec = 30,
                       .questionerBufferTimeSec = 5,
                       .sharedQuestionTimeSec = 120,
                       .bufferTimeSec = 15,
                       .recordingEnabled = true};
}

// One record as JSON text with `key` set to `value` (a JSON literal), or removed when `value`
// is empty.
QByteArray recordWith(const char *key, const char *value)
{
    // The value is spliced in as text and not set on the object, so that literals such as 1.5 or
    // 1e300 reach the reader exactly as written. Removing the key first keeps it from appearing
    // twice. Compact output ends in "}", which chop(1) takes off: with "tableSize" and "0" the
    // text ends in ,"tableSize":0}.
    QJsonObject object = sample(QStringLiteral("r"), QStringLiteral("Record")).toJson();
    object.remove(QLatin1StringView(key));
    QByteArray text = QJsonDocument(object).toJson(QJsonDocument::Compact);
    if (*value) {
        text.chop(1);
        text += QByteArray(",\"") + key + "\":" + value + "}";
    }
    return text;
}

// Unwraps the result for tests that expect a readable file. A refused file logs its error code and
// yields an empty plan, so the caller's count checks fail instead of std::get throwing. Tests that
// need the FileError itself call plan() directly.
Plan planOf(const QByteArray &bytes, const QList<TimerConfig> &stored = {})
{
    const auto result = plan(bytes, stored);
    if (!std::holds_alternative<Plan>(result)) {
        qWarning() << "file refused:" << int(std::get<FileError>(result));
        return {};
    }
    return std::get<Plan>(result);
}

} // namespace

// Qt Test runs a slot ending in _data first and then calls the slot of the same name once per row,
// so a case is added by adding a row.
class TestConfigTransfer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void exportedFilesComeBackWhole()
    {
        // Three presenters match the tableSize of 3 from sample(). The import sets tableSize to
        // the length of the running order, so with any other count the record would not come back
        // equal.
        TimerConfig named = sample(QStringLiteral("b"), QStringLiteral("チーム戦"));
        named.questionMode = QuestionMode::individual;
        named.presenters = {QStringLiteral("Team Alpha"), QStringLiteral("チーム・ベータ"),
                            QStringLiteral("Gamma")};
        const QList<TimerConfig> configs{sample(QStringLiteral("a"), QStringLiteral("Weekly")),
                                         named};
        const QByteArray file = exportFile(configs);
        const QJsonObject top = QJsonDocument::fromJson(file).object();
        QCOMPARE(top.value(QLatin1StringView("format")).toString(), QString(formatName));
        // Version 1 is what the reader accepts; a file marked version 2 is refused as newerVersion
        // further down.
        QCOMPARE(top.value(QLatin1StringView("version")).toInt(), 1);

        // Into an empty store every record comes in as it was.
        const Plan fresh = planOf(file);
        QVERIFY(fresh.refused.isEmpty());
        QCOMPARE(apply(fresh, {}, false), configs);

        // Into the store it came from: nothing to do, and nothing changes.
        const Plan again = planOf(file, configs);
        // The ids are already stored, but so is the same content, hence unchanged and not a clash.
        // Even with replacing allowed, apply() must neither duplicate nor reorder anything.
        QCOMPARE(again.incoming.size(), 2);
        QVERIFY(std::all_of(again.incoming.begin(), again.incoming.end(),
                            [](const Incoming &in) { return in.kind == Kind::unchanged; }));
        QCOMPARE(apply(again, configs, true), configs);

        // The stored form (a bare array) and a single record read too.
        QCOMPARE(apply(planOf(R"([)" + configs[0].toCompactJson() + "]"), {}, false),
                 QList<TimerConfig>{configs[0]});
        QCOMPARE(apply(planOf(configs[1].toCompactJson()), {}, false),
                 QList<TimerConfig>{configs[1]});
    }

    void aClashingIdNeverOverwritesUnasked()
    {
        // The incoming record has the stored id but another name and appeal time. An identical
        // record would be reported as unchanged and would not test the clash.
        const TimerConfig stored = sample(QStringLiteral("same"), QStringLiteral("Mine"));
        TimerConfig theirs = stored;
        theirs.name = QStringLiteral("Theirs");
        theirs.appealTimeSec = 60;
        const TimerConfig other = sample(QStringLiteral("other"), QStringLiteral("Other"));

        const Plan plan = planOf(exportFile({theirs, theirs, other}), {stored});
        QCOMPARE(plan.incoming.size(), 3);
        // Three records come in, but clashes() counts the one that meets a stored id. The repeated
        // copy is renewed as well, yet has no stored name to report in clashesWith.
        QCOMPARE(plan.clashes(), 1);
        QCOMPARE(plan.incoming[0].kind, Kind::renewed);
        QCOMPARE(plan.incoming[0].clashesWith, std::optional<QString>(QStringLiteral("Mine")));
        // The second copy in the file clashes with the first, not with the store.
        QCOMPARE(plan.incoming[1].kind, Kind::renewed);
        QCOMPARE(plan.incoming[1].clashesWith, std::nullopt);
        QCOMPARE(plan.incoming[2].kind, Kind::added);

        // Added as copies: the stored one stays, each copy under an id of its own.
        const QList<TimerConfig> copies = apply(plan, {stored}, false);
        // One stored record plus three incoming make four, in the order stored, first copy, second
        // copy, other.
        QCOMPARE(copies.size(), 4);
        QCOMPARE(copies[0], stored);
        QCOMPARE(copies[1].name, QStringLiteral("Theirs"));
        QCOMPARE(copies[3], other);
        QSet<QString> ids;
        for (const TimerConfig &c : copies) {
            ids.insert(c.id);
        }
        // A set drops duplicates, so four ids from four records means that no two share one.
        QCOMPARE(ids.size(), 4);

        // Asked to replace: in place, under the stored id.
        const QList<TimerConfig> replaced = apply(plan, {stored}, true);
        // The first copy takes over the stored slot and keeps the id "same". The second copy did
        // not clash with the store, so it is still added as a record of its own at index 1, which
        // moves other to index 2.
        QCOMPARE(replaced.size(), 3);
        QCOMPARE(replaced[0], theirs);
        QCOMPARE(replaced[2], other);
    }

    // Records a file may hold and what becomes of each: refused with its reason and field, or
    // taken as read.
    void records_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<int>("reason"); // -1: taken
        QTest::addColumn<QString>("field");
        const auto taken = [](const char *name, const QByteArray &record) {
            QTest::newRow(name) << record << -1 << QString();
        };
        // The field is left empty for refusals that name no single field: not a record, name
        // missing, name too long. records() compares it exactly, so a reader that filled it in for
        // those would fail.
        const auto refused = [](const char *name, const QByteArray &record, Reason reason,
                                const char *field = "") {
            QTest::newRow(name) << record << int(reason) << QString::fromLatin1(field);
        };
        // Zero is a valid pause between speakers, while sharedQuestionTimeSec must be at least 1;
        // the rows below hold both lower bounds.
        taken("sound", recordWith("bufferTimeSec", "0"));
        taken("older record without the optional keys", recordWith("recordingEnabled", ""));
        refused("not an object", "42", Reason::notARecord);
        refused("missing tables", recordWith("tableSize", ""), Reason::unreadable, "tableSize");
        refused("tables as text", recordWith("tableSize", "\"3\""), Reason::unreadable,
                "tableSize");
        // A valid JSON number that is no int counts as unreadable, like a value of the wrong type.
        // outOfRange is kept for ints beyond a field's bounds.
        refused("fractional appeal", recordWith("appealTimeSec", "1.5"), Reason::unreadable,
                "appealTimeSec");
        refused("huge appeal", recordWith("appealTimeSec", "1e300"), Reason::unreadable,
                "appealTimeSec");
        refused("names not strings", recordWith("presenters", "[1,2]"), Reason::unreadable,
                "presenters");
        refused("blank name", recordWith("name", "\"   \""), Reason::nameMissing);
        // 201 characters are refused as too long. The joined text is a temporary that lives until
        // the end of the whole call, so the pointer from constData() stays valid while
        // recordWith() copies it.
        refused("name too long", recordWith("name", ('"' + QByteArray(201, 'x') + '"').constData()),
                Reason::nameTooLong);
        refused("no tables", recordWith("tableSize", "0"), Reason::outOfRange, "tableSize");
        // A day has 86400 seconds, so this is the first value past the bound.
        refused("appeal over a day", recordWith("appealTimeSec", "86401"), Reason::outOfRange,
                "appealTimeSec");
        refused("shared block of 0", recordWith("sharedQuestionTimeSec", "0"), Reason::outOfRange,
                "sharedQuestionTimeSec");
        refused("negative pause", recordWith("bufferTimeSec", "-1"), Reason::outOfRange,
                "bufferTimeSec");
        // Fields of another mode are kept as they are, as the edit form keeps them.
        taken("unused questioner count", recordWith("questionerCount", "-7"));
    }

    void records()
    {
        QFETCH(QByteArray, record);
        QFETCH(int, reason);
        QFETCH(QString, field);
        const Plan plan = planOf("[" + record + "]");
        if (reason < 0) {
            QCOMPARE(plan.refused.size(), 0);
            QCOMPARE(plan.incoming.size(), 1);
            // The expected record is the same JSON read directly by fromJson(). That holds because
            // no accepted row needs tidying: no spaces around the name, no presenters, a plain id.
            QCOMPARE(plan.incoming[0].config,
                     *TimerConfig::fromJson(QJsonDocument::fromJson(record).object()));
            return;
        }
        QCOMPARE(plan.incoming.size(), 0);
        QCOMPARE(plan.refused.size(), 1);
        QCOMPARE(int(plan.refused[0].reason), reason);
        QCOMPARE(plan.refused[0].field, field);
    }

    void namesAndIdsAreTidiedOnTheWayIn()
    {
        // One record with three things to tidy: spaces around the name, a tableSize that disagrees
        // with the running order, and a control character in the id. It must be accepted and
        // corrected, not refused.
        TimerConfig config = sample(QStringLiteral("x"), QStringLiteral("  Spaced  "));
        config.presenters = {QStringLiteral("A"), QStringLiteral("B")};
        QJsonObject object = config.toJson();
        object[QStringLiteral("tableSize")] = 9; // the running order decides
        object[QStringLiteral("id")] = QStringLiteral("bad\u0001id");
        const Plan plan = planOf(QJsonDocument(QJsonArray{object}).toJson());
        QCOMPARE(plan.incoming.size(), 1);
        const Incoming &in = plan.incoming[0];
        QCOMPARE(in.config.name, QStringLiteral("Spaced"));
        // Two presenters win over the 9 written in the file.
        QCOMPARE(in.config.tableSize, 2);
        // Nothing is stored, so the record is renewed for its unusable id alone. The replacement
        // has 36 characters, the length of a UUID written without braces.
        QCOMPARE(in.kind, Kind::renewed);
        QCOMPARE(in.newId.size(), 36);
    }

    void filesThatAreNotConfigurations_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<FileError>("error");
        QTest::newRow("empty") << QByteArray() << FileError::notJson;
        QTest::newRow("text") << QByteArray("Team Alpha\nTeam Beta\n") << FileError::notJson;
        // Dropping the last five bytes takes away the closing brackets, so the JSON never ends.
        QTest::newRow("cut off") << exportFile({sample("a", "A")}).chopped(5) << FileError::notJson;
        QTest::newRow("another object")
            << QByteArray(R"({"hello":1})") << FileError::notConfigurations;
        QTest::newRow("configurations not a list")
            << QByteArray(R"({"format":"quorvanta-configurations","version":1,"configurations":3})")
            << FileError::notConfigurations;
        // The list is present and empty, so the version number is all that is wrong with this
        // file.
        QTest::newRow("newer format")
            << QByteArray(
                   R"({"format":"quorvanta-configurations","version":2,"configurations":[]})")
            << FileError::newerVersion;
        // Blanks alone are not JSON either. Expecting tooLarge and not notJson fixes the order:
        // size is judged before parsing.
        QTest::newRow("huge") << QByteArray(maxFileBytes + 1, ' ') << FileError::tooLarge;
        // Far more than a person's configurations take, though it would parse.
        QTest::newRow("two MiB") << QByteArray(2 * 1024 * 1024, ' ') + "[]" << FileError::tooLarge;
        // Small enough to pass the size limit, so the parser does see it and has to give up on the
        // nesting with an error.
        QTest::newRow("deep nesting") << QByteArray(100000, '[') << FileError::notJson;
    }

    void filesThatAreNotConfigurations()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(FileError, error);
        // Called directly because planOf() would swallow the error this test compares.
        const auto result = plan(bytes, {});
        QVERIFY(std::holds_alternative<FileError>(result));
        QCOMPARE(std::get<FileError>(result), error);
    }

    // The largest files a person makes still come in whole: two configurations with full running
    // orders of the longest Japanese names, and a hundred ordinary ones.
    void filesOfARealSizeComeIn()
    {
        QStringList longest;
        for (int i = 0; i < TimerConfig::maxPresenters; ++i) {
            // Padding with 名 brings each name to the full permitted length, and the number keeps
            // the names distinct. The character takes three bytes in UTF-8, which makes the file
            // large for its count of names.
            longest << QStringLiteral("チーム%1")
                           .arg(i)
                           .leftJustified(int(TimerConfig::maxPresenterNameUnits), u'名');
        }
        QList<TimerConfig> full;
        for (int i = 0; i < 2; ++i) {
            TimerConfig config = sample(QStringLiteral("full%1").arg(i), QStringLiteral("Full"));
            config.presenters = longest;
            // Set to the length of the running order, as the import would do itself; otherwise the
            // comparison of the last record would fail.
            config.tableSize = int(longest.size());
            full.append(config);
        }
        QList<TimerConfig> ordinary;
        for (int i = 0; i < 100; ++i) {
            ordinary.append(sample(QString::number(i), QStringLiteral("Session %1").arg(i)));
        }
        for (const QList<TimerConfig> &configs : {full, ordinary}) {
            const Plan plan = planOf(exportFile(configs));
            QCOMPARE(plan.incoming.size(), configs.size());
            QVERIFY(plan.refused.isEmpty());
            // Comparing the last record shows that the file was read to its end.
            QCOMPARE(plan.incoming.constLast().config, configs.constLast());
        }
    }

    void aFileOfTooManyRecordsIsCut()
    {
        QList<TimerConfig> many;
        // Ids and names count from 0, so with a limit of 1000 the kept records are C0 to C999 and
        // the first one refused is C1000.
        for (int i = 0; i < maxRecords + 3; ++i) {
            many.append(sample(QString::number(i), QStringLiteral("C%1").arg(i)));
        }
        const Plan plan = planOf(exportFile(many));
        QCOMPARE(plan.incoming.size(), maxRecords);
        QCOMPARE(plan.refused.size(), 3);
        // Records past the limit are refused one by one with their names, and the file as a whole
        // is still accepted.
        QCOMPARE(plan.refused[0].reason, Reason::tooMany);
        QCOMPARE(plan.refused[0].name, QStringLiteral("C1000"));
    }

    // The import is stored in one write, beside what was there.
    void importsAreStoredInOneWrite()
    {
        // The repository works on the memory store, and waitFor() runs the event loop until the
        // write has finished, so the record is in place before the import starts.
        auto store = std::make_shared<MemoryPreferencesStore>();
        ConfigRepository repository(store);
        const TimerConfig mine = sample(QStringLiteral("mine"), QStringLiteral("Mine"));
        QCOMPARE(QCoro::waitFor(repository.save(mine)), PreferencesStore::WriteStatus::ok);

        const Plan plan = planOf(exportFile({sample("a", "A"), sample("b", "B")}), {mine});
        int calls = 0;
        // update() hands over the list as stored at that moment and writes what the callback
        // returns, so apply() merges into current data and not into the list the plan was made
        // from. Capturing by reference is fine here because waitFor() does not return before the
        // task is done.
        QCOMPARE(QCoro::waitFor(repository.update([&](const QList<TimerConfig> &stored) {
                     ++calls;
                     return apply(plan, stored, false);
                 })),
                 PreferencesStore::WriteStatus::ok);
        QCOMPARE(calls, 1);
        const QList<TimerConfig> now = repository.loadAll();
        QCOMPARE(now.size(), 3);
        QCOMPARE(now[0], mine);
        QCOMPARE(now[2].name, QStringLiteral("B"));
    }
};

// Covers how names are picked out of text and CSV, how the encoding is recognised, and what is
// refused or cut. The csv column of a row selects the format, since the same bytes can read
// differently in the two.
class TestRunningOrderFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void names_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("csv");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("encoding");
        const QStringList three{QStringLiteral("Team Alpha"), QStringLiteral("Team Beta"),
                                QStringLiteral("Gamma")};
        // Covers LF and CRLF endings in one file, an empty line that must not become a name, and
        // spaces around a name.
        QTest::newRow("lines") << QByteArray("Team Alpha\nTeam Beta\r\n\n  Gamma  \n") << false
                               << three << "UTF-8";
        QTest::newRow("lines, old Mac endings")
            << QByteArray("Team Alpha\rTeam Beta\rGamma") << false << three << "UTF-8";
        // The three BOM bytes must not end up in front of the first name.
        QTest::newRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBF"
                                                      "Team Alpha\nTeam Beta\nGamma")
                                        << true << three << "UTF-8";
        // The header row and the number column are dropped, and cells after the team are ignored,
        // whether empty or filled.
        QTest::newRow("numbered CSV with a header")
            << QByteArray("No.,Team,Pitch\n1,Team Alpha,Robots\n2,Team Beta,\n3,Gamma,x\n") << true
            << three << "UTF-8";
        // Inside quotes a comma belongs to the name, a doubled quote stands for one, and a line
        // break becomes a space. The cell x after the first name is ignored.
        QTest::newRow("quoted cells")
            << QByteArray("\"Alpha, Inc.\",x\n\"The \"\"Beta\"\" team\"\n\"Two\nlines\"\n") << true
            << QStringList{QStringLiteral("Alpha, Inc."), QStringLiteral("The \"Beta\" team"),
                           QStringLiteral("Two lines")}
            << "UTF-8";
        QTest::newRow("semicolons")
            << QByteArray("1;Team Alpha\n2;Team Beta\n3;Gamma") << true << three << "UTF-8";
        // A number followed by a dot and a tab is taken off even in a plain text file.
        QTest::newRow("tabs in text")
            << QByteArray("1.\tTeam Alpha\n2.\tTeam Beta\n3.\tGamma") << false << three << "UTF-8";
        QTest::newRow("a comma in a text file is part of the name")
            << QByteArray("Alpha, Inc.\n") << false << QStringList{QStringLiteral("Alpha, Inc.")}
            << "UTF-8";
        // チーム,髙橋 and ① in code page 932, with half-width katakana ｶﾅ.
        QTest::newRow("Shift_JIS")
            << QByteArray("1,\x83\x60\x81\x5B\x83\x80\r\n2,\xEE\xE0\r\n3,\x87\x40\xB6\xC5\r\n")
            << true
            << QStringList{QStringLiteral("チーム"), QStringLiteral("髙"), QStringLiteral("①ｶﾅ")}
            << "Shift_JIS";
        // The length is given because the text contains zero bytes, at which the constructor would
        // otherwise stop: 2 bytes of BOM plus 7 units of 2 bytes make 16. FF FE marks
        // little-endian order.
        QTest::newRow("UTF-16 with BOM")
            << QByteArray("\xFF\xFEO\0n\0e\0\n\0T\0w\0o\0", 16) << false
            << QStringList{QStringLiteral("One"), QStringLiteral("Two")} << "UTF-16";
    }

    void names()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, csv);
        QFETCH(QStringList, names);
        QFETCH(QString, encoding);
        const auto result = RunningOrderFile::read(bytes, csv ? RunningOrderFile::Format::csv
                                                              : RunningOrderFile::Format::text);
        QVERIFY(std::holds_alternative<RunningOrderFile::Names>(result));
        const auto &read = std::get<RunningOrderFile::Names>(result);
        QCOMPARE(read.names, names);
        QCOMPARE(read.encoding, encoding);
    }

    void refusedFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<RunningOrderFile::Error>("error");
        QTest::newRow("empty") << QByteArray() << RunningOrderFile::Error::noNames;
        // Numbers are treated as numbering and empty cells as nothing, so no row leaves a name
        // behind.
        QTest::newRow("only numbers and blanks")
            << QByteArray("1\n2\n  \n,,,\n") << RunningOrderFile::Error::noNames;
        QTest::newRow("neither UTF-8 nor Shift_JIS")
            << QByteArray("Team \x80\xFF") << RunningOrderFile::Error::unknownEncoding;
        // The BOM settles the encoding as UTF-8, and C3 opens a two-byte sequence whose second
        // byte is missing.
        QTest::newRow("broken after a UTF-8 BOM")
            << QByteArray("\xEF\xBB\xBFTeam \xC3") << RunningOrderFile::Error::unknownEncoding;
        // In Shift_JIS, 83 needs a second byte; in UTF-8 it cannot start a character. Both
        // readings therefore fail.
        QTest::newRow("lead byte at the end")
            << QByteArray("Team \x83") << RunningOrderFile::Error::unknownEncoding;
        QTest::newRow("huge") << QByteArray(RunningOrderFile::maxFileBytes + 1, 'a')
                              << RunningOrderFile::Error::tooLarge;
        // Each line break is a row to split: a megabyte of them is no list of names.
        QTest::newRow("a megabyte of line breaks")
            << QByteArray(1024 * 1024, '\n') << RunningOrderFile::Error::tooLarge;
    }

    void refusedFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(RunningOrderFile::Error, error);
        // Each refusal row is read as CSV, so the blank and number rows go through the splitting
        // into cells as well.
        const auto result = RunningOrderFile::read(bytes, RunningOrderFile::Format::csv);
        QVERIFY(std::holds_alternative<RunningOrderFile::Error>(result));
        QCOMPARE(std::get<RunningOrderFile::Error>(result), error);
    }

    // The largest running order a person makes still comes in whole: a numbered CSV of 1000 of
    // the longest Japanese names with a column beside them, in UTF-8 and in UTF-16.
    void aFullRunningOrderComesIn()
    {
        QStringList names;
        QString csv = QStringLiteral("No.,Team,Pitch\r\n");
        for (int i = 1; i <= TimerConfig::maxPresenters; ++i) {
            names << QStringLiteral("チーム%1")
                         .arg(i)
                         .leftJustified(int(TimerConfig::maxPresenterNameUnits), u'名');
            csv += QStringLiteral("%1,%2,Robots\r\n").arg(i).arg(names.constLast());
        }
        // The BOM announces little-endian units, and the string's units are then appended in the
        // machine's own byte order, so the two agree on a little-endian machine. The size is
        // doubled because QString counts 16-bit units, not bytes.
        QByteArray utf16("\xFF\xFE");
        utf16 += QByteArrayView(reinterpret_cast<const char *>(csv.utf16()), csv.size() * 2);
        for (const QByteArray &bytes : {csv.toUtf8(), utf16}) {
            const auto read = RunningOrderFile::read(bytes, RunningOrderFile::Format::csv);
            QVERIFY(std::holds_alternative<RunningOrderFile::Names>(read));
            QCOMPARE(std::get<RunningOrderFile::Names>(read).names, names);
        }
    }

    void longListsAndNamesAreCutAndCounted()
    {
        QByteArray bytes;
        for (int i = 1; i <= 1005; ++i) {
            bytes += "Team " + QByteArray::number(i) + (i == 2 ? QByteArray(70, 'x') : "") + "\n";
        }
        const auto read = std::get<RunningOrderFile::Names>(
            RunningOrderFile::read(bytes, RunningOrderFile::Format::text));
        QCOMPARE(read.names.size(), TimerConfig::maxPresenters);
        // Names beyond the limit are dropped but counted: 1005 lines less 1000 kept. The shortened
        // name keeps its place at index 1, cut to exactly the limit.
        QCOMPARE(read.overLimit, 5);
        QCOMPARE(read.shortened, 1);
        QCOMPARE(read.names[1].size(), TimerConfig::maxPresenterNameUnits);
        QCOMPARE(read.names.last(), QStringLiteral("Team 1000"));
    }
};

int main(int argc, char *argv[])
{
    // Waiting on coroutines needs an event loop, so the application object must exist before the
    // tests run.
    QCoreApplication app(argc, argv);
    TestConfigTransfer transfer;
    TestRunningOrderFile runningOrder;
    // The operator is | and not ||, which would skip the second class after a failure in the
    // first. The exit code is nonzero if either class had failures.
    return QTest::qExec(&transfer, argc, argv) | QTest::qExec(&runningOrder, argc, argv);
}

#include "tst_config_transfer.moc"
