#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace quorvanta::host {

/// What the title bar should look like, as decided from the user's app theme setting.
enum class TitleBarTheme {
    Unchanged, ///< the setting could not be read: keep the system's default
    Light,
    Dark,
};

/// Windows' registry type number of a little-endian 32-bit value (REG_DWORD).
inline constexpr std::uint32_t kRegistryDwordType = 4;

/// The title bar theme for the raw registry value "AppsUseLightTheme": `type` is its registry type
/// and `data` its bytes as stored. Only a 4-byte REG_DWORD counts; 0 means dark, any other number
/// light. Anything else is treated as unreadable, so the title bar is left as it is.
TitleBarTheme titleBarThemeFromRegistry(std::uint32_t type, std::span<const std::byte> data);

} // namespace quorvanta::host
