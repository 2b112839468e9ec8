// The meeting window: the guest name, the browser's command line, the profile folder, and the
// browser process itself, played by a stand-in script that records its arguments and waits to be
// terminated. Also the run's meeting session, which owns the window.

#include "features/meeting/meeting_browser.h"
#include "features/meeting/meeting_guest_name.h"
#include "features/meeting/meeting_session.h"
#include "support/memory_preferences_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <QCoro/QCoroTask>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

Q_DECLARE_METATYPE(MeetingBrowserError)

namespace {

const QString standIn = QStringLiteral(QUORVANTA_STAND_IN_BROWSER);

// Ends the whole run on text the parser refuses, since a broken test input leaves no link to
// return and says nothing about the browser.
MeetingLink meeting(const QString &input, const QString &passcode = {})
{
    const auto parsed = MeetingLink::parse(input, passcode);
    if (!parsed) {
        qFatal("not a meeting link: %s", qPrintable(input));
    }
    return parsed.value();
}

// A file that cannot be opened gives an empty list, which then fails the caller's comparison. Only
// the element after the final newline is dropped: "a\nb\n" splits into a, b and an empty string,
// and two lines come back.
QStringList readLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty()) {
        lines.removeLast();
    }
    return lines;
}

// lstat() reports on a symbolic link itself instead of following it to its target. The structure
// starts zeroed, so a missing path gives 0, which matches none of the modes the tests expect. The
// mask leaves only the nine permission bits.
mode_t modeOf(const QString &path)
{
    struct stat st {};
    lstat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 0777;
}

} // namespace

