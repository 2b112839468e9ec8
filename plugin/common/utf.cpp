/*
 * Converts text between UTF-8 and UTF-16 and repairs malformed UTF-8. Both functions that read
 * UTF-8 share one decoder, which hands over code points one at a time, and differ only in the
 * encoder that appends them. The UTF-16 reader pairs surrogates itself. Bad input never stops a
 * conversion; it turns into U+FFFD and reading goes on.
 */
#include "utf.h"

#include <cstdint>

namespace quorvanta_win {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Code points from 0x10000 up need two units: 0x1F600 less 0x10000 is 0xF600, whose upper ten bits
// 0x3D give D83D and lower ten bits 0x200 give DE00.
void appendUtf16(std::u16string &out, char32_t cp)
{
    if (cp < 0x10000) {
        out.push_back(static_cast<char16_t>(cp));
    } else {
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    }
}

// The callers pass no surrogates and nothing above U+10FFFF, so no check is made here. U+20AC
// becomes E2 82 AC.
void appendUtf8(std::string &out, char32_t cp)
{
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Calls emit(code point) for each character; malformed input yields U+FFFD per maximal subpart,
// the replacement practice that the Unicode standard recommends.
template<class Emit>
void decodeUtf8(std::string_view text, Emit emit)
{
    const auto *s = reinterpret_cast<const std::uint8_t *>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const std::uint8_t b = s[i];
        if (b < 0x80) {
            emit(b);
            ++i;
            continue;
        }
        int length = 0;
        // Bounds for the second byte only; some lead bytes narrow them below. C0, C1 and F5 to FF
        // can't start a valid sequence, so they end in the last branch together with stray
        // continuation bytes.
        std::uint8_t low = 0x80, high = 0xBF;
        char32_t cp = 0;
        if (b >= 0xC2 && b <= 0xDF) {
            length = 2;
            cp = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
            cp = b & 0x0F;
            if (b == 0xE0)
                low = 0xA0; // overlong
            else if (b == 0xED)
                high = 0x9F; // surrogates
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
            cp = b & 0x07;
            if (b == 0xF0)
                low = 0x90; // overlong
            else if (b == 0xF4)
                high = 0x8F; // beyond U+10FFFF
        } else {
            emit(kReplacement);
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        bool ok = true;
        // On failure j stays at the offending byte, which is then decoded afresh: E2 82 41 gives
        // one U+FFFD and then the letter A. As j starts at i + 1, each round consumes at least one
        // byte.
        for (int k = 1; k < length; ++k, ++j) {
            const std::uint8_t lo = k == 1 ? low : 0x80;
            const std::uint8_t hi = k == 1 ? high : 0xBF;
            if (j >= n || s[j] < lo || s[j] > hi) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (s[j] & 0x3F);
        }
        emit(ok ? cp : kReplacement);
        i = j;
    }
}

} // namespace

std::u16string utf8ToUtf16(std::string_view text)
{
    std::u16string out;
    // Enough for any input, since no sequence yields more units than it has bytes: four bytes make
    // two units, and a lone bad byte makes one.
    out.reserve(text.size());
    decodeUtf8(text, [&](char32_t cp) { appendUtf16(out, cp); });
    return out;
}

std::string utf16ToUtf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t u = text[i];
        // The length test must come before text[i + 1] is read, as a high surrogate may be the
        // last unit. An unpaired one consumes only itself, so the unit after it is still
        // converted.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            appendUtf8(out, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            appendUtf8(out, kReplacement);
        } else {
            appendUtf8(out, u);
        }
    }
    return out;
}

std::string sanitizeUtf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    decodeUtf8(text, [&](char32_t cp) { appendUtf8(out, cp); });
    return out;
}

} // namespace quorvanta_win
