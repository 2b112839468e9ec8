/*
 * Writes a timer session to a file while it runs, one JSON object per line, and reads such files
 * back into a SessionRecord. SessionRecordWriter turns the signals of a TimerController into lines
 * timed in milliseconds since the start. SessionRecordFile::read passes the bytes to parse, which
 * gives each line to writtenCue or apply. Lines are only added at the end, so a record that was
 * cut short still yields what came before, and lines that make no sense are counted in
 * unreadableLines without ending the read. The names written by the writing half must match those
 * the reading half looks for.
 */
#include "session_record.h"

#include "core/clock.h"
#include "core/phase_sequence_builder.h"
#include "core/timer_controller.h"
#include "platform/logging.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QUuid>

#include <cerrno>
#include <cstring>
#include <string_view>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

constexpr int formatVersion = 1;

// These words are part of the file format: changing one makes cueFromName refuse the cues of
// records already written. The alarm case leaves the switch so that the function has a return on
// every path.
QString cueName(SoundEvent event)
{
    switch (event) {
    case SoundEvent::warning:
        return QStringLiteral("warning");
    case SoundEvent::tick:
        return QStringLiteral("tick");
    case SoundEvent::alarm:
        break;
    }
    return QStringLiteral("alarm");
}

// The reverse of cueName. An unknown word gives nothing and not a default cue, so that apply can
// count the line as unreadable.
std::optional<SoundEvent> cueFromName(const QString &name)
{
    if (name == u"warning") {
        return SoundEvent::warning;
    }
    if (name == u"tick") {
        return SoundEvent::tick;
    }
    if (name == u"alarm") {
        return SoundEvent::alarm;
    }
    return std::nullopt;
}

// The "kind" selects the phase type again in phaseFromJson, so a new phase type needs a branch in
// both functions and in withinConfiguration.
QJsonObject phaseToJson(const TimerPhase &phase)
{
    return std::visit(
        [](const auto &p) -> QJsonObject {
            using T = std::decay_t<decltype(p)>;
            if constexpr (std::is_same_v<T, AppealPhase>) {
                return {{QStringLiteral("kind"), QStringLiteral("appeal")},
                        {QStringLiteral("appealer"), p.appealerIndex},
                        {QStringLiteral("tables"), p.tableSize}};
            } else if constexpr (std::is_same_v<T, QuestionSharedPhase>) {
                return {{QStringLiteral("kind"), QStringLiteral("questions")},
                        {QStringLiteral("appealer"), p.appealerIndex},
                        {QStringLiteral("tables"), p.tableSize}};
            } else if constexpr (std::is_same_v<T, QuestionIndividualPhase>) {
                return {{QStringLiteral("kind"), QStringLiteral("question")},
                        {QStringLiteral("appealer"), p.appealerIndex},
                        {QStringLiteral("tables"), p.tableSize},
                        {QStringLiteral("questioner"), p.questionerIndex},
                        {QStringLiteral("questioners"), p.questionerCount}};
            } else if constexpr (std::is_same_v<T, QuestionerBufferPhase>) {
                // The key "questioner" holds nextQuestionerIndex here, and in the "pause" kind
                // "appealer" holds nextAppealerIndex, so the reader needs only one key for each
                // sort of index.
                return {{QStringLiteral("kind"), QStringLiteral("questionerPause")},
                        {QStringLiteral("questioner"), p.nextQuestionerIndex},
                        {QStringLiteral("questioners"), p.questionerCount}};
            } else if constexpr (std::is_same_v<T, BufferPhase>) {
                return {{QStringLiteral("kind"), QStringLiteral("pause")},
                        {QStringLiteral("appealer"), p.nextAppealerIndex}};
            } else {
                return {{QStringLiteral("kind"), QStringLiteral("finished")}};
            }
        },
        phase);
}