class TestMeetingBrowser : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    QString record;

    QString path(const QString &name) const { return dir.filePath(name); }

    /// The browsers running with our profile on their command line (a process whose parent is
    /// one of them, such as the stand-in's subshells, belongs to that browser).
    QList<qint64> browsersOnProfile() const
    {
        // Process id to parent id, for the processes that carry our profile argument.
        QHash<qint64, qint64> parents;
        // Compared with whole arguments, split at the NUL bytes of cmdline, so a folder whose name
        // merely begins with "profile" does not count.
        const QByteArray profile = "--user-data-dir=" + QFile::encodeName(path("profile"));
        const auto entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
        for (const QString &entry : entries) {
            bool number = false;
            // /proc also lists names that are not process ids, and for these the flag stays false.
            // A process may also end between the listing and the reading; its files then fail to
            // open and it is passed over.
            const qint64 pid = entry.toLongLong(&number);
            QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(entry));
            QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
            if (number && cmdline.open(QIODevice::ReadOnly) &&
                cmdline.readAll().split('\0').contains(profile) && stat.open(QIODevice::ReadOnly)) {
                // "pid (name) state ppid ...": the parent follows the closing parenthesis.
                const QByteArray line = stat.readAll();
                // The name may hold blanks and parentheses itself, hence the last one. In "12 (a)
                // b) S 7 1" the text two places after it is "S 7 1", and field 1 of that is the
                // parent, 7.
                parents.insert(
                    pid, line.mid(line.lastIndexOf(')') + 2).split(' ').value(1).toLongLong());
            }
        }
        QList<qint64> found;
        for (auto it = parents.cbegin(); it != parents.cend(); ++it) {
            // Keeps the top of each process tree. If 100 and its child 101 both carry the
            // argument, 101 is left out because its parent 100 is in the map, and one browser is
            // counted.
            if (!parents.contains(it.value())) {
                found.append(it.key());
            }
        }
        return found;
    }

    MeetingBrowser standInBrowser(const QString &extension = QStringLiteral("/nonexistent"))
    {
        // The first candidate does not exist, so each use also goes through the search for the
        // next one. The default extension folder does not exist either, which keeps the extension
        // switches out of the recorded arguments.
        return MeetingBrowser(path(QStringLiteral("profile")), {path("missing"), standIn},
                              extension);
    }

    // Returns null after a warning instead of using QVERIFY, which expands to a plain return and
    // cannot stand in a function with a result. Callers must check the pointer. The wait for the
    // record is needed because a started process has not necessarily run any of its script yet.
    std::shared_ptr<MeetingWindow> joinStandIn(const MeetingBrowser &browser,
                                               const MeetingLink &meeting, const QString &name)
    {
        auto opened = QCoro::waitFor(browser.join(meeting, name));
        if (!opened) {
            qWarning() << opened.error().toString();
            return nullptr;
        }
        if (!QTest::qWaitFor([&] { return QFile::exists(record); }, 5000)) {
            qWarning() << "the stand-in browser did not start";
            return nullptr;
        }
        return std::move(opened).value();
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(QFileInfo(standIn).isExecutable()); }

    void init()
    {
        record = path(QStringLiteral("args-%1").arg(QTest::currentTestFunction()));
        QFile::remove(record);
        qputenv("STAND_IN_RECORD", record.toLocal8Bit());
        qunsetenv("STAND_IN_EXIT");
        qunsetenv("STAND_IN_IGNORE_TERM");
    }

    void normalizeGuestName_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("name");
        // 29 digits, a blank, then ten more characters. The cut at 30 leaves the blank at the end,
        // which shows that trimming comes before the cut and is not repeated after it.
        const QString forty = QStringLiteral("01234567890123456789012345678 012345678x");
        // U+3000, the ideographic space, counts as white space like the tab and the newline.
        QTest::newRow("runs of white space")
            << QStringLiteral(" \tTable  1\u3000 timer \n") << "Table 1 timer";
        QTest::newRow("only blanks") << "   "
                                     << "";
        QTest::newRow("40 characters cut to 30, the blank at 30 stays")
            << forty << QStringLiteral("01234567890123456789012345678 ");
        // U+1F600 is two UTF-16 units; at units 30 and 31 it would be split.
        QTest::newRow("a pair across the cut is dropped whole")
            << QString(QString(29, u'a') + QStringLiteral("\U0001F600b")) << QString(29, u'a');
        // 28 units and the two of the pair make exactly 30, so only the b is lost.
        QTest::newRow("a pair just inside the cut stays")
            << QString(QString(28, u'a') + QStringLiteral("\U0001F600b"))
            << QString(QString(28, u'a') + QStringLiteral("\U0001F600"));
    }

    void normalizeGuestName()
    {
        QFETCH(QString, text);
        QFETCH(QString, name);
        QCOMPARE(MeetingGuestName::normalize(text), name);
    }

    // The default name is stored as no entry at all: setting it, or setting blanks, removes the
    // key, and of() falls back to the default when nothing is there.
    void storedGuestName()
    {
        MemoryPreferencesStore store;
        QCOMPARE(MeetingGuestName::of(store), QStringLiteral("quorvanta"));
        QCoro::waitFor(MeetingGuestName::set(store, QStringLiteral("  Table   2 ")));
        // The stored text is already normalized, so the cleaning happens when the name is set, not
        // only when it is read.
        QCOMPARE(store.getString(MeetingGuestName::key).value_or(QString()), QString("Table 2"));
        QCOMPARE(MeetingGuestName::of(store), QString("Table 2"));
        QCoro::waitFor(MeetingGuestName::set(store, QStringLiteral(" quorvanta ")));
        QVERIFY(!store.containsKey(MeetingGuestName::key));
        QCoro::waitFor(MeetingGuestName::set(store, QStringLiteral("x")));
        QCoro::waitFor(MeetingGuestName::set(store, QStringLiteral("  ")));
        QVERIFY(!store.containsKey(MeetingGuestName::key));
        // Goes past set() to put blanks into the store directly, so of() has to cope with an
        // unusable stored value on its own.
        QCoro::waitFor(store.setString(MeetingGuestName::key, QStringLiteral("   ")));
        QCOMPARE(MeetingGuestName::of(store), QStringLiteral("quorvanta"));
    }

    void withGuestName_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        const QString meet = QStringLiteral("https://meet.google.com/abc-defg-hij");
        QTest::newRow("blanks only: unchanged") << meet << "  " << meet;
        // The blanks around the name show that it is normalized before it is compared with the
        // default.
        QTest::newRow("the default name: unchanged") << meet << " quorvanta " << meet;
        QTest::newRow("two blanks become one %20")
            << meet << "Table  1" << meet + "?quorvantaName=Table%201";
        // The existing query must keep its encoding: %2B turned back into a bare plus sign could
        // be read as a blank, and the passcode would be wrong.
        QTest::newRow("after an existing pwd")
            << "https://zoom.us/wc/join/123456789?pwd=a%2Bb"
            << "T"
            << "https://zoom.us/wc/join/123456789?pwd=a%2Bb&quorvantaName=T";
        // The character 卓 is the three UTF-8 bytes E5 8D 93, so the tail "%931" is the byte 93
        // followed by the digit 1.
        QTest::newRow("signs and Japanese encoded as a component")
            << meet << QStringLiteral("a+b&c#d%e/卓1")
            << meet + "?quorvantaName=a%2Bb%26c%23d%25e%2F%E5%8D%931";
        QTest::newRow("fragment kept") << "https://example.com/m#x"
                                       << "T"
                                       << "https://example.com/m?quorvantaName=T#x";
        // The address carries one name, the user's: a link cannot choose it.
        QTest::newRow("a link's own name replaced")
            << meet + "?quorvantaName=Host"
            << "Table 2" << meet + "?quorvantaName=Table%202";
        // Both copies go, the first and the last, while the parameter between them stays. Nothing
        // is added, as the name given is blank.
        QTest::newRow("a link's own names dropped for the default name")
            << meet + "?quorvantaName=Host&hl=ja&quorvantaName=X"
            << "" << meet + "?hl=ja";
        // %4E is the letter N, so this key equals quorvantaName once decoded. Comparing the raw
        // text would let the link's own name through.
        QTest::newRow("a link's encoded name replaced") << meet + "?quorvanta%4Eame=Host&hl=ja"
                                                        << "T" << meet + "?hl=ja&quorvantaName=T";
        // With its only parameter gone the address also loses the question mark.
        QTest::newRow("a link holding only its name") << meet + "?quorvantaName=Host"
                                                      << "quorvanta" << meet;
    }

    void withGuestName()
    {
        QFETCH(QString, address);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        // Strict parsing keeps a mistyped table address from being quietly repaired, and the fully
        // encoded form is compared so that differences in escaping show up.
        const QUrl url = QUrl::fromEncoded(address.toLatin1(), QUrl::StrictMode);
        QCOMPARE(MeetingBrowser::withGuestName(url, name).toString(QUrl::FullyEncoded), expected);
    }

    void arguments_data()
    {
        QTest::addColumn<QString>("extension"); // folder name under the temporary folder, or ""
        QTest::addColumn<bool>("used");
        QTest::newRow("no extension folder") << "" << false;
        QTest::newRow("extension installed") << "meet_autoname" << true;
        // Chromium reads the value of --load-extension as a comma-separated list, so this path
        // would be taken for two folders. The extension is left out instead.
        QTest::newRow("a comma in the folder's path") << "a,b/meet_autoname" << false;
    }

    void arguments()
    {
        QFETCH(QString, extension);
        QFETCH(bool, used);
        QString folder = QStringLiteral("/nonexistent/meet_autoname");
        if (!extension.isEmpty()) {
            folder = path(extension);
            QVERIFY(QDir().mkpath(folder));
        }
        // No opener page is passed to buildArgs() here, so --app holds the meeting address itself.
        // A window opened by join() gets a file address there, as startsTheBrowserAndCloses()
        // checks.
        const MeetingBrowser browser(path("profile"), {standIn}, folder);
        QStringList expected{"--user-data-dir=" + path("profile")};
        if (used) {
            expected << "--load-extension=" + folder << "--disable-extensions-except=" + folder;
        }
        // The passcode p&q has to appear as p%26q, or the ampersand would start a new parameter
        // and cut the passcode to p. The lists are compared whole, so the order of the switches
        // counts too.
        expected << "--app=https://zoom.us/wc/join/123456789?pwd=p%26q&quorvantaName=Table%203"
                 << "--mute-audio"
                 << "--no-first-run"
                 << "--no-default-browser-check";
        QCOMPARE(browser.buildArgs(meeting("123456789", "p&q"), "Table 3"), expected);
    }

    // The extension is loaded into the meeting window: a copy in a data folder that another
    // user can write is never taken.
    void extensionOnlyFromFoldersNobodyElseCanWrite_data()
    {
        QTest::addColumn<int>("dataMode");      // the folder named on XDG_DATA_DIRS
        QTest::addColumn<int>("quorvantaMode"); // its "quorvanta" folder
        QTest::addColumn<int>("group");         // the quorvanta folder's group, -1: ours
        QTest::addColumn<int>("scriptMode");    // a script in the extension
        QTest::addColumn<bool>("taken");
        QTest::newRow("the system's kind of folder") << 0755 << 0755 << -1 << 0644 << true;
        QTest::newRow("a world-writable data folder") << 0777 << 0755 << -1 << 0644 << false;
        QTest::newRow("a world-writable quorvanta folder") << 0755 << 0777 << -1 << 0644 << false;
        QTest::newRow("writable by another group") << 0755 << 0775 << 65534 << 0644 << false;
        QTest::newRow("a world-writable script") << 0755 << 0755 << -1 << 0666 << false;
    }

    // Builds a data folder for each row, gives every level the row's permissions, and looks for
    // the extension with the XDG variables pointing only there.
    void extensionOnlyFromFoldersNobodyElseCanWrite()
    {
        QFETCH(int, dataMode);
        QFETCH(int, quorvantaMode);
        QFETCH(int, group);
        QFETCH(int, scriptMode);
        QFETCH(bool, taken);
        const QString data = path(QStringLiteral("xdg-%1").arg(QTest::currentDataTag()));
        const QString extension = data + "/quorvanta/meet_autoname";
        QVERIFY(QDir().mkpath(extension));
        QFile script(extension + "/content.js");
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.close();
        // Set explicitly because the mode of a newly created file depends on the umask: with 022,
        // a requested 0666 would become 0644 and the row would test nothing.
        QCOMPARE(::chmod(QFile::encodeName(script.fileName()).constData(), mode_t(scriptMode)), 0);
        if (group >= 0) {
            // A user id of -1 leaves the owner as it is, so the group is the only thing that
            // differs in this row.
            QCOMPARE(::chown(QFile::encodeName(data + "/quorvanta").constData(), uid_t(-1),
                             gid_t(group)),
                     0);
        }
        // Stands in for the user's own data folder. It holds no extension, so a copy installed for
        // the person running the tests cannot be found instead.
        QVERIFY(QDir().mkpath(path("empty-home")));
        QCOMPARE(::chmod(QFile::encodeName(data).constData(), mode_t(dataMode)), 0);
        QCOMPARE(::chmod(QFile::encodeName(data + "/quorvanta").constData(), mode_t(quorvantaMode)),
                 0);
        qputenv("XDG_DATA_HOME", QFile::encodeName(path("empty-home")));
        qputenv("XDG_DATA_DIRS", QFile::encodeName(data));
        const QString found = MeetingBrowser::_extensionDir();
        // Cleared before the comparison, because a failing QCOMPARE returns at once and would
        // leave the variables set for later tests.
        qunsetenv("XDG_DATA_HOME");
        qunsetenv("XDG_DATA_DIRS");
        QCOMPARE(found, taken ? extension : QString());
    }

    // A folder of the right name is passed over, but "second" is a plain file without execute
    // permission and is still chosen. That it cannot be run only shows at launch, as launchFailed
    // in failures().
    void findsTheFirstBrowserThatExists()
    {
        QVERIFY(QDir().mkpath(path("a-folder")));
        QFile file(path("second"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        const MeetingBrowser browser(path("profile"),
                                     {path("none"), path("a-folder"), path("second"), standIn});
        QCOMPARE(browser.findBrowser().value_or(QString()), path("second"));
        QVERIFY(!MeetingBrowser(path("profile"), {path("none")}).findBrowser());
    }

    // Chromium before Chrome before Edge, each found by its program name on PATH.
    void defaultCandidatesOnPath()
    {
        const QString bin = path("bin");
        QVERIFY(QDir().mkpath(bin));
        // Created in the reverse of the expected order, so the order of creation cannot produce
        // the right result by accident.
        for (const char *name : {"microsoft-edge-stable", "google-chrome", "chromium"}) {
            QVERIFY(QFile::copy(standIn, bin + '/' + name));
        }
        const QByteArray oldPath = qgetenv("PATH");
        // Only the test's folder is on PATH while the candidates are collected. The old value
        // returns before the checks, which may leave the function early.
        qputenv("PATH", bin.toLocal8Bit());
        const QStringList candidates = MeetingBrowser::_defaultCandidates();
        qputenv("PATH", oldPath);
        const auto at = [&](const char *name) { return candidates.indexOf(bin + '/' + name); };
        QCOMPARE(at("chromium"), 0);
        // indexOf() gives -1 for a name that is absent. With chromium at 0, these two comparisons
        // therefore also prove that the other browsers were found.
        QVERIFY(at("chromium") < at("google-chrome"));
        QVERIFY(at("google-chrome") < at("microsoft-edge-stable"));
    }

    void profileFolderIsTheUsersOwn()
    {
        const QByteArray old = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", path("data").toLocal8Bit());
        const QString profile = MeetingBrowser::_defaultProfileDir();
        qputenv("XDG_DATA_HOME", old);
        QCOMPARE(profile, path("data") + "/quorvanta/meetprofile");

        // Made owner-only, parents included.
        QVERIFY(!MeetingBrowser::prepareProfileDir(profile));
        QCOMPARE(modeOf(profile), mode_t(0700));
        // An existing folder readable by others is made private.
        QVERIFY(QFile::setPermissions(profile, QFile::ReadOwner | QFile::WriteOwner |
                                                   QFile::ExeOwner | QFile::ReadOther |
                                                   QFile::ExeOther));
        QVERIFY(!MeetingBrowser::prepareProfileDir(profile));
        QCOMPARE(modeOf(profile), mode_t(0700));
    }

    void unusableProfileFolders()
    {
        QFile file(path("a-file"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // A returned value is the reason for the refusal and an empty one means success, so the
        // bare call expects a failure here.
        QVERIFY(MeetingBrowser::prepareProfileDir(path("a-file")));
        QVERIFY(QDir().mkpath(path("elsewhere")));
        QVERIFY(QFile::link(path("elsewhere"), path("a-link")));
        // Refused although the link leads to an ordinary folder of our own: the profile path
        // itself must not be a symbolic link.
        QVERIFY(MeetingBrowser::prepareProfileDir(path("a-link")));

        const QString foreign = path("foreign");
        QVERIFY(QDir().mkpath(foreign));
        // Only root may give a folder away, so for other users the test stops here and the checks
        // below do not run.
        if (chown(QFile::encodeName(foreign).constData(), 65534, 65534) != 0) {
            QSKIP("cannot give a folder to another user here (not root)");
        }
        const auto problem = MeetingBrowser::prepareProfileDir(foreign);
        QVERIFY(problem);
        QVERIFY2(problem->contains("another user"), qPrintable(*problem));

        // Joining with it is refused with that reason, and no browser starts.
        const MeetingBrowser browser(foreign, {standIn});
        const auto opened = QCoro::waitFor(browser.join(meeting("abc-defg-hij"), {}));
        QVERIFY(!opened);
        QCOMPARE(opened.error().error, MeetingBrowserError::profileUnusable);
        // Gives a browser started by mistake time to write its record. Without the pause the
        // missing file would prove little.
        QTest::qWait(200);
        QVERIFY(!QFile::exists(record));
    }

    void failures_data()
    {
        QTest::addColumn<QString>("candidate");
        QTest::addColumn<MeetingBrowserError>("error");
        QTest::newRow("no browser") << "none" << MeetingBrowserError::noBrowser;
        QTest::newRow("not executable") << "not-executable" << MeetingBrowserError::launchFailed;
    }

    void failures()
    {
        QFETCH(QString, candidate);
        QFETCH(MeetingBrowserError, error);
        // QFile::copy() refuses to overwrite and carries the execute permission over, hence the
        // check for an earlier copy and the explicit read and write permissions.
        if (candidate == "not-executable" && !QFile::exists(path(candidate))) {
            QVERIFY(QFile::copy(standIn, path(candidate)));
            QVERIFY(QFile::setPermissions(path(candidate), QFile::ReadOwner | QFile::WriteOwner));
        }
        const MeetingBrowser browser(path("profile"), {path(candidate)});
        const auto opened = QCoro::waitFor(browser.join(meeting("abc-defg-hij"), {}));
        QVERIFY(!opened);
        QCOMPARE(opened.error().error, error);
        // Only a failed launch comes with an explanatory text. When no browser is found, the error
        // value says it all and the detail stays empty.
        if (error == MeetingBrowserError::launchFailed) {
            QVERIFY(opened.error().detail && !opened.error().detail->isEmpty());
        } else {
            QVERIFY(!opened.error().detail);
        }
    }

    void startsTheBrowserAndCloses()
    {
        const auto window = joinStandIn(standInBrowser(),
                                        meeting("https://x.zoom.us/j/123456789?pwd=a%2Bb"), "T 1");
        QVERIFY(window);
        const QStringList lines = readLines(record);
        // Five arguments and the line with the opened address. An extension switch slipping in
        // would change the count.
        QCOMPARE(lines.size(), 6);
        QCOMPARE(lines[0], "--user-data-dir=" + path("profile"));
        // Only the beginning is compared, since the rest of the page's file name is not fixed.
        QVERIFY2(lines[1].startsWith("--app=file://" + path("profile/quorvanta-open-")),
                 qPrintable(lines[1]));
        // The /j/ address has become the web-client form on the same host, the passcode keeps its
        // %2B, and the blank in "T 1" is %20.
        QCOMPARE(lines.mid(2),
                 (QStringList{"--mute-audio", "--no-first-run", "--no-default-browser-check",
                              "opened=https://x.zoom.us/wc/join/123456789?pwd=a%2Bb&"
                              "quorvantaName=T%201"}));
        QCOMPARE(modeOf(path("profile")), mode_t(0700));
        QVERIFY(window->isRunning());
        // Attached before close(), so the signal cannot be missed.
        QSignalSpy exited(window.get(), &MeetingWindow::exited);
        window->close();
        QVERIFY(exited.wait(5000));
        // Ended by SIGTERM.
        QCOMPARE(exited.first().first().toInt(), -15);
        // A window ended by a signal reports the negated signal number. The fallback 0 makes the
        // check fail if no code was kept, and the next line shows that waiting on a window already
        // ended still gives the code.
        QCOMPARE(window->exitCode().value_or(0), -15);
        QCOMPARE(QCoro::waitFor(window->waitForExit()), -15);
    }

    // The passcode never stands on a command line, where every local user can read it: the
    // window opens a page of ours that only this user can read, which forwards to the meeting
    // and goes away once the window has it.
    void thePasscodeStaysOffTheCommandLine()
    {
        const auto window =
            joinStandIn(standInBrowser(), meeting("123456789", "s3cr+t"), QStringLiteral("T"));
        QVERIFY(window);
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(window->processId()));
        QVERIFY(cmdline.open(QIODevice::ReadOnly));
        const QByteArray commandLine = cmdline.readAll().replace('\0', ' ');
        // Shows that the command line was really read. An empty one would pass the check below
        // without proving anything.
        QVERIFY(commandLine.contains("--user-data-dir="));
        // Looks for the part before the plus sign, since that sign may appear as %2B and a search
        // for the whole passcode would then miss it.
        QVERIFY2(!commandLine.contains("s3cr") && !commandLine.contains("pwd"),
                 commandLine.constData());

        const QStringList lines = readLines(record);
        QVERIFY(lines.contains("opened=https://zoom.us/wc/join/123456789?pwd=s3cr%2Bt&"
                               "quorvantaName=T"));
        const QString app = lines.filter(QStringLiteral("--app=")).value(0);
        // Skips the six characters of "--app=" and turns the file address into a path.
        const QString page = QUrl(app.mid(6)).toLocalFile();
        QVERIFY2(page.startsWith(path("profile/")), qPrintable(app));
        QCOMPARE(modeOf(page), mode_t(0600));
        QCOMPARE(modeOf(path("profile")), mode_t(0700));

        window->close();
        // The page is looked for only after the browser has ended, and the profile must then hold
        // no file at its top level.
        QCoro::waitFor(window->waitForExit());
        QVERIFY(!QFile::exists(page));
        QCOMPARE(QDir(path("profile")).entryList(QDir::Files), QStringList());
    }

    // A browser left running on the profile by an earlier run that ended abruptly would take
    // the new address itself: it is ended before the new window starts. A lock naming a process
    // on another profile is left alone.
    void endsABrowserLeftOnTheProfile()
    {
        const QString profile = path("profile");
        QVERIFY(QDir().mkpath(profile));
        // Without the variable these two processes write no record, so the file joinStandIn()
        // waits for can only come from the new window.
        QProcessEnvironment quiet = QProcessEnvironment::systemEnvironment();
        quiet.remove("STAND_IN_RECORD");
        QProcess other;
        other.setProcessEnvironment(quiet);
        other.start(standIn, {"--user-data-dir=" + path("another-profile")});
        QProcess stray;
        stray.setProcessEnvironment(quiet);
        stray.start(standIn, {"--user-data-dir=" + profile});
        QVERIFY(other.waitForStarted() && stray.waitForStarted());
        const QString lock = profile + "/SingletonLock";
        // Chromium's lock is a symbolic link whose target reads host-pid and need not exist as a
        // file. symlink() fails on an existing name, so the previous lock goes first. The process
        // is found below although the host part is made up.
        const auto lockOn = [&](const QProcess &process) {
            QFile::remove(lock);
            const QByteArray target = "otherhost-" + QByteArray::number(process.processId());
            return symlink(target.constData(), QFile::encodeName(lock).constData()) == 0;
        };
        QVERIFY(lockOn(other));
        QVERIFY(!MeetingBrowser::strayBrowser(profile));
        QVERIFY(lockOn(stray));
        QCOMPARE(MeetingBrowser::strayBrowser(profile).value_or(0), stray.processId());

        const auto window = joinStandIn(standInBrowser(), meeting("abc-defg-hij"), {});
        QVERIFY(window && window->isRunning());
        // waitForFinished() returns false for a process already known to have ended, so the state
        // is looked at first.
        QVERIFY(stray.state() == QProcess::NotRunning || stray.waitForFinished(1000));
        QCOMPARE(other.state(), QProcess::Running);
        other.kill();
        other.waitForFinished();
        window->close();
        QCoro::waitFor(window->waitForExit());
    }

    void exitCodeOfAWindowThatEndsByItself()
    {
        // An ordinary exit comes back as its own positive code, in contrast to the negative
        // numbers of windows ended by a signal.
        qputenv("STAND_IN_EXIT", "3");
        auto opened = QCoro::waitFor(standInBrowser().join(meeting("abc-defg-hij"), {}));
        QVERIFY(opened);
        const auto window = std::move(opened).value();
        QCOMPARE(QCoro::waitFor(window->waitForExit()), 3);
        QVERIFY(!window->isRunning());
    }

    void closeEndsABrowserThatIgnoresTheRequest()
    {
        qputenv("STAND_IN_IGNORE_TERM", "1");
        const auto window = joinStandIn(standInBrowser(), meeting("abc-defg-hij"), {});
        QVERIFY(window);
        QTest::qWait(100); // the trap is set
        // The argument is the time in milliseconds the browser gets to end by itself. After that
        // it is killed, so the code is -9 and not -15.
        window->close(300);
        QCOMPARE(QCoro::waitFor(window->waitForExit()), -9);
    }

    // The session holds the window: a second join closes the first window before it opens
    // another, and only the window it holds can change its state.
    void sessionKeepsOneWindow()
    {
        MeetingSession session;
        QSignalSpy changed(&session, &MeetingSession::windowChanged);
        const auto browser = std::make_shared<MeetingBrowser>(standInBrowser());
        QVERIFY(QCoro::waitFor(session.join(browser, meeting("abc-defg-hij"), {})));
        const auto first = session.window();
        QVERIFY(first && first->isRunning());
        // The first browser must have written its record before the file is removed. Written
        // later, it would pass for the second browser's.
        QTRY_VERIFY(QFile::exists(record));
        QFile::remove(record);

        QVERIFY(QCoro::waitFor(session.join(browser, meeting("123456789"), {})));
        // Checked without waiting: the first browser has to be gone by the time the second join
        // returns.
        QVERIFY(!first->isRunning());
        const auto second = session.window();
        QVERIFY(second && second != first && second->isRunning());
        QTRY_VERIFY(QFile::exists(record));
        QVERIFY(readLines(record).contains("opened=https://zoom.us/wc/join/123456789"));

        // Closed by hand: the session lets go of it.
        changed.clear();
        ::kill(pid_t(second->processId()), SIGTERM);
        // The signal comes from outside the session, so this one change can only be its reaction
        // to the window's exit. Earlier changes were cleared above.
        QTRY_COMPARE(changed.size(), 1);
        QVERIFY(!session.window());

        // Taken out: forgotten at once, ended soon after.
        QVERIFY(QCoro::waitFor(session.join(browser, meeting("abc-defg-hij"), {})));
        const auto third = session.window();
        QVERIFY(third);
        session.leave();
        QVERIFY(!session.window());
        QTRY_VERIFY(!third->isRunning());
    }

    // Taking the timer out and sending it in again at once: the first browser may still run for
    // a while (here it ignores the request to end), and a second one must not start on the same
    // profile meanwhile.
    void joinAgainWaitsForTheWindowTakenOut()
    {
        qputenv("STAND_IN_IGNORE_TERM", "1");
        MeetingSession session;
        const auto browser = std::make_shared<MeetingBrowser>(standInBrowser());
        QVERIFY(QCoro::waitFor(session.join(browser, meeting("abc-defg-hij"), {})));
        QTRY_VERIFY(QFile::exists(record));
        QTest::qWait(100); // the trap is set
        const qint64 first = session.window()->processId();

        // The highest number of browsers seen at one moment. The timer can fire during the join
        // because QCoro::waitFor() keeps the event loop running.
        int most = 0;
        QTimer count;
        connect(&count, &QTimer::timeout, this,
                [&] { most = std::max(most, int(browsersOnProfile().size())); });
        count.start(10);
        session.leave();
        // leave() has returned while the first browser is still running, so this join has to hold
        // back its own start until that one is gone.
        QVERIFY(QCoro::waitFor(session.join(browser, meeting("123456789"), {})));
        QTRY_VERIFY(browsersOnProfile().size() == 1);
        QTest::qWait(200);
        count.stop();
        // 2 would mean that the browsers overlapped, and 0 that the timer never saw one, which
        // would make the test worthless.
        QCOMPARE(most, 1);
        QVERIFY(session.window() && session.window()->processId() != first);
        QCOMPARE(browsersOnProfile(), QList<qint64>{session.window()->processId()});
        // This browser ignores SIGTERM as well, so a short limit brings the kill quickly, and the
        // wait keeps it from running on into the next test.
        session.window()->close(100);
        QCoro::waitFor(session.window()->waitForExit());
    }

    void aBrowserThatHandsOverIsNotKept()
    {
        // Chromium exits with 0 soon after starting when it passes the address to an instance
        // already on the profile. Such a process has no window of its own to hold.
        qputenv("STAND_IN_EXIT", "0");
        MeetingSession session;
        const auto browser = std::make_shared<MeetingBrowser>(standInBrowser());
        QVERIFY(QCoro::waitFor(session.join(browser, meeting("abc-defg-hij"), {})));
        // The exit may be noticed only after join() has succeeded, so the check is repeated until
        // the session has let go.
        QTRY_VERIFY(!session.window());
    }
};

QTEST_GUILESS_MAIN(TestMeetingBrowser)

#include "tst_meeting_browser.moc"
