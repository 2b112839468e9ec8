#pragma once

#include "providers/provider_container.h"

class Clock;
class ConfigRepository;
class LanguageRepository;
class LocaleNotifier;
class PreferencesStore;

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
