/*
 * Derives interface IDs for parameterised Windows Runtime types and converts GUIDs to and from
 * text, with no Windows API. Callers build a signature string from GUID texts, nesting one
 * signature in another where needed, and parameterizedIid hashes it into the final ID. Since the
 * hash covers the exact characters, letter case, braces and separators all matter. The functions
 * share no mutable state, so they may be called in any order.
 */
#include "winrt_iid.h"

#include <cstddef>
#include <vector>

namespace quorvanta::winrt {

namespace {

// The namespace of parameterised interface IIDs, {11f47ad5-7b73-42c0-abae-878b1e16adee}.
constexpr std::array<std::uint8_t, 16> kPinterfaceNamespace = {
    0x11, 0xf4, 0x7a, 0xd5, 0x7b, 0x73, 0x42, 0xc0, 0xab, 0xae, 0x87, 0x8b, 0x1e, 0x16, 0xad, 0xee};

// `bits` must be from 1 to 31, since 0 would shift by 32, which is undefined.
// rotateLeft(0x80000001, 1) gives 0x00000003: the top bit comes back in at the bottom.
std::uint32_t rotateLeft(std::uint32_t value, int bits)
{
    return (value << bits) | (value >> (32 - bits));
}

/// SHA-1 (FIPS 180-4) of a whole message; small inputs only, so it is kept simple.
std::array<std::uint8_t, 20> sha1(const std::vector<std::uint8_t> &message)
{
    std::uint32_t h[5] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476, 0xc3d2e1f0};
    std::vector<std::uint8_t> data = message;
    // Taken from the unpadded message, because the length stored at the end must not count the
    // padding.
    const std::uint64_t bitLength = std::uint64_t(message.size()) * 8;
    data.push_back(0x80);
    // Leaves exactly 8 bytes of the last block for the length. A 3-byte message grows to 4, 56 and
    // then 64 bytes; a 56-byte one no longer fits and grows to 57, 120 and then 128, two blocks.
    while (data.size() % 64 != 56) {
        data.push_back(0);
    }
    for (int shift = 56; shift >= 0; shift -= 8) {
        data.push_back(std::uint8_t(bitLength >> shift));
    }
    for (std::size_t block = 0; block < data.size(); block += 64) {
        std::uint32_t w[80];
        for (int i = 0; i < 16; ++i) {
            const std::uint8_t *p = &data[block + std::size_t(i) * 4];
            w[i] = std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 |
                   std::uint32_t(p[2]) << 8 | std::uint32_t(p[3]);
        }
        for (int i = 16; i < 80; ++i) {
            w[i] = rotateLeft(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
        }
        // The working values start from the result of the blocks before and are added back to it
        // after the 80 rounds, which chains the blocks together.
        std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4];
        for (int i = 0; i < 80; ++i) {
            std::uint32_t f;
            std::uint32_t k;
            if (i < 20) {
                f = (b & c) | (~b & d);
                k = 0x5a827999;
            } else if (i < 40) {
                f = b ^ c ^ d;
                k = 0x6ed9eba1;
            } else if (i < 60) {
                f = (b & c) | (b & d) | (c & d);
                k = 0x8f1bbcdc;
            } else {
                f = b ^ c ^ d;
                k = 0xca62c1d6;
            }
            // Computed before the shifting below overwrites `a` and `e`. The sum is meant to wrap
            // modulo 2^32, hence the unsigned type.
            const std::uint32_t next = rotateLeft(a, 5) + f + e + k + w[i];
            e = d;
            d = c;
            c = rotateLeft(b, 30);
            b = a;
            a = next;
        }
        h[0] += a;
        h[1] += b;
        h[2] += c;
        h[3] += d;
        h[4] += e;
    }
    std::array<std::uint8_t, 20> digest{};
    for (int i = 0; i < 5; ++i) {
        for (int j = 0; j < 4; ++j) {
            digest[std::size_t(i * 4 + j)] = std::uint8_t(h[i] >> (24 - 8 * j));
        }
    }
    return digest;
}

// Returns -1 for a character that is no hex digit, which keeps it distinct from the valid value 0.
int hexValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

} // namespace

