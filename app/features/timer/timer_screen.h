#pragma once

#include "core/timer_config.h"
#include "core/timer_state.h"
#include "features/timer/session_control.h"
#include "features/timer/timer_displays.h"

#include <QColor>
#include <QObject>
#include <QQmlEngine>
#include <QStringList>

#include <memory>
#include <optional>

#include <QCoro/QCoroTask>

class AppLocalizations;
class RecordingService;
class SessionRemote;
class SessionRecordWriter;
class SoundManager;
class TimerController;

/// State of the screen that runs one configuration: owns the session's controller and sound
/// manager, turns the controller's state into what the displays draw, forwards cues to the sound
/// manager and every state to the virtual camera. Both owned objects are disposed with it.
class TimerScreen : public QObject, public SessionControl
{
    Q_OBJECT
    QML_NAMED_ELEMENT(TimerScreenState)
    Q_PROPERTY(QString configId READ configId WRITE setConfigId NOTIFY displayChanged)
    /// The route the screen stands on; while a session has started, leaving it asks first.
    Q_PROPERTY(int routeId READ routeId WRITE setRouteId NOTIFY displayChanged)
    Q_PROPERTY(View view READ view NOTIFY displayChanged)
    Q_PROPERTY(QString configName READ configName NOTIFY displayChanged)
    Q_PROPERTY(QStringList readyLabels READ readyLabels NOTIFY displayChanged)
    Q_PROPERTY(QStringList readyValues READ readyValues NOTIFY displayChanged)
    Q_PROPERTY(QString phaseText READ phaseText NOTIFY displayChanged)
    Q_PROPERTY(QString roundText READ roundText NOTIFY displayChanged)
    Q_PROPERTY(QString timeText READ timeText NOTIFY timeChanged)
    Q_PROPERTY(int remainingSec READ remainingSec NOTIFY timeChanged)
    Q_PROPERTY(double progress READ progress NOTIFY timeChanged)
    Q_PROPERTY(bool paused READ paused NOTIFY displayChanged)
    Q_PROPERTY(bool starting READ starting NOTIFY displayChanged)
    Q_PROPERTY(Warning warning READ warning NOTIFY timeChanged)
    Q_PROPERTY(bool recording READ recording NOTIFY recordingChanged)
    /// The main window's title while a phase runs ("04:32 · Appeal Time — quorvanta"); empty
    /// otherwise, when the window keeps its own.
    Q_PROPERTY(QString windowTitle READ windowTitle NOTIFY timeChanged)
    /// The file name of the session's record once the session has finished; empty before.
    Q_PROPERTY(QString reportFileName READ reportFileName NOTIFY displayChanged)

public:
    /// Which display the body shows.
    enum View { Busy, Ready, Standby, Running, Finished };
    Q_ENUM(View)
    /// How close the running phase is to its end; the view colours the background by it.
    enum Warning { NoWarning, TenSeconds, ThreeSeconds };
    Q_ENUM(Warning)
    /// The screen's keyboard shortcuts.
    enum Shortcut { SpaceKey, SkipKey, EnterKey };
    Q_ENUM(Shortcut)

    explicit TimerScreen(QObject *parent = nullptr);
    ~TimerScreen() override;

    QString configId() const { return m_configId; }
    /// Opens the screen on a configuration; only the first call counts.
    void setConfigId(const QString &configId);
    int routeId() const { return m_routeId; }
    void setRouteId(int routeId);

    View view() const;
    QString configName() const;
    QStringList readyLabels() const;
    QStringList readyValues() const;
    QString phaseText() const;
    QString roundText() const;
    QString timeText() const;
    int remainingSec() const;
    /// The current phase's whole length in seconds (0 outside the timer view).
    int totalSec() const;
    /// The fraction the progress bar shows: 1 in standby, the remaining fraction while running
    /// (0 for a phase without length).
    double progress() const;
    bool paused() const;
    bool starting() const { return m_starting; }
    Warning warning() const;
    QString windowTitle() const;
    QString reportFileName() const;

    /// A set file of this session is being written: the title bar shows "REC".
    bool recording() const;
    /// The text shown after "Recording error: " for a recording service error code.
    static QString recordingErrorText(const QString &code, const AppLocalizations &texts);

    TimerController *controller() const { return m_controller.get(); }
    SoundManager *sound() const { return m_sound.get(); }

    Q_INVOKABLE void goToTimer();
    Q_INVOKABLE void startTimer();
    Q_INVOKABLE void pauseResume();
    Q_INVOKABLE void skip();
    /// Closes the screen (the way back to the list).
    Q_INVOKABLE void backToList();
    /// Closes the finished screen and opens the session's report in its place.
    Q_INVOKABLE void viewReport();
    /// Carries out what a shortcut means in the current view; false when it means nothing here.
    Q_INVOKABLE bool activateShortcut(TimerScreen::Shortcut shortcut);

    /// Whether text on `background` reads better in the fixed dark ink than in the theme's
    /// on-surface colour (WCAG 2 contrast ratio).
    Q_INVOKABLE static bool prefersDarkInk(const QColor &themeOnSurface, const QColor &background);

    /// The fixed ink used on the warning backgrounds when it reads better than the theme's.
    static constexpr QRgb darkInk = timerDarkInk;
    static constexpr QRgb darkInkVariant = timerDarkInkVariant;

    // What the controls outside the window see of the session.
    Snapshot sessionSnapshot() const override;
    double sessionProgress() const override { return progress(); }
    SessionControl::Warning sessionWarning() const override;
    bool carryOut(Command command) override;

Q_SIGNALS:
    /// Anything the screen shows changed but the time alone: the view, the phase, the round,
    /// paused or not, the language. timeChanged follows.
    void displayChanged();
    /// The time shown (its text, seconds, bar and warning colour) may have moved on. Sent after
    /// every displayChanged too, so it alone hears of every change; a running phase's seconds
    /// send only this.
    void timeChanged();
    void recordingChanged();
    /// A short message for the bottom of the screen.
    void briefMessage(const QString &text);

private:
    /// displayChanged (unless only the running phase's second moved on), then timeChanged.
    void publish(bool onlyTheTime = false);
    void onStateChanged();
    void pushToVirtualCamera(const TimerUiState &state);
    /// Keeps the display awake while a phase runs; the desktop needs nothing for that.
    void applyScreenWake(bool keepAwake);
    const TimerState *timerState() const;
    QCoro::Task<> startWithPermission();
    void onRecording(const RecordingCommand &command);
    void onRecordingStateChanged();
    /// Leaving asks first exactly while a session has started and not finished.
    void updateLeaveConfirmation();

    QString m_configId;
    int m_routeId = 0;
    /// The running state last published, to tell a new second from any other change.
    std::optional<TimerState> m_lastRunning;
    bool m_opened = false;
    bool m_starting = false;
    std::unique_ptr<SoundManager> m_sound;
    std::unique_ptr<TimerController> m_controller;
    /// The session's record; written from the start, closed with the screen.
    std::unique_ptr<SessionRecordWriter> m_record;
    std::shared_ptr<RecordingService> m_recordingService;
    std::shared_ptr<SessionRemote> m_remote;
};
