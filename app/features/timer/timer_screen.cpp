/*
 * Drives one timer session for its views: it looks up a configuration by id, builds the controller
 * that runs it, and turns the controller's state into texts, numbers and warnings. State changes
 * arrive in onStateChanged, which goes through publish to the views and the session remote and
 * then pushes the same state to the virtual camera. User actions take the opposite path: buttons,
 * shortcuts and remote commands are checked against view() before they reach the controller.
 * Recording commands and sounds come back from the controller through callbacks into the recording
 * service and the sound manager. setConfigId has to run before anything but the busy view can
 * show, and it takes effect once.
 */
#include "timer_screen.h"

#include "core/clock.h"
#include "core/timer_controller.h"
#include "features/camera/virtual_camera.h"
#include "features/cues/sound_manager.h"
#include "features/recordings/recording_service.h"
#include "features/reports/session_record.h"
#include "features/timer/session_remote.h"
#include "l10n/localizations.h"
#include "navigation/router.h"
#include "platform/logging.h"
#include "storage/config_repository.h"
#include "storage/preferences_store.h"
#include "timer_displays.h"

#include <QFileInfo>
#include <QPointer>
#include <QTimer>
#include <QUrl>

namespace {

const AppLocalizations &texts()
{
    return *ProviderContainer::current()->read(localizationsProvider)->current();
}

} // namespace

TimerScreen::TimerScreen(QObject *parent)
    : QObject(parent)
{
    // Stays null when the provider throws, and is handed on as null.
    std::shared_ptr<PreferencesStore> store;
    try {
        store = ProviderContainer::current()->read(sharedPreferencesProvider);
    } catch (const UnimplementedProviderError &) {
        // No store: the sound manager keeps its initial settings.
    }
    m_sound = std::make_unique<SoundManager>(std::move(store));
    // The texts are worked out anew at every read, so a full publish is enough to show a new
    // language.
    connect(ProviderContainer::current()->read(localizationsProvider).get(),
            &Localizations::currentChanged, this, [this] { publish(); });
    m_recordingService = ProviderContainer::current()->read(recordingServiceProvider);
    m_remote = ProviderContainer::current()->read(sessionRemoteProvider);
    connect(m_recordingService.get(), &RecordingService::stateChanged, this,
            &TimerScreen::onRecordingStateChanged);
}

// The order matters: the controller holds callbacks into this object and its sound manager, and
// the record writer holds a plain pointer to the controller. So the writer goes first, then the
// controller, and the sound manager last.
TimerScreen::~TimerScreen()
{
    // Nothing outside the window drives the screen once it is going.
    m_remote->detach(this);
    // A session recorded from here ends with the screen (a no-op without one).
    disconnect(m_recordingService.get(), nullptr, this, nullptr);
    // The service was disconnected just before, so a state change caused by stopping no longer
    // reaches a screen that is being torn down.
    m_recordingService->stopSession();
    // Without a controller no configuration was opened and this screen has pushed nothing to the
    // camera, so there is no picture to replace.
    if (m_controller) {
        if (VirtualCamera::isSupported()) {
            VirtualCamera::pushIdle();
        }
    }
    applyScreenWake(false);
    // Closed before its controller goes: a session left midway says so in its record.
    m_record.reset();
    if (m_controller) {
        m_controller->dispose();
        m_controller.reset();
    }
    m_sound->dispose();
}

// Opens the configuration once; later calls are ignored, even with another id. The flag is set
// before the lookup, so an unknown id cannot be retried on the same screen either: there is no
// controller then, and view() stays Busy.
void TimerScreen::setConfigId(const QString &configId)
{
    if (m_opened) {
        return;
    }
    m_opened = true;
    m_configId = configId;
    m_sound->init();

    auto container = ProviderContainer::current();
    const std::optional<TimerConfig> config =
        container->read(configRepositoryProvider)->findById(configId);
    if (!config) {
        qCInfo(lcTimer) << "no configuration with id" << configId;
        publish();
        return;
    }
    // Both callbacks capture this screen, so the controller must not outlive it; the destructor
    // disposes of it explicitly.
    const auto onRecording = [this](const RecordingCommand &command) {
        this->onRecording(command);
    };
    const auto onSound = [this](SoundEvent event) { m_sound->play(event); };
    m_controller = std::make_unique<TimerController>(*config, onRecording, onSound,
                                                     container->read(clockProvider));
    // Granted by the permission question when a recorded session starts.
    m_controller->setRecordingAllowed(false);
    connect(m_controller.get(), &TimerController::stateChanged, this, &TimerScreen::onStateChanged);
    // Each cue's sound goes out before its instant, so a busy moment then cannot delay it.
    connect(m_controller.get(), &TimerController::cueComing, this,
            [this](SoundEvent event, qint64 inMs) {
                m_sound->schedule(event, std::chrono::milliseconds(inMs));
            });
    connect(m_controller.get(), &TimerController::comingCuesCancelled, m_sound.get(),
            &SoundManager::cancelScheduled);
    // Takes a plain pointer to the controller, so it is created after it and released before it.
    m_record = std::make_unique<SessionRecordWriter>(m_controller.get(),
                                                     *container->read(sessionsFolderProvider));
    // Said once, as a recording problem is; the session itself goes on.
    m_record->setFailureHandler([this] { Q_EMIT briefMessage(texts().sessionRecordFailed()); });
    publish();
    m_remote->attach(this);
    // Once the first frame is up, the meeting sees the configuration's summary.
    QTimer::singleShot(0, this, [this] {
        // The timer's context object is this screen, so the call is dropped if the screen is gone
        // by the time the event loop gets to it.
        if (m_controller) {
            pushToVirtualCamera(m_controller->state());
        }
    });
}