std::optional<TimerPhase> phaseFromJson(const QJsonObject &json)
{
    const QString kind = json.value(u"kind").toString();
    // A missing or non-numeric index becomes -1 and is refused together with real negative ones,
    // while 0 is a valid first index. Missing counts become 0 and do not refuse the line.
    // {"kind":"appeal"} gives nothing; with "appealer":0 it gives an AppealPhase with a table size
    // of 0.
    const int appealer = json.value(u"appealer").toInt(-1);
    const int tables = json.value(u"tables").toInt();
    const int questioner = json.value(u"questioner").toInt(-1);
    const int questioners = json.value(u"questioners").toInt();
    if (kind == u"appeal" && appealer >= 0) {
        return AppealPhase{appealer, tables};
    }
    if (kind == u"questions" && appealer >= 0) {
        return QuestionSharedPhase{appealer, tables};
    }
    if (kind == u"question" && appealer >= 0 && questioner >= 0) {
        return QuestionIndividualPhase{appealer, tables, questioner, questioners};
    }
    if (kind == u"questionerPause" && questioner >= 0) {
        return QuestionerBufferPhase{questioner, questioners};
    }
    if (kind == u"pause" && appealer >= 0) {
        return BufferPhase{appealer};
    }
    return std::nullopt;
}

// Whether a phase line names only presenters, questioners and a place in the session that the
// record's configuration has. The report sizes its rows by these numbers; without a configuration
// it keeps a row per presenter named, so there is nothing to hold them against.
bool withinConfiguration(const SessionRecord &record, qint64 index, const TimerPhase &phase)
{
    if (!record.config) {
        return true;
    }
    const TimerConfig &config = *record.config;
    // Indexes start at 0, so a sequence of 5 phases allows 0 to 4. The index came through msValue
    // and cannot be negative.
    if (index >= PhaseSequence(config).size()) {
        return false;
    }
    // A negative count is treated as 0, so no index fits it.
    const int tables = std::max(0, config.tableSize);
    // Only the individual mode has numbered questioners; in another mode the limit is 0 and a
    // phase that names one is refused.
    const int questioners =
        config.questionMode == QuestionMode::individual ? std::max(0, config.questionerCount) : 0;
    return std::visit(
        [&](const auto &p) {
            using T = std::decay_t<decltype(p)>;
            if constexpr (std::is_same_v<T, QuestionIndividualPhase>) {
                return p.appealerIndex < tables && p.questionerIndex < questioners;
            } else if constexpr (std::is_same_v<T, AppealPhase> ||
                                 std::is_same_v<T, QuestionSharedPhase>) {
                return p.appealerIndex < tables;
            } else if constexpr (std::is_same_v<T, QuestionerBufferPhase>) {
                return p.nextQuestionerIndex < questioners;
            } else if constexpr (std::is_same_v<T, BufferPhase>) {
                return p.nextAppealerIndex < tables;
            } else {
                return true;
            }
        },
        phase);
}

// A whole number of milliseconds, or nothing for anything else (a string, a fraction, a NaN).
std::optional<qint64> msValue(const QJsonObject &json, QStringView key)
{
    const QJsonValue value = json.value(key);
    if (!value.isDouble()) {
        return std::nullopt;
    }
    const double number = value.toDouble();
    // The range test is written as a negation so that a NaN fails it, and it must come before the
    // cast, which is undefined for a double that does not fit. Whole numbers below 1e15 are exact
    // in a double. 12.5 becomes 12, differs from it and gives nothing.
    if (!(number >= 0 && number < 1e15) || number != double(qint64(number))) {
        return std::nullopt;
    }
    return qint64(number);
}

// The cue lines as the writer puts them ({"cue":"tick","event":"cue","t":1234}), the bulk of a
// record, read without a JSON parser; anything else goes through the parser.
std::optional<RecordedCue> writtenCue(std::string_view line)
{
    // QJsonObject keeps its keys sorted, so the compact text has cue, event and t in this order
    // whatever order the writer lists them in. If a key is added to the cue line, these patterns
    // stop matching and each cue takes the slower way through the parser.
    constexpr std::string_view head = R"({"cue":")";
    constexpr std::string_view middle = R"(","event":"cue","t":)";
    if (!line.starts_with(head) || !line.ends_with('}')) {
        return std::nullopt;
    }
    // With the head and the closing brace gone, the example line is tick","event":"cue","t":1234.
    // The quote is then at 4, the name is what stands before it, and the digits begin after
    // `middle`.
    line.remove_prefix(head.size());
    line.remove_suffix(1);
    const size_t quote = line.find('"');
    if (quote == std::string_view::npos || line.substr(quote).substr(0, middle.size()) != middle) {
        return std::nullopt;
    }
    const std::optional<SoundEvent> event =
        cueFromName(QString::fromLatin1(line.data(), qsizetype(quote)));
    const std::string_view digits = line.substr(quote + middle.size());
    // Up to 15 digits keep t below 1e15, the same limit as in msValue, so the sum below cannot
    // overflow. A leading zero is not valid JSON; such a line is left to the parser, which refuses
    // it.
    if (!event || digits.empty() || digits.size() > 15 ||
        (digits.size() > 1 && digits.front() == '0')) {
        return std::nullopt;
    }
    qint64 t = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        t = t * 10 + (c - '0');
    }
    return RecordedCue{*event, t};
}

