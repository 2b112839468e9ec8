/*
 * Turns the raw bytes of a name list into the names of a running order. read() refuses oversized
 * input, then decode() settles the encoding, splitRows() cuts the text into cells, a heading row
 * is dropped, and the first usable cell of a row becomes its name. Delimiter and numbering can
 * only be judged on decoded text, so the order of these steps matters. Nothing is kept between
 * calls, and a failure comes back as an Error without a partial list.
 */
#include "features/configs/running_order_file.h"

#include "core/timer_config.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include <array>

namespace RunningOrderFile {

namespace {

// Lead bytes 0x81 to 0x9F fill 31 rows and 0xE0 to 0xFC another 29, which makes 60; cp932Row()
// relies on the same layout.
constexpr int cp932Rows = 60;
constexpr int cp932Trails = 0xFD - 0x40;
constexpr std::array<char16_t, cp932Rows *cp932Trails> cp932Table = {
#include "features/configs/cp932_table.inc"
};

// The table row of a lead byte, or -1 when it does not start a two-byte character.
int cp932Row(unsigned char lead)
{
    if (lead >= 0x81 && lead <= 0x9F) {
        return lead - 0x81;
    }
    if (lead >= 0xE0 && lead <= 0xFC) {
        return 31 + (lead - 0xE0);
    }
    return -1;
}

bool decodeUtf(QByteArrayView bytes, QStringConverter::Encoding encoding, QString *text)
{
    // Stateless makes a sequence cut off at the end of the bytes an error instead of holding it
    // back for a next call, so truncated text does not pass as valid.
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    *text = decoder.decode(bytes);
    // The conversion runs when the decoder's result is assigned to the string, so the error flag
    // can only be asked for afterwards.
    return !decoder.hasError();
}

// The text of the file, and the name of the encoding it was read in.
bool decode(QByteArrayView bytes, QString *text, QString *encoding)
{
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        *encoding = QStringLiteral("UTF-8");
        return decodeUtf(bytes.sliced(3), QStringConverter::Utf8, text);
    }
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        *encoding = QStringLiteral("UTF-16");
        const bool little = bytes.startsWith("\xFF\xFE");
        return bytes.size() % 2 == 0 &&
               decodeUtf(bytes.sliced(2),
                         little ? QStringConverter::Utf16LE : QStringConverter::Utf16BE, text);
    }
    // UTF-8 is tried before Shift_JIS because it is the stricter test: Shift_JIS would accept many
    // UTF-8 sequences as unrelated characters. Plain ASCII passes here and is reported as UTF-8.
    if (decodeUtf(bytes, QStringConverter::Utf8, text)) {
        *encoding = QStringLiteral("UTF-8");
        return true;
    }
    *encoding = QStringLiteral("Shift_JIS");
    return decodeCp932(bytes, text);
}

// A cell that only numbers its row ("3", "3.", "(3)", "No. 3"), or heads such a column ("No.",
// "#", "番号").
bool isOnlyANumber(const QString &cell)
{
    static const QRegularExpression number(QStringLiteral(R"(^(No\.?|#|番号)?\s*\(?\d*[.)]?$)"),
                                           QRegularExpression::CaseInsensitiveOption);
    return number.match(cell).hasMatch();
}

// Whether the row's first cell that holds anything is a number ("3", "3.", "(3)").
bool isNumbered(const QStringList &row)
{
    static const QRegularExpression number(QStringLiteral(R"(^\(?\d+[.)]?$)"));
    // The first cell with content decides: "", "3", "Ann" is numbered, while "Ann", "3" is not. A
    // row of blank cells is not numbered.
    for (const QString &cell : row) {
        const QString text = cell.trimmed();
        if (!text.isEmpty()) {
            return number.match(text).hasMatch();
        }
    }
    return false;
}

QChar csvDelimiter(const QString &text)
{
    // The first row decides, quotes aside: a comma wins, then a semicolon, then a tab.
    bool quoted = false;
    bool semicolon = false;
    bool tab = false;
    for (const QChar c : text) {
        // A doubled quote inside a quoted cell flips the flag twice, so it leaves the state as it
        // was.
        if (c == u'"') {
            quoted = !quoted;
        } else if (!quoted) {
            if (c == u',') {
                return u',';
            }
            if (c == u'\n' || c == u'\r') {
                break;
            }
            semicolon = semicolon || c == u';';
            tab = tab || c == u'\t';
        }
    }
    return semicolon ? u';' : (tab ? u'\t' : u',');
}

} // namespace

Format formatForFileName(const QString &fileName)
{
    return fileName.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive) ? Format::csv
                                                                         : Format::text;
}

