/*
 * Opens a meeting in a separate Chromium-style browser window with its own profile, and ends that
 * window again. `join` drives the launch: it picks a browser, makes the profile folder private,
 * ends a browser left on that profile where it can detect one, writes a small local page that
 * forwards to the meeting, and starts the process on that page. The order matters, because the
 * page and the profile lock both live in the prepared folder. On success a MeetingWindow takes
 * over the process and the page's path; it deletes the page after a delay, at exit or on
 * destruction, whichever comes first. Failures before that point come back as a
 * MeetingBrowserException.
 */
#include "meeting_browser.h"

#include "features/meeting/meeting_guest_name.h"
#include "platform/installed_data.h"
#include "platform/logging.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUuid>

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTimer>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

const QLatin1StringView extensionFolderName("meet_autoname");
// The pages that forward a new meeting window to its meeting, in the profile folder.
const QLatin1StringView openerPrefix("quorvanta-open-");

[[maybe_unused]] QString environment(const char *name)
{
    return qEnvironmentVariable(name);
}

// Keeps the first position of a path, so the order of the calls is the order of preference. Empty
// paths, such as a failed PATH lookup, are dropped.
[[maybe_unused]] void appendUnique(QStringList &list, const QString &path)
{
    if (!path.isEmpty() && !list.contains(path)) {
        list.append(path);
    }
}

/// Says once whether a process that is starting has started or failed to.
class StartWatch : public QObject
{
    Q_OBJECT

Q_SIGNALS:
    void decided(bool started);
};

// Call it after `start()`: a process that was never started counts as not running and gives false
// at once. The process must outlive the wait.
QCoro::Task<bool> hasStarted(QProcess *process)
{
    if (process->state() != QProcess::Starting) {
        co_return process->state() == QProcess::Running;
    }
    // Lives in the coroutine's frame and is the context of both connections, so they go away with
    // it when the wait is over.
    StartWatch watch;
    QObject::connect(process, &QProcess::started, &watch, [&watch] { Q_EMIT watch.decided(true); });
    QObject::connect(process, &QProcess::errorOccurred, &watch,
                     [&watch](QProcess::ProcessError error) {
                         // Other errors, such as a crash, can be reported for a process that did
                         // start, so they do not decide the question.
                         if (error == QProcess::FailedToStart) {
                             Q_EMIT watch.decided(false);
                         }
                     });
    co_return co_await qCoro(&watch, &StartWatch::decided);
}

#ifdef Q_OS_UNIX
// A process that has not ended (a zombie has ended: its command line is empty).
bool processRunning(qint64 pid)
{
    // The file cannot be opened once the process is gone, which also counts as ended.
    QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
    return cmdline.open(QIODevice::ReadOnly) && !cmdline.readAll().isEmpty();
}
#endif

} // namespace

QString MeetingBrowserException::toString() const
{
    QString name;
    switch (error) {
    case MeetingBrowserError::noBrowser:
        name = QStringLiteral("noBrowser");
        break;
    case MeetingBrowserError::launchFailed:
        name = QStringLiteral("launchFailed");
        break;
    case MeetingBrowserError::profileUnusable:
        name = QStringLiteral("profileUnusable");
        break;
    }
    QString text = QStringLiteral("MeetingBrowserException: MeetingBrowserError.") + name;
    if (detail) {
        text += QStringLiteral(" (") + *detail + QLatin1Char(')');
    }
    return text;
}