// Applies one line to the record; false when the line is not a whole, sensible event.
bool apply(SessionRecord &record, const QJsonObject &line, bool first)
{
    const QString event = line.value(u"event").toString();
    if (event == u"session") {
        // A session line counts only at the top. A later one would replace the configuration that
        // the phases before it were checked against.
        if (!first) {
            return false;
        }
        QString error;
        record.config = TimerConfig::fromJson(line.value(u"config").toObject(), &error);
        record.start = QDateTime::fromString(line.value(u"start").toString(), Qt::ISODateWithMs);
        // A configuration with an unreadable start is dropped too, and the lines after it are then
        // read without the limits of withinConfiguration.
        if (!record.config || !record.start.isValid()) {
            record.config.reset();
            return false;
        }
        return true;
    }
    // Every event except "session" needs a time, even one that is not known here.
    const std::optional<qint64> t = msValue(line, u"t");
    if (!t) {
        return false;
    }
    // Read for all events but required only by phase, end and pause; a cue line has no index.
    const std::optional<qint64> index = msValue(line, u"index");
    if (event == u"phase") {
        const std::optional<TimerPhase> phase = phaseFromJson(line.value(u"phase").toObject());
        const std::optional<qint64> planned = msValue(line, u"planned");
        // msValue lets through values up to 1e15, so the planned time is held to the range of int
        // before the cast below. withinConfiguration comes last because it needs both the index
        // and the phase to be there.
        if (!phase || !index || !planned || *planned > std::numeric_limits<int>::max() ||
            !withinConfiguration(record, *index, *phase)) {
            return false;
        }
        record.phases.append({*index, *phase, int(*planned), *t, std::nullopt, false});
        return true;
    }
    if (event == u"end") {
        if (!index) {
            return false;
        }
        // Searched from the back, so that when an index was started more than once the latest
        // start still open is closed. An end without an open phase is refused.
        for (auto it = record.phases.rbegin(); it != record.phases.rend(); ++it) {
            if (it->index == *index && !it->endMs) {
                // An end before its start is moved to the start, so a length is never negative: a
                // start of 5000 with an end of 4000 ends at 5000.
                it->endMs = std::max(*t, it->startMs);
                it->skipped = line.value(u"skipped").toBool();
                return true;
            }
        }
        return false;
    }
    if (event == u"pause") {
        if (!index || (record.config && *index >= PhaseSequence(*record.config).size())) {
            return false;
        }
        record.pauses.append({*index, *t, std::nullopt});
        return true;
    }
    if (event == u"resume") {
        // A resume closes the last pause. With no pause, or one already closed, there is nothing
        // to close and the line is refused.
        if (record.pauses.isEmpty() || record.pauses.last().endMs) {
            return false;
        }
        record.pauses.last().endMs = std::max(*t, record.pauses.last().startMs);
        return true;
    }
    if (event == u"cue") {
        const std::optional<SoundEvent> cue = cueFromName(line.value(u"cue").toString());
        if (!cue) {
            return false;
        }
        record.cues.append({*cue, *t});
        return true;
    }
    if (event == u"finished") {
        record.finishedMs = *t;
        return true;
    }
    if (event == u"left") {
        record.leftMs = *t;
        return true;
    }
    // An event of a later version: whole, but nothing this version shows.
    return true;
}

} // namespace

