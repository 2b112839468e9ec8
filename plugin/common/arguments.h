#pragma once

#include "quorvanta/embedding/value.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace quorvanta_win {

/// Reads a call's argument map. A value counts only when its kind is exactly the expected one
/// (int32 for integers, float64 for reals); anything else, or a missing key, gives the default.
/// When the argument is not a map every key counts as absent.
class Arguments
{
public:
    explicit Arguments(const quorvanta::embedding::Value &arguments)
        : m_arguments(arguments)
    {}

    bool isMap() const;
    bool has(std::string_view key, quorvanta::embedding::ValueKind kind) const;

    std::int32_t int32(std::string_view key, std::int32_t fallback) const;
    double float64(std::string_view key, double fallback) const;
    bool boolean(std::string_view key, bool fallback) const;
    /// UTF-8 with malformed sequences replaced by U+FFFD.
    std::string text(std::string_view key, std::string_view fallback) const;

private:
    template<class T>
    const T *get(std::string_view key) const;

    const quorvanta::embedding::Value &m_arguments;
};

} // namespace quorvanta_win
