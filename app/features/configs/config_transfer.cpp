/*
 * Turns configurations into a JSON file and turns such a file back into changes to the stored
 * list. Export builds the text with exportFile() and saves it with writeFile(). Import runs in two
 * steps: plan() parses the bytes and sorts the records into incoming and refused ones without
 * touching the stored list, then apply() builds a new list from that plan. The two steps are
 * joined by what plan() leaves in each Incoming, namely its kind, its new id and the name of the
 * stored configuration it clashes with, so apply() makes no checks of its own on the contents.
 */
#include "features/configs/config_transfer.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QSaveFile>
#include <QSet>
#include <QUuid>

namespace ConfigTransfer {

namespace {

// The key a reading error of TimerConfig::fromJson names: its messages begin with it, quoted.
QString keyOf(const QString &error)
{
    // For a message starting with "name" in quotes, open is 0 and close is 5, so four characters
    // from position 1 are returned. Without a pair of quotes the result is empty, and the refusal
    // then carries no field.
    const qsizetype open = error.indexOf(u'"');
    const qsizetype close = open < 0 ? -1 : error.indexOf(u'"', open + 1);
    return close < 0 ? QString() : error.mid(open + 1, close - open - 1);
}

// Blank ids fail, as do ids over the limit: 100 units pass, 101 do not. Format characters count as
// well as control ones, because an id holding a zero-width space would look the same as one
// without it.
bool usableId(const QString &id)
{
    if (id.trimmed().isEmpty() || id.size() > maxIdUnits) {
        return false;
    }
    return std::none_of(id.begin(), id.end(), [](QChar c) {
        return c.category() == QChar::Other_Control || c.category() == QChar::Other_Format;
    });
}

// The caller has to insert the result into `taken` itself, or a later call could not rule it out.
QString freshId(const QSet<QString> &taken)
{
    QString id;
    do {
        id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    } while (taken.contains(id));
    return id;
}

} // namespace

QByteArray exportFile(const QList<TimerConfig> &configs)
{
    QJsonArray records;
    for (const TimerConfig &config : configs) {
        records.append(config.toJson());
    }
    // QJsonObject keeps its keys sorted, so the file does not follow the order written here;
    // plan() looks each key up by name and does not depend on it. An empty list still gives a file
    // that plan() accepts, with nothing incoming.
    const QJsonObject file{
        {QStringLiteral("format"), QString(formatName)},
        {QStringLiteral("version"), formatVersion},
        {QStringLiteral("configurations"), records},
    };
    return QJsonDocument(file).toJson(QJsonDocument::Indented);
}

qsizetype Plan::changes() const
{
    // Zero means apply() would return the stored list as it is.
    return std::count_if(incoming.begin(), incoming.end(),
                         [](const Incoming &in) { return in.kind != Incoming::Kind::unchanged; });
}

QByteArray readFile(const QString &path, qsizetype maxBytes, ReadError *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = ReadError::unreadable;
        return {};
    }
    // Read one byte more than allowed, so a file that grows while it is read is caught too.
    const QByteArray bytes = file.read(maxBytes + 1);
    // The size is tested before the error state, so an oversized read is reported as tooLarge. An
    // empty file is not an error here: it gives empty bytes with ReadError::none, and plan() then
    // answers notJson.
    if (bytes.size() > maxBytes) {
        *error = ReadError::tooLarge;
        return {};
    }
    *error = file.error() == QFileDevice::NoError ? ReadError::none : ReadError::unreadable;
    return *error == ReadError::none ? bytes : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    // The steps stop at the first failure. Without commit() the QSaveFile drops its temporary file
    // when it goes out of scope, and the old file stays.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

qsizetype Plan::clashes() const
{
    // Records renewed for an unusable or repeated id carry no clashesWith and are not counted,
    // since the replace choice has no effect on them.
    return std::count_if(incoming.begin(), incoming.end(),
                         [](const Incoming &in) { return in.clashesWith.has_value(); });
}

std::optional<QString> outOfRangeField(const TimerConfig &config)
{
    if (config.name.trimmed().isEmpty()) {
        return QStringLiteral("name");
    }
    const auto outside = [](int value, int minimum, int maximum) {
        return value < minimum || value > maximum;
    };
    const bool individual = config.questionMode == QuestionMode::individual;
    const bool shared = config.questionMode == QuestionMode::shared;
    // A row is tested only when its field matters: the questioner fields in individual mode, the
    // shared time in shared mode, the table size when there is no running order to set it. Buffers
    // may be 0, other values start at 1. The row order decides which field is reported when
    // several are out of range.
    const struct {
        const char *key;
        bool checked;
        int value;
        int minimum;
        int maximum;
    } fields[] = {
        {"tableSize", config.presenters.isEmpty(), config.tableSize, 1, TimerConfig::maxCount},
        {"appealTimeSec", true, config.appealTimeSec, 1, TimerConfig::maxSeconds},
        {"questionerCount", individual, config.questionerCount, 1, TimerConfig::maxCount},
        {"timePerQuestionerSec", individual, config.timePerQuestionerSec, 1,
         TimerConfig::maxSeconds},
        {"questionerBufferTimeSec", individual, config.questionerBufferTimeSec, 0,
         TimerConfig::maxSeconds},
        {"sharedQuestionTimeSec", shared, config.sharedQuestionTimeSec, 1, TimerConfig::maxSeconds},
        {"bufferTimeSec", true, config.bufferTimeSec, 0, TimerConfig::maxSeconds},
    };
    for (const auto &field : fields) {
        if (field.checked && outside(field.value, field.minimum, field.maximum)) {
            return QString::fromLatin1(field.key);
        }
    }
    return std::nullopt;
}

std::variant<Plan, FileError> plan(QByteArrayView bytes, const QList<TimerConfig> &stored)
{
    // Has to come before the parse, which copies all the bytes.
    if (bytes.size() > maxFileBytes) {
        return FileError::tooLarge;
    }
    QJsonParseError parseError;
    const QJsonDocument document =
        QJsonDocument::fromJson(bytes.toByteArray(), &parseError); // copies; bounded above
    if (parseError.error != QJsonParseError::NoError) {
        return FileError::notJson;
    }

    QJsonArray records;
    if (document.isArray()) {
        records = document.array();
    } else {
        const QJsonObject object = document.object();
        // A format value that is missing or not a string reads as an empty string, so the object
        // is then tried as a single record.
        if (object.value(QLatin1StringView("format")).toString() == formatName) {
            const QJsonValue version = object.value(QLatin1StringView("version"));
            // Compared as a double so that 1.5 is refused rather than rounded. A missing or
            // non-numeric version is reported as newerVersion too.
            if (!version.isDouble() || version.toDouble() > formatVersion) {
                return FileError::newerVersion;
            }
            const QJsonValue list = object.value(QLatin1StringView("configurations"));
            if (!list.isArray()) {
                return FileError::notConfigurations;
            }
            records = list.toArray();
        } else if (object.contains(QLatin1StringView("id")) &&
                   object.contains(QLatin1StringView("name"))) {
            records.append(object);
        } else {
            return FileError::notConfigurations;
        }
    }

    Plan result;
    QSet<QString> taken; // every id stored or given to an earlier record of the file
    for (const TimerConfig &config : stored) {
        taken.insert(config.id);
    }
    QSet<QString> seenInFile;
    const auto refuse = [&result](const Refusal &refusal) {
        if (result.refused.size() < maxListedRefusals) {
            result.refused.append(refusal);
        } else {
            ++result.moreRefused;
        }
    };
    for (qsizetype i = 0; i < records.size(); ++i) {
        // With 1030 records and none refused among the first 1000, records 1000 to 1019 are listed
        // as tooMany, and at 1020 the remaining 10 are added to the count in one go.
        if (i >= maxRecords && result.refused.size() >= maxListedRefusals) {
            // Refused and not listed: nothing of it needs reading.
            result.moreRefused += records.size() - i;
            break;
        }
        const QJsonValue value = records.at(i);
        Refusal refusal;
        refusal.index = i;
        // Gives an empty object for anything that is not one, so the name lookup below works
        // before the type is checked.
        const QJsonObject object = value.toObject();
        const QJsonValue name = object.value(QLatin1StringView("name"));
        if (name.isString()) {
            // Cut here because a name refused as too long is itself shown in the refusal.
            refusal.name = name.toString().trimmed().left(maxNameUnits);
        }
        if (i >= maxRecords) {
            refusal.reason = Refusal::Reason::tooMany;
            refuse(refusal);
            continue;
        }
        if (!value.isObject()) {
            refusal.reason = Refusal::Reason::notARecord;
            refuse(refusal);
            continue;
        }
        QString error;
        std::optional<TimerConfig> config = TimerConfig::fromJson(object, &error);
        if (!config) {
            refusal.reason = Refusal::Reason::unreadable;
            refusal.field = keyOf(error);
            refuse(refusal);
            continue;
        }
        // Read as the edit form saves: the name trimmed, the tables following a running order.
        config->name = config->name.trimmed();
        // Must run before the comparison with the stored list, or a record differing only in a
        // stale table size would count as a clash.
        if (!config->presenters.isEmpty()) {
            config->tableSize = int(config->presenters.size());
        }
        if (config->name.size() > maxNameUnits) {
            refusal.reason = Refusal::Reason::nameTooLong;
            refuse(refusal);
            continue;
        }
        if (const std::optional<QString> field = outOfRangeField(*config)) {
            refusal.reason =
                *field == u"name" ? Refusal::Reason::nameMissing : Refusal::Reason::outOfRange;
            refusal.field = *field == u"name" ? QString() : *field;
            refuse(refusal);
            continue;
        }

        Incoming in;
        in.config = *config;
        const auto namesake = std::find_if(
            stored.begin(), stored.end(), [&](const TimerConfig &s) { return s.id == config->id; });
        // The order of these tests matters. An exact copy of a stored record is unchanged even
        // when the file repeats it. If two differing records share a stored id, the first gets
        // clashesWith and the second is only renewed, so a replacement is never overwritten by a
        // later record of the same file.
        if (namesake != stored.end() && *namesake == *config) {
            in.kind = Incoming::Kind::unchanged;
        } else if (!usableId(config->id) || seenInFile.contains(config->id)) {
            in.kind = Incoming::Kind::renewed;
        } else if (namesake != stored.end()) {
            in.kind = Incoming::Kind::renewed;
            in.clashesWith = namesake->name;
        }
        // Refused records never get here, so their ids do not count as seen.
        seenInFile.insert(config->id);
        taken.insert(config->id);
        if (in.kind == Incoming::Kind::renewed) {
            in.newId = freshId(taken);
            taken.insert(in.newId);
        }
        result.incoming.append(in);
    }
    return result;
}

QList<TimerConfig> apply(const Plan &plan, const QList<TimerConfig> &stored, bool replaceClashes)
{
    QList<TimerConfig> result = stored;
    for (const Incoming &in : plan.incoming) {
        switch (in.kind) {
        case Incoming::Kind::unchanged:
            break;
        case Incoming::Kind::added:
            result.append(in.config);
            break;
        case Incoming::Kind::renewed:
            if (in.clashesWith && replaceClashes) {
                const auto namesake =
                    std::find_if(result.begin(), result.end(),
                                 [&](const TimerConfig &s) { return s.id == in.config.id; });
                // When the namesake is no longer in the list, the record falls through to being
                // appended under its new id.
                if (namesake != result.end()) {
                    *namesake = in.config;
                    // Leaves the switch, not just the if, so the record is not appended as well.
                    break;
                }
            }
            // Declared in the last case without braces; a case label added below would jump over
            // its initialisation and not compile.
            TimerConfig renewed = in.config;
            renewed.id = in.newId;
            result.append(renewed);
            break;
        }
    }
    return result;
}

} // namespace ConfigTransfer
