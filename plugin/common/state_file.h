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

/// Writes one record to the file, letting other processes keep it open; no flush. On Linux the
/// file is opened, truncated and written each time; on Windows it stays open for the next
/// record, which is written in place in an order that lets readers tell a record being written
/// from a whole one (its two sequence copies differ). True only when every byte was written.
bool writeStateFile(const std::filesystem::path &path, std::span<const std::uint8_t> bytes);

} // namespace quorvanta_win
