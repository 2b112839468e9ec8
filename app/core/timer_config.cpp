/*
 * Converts a timer configuration to and from its stored JSON record and tidies the presenters'
 * names. Writing goes through toJson(), whose object toCompactJson() then prints key by key in the
 * order of recordKeys. Reading checks one value after another and gives up at the first bad one,
 * so a caller gets a complete configuration or nothing. Numbers are checked only for being whole
 * and fitting an int: negative or huge counts and lengths pass through, and code that uses them
 * has to cope.
 */
#include "timer_config.h"

#include "platform/quorvanta_win/text_units.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

#include <array>
#include <cmath>
#include <limits>

namespace {

// Pause length for records that lack the key or hold null; a stored 0 is kept and means no pause.
constexpr int defaultQuestionerBufferTimeSec = 5;

// The order of the keys in a stored record. QJsonObject sorts its keys, so the compact writer
// below walks this list instead of the object.
constexpr std::array<QLatin1StringView, 11> recordKeys = {
    QLatin1StringView("id"),
    QLatin1StringView("name"),
    QLatin1StringView("tableSize"),
    QLatin1StringView("appealTimeSec"),
    QLatin1StringView("questionMode"),
    QLatin1StringView("questionerCount"),
    QLatin1StringView("timePerQuestionerSec"),
    QLatin1StringView("questionerBufferTimeSec"),
    QLatin1StringView("sharedQuestionTimeSec"),
    QLatin1StringView("bufferTimeSec"),
    QLatin1StringView("recordingEnabled"),
};

// Compact JSON text of one scalar value, escaped exactly as QJsonDocument escapes it.
QByteArray encodeScalar(const QJsonValue &value)
{
    // The document is built from an array, so the value travels in a one-element array whose
    // brackets are cut off again: ["a"] becomes "a".
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return wrapped.sliced(1, wrapped.size() - 2);
}

std::optional<int> readInt(const QJsonObject &json, QLatin1StringView key, QString *error)
{
    const QJsonValue value = json.value(key);
    if (value.isDouble()) {
        const double number = value.toDouble();
        // The range is tested before the cast, since converting a double outside int's range is
        // undefined: 90.0 gives 90, while 90.5 and 3000000000 are refused.
        if (std::trunc(number) == number && number >= std::numeric_limits<int>::min() &&
            number <= std::numeric_limits<int>::max()) {
            return static_cast<int>(number);
        }
    }
    if (error) {
        *error = value.isUndefined() ? QStringLiteral("\"%1\" is missing").arg(key)
                                     : QStringLiteral("\"%1\" is not a whole number").arg(key);
    }
    return std::nullopt;
}

std::optional<QString> readString(const QJsonObject &json, QLatin1StringView key, QString *error)
{
    const QJsonValue value = json.value(key);
    if (value.isString()) {
        return value.toString();
    }
    if (error) {
        *error = value.isUndefined() ? QStringLiteral("\"%1\" is missing").arg(key)
                                     : QStringLiteral("\"%1\" is not a string").arg(key);
    }
    return std::nullopt;
}

bool isAbsent(const QJsonValue &value)
{
    // Null counts as absent only for optional keys; required ones go straight to readInt() or
    // readString(), which reject it.
    return value.isUndefined() || value.isNull();
}

} // namespace

QString questionModeToJson(QuestionMode mode)
{
    switch (mode) {
    case QuestionMode::shared:
        return QStringLiteral("SHARED");
    case QuestionMode::none:
        return QStringLiteral("NONE");
    case QuestionMode::individual:
        // Leaves for the last return, which also covers a value outside the enum and matches how
        // fromJson() reads an unknown mode text.
        break;
    }
    return QStringLiteral("INDIVIDUAL");
}

QStringList TimerConfig::normalizePresenters(const QStringList &names)
{
    QStringList kept;
    for (const QString &name : names) {
        // Counts the names kept, not those read, so blank entries use up no places.
        if (kept.size() == maxPresenters) {
            break;
        }
        // Trimmed again after the cut: a cut may leave white space at the end.
        const QString cut = cutToUnits(name.trimmed(), maxPresenterNameUnits).trimmed();
        // Dropping a blank moves later names up: "Ann", " ", "Bob" leaves Bob at index 1, not 2.
        if (!cut.isEmpty()) {
            kept.append(cut);
        }
    }
    return kept;
}

QString TimerConfig::presenterName(int index) const
{
    // An index past the list is an ordinary case, since a table may have more presenters than
    // names.
    return index >= 0 && index < presenters.size() ? presenters.at(index) : QString();
}

QJsonObject TimerConfig::toJson() const
{
    QJsonObject json{
        {QLatin1String("id"), id},
        {QLatin1String("name"), name},
        {QLatin1String("tableSize"), tableSize},
        {QLatin1String("appealTimeSec"), appealTimeSec},
        {QLatin1String("questionMode"), questionModeToJson(questionMode)},
        {QLatin1String("questionerCount"), questionerCount},
        {QLatin1String("timePerQuestionerSec"), timePerQuestionerSec},
        {QLatin1String("questionerBufferTimeSec"), questionerBufferTimeSec},
        {QLatin1String("sharedQuestionTimeSec"), sharedQuestionTimeSec},
        {QLatin1String("bufferTimeSec"), bufferTimeSec},
        {QLatin1String("recordingEnabled"), recordingEnabled},
    };
    if (!presenters.isEmpty()) {
        json.insert(QLatin1String("presenters"), QJsonArray::fromStringList(presenters));
    }
    return json;
}

