/*
 * Builds the program's shared objects. Each provider pairs a name with a factory, and a factory
 * reads what it depends on from the container it is given, so the order of creation follows from
 * those reads. Most chains end at the preferences store: the language repository feeds the locale
 * notifier, which feeds the localizations, and the configuration repository, the shortcuts and the
 * control API read the store directly. That store has no default, so it must be overridden before
 * anything that depends on it is read.
 */
#include "providers.h"

#include "shell/quorvanta_app.h"
#include "navigation/router.h"
#include "storage/config_repository.h"
#include "storage/language_repository.h"
#include "storage/preferences_store.h"
#include "l10n/locale_notifier.h"
#include "l10n/localizations.h"
#include "core/clock.h"
#include "features/reports/session_record.h"
#include "features/shortcuts/global_shortcuts.h"
#include "features/recordings/recording_repository.h"
#include "features/recordings/recording_service.h"
#include "features/timer/session_remote.h"
#ifdef QUORVANTA_HAVE_CONTROL_API
#include "features/remote/control_api.h"
#endif
#include "features/updates/update_check.h"

const Provider<PreferencesStore>
    sharedPreferencesProvider("sharedPreferencesProvider",
                              [](ProviderContainer &) -> std::shared_ptr<PreferencesStore> {
                                  // Reading the store before startQuorvanta has called
                                  // overrideWith ends here, instead of running on with settings
                                  // that are never saved.
                                  throw UnimplementedProviderError("main() で override する");
                              });

// The recording service and the control API both take their clock from here, so one override
// replaces it for both.
const Provider<Clock> clockProvider("clockProvider", [](ProviderContainer &) {
    return std::make_shared<SystemClock>();
});

const Provider<ConfigRepository>
    configRepositoryProvider("configRepositoryProvider", [](ProviderContainer &container) {
        return std::make_shared<ConfigRepository>(container.read(sharedPreferencesProvider));
    });

const Provider<LanguageRepository>
    languageRepositoryProvider("languageRepositoryProvider", [](ProviderContainer &container) {
        return std::make_shared<LanguageRepository>(container.read(sharedPreferencesProvider));
    });

// Reading this pulls in the language repository and, through it, the preferences store, so it too
// has to wait for the override.
const Provider<LocaleNotifier> localeProvider("localeProvider", [](ProviderContainer &container) {
    return std::make_shared<LocaleNotifier>(container.read(languageRepositoryProvider));
});

const Provider<QStringList>
    systemLanguagesProvider("systemLanguagesProvider", [](ProviderContainer &) {
        // A snapshot taken when the factory runs: system languages changed afterwards do not alter
        // this list.
        return std::make_shared<QStringList>(QLocale::system().uiLanguages());
    });

const Provider<Localizations>
    localizationsProvider("localizationsProvider", [](ProviderContainer &container) {
        return std::make_shared<Localizations>(container.read(localeProvider),
                                               *container.read(systemLanguagesProvider));
    });

const Provider<Router> routerProvider("routerProvider", [](ProviderContainer &) {
    return std::make_shared<Router>(nullptr);
});

const Provider<QuorvantaApp>
    quorvantaAppProvider("quorvantaAppProvider", [](ProviderContainer &container) {
        // The constructor reads the language repository through this same container to choose the
        // first screen.
        return std::make_shared<QuorvantaApp>(container);
    });

const Provider<UpdateCheck> updateInfoProvider("updateInfoProvider", [](ProviderContainer &) {
    if (!UpdateChecker::enabled()) {
        // With checks switched off the result is settled at once without a value, so readers still
        // get an UpdateCheck and no UpdateChecker is made.
        return UpdateCheck::settled(std::nullopt);
    }
    // Once the window is up, so that the network's set-up does not delay it.
    return std::make_shared<UpdateCheck>(std::make_shared<const UpdateChecker>(),
                                         std::chrono::seconds(2));
});
const Provider<RecordingService>
    recordingServiceProvider("recordingServiceProvider", [](ProviderContainer &container) {
        return std::make_shared<RecordingService>(container.read(clockProvider));
    });

const Provider<RecordingRepository>
    recordingRepositoryProvider("recordingRepositoryProvider", [](ProviderContainer &container) {
        // The file being recorded right now is never deleted from under the recorder.
        const std::weak_ptr<RecordingService> service = container.read(recordingServiceProvider);
        // The root folder is passed as a function, not as a finished path. The lambda holds the
        // service weakly, so the repository does not keep the recorder alive.
        return std::make_shared<RecordingRepository>(&recordingsRootDir, [service] {
            const auto recording = service.lock();
            // Once the recorder is gone nothing is being recorded, and the empty name stands for
            // no current file.
            return recording ? recording->currentFile() : QString();
        });
    });

const Provider<SessionRemote> sessionRemoteProvider("sessionRemoteProvider",
                                                    [](ProviderContainer &) {
                                                        return std::make_shared<SessionRemote>();
                                                    });

const Provider<QString> sessionsFolderProvider("sessionsFolderProvider", [](ProviderContainer &) {
    // Unlike the recordings folder above, this path is worked out here, when the factory runs.
    return std::make_shared<QString>(sessionsRootDir());
});

const Provider<GlobalShortcuts>
    globalShortcutsProvider("globalShortcutsProvider", [](ProviderContainer &container) {
        // The backend function is handed over uncalled, so making the backend is left to
        // GlobalShortcuts.
        return std::make_shared<GlobalShortcuts>(
            container.read(sharedPreferencesProvider), container.read(sessionRemoteProvider),
            GlobalShortcuts::BackendFactory(createPlatformShortcutBackend));
    });
#ifdef QUORVANTA_HAVE_CONTROL_API
const Provider<ControlApi>
    controlApiProvider("controlApiProvider", [](ProviderContainer &container) {
        return std::make_shared<ControlApi>(container.read(sharedPreferencesProvider),
                                            container.read(sessionRemoteProvider),
                                            container.read(clockProvider));
    });
#endif
