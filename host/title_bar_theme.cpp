#include "title_bar_theme.h"

namespace quorvanta::host {

TitleBarTheme titleBarThemeFromRegistry(std::uint32_t type, std::span<const std::byte> data)
{
    // A value of another type or size was not written by Windows' settings; guessing a theme from
    // it could turn the title bar dark for a user who asked for light.
    if (type != kRegistryDwordType || data.size() != sizeof(std::uint32_t)) {
        return TitleBarTheme::Unchanged;
    }
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < data.size(); ++i) {
        value |= std::uint32_t(std::to_integer<std::uint8_t>(data[i])) << (8 * i);
    }
    return value == 0 ? TitleBarTheme::Dark : TitleBarTheme::Light;
}

} // namespace quorvanta::host
