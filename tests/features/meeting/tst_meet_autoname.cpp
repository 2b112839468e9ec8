// The guest-name extension in a real browser: Debian's Chromium, headless, started with the
// launcher's own arguments, opens meeting pages that a local HTTPS server on 127.0.0.1 serves
// under the meeting hosts' names (Chromium's host-resolver rules and a test certificate). Every
// other host name fails to resolve, so nothing leaves the machine.

#include "features/meeting/meeting_browser.h"
#include "local_meeting_host.h"
#include "pulse_daemon.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using quorvanta_win::test::PulseDaemon;
using quorvanta_win::test::SourceRecorder;

namespace {

const QByteArray formScript = R"(
const report = (what, value) =>
    fetch('/report', {method: 'POST', body: JSON.stringify({what, value})});
setTimeout(() => {
  const input = document.createElement('input');
  input.type = 'text';
  SELECTOR;
  input.addEventListener('input', () => report('input', input.value));
  const join = document.createElement('button');
  join.textContent = 'Ask to join';
  join.addEventListener('click', () => report('join', input.value));
  document.getElementById('form').append(input, join);
  report('rendered', '');
}, 800);
)";

QByteArray formPage(const char *selector)
{
    QByteArray script = formScript;
    script.replace("SELECTOR", selector);
    return "<!doctype html><meta charset=\"utf-8\"><body><div id=\"form\"></div><script>" + script +
           "</script></body>";
}

// The pages of the stand-in meeting hosts, by path.
QHash<QByteArray, QByteArray> meetingPages()
{
    return {
        // Meet's address redirects (dropping the name from the address) to a page that draws
        // its form late, inside a frame.
        {"/abc-defg-hij",
         "<!doctype html><script>setTimeout(() => location.replace('/landing'), 300);</script>"},
        {"/landing", "<!doctype html><body><iframe src=\"/form\" width=\"600\" height=\"200\">"
                     "</iframe></body>"},
        {"/form", formPage("input.setAttribute('aria-label', 'Your name')")},
        // Zoom's web client draws its own field.
        {"/wc/join/123456789", formPage("input.id = 'input-for-name'")},
        // A meeting page that never stops changing its classes, and draws its form again a
        // while after the name was filled in (as after leaving a breakout room).
        {"/wc/join/987654321",
         R"(<!doctype html><body><div id="form"></div><script>
const report = (what, value) =>
    fetch('/report', {method: 'POST', body: JSON.stringify({what, value})});
let drawn = 0;
function draw() {
  const input = document.createElement('input');
  input.id = 'input-for-name';
  const round = ++drawn;
  input.addEventListener('input', () => report('input', round + ':' + input.value));
  document.getElementById('form').replaceChildren(input);
}
setInterval(() => document.body.classList.toggle('busy'), 20);
draw();
setTimeout(draw, 7000);
</script></body>)"},
        // A page that makes a sound as soon as it opens.
        {"/tone", "<!doctype html><script>const c = new AudioContext(); const o = "
                  "c.createOscillator(); o.frequency.value = 1000; o.connect(c.destination); "
                  "o.start(); fetch('/report', {method: 'POST', body: JSON.stringify({what: "
                  "'tone', value: c.state})});</script>"},
    };
}

int peakOf(const std::vector<int16_t> &samples)
{
    int peak = 0;
    for (const int16_t s : samples) {
        peak = std::max(peak, std::abs(int(s)));
    }
    return peak;
}

} // namespace

