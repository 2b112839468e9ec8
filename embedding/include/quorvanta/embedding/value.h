#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quorvanta::embedding {

class Value;
struct MapEntry;

using ValueList = std::vector<Value>;
/// Map entries in the order they were built or received; keys may be of any kind.
using ValueMap = std::vector<MapEntry>;

/// The kinds a value on the channel can have.
enum class ValueKind {
    null,
    boolean,
    int32,
    int64,
    float64,
    string,
    uint8Array,
    int32Array,
    int64Array,
    float64Array,
    list,
    map,
};

/// One value carried by the channel. Always a copy: nothing crosses by reference.
class Value
{
public:
    using Storage =
        std::variant<std::monostate, bool, std::int32_t, std::int64_t, double, std::string,
                     std::vector<std::uint8_t>, std::vector<std::int32_t>,
                     std::vector<std::int64_t>, std::vector<double>, ValueList, ValueMap>;

    Value();
    Value(std::nullptr_t);
    Value(bool v);
    Value(std::int32_t v);
    Value(std::int64_t v);
    Value(double v);
    Value(std::string v);
    Value(std::string_view v);
    // Without this a string literal would silently become a boolean.
    Value(const char *v);
    Value(std::vector<std::uint8_t> v);
    Value(std::vector<std::int32_t> v);
    Value(std::vector<std::int64_t> v);
    Value(std::vector<double> v);
    Value(ValueList v);
    Value(ValueMap v);

    ValueKind kind() const { return static_cast<ValueKind>(m_storage.index()); }
    bool isNull() const { return kind() == ValueKind::null; }

    /// The content when the value holds exactly a T, otherwise null.
    template<class T>
    const T *getIf() const
    {
        return std::get_if<T>(&m_storage);
    }

    /// In a map, the value of the first entry whose key is the string `key`; otherwise null.
    const Value *find(std::string_view key) const;

    const Storage &storage() const { return m_storage; }

    /// Same kind and same content; floats compare by bit pattern, so a decoded copy of NaN equals
    /// its original.
    friend bool operator==(const Value &a, const Value &b);

private:
    Storage m_storage;
};

/// One key and value of a map.
struct MapEntry {
    Value key;
    Value value;

    friend bool operator==(const MapEntry &, const MapEntry &) = default;
};

static_assert(std::variant_size_v<Value::Storage> == static_cast<std::size_t>(ValueKind::map) + 1,
              "ValueKind follows the order of Value::Storage");

// Defined here, where MapEntry is complete, so every compiler can instantiate the storage.
inline Value::Value() = default;
inline Value::Value(std::nullptr_t) {}

inline Value::Value(bool v)
    : m_storage(v)
{}

inline Value::Value(std::int32_t v)
    : m_storage(v)
{}

inline Value::Value(std::int64_t v)
    : m_storage(v)
{}

inline Value::Value(double v)
    : m_storage(v)
{}

inline Value::Value(std::string v)
    : m_storage(std::move(v))
{}

inline Value::Value(std::string_view v)
    : m_storage(std::string(v))
{}

inline Value::Value(const char *v)
    : m_storage(std::string(v))
{}

inline Value::Value(std::vector<std::uint8_t> v)
    : m_storage(std::move(v))
{}

inline Value::Value(std::vector<std::int32_t> v)
    : m_storage(std::move(v))
{}

inline Value::Value(std::vector<std::int64_t> v)
    : m_storage(std::move(v))
{}

inline Value::Value(std::vector<double> v)
    : m_storage(std::move(v))
{}

inline Value::Value(ValueList v)
    : m_storage(std::move(v))
{}

inline Value::Value(ValueMap v)
    : m_storage(std::move(v))
{}

} // namespace quorvanta::embedding
