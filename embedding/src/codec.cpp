/*
 * Turns Value trees into a tagged byte form and back, and wraps them as method calls and replies.
 * Each value is a tag byte followed by its payload, if it has one, with numbers and lengths in
 * little-endian order; a call is two values in a row, and a non-empty reply is a status byte
 * followed by one value or three. Encoding goes through Writer, which appends to a vector and
 * throws on what cannot travel. Decoding goes through readWhole, which runs one Reader over the
 * input twice, first to check and then, after a rewind, to build. Both directions count nesting
 * from 0 at the outermost value, so the depth limit falls on the same container.
 */
#include "quorvanta/embedding/codec.h"

#include <bit>
#include <limits>
#include <stdexcept>
#include <type_traits>

namespace quorvanta::embedding {

namespace {

// These numbers are the wire format, so changing one breaks every peer that uses the old value.
// They do not follow the order of ValueKind (int32Array is 0x0A, after the list and map tags), so
// a kind cannot simply be cast to its tag.
enum Tag : std::uint8_t {
    tagNull = 0x00,
    tagTrue = 0x01,
    tagFalse = 0x02,
    tagInt32 = 0x03,
    tagInt64 = 0x04,
    tagFloat64 = 0x05,
    tagString = 0x06,
    tagUint8Array = 0x07,
    tagList = 0x08,
    tagMap = 0x09,
    tagInt32Array = 0x0A,
    tagInt64Array = 0x0B,
    tagFloat64Array = 0x0C,
};

// First byte of a non-empty reply. It stands outside the tagged values, so 0x00 here does not mean
// tagNull; "not implemented" needs no status byte because it is the empty message.
constexpr std::uint8_t kReplySuccess = 0x00;
constexpr std::uint8_t kReplyError = 0x01;

// Appends to a vector it only refers to, which must outlive it. When a method throws, the bytes
// appended before that stay in the vector.
class Writer
{
public:
    explicit Writer(std::vector<std::uint8_t> &out)
        : m_out(out)
    {}

    void byte(std::uint8_t b) { m_out.push_back(b); }

    void u32(std::uint32_t v) { little(v, 4); }
    void u64(std::uint64_t v) { little(v, 8); }

    // The wire format has 32-bit lengths; a longer string or array cannot travel.
    void length(std::size_t n)
    {
        if (n > std::numeric_limits<std::uint32_t>::max())
            throw std::length_error("value too large for the channel");
        // The cast loses nothing, because the test above has ruled out every size over 32 bits.
        u32(static_cast<std::uint32_t>(n));
    }

    void bytes(const void *data, std::size_t n)
    {
        const auto *p = static_cast<const std::uint8_t *>(data);
        m_out.insert(m_out.end(), p, p + n);
    }

    // `nesting` counts the lists and maps around `v`, as the decoder counts them: whatever
    // encodes also decodes.
    void value(const Value &v, int nesting = 0)
    {
        // Each case writes the tag first and then the payload in the layout that Reader::value
        // expects for that tag. A new kind needs a case here, a tag, and a case in the reader.
        switch (v.kind()) {
        case ValueKind::null:
            byte(tagNull);
            break;
        case ValueKind::boolean:
            byte(*v.getIf<bool>() ? tagTrue : tagFalse);
            break;
        case ValueKind::int32:
            byte(tagInt32);
            // Signed numbers travel as their two's complement bits: -2 becomes FE FF FF FF after
            // the tag.
            u32(static_cast<std::uint32_t>(*v.getIf<std::int32_t>()));
            break;
        case ValueKind::int64:
            byte(tagInt64);
            u64(static_cast<std::uint64_t>(*v.getIf<std::int64_t>()));
            break;
        case ValueKind::float64:
            byte(tagFloat64);
            // Copying the bits instead of converting the number keeps NaN payloads and the sign of
            // zero, which Value's equality compares.
            u64(std::bit_cast<std::uint64_t>(*v.getIf<double>()));
            break;
        case ValueKind::string: {
            const auto &s = *v.getIf<std::string>();
            byte(tagString);
            length(s.size());
            bytes(s.data(), s.size());
            break;
        }
        case ValueKind::uint8Array: {
            const auto &a = *v.getIf<std::vector<std::uint8_t>>();
            byte(tagUint8Array);
            length(a.size());
            bytes(a.data(), a.size());
            break;
        }
        case ValueKind::int32Array: {
            const auto &a = *v.getIf<std::vector<std::int32_t>>();
            byte(tagInt32Array);
            length(a.size());
            for (std::int32_t e : a)
                u32(static_cast<std::uint32_t>(e));
            break;
        }
        case ValueKind::int64Array: {
            const auto &a = *v.getIf<std::vector<std::int64_t>>();
            byte(tagInt64Array);
            length(a.size());
            for (std::int64_t e : a)
                u64(static_cast<std::uint64_t>(e));
            break;
        }
        case ValueKind::float64Array: {
            const auto &a = *v.getIf<std::vector<double>>();
            byte(tagFloat64Array);
            length(a.size());
            for (double e : a)
                u64(std::bit_cast<std::uint64_t>(e));
            break;
        }
        case ValueKind::list: {
            const auto &l = *v.getIf<ValueList>();
            // The depth test comes before the tag, so a refused container adds no byte of its own.
            container(nesting);
            byte(tagList);
            // The number of elements, not of bytes. The elements differ in size, so a reader must
            // walk through them to find the end of the list.
            length(l.size());
            for (const Value &e : l)
                value(e, nesting + 1);
            break;
        }
        case ValueKind::map: {
            const auto &m = *v.getIf<ValueMap>();
            container(nesting);
            byte(tagMap);
            // Counts entries, not values: a map of 3 entries writes 3 here and then 6 values, each
            // key directly before its value. Order and duplicate keys are kept as they are.
            length(m.size());
            for (const MapEntry &e : m) {
                value(e.key, nesting + 1);
                value(e.value, nesting + 1);
            }
            break;
        }
        }
    }

private:
    static void container(int nesting)
    {
        // The outermost container comes in with nesting 0, so the 64th level has 63 and passes,
        // while the 65th has 64 and throws. Plain values are not tested, so they may sit inside
        // the 64th level.
        if (nesting >= kMaxNesting)
            throw std::length_error("value nested too deep for the channel");
    }

