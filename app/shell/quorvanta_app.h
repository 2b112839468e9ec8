#pragma once

#include "core/provider_container.h"

#include <QObject>
#include <QQmlEngine>
#include <QString>

class ProviderContainer;

namespace routes {
inline constexpr QLatin1StringView home{"/"};
inline constexpr QLatin1StringView language{"/language"};
} // namespace routes

/// The root of the application: takes the decisions made once per run.
class QuorvantaApp : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString initialLocation READ initialLocation CONSTANT)

public:
    /// Decides the first location from the language store reached through `container`.
    explicit QuorvantaApp(ProviderContainer &container, QObject *parent = nullptr);

    static QuorvantaApp *create(QQmlEngine *, QJSEngine *);

    /// "/language" when no language was ever stored, "/" otherwise (also for a stored "").
    /// Decided once: choosing a language later does not change it.
    QString initialLocation() const { return m_initialLocation; }

private:
    QString m_initialLocation;
};

/// The decisions taken once per run, such as the first screen.
extern const Provider<QuorvantaApp> quorvantaAppProvider;