// The route id and the configuration id can be set in either order. The leave question is
// therefore updated here as well as in publish, which does nothing about it while no route id is
// known.
void TimerScreen::setRouteId(int routeId)
{
    if (routeId == m_routeId) {
        return;
    }
    m_routeId = routeId;
    updateLeaveConfirmation();
    Q_EMIT displayChanged();
}

// Has the router ask before leaving only while a session runs, a paused one included, since view()
// stays Running during a pause. Ids of 0 and below count as no route.
void TimerScreen::updateLeaveConfirmation()
{
    if (m_routeId > 0) {
        ProviderContainer::current()
            ->read(routerProvider)
            ->setConfirmLeave(m_routeId, view() == Running);
    }
}

// Tells the views and the remote that something changed. With onlyTheTime set, displayChanged is
// held back, so a plain tick does not make the views read every text and label again; timeChanged
// and the remote's notice go out in both cases.
void TimerScreen::publish(bool onlyTheTime)
{
    if (!onlyTheTime) {
        updateLeaveConfirmation();
        Q_EMIT displayChanged();
    }
    Q_EMIT timeChanged();
    m_remote->notifyChanged(this);
}

void TimerScreen::onStateChanged()
{
    // Sorts plain ticks from real changes. The last running state is copied, given the new
    // remaining time and compared: going from 42 to 41 seconds with all else equal makes the two
    // match, so only the time is published. A new phase or a pause leaves a difference and
    // publishes everything.
    const TimerUiState &state = m_controller->state();
    const auto *running = std::get_if<TimerRunning>(&state);
    bool onlyTheTime = false;
    if (running && m_lastRunning) {
        TimerState previous = *m_lastRunning;
        previous.remainingSec = running->state.remainingSec;
        onlyTheTime = previous == running->state;
    }
    if (running) {
        m_lastRunning = running->state;
    } else {
        // Forgotten outside a run, so the first running state after standby has nothing to compare
        // with and is published in full.
        m_lastRunning.reset();
    }
    publish(onlyTheTime);
    pushToVirtualCamera(state);
    applyScreenWake(std::holds_alternative<TimerRunning>(state));
}

// The state shared by standby and running, or null when there is no controller, on the summary and
// after the end. The pointer leads into the controller's current state: use it at once and do not
// keep it across a call that may change that state.
const TimerState *TimerScreen::timerState() const
{
    if (!m_controller) {
        return nullptr;
    }
    const TimerUiState &state = m_controller->state();
    if (const auto *standby = std::get_if<TimerStandby>(&state)) {
        return &standby->state;
    }
    if (const auto *running = std::get_if<TimerRunning>(&state)) {
        return &running->state;
    }
    return nullptr;
}

// Busy stands for a missing controller, so any other result means that m_controller may be used.
// The action methods rely on this and check the view instead of the pointer.
TimerScreen::View TimerScreen::view() const
{
    if (!m_controller) {
        return Busy;
    }
    const TimerUiState &state = m_controller->state();
    // Goes by the position of the alternatives in TimerUiState: ready, standby, running, then
    // finished. Reordering that variant would change the views without a compile error.
    switch (state.index()) {
    case 0:
        return Ready;
    case 1:
        return Standby;
    case 2:
        return Running;
    default:
        return Finished;
    }
}

QString TimerScreen::configName() const
{
    return m_controller ? m_controller->config().name : QString();
}

