#pragma once

#include <QString>

class ProviderContainer;

namespace routes {
inline constexpr QLatin1StringView home{"/"};
inline constexpr QLatin1StringView language{"/language"};
} // namespace routes

/// The root of the application: takes the decisions made once per run.
class QuorvantaApp
{
public:
    /// Decides the first location from the language store reached through `container`.
    explicit QuorvantaApp(ProviderContainer &container);

    /// "/language" when no language was ever stored, "/" otherwise (also for a stored "").
    /// Decided once: choosing a language later does not change it.
    QString initialLocation() const { return m_initialLocation; }

private:
    QString m_initialLocation;
};
