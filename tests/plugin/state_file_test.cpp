/*
 * Checks the state record in memory, without a file, together with the number and text
 * conversions. The record tests make the bytes twice, with buildStateRecord from channel arguments
 * and with ExpectedRecord from plain values, and compare all 1308, so a wrong offset or a stray
 * byte shows. The conversion tests call toSingle and the UTF functions directly.
 */
#include "state_file.h"
#include "state_record.h"
#include "utf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace quorvanta::embedding;
using namespace quorvanta_win;
using quorvanta_win::testing::ExpectedRecord;

namespace {

// Copied into a vector so that it compares directly with ExpectedRecord::bytes.
std::vector<std::uint8_t> record(const Value &arguments, std::uint32_t sequence)
{
    const StateRecord r = buildStateRecord(Arguments(arguments), sequence);
    return {r.begin(), r.end()};
}

TEST(StateRecord, EveryFieldAtItsOffset)
{
    // The values are picked to show mistakes: a negative number needs its sign kept, 0.1 has no
    // exact binary form and must be rounded to a float, and the sequence fills all four bytes.
    const Value arguments(ValueMap{{"remainingSec", std::int32_t(-7)},
                                   {"running", true},
                                   {"mode", std::int32_t(2)},
                                   {"progress", 0.1},
                                   {"phase", "アピール"},
                                   {"round", "2 / 5"},
                                   {"summary", "line one\nline 😀"}});
    EXPECT_EQ(
        record(arguments, 0xFFFFFFFF),
        ExpectedRecord(0xFFFFFFFF, -7, 0.1f, 2, u"アピール", u"2 / 5", u"line one\nline 😀").bytes);
    EXPECT_EQ(record(Value(ValueMap{}), 1), ExpectedRecord(1, 0, 0.0f, 0, u"", u"", u"").bytes);
}

TEST(StateRecord, ExactKindsOnly)
{
    // Wrong kinds keep the defaults: an integer progress, a 64-bit remainingSec, a string mode.
    const Value arguments(ValueMap{{"remainingSec", std::int64_t(9)},
                                   {"progress", std::int32_t(1)},
                                   {"mode", "3"},
                                   {"running", std::int32_t(1)},
                                   {"phase", std::int32_t(5)}});
    // The integer in "running" is not taken as true either, so the mode stays 0.
    EXPECT_EQ(record(arguments, 3), ExpectedRecord(3, 0, 0.0f, 0, u"", u"", u"").bytes);
}

TEST(StateRecord, ModeFallsBackToRunning)
{
    struct Case {
        Value arguments;
        std::int32_t mode;
    };
    // A mode that is given wins over running, even when it is 0, as the last row shows.
    const Case cases[] = {
        {Value(ValueMap{{"running", true}}), 1},
        {Value(ValueMap{{"running", false}}), 0},
        {Value(ValueMap{{"running", true}, {"mode", std::int32_t(3)}}), 3},
        {Value(ValueMap{{"running", true}, {"mode", std::int32_t(0)}}), 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(record(c.arguments, 1), ExpectedRecord(1, 0, 0.0f, c.mode, u"", u"", u"").bytes);
}

TEST(StateRecord, TextsAreTruncatedByUtf16Units)
{
    const std::string hundred(100, 'x');
    // Phase starts at 24 and round at 152, which leaves 128 bytes or 64 units; the last stays zero
    // as an end mark, so 63 can be used. The summary has 1024 bytes, so 511 units.
    const std::u16string sixtyThree(63, u'x');
    std::string longSummary;
    std::u16string expectedSummary;
    // Makes 900 units in groups of three. 170 groups fill 510, so unit 511 would be the first half
    // of the next pair.
    for (int i = 0; i < 300; ++i) {
        longSummary += "😀é"; // two units and one unit
        expectedSummary += u"😀é";
    }
    // 511 units end between the halves of a pair: the lone high half is not stored.
    expectedSummary.resize(510);
    const Value arguments(
        ValueMap{{"phase", hundred}, {"round", hundred}, {"summary", longSummary}});
    EXPECT_EQ(record(arguments, 1),
              ExpectedRecord(1, 0, 0.0f, 0, sixtyThree, sixtyThree, expectedSummary).bytes);

    // Exactly at the limit nothing is dropped.
    std::u16string phase62 = std::u16string(61, u'a') + u"😀";
    // 61 letters and a pair make exactly 63 units.
    const Value fits(ValueMap{{"phase", std::string(61, 'a') + "😀"}});
    EXPECT_EQ(record(fits, 1), ExpectedRecord(1, 0, 0.0f, 0, phase62, u"", u"").bytes);
    // Here the pair would take units 63 and 64, so it is dropped whole and 62 letters remain.
    const Value splits(ValueMap{{"phase", std::string(62, 'a') + "😀"}});
    EXPECT_EQ(record(splits, 1),
              ExpectedRecord(1, 0, 0.0f, 0, std::u16string(62, u'a'), u"", u"").bytes);
}

TEST(StateRecord, ProgressToSinglePrecision)
{
    constexpr float inf = std::numeric_limits<float>::infinity();
    constexpr float max = std::numeric_limits<float>::max();
    EXPECT_EQ(toSingle(0.5), 0.5f);
    EXPECT_EQ(toSingle(1.0 / 3.0), 1.0f / 3.0f);
    EXPECT_EQ(toSingle(1e300), inf);
    EXPECT_EQ(toSingle(-1e300), -inf);
    // Rounding to nearest must give the largest float here; treating everything above it as
    // infinity would fail.
    EXPECT_EQ(toSingle(3.4028235e38 * (1 + 1e-9)), max); // above the largest float, nearer to it
    EXPECT_EQ(toSingle(-std::numeric_limits<double>::infinity()), -inf);
    EXPECT_TRUE(std::isnan(toSingle(std::numeric_limits<double>::quiet_NaN())));
}

TEST(Utf, MalformedSequencesBecomeReplacementCharacters)
{
    struct Case {
        std::string in;
        std::u16string out;
    };
    // Bytes that cannot belong together are replaced one by one, while a valid beginning that
    // breaks off gives a single replacement: E6 99 gives one, ED A0 80 three. The literals are
    // split where a following letter would be read as part of the hex escape.
    const Case cases[] = {
        {"plain", u"plain"},
        {"\xe6\x99\x82\xf0\x9f\x98\x80", u"時😀"},
        {"a\xff"
         "b",
         u"a\uFFFDb"},
        {"\xc0\xaf", u"\uFFFD\uFFFD"},           // overlong
        {"\xed\xa0\x80", u"\uFFFD\uFFFD\uFFFD"}, // encoded surrogate
        {"\xe6\x99", u"\uFFFD"},                 // truncated at the end
        {"\xe6\x99"
         "x",
         u"\uFFFDx"},
        {"\xf4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"}, // beyond U+10FFFF
    };
    for (const Case &c : cases) {
        EXPECT_EQ(utf8ToUtf16(c.in), c.out);
        // Cleaning UTF-8 directly must give the same text as going through UTF-16 and back.
        EXPECT_EQ(sanitizeUtf8(c.in), utf16ToUtf8(c.out));
    }
    EXPECT_EQ(utf16ToUtf8(u"\xD800x"), "\xef\xbf\xbdx");
}

} // namespace