class TestMeetAutoname : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    QString chromium;
    LocalMeetingHost host{meetingPages(), {"meet.google.com", "zoom.us"}};

    MeetingBrowser browser() const
    {
        // A fresh profile for every run: nothing carries over from one page to the next.
        QTemporaryDir profile(dir.filePath(QStringLiteral("profile-XXXXXX")));
        profile.setAutoRemove(false);
        return MeetingBrowser(profile.path(), {chromium}, QStringLiteral(QUORVANTA_EXTENSION_DIR));
    }

    /// Runs the browser with the launcher's arguments and the local host's until `done` holds
    /// (or the time is up), then ends it.
    void run(const QStringList &arguments, const std::function<bool()> &done, int ms = 20000)
    {
        QProcess process;
        process.setProgram(chromium);
        process.setArguments(arguments + host.chromiumArguments());
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(dir.filePath(QStringLiteral("chromium.log")),
                                     QIODevice::Append);
        process.start();
        QVERIFY(process.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(done(), ms);
        process.terminate();
        if (!process.waitForFinished(5000)) {
            process.kill();
            process.waitForFinished();
        }
    }

    static MeetingLink link(const QString &input) { return MeetingLink::parse(input, {}).value(); }

private Q_SLOTS:
    void initTestCase()
    {
        chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
        if (chromium.isEmpty()) {
            QSKIP("Chromium is not installed");
        }
        QVERIFY(QFileInfo(QStringLiteral(QUORVANTA_EXTENSION_DIR "/manifest.json")).isFile());
        QString error;
        QVERIFY2(host.start(error), qPrintable(error));
    }

    void cleanup()
    {
        if (QTest::currentTestFailed()) {
            QFile log(dir.filePath(QStringLiteral("chromium.log")));
            if (log.open(QIODevice::ReadOnly)) {
                qWarning().noquote() << log.readAll().right(4000);
            }
        }
        host.clearReports();
    }

    // Through a redirect that drops the name from the address, a form drawn late, inside a
    // frame: the page receives the name as typed text, and nobody asks to join.
    void fillsTheGuestNameAndNeverJoins()
    {
        const QString name = QStringLiteral("<b>Table</b>  1 +&#% 卓");
        const QString expected = QStringLiteral("<b>Table</b> 1 +&#% 卓");
        run(browser().buildArgs(link("abc-defg-hij"), name),
            [&] { return host.reports("input").contains(expected); });
        QCOMPARE(host.reports("input").last(), expected);
        QTest::qWait(1500);
        QCOMPARE(host.reports("join"), QStringList());
    }

    // Zoom's web client, and no name given: the default name.
    void fillsTheDefaultNameOnZoom()
    {
        const QStringList arguments = browser().buildArgs(link("123456789"), QString());
        QVERIFY(arguments.contains("--app=https://zoom.us/wc/join/123456789"));
        run(arguments, [&] { return !host.reports("input").isEmpty(); });
        QCOMPARE(host.reports("input"), QStringList{"quorvanta"});
        QTest::qWait(1000);
        QCOMPARE(host.reports("join"), QStringList());
    }

    // A link that carries a name of its own still joins under the user's name, opened the way
    // the launcher opens it: through the forwarding page in the profile folder.
    void theUsersNameWinsOverTheLinks()
    {
        const MeetingBrowser launcher = browser();
        const MeetingLink meet = link("https://meet.google.com/abc-defg-hij?quorvantaName=Host");
        const auto opener = MeetingBrowser::writeOpener(
            launcher.profileDir(), MeetingBrowser::withGuestName(meet.uri(), "Table 2"));
        QVERIFY(opener);
        const QStringList arguments = launcher.buildArgs(meet, "Table 2", opener.value());
        QVERIFY(arguments.filter("Host").isEmpty());
        run(arguments, [&] { return !host.reports("input").isEmpty(); });
        QCOMPARE(host.reports("input"), QStringList{"Table 2"});
    }

    // Once the name is in and the form has stayed, the extension stops following every change of
    // a busy page, yet a form drawn again later still gets the name.
    void aFormDrawnAgainLaterGetsTheName()
    {
        run(
            browser().buildArgs(link("987654321"), "T"),
            [&] { return host.reports("input").size() >= 2; }, 30000);
        QCOMPARE(host.reports("input"), (QStringList{"1:T", "2:T"}));
    }

    // The window the launcher opens makes no sound: a tone the page plays is heard on the sound
    // server only when the launcher's --mute-audio is taken away.
    void theMeetingWindowIsMuted()
    {
        if (!PulseDaemon::binaryAvailable()) {
            QSKIP("pulseaudio is not installed");
        }
        PulseDaemon daemon;
        std::string error;
        QVERIFY2(daemon.start(error), error.c_str());
        const MeetingLink tone = link("https://meet.google.com/tone");

        const auto peakWith = [&](const QStringList &arguments, int listenMs) {
            SourceRecorder speakers;
            if (!speakers.start("speakers.monitor")) {
                return -1;
            }
            run(arguments, [&] { return !host.reports("tone").isEmpty(); });
            // The browser's audio service opens its stream on the sound server some time after
            // the page starts the tone: seconds when the machine is busy.
            QTest::qWait(listenMs);
            host.clearReports();
            return peakOf(speakers.stop());
        };
        // The control: without the switch the tone is heard (given a few tries on a busy
        // machine), so the silence below is the switch's doing.
        QStringList unmuted = browser().buildArgs(tone, {});
        QVERIFY(unmuted.removeAll("--mute-audio") == 1);
        int heard = 0;
        for (int attempt = 0; attempt < 3 && heard <= 2000; ++attempt) {
            heard = peakWith(unmuted, 4000);
        }
        QVERIFY2(heard > 2000, qPrintable(QString::number(heard)));
        QCOMPARE(peakWith(browser().buildArgs(tone, {}), 8000), 0);
    }
};

QTEST_MAIN(TestMeetAutoname)

#include "tst_meet_autoname.moc"