// `process` must not be null and should have been started. Its id is copied here because QProcess
// reports 0 once the process has ended.
MeetingWindow::MeetingWindow(std::unique_ptr<QProcess> process, MeetingLink link, QString opener)
    : m_process(std::move(process))
    , m_link(std::move(link))
    , m_processId(m_process->processId())
    , m_opener(std::move(opener))
{
    m_openerTimer.setSingleShot(true);
    connect(&m_openerTimer, &QTimer::timeout, this, &MeetingWindow::removeOpener);
    if (!m_opener.isEmpty()) {
        // The browser needs the page only while it loads, so it is deleted after this delay even
        // if the window stays open for hours.
        m_openerTimer.start(MeetingBrowser::openerLifetimeMs);
    }
    m_killTimer.setSingleShot(true);
    connect(&m_killTimer, &QTimer::timeout, this, [this] {
        // Checked again because the process may have ended between the timer's start and its
        // firing.
        if (isRunning()) {
            qCInfo(lcMeeting) << "the meeting window did not close; ending it";
            m_process->kill();
        }
    });
    connect(m_process.get(), &QProcess::finished, this, &MeetingWindow::onFinished);
    // A process that ended before we listened still reports through state().
    if (m_process->state() == QProcess::NotRunning) {
        // This emits `exited` before a caller can have connected to it; `waitForExit` copes
        // because it looks at the stored exit code first.
        onFinished(m_process->exitCode(), m_process->exitStatus());
    }
}

MeetingWindow::~MeetingWindow()
{
    // Done before the early return, so that the page goes even when the process has already ended.
    removeOpener();
    if (!isRunning()) {
        return;
    }
    // The program is going away: take the timer out of the meeting rather than leave a window
    // behind that nothing can close.
    disconnect(m_process.get(), nullptr, this, nullptr);
    // The disconnect has to come first: the waits below can deliver `finished`, which would run
    // `onFinished` and emit `exited` from an object being destroyed. The waits block the calling
    // thread for up to about four seconds.
    m_process->terminate();
    if (!m_process->waitForFinished(3000)) {
        m_process->kill();
        m_process->waitForFinished(1000);
    }
}

// Asks the window to close and returns at once; the end is reported through `exited`. A second
// call while it is still running asks again and restarts the countdown, which postpones the kill.
void MeetingWindow::close(int killAfterMs)
{
    if (!isRunning()) {
        return;
    }
    m_process->terminate();
    m_killTimer.start(killAfterMs);
}

// The single place where the end is recorded. The exit code doubles as the "already reported"
// mark, so `exited` is emitted once at most.
void MeetingWindow::onFinished(int exitCode, QProcess::ExitStatus status)
{
    if (m_exitCode) {
        return;
    }
    m_killTimer.stop();
    removeOpener();
    // After a crash or a signal Qt reports the signal's number as the code.
    m_exitCode = status == QProcess::CrashExit ? -exitCode : exitCode;
    qCInfo(lcMeeting) << "the meeting window ended with" << *m_exitCode;
    // Emitted after the code is stored, because `waitForExit` reads it as soon as it resumes. A
    // normal exit with 0 gives 0, a process killed by signal 9 gives -9.
    Q_EMIT exited(*m_exitCode);
}

// May be called repeatedly, as the timer, the exit and the destructor all do; clearing the path
// makes the later calls do nothing.
void MeetingWindow::removeOpener()
{
    m_openerTimer.stop();
    if (!m_opener.isEmpty()) {
        QFile::remove(m_opener);
        m_opener.clear();
    }
}

// Gives the stored code without waiting when the process has already ended, since `exited` will
// not come again.
QCoro::Task<int> MeetingWindow::waitForExit()
{
    if (!m_exitCode) {
        co_await qCoro(this, &MeetingWindow::exited);
    }
    co_return *m_exitCode;
}

// `candidates` is searched in order. No `extensionDir` means the installed folder is looked up at
// each use; a given but empty one leaves the extension out.
MeetingBrowser::MeetingBrowser(QString profileDir, QStringList candidates,
                               std::optional<QString> extensionDir)
    : m_profileDir(std::move(profileDir))
    , m_candidates(std::move(candidates))
    , m_extensionDir(std::move(extensionDir))
{}

