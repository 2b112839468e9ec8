/*
 * Turns stored key combinations into grabs at a platform back-end, and the presses that come back
 * into timer commands. apply() is the centre: it drops the grabs held, reads the preferences
 * again, validates each combination, grabs the good ones and replaces the status array. The
 * setters therefore write to the store first and call apply() after, and the back-end's signals
 * lead back to apply() or correct a single status. m_held records which ids have a grab
 * outstanding; answers and presses for other ids are ignored. The back-end is made by a factory on
 * first use, with the choice depending on platform, session type and the desktop's portal.
 */
#include "features/shortcuts/global_shortcuts.h"

#include "features/shortcuts/shortcut_keys.h"
#include "features/timer/session_remote.h"
#include "l10n/app_localizations.h"
#include "l10n/localizations.h"
#include "platform/logging.h"
#include "storage/preferences_store.h"

#include <QGuiApplication>

#include <algorithm>
#include <utility>

#ifdef QUORVANTA_HAVE_XCB
#include "features/shortcuts/global_shortcuts_x11.h"
#endif
#ifdef Q_OS_WIN
#include "features/shortcuts/global_shortcuts_windows.h"
#endif
#ifdef QUORVANTA_HAVE_DBUS
#include "features/shortcuts/global_shortcuts_portal.h"
#endif

UnavailableShortcutBackend::UnavailableShortcutBackend(ShortcutProblem problem, QObject *parent)
    : GlobalShortcutBackend(parent)
    , m_problem(problem)
{}

// Keeps no record of the id, which is why release() has nothing to undo.
ShortcutStatus UnavailableShortcutBackend::grab(int, QKeyCombination)
{
    return {ShortcutState::Unavailable, m_problem, {}};
}

void UnavailableShortcutBackend::release(int) {}

#ifndef Q_OS_WIN
namespace {

/// What a Linux session offers without the desktop portal's global shortcuts.
std::unique_ptr<GlobalShortcutBackend> backendWithoutPortal(const QString &platform)
{
    if (platform == QLatin1StringView("wayland")) {
        return std::make_unique<UnavailableShortcutBackend>(ShortcutProblem::WaylandWithoutPortal);
    }
#ifdef QUORVANTA_HAVE_XCB
    if (platform == QLatin1StringView("xcb")) {
        // Under a Wayland session the X server only sees keys while one of its own clients has
        // the keyboard: a grab there would work for some programs and silently not for others.
        if (qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1StringView("wayland")) {
            return std::make_unique<UnavailableShortcutBackend>(
                ShortcutProblem::WaylandWithoutPortal);
        }
        // create() may return null; control then falls through to the NoGlobalKeys answer at the
        // end.
        if (auto backend = X11ShortcutBackend::create()) {
            return backend;
        }
    }
#endif
    return std::make_unique<UnavailableShortcutBackend>(ShortcutProblem::NoGlobalKeys);
}

} // namespace
#endif

std::unique_ptr<GlobalShortcutBackend> createPlatformShortcutBackend()
{
#ifdef Q_OS_WIN
    return std::make_unique<WindowsShortcutBackend>();
#else
    const QString platform = QGuiApplication::platformName();
#ifdef QUORVANTA_HAVE_DBUS
    // The desktop's own shortcuts service comes first: it works under Wayland, and under X11 it
    // lets the user see and change our shortcuts among the desktop's. Whether the desktop offers
    // it is asked without waiting: a portal that the bus starts on demand can take seconds.
    if (platform == QLatin1StringView("wayland") || platform == QLatin1StringView("xcb")) {
        // The fallback runs only when the desktop's answer arrives, long after this function has
        // returned, so the lambda holds its own copy of the platform name.
        return std::make_unique<DesktopShortcutBackend>(
            QDBusConnection::sessionBus(), GlobalShortcuts::portalShortcut,
            [platform] { return backendWithoutPortal(platform); });
    }
#endif
    return backendWithoutPortal(platform);
#endif
}

// Wraps a finished back-end as a factory and delegates. std::function needs a copyable callable
// and a unique_ptr is not one, hence the shared_ptr around it. The factory can hand the back-end
// over once; a second call would yield null.
GlobalShortcuts::GlobalShortcuts(std::shared_ptr<PreferencesStore> store,
                                 std::shared_ptr<SessionRemote> remote,
                                 std::unique_ptr<GlobalShortcutBackend> backend, QObject *parent)
    : GlobalShortcuts(
          std::move(store), std::move(remote),
          [made = std::make_shared<std::unique_ptr<GlobalShortcutBackend>>(std::move(backend))] {
              return std::move(*made);
          },
          parent)
{
    // Takes the back-end over at once, even while the shortcuts are off. If apply() has already
    // made it in the delegated constructor, this changes nothing.
    this->backend();
}

