/*
 * Turns the arguments of one updateState call into the fixed-size record that the camera reads.
 * buildStateRecord starts from zero bytes, writes the numbers, then converts each text from UTF-8
 * and cuts it to its field, and stores the sequence number both near the start and at the very
 * end. Nothing is kept between calls, so the sequence must come from the caller.
 */
#include "state_file.h"

#include "utf.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace quorvanta_win {

namespace {

// Offsets count bytes, the sizes below UTF-16 units of two bytes: 24 + 64 * 2 = 152, 152 + 128 =
// 280, and 280 + 1024 = 1304, where the last four bytes begin. Resizing one field moves all that
// follow.
constexpr std::size_t kPhaseOffset = 24;
constexpr std::size_t kRoundOffset = 152;
constexpr std::size_t kSummaryOffset = 280;
constexpr std::size_t kShortTextUnits = 64;
constexpr std::size_t kSummaryUnits = 512;

void putU32(StateRecord &record, std::size_t offset, std::uint32_t value)
{
    // Low byte first whatever the host's byte order: 0x01020304 is stored as 04 03 02 01.
    for (int i = 0; i < 4; ++i)
        record[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Leaves at least one zero unit at the end of the field; the rest of the field is already zero.
void putText(StateRecord &record, std::size_t offset, std::size_t fieldUnits, std::string_view utf8)
{
    const std::u16string text = truncateUtf16(utf8ToUtf16(utf8), fieldUnits - 1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        record[offset + 2 * i] = static_cast<std::uint8_t>(text[i] & 0xFF);
        record[offset + 2 * i + 1] = static_cast<std::uint8_t>(text[i] >> 8);
    }
}

} // namespace

float toSingle(double value)
{
    if (std::isnan(value))
        return std::numeric_limits<float>::quiet_NaN();
    // Halfway between the largest float and the next power of two: from here on the nearest
    // single-precision value is an infinity.
    constexpr double overflow = 0x1.ffffffp127;
    constexpr float inf = std::numeric_limits<float>::infinity();
    constexpr float max = std::numeric_limits<float>::max();
    if (std::fabs(value) >= overflow)
        return value > 0 ? inf : -inf;
    // Above the largest float but below the halfway point the nearest float is still the largest
    // one, returned directly because the value is outside the range the cast accepts.
    if (std::fabs(value) > max)
        return value > 0 ? max : -max;
    return static_cast<float>(value);
}

std::u16string truncateUtf16(std::u16string_view text, std::size_t maxUnits)
{
    std::size_t n = std::min(text.size(), maxUnits);
    // Only a cut with text left after it can split a pair: with a limit of 63, a high surrogate at
    // index 62 and its low half at 63 leave 62 units.
    if (n > 0 && n < text.size()) {
        const char16_t last = text[n - 1];
        const char16_t next = text[n];
        if (last >= 0xD800 && last <= 0xDBFF && next >= 0xDC00 && next <= 0xDFFF)
            --n;
    }
    return std::u16string(text.substr(0, n));
}

StateRecord buildStateRecord(const Arguments &arguments, std::uint32_t sequence)
{
    StateRecord record{};
    record[0] = 'Q';
    record[1] = 'R';
    record[2] = 'V';
    record[3] = 'A';
    putU32(record, 4, 2);
    putU32(record, 8, sequence);
    putU32(record, 12, static_cast<std::uint32_t>(arguments.int32("remainingSec", 0)));
    putU32(record, 16, std::bit_cast<std::uint32_t>(toSingle(arguments.float64("progress", 0.0))));
    const std::int32_t fallbackMode = arguments.boolean("running", false) ? 1 : 0;
    putU32(record, 20, static_cast<std::uint32_t>(arguments.int32("mode", fallbackMode)));
    putText(record, kPhaseOffset, kShortTextUnits, arguments.text("phase", ""));
    putText(record, kRoundOffset, kShortTextUnits, arguments.text("round", ""));
    putText(record, kSummaryOffset, kSummaryUnits, arguments.text("summary", ""));
    putU32(record, kStateFileSize - 4, sequence);
    return record;
}

} // namespace quorvanta_win
