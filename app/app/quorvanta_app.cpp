/*
 * Picks the first route at construction; reading the repository creates it, so any override must
 * be in place before.
 */
#include "quorvanta_app.h"

#include "data/repositories/language_repository.h"
#include "providers/providers.h"

QuorvantaApp::QuorvantaApp(ProviderContainer &container)
    : m_initialLocation(container.read(languageRepositoryProvider)->hasSelectedLanguage()
                            ? QString(routes::home)
                            : QString(routes::language))
{}