QString sessionsRootDir()
{
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Qt returns an empty string when it cannot determine the location.
    if (documents.isEmpty()) {
        documents = QDir::homePath() + QStringLiteral("/Documents");
    }
    return documents + QStringLiteral("/quorvanta/sessions");
}

// The latest time found in the record; phases and pauses still open count by their start. A phase
// from 0 to 60000, an open pause from 70000 and a last cue at 65000 give 70000, and an empty
// record gives 0.
qint64 SessionRecord::lastKnownMs() const
{
    qint64 last = 0;
    for (const RecordedPhase &phase : phases) {
        last = std::max(last, phase.endMs.value_or(phase.startMs));
    }
    for (const RecordedPause &pause : pauses) {
        last = std::max(last, pause.endMs.value_or(pause.startMs));
    }
    // The last cue stands for all of them, because the writer adds cues as they happen.
    if (!cues.isEmpty()) {
        last = std::max(last, cues.last().atMs);
    }
    return std::max({last, finishedMs.value_or(0), leftMs.value_or(0)});
}

SessionRecord SessionRecordFile::parse(const QByteArray &content, const QString &path)
{
    SessionRecord record;
    record.path = path;
    qsizetype from = 0;
    bool first = true;
    while (from < content.size()) {
        qsizetype to = content.indexOf('\n', from);
        // A last line without its newline was cut off mid-write, even when it parses.
        const bool whole = to >= 0;
        if (!whole) {
            to = content.size();
        }
        // Trimming also removes a carriage return, so a file saved with CRLF line ends reads the
        // same.
        const QByteArray line = content.sliced(from, to - from).trimmed();
        // After a last line without a newline this is one past the size, which ends the loop.
        from = to + 1;
        if (line.isEmpty()) {
            continue;
        }
        // The short way skips the statement that clears `first`, so the first line must not take
        // it. A cut-off line is kept out as well, so that it gets counted below.
        if (whole && !first) {
            if (const std::optional<RecordedCue> cue =
                    writtenCue(std::string_view(line.constData(), size_t(line.size())))) {
                record.cues.append(*cue);
                continue;
            }
        }
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(line, &error);
        // `whole` is tested before apply is called, so a cut-off line is counted but changes
        // nothing in the record.
        if (!whole || !document.isObject() || !apply(record, document.object(), first)) {
            ++record.unreadableLines;
        }
        // Blank lines do not get this far, so a session line after some blank ones still counts as
        // the first.
        first = false;
    }
    return record;
}

SessionRecord SessionRecordFile::read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcReports) << "cannot read the session record" << path << file.errorString();
        SessionRecord record;
        record.path = path;
        // One unreadable line sets a file that could not be opened apart from an empty record.
        record.unreadableLines = 1;
        return record;
    }
    // The size a regular file says it has first; a file that grows meanwhile, or one that is no
    // regular file, is stopped at one byte past the limit.
    QByteArray content;
    if (file.size() <= maxBytes) {
        content = file.read(maxBytes + 1);
        // One byte more than the limit was asked for: getting it shows that the file is too large,
        // while a file of exactly maxBytes is still parsed.
        if (content.size() <= maxBytes) {
            return parse(content, path);
        }
    }
    qCWarning(lcReports) << "the session record" << path << "is larger than" << maxBytes
                         << "bytes; only its first line is read";
    // The session's own line still gives the list its title and start.
    constexpr qint64 maxFirstLine = 1024 * 1024;
    QByteArray first = content.left(maxFirstLine);
    // The content is empty when the size alone ruled the file out, and the start has yet to be
    // read. Otherwise the bytes read above already hold it, with no need to seek.
    if (content.isEmpty() && file.seek(0)) {
        first = file.read(maxFirstLine);
    }
    const qsizetype end = first.indexOf('\n');
    // The newline is passed along, since parse would count the line as cut off without it. If
    // there is none within the first megabyte, an empty text is parsed and the record has only its
    // path.
    SessionRecord record = parse(end < 0 ? QByteArray() : first.first(end + 1), path);
    record.tooLarge = true;
    return record;
}