    void little(std::uint64_t v, int count)
    {
        // Lowest byte first, by shifting, so the result does not depend on the byte order of the
        // machine: 0x01020304 with a count of 4 gives 04 03 02 01.
        for (int i = 0; i < count; ++i)
            m_out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }

    std::vector<std::uint8_t> &m_out;
};

// Reads values in two passes over the same rules. With a null `out` it only checks them (tags,
// lengths, nesting, the end of the input) and allocates nothing; with an `out` it builds them.
// The decoders check the whole input before they build anything, so a refused message costs no
// memory however many elements its headers claim, and an accepted one costs exactly its decoded
// value: every list and map is reserved at its final size, which the check has proved is there.
class Reader
{
public:
    explicit Reader(std::span<const std::uint8_t> in)
        : m_in(in)
    {}

    std::size_t left() const { return m_in.size() - m_pos; }
    bool atEnd() const { return m_pos == m_in.size(); }
    // Needed between the checking and the building pass, which must both start at the first byte.
    void rewind() { m_pos = 0; }

    DecodeError byte(std::uint8_t &out)
    {
        if (left() < 1)
            return DecodeError::truncated;
        out = m_in[m_pos++];
        return DecodeError::none;
    }

    DecodeError little(std::uint64_t &out, int count)
    {
        // Tested before anything is read, so on truncated input neither the position nor `out`
        // changes.
        if (left() < static_cast<std::size_t>(count))
            return DecodeError::truncated;
        out = 0;
        for (int i = 0; i < count; ++i)
            out |= std::uint64_t(m_in[m_pos + i]) << (8 * i);
        m_pos += count;
        return DecodeError::none;
    }

    // A count of elements of at least `minSize` bytes each, checked against what is left.
    DecodeError count(std::uint32_t &out, std::size_t minSize)
    {
        std::uint64_t raw = 0;
        if (auto e = little(raw, 4); e != DecodeError::none)
            return e;
        // Cannot overflow: raw is below 2^32 and minSize is at most 8, so the product fits in 64
        // bits. The four bytes of the count are already consumed, so left() is the payload alone.
        // Three int32 elements need 12 bytes; with 11 left the count is refused.
        if (raw * minSize > left())
            return DecodeError::lengthTooLarge;
        out = static_cast<std::uint32_t>(raw);
        return DecodeError::none;
    }