std::optional<Guid> parseGuid(std::string_view text)
{
    // Braces are dropped only as a pair; with just one of them the length is not 36 and the text
    // is refused below.
    if (text.size() == 38 && text.front() == '{' && text.back() == '}') {
        text = text.substr(1, 36);
    }
    if (text.size() != 36) {
        return std::nullopt;
    }
    std::array<std::uint8_t, 16> bytes{};
    std::size_t byte = 0;
    for (std::size_t i = 0; i < text.size();) {
        // The dashes of the 8-4-4-4-12 layout. Each group has an even number of digits, so a pair
        // read at `i` and `i + 1` never runs into a dash position or past the end, and exactly 16
        // bytes are filled.
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (text[i] != '-') {
                return std::nullopt;
            }
            ++i;
            continue;
        }
        const int high = hexValue(text[i]);
        const int low = hexValue(text[i + 1]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        bytes[byte++] = std::uint8_t(high * 16 + low);
        i += 2;
    }
    Guid guid;
    guid.data1 = std::uint32_t(bytes[0]) << 24 | std::uint32_t(bytes[1]) << 16 |
                 std::uint32_t(bytes[2]) << 8 | bytes[3];
    guid.data2 = std::uint16_t(bytes[4] << 8 | bytes[5]);
    guid.data3 = std::uint16_t(bytes[6] << 8 | bytes[7]);
    for (std::size_t i = 0; i < 8; ++i) {
        guid.data4[i] = bytes[8 + i];
    }
    return guid;
}

std::string guidText(const Guid &guid)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text = "{";
    // Writes a fixed number of digits, highest first, keeping leading zeros: put(0x2a, 4) uses
    // shifts 12, 8, 4 and 0 and appends "002a".
    const auto put = [&text](std::uint64_t value, int digits) {
        for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) {
            text += kDigits[(value >> shift) & 0xf];
        }
    };
    put(guid.data1, 8);
    text += '-';
    put(guid.data2, 4);
    text += '-';
    put(guid.data3, 4);
    text += '-';
    put(guid.data4[0], 2);
    put(guid.data4[1], 2);
    text += '-';
    for (std::size_t i = 2; i < 8; ++i) {
        put(guid.data4[i], 2);
    }
    text += '}';
    return text;
}

std::string interfaceSignature(const Guid &iid)
{
    return guidText(iid);
}

std::string runtimeClassSignature(std::string_view className, const Guid &defaultInterface)
{
    std::string signature = "rc(";
    signature += className;
    signature += ';';
    signature += interfaceSignature(defaultInterface);
    signature += ')';
    return signature;
}

// Each argument must already be a signature, not a bare type name, and their order is part of the
// identity: swapping two gives another ID.
std::string parameterizedSignature(const Guid &genericIid,
                                   std::initializer_list<std::string_view> arguments)
{
    std::string signature = "pinterface(" + guidText(genericIid);
    for (std::string_view argument : arguments) {
        signature += ';';
        signature += argument;
    }
    signature += ')';
    return signature;
}

Guid parameterizedIid(std::string_view signature)
{
    // The namespace bytes come first, in textual order, followed by the signature's characters
    // without a terminating zero.
    std::vector<std::uint8_t> message(kPinterfaceNamespace.begin(), kPinterfaceNamespace.end());
    message.insert(message.end(), signature.begin(), signature.end());
    const std::array<std::uint8_t, 20> digest = sha1(message);

    // The first 16 bytes of the hash, read big-endian, marked as a version 5 UUID of the
    // RFC 4122 variant.
    Guid guid;
    guid.data1 = std::uint32_t(digest[0]) << 24 | std::uint32_t(digest[1]) << 16 |
                 std::uint32_t(digest[2]) << 8 | digest[3];
    guid.data2 = std::uint16_t(digest[4] << 8 | digest[5]);
    // Keeps the low four bits and sets the high ones to 5: 0xab becomes 0x5b. The next line
    // likewise forces the top two bits to binary 10, so 0x12 becomes 0x92.
    guid.data3 = std::uint16_t(((digest[6] & 0x0f) | 0x50) << 8 | digest[7]);
    guid.data4[0] = std::uint8_t((digest[8] & 0x3f) | 0x80);
    for (std::size_t i = 1; i < 8; ++i) {
        guid.data4[i] = digest[8 + i];
    }
    return guid;
}

} // namespace quorvanta::winrt
