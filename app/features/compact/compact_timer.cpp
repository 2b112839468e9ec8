/*
 * Stands behind the compact timer window: it mirrors the session for display, forwards the buttons
 * to SessionRemote and remembers where the window was. Each stateChanged of the remote leads to
 * refresh(), which publishes a new Display only if it differs from the last. A moved window goes
 * through rememberGeometry(), a short delay and writeGeometry() to the preferences store; hiding
 * the window or destroying the object writes without the delay. placement() takes the way back,
 * from the pending or stored place to one that fits the present screens.
 */
#include "features/compact/compact_timer.h"

#include "core/provider_container.h"
#include "features/timer/session_remote.h"
#include "features/timer/timer_displays.h"
#include "platform/logging.h"
#include "storage/preferences_store.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace {

// A moved or resized window settles before its place is written.
constexpr int kGeometryWriteDelayMs = 500;

// There is no default case, so a compiler that checks enum switches can point out a status added
// to SessionRemote. The final return covers a value outside the enum.
CompactTimer::Status statusOf(SessionRemote::Status status)
{
    switch (status) {
    case SessionRemote::Status::NoSession:
        return CompactTimer::NoSession;
    case SessionRemote::Status::Ready:
        return CompactTimer::Ready;
    case SessionRemote::Status::Standby:
        return CompactTimer::Standby;
    case SessionRemote::Status::Running:
        return CompactTimer::Running;
    case SessionRemote::Status::Paused:
        return CompactTimer::Paused;
    case SessionRemote::Status::Finished:
        return CompactTimer::Finished;
    }
    return CompactTimer::NoSession;
}

} // namespace

const Provider<CompactTimer>
    compactTimerProvider("compactTimerProvider", [](ProviderContainer &container) {
        return std::make_shared<CompactTimer>(container.read(sessionRemoteProvider),
                                              container.read(sharedPreferencesProvider));
    });

CompactTimer::CompactTimer(std::shared_ptr<SessionRemote> remote,
                           std::shared_ptr<PreferencesStore> store, QObject *parent)
    : QObject(parent)
    , m_remote(std::move(remote))
    , m_store(std::move(store))
{
    // Single shot, and restarted by every new place, so a drag leads to one write after the window
    // comes to rest.
    m_geometryWrite.setSingleShot(true);
    m_geometryWrite.setInterval(kGeometryWriteDelayMs);
    connect(&m_geometryWrite, &QTimer::timeout, this, &CompactTimer::writeGeometry);
    connect(m_remote.get(), &SessionRemote::stateChanged, this, &CompactTimer::refresh);
    // Fills the display at once; otherwise it would stay empty until the remote's next change.
    refresh();
}

CompactTimer::~CompactTimer()
{
    // A place still waiting for its write is kept.
    writeGeometry();
}

CompactTimer *CompactTimer::create(QQmlEngine *, QJSEngine *)
{
    auto *self = ProviderContainer::current()->read(compactTimerProvider).get();
    // The object belongs to a shared_ptr. Without this call the QML engine would take ownership of
    // what the factory returns and delete it a second time.
    QJSEngine::setObjectOwnership(self, QJSEngine::CppOwnership);
    return self;
}

void CompactTimer::refresh()
{
    const SessionRemote::Snapshot snapshot = m_remote->snapshot();
    // Starts from the defaults, so without a session progress and warning fall back to them
    // instead of keeping the last session's values.
    Display display;
    display.status = statusOf(snapshot.status);
    display.configName = snapshot.configName;
    display.phase = snapshot.phase;
    display.round = snapshot.round;
    display.remainingSec = snapshot.remainingSec;
    // The bar and the background colour are the timer screen's own, so both windows agree.
    if (m_remote->hasSession()) {
        display.progress = m_remote->progress();
        display.warning = m_remote->warning();
    }
    if (display == m_display) {
        return;
    }
    m_display = std::move(display);
    Q_EMIT displayChanged();
}

QString CompactTimer::timeText() const
{
    return formatTime(m_display.remainingSec);
}

bool CompactTimer::canStartPause() const
{
    switch (m_display.status) {
    case Ready:
    case Standby:
    case Running:
    case Paused:
        return true;
    case NoSession:
    case Finished:
        return false;
    }
    return false;
}

// Standby is left out: a phase that has not started cannot be skipped.
bool CompactTimer::canSkip() const
{
    return m_display.status == Running || m_display.status == Paused;
}

void CompactTimer::startPauseResume()
{
    // The play button before the timer view opens it and starts, as its two buttons would.
    const SessionRemote::Outcome outcome =
        m_display.status == Ready ? m_remote->start() : m_remote->startPauseResume();
    if (outcome != SessionRemote::Outcome::Done) {
        qCDebug(lcTimer) << "compact timer: start/pause means nothing now";
    }
}

void CompactTimer::skip()
{
    if (m_remote->skip() != SessionRemote::Outcome::Done) {
        qCDebug(lcTimer) << "compact timer: skip means nothing now";
    }
}

void CompactTimer::show()
{
    // A window already shown gets raiseRequested and nothing else, because setShown() then returns
    // early. A hidden one gets only shownChanged.
    if (m_shown) {
        Q_EMIT raiseRequested();
    }
    setShown(true);
}

void CompactTimer::hide()
{
    setShown(false);
}

void CompactTimer::toggle()
{
    setShown(!m_shown);
}

void CompactTimer::setShown(bool shown)
{
    if (m_shown == shown) {
        return;
    }
    m_shown = shown;
    // Writes now instead of waiting for the timer, and before listeners hear of the change.
    if (!shown) {
        writeGeometry();
    }
    Q_EMIT shownChanged();
}

