#include "camera_state.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace quorvanta_win::camera {

namespace {

constexpr std::size_t kSequenceOffset = 8;
constexpr std::size_t kRemainingOffset = 12;
constexpr std::size_t kProgressOffset = 16;
constexpr std::size_t kModeOffset = 20;
constexpr std::size_t kPhaseOffset = 24;
constexpr std::size_t kRoundOffset = 152;
constexpr std::size_t kSummaryOffset = 280;
constexpr std::size_t kShortTextUnits = 64;
constexpr std::size_t kSummaryUnits = 512;
constexpr std::size_t kSequenceCopyOffset = kStateRecordSize - 4;
constexpr std::uint32_t kVersion = 2;

std::uint32_t u32At(std::span<const std::uint8_t> bytes, std::size_t offset)
{
    return std::uint32_t(bytes[offset]) | std::uint32_t(bytes[offset + 1]) << 8 |
           std::uint32_t(bytes[offset + 2]) << 16 | std::uint32_t(bytes[offset + 3]) << 24;
}

bool isHighSurrogate(char16_t u)
{
    return u >= 0xD800 && u <= 0xDBFF;
}

bool isLowSurrogate(char16_t u)
{
    return u >= 0xDC00 && u <= 0xDFFF;
}

// A field up to its terminator (or its end, if a foreign writer left none), with line breaks kept
// only where the picture has lines, other control characters as spaces and unpaired surrogates as
// U+FFFD, so that nothing downstream meets a text it cannot draw.
std::u16string textAt(std::span<const std::uint8_t> bytes, std::size_t offset, std::size_t units,
                      bool multiline)
{
    std::u16string text;
    for (std::size_t i = 0; i < units; ++i) {
        const char16_t unit =
            char16_t(bytes[offset + 2 * i] | (char16_t(bytes[offset + 2 * i + 1]) << 8));
        if (unit == 0)
            break;
        text.push_back(unit);
    }
    std::u16string clean;
    clean.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t u = text[i];
        if (isHighSurrogate(u) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
            clean.push_back(u);
            clean.push_back(text[++i]);
        } else if (isHighSurrogate(u) || isLowSurrogate(u)) {
            clean.push_back(u'\uFFFD');
        } else if (u == u'\n' || u == u'\u2028' || u == u'\u2029') {
            clean.push_back(multiline ? u'\n' : u' ');
        } else if (u == u'\r') {
            // A Windows line end is one break, not two.
            if (!(i + 1 < text.size() && text[i + 1] == u'\n'))
                clean.push_back(multiline ? u'\n' : u' ');
        } else if (u < 0x20 || (u >= 0x7F && u <= 0x9F)) {
            clean.push_back(u' ');
        } else {
            clean.push_back(u);
        }
    }
    return clean;
}

} // namespace

std::optional<CameraState> decodeStateRecord(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < kStateRecordSize)
        return std::nullopt; // missing, or truncated by a write in progress
    if (bytes.size() > kStateRecordSize)
        return CameraState{}; // not a record this reader knows
    if (u32At(bytes, kSequenceOffset) != u32At(bytes, kSequenceCopyOffset))
        return std::nullopt; // the bytes of two writes
    if (std::memcmp(bytes.data(), "QRVA", 4) != 0 || u32At(bytes, 4) != kVersion)
        return CameraState{};
    const auto mode = static_cast<std::int32_t>(u32At(bytes, kModeOffset));
    if (mode < 0 || mode > 3)
        return CameraState{};

    CameraState state;
    state.fromRecord = true;
    state.mode = static_cast<CameraMode>(mode);
    const auto remaining = static_cast<std::int32_t>(u32At(bytes, kRemainingOffset));
    state.remainingSec = remaining < 0 ? 0 : remaining;
    const float progress = std::bit_cast<float>(u32At(bytes, kProgressOffset));
    state.progress = std::isnan(progress) ? 0.0f : std::fmin(1.0f, std::fmax(0.0f, progress));
    state.phase = textAt(bytes, kPhaseOffset, kShortTextUnits, false);
    state.round = textAt(bytes, kRoundOffset, kShortTextUnits, false);
    state.summary = textAt(bytes, kSummaryOffset, kSummaryUnits, true);
    return state;
}

StateFileReader::StateFileReader(std::filesystem::path path)
    : m_path(std::move(path))
{}

bool StateFileReader::poll()
{
    const Read result = readInto(m_buffer);
    if (result.kind == Read::Kind::refused) {
        m_havePrevious = false;
        if (m_state == CameraState{})
            return false;
        m_state = CameraState{};
        return true;
    }
    const std::optional<std::size_t> read =
        result.kind == Read::Kind::read ? std::optional(result.size) : std::nullopt;
    if (!read || *read < kStateRecordSize)
        return false;
    const std::span<const std::uint8_t> bytes(m_buffer.data(), *read);
    if (*read == kStateRecordSize &&
        u32At(bytes, kSequenceOffset) != u32At(bytes, kSequenceCopyOffset))
        return false;

    // The sequence number changes with every write, also when nothing else does: compare the
    // rest, so that an unchanged state costs no decoding (and no allocation).
    if (m_havePrevious && m_previousSize == *read) {
        const bool sameHead = std::memcmp(m_buffer.data(), m_previous.data(), kSequenceOffset) == 0;
        const std::size_t rest = kSequenceOffset + 4;
        const std::size_t restEnd = *read == kStateRecordSize ? kSequenceCopyOffset : *read;
        if (sameHead &&
            std::memcmp(m_buffer.data() + rest, m_previous.data() + rest, restEnd - rest) == 0)
            return false;
    }
    std::optional<CameraState> decoded = decodeStateRecord(bytes);
    if (!decoded)
        return false;
    std::memcpy(m_previous.data(), m_buffer.data(), *read);
    m_previousSize = *read;
    m_havePrevious = true;
    if (*decoded == m_state)
        return false;
    m_state = std::move(*decoded);
    return true;
}

} // namespace quorvanta_win::camera