GlobalShortcuts::GlobalShortcuts(std::shared_ptr<PreferencesStore> store,
                                 std::shared_ptr<SessionRemote> remote, BackendFactory makeBackend,
                                 QObject *parent)
    : QObject(parent)
    , m_store(std::move(store))
    , m_remote(std::move(remote))
    , m_makeBackend(std::move(makeBackend))
{
    apply();
}

// Const so that unavailability() can ask before any grab was made; m_backend is mutable for this.
// The result is never null, because a missing factory or a null from it is replaced by an
// UnavailableShortcutBackend.
GlobalShortcutBackend &GlobalShortcuts::backend() const
{
    if (!m_backend) {
        m_backend = m_makeBackend ? m_makeBackend() : nullptr;
        if (!m_backend) {
            m_backend = std::make_unique<UnavailableShortcutBackend>(ShortcutProblem::NoGlobalKeys);
        }
        // The slots change this object, so connect() needs a non-const receiver.
        auto *self = const_cast<GlobalShortcuts *>(this);
        connect(m_backend.get(), &GlobalShortcutBackend::activated, self,
                &GlobalShortcuts::onActivated);
        connect(m_backend.get(), &GlobalShortcutBackend::keyboardChanged, self,
                &GlobalShortcuts::apply);
        connect(m_backend.get(), &GlobalShortcutBackend::statusChanged, self,
                &GlobalShortcuts::onStatusChanged);
        connect(m_backend.get(), &GlobalShortcutBackend::availabilityChanged, self,
                &GlobalShortcuts::apply);
        // A window set before the back-end existed is passed on here, ahead of the first grab.
        // m_hostWindow is a QPointer, so a window destroyed in the meantime reads as null and is
        // skipped.
        if (m_hostWindow) {
            m_backend->setHostWindow(m_hostWindow);
        }
    }
    return *m_backend;
}

GlobalShortcuts::~GlobalShortcuts()
{
    releaseAll();
}

// These strings name saved preferences: if one changes, the user's stored combination is no longer
// found and the default takes its place.
QString GlobalShortcuts::preferenceKey(Action action)
{
    switch (action) {
    case Action::StartPauseResume:
        return QStringLiteral("global_shortcut_start_pause_resume");
    case Action::Skip:
        return QStringLiteral("global_shortcut_skip");
    case Action::ToggleCompactTimer:
        return QStringLiteral("global_shortcut_compact_timer");
    }
    return {};
}

// The id is matched against the portal's answers and must stay untranslated; only the description
// follows the language, which is looked up anew on each call.
PortalShortcut GlobalShortcuts::portalShortcut(int id)
{
    const AppLocalizations &texts =
        *ProviderContainer::current()->read(localizationsProvider)->current();
    switch (Action(id)) {
    case Action::StartPauseResume:
        return {QStringLiteral("start-pause-resume"), texts.globalShortcutStartPauseResume()};
    case Action::Skip:
        return {QStringLiteral("skip"), texts.globalShortcutSkip()};
    case Action::ToggleCompactTimer:
        return {QStringLiteral("compact-timer"), texts.globalShortcutCompactTimer()};
    }
    return {};
}

QKeySequence GlobalShortcuts::defaultKeys(Action action)
{
    switch (action) {
    case Action::StartPauseResume:
        return QKeySequence(Qt::ControlModifier | Qt::AltModifier | Qt::Key_Space);
    case Action::Skip:
        return QKeySequence(Qt::ControlModifier | Qt::AltModifier | Qt::Key_Right);
    case Action::ToggleCompactTimer:
        return QKeySequence(Qt::ControlModifier | Qt::AltModifier | Qt::Key_T);
    }
    return {};
}

bool GlobalShortcuts::enabled() const
{
    // Only the exact text "true" switches the shortcuts on; a missing value, "True" or "1" leaves
    // them off.
    return m_store->getString(enabledKey).value_or(QString()) == QLatin1StringView("true");
}