QString MeetingBrowser::_defaultProfileDir()
{
#ifdef Q_OS_WIN
    QString base = environment("LOCALAPPDATA");
    if (base.isEmpty()) {
        base = environment("APPDATA");
    }
    if (base.isEmpty()) {
        // Never the shared temporary folder: the profile holds the meeting site's permissions.
        base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    }
    return QDir::toNativeSeparators(base + QStringLiteral("/quorvanta/meetprofile"));
#else
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/quorvanta/meetprofile");
#endif
}

// The order is the preference, as `findBrowser` takes the first path that exists. Nothing is
// checked for existence here.
QStringList MeetingBrowser::_defaultCandidates()
{
    QStringList candidates;
#ifdef Q_OS_WIN
    QString pf = environment("ProgramFiles");
    if (pf.isEmpty()) {
        pf = QStringLiteral("C:\\Program Files");
    }
    QString pf86 = environment("ProgramFiles(x86)");
    if (pf86.isEmpty()) {
        pf86 = QStringLiteral("C:\\Program Files (x86)");
    }
    const QString lad = environment("LOCALAPPDATA");
    const QString edge = QStringLiteral("\\Microsoft\\Edge\\Application\\msedge.exe");
    const QString chrome = QStringLiteral("\\Google\\Chrome\\Application\\chrome.exe");
    candidates << pf86 + edge << pf + edge << pf + chrome << pf86 + chrome;
    // With an empty variable the path would start at the root of the current drive, so the
    // per-user entry is left out.
    if (!lad.isEmpty()) {
        candidates << lad + chrome;
    }
#else
    // Chromium first: branded Chrome builds may ignore --load-extension.
    const auto onPath = [](const char *name) {
        return QStandardPaths::findExecutable(QString::fromLatin1(name));
    };
    // When PATH leads to /usr/bin/chromium, the fixed entry after this one adds nothing; it counts
    // only when PATH does not find it.
    appendUnique(candidates, onPath("chromium"));
    appendUnique(candidates, QStringLiteral("/usr/bin/chromium"));
    appendUnique(candidates, QStringLiteral("/snap/bin/chromium"));
    appendUnique(candidates, onPath("google-chrome-stable"));
    appendUnique(candidates, onPath("google-chrome"));
    appendUnique(candidates, QStringLiteral("/opt/google/chrome/chrome"));
    appendUnique(candidates, onPath("microsoft-edge-stable"));
    appendUnique(candidates, QStringLiteral("/opt/microsoft/msedge/msedge"));
#endif
    return candidates;
}

QString MeetingBrowser::_extensionDir()
{
    return InstalledData::locate(QCoreApplication::applicationDirPath(), extensionFolderName,
                                 extensionFolderName, InstalledData::Kind::folder);
}

// An empty result means no extension: `buildArgs` then leaves out both switches and the window
// opens without it.
QString MeetingBrowser::extensionDir() const
{
    const QString dir = m_extensionDir ? *m_extensionDir : _extensionDir();
    if (dir.isEmpty() || !QFileInfo(dir).isDir()) {
        return {};
    }
    // The browser reads the switch as a comma-separated list: such a path would arrive broken.
    if (dir.contains(QLatin1Char(','))) {
        qCWarning(lcMeeting) << "the guest-name extension is left out: its folder name holds a "
                                "comma"
                             << dir;
        return {};
    }
    // Made absolute so that the switch does not depend on the browser's working directory.
    return QDir::toNativeSeparators(QFileInfo(dir).absoluteFilePath());
}

// Checks only that the file exists. One that cannot be executed is still chosen, and `join` then
// reports `launchFailed` without trying the next candidate.
std::optional<QString> MeetingBrowser::findBrowser() const
{
    for (const QString &candidate : m_candidates) {
        if (QFileInfo(candidate).isFile()) {
            return candidate;
        }
    }
    return std::nullopt;
}

