/*
 * Backs the settings screen where global shortcuts are switched on, recorded, turned off and
 * reset. The list model reads combinations and statuses from the shared GlobalShortcuts object
 * whenever a view asks and itself holds only which row is recording; the screen object turns user
 * input into calls on that same object. A change there, or a new language, makes the model
 * announce its rows again. Recording suspends the shortcuts, so an edit first ends the recording,
 * which lifts the suspension, and then hands its write to store, which reports the outcome by
 * signal.
 */
#include "global_shortcuts_screen.h"

#include "features/shortcuts/global_shortcuts.h"
#include "features/shortcuts/shortcut_keys.h"
#include "l10n/localizations.h"

#include <QPointer>

namespace {

using Action = GlobalShortcuts::Action;

// The row must have passed validRow or checkIndex already: the index is not checked here, and -1
// would turn into the largest size_t.
Action actionAt(int row)
{
    return GlobalShortcuts::actions[std::size_t(row)];
}

bool validRow(int row)
{
    return row >= 0 && row < int(GlobalShortcuts::actions.size());
}

// Looked up on each call instead of kept, so that a text built after a language switch comes from
// the current language.
const AppLocalizations &texts()
{
    return *ProviderContainer::current()->read(localizationsProvider)->current();
}

// Only UnreadableSetting and SystemError put `detail` into their text, so callers that have
// nothing to add pass an empty string.
QString problemText(const AppLocalizations &texts, ShortcutProblem problem, const QString &detail)
{
    switch (problem) {
    case ShortcutProblem::None:
        return {};
    case ShortcutProblem::WaylandWithoutPortal:
        return texts.shortcutsUnavailableWayland();
    case ShortcutProblem::NoGlobalKeys:
        return texts.shortcutsUnavailableDisplay();
    case ShortcutProblem::KeyNotOnKeyboard:
        return texts.shortcutKeyNotOnKeyboard();
    case ShortcutProblem::UnsupportedKey:
        return texts.shortcutUnsupportedKey();
    case ShortcutProblem::NeedsModifier:
        return texts.shortcutNeedsModifier();
    case ShortcutProblem::MoreThanOneKey:
        return texts.shortcutMoreThanOneKey();
    case ShortcutProblem::SameAsOther:
        return texts.shortcutSameAsOther();
    case ShortcutProblem::UnreadableSetting:
        return texts.shortcutUnreadable(detail);
    case ShortcutProblem::SystemError:
        return texts.shortcutSystemError(detail);
    case ShortcutProblem::RefusedByDesktop:
        return texts.shortcutRefusedByDesktop();
    case ShortcutProblem::SessionEnded:
        return texts.shortcutSessionEnded();
    case ShortcutProblem::NoAnswer:
        return texts.shortcutNoAnswer();
    }
    return {};
}

} // namespace

ShortcutListModel::ShortcutListModel(std::shared_ptr<GlobalShortcuts> shortcuts, QObject *parent)
    : QAbstractListModel(parent)
    , m_shortcuts(std::move(shortcuts))
{}

int ShortcutListModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a valid parent is one of its rows, and rows have no children.
    return parent.isValid() ? 0 : int(GlobalShortcuts::actions.size());
}

QString ShortcutListModel::statusText(const AppLocalizations &texts, const ShortcutStatus &status)
{
    switch (status.state) {
    case ShortcutState::Inactive:
        return {};
    case ShortcutState::Off:
        return texts.shortcutOff();
    case ShortcutState::Registered:
        // The desktop portal names the trigger it chose, which may not be the one we asked for.
        return status.detail.isEmpty() ? texts.shortcutRegistered()
                                       : texts.shortcutRegisteredAs(status.detail);
    case ShortcutState::Pending:
        return texts.shortcutPending();
    case ShortcutState::Checking:
        return texts.shortcutCheckingDesktop();
    case ShortcutState::Taken:
        return texts.shortcutTaken();
    // These two states carry their reason in `problem`; with ShortcutProblem::None the line stays
    // empty.
    case ShortcutState::Unavailable:
    case ShortcutState::Invalid:
        return problemText(texts, status.problem, status.detail);
    }
    return {};
}