// Has three outcomes: nullopt for text that cannot be used, an empty sequence for an action turned
// off, otherwise the keys. A missing entry means the default, whereas a stored empty string means
// off.
std::optional<QKeySequence> GlobalShortcuts::storedKeys(Action action, QString *unreadable) const
{
    const std::optional<QString> stored = m_store->getString(preferenceKey(action));
    if (!stored) {
        return defaultKeys(action);
    }
    if (stored->isEmpty()) {
        return QKeySequence();
    }
    // Portable text does not depend on the interface language, so a saved combination survives a
    // change of language. The comparison below is exact: "ctrl+t" parses, but reads back as
    // "Ctrl+T" and so counts as unreadable.
    const QKeySequence keys = QKeySequence::fromString(*stored, QKeySequence::PortableText);
    // A sequence that does not read back as written is not one we stored: keep the text (it is
    // only replaced when the user picks a new combination) and report it.
    if (keys.isEmpty() || keys.toString(QKeySequence::PortableText) != *stored) {
        if (unreadable) {
            *unreadable = *stored;
        }
        return std::nullopt;
    }
    return keys;
}

// Off and unreadable both come out empty here; status() tells them apart.
QKeySequence GlobalShortcuts::keys(Action action) const
{
    return storedKeys(action, nullptr).value_or(QKeySequence());
}

ShortcutStatus GlobalShortcuts::status(Action action) const
{
    return m_status[std::size_t(action)];
}

// apply() runs before the write is awaited, so the grabs change without waiting for storage. That
// relies on getString() returning the new value as soon as setString() has been called. The caller
// learns the outcome of the write from the task.
QCoro::Task<PreferencesStore::WriteStatus> GlobalShortcuts::setEnabled(bool enabled)
{
    auto write =
        m_store->setString(enabledKey, enabled ? QStringLiteral("true") : QStringLiteral("false"));
    apply();
    co_return co_await std::move(write);
}

// Does not validate: a combination that cannot work is stored all the same, and apply() reports it
// as Invalid. An empty sequence is written as an empty string, which storedKeys() reads as off.
QCoro::Task<PreferencesStore::WriteStatus> GlobalShortcuts::setKeys(Action action,
                                                                    QKeySequence keys)
{
    auto write =
        m_store->setString(preferenceKey(action), keys.toString(QKeySequence::PortableText));
    apply();
    co_return co_await std::move(write);
}

QCoro::Task<PreferencesStore::WriteStatus> GlobalShortcuts::resetKeys(Action action)
{
    // Removing the entry brings the default back; storing an empty text would turn the action off
    // instead.
    auto write = m_store->remove(preferenceKey(action));
    apply();
    co_return co_await std::move(write);
}

void GlobalShortcuts::setSuspended(bool suspended)
{
    if (m_suspended == suspended) {
        return;
    }
    // Set before apply() runs, since apply() reads the flag to decide whether to grab.
    m_suspended = suspended;
    if (suspended) {
        releaseAll();
    } else {
        apply();
    }
}

void GlobalShortcuts::refresh()
{
    // Nothing is lost by skipping this while suspended, as the end of the suspension applies
    // everything anyway.
    if (!m_suspended) {
        apply();
    }
}

void GlobalShortcuts::setHostWindow(QWindow *window)
{
    m_hostWindow = window;
    if (!m_backend) {
        // Handed over when the back-end is made.
        apply();
        return;
    }
    // The old grabs are released while the back-end still has the old window, then made again for
    // the new one.
    releaseAll();
    m_backend->setHostWindow(window);
    apply();
}

void GlobalShortcuts::releaseAll()
{
    for (const Action action : actions) {
        // The flag is cleared before the release, so anything the back-end reports during the call
        // already counts as stale. A flag is set only after a grab, so this never creates a
        // back-end just to release nothing.
        if (std::exchange(m_held[std::size_t(action)], false)) {
            backend().release(int(action));
        }
    }
}