// Built from the same rows as readyValues, so the label and the value at one index belong
// together. Both lists are empty without a controller.
QStringList TimerScreen::readyLabels() const
{
    QStringList labels;
    if (m_controller) {
        for (const ReadyRow &row : readyRows(m_controller->config(), texts())) {
            labels << row.first;
        }
    }
    return labels;
}

QStringList TimerScreen::readyValues() const
{
    QStringList values;
    if (m_controller) {
        for (const ReadyRow &row : readyRows(m_controller->config(), texts())) {
            values << row.second;
        }
    }
    return values;
}

QString TimerScreen::phaseText() const
{
    const TimerState *state = timerState();
    return state ? phaseLabel(state->phase, texts()) : QString();
}

// Uses the full presenter name; only the text for the virtual camera is held to a maximum length.
QString TimerScreen::roundText() const
{
    const TimerState *state = timerState();
    return state ? roundLabel(state->phase, texts(), state->config.presenters) : QString();
}

// Gives "00:00" when there is no timer state, as remainingSec is then 0.
QString TimerScreen::timeText() const
{
    return formatTime(remainingSec());
}

int TimerScreen::remainingSec() const
{
    const TimerState *state = timerState();
    return state ? state->remainingSec : 0;
}

int TimerScreen::totalSec() const
{
    const TimerState *state = timerState();
    return state ? state->totalSec : 0;
}

// The share of time left: 45 of 180 seconds gives 0.25. Standby counts as full, whatever its
// numbers. Without a state, or with a total below 1, the result is 0, which also avoids a division
// by zero.
double TimerScreen::progress() const
{
    if (view() == Standby) {
        return 1.0;
    }
    const TimerState *state = timerState();
    if (!state || state->totalSec < 1) {
        return 0.0;
    }
    // The cast comes before the division; whole-number division would give 0 until the time was
    // full.
    return std::clamp(double(state->remainingSec) / state->totalSec, 0.0, 1.0);
}

bool TimerScreen::paused() const
{
    const TimerState *state = timerState();
    return state && state->isPaused;
}

// The limits are inclusive: 11 seconds left gives no warning, 10 down to 4 the ten-second one, 3
// and below the three-second one. The smaller limit is tested first because its values also meet
// the larger one. A paused session keeps its warning.
TimerScreen::Warning TimerScreen::warning() const
{
    if (view() != Running) {
        return NoWarning;
    }
    const int remaining = remainingSec();
    if (remaining <= 3) {
        return ThreeSeconds;
    }
    return remaining <= 10 ? TenSeconds : NoWarning;
}

// Empty outside a run. With 125 seconds left the title begins with "02:05", followed by the phase,
// which is worded as paused during a pause.
QString TimerScreen::windowTitle() const
{
    if (view() != Running) {
        return {};
    }
    const AppLocalizations &t = texts();
    const QString phase = phaseText();
    return timeText() + u" \u00b7 " + (paused() ? t.pausedPhase(phase) : phase) +
           u" \u2014 quorvanta";
}

// The bare file name without its folder, and only once the session has finished and its record has
// a path; empty otherwise. viewReport takes an empty name as nothing to open.
QString TimerScreen::reportFileName() const
{
    if (view() != Finished || !m_record || m_record->path().isEmpty()) {
        return {};
    }
    return QFileInfo(m_record->path()).fileName();
}

void TimerScreen::goToTimer()
{
    if (view() == Ready) {
        m_controller->goToTimer();
    }
}

// Starts at once when the configuration does not record; otherwise the microphone permission is
// asked for first. m_starting turns away a second press while that question is open, as the view
// is still Standby then.
void TimerScreen::startTimer()
{
    if (view() != Standby || m_starting) {
        return;
    }
    if (!m_controller->config().recordingEnabled) {
        m_controller->start();
        return;
    }
    startWithPermission();
}

// Runs up to the question within the caller's call, so m_starting is already set when startTimer
// returns. There are three outcomes: granted starts with recording, denied starts without it and
// says so, and a failed question does not start at all.
QCoro::Task<> TimerScreen::startWithPermission()
{
    // The screen may be destroyed while the question is open. The guarded pointer tells of that
    // afterwards, and the local copy of the service pointer keeps the service alive until the
    // answer is in.
    QPointer<TimerScreen> self(this);
    const std::shared_ptr<RecordingService> service = m_recordingService;
    m_starting = true;
    publish();
    std::optional<bool> allowed;
    try {
        allowed = co_await service->hasPermission();
    } catch (const std::exception &e) {
        qCWarning(lcTimer) << "the microphone permission question failed:" << e.what();
    }
    // Comes before any use of a member: after the wait, this may point to a destroyed screen.
    if (!self) {
        co_return;
    }
    m_starting = false;
    publish();
    // A failed question abandons the start; the Start button is usable again.
    if (!allowed || view() != Standby) {
        co_return;
    }
    m_controller->setRecordingAllowed(*allowed);
    if (!*allowed) {
        Q_EMIT briefMessage(texts().micPermissionDenied());
    }
    m_controller->start();
}

