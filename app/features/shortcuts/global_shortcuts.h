#pragma once

#include "core/provider_container.h"

#include "storage/preferences_store.h"

#include <QKeyCombination>
#include <QKeySequence>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWindow>

#include <QCoro/QCoroTask>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class SessionRemote;

/// Where one global shortcut stands.
enum class ShortcutState {
    Inactive,    ///< global shortcuts are switched off
    Off,         ///< the action has no combination
    Registered,  ///< the system delivers the combination to us (the detail: how the desktop
                 ///< names the trigger it bound, where it chose one)
    Pending,     ///< asked for; the desktop has not answered yet
    Checking,    ///< not asked for yet: still finding out whether the desktop offers them
    Taken,       ///< another program holds the combination
    Unavailable, ///< this system offers no global shortcuts, or refused this one
    Invalid,     ///< the combination cannot be a global shortcut
};

/// Why a shortcut is not registered.
enum class ShortcutProblem {
    None,
    WaylandWithoutPortal, ///< a Wayland session without a global-shortcuts service
    NoGlobalKeys,         ///< the display system has no global keys (e.g. offscreen)
    KeyNotOnKeyboard,     ///< the current keyboard layout has no such key
    UnsupportedKey,
    NeedsModifier,
    MoreThanOneKey,
    SameAsOther,       ///< an earlier action already has this combination
    UnreadableSetting, ///< the stored combination does not parse; the detail is the stored text
    SystemError,       ///< the system refused for another reason; the detail says which
    RefusedByDesktop,  ///< the desktop (or the user in its dialog) did not bind this one
    SessionEnded,      ///< the desktop ended our shortcuts session, or left the bus
    NoAnswer,          ///< the desktop did not answer in time (a late answer still counts)
};

struct ShortcutStatus {
    ShortcutState state = ShortcutState::Inactive;
    ShortcutProblem problem = ShortcutProblem::None;
    QString detail;
    friend bool operator==(const ShortcutStatus &, const ShortcutStatus &) = default;
};

/// One way of receiving key combinations while another program has the keyboard: the desktop
/// portal, an X11 key grab, RegisterHotKey, or nothing.
class GlobalShortcutBackend : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    /// Asks for `keys` under `id`. On success the state is Registered and `activated(id)` follows
    /// each press. A second grab under the same id replaces nothing: release first. A back-end
    /// whose system answers later says Pending and reports through `statusChanged`.
    virtual ShortcutStatus grab(int id, QKeyCombination keys) = 0;
    virtual void release(int id) = 0;
    /// The window that receives the presses where the system sends them to a window.
    virtual void setHostWindow(QWindow *window) { Q_UNUSED(window) }
    /// Why no grab can ever succeed here; None where grabs are possible.
    virtual ShortcutProblem unavailability() const { return ShortcutProblem::None; }

Q_SIGNALS:
    void activated(int id);
    /// The keyboard's layout changed: grabs made by key code should be made again.
    void keyboardChanged();
    /// The system answered a Pending grab later, or changed one it had given (e.g. the user chose
    /// another trigger in the desktop's settings).
    void statusChanged(int id, const ShortcutStatus &status);
    /// What this system offers is known now (see unavailability()): grabs answered Checking
    /// should be made again.
    void availabilityChanged();
};

/// A system without global keys: every grab reports `problem`.
class UnavailableShortcutBackend final : public GlobalShortcutBackend
{
    Q_OBJECT

public:
    explicit UnavailableShortcutBackend(ShortcutProblem problem, QObject *parent = nullptr);
    ShortcutStatus grab(int id, QKeyCombination keys) override;
    void release(int id) override;
    ShortcutProblem unavailability() const override { return m_problem; }

private:
    ShortcutProblem m_problem;
};

/// How an action is named to the desktop's shortcuts service: an id that stays the same from run
/// to run (the desktop keeps the user's choices under it) and a description for its settings.
struct PortalShortcut {
    QString id;
    QString description;
};

/// The back-end this platform and session offer.
std::unique_ptr<GlobalShortcutBackend> createPlatformShortcutBackend();

