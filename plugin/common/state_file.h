#pragma once

#include "arguments.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

namespace quorvanta_win {

inline constexpr std::size_t kStateFileSize = 1308;
inline constexpr std::string_view kStateFileName = "quorvanta_vcam_state_v2.bin";

/// The camera's state record, byte for byte as the media source reads it.
using StateRecord = std::array<std::uint8_t, kStateFileSize>;

/// Builds the record for one updateState call with the given sequence number.
StateRecord buildStateRecord(const Arguments &arguments, std::uint32_t sequence);

/// Rounds to the nearest single-precision value; beyond the float range gives an infinity
/// (a plain cast would be undefined there).
float toSingle(double value);

/// Copies at most `maxUnits` UTF-16 units, never ending inside a surrogate pair, so the stored
/// text never ends in half a character.
std::u16string truncateUtf16(std::u16string_view text, std::size_t maxUnits);

/// The state file's path on this platform, worked out from the environment on every call.
std::filesystem::path stateFilePath();

/// Rewrites the file in place (created or truncated, then one write, no flush), letting other
/// processes keep it open. True only when every byte was written.
bool writeStateFile(const std::filesystem::path &path, std::span<const std::uint8_t> bytes);

} // namespace quorvanta_win