// Carries out the controller's recording commands. The texts are looked up at the start of a
// session, so they are in the language current at that moment. A command that matches none of the
// tested types ends the session.
void TimerScreen::onRecording(const RecordingCommand &command)
{
    if (const auto *start = std::get_if<StartSessionCommand>(&command)) {
        const AppLocalizations &t = texts();
        m_recordingService->startSession(start->sessionName, {t.recordingNotificationLabel(),
                                                              t.recordingNotificationTitle(),
                                                              t.recordingNotificationText()});
    } else if (const auto *set = std::get_if<NewSetCommand>(&command)) {
        m_recordingService->newSet(set->appealerIndex,
                                   m_controller->config().presenterName(set->appealerIndex));
    } else if (std::holds_alternative<PauseCommand>(command)) {
        m_recordingService->pause();
    } else if (std::holds_alternative<ResumeCommand>(command)) {
        m_recordingService->resume();
    } else {
        m_recordingService->stopSession();
    }
}

bool TimerScreen::recording() const
{
    return m_recordingService->state().recording;
}

void TimerScreen::onRecordingStateChanged()
{
    Q_EMIT recordingChanged();
    // A copy of the error, so the text stays valid when the service clears its own below.
    if (const std::optional<QString> error = m_recordingService->state().error) {
        const AppLocalizations &t = texts();
        Q_EMIT briefMessage(t.recordingErrorMessage(recordingErrorText(*error, t)));
        // Each error is shown once.
        m_recordingService->clearError();
    }
}

// Turns an error code into a message. A code with the silent-microphone prefix carries a detail
// after it, which is cut out and put into the message. A code that is not known here is shown as
// it is.
QString TimerScreen::recordingErrorText(const QString &code, const AppLocalizations &texts)
{
    if (code.startsWith(RecordingService::micSilentPrefix)) {
        return texts.recordingMicSilent(code.mid(RecordingService::micSilentPrefix.size()));
    }
    if (code == RecordingService::remoteSilentCode) {
        return texts.recordingRemoteSilent();
    }
    if (code == RecordingService::recordFailedCode) {
        return texts.recordingFailed();
    }
    return code;
}

void TimerScreen::pauseResume()
{
    if (view() == Running) {
        m_controller->pauseResume();
    }
}

void TimerScreen::skip()
{
    if (view() == Running) {
        m_controller->skip();
    }
}

void TimerScreen::backToList()
{
    ProviderContainer::current()->read(routerProvider)->pop();
}

// Opens the report of the finished session; does nothing while there is none.
void TimerScreen::viewReport()
{
    const QString fileName = reportFileName();
    if (fileName.isEmpty()) {
        return;
    }
    // In place of the finished timer: back from the report leads to the list.
    Router *router = ProviderContainer::current()->read(routerProvider).get();
    // The file name and the router were fetched before this, since leaving the route may end the
    // screen; nothing after the pop reads a member.
    router->pop();
    // Encoded so that the name stays a single path segment: a space becomes %20 and a slash %2F.
    router->push(QStringLiteral("/report/") + QString::fromUtf8(QUrl::toPercentEncoding(fileName)));
}

// Returns whether the key has a meaning in the view now shown. The view is read once, before
// acting, so one press cannot take two steps, such as opening the timer and starting it.
bool TimerScreen::activateShortcut(Shortcut shortcut)
{
    const View shown = view();
    switch (shortcut) {
    case SpaceKey:
        if (shown == Standby) {
            startTimer();
            return true;
        }
        if (shown == Running) {
            pauseResume();
            return true;
        }
        return false;
    case SkipKey:
        if (shown == Running) {
            skip();
            return true;
        }
        return false;
    case EnterKey:
        if (shown == Ready) {
            goToTimer();
            return true;
        }
        if (shown == Finished) {
            backToList();
            return true;
        }
        return false;
    }
    return false;
}

bool TimerScreen::prefersDarkInk(const QColor &themeOnSurface, const QColor &background)
{
    // The leading :: picks the free function; without it the method would call itself.
    return ::prefersDarkInk(themeOnSurface, background);
}