// Rebuilds everything from the store, so it can be called at any time. While the shortcuts are
// off, or no action has a usable combination, it does not touch backend() and none gets made.
void GlobalShortcuts::apply()
{
    releaseAll();
    const bool on = enabled();
    std::array<ShortcutStatus, actions.size()> status;
    // An action that is off or invalid leaves its slot at the default and so does not reserve its
    // keys.
    std::array<QKeyCombination, actions.size()> taken{};
    for (const Action action : actions) {
        const auto index = std::size_t(action);
        ShortcutStatus &result = status[index];
        if (!on) {
            result = {ShortcutState::Inactive, ShortcutProblem::None, {}};
            continue;
        }
        QString unreadable;
        const std::optional<QKeySequence> keys = storedKeys(action, &unreadable);
        if (!keys) {
            result = {ShortcutState::Invalid, ShortcutProblem::UnreadableSetting, unreadable};
            continue;
        }
        if (keys->isEmpty()) {
            result = {ShortcutState::Off, ShortcutProblem::None, {}};
            continue;
        }
        // The break goes on to the grab, while each continue ends this action's turn in the loop.
        // combination() is thus reached only for a sequence that passed the check.
        switch (shortcut_keys::check(*keys)) {
        case ShortcutKeyProblem::None:
            break;
        case ShortcutKeyProblem::MoreThanOneKey:
            result = {ShortcutState::Invalid, ShortcutProblem::MoreThanOneKey, {}};
            continue;
        case ShortcutKeyProblem::NeedsModifier:
            result = {ShortcutState::Invalid, ShortcutProblem::NeedsModifier, {}};
            continue;
        case ShortcutKeyProblem::UnsupportedKey:
            result = {ShortcutState::Invalid, ShortcutProblem::UnsupportedKey, {}};
            continue;
        }
        const QKeyCombination combination = shortcut_keys::combination(*keys);
        // The order of `actions` decides who keeps a shared combination. With Ctrl+Alt+Space on
        // both StartPauseResume and Skip, the first is grabbed and Skip becomes SameAsOther.
        if (std::find(taken.begin(), taken.end(), combination) != taken.end()) {
            result = {ShortcutState::Invalid, ShortcutProblem::SameAsOther, {}};
            continue;
        }
        // Noted before the suspension test, so duplicates are found even while nothing is grabbed.
        taken[index] = combination;
        if (m_suspended) {
            // Recording a new combination: the keys stay free; the last status stands.
            result = m_status[index];
            continue;
        }
        result = backend().grab(int(action), combination);
        // Set whatever the answer was: a Pending grab must be released later too, and its answer
        // is accepted only while this is true.
        m_held[index] = true;
        qCDebug(lcShortcuts) << action << keys->toString(QKeySequence::PortableText)
                             << int(result.state) << int(result.problem) << result.detail;
    }
    // Replaced as a whole before the signal, so a listener that calls status() sees the new state
    // of all actions.
    m_status = status;
    Q_EMIT changed();
}

void GlobalShortcuts::onStatusChanged(int id, const ShortcutStatus &status)
{
    // An answer for a grab released since is of no interest.
    if (id < 0 || id >= int(actions.size()) || !m_held[std::size_t(id)]) {
        return;
    }
    qCDebug(lcShortcuts) << Action(id) << "now" << int(status.state) << int(status.problem)
                         << status.detail;
    m_status[std::size_t(id)] = status;
    Q_EMIT changed();
}

void GlobalShortcuts::onActivated(int id)
{
    // A press counts only for a grab that is held and Registered, so one that arrives while a
    // combination is being recorded, or before the desktop has confirmed the binding, does
    // nothing.
    if (m_suspended || id < 0 || id >= int(actions.size()) || !m_held[std::size_t(id)] ||
        m_status[std::size_t(id)].state != ShortcutState::Registered) {
        return;
    }
    const auto action = Action(id);
    Q_EMIT activated(action);
    if (!m_remote || !m_remote->hasSession()) {
        qCDebug(lcShortcuts) << action << "pressed with no timer screen open";
        return;
    }
    qCDebug(lcShortcuts) << action << "pressed";
    switch (action) {
    case Action::StartPauseResume:
        m_remote->startPauseResume();
        break;
    case Action::Skip:
        m_remote->skip();
        break;
    case Action::ToggleCompactTimer:
        // The remote is not involved here: whoever listens to this signal switches the compact
        // timer.
        Q_EMIT compactTimerToggleRequested();
        break;
    }
}

const Provider<GlobalShortcuts>
    globalShortcutsProvider("globalShortcutsProvider", [](ProviderContainer &container) {
        // Passing the factory instead of a finished back-end picks the constructor that waits, so
        // reading the provider asks nothing of the desktop while the shortcuts are off.
        return std::make_shared<GlobalShortcuts>(
            container.read(sharedPreferencesProvider), container.read(sessionRemoteProvider),
            GlobalShortcuts::BackendFactory(createPlatformShortcutBackend));
    });
