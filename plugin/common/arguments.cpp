/*
 * Each typed reader looks its key up through one private template that yields a pointer or null,
 * and turns null into the caller's fallback.
 */
#include "arguments.h"

#include "utf.h"

namespace quorvanta_win {

using quorvanta::embedding::Value;
using quorvanta::embedding::ValueKind;
using quorvanta::embedding::ValueMap;

bool Arguments::isMap() const
{
    return m_arguments.kind() == ValueKind::map;
}

template<class T>
const T *Arguments::get(std::string_view key) const
{
    // No number is converted: float64("x", 1.5) on an int32 3 gets null here and returns 1.5.
    const Value *v = m_arguments.find(key);
    return v ? v->getIf<T>() : nullptr;
}

// Tells a missing or differently typed key from one that really holds the fallback value, which
// the readers below cannot.
bool Arguments::has(std::string_view key, ValueKind kind) const
{
    const Value *v = m_arguments.find(key);
    return v && v->kind() == kind;
}

std::int32_t Arguments::int32(std::string_view key, std::int32_t fallback) const
{
    const auto *v = get<std::int32_t>(key);
    return v ? *v : fallback;
}

double Arguments::float64(std::string_view key, double fallback) const
{
    const auto *v = get<double>(key);
    return v ? *v : fallback;
}

bool Arguments::boolean(std::string_view key, bool fallback) const
{
    const auto *v = get<bool>(key);
    return v ? *v : fallback;
}

std::string Arguments::text(std::string_view key, std::string_view fallback) const
{
    const auto *v = get<std::string>(key);
    // The fallback is sanitized too, so malformed bytes in a default are also replaced.
    return sanitizeUtf8(v ? std::string_view(*v) : fallback);
}

} // namespace quorvanta_win