QByteArray TimerConfig::toCompactJson() const
{
    const QJsonObject object = toJson();
    QByteArray text;
    text.reserve(320);
    text += '{';
    // A key added to toJson() must be added to recordKeys too, or this text would leave it out.
    for (const QLatin1StringView key : recordKeys) {
        if (text.size() > 1) {
            text += ',';
        }
        text += encodeScalar(QJsonValue(key));
        text += ':';
        text += encodeScalar(object.value(key));
    }
    // Handled outside the loop because toJson() omits this key when there are no names, while the
    // loop writes every key it lists.
    if (!presenters.isEmpty()) {
        text += ",\"presenters\":";
        text += QJsonDocument(object.value(QLatin1StringView("presenters")).toArray())
                    .toJson(QJsonDocument::Compact);
    }
    text += '}';
    return text;
}

std::optional<TimerConfig> TimerConfig::fromJson(const QJsonObject &json, QString *error)
{
    TimerConfig config;

    const auto id = readString(json, QLatin1StringView("id"), error);
    if (!id) {
        return std::nullopt;
    }
    const auto name = readString(json, QLatin1StringView("name"), error);
    if (!name) {
        return std::nullopt;
    }
    config.id = *id;
    config.name = *name;

    // Pointers to members let one loop check and fill these fields; the table's order decides
    // which problem is reported first.
    const std::pair<QLatin1StringView, int TimerConfig::*> requiredInts[] = {
        {QLatin1StringView("tableSize"), &TimerConfig::tableSize},
        {QLatin1StringView("appealTimeSec"), &TimerConfig::appealTimeSec},
        {QLatin1StringView("questionerCount"), &TimerConfig::questionerCount},
        {QLatin1StringView("timePerQuestionerSec"), &TimerConfig::timePerQuestionerSec},
        {QLatin1StringView("sharedQuestionTimeSec"), &TimerConfig::sharedQuestionTimeSec},
        {QLatin1StringView("bufferTimeSec"), &TimerConfig::bufferTimeSec},
    };
    for (const auto &[key, field] : requiredInts) {
        const auto value = readInt(json, key, error);
        if (!value) {
            return std::nullopt;
        }
        config.*field = *value;
    }

    // Optional keys: older records may lack them, and null reads as absent.
    const QJsonValue mode = json.value(QLatin1StringView("questionMode"));
    if (!isAbsent(mode) && !mode.isString()) {
        if (error) {
            *error = QStringLiteral("\"questionMode\" is not a string");
        }
        return std::nullopt;
    }
    // An absent mode gives an empty text here and so ends up individual, as does any unrecognised
    // text; the match is case-sensitive, so "shared" is individual too.
    const QString modeText = mode.toString();
    if (modeText == QLatin1StringView("SHARED")) {
        config.questionMode = QuestionMode::shared;
    } else if (modeText == QLatin1StringView("NONE")) {
        config.questionMode = QuestionMode::none;
    } else {
        config.questionMode = QuestionMode::individual;
    }

    if (isAbsent(json.value(QLatin1StringView("questionerBufferTimeSec")))) {
        config.questionerBufferTimeSec = defaultQuestionerBufferTimeSec;
    } else {
        const auto pause = readInt(json, QLatin1StringView("questionerBufferTimeSec"), error);
        if (!pause) {
            return std::nullopt;
        }
        config.questionerBufferTimeSec = *pause;
    }

    const QJsonValue recording = json.value(QLatin1StringView("recordingEnabled"));
    if (isAbsent(recording)) {
        config.recordingEnabled = false;
    } else if (recording.isBool()) {
        config.recordingEnabled = recording.toBool();
    } else {
        // A number such as 1 or the text "true" fails the whole record rather than being
        // converted.
        if (error) {
            *error = QStringLiteral("\"recordingEnabled\" is not a boolean");
        }
        return std::nullopt;
    }

    const QJsonValue presenters = json.value(QLatin1StringView("presenters"));
    if (!isAbsent(presenters)) {
        const auto notStrings = [error] {
            if (error) {
                *error = QStringLiteral("\"presenters\" is not an array of strings");
            }
            return std::nullopt;
        };
        if (!presenters.isArray()) {
            return notStrings();
        }
        QStringList names;
        for (const QJsonValue &name : presenters.toArray()) {
            if (!name.isString()) {
                // One wrong element, null included, rejects the record, not just that name.
                return notStrings();
            }
            names.append(name.toString());
        }
        // Too many or too long names do not fail the record; they are cut down here, so writing it
        // again may give a different text. If only blanks were stored, the key disappears.
        config.presenters = normalizePresenters(names);
    }

    return config;
}
