/*
 * Pins down the binary format of channel values and of the call and reply envelopes. Values make a
 * round trip through encoder and decoder, are compared with hand-written bytes, and malformed
 * input is matched to the exact DecodeError it must give. The literal bytes matter because a
 * mistake made alike on both sides would survive a round trip. richValue supplies one wide mixture
 * of kinds to several tests.
 */
#include "quorvanta/embedding/codec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace quorvanta::embedding;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Gathers edge cases: the int32 and int64 minimum, a number beyond 32 bits, negative zero, NaN,
// infinity, multi-byte text, a key that is not a string, and empty containers. Tests compare the
// result with ==, so that operator has to treat a NaN as equal to its decoded copy.
Value richValue()
{
    return Value(ValueMap{
        {"null", Value()},
        {"flags", ValueList{true, false}},
        {"ints", ValueList{std::int32_t(-2147483647 - 1), std::int64_t(-5), std::int64_t(1) << 40}},
        {"reals", ValueList{0.5, -0.0, std::numeric_limits<double>::quiet_NaN(),
                            std::numeric_limits<double>::infinity()}},
        {"text", "時間 ⏱ 😀"},
        {"bytes", std::vector<std::uint8_t>{0, 255, 7}},
        {"int32s", std::vector<std::int32_t>{-1, 0, 2147483647}},
        {"int64s", std::vector<std::int64_t>{std::numeric_limits<std::int64_t>::min(), 3}},
        {"doubles", std::vector<double>{1.25, -1e300}},
        {std::int32_t(7), "non-string key"},
        {"nested", ValueList{ValueMap{}, ValueList{}, std::string(), std::vector<double>{}}},
    });
}

TEST(Codec, EveryKindRoundTrips)
{
    // The explicit length 3 keeps the zero byte inside the string; built from the bare literal it
    // would end after the a.
    const Value cases[] = {
        Value(),
        Value(true),
        Value(false),
        Value(std::int32_t(-123456)),
        Value(std::int64_t(-1234567890123)),
        Value(3.141592653589793),
        Value(""),
        Value(std::string("a\0b", 3)),
        Value(std::vector<std::uint8_t>{}),
        richValue(),
    };
    for (const Value &value : cases) {
        Value decoded;
        // ASSERT leaves the test on failure, so the comparisons below do not run on a value that
        // was not decoded.
        ASSERT_EQ(decodeValue(encodeValue(value), decoded), DecodeError::none);
        EXPECT_EQ(decoded, value);
        EXPECT_EQ(decoded.kind(), value.kind());
    }
}

TEST(Codec, KindsStayDistinct)
{
    // An int32 and an int64 of the same number are different values on the channel.
    Value decoded;
    ASSERT_EQ(decodeValue(encodeValue(Value(std::int64_t(1))), decoded), DecodeError::none);
    EXPECT_EQ(decoded.kind(), ValueKind::int64);
    EXPECT_NE(decoded, Value(std::int32_t(1)));
}

