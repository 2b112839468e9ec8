#include "app_localizations_ja.h"

QString AppLocalizationsJa::localeName() const
{
    return QStringLiteral("ja");
}

QString AppLocalizationsJa::cameraIdleLabel() const
{
    return QStringLiteral("待機中");
}

QString AppLocalizationsJa::cameraFinishedLabel() const
{
    return QStringLiteral("時間です");
}