/// The keyboard shortcuts that reach the timer while another program has the keyboard: start /
/// pause / resume, skip, and the compact timer. Switched off by default; the combinations come
/// from the preferences (empty = that action off). Presses act only while a timer screen is open,
/// exactly as the keys in its window do.
class GlobalShortcuts : public QObject
{
    Q_OBJECT

public:
    enum class Action { StartPauseResume, Skip, ToggleCompactTimer };
    Q_ENUM(Action)
    static constexpr std::array actions{Action::StartPauseResume, Action::Skip,
                                        Action::ToggleCompactTimer};

    static inline const QString enabledKey = QStringLiteral("global_shortcuts_enabled");

    using BackendFactory = std::function<std::unique_ptr<GlobalShortcutBackend>()>;

    GlobalShortcuts(std::shared_ptr<PreferencesStore> store, std::shared_ptr<SessionRemote> remote,
                    std::unique_ptr<GlobalShortcutBackend> backend, QObject *parent = nullptr);
    /// Makes the back-end only once something needs it (the shortcuts are switched on, or their
    /// settings ask what this system offers): while they are off, nothing reaches outside the
    /// program, and the start does not wait for the desktop's services.
    GlobalShortcuts(std::shared_ptr<PreferencesStore> store, std::shared_ptr<SessionRemote> remote,
                    BackendFactory makeBackend, QObject *parent = nullptr);
    ~GlobalShortcuts() override;

    /// The preference key of an action's combination.
    static QString preferenceKey(Action action);
    static QKeySequence defaultKeys(Action action);
    /// The name and description of an action (by its back-end id) for the desktop portal, in the
    /// current language.
    static PortalShortcut portalShortcut(int id);

    bool enabled() const;
    /// The action's combination: the stored one, the default when none was stored, empty when
    /// turned off or unreadable.
    QKeySequence keys(Action action) const;
    ShortcutStatus status(Action action) const;
    /// Why global shortcuts cannot work on this system at all; None where they can.
    ShortcutProblem unavailability() const { return backend().unavailability(); }

    QCoro::Task<PreferencesStore::WriteStatus> setEnabled(bool enabled);
    /// Stores the combination (empty turns the action off) and registers it at once.
    QCoro::Task<PreferencesStore::WriteStatus> setKeys(Action action, QKeySequence keys);
    QCoro::Task<PreferencesStore::WriteStatus> resetKeys(Action action);

    /// Releases every combination while a new one is recorded in the settings, so that the
    /// keys reach the recording field; false registers them again.
    void setSuspended(bool suspended);
    /// Registers everything again, e.g. to see whether another program let a combination go.
    void refresh();
    /// The window that receives hot keys on Windows.
    void setHostWindow(QWindow *window);

Q_SIGNALS:
    /// A combination was pressed (whether or not a timer screen was open).
    void activated(GlobalShortcuts::Action action);
    /// The compact timer's combination was pressed while a timer screen is open.
    void compactTimerToggleRequested();
    /// The switch, a combination or a status changed.
    void changed();

private:
    GlobalShortcutBackend &backend() const;
    void apply();
    void releaseAll();
    void onActivated(int id);
    void onStatusChanged(int id, const ShortcutStatus &status);
    std::optional<QKeySequence> storedKeys(Action action, QString *unreadable) const;

    std::shared_ptr<PreferencesStore> m_store;
    std::shared_ptr<SessionRemote> m_remote;
    BackendFactory m_makeBackend;
    // Made on first use (see backend()).
    mutable std::unique_ptr<GlobalShortcutBackend> m_backend;
    QPointer<QWindow> m_hostWindow;
    std::array<ShortcutStatus, actions.size()> m_status;
    // Grabs asked of the back-end and not released yet, whatever it answered.
    std::array<bool, actions.size()> m_held{};
    bool m_suspended = false;
};

/// The keys that reach the open timer screen while another program has the keyboard.
extern const Provider<GlobalShortcuts> globalShortcutsProvider;
