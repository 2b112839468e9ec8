#pragma once

#include <QString>

#include <memory>

/// The three texts of the notice a system may show while a session records: a short label, a
/// title and a line of text.
struct RecordingNotification {
    QString label;
    QString title;
    QString text;
};

/// What a recording session needs from the system beyond the recorder: on the desktop, that the
/// machine does not go to sleep in the middle of a pitch. There is no notice to show and no
/// process to keep alive, so `start` only takes a sleep inhibitor (login1 on Linux, the thread
/// execution state on Windows) and `stop` releases it. A system without either is harmless:
/// the session records all the same.
class RecordingForegroundService
{
public:
    RecordingForegroundService();
    ~RecordingForegroundService();
    RecordingForegroundService(const RecordingForegroundService &) = delete;
    RecordingForegroundService &operator=(const RecordingForegroundService &) = delete;

    /// Returns at once; the inhibitor is asked for in the background.
    void start(const RecordingNotification &notification);
    /// Releases the inhibitor (also one whose answer is still on its way).
    void stop();
    /// Nothing to ask on the desktop.
    bool ensurePermission() const { return true; }

    /// Whether an inhibitor is held now; for tests.
    bool inhibiting() const;

private:
    struct Inhibitor;
    std::unique_ptr<Inhibitor> m_inhibitor;
};