    // Consumes one value, including all it contains, and leaves the position just after it. Both
    // passes must advance by the same amount in every case, or building would read from other
    // places than those checked.
    DecodeError value(Value *out, int nesting)
    {
        std::uint8_t tag = 0;
        if (auto e = byte(tag); e != DecodeError::none)
            return e;
        switch (tag) {
        case tagNull:
            if (out)
                *out = Value();
            return DecodeError::none;
        case tagTrue:
        case tagFalse:
            if (out)
                *out = Value(tag == tagTrue);
            return DecodeError::none;
        case tagInt32: {
            std::uint64_t raw = 0;
            if (auto e = little(raw, 4); e != DecodeError::none)
                return e;
            // Narrowing to 32 unsigned bits before the signed cast restores negative numbers: FE
            // FF FF FF gives -2, not 4294967294.
            if (out)
                *out = Value(static_cast<std::int32_t>(static_cast<std::uint32_t>(raw)));
            return DecodeError::none;
        }
        case tagInt64: {
            std::uint64_t raw = 0;
            if (auto e = little(raw, 8); e != DecodeError::none)
                return e;
            if (out)
                *out = Value(static_cast<std::int64_t>(raw));
            return DecodeError::none;
        }
        case tagFloat64: {
            std::uint64_t raw = 0;
            if (auto e = little(raw, 8); e != DecodeError::none)
                return e;
            if (out)
                *out = Value(std::bit_cast<double>(raw));
            return DecodeError::none;
        }
        case tagString: {
            std::uint32_t n = 0;
            if (auto e = count(n, 1); e != DecodeError::none)
                return e;
            if (out)
                *out = Value(std::string(reinterpret_cast<const char *>(m_in.data() + m_pos), n));
            // Moves on in the checking pass too. count() has shown that n bytes are there, so the
            // position stays within the input.
            m_pos += n;
            return DecodeError::none;
        }
        case tagUint8Array: {
            std::uint32_t n = 0;
            if (auto e = count(n, 1); e != DecodeError::none)
                return e;
            if (out)
                *out = Value(
                    std::vector<std::uint8_t>(m_in.begin() + m_pos, m_in.begin() + m_pos + n));
            m_pos += n;
            return DecodeError::none;
        }
        case tagInt32Array:
            return numbers<std::int32_t>(out);
        case tagInt64Array:
            return numbers<std::int64_t>(out);
        case tagFloat64Array:
            return numbers<double>(out);
        case tagList: {
            // Limits the recursion, and with it the stack that a hostile or broken input can use.
            // It comes before the count is read, so a container that is too deep reports tooDeep
            // even if its count is cut off.
            if (nesting >= kMaxNesting)
                return DecodeError::tooDeep;
            std::uint32_t n = 0;
            // The smallest element is a lone tag byte, such as null, so n elements need at least n
            // bytes.
            if (auto e = count(n, 1); e != DecodeError::none)
                return e;
            if (!out) {
                for (std::uint32_t i = 0; i < n; ++i) {
                    if (auto e = value(nullptr, nesting + 1); e != DecodeError::none)
                        return e;
                }
                return DecodeError::none;
            }
            ValueList list;
            list.reserve(n);
            for (std::uint32_t i = 0; i < n; ++i) {
                Value &element = list.emplace_back();
                if (auto e = value(&element, nesting + 1); e != DecodeError::none)
                    return e;
            }
            *out = Value(std::move(list));
            return DecodeError::none;
        }
        case tagMap: {
            if (nesting >= kMaxNesting)
                return DecodeError::tooDeep;
            std::uint32_t n = 0;
            // An entry is a key and a value of at least one tag byte each, hence two bytes per
            // entry.
            if (auto e = count(n, 2); e != DecodeError::none)
                return e;
            if (!out) {
                for (std::uint32_t i = 0; i < 2 * std::uint64_t(n); ++i) {
                    if (auto e = value(nullptr, nesting + 1); e != DecodeError::none)
                        return e;
                }
                return DecodeError::none;
            }
            ValueMap map;
            map.reserve(n);
            for (std::uint32_t i = 0; i < n; ++i) {
                MapEntry &entry = map.emplace_back();
                if (auto e = value(&entry.key, nesting + 1); e != DecodeError::none)
                    return e;
                if (auto e = value(&entry.value, nesting + 1); e != DecodeError::none)
                    return e;
            }
            *out = Value(std::move(map));
            return DecodeError::none;
        }
        default:
            return DecodeError::unknownTag;
        }
    }

private:
    template<class T>
    DecodeError numbers(Value *out)
    {
        std::uint32_t n = 0;
        if (auto e = count(n, sizeof(T)); e != DecodeError::none)
            return e;
        if (!out) {
            m_pos += std::size_t(n) * sizeof(T);
            return DecodeError::none;
        }
        std::vector<T> a(n);
        for (std::uint32_t i = 0; i < n; ++i) {
            std::uint64_t raw = 0;
            // The result can be ignored, because count() has already proved that n elements of
            // this size are there.
            little(raw, sizeof(T));
            // Must be decided at compile time, since make_unsigned has no meaning for double and
            // the other branch would not compile for it.
            if constexpr (std::is_same_v<T, double>)
                a[i] = std::bit_cast<double>(raw);
            else
                a[i] = static_cast<T>(static_cast<std::make_unsigned_t<T>>(raw));
        }
        *out = Value(std::move(a));
        return DecodeError::none;
    }

