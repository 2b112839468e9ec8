/*
 * Looks up map entries by string key and compares values, taking doubles by their bits, whether
 * held singly or in a vector of doubles.
 */
#include "quorvanta/embedding/value.h"

#include <bit>
#include <cstring>

namespace quorvanta::embedding {

namespace {

bool sameBits(double a, double b)
{
    // A NaN equals itself when the bits match, while 0.0 and -0.0 differ.
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

bool sameBits(const std::vector<double> &a, const std::vector<double> &b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!sameBits(a[i], b[i]))
            return false;
    }
    return true;
}

} // namespace

const Value *Value::find(std::string_view key) const
{
    const auto *entries = getIf<ValueMap>();
    if (!entries)
        return nullptr;
    for (const MapEntry &entry : *entries) {
        // Entries whose key is not a string are skipped; among duplicate keys the first wins.
        const auto *k = entry.key.getIf<std::string>();
        if (k && *k == key)
            return &entry.value;
    }
    return nullptr;
}

bool operator==(const Value &a, const Value &b)
{
    if (a.kind() != b.kind())
        return false;
    // The kinds already match, so b's pointer is not null.
    if (const auto *x = a.getIf<double>())
        return sameBits(*x, *b.getIf<double>());
    if (const auto *x = a.getIf<std::vector<double>>())
        return sameBits(*x, *b.getIf<std::vector<double>>());
    return a.m_storage == b.m_storage;
}

} // namespace quorvanta::embedding