QVariant ShortcutListModel::data(const QModelIndex &index, int role) const
{
    // Also turns away rows past the end, which actionAt relies on.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const Action action = actionAt(index.row());
    const QKeySequence keys = m_shortcuts->keys(action);
    switch (role) {
    case TitleRole:
        switch (action) {
        case Action::StartPauseResume:
            return texts().globalShortcutStartPauseResume();
        case Action::Skip:
            return texts().globalShortcutSkip();
        case Action::ToggleCompactTimer:
            return texts().globalShortcutCompactTimer();
        }
        return {};
    case KeysTextRole:
        return keys.isEmpty() ? texts().shortcutNone() : keys.toString(QKeySequence::NativeText);
    case IsDefaultRole:
        return keys == GlobalShortcuts::defaultKeys(action);
    case IsOffRole:
        return keys.isEmpty();
    case StatusTextRole:
        return statusText(texts(), m_shortcuts->status(action));
    // Pending and Checking do not count as problems, since their answer is still to come.
    case ProblemRole: {
        const ShortcutState state = m_shortcuts->status(action).state;
        return state == ShortcutState::Taken || state == ShortcutState::Unavailable ||
               state == ShortcutState::Invalid;
    }
    case RecordingRole:
        return index.row() == m_recordingRow;
    }
    return {};
}

QHash<int, QByteArray> ShortcutListModel::roleNames() const
{
    return {{TitleRole, "title"},           {KeysTextRole, "keysText"},
            {IsDefaultRole, "isDefault"},   {IsOffRole, "isOff"},
            {StatusTextRole, "statusText"}, {ProblemRole, "problem"},
            {RecordingRole, "recording"}};
}

void ShortcutListModel::setRecordingRow(int row)
{
    if (m_recordingRow == row) {
        return;
    }
    m_recordingRow = row;
    // Two rows can change at once: moving the recording from row 0 to row 2 clears the flag on one
    // and sets it on the other.
    refreshAll();
}

void ShortcutListModel::refreshAll()
{
    // Without a list of roles, dataChanged tells views that any role may have changed.
    Q_EMIT dataChanged(index(0), index(rowCount() - 1));
}

GlobalShortcutsScreen::GlobalShortcutsScreen(QObject *parent)
    : QObject(parent)
    , m_shortcuts(ProviderContainer::current()->read(globalShortcutsProvider))
    , m_model(m_shortcuts)
{
    // The model refreshes before `changed` goes out, so handlers of that signal find the rows
    // already announced. With `this` as context the connection ends with the screen, though the
    // shared object may live on.
    connect(m_shortcuts.get(), &GlobalShortcuts::changed, this, [this] {
        m_model.refreshAll();
        Q_EMIT changed();
    });
    connect(ProviderContainer::current()->read(localizationsProvider).get(),
            &Localizations::currentChanged, this, [this] {
                m_model.refreshAll();
                Q_EMIT changed();
            });
    // Another program may have let a combination go (or taken one) since the last look.
    m_shortcuts->refresh();
}

GlobalShortcutsScreen::~GlobalShortcutsScreen()
{
    // The shared object can outlive the screen, so closing it in the middle of a recording must
    // not leave the shortcuts suspended. stopRecording would also emit recordingChanged from an
    // object being destroyed.
    m_shortcuts->setSuspended(false);
}

bool GlobalShortcutsScreen::enabled() const
{
    return m_shortcuts->enabled();
}

QString GlobalShortcutsScreen::unavailableText() const
{
    return problemText(texts(), m_shortcuts->unavailability(), {});
}

void GlobalShortcutsScreen::setEnabled(bool enabled)
{
    // An unchanged value writes nothing and leaves a running recording alone.
    if (enabled == m_shortcuts->enabled()) {
        return;
    }
    stopRecording();
    store(m_shortcuts->setEnabled(enabled));
}

