#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <variant>

/// A running order read from a file of names: a spreadsheet's CSV export or a plain-text list.
namespace RunningOrderFile {

/// How the rows of the file are split into cells.
enum class Format {
    csv,  ///< comma-separated (a semicolon or a tab when the first row uses one and no comma)
    text, ///< one name per line (cells split at tabs, as spreadsheets copy them)
};

/// The format a file's name suggests: ".csv" (any case) is CSV, anything else plain text.
Format formatForFileName(const QString &fileName);

/// Files larger than this are refused unread. A full running order of the longest names (1000
/// rows of 60 Japanese characters, numbered, in UTF-8) takes about 190 KiB, and a real one a few
/// KiB; every row costs far more in memory than its bytes, so a larger file is not a list of
/// names and is not worth holding the window up for.
inline constexpr qsizetype maxFileBytes = 256 * 1024;

struct Names {
    /// The names as a configuration keeps them (see TimerConfig::normalizePresenters), each on
    /// one line.
    QStringList names;
    /// Names left out because the running order was full.
    int overLimit = 0;
    /// Names cut to the longest name a configuration keeps.
    int shortened = 0;
    /// The text encoding the file was read in: "UTF-8", "UTF-16" or "Shift_JIS".
    QString encoding;
};

enum class Error {
    tooLarge,        ///< over maxFileBytes
    unknownEncoding, ///< neither UTF-8, UTF-16 with a byte order mark, nor Shift_JIS
    noNames,         ///< nothing in it reads as a name
};

/// Reads the file's bytes. The text is UTF-8 (with or without a byte order mark), UTF-16 with a
/// byte order mark, or else Shift_JIS as Japanese Windows writes it (code page 932). Each row
/// gives one name: its first cell that is not empty and not only a number, so that a numbered
/// list ("1,Team Alpha" or "1. Team Alpha" in its own cell) gives the names alone, and the first
/// row of a numbered list is left out when it is not numbered itself (it heads the columns).
std::variant<Names, Error> read(QByteArrayView bytes, Format format);

/// Decodes Shift_JIS (code page 932) text; false when a byte sequence is not a character.
bool decodeCp932(QByteArrayView bytes, QString *text);

/// Splits text into rows of cells: quoted cells may hold the delimiter, doubled quotes and line
/// breaks; rows end at CR LF, LF or CR.
QList<QStringList> splitRows(const QString &text, QChar delimiter);

} // namespace RunningOrderFile
