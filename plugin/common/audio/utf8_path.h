#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace quorvanta_win {

/// A UTF-8 path as the file system takes it (UTF-16 on Windows); nothing when the text cannot
/// be converted.
inline std::optional<std::filesystem::path> pathFromUtf8(const std::string &utf8)
{
    try {
        return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace quorvanta_win