// With an `opener`, the command line holds only that local file's address, and `guestName` is not
// used because the page already carries it. Without one, the full meeting address, name included,
// becomes an argument that other processes may be able to read.
QStringList MeetingBrowser::buildArgs(const MeetingLink &link, const QString &guestName,
                                      const QString &opener) const
{
    // `strayBrowser` recognises a leftover browser by exactly this argument, so the two spellings
    // must change together.
    QStringList args{QStringLiteral("--user-data-dir=") + m_profileDir};
    if (const QString extension = extensionDir(); !extension.isEmpty()) {
        // The second switch keeps every other extension in the profile turned off.
        args << QStringLiteral("--load-extension=") + extension
             << QStringLiteral("--disable-extensions-except=") + extension;
    }
    const QUrl page =
        opener.isEmpty() ? withGuestName(link.uri(), guestName) : QUrl::fromLocalFile(opener);
    args << QStringLiteral("--app=") + page.toString(QUrl::FullyEncoded)
         << QStringLiteral("--mute-audio") << QStringLiteral("--no-first-run")
         << QStringLiteral("--no-default-browser-check");
    return args;
}

// Other query items keep their order and encoding. With K for the key, "a=1&K=Old" and the name
// Ana give "a=1&K=Ana"; with an empty or default name they give "a=1".
QUrl MeetingBrowser::withGuestName(const QUrl &address, const QString &name)
{
    // The name is the user's alone: a name the link itself carries (under any spelling the page
    // would decode to our key) is dropped, so the address holds at most one, ours.
    QStringList items;
    if (address.hasQuery()) {
        const QStringList existing = address.query(QUrl::FullyEncoded).split(u'&');
        for (const QString &item : existing) {
            QByteArray key = item.section(u'=', 0, 0).toLatin1();
            // Plus signs become spaces before percent-decoding, as in form encoding. The other way
            // round, an encoded plus (%2B) would turn into a space too.
            key.replace('+', ' ');
            if (QString::fromUtf8(QByteArray::fromPercentEncoding(key)) != guestNameKey) {
                items.append(item);
            }
        }
    }
    const QString n = MeetingGuestName::normalize(name);
    if (!n.isEmpty() && n != MeetingGuestName::defaultName) {
        items.append(guestNameKey + u'=' + QString::fromLatin1(encodeUriComponent(n)));
    }
    QUrl result = address;
    // A bare "?" splits into one empty item and counts as no query. Setting a null string removes
    // the question mark as well.
    if (items.isEmpty() || items == QStringList{QString()}) {
        result.setQuery(QString());
    } else {
        // The items are already percent-encoded, and strict mode takes them as such instead of
        // trying to correct them.
        result.setQuery(items.join(u'&'), QUrl::StrictMode);
    }
    return result;
}

// The folder must already exist. Gives the new page's path, or `profileUnusable` with the path and
// the system's reason.
Outcome<QString, MeetingBrowserException> MeetingBrowser::writeOpener(const QString &folder,
                                                                      const QUrl &address)
{
    // Pages left by a run that ended before it could remove them go first.
    QDir dir(folder);
    // This has to run before the new page is written, since the pattern would match that one too.
    // It also removes the page of a window still loading from this folder, so a leftover browser
    // is ended before this is called.
    const QStringList left = dir.entryList({QString(openerPrefix) + u'*'}, QDir::Files);
    for (const QString &name : left) {
        dir.remove(name);
    }
    QString url = address.toString(QUrl::FullyEncoded);
    // The ampersand goes first, or it would escape the entities made after it: "a&b<c" has to
    // become "a&amp;b&lt;c", not "a&amp;b&amp;lt;c". The quotes are replaced because the address
    // sits inside a quoted attribute.
    url.replace(u'&', QStringLiteral("&amp;")).replace(u'\'', QStringLiteral("&#39;"));
    url.replace(u'"', QStringLiteral("&quot;")).replace(u'<', QStringLiteral("&lt;"));
    const QByteArray page = "<!doctype html><meta charset=\"utf-8\">"
                            "<meta name=\"referrer\" content=\"no-referrer\">"
                            "<meta http-equiv=\"refresh\" content=\"0; url=" +
                            url.toUtf8() + "\"><title>quorvanta</title>\n";
    const QString path =
        dir.filePath(QString(openerPrefix) + QUuid::createUuid().toString(QUuid::WithoutBraces) +
                     QStringLiteral(".html"));
    QFile file(path);
    // A new file only (a name planted in the folder is never written through), owner-only.
    const bool opened = file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // `write` may only fill a buffer, so the flush is what brings out an error such as a full disk
    // before the browser is pointed at the page.
    if (!opened || file.write(page) != page.size() || !file.flush()) {
        // Read before closing, which resets the error. The file is removed only if this call
        // opened it: after a failed open, a file of that name belongs to someone else.
        const QString reason = file.errorString();
        if (opened) {
            file.close();
            file.remove();
        }
        return MeetingBrowserException{MeetingBrowserError::profileUnusable,
                                       QDir::toNativeSeparators(path) + QStringLiteral(": ") +
                                           reason};
    }
    return QDir::toNativeSeparators(path);
}