SessionRecordWriter::SessionRecordWriter(TimerController *controller, QString folder)
    : m_controller(controller)
    , m_folder(std::move(folder))
{
    // The handlers capture `this` but their context is the controller, so Qt does not cut them
    // when the writer goes. Each connection is kept for the destructor to do so; a new handler has
    // to be added to the list too.
    m_connections << QObject::connect(controller, &TimerController::sessionStarted, controller,
                                      [this](qint64 at) { onStarted(at); });
    m_connections << QObject::connect(
        controller, &TimerController::phaseStarted, controller, [this](qint64 index, qint64 at) {
            const PhaseEntry &entry = m_controller->phases().at(index);
            append({{QStringLiteral("event"), QStringLiteral("phase")},
                    {QStringLiteral("index"), index},
                    {QStringLiteral("phase"), phaseToJson(entry.phase)},
                    {QStringLiteral("planned"), entry.seconds},
                    {QStringLiteral("t"), msSinceStart(at)}},
                   true);
        });
    m_connections << QObject::connect(
        controller, &TimerController::phaseEnded, controller,
        [this](qint64 index, qint64 at, bool skipped) {
            // Skipped while paused: the pause ends with its phase.
            if (m_pausedPhase) {
                // The resume goes in before the end line. It needs no sync of its own, since the
                // end line right after it is synced and takes both to the disk.
                append({{QStringLiteral("event"), QStringLiteral("resume")},
                        {QStringLiteral("index"), *m_pausedPhase},
                        {QStringLiteral("t"), msSinceStart(at)}},
                       false);
                // Without this reset the end of the next phase would write a second resume, which
                // apply refuses.
                m_pausedPhase.reset();
            }
            append({{QStringLiteral("event"), QStringLiteral("end")},
                    {QStringLiteral("index"), index},
                    {QStringLiteral("t"), msSinceStart(at)},
                    {QStringLiteral("skipped"), skipped}},
                   true);
        });
    m_connections << QObject::connect(
        controller, &TimerController::phasePaused, controller, [this](qint64 index, qint64 at) {
            m_pausedPhase = index;
            append({{QStringLiteral("event"), QStringLiteral("pause")},
                    {QStringLiteral("index"), index},
                    {QStringLiteral("t"), msSinceStart(at)}},
                   true);
        });
    m_connections << QObject::connect(
        controller, &TimerController::phaseResumed, controller, [this](qint64 index, qint64 at) {
            m_pausedPhase.reset();
            append({{QStringLiteral("event"), QStringLiteral("resume")},
                    {QStringLiteral("index"), index},
                    {QStringLiteral("t"), msSinceStart(at)}},
                   true);
        });
    m_connections << QObject::connect(controller, &TimerController::cueRaised, controller,
                                      [this](SoundEvent event, qint64 at) {
                                          // Not synced: cues are the bulk of a record and may wait
                                          // in the buffer for the next synced line. A crash before
                                          // then can lose them.
                                          append({{QStringLiteral("event"), QStringLiteral("cue")},
                                                  {QStringLiteral("cue"), cueName(event)},
                                                  {QStringLiteral("t"), msSinceStart(at)}},
                                                 false);
                                      });
    m_connections << QObject::connect(
        controller, &TimerController::sessionFinished, controller, [this](qint64 at) {
            // Tells the destructor that the session ran to its end, so that it adds no "left"
            // line.
            m_ended = true;
            append({{QStringLiteral("event"), QStringLiteral("finished")},
                    {QStringLiteral("t"), msSinceStart(at)}},
                   true);
        });
}

SessionRecordWriter::~SessionRecordWriter()
{
    // Disconnected before anything else, so that no signal can add a line while the writer is
    // being destroyed.
    for (const QMetaObject::Connection &connection : std::as_const(m_connections)) {
        QObject::disconnect(connection);
    }
    // Whoever set the handler is going too.
    m_onFailure = nullptr;
    // The time of leaving comes from the controller's clock, so the line is written only while the
    // controller still exists. A session that never started has no open file and gets none.
    if (m_file.isOpen() && !m_ended && m_controller) {
        // The screen was left during the session.
        append({{QStringLiteral("event"), QStringLiteral("left")},
                {QStringLiteral("t"), msSinceStart(m_controller->clock()->nowMicros())}},
               true);
    }
}

