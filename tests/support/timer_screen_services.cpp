/*
 * Fills the container for a timer screen: language, in-memory store, fake clock and sessions
 * folder are all in place before the first provider is read, which happens when the configuration
 * is saved.
 */
#include "timer_screen_services.h"

#include "shell/providers.h"
#include "storage/config_repository.h"

#include <QCoro/QCoroTask>

TimerScreenServices::TimerScreenServices(const TimerConfig &config)
{
    QCoro::waitFor(m_store->setString(QStringLiteral("language_code"), QStringLiteral("en")));
    m_container.overrideWith(sharedPreferencesProvider, std::shared_ptr<PreferencesStore>(m_store));
    m_container.overrideWith(clockProvider, std::shared_ptr<Clock>(m_clock));
    m_container.overrideWith(sessionsFolderProvider, std::make_shared<QString>(m_sessions.path()));
    m_container.makeCurrent();
    QCoro::waitFor(m_container.read(configRepositoryProvider)->save(config));
}
