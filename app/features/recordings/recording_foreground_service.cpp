/*
 * Keeps the machine from sleeping during a recording, with one of two implementations chosen at
 * build time. With D-Bus, start sends logind an asynchronous request, and the file descriptor in
 * the answer becomes the lock once the event loop delivers it. Without D-Bus, Windows gets a flag
 * on the calling thread and other systems hold nothing. Both keep their state in Inhibitor and
 * accept a stop without a start.
 */
#include "recording_foreground_service.h"

#include "platform/logging.h"

#ifdef QUORVANTA_HAVE_DBUS
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>
#include <QPointer>
#endif

#ifdef Q_OS_WIN
#include <windows.h>
#endif

#ifdef QUORVANTA_HAVE_DBUS

// logind's inhibitor: the lock lasts as long as we keep the file descriptor it hands out.
struct RecordingForegroundService::Inhibitor {
    QDBusUnixFileDescriptor lock;
    // Bumped by every start and stop, so that an answer to an earlier request is dropped.
    quint64 generation = 0;
    QPointer<QDBusPendingCallWatcher> pending;
};

RecordingForegroundService::RecordingForegroundService()
    : m_inhibitor(std::make_unique<Inhibitor>())
{}

RecordingForegroundService::~RecordingForegroundService()
{
    // Also deletes a pending watcher, whose handler holds a raw pointer into m_inhibitor.
    stop();
}

void RecordingForegroundService::start(const RecordingNotification &notification)
{
    // A repeated start first drops the earlier lock or request, so at most one is tracked.
    stop();
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) {
        qCDebug(lcRecording) << "no system bus: the machine may sleep during the recording";
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("Inhibit"));
    // These are logind's what, who, why and mode; "block" holds sleep off for as long as the lock
    // exists instead of briefly delaying it.
    call << QStringLiteral("sleep:idle") << QStringLiteral("quorvanta")
         << (notification.text.isEmpty() ? notification.title : notification.text)
         << QStringLiteral("block");
    // On a first start, stop has raised 0 to 1 and this takes 2; a later stop makes it 3, so an
    // answer tagged 2 no longer matches.
    const quint64 generation = ++m_inhibitor->generation;
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
    m_inhibitor->pending = watcher;
    Inhibitor *inhibitor = m_inhibitor.get();
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [inhibitor, generation](QDBusPendingCallWatcher *self) {
                         self->deleteLater();
                         const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *self;
                         if (reply.isError()) {
                             qCDebug(lcRecording)
                                 << "no sleep inhibitor:" << reply.error().message();
                             return;
                         }
                         if (generation == inhibitor->generation) {
                             inhibitor->lock = reply.value();
                         }
                     });
}

void RecordingForegroundService::stop()
{
    ++m_inhibitor->generation;
    if (m_inhibitor->pending) {
        // Its answer must not reach an inhibitor that is gone.
        delete m_inhibitor->pending.data();
    }
    // Giving up the descriptor is the release itself; logind needs no further call.
    m_inhibitor->lock = QDBusUnixFileDescriptor();
}

bool RecordingForegroundService::inhibiting() const
{
    // Stays false between start and logind's answer, and after a refused request.
    return m_inhibitor->lock.isValid();
}

#else

struct RecordingForegroundService::Inhibitor {
    bool held = false;
};

RecordingForegroundService::RecordingForegroundService()
    : m_inhibitor(std::make_unique<Inhibitor>())
{}

RecordingForegroundService::~RecordingForegroundService()
{
    stop();
}

void RecordingForegroundService::start(const RecordingNotification &notification)
{
    Q_UNUSED(notification)
#ifdef Q_OS_WIN
    // Applies to this (the UI) thread until it is cleared again in stop().
    m_inhibitor->held = SetThreadExecutionState(ES_CONTINUOUS | ES_SYSTEM_REQUIRED) != 0;
#endif
}

// The execution state belongs to a thread, so this has to run on the thread that called start.
void RecordingForegroundService::stop()
{
#ifdef Q_OS_WIN
    if (m_inhibitor->held) {
        SetThreadExecutionState(ES_CONTINUOUS);
    }
#endif
    m_inhibitor->held = false;
}

bool RecordingForegroundService::inhibiting() const
{
    return m_inhibitor->held;
}

#endif