    std::span<const std::uint8_t> m_in;
    std::size_t m_pos = 0;
};

// Checks that the values, one after another, fill the input exactly; only then builds them.
template<class... Out>
DecodeError readWhole(std::span<const std::uint8_t> bytes, Out &...out)
{
    Reader reader(bytes);
    DecodeError error = DecodeError::none;
    // The argument is ignored; it only makes the fold below run once per expected value. The
    // outputs stay untouched until the whole input has passed.
    auto check = [&](auto &) {
        if (error == DecodeError::none)
            error = reader.value(nullptr, 0);
    };
    (check(out), ...);
    if (error != DecodeError::none)
        return error;
    // Tested after all the expected values, so a call with a third value is refused here.
    if (!reader.atEnd())
        return DecodeError::trailingBytes;
    reader.rewind();
    auto build = [&](Value &v) {
        if (error == DecodeError::none)
            error = reader.value(&v, 0);
    };
    (build(out), ...);
    return error;
}

} // namespace

std::string_view decodeErrorName(DecodeError error)
{
    switch (error) {
    case DecodeError::none:
        return "no error";
    case DecodeError::truncated:
        return "truncated input";
    case DecodeError::trailingBytes:
        return "trailing bytes";
    case DecodeError::unknownTag:
        return "unknown tag";
    case DecodeError::lengthTooLarge:
        return "length larger than the input";
    case DecodeError::tooDeep:
        return "nesting too deep";
    case DecodeError::badEnvelope:
        return "not a method call or reply";
    }
    return "unknown error";
}

void encodeValue(const Value &value, std::vector<std::uint8_t> &out)
{
    Writer(out).value(value);
}

std::vector<std::uint8_t> encodeValue(const Value &value)
{
    std::vector<std::uint8_t> out;
    encodeValue(value, out);
    return out;
}

std::vector<std::uint8_t> encodeMethodCall(std::string_view method, const Value &arguments)
{
    std::vector<std::uint8_t> out;
    encodeValue(Value(method), out);
    encodeValue(arguments, out);
    return out;
}

std::vector<std::uint8_t> encodeSuccessReply(const Value &result)
{
    std::vector<std::uint8_t> out{kReplySuccess};
    encodeValue(result, out);
    return out;
}

std::vector<std::uint8_t> encodeErrorReply(std::string_view code, const Value &message,
                                           const Value &details)
{
    std::vector<std::uint8_t> out{kReplyError};
    encodeValue(Value(code), out);
    // Anything but a string is sent as null, because decodeMethodReply accepts no other kind for
    // the message.
    encodeValue(message.getIf<std::string>() ? message : Value(), out);
    encodeValue(details, out);
    return out;
}

DecodeError decodeValue(std::span<const std::uint8_t> bytes, Value &out)
{
    return readWhole(bytes, out);
}

DecodeError decodeMethodCall(std::span<const std::uint8_t> bytes, MethodCall &out)
{
    Value method;
    if (auto e = readWhole(bytes, method, out.arguments); e != DecodeError::none)
        return e;
    const auto *name = method.getIf<std::string>();
    if (!name)
        return DecodeError::badEnvelope;
    // Set last, once the first value has proved to be a string. Callers should use `out` only when
    // the result is none.
    out.method = *name;
    return DecodeError::none;
}

DecodeError decodeMethodReply(std::span<const std::uint8_t> bytes, MethodReply &out)
{
    // Clears what an earlier decode left behind; the default kind is already the right answer for
    // empty input.
    out = MethodReply();
    if (bytes.empty())
        return DecodeError::none;
    const auto body = bytes.subspan(1);
    if (bytes[0] == kReplySuccess) {
        // Set before the body is decoded, so the kind alone does not prove success; the returned
        // error must be checked too. For example, 00 03 05 00 00 00 is a success holding the int32
        // 5, while a lone 00 is truncated.
        out.kind = MethodReply::Kind::success;
        return readWhole(body, out.result);
    }
    if (bytes[0] != kReplyError)
        return DecodeError::badEnvelope;
    out.kind = MethodReply::Kind::error;
    Value code;
    if (auto e = readWhole(body, code, out.message, out.details); e != DecodeError::none)
        return e;
    const auto *text = code.getIf<std::string>();
    if (!text || !(out.message.isNull() || out.message.getIf<std::string>()))
        return DecodeError::badEnvelope;
    out.code = *text;
    return DecodeError::none;
}

} // namespace quorvanta::embedding
