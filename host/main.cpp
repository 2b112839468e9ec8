// quorvanta's program. The window and its screens are still being built; until they arrive the
// program starts the application core against the user's real preferences and says what exists.

#include "app/quorvanta_app.h"
#include "data/repositories/config_repository.h"
#include "data/repositories/preferences_store.h"
#include "l10n/app_localizations.h"
#include "l10n/locale_notifier.h"
#include "providers/providers.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quorvanta"));

    auto store = std::make_shared<SettingsPreferencesStore>();
    ProviderContainer container;
    container.overrideWith(sharedPreferencesProvider, std::shared_ptr<PreferencesStore>(store));
    container.makeCurrent();

    const QuorvantaApp app(container);
    const QString language = resolveLanguageCode(container.read(localeProvider)->languageCode(),
                                                 QLocale::system().uiLanguages());
    const auto configs = container.read(configRepositoryProvider)->loadAll();

    QTextStream out(stdout);
    out << "quorvanta " << QStringLiteral(QUORVANTA_VERSION) << "\n"
        << "The timer window is not part of this build yet. What exists so far: the session\n"
        << "timing core (phases, count-down, cues, recording commands), the configuration store\n"
        << "and the language store, each covered by the test suite.\n\n"
        << "Preferences file:      " << store->filePath() << "\n"
        << "Saved configurations:  " << configs.size() << "\n"
        << "Interface language:    " << language << "\n"
        << "First screen would be: " << app.initialLocation() << "\n";
    return 0;
}
