#pragma once

#include "features/meeting/meeting_link.h"
#include "platform/quorvanta_win/outcome.h"

#include <QObject>
#include <QProcess>
#include <QStringList>
#include <QTimer>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

/// Why the meeting window did not open. The numeric order is part of the contract.
enum class MeetingBrowserError {
    noBrowser,       ///< no candidate browser exists
    launchFailed,    ///< the system refused to start the browser; the detail is its message
    profileUnusable, ///< the profile folder cannot be made or belongs to someone else
};

/// A meeting window that did not open.
struct MeetingBrowserException {
    MeetingBrowserError error = MeetingBrowserError::noBrowser;
    std::optional<QString> detail;

    /// "MeetingBrowserException: MeetingBrowserError.launchFailed (detail)"; the detail part
    /// only when set.
    QString toString() const;

    friend bool operator==(const MeetingBrowserException &,
                           const MeetingBrowserException &) = default;
};

/// One started browser process and the meeting it was started for. Lives until the process has
/// ended; closing it at the end of the program's run ends the browser too, so no window is left
/// behind that nothing can close.
class MeetingWindow : public QObject
{
    Q_OBJECT

public:
    /// Takes a process that has started, and the page it was started on when that page forwards
    /// to the meeting (removed once the window has had time to read it, and when it ends).
    MeetingWindow(std::unique_ptr<QProcess> process, MeetingLink link, QString opener = {});
    ~MeetingWindow() override;

    const MeetingLink &link() const { return m_link; }
    bool isRunning() const { return !m_exitCode.has_value(); }
    qint64 processId() const { return m_processId; }

    /// Asks the browser to end, and ends it for good if it has not after `killAfterMs`.
    void close(int killAfterMs = 5000);

    /// The exit code once the process has ended: its own code, or minus the signal that ended it.
    std::optional<int> exitCode() const { return m_exitCode; }
    /// Completes with the exit code when the process has ended, for whatever reason.
    QCoro::Task<int> waitForExit();

Q_SIGNALS:
    void exited(int exitCode);

private:
    void onFinished(int exitCode, QProcess::ExitStatus status);
    void removeOpener();

    std::unique_ptr<QProcess> m_process;
    MeetingLink m_link;
    qint64 m_processId = 0;
    std::optional<int> m_exitCode;
    QTimer m_killTimer;
    QString m_opener;
    QTimer m_openerTimer;
};

/// Finds a browser and opens a meeting in a window of its own: an application window with its
/// own profile, muted, with the guest-name extension when it is installed.
class MeetingBrowser
{
public:
    /// The guest name's query key, read by the extension.
    static inline const QString guestNameKey = QStringLiteral("quorvantaName");

    /// `extensionDir` is used only when it exists; the default looks beside the program, then in
    /// the installed data folder.
    MeetingBrowser(QString profileDir, QStringList candidates,
                   std::optional<QString> extensionDir = std::nullopt);

    /// Windows: under LOCALAPPDATA (else APPDATA), "quorvanta\meetprofile". Elsewhere: the user's
    /// data folder, "quorvanta/meetprofile". Never a shared temporary folder.
    static QString _defaultProfileDir();
    /// Full paths of the browsers to try, in order (Edge and Chrome on Windows; Chromium, Chrome
    /// and Edge elsewhere).
    static QStringList _defaultCandidates();
    /// The installed "meet_autoname" folder, or empty when there is none.
    static QString _extensionDir();

    const QString &profileDir() const { return m_profileDir; }
    const QStringList &candidates() const { return m_candidates; }
    /// The extension folder that goes on the command line, or empty.
    QString extensionDir() const;

    /// The first candidate that exists as a file.
    std::optional<QString> findBrowser() const;

    /// Starts the browser on the meeting. The profile folder is made (owner-only) first.
    QCoro::Task<Outcome<std::shared_ptr<MeetingWindow>, MeetingBrowserException>>
    join(MeetingLink link, QString guestName) const;

    /// The browser's arguments, in order: profile, extension (when installed), the meeting as an
    /// application window, muted, no first-run questions. With an `opener` page the window opens
    /// that page (which forwards to the meeting) instead of the meeting's address.
    QStringList buildArgs(const MeetingLink &link, const QString &guestName,
                          const QString &opener = {}) const;

    /// Writes a page into `folder` that forwards to `address`, readable by this user only, so
    /// that the address (and the passcode in it) never stands on the browser's command line,
    /// where every local user could read it. The page's path, or why it cannot be made.
    static Outcome<QString, MeetingBrowserException> writeOpener(const QString &folder,
                                                                 const QUrl &address);
    /// How long an opener page stays for the window to read it.
    static constexpr int openerLifetimeMs = 20000;

    /// The address with the guest name added as "quorvantaName" (percent-encoded), unless the
    /// normalised name is empty or the default name.
    static QUrl withGuestName(const QUrl &address, const QString &name);

    /// Makes sure the profile folder exists, is a folder, belongs to this user and is readable
    /// by this user only. The reason when it cannot be used.
    static std::optional<QString> prepareProfileDir(const QString &path);

    /// A browser process still running on `profileDir` that this run did not start (one left by
    /// a run that ended abruptly): its process id.
    static std::optional<qint64> strayBrowser(const QString &profileDir);

private:
    QString m_profileDir;
    QStringList m_candidates;
    std::optional<QString> m_extensionDir;
};
