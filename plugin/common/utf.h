#pragma once

#include <string>
#include <string_view>

namespace quorvanta_win {

/// UTF-8 to UTF-16; each malformed sequence (maximal invalid subpart) becomes U+FFFD.
std::u16string utf8ToUtf16(std::string_view text);

/// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string utf16ToUtf8(std::u16string_view text);

/// The same text with every malformed UTF-8 sequence replaced by U+FFFD.
std::string sanitizeUtf8(std::string_view text);

} // namespace quorvanta_win
