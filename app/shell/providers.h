#pragma once

#include "core/provider_container.h"

#include <QStringList>

class Clock;
class Localizations;
class QuorvantaApp;
class Router;
class ConfigRepository;
class LanguageRepository;
class LocaleNotifier;
class PreferencesStore;
class UpdateCheck;

/// The opened preferences store. Has no recipe: start-up must override it.
extern const Provider<PreferencesStore> sharedPreferencesProvider;
/// The time source of every timer; the system clock unless overridden.
extern const Provider<Clock> clockProvider;
/// The saved timer configurations.
extern const Provider<ConfigRepository> configRepositoryProvider;
/// The stored interface language choice.
extern const Provider<LanguageRepository> languageRepositoryProvider;
/// The interface language as observable state.
extern const Provider<LocaleNotifier> localeProvider;
/// The system's preferred interface languages, most preferred first.
extern const Provider<QStringList> systemLanguagesProvider;
/// The text catalogue in force.
extern const Provider<Localizations> localizationsProvider;
/// Navigation.
extern const Provider<Router> routerProvider;
/// The decisions taken once per run, such as the first screen.
extern const Provider<QuorvantaApp> quorvantaAppProvider;
/// The run's update check; started on first use, its result kept for the rest of the run.
extern const Provider<UpdateCheck> updateInfoProvider;

class RecordingService;
class RecordingRepository;
/// Records the meeting audio of timed sessions, one file per presenter.
extern const Provider<RecordingService> recordingServiceProvider;
/// The recorded sessions on disk.
extern const Provider<RecordingRepository> recordingRepositoryProvider;
class SessionRemote;
/// The open timer screen, for the controls outside its window.
extern const Provider<SessionRemote> sessionRemoteProvider;
/// The folder of the session records and their exports (tests point it elsewhere).
extern const Provider<QString> sessionsFolderProvider;
class GlobalShortcuts;
/// The keys that reach the open timer screen while another program has the keyboard.
extern const Provider<GlobalShortcuts> globalShortcutsProvider;
#ifdef QUORVANTA_HAVE_CONTROL_API
class ControlApi;
/// The local control API; listens from start-up when enabled.
extern const Provider<ControlApi> controlApiProvider;
#endif