// Gives nothing on success and a description of the problem otherwise. It can be called for each
// launch: an existing folder is kept and only its type, owner and permissions are checked.
std::optional<QString> MeetingBrowser::prepareProfileDir(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists()) {
        // Only the parents are made here, with default permissions; the profile folder itself is
        // created separately so that it can be restricted. If another process creates it in
        // between, the failed `mkdir` is accepted and the checks below decide.
        if (!QDir().mkpath(info.absolutePath())) {
            return QStringLiteral("cannot create ") + QDir::toNativeSeparators(info.absolutePath());
        }
        // Owner-only from the first moment: the profile keeps the meeting sites' permissions.
        if (!QDir().mkdir(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner) &&
            !QFileInfo(path).isDir()) {
            return QStringLiteral("cannot create ") + QDir::toNativeSeparators(path);
        }
    }
#ifdef Q_OS_UNIX
    // lstat: a link planted in place of the folder is not followed.
    struct stat st {};
    const QByteArray native = QFile::encodeName(path);
    // A successful call also fills `st`, which the owner and permission checks below rely on.
    if (lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        return QDir::toNativeSeparators(path) + QStringLiteral(" is not a folder");
    }
    if (st.st_uid != geteuid()) {
        return QDir::toNativeSeparators(path) + QStringLiteral(" belongs to another user");
    }
    // 077 masks the rights of group and others: 0755 leaves 055 and is tightened to 0700, while
    // 0700 leaves 0 and needs no change.
    if ((st.st_mode & 077) != 0 && chmod(native.constData(), 0700) != 0) {
        return QDir::toNativeSeparators(path) + QStringLiteral(" cannot be made private");
    }
#else
    if (!QFileInfo(path).isDir()) {
        return QDir::toNativeSeparators(path) + QStringLiteral(" is not a folder");
    }
#endif
    return std::nullopt;
}

// Gives the id of a process that `join` will then signal, so each doubt (no lock, an odd number,
// another command line) ends in no result.
std::optional<qint64> MeetingBrowser::strayBrowser(const QString &profileDir)
{
#ifdef Q_OS_LINUX
    // Chromium-based browsers mark a profile in use with a link named SingletonLock whose target
    // is "<host name>-<process id>".
    const QByteArray lock = QFile::encodeName(profileDir + QStringLiteral("/SingletonLock"));
    char target[256];
    // `readlink` does not terminate the text, so the returned length sets its end. A missing link
    // gives -1.
    const ssize_t length = readlink(lock.constData(), target, sizeof target - 1);
    if (length <= 0) {
        return std::nullopt;
    }
    const QByteArray text(target, length);
    bool ok = false;
    // The last hyphen is the separator, as host names may hold hyphens themselves: "my-host-4321"
    // gives 4321.
    const qint64 pid = text.mid(text.lastIndexOf('-') + 1).toLongLong(&ok);
    // To `kill`, 0 and negative numbers mean process groups and 1 is the init process, so none of
    // them may get through; neither may this program's own id.
    if (!ok || pid <= 1 || pid == QCoreApplication::applicationPid()) {
        return std::nullopt;
    }
    // Only a process that runs on this very profile: a stale lock's number may belong to
    // anything by now.
    QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!cmdline.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QByteArray expected = "--user-data-dir=" + QFile::encodeName(profileDir);
    // The arguments are separated by zero bytes and compared whole, so a browser on
    // "/x/meetprofile2" does not match "/x/meetprofile".
    if (!cmdline.readAll().split('\0').contains(expected)) {
        return std::nullopt;
    }
    return pid;
#else
    Q_UNUSED(profileDir);
    return std::nullopt;
#endif
}

