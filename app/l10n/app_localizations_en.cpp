#include "app_localizations_en.h"

QString AppLocalizationsEn::localeName() const
{
    return QStringLiteral("en");
}

QString AppLocalizationsEn::cameraIdleLabel() const
{
    return QStringLiteral("Waiting to start");
}

QString AppLocalizationsEn::cameraFinishedLabel() const
{
    return QStringLiteral("Time\u2019s up");
}
