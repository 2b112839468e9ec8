#pragma once

#include <QtGlobal>

#include <optional>
#include <utility>
#include <variant>

/// The result of an operation that can fail: a value of type T, or an error E saying why.
///
/// A default-constructed outcome holds `E{}`: an operation that never produced a value must not
/// pass for a success (coroutine helpers such as `QCoro::waitFor` default-construct their result).
template<typename T, typename E>
class [[nodiscard]] Outcome
{
public:
    Outcome()
        : m_state(std::in_place_index<1>)
    {}
    Outcome(T value)
        : m_state(std::in_place_index<0>, std::move(value))
    {}
    Outcome(E error)
        : m_state(std::in_place_index<1>, std::move(error))
    {}

    bool hasValue() const { return m_state.index() == 0; }
    explicit operator bool() const { return hasValue(); }

    /// Only when hasValue().
    const T &value() const &
    {
        Q_ASSERT(hasValue());
        return std::get<0>(m_state);
    }
    T value() &&
    {
        Q_ASSERT(hasValue());
        return std::get<0>(std::move(m_state));
    }

    /// Only when !hasValue().
    const E &error() const
    {
        Q_ASSERT(!hasValue());
        return std::get<1>(m_state);
    }

private:
    std::variant<T, E> m_state;
};

/// An operation that yields nothing but can fail.
template<typename E>
class [[nodiscard]] Outcome<void, E>
{
public:
    Outcome()
        : m_error(E{})
    {}
    Outcome(E error)
        : m_error(std::move(error))
    {}

    static Outcome success()
    {
        Outcome done;
        done.m_error.reset();
        return done;
    }

    bool hasValue() const { return !m_error.has_value(); }
    explicit operator bool() const { return hasValue(); }

    /// Only when !hasValue().
    const E &error() const
    {
        Q_ASSERT(!hasValue());
        return *m_error;
    }

private:
    std::optional<E> m_error;
};