void GlobalShortcutsScreen::startRecording(int row)
{
    if (!validRow(row)) {
        return;
    }
    // A recording on another row moves here directly, without stopRecording, so a refusal shown
    // for that row has to be cleared.
    m_recordingMessage.clear();
    m_shortcuts->setSuspended(true);
    m_model.setRecordingRow(row);
    Q_EMIT recordingChanged();
}

void GlobalShortcutsScreen::cancelRecording()
{
    stopRecording();
}

void GlobalShortcutsScreen::stopRecording()
{
    if (!recording()) {
        return;
    }
    m_recordingMessage.clear();
    // The row is reset before the shortcuts resume, so whatever reacts to their resuming already
    // sees recording() as false.
    m_model.setRecordingRow(-1);
    m_shortcuts->setSuspended(false);
    Q_EMIT recordingChanged();
}

bool GlobalShortcutsScreen::recordKey(int key, int modifiers)
{
    const int row = m_model.recordingRow();
    if (row < 0) {
        return false;
    }
    const auto held = Qt::KeyboardModifiers::fromInt(modifiers);
    // Only a bare Esc cancels. The keypad flag is masked out because it tells where a key sits,
    // not that a modifier is held; Ctrl+Esc goes on as a combination to record.
    if (key == Qt::Key_Escape && !(held & ~Qt::KeypadModifier)) {
        stopRecording();
        return true;
    }
    const std::optional<QKeyCombination> combination = shortcut_keys::recorded(key, held);
    if (!combination) {
        return false;
    }
    const QKeySequence keys(*combination);
    ShortcutProblem problem = ShortcutProblem::None;
    switch (shortcut_keys::check(keys)) {
    case ShortcutKeyProblem::None:
        break;
    case ShortcutKeyProblem::NeedsModifier:
        problem = ShortcutProblem::NeedsModifier;
        break;
    case ShortcutKeyProblem::UnsupportedKey:
    case ShortcutKeyProblem::MoreThanOneKey:
        problem = ShortcutProblem::UnsupportedKey;
        break;
    }
    // An earlier problem is kept, as the clash is looked for only while there is none. The row's
    // own action is left out, so recording its present combination again is accepted.
    for (const Action other : GlobalShortcuts::actions) {
        if (problem == ShortcutProblem::None && other != actionAt(row) &&
            m_shortcuts->keys(other) == keys) {
            problem = ShortcutProblem::SameAsOther;
        }
    }
    if (problem != ShortcutProblem::None) {
        // The field keeps listening: the user tries another combination or presses Esc.
        m_recordingMessage = problemText(texts(), problem, {});
        Q_EMIT recordingChanged();
        return true;
    }
    // From here on only the local `row` is usable: stopRecording sets the model's recording row to
    // -1.
    stopRecording();
    store(m_shortcuts->setKeys(actionAt(row), keys));
    return true;
}

void GlobalShortcutsScreen::turnOff(int row)
{
    if (!validRow(row)) {
        return;
    }
    stopRecording();
    // An empty sequence is how "off" is stored; IsOffRole tests for the same.
    store(m_shortcuts->setKeys(actionAt(row), QKeySequence()));
}

void GlobalShortcutsScreen::reset(int row)
{
    if (!validRow(row)) {
        return;
    }
    stopRecording();
    // The default may be what another action uses now: that one then shows the clash.
    store(m_shortcuts->resetKeys(actionAt(row)));
}

QCoro::Task<> GlobalShortcutsScreen::store(QCoro::Task<PreferencesStore::WriteStatus> write)
{
    // The screen may be destroyed while the write is pending, so after the co_await no member may
    // be touched before this pointer is tested.
    QPointer<GlobalShortcutsScreen> self(this);
    const PreferencesStore::WriteStatus status = co_await std::move(write);
    if (!self) {
        co_return;
    }
    if (status != PreferencesStore::WriteStatus::ok) {
        // A failed write emits both signals, saveFailed first and then saved.
        Q_EMIT saveFailed();
    }
    Q_EMIT saved();
}
