#pragma once

#include "l10n/app_localizations.h"

/// The English interface texts.
class AppLocalizationsEn final : public AppLocalizations
{
    Q_OBJECT

public:
    using AppLocalizations::AppLocalizations;

    QString localeName() const override;
    QString cameraIdleLabel() const override;
    QString cameraFinishedLabel() const override;
};