bool decodeCp932(QByteArrayView bytes, QString *text)
{
    // decode() passes in the string its failed UTF-8 attempt wrote to, so the leftovers have to go
    // first.
    text->clear();
    text->reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // Where char is signed, bytes from 0x80 up would be negative and pass the ASCII test
        // below.
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte < 0x80) {
            text->append(QChar(char16_t(byte)));
            continue;
        }
        if (byte >= 0xA1 && byte <= 0xDF) { // half-width katakana
            // For example, 0xB1 is 0x10 past 0xA1 and becomes 0xFF71.
            text->append(QChar(char16_t(0xFF61 + (byte - 0xA1))));
            continue;
        }
        const int row = cp932Row(byte);
        // Catches bytes that start nothing (0x80, 0xA0, 0xFD to 0xFF) and a lead byte with no
        // trail byte after it.
        if (row < 0 || i + 1 >= bytes.size()) {
            return false;
        }
        const auto trail = static_cast<unsigned char>(bytes[++i]);
        if (trail < 0x40 || trail > 0xFC) {
            return false;
        }
        // For 0x82 0xA0 the row is 1 and the column 0x60, so the index is 1 * 189 + 96 = 285.
        const char16_t unit = cp932Table[std::size_t(row * cp932Trails + (trail - 0x40))];
        if (unit == 0) {
            return false;
        }
        text->append(QChar(unit));
    }
    return true;
}

QList<QStringList> splitRows(const QString &text, QChar delimiter)
{
    QList<QStringList> rows;
    QStringList row;
    QString cell;
    bool quoted = false;
    bool cellStarted = false; // the cell holds anything, or began with a quote
    const auto endCell = [&] {
        row.append(cell);
        cell.clear();
        cellStarted = false;
    };
    const auto endRow = [&] {
        endCell();
        rows.append(row);
        row.clear();
    };
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c != u'"') {
                cell.append(c);
            } else if (i + 1 < size && text.at(i + 1) == u'"') {
                // A doubled quote stands for one literal quote; the second is skipped so that it
                // does not close the cell.
                cell.append(c);
                ++i;
            } else {
                quoted = false;
            }
        } else if (c == u'"' && !cellStarted) {
            // Only a quote at the very start of a cell opens quoting; in 5" disc it is an ordinary
            // character.
            quoted = true;
            cellStarted = true;
        } else if (c == delimiter) {
            endCell();
        } else if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < size && text.at(i + 1) == u'\n') {
                ++i;
            }
            endRow();
        } else {
            cell.append(c);
            cellStarted = true;
        }
    }
    // Keeps a last row without a line break. "a," still gives "a" and an empty cell, while text
    // ending in a line break gains no extra row.
    if (cellStarted || !row.isEmpty()) {
        endRow();
    }
    return rows;
}

std::variant<Names, Error> read(QByteArrayView bytes, Format format)
{
    if (bytes.size() > maxFileBytes) {
        return Error::tooLarge;
    }
    Names result;
    QString text;
    if (!decode(bytes, &text, &result.encoding)) {
        return Error::unknownEncoding;
    }
    const QChar delimiter = format == Format::csv ? csvDelimiter(text) : QChar(u'\t');
    QList<QStringList> rows = splitRows(text, delimiter);
    // Numbered rows under a first row that is not numbered: that row heads the columns.
    if (rows.size() >= 2 && !isNumbered(rows[0]) && isNumbered(rows[1])) {
        // With "No.,Name" above "1,Team Alpha", the loop below would skip "No." and take "Name"
        // for a presenter.
        rows.removeFirst();
    }
    QStringList found;
    for (const QStringList &row : rows) {
        for (const QString &cell : row) {
            // A name over several lines of a cell becomes one line, as names are kept.
            const QString name = cell.simplified();
            if (!name.isEmpty() && !isOnlyANumber(name)) {
                found.append(name);
                break;
            }
        }
    }
    if (found.isEmpty()) {
        return Error::noNames;
    }
    // Counted before the cut below: three names past the limit give 3, and a shorter list gives a
    // negative difference that becomes 0.
    result.overLimit = int(std::max<qsizetype>(0, found.size() - TimerConfig::maxPresenters));
    found.resize(std::min(found.size(), TimerConfig::maxPresenters));
    for (const QString &name : found) {
        // Runs after the cut to the limit, so dropped names are not counted, and before
        // normalizePresenters(), which shortens the names. The length is in UTF-16 units.
        result.shortened += name.size() > TimerConfig::maxPresenterNameUnits ? 1 : 0;
    }
    result.names = TimerConfig::normalizePresenters(found);
    return result;
}

} // namespace RunningOrderFile