// The link and the name are taken by value because the coroutine may be suspended after the
// caller's own copies are gone. The MeetingBrowser itself must live until the task ends, as its
// members are read after the waits.
QCoro::Task<Outcome<std::shared_ptr<MeetingWindow>, MeetingBrowserException>>
MeetingBrowser::join(MeetingLink link, QString guestName) const
{
    using Result = Outcome<std::shared_ptr<MeetingWindow>, MeetingBrowserException>;
    const std::optional<QString> browser = findBrowser();
    if (!browser) {
        co_return Result(MeetingBrowserException{MeetingBrowserError::noBrowser, std::nullopt});
    }
    // Comes before the steps that read the lock or write the page, since both are in this folder.
    if (const auto problem = prepareProfileDir(m_profileDir)) {
        qCWarning(lcMeeting) << "the browser profile folder cannot be used:" << *problem;
        co_return Result(MeetingBrowserException{MeetingBrowserError::profileUnusable, *problem});
    }
#ifdef Q_OS_UNIX
    // A browser left on this profile would take the address itself and keep a window that
    // nothing here could close: it is ended first.
    if (const auto stray = strayBrowser(m_profileDir)) {
        qCInfo(lcMeeting) << "ending a meeting window left from an earlier run, pid" << *stray;
        ::kill(pid_t(*stray), SIGTERM);
        // Up to 50 waits of 100 ms, about five seconds, during which the event loop keeps running.
        // A browser still there after that is killed outright.
        for (int i = 0; i < 50 && processRunning(*stray); ++i) {
            co_await QCoro::sleepFor(std::chrono::milliseconds(100));
        }
        if (processRunning(*stray)) {
            ::kill(pid_t(*stray), SIGKILL);
        }
    }
#endif
    // Written only now, because a leftover browser might still have been using the folder until it
    // was ended.
    auto opener = writeOpener(m_profileDir, withGuestName(link.uri(), guestName));
    if (!opener) {
        qCWarning(lcMeeting) << "the meeting page cannot be written:" << *opener.error().detail;
        co_return Result(opener.error());
    }
    const QString openerPath = std::move(opener).value();
    auto process = std::make_unique<QProcess>();
    process->setProgram(*browser);
    process->setArguments(buildArgs(link, guestName, openerPath));
    // The browser's own output is not ours to read (and would repeat the address).
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    QProcess *started = process.get();
    started->start();
    if (!co_await hasStarted(started)) {
        const QString message = started->errorString();
        qCWarning(lcMeeting) << "the browser did not start:" << *browser << message;
        // No MeetingWindow exists yet to delete the page, so a failed start has to do it here.
        QFile::remove(openerPath);
        co_return Result(MeetingBrowserException{MeetingBrowserError::launchFailed, message});
    }
    // Only the masked address is logged: the passcode is a secret.
    qCInfo(lcMeeting) << "meeting window started:" << *browser << "pid" << started->processId()
                      << link.maskedText();
    // From here the window owns the process and the page. If the browser has ended since it
    // started, the constructor notices and records the exit at once.
    co_return Result(
        std::make_shared<MeetingWindow>(std::move(process), std::move(link), openerPath));
}

#include "meeting_browser.moc"
