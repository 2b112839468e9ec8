#pragma once

#include "quorvanta/embedding/value.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quorvanta::embedding {

/// Why a byte sequence was refused. Decoding never reads past the input. It allocates nothing for
/// input it refuses, and for input it accepts no more than the decoded value itself: at most
/// sizeof(Value) bytes for each byte of input.
enum class DecodeError {
    none,
    truncated,      ///< the input ends inside a value
    trailingBytes,  ///< bytes are left after the last value
    unknownTag,     ///< a tag byte that names no kind
    lengthTooLarge, ///< a length or count larger than the bytes that are left could hold
    tooDeep,        ///< lists and maps nested more than kMaxNesting deep
    badEnvelope,    ///< well-formed values that do not make a method call or a reply
};

/// Lists and maps may hold each other this many levels deep; one more is a decode error, and the
/// encoder refuses it too.
inline constexpr int kMaxNesting = 64;

/// A short English name of the error, for diagnostics.
std::string_view decodeErrorName(DecodeError error);

/// A method name and its one argument value.
struct MethodCall {
    std::string method;
    Value arguments;
};

/// A decoded reply: a result, an error, or "not implemented" (the empty message).
struct MethodReply {
    enum class Kind { success, error, notImplemented };

    Kind kind = Kind::notImplemented;
    Value result;     ///< success only
    std::string code; ///< error only
    Value message;    ///< error only: string or null
    Value details;    ///< error only
};

/// The encoders throw std::length_error for what the decoder would refuse (a string or array
/// longer than 2^32 - 1, lists and maps nested deeper than kMaxNesting) and std::bad_alloc when
/// memory runs out.

/// Appends the encoding of `value` to `out`.
void encodeValue(const Value &value, std::vector<std::uint8_t> &out);
std::vector<std::uint8_t> encodeValue(const Value &value);

std::vector<std::uint8_t> encodeMethodCall(std::string_view method, const Value &arguments);
std::vector<std::uint8_t> encodeSuccessReply(const Value &result);
/// `message` is a string or null.
std::vector<std::uint8_t> encodeErrorReply(std::string_view code, const Value &message,
                                           const Value &details);

/// Decodes exactly one value that fills the whole input.
DecodeError decodeValue(std::span<const std::uint8_t> bytes, Value &out);
DecodeError decodeMethodCall(std::span<const std::uint8_t> bytes, MethodCall &out);
/// An empty input decodes to a not-implemented reply.
DecodeError decodeMethodReply(std::span<const std::uint8_t> bytes, MethodReply &out);

} // namespace quorvanta::embedding