QRect CompactTimer::placement() const
{
    QList<QRect> screens;
    // The primary screen goes first because placementOn() tries the screens in order and puts the
    // default place on the first. The loop below leaves it out so that it is not listed twice.
    // With no screen at all the list stays empty.
    if (const QScreen *primary = QGuiApplication::primaryScreen()) {
        screens << primary->availableGeometry();
    }
    for (const QScreen *screen : QGuiApplication::screens()) {
        if (screen != QGuiApplication::primaryScreen()) {
            screens << screen->availableGeometry();
        }
    }
    // A place moved to but not yet written counts already.
    std::optional<QRect> remembered = m_pendingGeometry;
    if (!remembered) {
        if (const std::optional<QString> stored = m_store->getString(geometryKey)) {
            remembered = parseGeometry(*stored);
            if (!remembered) {
                qCInfo(lcShell) << "unreadable compact timer place" << *stored
                                << "; it opens at the default place";
            }
        }
    }
    return placementOn(remembered, screens);
}

// Reads "x,y,width,height". Blanks around a number are allowed, which also covers a hand-edited
// INI line that getString() joins with ", ". Position may be negative, as on a screen left of the
// primary: "-300,40,320,180" is accepted, while a width or height of 0 is not.
std::optional<QRect> CompactTimer::parseGeometry(const QString &text)
{
    const QStringList parts = text.split(u',');
    if (parts.size() != 4) {
        return std::nullopt;
    }
    int values[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = parts[i].trimmed().toInt(&ok);
        if (!ok) {
            return std::nullopt;
        }
    }
    if (values[2] <= 0 || values[3] <= 0) {
        return std::nullopt;
    }
    return QRect(values[0], values[1], values[2], values[3]);
}

// Must stay in step with parseGeometry(). writeGeometry() also compares this exact text with the
// stored one.
QString CompactTimer::formatGeometry(const QRect &geometry)
{
    return QStringLiteral("%1,%2,%3,%4")
        .arg(geometry.x())
        .arg(geometry.y())
        .arg(geometry.width())
        .arg(geometry.height());
}

QRect CompactTimer::placementOn(const std::optional<QRect> &remembered, const QList<QRect> &screens)
{
    const QRect primary = screens.isEmpty() ? QRect(0, 0, 1280, 720) : screens.constFirst();
    // Never smaller than the window allows, never larger than the screen it is on.
    const auto fitted = [](QSize size, const QRect &area) {
        // std::clamp requires its lower bound not to exceed the upper one. The inner std::max
        // keeps that true on a screen smaller than the minimum size, where the minimum wins.
        return QSize(std::clamp(size.width(), minimumSize().width(),
                                std::max(minimumSize().width(), area.width())),
                     std::clamp(size.height(), minimumSize().height(),
                                std::max(minimumSize().height(), area.height())));
    };
    if (remembered) {
        // The first screen showing enough of the window wins. The size is fitted to each screen in
        // turn, but the top left corner is never moved, so a window may hang over an edge and
        // still count. On a screen it does not touch, the intersection is empty and fails the
        // test.
        for (const QRect &area : screens) {
            const QRect place(remembered->topLeft(), fitted(remembered->size(), area));
            const QRect onScreen = place.intersected(area);
            if (onScreen.width() >= minimumOnScreen.width() &&
                onScreen.height() >= minimumOnScreen.height()) {
                return place;
            }
        }
        qCInfo(lcShell) << "the compact timer's remembered place" << *remembered
                        << "is on no screen; it opens at the default place";
    }
    const QSize size = fitted(defaultSize, primary);
    // QRect::right() is the last column inside the rectangle: 1279 for a screen 1280 wide starting
    // at 0. Adding 1 gives the real edge, from which width and margin are taken off.
    return QRect(
        QPoint(primary.right() + 1 - size.width() - defaultMargin, primary.top() + defaultMargin),
        size);
}

void CompactTimer::rememberGeometry(const QRectF &place)
{
    // QML hands over real numbers; window places are whole pixels.
    const QRect geometry = place.toRect();
    // An empty rectangle is not a place worth keeping. A repeat of the pending place returns here
    // too, so it does not put off the write.
    if (!geometry.isValid() || (m_pendingGeometry && *m_pendingGeometry == geometry)) {
        return;
    }
    m_pendingGeometry = geometry;
    // Starting a running timer begins its delay anew: places arriving at 0, 200 and 400 ms give
    // one write at about 900 ms, with the last of them.
    m_geometryWrite.start();
}

// Reached from the timer, from hiding and from the destructor. Stopping the timer and clearing the
// pending place make a second call do nothing.
void CompactTimer::writeGeometry()
{
    m_geometryWrite.stop();
    if (!m_pendingGeometry) {
        return;
    }
    const QString text = formatGeometry(*m_pendingGeometry);
    m_pendingGeometry.reset();
    // With nothing stored yet the optional is empty and differs from any text, so the first place
    // is written. A window moved back to its stored place causes no write.
    if (m_store->getString(geometryKey) != text) {
        save(geometryKey, text);
    }
}

// The destructor can start this and nobody waits for it, so it may outlive the object. Key and
// value are therefore held by value, and the store through its own shared_ptr; after the co_await
// no member may be touched.
QCoro::Task<> CompactTimer::save(QString key, QString value)
{
    // The store keeps the value for this run even when the disk refuses it.
    const std::shared_ptr<PreferencesStore> store = m_store;
    if (co_await store->setString(key, value) != PreferencesStore::WriteStatus::ok) {
        qCWarning(lcPreferences) << "the compact timer's place could not be saved";
    }
}