// What the remote shows. A busy screen gives the snapshot's defaults. The phase, round and times
// are filled in only in standby and during a run, where a timer state exists; the summary and the
// end carry just the status and the name.
SessionControl::Snapshot TimerScreen::sessionSnapshot() const
{
    Snapshot snapshot;
    switch (view()) {
    case Busy:
        return snapshot;
    case Ready:
        snapshot.status = Status::Ready;
        break;
    case Standby:
        snapshot.status = Status::Standby;
        break;
    case Running:
        // A pause is no view of its own here, so it is told apart within Running.
        snapshot.status = paused() ? Status::Paused : Status::Running;
        break;
    case Finished:
        snapshot.status = Status::Finished;
        break;
    }
    snapshot.configName = configName();
    if (snapshot.status == Status::Standby || snapshot.status == Status::Running ||
        snapshot.status == Status::Paused) {
        snapshot.phase = phaseText();
        snapshot.round = roundText();
        snapshot.remainingSec = remainingSec();
        snapshot.totalSec = totalSec();
    }
    return snapshot;
}

// The values are the screen's own, so the compact window can hand the remote's warning on to
// the views as it is.
static_assert(int(SessionControl::Warning::None) == TimerScreen::NoWarning &&
              int(SessionControl::Warning::TenSeconds) == TimerScreen::TenSeconds &&
              int(SessionControl::Warning::ThreeSeconds) == TimerScreen::ThreeSeconds);

// The plain cast holds because the assertion above ties the values of both enums together.
SessionControl::Warning TimerScreen::sessionWarning() const
{
    return SessionControl::Warning(int(warning()));
}

// Carries out a remote command by the same paths as the buttons and keys, and returns false when
// it does not fit the current state.
bool TimerScreen::carryOut(Command command)
{
    switch (command) {
    case Command::StartPauseResume:
        return activateShortcut(SpaceKey);
    case Command::Skip:
        return activateShortcut(SkipKey);
    case Command::Start:
        // From the summary the start opens the timer view first, as the two buttons would.
        if (view() == Ready) {
            goToTimer();
        }
        // The view is read again because goToTimer may just have changed it.
        if (view() != Standby || m_starting) {
            return false;
        }
        startTimer();
        return true;
    case Command::Pause:
    case Command::Resume:
        // Both commands end in the same toggle, so the pause state has to match first: Pause needs
        // a session that is not paused, Resume one that is. A repeated Pause is therefore refused
        // instead of resuming the session.
        if (view() != Running || paused() != (command == Command::Resume)) {
            return false;
        }
        pauseResume();
        return true;
    }
    return false;
}

// Mirrors a state to the virtual camera, one kind of picture per alternative. It works from the
// state it is given, and the round text is limited to the length the camera takes.
void TimerScreen::pushToVirtualCamera(const TimerUiState &state)
{
    if (!VirtualCamera::isSupported()) {
        return;
    }
    const AppLocalizations &t = texts();
    if (const auto *ready = std::get_if<TimerReady>(&state)) {
        QStringList lines;
        for (const ReadyRow &row : readyRows(ready->config, t)) {
            lines << row.first + u"  " + row.second;
        }
        VirtualCamera::pushSummary(lines, ready->config.name);
    } else if (const auto *standby = std::get_if<TimerStandby>(&state)) {
        const TimerState &s = standby->state;
        VirtualCamera::pushStandby(
            phaseLabel(s.phase, t), s.remainingSec,
            roundLabel(s.phase, t, s.config.presenters, VirtualCamera::maxRoundUnits));
    } else if (const auto *running = std::get_if<TimerRunning>(&state)) {
        const TimerState &s = running->state;
        // The elapsed share, the reverse of progress(): 45 of 180 seconds left gives 0.75. A total
        // below 1 counts as fully elapsed instead of dividing by zero.
        const double elapsed =
            s.totalSec < 1 ? 1.0 : 1.0 - double(s.remainingSec) / double(s.totalSec);
        // The picture has no mark of its own for a pause: its main line says it, first, so that
        // a cut for the state file's field never takes it.
        const QString phase = phaseLabel(s.phase, t);
        VirtualCamera::pushRunning(
            s.isPaused ? t.pausedPhase(phase) : phase, s.remainingSec,
            roundLabel(s.phase, t, s.config.presenters, VirtualCamera::maxRoundUnits), elapsed);
    } else {
        VirtualCamera::pushFinished(t.finishedTitle());
    }
}

void TimerScreen::applyScreenWake(bool keepAwake)
{
    Q_UNUSED(keepAwake)
}