TEST(Codec, ExactBytes)
{
    struct Case {
        Value value;
        Bytes bytes;
    };
    // A value is a tag byte and then its payload, little-endian: int32 -2 is 0xFFFFFFFE, hence FE
    // FF FF FF. Strings, arrays, lists and maps put a 32-bit count first. List elements, map keys
    // and map values carry their own tags, while typed arrays store bare numbers.
    const Case cases[] = {
        {Value(), {0x00}},
        {Value(true), {0x01}},
        {Value(false), {0x02}},
        {Value(std::int32_t(-2)), {0x03, 0xFE, 0xFF, 0xFF, 0xFF}},
        {Value(std::int64_t(0x0102030405060708)),
         {0x04, 0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01}},
        {Value(1.0), {0x05, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},
        {Value("hi"), {0x06, 2, 0, 0, 0, 'h', 'i'}},
        {Value(std::vector<std::uint8_t>{9}), {0x07, 1, 0, 0, 0, 9}},
        {Value(ValueList{Value()}), {0x08, 1, 0, 0, 0, 0x00}},
        {Value(ValueMap{{"a", true}}), {0x09, 1, 0, 0, 0, 0x06, 1, 0, 0, 0, 'a', 0x01}},
        {Value(std::vector<std::int32_t>{1}), {0x0A, 1, 0, 0, 0, 1, 0, 0, 0}},
        {Value(std::vector<std::int64_t>{-1}),
         {0x0B, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {Value(std::vector<double>{2.0}), {0x0C, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x40}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(encodeValue(c.value), c.bytes);
}

TEST(Codec, EnvelopesExactBytes)
{
    EXPECT_EQ(encodeMethodCall("go", Value()), (Bytes{0x06, 2, 0, 0, 0, 'g', 'o', 0x00}));
    // The leading 0x00 marks success and the 0x01 after it is the tag of true. An error reply
    // leads with 0x01, then code, message and details.
    EXPECT_EQ(encodeSuccessReply(Value(true)), (Bytes{0x00, 0x01}));
    EXPECT_EQ(encodeErrorReply("e", Value("m"), Value()),
              (Bytes{0x01, 0x06, 1, 0, 0, 0, 'e', 0x06, 1, 0, 0, 0, 'm', 0x00}));
    EXPECT_EQ(encodeErrorReply("e", Value(), Value()),
              (Bytes{0x01, 0x06, 1, 0, 0, 0, 'e', 0x00, 0x00}));

    MethodCall call;
    ASSERT_EQ(decodeMethodCall(encodeMethodCall("playCue", richValue()), call), DecodeError::none);
    EXPECT_EQ(call.method, "playCue");
    EXPECT_EQ(call.arguments, richValue());

    MethodReply reply;
    ASSERT_EQ(decodeMethodReply(encodeErrorReply("busy", Value("x"), Value(1.5)), reply),
              DecodeError::none);
    EXPECT_EQ(reply.kind, MethodReply::Kind::error);
    EXPECT_EQ(reply.code, "busy");
    EXPECT_EQ(reply.message, Value("x"));
    EXPECT_EQ(reply.details, Value(1.5));
    // An empty reply is valid and means not implemented. The object still holds the error decoded
    // above, so its kind must be overwritten.
    ASSERT_EQ(decodeMethodReply({}, reply), DecodeError::none);
    EXPECT_EQ(reply.kind, MethodReply::Kind::notImplemented);
}

// Writes the bytes by hand because the encoder refuses to nest beyond the limit. A depth of 2
// gives 08 01 00 00 00 twice, then the null 00.
Bytes nestedLists(int depth)
{
    Bytes bytes;
    for (int i = 0; i < depth; ++i)
        bytes.insert(bytes.end(), {0x08, 1, 0, 0, 0});
    bytes.push_back(0x00);
    return bytes;
}

TEST(Codec, DecodeErrors)
{
    struct Case {
        const char *name;
        Bytes bytes;
        DecodeError error;
    };
    // A count is checked against the bytes left, using the smallest size an element can have.
    // Three map entries need at least 6 bytes and 5 are left, so the result is lengthTooLarge. A
    // list of 2 with 3 bytes left passes that check and runs out inside its int32, which is
    // truncated.
    const Case cases[] = {
        {"empty input", {}, DecodeError::truncated},
        {"short int32", {0x03, 1, 2}, DecodeError::truncated},
        {"short float64", {0x05, 0, 0, 0, 0, 0, 0, 0}, DecodeError::truncated},
        {"short length", {0x06, 1, 0}, DecodeError::truncated},
        {"list ending inside an element",
         {0x08, 2, 0, 0, 0, 0x00, 0x03, 1},
         DecodeError::truncated},
        {"trailing byte", {0x00, 0x00}, DecodeError::trailingBytes},
        {"unknown tag 0x0D", {0x0D}, DecodeError::unknownTag},
        {"unknown tag 0xFF inside a list", {0x08, 1, 0, 0, 0, 0xFF}, DecodeError::unknownTag},
        {"string longer than the input", {0x06, 5, 0, 0, 0, 'a', 'b'}, DecodeError::lengthTooLarge},
        {"string of 4 GiB", {0x06, 0xFF, 0xFF, 0xFF, 0xFF, 'a'}, DecodeError::lengthTooLarge},
        {"list of 4 billion", {0x08, 0xFF, 0xFF, 0xFF, 0xFF, 0x00}, DecodeError::lengthTooLarge},
        {"map needs two bytes an entry",
         {0x09, 3, 0, 0, 0, 0, 0, 0, 0, 0},
         DecodeError::lengthTooLarge},
        {"float64 array needs eight bytes an element",
         {0x0C, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         DecodeError::lengthTooLarge},
        {"int64 array of 4 billion",
         {0x0B, 0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3, 4, 5, 6, 7, 8},
         DecodeError::lengthTooLarge},
        {"65 nested lists", nestedLists(65), DecodeError::tooDeep},
    };
    for (const Case &c : cases) {
        Value value;
        EXPECT_EQ(decodeValue(c.bytes, value), c.error) << c.name;
    }
    Value value;
    // The innermost null does not count as a level, so 64 lists around it still decode.
    EXPECT_EQ(decodeValue(nestedLists(64), value), DecodeError::none);
    Bytes deepMap;
    // Each level is a map with one null key whose value is the next map.
    for (int i = 0; i < 65; ++i)
        deepMap.insert(deepMap.end(), {0x09, 1, 0, 0, 0, 0x00});
    deepMap.push_back(0x00);
    EXPECT_EQ(decodeValue(deepMap, value), DecodeError::tooDeep);
}

TEST(Codec, EveryPrefixAndExtensionOfAValidMessageIsRefused)
{
    const Bytes whole = encodeMethodCall("updateState", richValue());
    MethodCall call;
    // Starting at 0 includes the empty message. The cuts fall inside tags, counts, numbers and
    // text, and none may pass for a shorter valid call.
    for (std::size_t n = 0; n < whole.size(); ++n) {
        const Bytes prefix(whole.begin(), whole.begin() + n);
        EXPECT_NE(decodeMethodCall(prefix, call), DecodeError::none) << "prefix of " << n;
    }
    Bytes longer = whole;
    // The extra byte would be a valid null by itself, yet a call ends after its arguments.
    longer.push_back(0x00);
    EXPECT_EQ(decodeMethodCall(longer, call), DecodeError::trailingBytes);
}

TEST(Codec, EnvelopeErrors)
{
    MethodCall call;
    // Both values are well formed, but the method name is an int32.
    EXPECT_EQ(decodeMethodCall(Bytes{0x03, 1, 0, 0, 0, 0x00}, call), DecodeError::badEnvelope);
    EXPECT_EQ(decodeMethodCall(Bytes{0x06, 1, 0, 0, 0, 'a'}, call), DecodeError::truncated);

    MethodReply reply;
    EXPECT_EQ(decodeMethodReply(Bytes{0x02, 0x00}, reply), DecodeError::badEnvelope);
    EXPECT_EQ(decodeMethodReply(Bytes{0x00}, reply), DecodeError::truncated);
    EXPECT_EQ(decodeMethodReply(Bytes{0x00, 0x00, 0x00}, reply), DecodeError::trailingBytes);
    // An error code must be a string and the message a string or null.
    EXPECT_EQ(decodeMethodReply(Bytes{0x01, 0x00, 0x00, 0x00}, reply), DecodeError::badEnvelope);
    // The empty code passes as a string; the message, true, is what gets refused.
    EXPECT_EQ(decodeMethodReply(Bytes{0x01, 0x06, 0, 0, 0, 0, 0x01, 0x00}, reply),
              DecodeError::badEnvelope);
}

TEST(Codec, EncoderKeepsTheDecodersDepthLimit)
{
    // Whatever encodes must decode: 64 levels of lists or maps travel, 65 are refused by both.
    for (const bool maps : {false, true}) {
        for (const int depth : {kMaxNesting, kMaxNesting + 1}) {
            Value v = Value(std::int32_t(1));
            // Each pass wraps v once more, so the int32 ends up inside exactly depth containers.
            for (int i = 0; i < depth; ++i)
                v = maps ? Value(ValueMap{{"k", v}}) : Value(ValueList{v});
            const std::string name = std::to_string(depth) + (maps ? " maps" : " lists");
            if (depth <= kMaxNesting) {
                Value decoded;
                EXPECT_EQ(decodeValue(encodeValue(v), decoded), DecodeError::none) << name;
                EXPECT_EQ(decoded, v) << name;
                // The envelope adds no level of its own, so arguments may use the full depth.
                EXPECT_NO_THROW(encodeMethodCall("m", v)) << name;
            } else {
                EXPECT_THROW(encodeValue(v), std::length_error) << name;
                EXPECT_THROW(encodeMethodCall("m", v), std::length_error) << name;
                EXPECT_THROW(encodeSuccessReply(v), std::length_error) << name;
                EXPECT_THROW(encodeErrorReply("c", Value(), v), std::length_error) << name;
            }
        }
    }
}

} // namespace
