#pragma once

#include "core/timer_config.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <optional>
#include <variant>

/// Configurations written to and read from files, to move them between computers or keep them.
namespace ConfigTransfer {

/// The value of "format" in an exported file.
inline constexpr QLatin1StringView formatName{"quorvanta-configurations"};
inline constexpr int formatVersion = 1;
/// Files larger than this are refused unread. An export of 1000 ordinary configurations takes
/// about 450 KiB, and one of a configuration with a full running order of the longest names
/// about 200 KiB; a larger file is not a person's configurations.
inline constexpr qsizetype maxFileBytes = 1024 * 1024;
/// At most this many records of one file are taken; the rest are refused.
inline constexpr qsizetype maxRecords = 1000;
/// The refusals of a plan are listed one by one up to this many, and counted beyond.
inline constexpr qsizetype maxListedRefusals = 20;
/// A configuration name keeps at most this many UTF-16 units in an import.
inline constexpr qsizetype maxNameUnits = 200;
/// Longer ids, or ids with control characters, are replaced with a new one.
inline constexpr qsizetype maxIdUnits = 100;

/// The file for `configs`: {"format": ..., "version": 1, "configurations": [records]}, each
/// record as the configuration store writes it, indented so a person can read it.
QByteArray exportFile(const QList<TimerConfig> &configs);

/// Why a record of a file was not taken.
struct Refusal {
    enum class Reason {
        notARecord,  ///< the element is not a JSON object
        unreadable,  ///< `field` is missing or has the wrong type
        nameMissing, ///< the name is empty after trimming
        nameTooLong, ///< over maxNameUnits
        outOfRange,  ///< `field` holds a number the edit form would refuse
        tooMany,     ///< beyond maxRecords
    };
    qsizetype index = 0; ///< 0-based position in the file
    QString name;        ///< the record's name when it has a readable one
    Reason reason = Reason::notARecord;
    QString field; ///< the JSON key concerned, for unreadable and outOfRange
    friend bool operator==(const Refusal &, const Refusal &) = default;
};

/// A record that can be imported.
struct Incoming {
    enum class Kind {
        added,     ///< its id is new here
        renewed,   ///< it comes in under `newId`: its own id clashes with a stored one or an
                   ///< earlier record of the file, or is not usable as an id
        unchanged, ///< a stored configuration is exactly this one; nothing to do
    };
    /// The record as read (its names normalised, the tables following a running order).
    TimerConfig config;
    Kind kind = Kind::added;
    QString newId;
    /// For a stored configuration with the same id and other content: its name. Such a record
    /// comes in under `newId`, or replaces the stored one when the user asks for that.
    std::optional<QString> clashesWith;
    friend bool operator==(const Incoming &, const Incoming &) = default;
};

struct Plan {
    QList<Incoming> incoming;
    /// The first maxListedRefusals refused records, in file order.
    QList<Refusal> refused;
    /// How many more records were refused, beyond those listed.
    qsizetype moreRefused = 0;
    /// How many incoming records have a stored namesake by id (see Incoming::clashesWith).
    qsizetype clashes() const;
    /// How many incoming records would change the stored list (all but the unchanged ones).
    qsizetype changes() const;
};

enum class FileError {
    tooLarge,          ///< over maxFileBytes
    notJson,           ///< not JSON text
    notConfigurations, ///< JSON, but neither an exported file, a list of records nor a record
    newerVersion,      ///< written by a newer version of the program in a format this one lacks
};

/// Reads a file and decides what importing it would do next to `stored`. Accepts an exported
/// file, a bare array of records (the stored form) and a single record. Each record is checked
/// as the edit form checks what it saves.
std::variant<Plan, FileError> plan(QByteArrayView bytes, const QList<TimerConfig> &stored);

/// The stored list after the import: new records appended in file order; a clashing record
/// replaces its namesake in place when `replaceClashes`, else comes in under its new id.
QList<TimerConfig> apply(const Plan &plan, const QList<TimerConfig> &stored, bool replaceClashes);

/// Why a file could not be read whole.
enum class ReadError { none, tooLarge, unreadable };

/// Reads a whole file of at most `maxBytes`; a larger one is refused before it is read.
QByteArray readFile(const QString &path, qsizetype maxBytes, ReadError *error);

/// Writes a whole file in one step: the old one stays as it was until the new one is complete.
bool writeFile(const QString &path, const QByteArray &bytes);

/// What the edit form would refuse in `config`: the JSON key of the first field out of range,
/// "name" for an empty name, or nothing.
std::optional<QString> outOfRangeField(const TimerConfig &config);

} // namespace ConfigTransfer