qint64 SessionRecordWriter::msSinceStart(qint64 atMicros) const
{
    // Times before the start become 0, because msValue refuses negative ones. With a start at
    // 1000000 µs, an event at 3500900 µs gives 2500 ms; the rest is cut off.
    return std::max<qint64>(0, (atMicros - m_startMicros) / 1000);
}

void SessionRecordWriter::onStarted(qint64 atMicros)
{
    // One writer makes one file: a second start is ignored while the file is open, and so is each
    // start after a failure.
    if (m_file.isOpen() || m_failed) {
        return;
    }
    // Set before the first append, because msSinceStart measures from it.
    m_startMicros = atMicros;
    // The times given by the controller are taken as microseconds since the Unix epoch, so they
    // must come from a clock of that kind.
    const QDateTime start = QDateTime::fromMSecsSinceEpoch(atMicros / 1000);
    if (!QDir().mkpath(m_folder)) {
        fail(QStringLiteral("cannot create the session records' folder ") + m_folder);
        return;
    }
    // Local time first, so that the names sort by start; the suffix keeps two starts within one
    // second apart.
    const QString name = start.toString(QStringLiteral("yyyyMMdd-HHmmss-zzz")) + u'-' +
                         QUuid::createUuid().toString(QUuid::Id128).left(6) +
                         SessionRecordFile::suffix;
    m_file.setFileName(QDir(m_folder).filePath(name));
    // NewOnly makes the open fail when the name is already taken, so an existing record is not
    // written to.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::NewOnly)) {
        fail(QStringLiteral("cannot create the session record"));
        return;
    }
    // This has to be the first line, as apply refuses it anywhere else. The start is written with
    // its offset from UTC, such as +02:00; Qt leaves the offset out for a plain local time, and a
    // reader in another time zone would get another moment.
    append({{QStringLiteral("event"), QStringLiteral("session")},
            {QStringLiteral("version"), formatVersion},
            {QStringLiteral("start"),
             start.toOffsetFromUtc(start.offsetFromUtc()).toString(Qt::ISODateWithMs)},
            {QStringLiteral("config"), m_controller->config().toJson()}},
           true);
}

// Without an open file, or after a failure, this does nothing, so the handlers need no test of
// their own. `sync` asks for the line, and those still in the buffer before it, to be put on the
// disk now.
void SessionRecordWriter::append(const QJsonObject &line, bool sync)
{
    if (!m_file.isOpen() || m_failed) {
        return;
    }
    // Compact output has no line breaks, and those within strings are escaped, so the newline
    // added here is the only one and parse can split on it.
    const QByteArray bytes = QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n';
    if (m_file.write(bytes) != bytes.size()) {
        fail(QStringLiteral("cannot write the session record"));
        return;
    }
    if (!sync) {
        return;
    }
    // The lines go out of our buffer only here, so a full disk is noticed here; fsync then says
    // whether the system could put them on the disk.
    if (!m_file.flush()) {
        fail(QStringLiteral("cannot write the session record"));
        return;
    }
#ifdef Q_OS_WIN
    const bool synced = _commit(m_file.handle()) == 0;
#else
    const bool synced = ::fsync(m_file.handle()) == 0;
#endif
    if (!synced) {
        // errno is taken at once, before a later call can change it.
        const int error = errno;
        fail(QStringLiteral("cannot save the session record to the disk: ") +
             QString::fromLocal8Bit(std::strerror(error)));
    }
}

// Stops the writer for good: append and onStarted both return early once m_failed is set, so the
// handler is called at most once.
void SessionRecordWriter::fail(const QString &what)
{
    // Logged before the file is closed, since closing can clear the error text.
    qCWarning(lcReports).noquote() << what << m_file.fileName() << m_file.errorString();
    m_failed = true;
    // No more lines: one after a partly written one would join it. The lines before stay as
    // they are; the file is only closed.
    if (m_file.isOpen()) {
        m_file.close();
    }
    // Called last, when the file is closed and m_failed is set, so that the handler finds the
    // writer in its final state.
    if (m_onFailure) {
        m_onFailure();
    }
}

const Provider<QString> sessionsFolderProvider("sessionsFolderProvider", [](ProviderContainer &) {
    return std::make_shared<QString>(sessionsRootDir());
});
