#pragma once

#include "core/provider_container.h"
#include "features/timer/session_control.h"
#include "features/timer/timer_displays.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QQmlEngine>
#include <QRect>
#include <QRectF>
#include <QString>
#include <QTimer>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

class PreferencesStore;
class SessionRemote;

/// The small always-on-top timer window's owner and state: whether it is shown, where it sits
/// (remembered in the preferences), and what it draws, taken from the open timer screen through
/// the session remote. Its buttons act through the remote as the timer window's keys do. Hiding
/// the window never touches the session.
class CompactTimer : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool shown READ isShown NOTIFY shownChanged)
    Q_PROPERTY(Status status READ status NOTIFY displayChanged)
    Q_PROPERTY(QString configName READ configName NOTIFY displayChanged)
    Q_PROPERTY(QString phaseText READ phaseText NOTIFY displayChanged)
    Q_PROPERTY(QString roundText READ roundText NOTIFY displayChanged)
    Q_PROPERTY(QString timeText READ timeText NOTIFY displayChanged)
    Q_PROPERTY(double progress READ progress NOTIFY displayChanged)
    /// One of TimerScreenState's Warning values, as the warning background takes it.
    Q_PROPERTY(int warning READ warning NOTIFY displayChanged)
    Q_PROPERTY(bool paused READ paused NOTIFY displayChanged)
    Q_PROPERTY(bool canStartPause READ canStartPause NOTIFY displayChanged)
    Q_PROPERTY(bool canSkip READ canSkip NOTIFY displayChanged)
    Q_PROPERTY(QSize minimumSize READ minimumSize CONSTANT)
    Q_PROPERTY(QColor darkInk READ darkInk CONSTANT)
    Q_PROPERTY(QColor darkInkVariant READ darkInkVariant CONSTANT)

public:
    /// What the window shows: a plain idle text without a timer screen, the configuration's
    /// name before the timer view, the timer itself (standby, running, paused), the end.
    enum Status { NoSession, Ready, Standby, Running, Paused, Finished };
    Q_ENUM(Status)

    /// Preference key of the remembered place: "x,y,width,height" in logical pixels.
    static inline const QString geometryKey = QStringLiteral("compact_timer_geometry");
    static constexpr QSize defaultSize{320, 120};
    /// The smallest the window may be made.
    static constexpr QSize minimumSize() { return {200, 80}; }
    /// How much of the window must lie on a screen for a remembered place to count as visible:
    /// enough to grab it and drag it back.
    static constexpr QSize minimumOnScreen{80, 40};
    /// Distance of the default place from the top-right corner of the primary screen.
    static constexpr int defaultMargin = 24;

    CompactTimer(std::shared_ptr<SessionRemote> remote, std::shared_ptr<PreferencesStore> store,
                 QObject *parent = nullptr);
    ~CompactTimer() override;

    static CompactTimer *create(QQmlEngine *, QJSEngine *);

    bool isShown() const { return m_shown; }
    Status status() const { return m_display.status; }
    QString configName() const { return m_display.configName; }
    QString phaseText() const { return m_display.phase; }
    QString roundText() const { return m_display.round; }
    QString timeText() const;
    double progress() const { return m_display.progress; }
    int warning() const { return int(m_display.warning); }
    bool paused() const { return m_display.status == Paused; }
    bool canStartPause() const;
    bool canSkip() const;

    /// Start (from the summary or standby), pause or resume, as Space in the timer window.
    Q_INVOKABLE void startPauseResume();
    /// Ends the running phase, as the skip key.
    Q_INVOKABLE void skip();

    /// Where the window opens: the remembered place when enough of it lies on one of the
    /// screens (available areas), else the default place on the primary screen.
    Q_INVOKABLE QRect placement() const;
    /// Remembers the window's place; written to the preferences once it has stopped changing.
    Q_INVOKABLE void rememberGeometry(const QRectF &geometry);

    /// `placement()` on given screens; the first screen is the primary one.
    static QRect placementOn(const std::optional<QRect> &remembered, const QList<QRect> &screens);
    /// The stored form of a place, and back; nothing for text that is not four integers with a
    /// positive size.
    static QString formatGeometry(const QRect &geometry);
    static std::optional<QRect> parseGeometry(const QString &text);

    /// The timer screen's dark ink for the warning backgrounds, and its secondary shade.
    static QColor darkInk() { return QColor::fromRgba(timerDarkInk); }
    static QColor darkInkVariant() { return QColor::fromRgba(timerDarkInkVariant); }
    /// Whether text on `background` reads better in the timer's dark ink than in the theme's.
    Q_INVOKABLE static bool prefersDarkInk(const QColor &themeOnSurface, const QColor &background)
    {
        return ::prefersDarkInk(themeOnSurface, background);
    }

public Q_SLOTS:
    void show();
    void hide();
    void toggle();

Q_SIGNALS:
    void shownChanged();
    /// show() while already shown: the window comes to the front.
    void raiseRequested();
    void displayChanged();

private:
    struct Display {
        Status status = NoSession;
        QString configName;
        QString phase;
        QString round;
        int remainingSec = 0;
        double progress = 0.0;
        SessionControl::Warning warning = SessionControl::Warning::None;
        friend bool operator==(const Display &, const Display &) = default;
    };

    void refresh();
    void setShown(bool shown);
    void writeGeometry();
    QCoro::Task<> save(QString key, QString value);

    std::shared_ptr<SessionRemote> m_remote;
    std::shared_ptr<PreferencesStore> m_store;
    Display m_display;
    bool m_shown = false;
    std::optional<QRect> m_pendingGeometry;
    QTimer m_geometryWrite;
};

/// The run's compact timer window owner (the global shortcut toggles it).
extern const Provider<CompactTimer> compactTimerProvider;
