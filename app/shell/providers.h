#pragma once

// Every provider of the program in one place, for the start-up and for tests. Each provider is
// declared beside what it provides; code below the shell includes those headers, not this one.

#include "core/clock.h"
#include "features/recordings/recording_repository.h"
#include "features/recordings/recording_service.h"
#include "features/reports/session_record.h"
#include "features/shortcuts/global_shortcuts.h"
#include "features/timer/session_remote.h"
#include "features/updates/update_check.h"
#include "l10n/locale_notifier.h"
#include "l10n/localizations.h"
#include "navigation/router.h"
#include "shell/quorvanta_app.h"
#include "storage/config_repository.h"
#include "storage/language_repository.h"
#include "storage/preferences_store.h"
#ifdef QUORVANTA_HAVE_CONTROL_API
#include "features/remote/control_api.h"
#endif
