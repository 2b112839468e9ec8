import QtQuick
import QtTest
import QtQuick.Controls.Material
import Quorvanta
import QuorvantaTest

// A session run on screen with a fake clock, as a user runs it.
TestCase {
    id: testCase

    name: "TimerScreen"
    width: 480
    height: 860
    visible: true
    when: windowShown

    Component {
        id: appRoot
        AppRoot {
            anchors.fill: parent
        }
    }

    property var root

    function record(id, fields) {
        const base = {
            id: id, name: "Session " + id, tableSize: 1, appealTimeSec: 60,
            questionMode: "NONE", questionerCount: 0, timePerQuestionerSec: 0,
            questionerBufferTimeSec: 0, sharedQuestionTimeSec: 0, bufferTimeSec: 0,
            recordingEnabled: false
        }
        for (const key in fields)
            base[key] = fields[key]
        return base
    }

    function initTestCase() {
        TestSupport.setSystemLanguages(["en-US"])
        TestSupport.setStored("language_code", "en")
        // Cues stay silent here; sound has its own tests.
        TestSupport.setStored("windows_cue_output_mode", "silent")
        TestSupport.useFakeClock()
        TestSupport.saveRecord(record("plain", {}))
        TestSupport.saveRecord(record("shared", {
            name: "Shared", tableSize: 2, appealTimeSec: 20, questionMode: "SHARED",
            sharedQuestionTimeSec: 15
        }))
        TestSupport.saveRecord(record("empty", { tableSize: 0 }))
        TestSupport.saveRecord(record("named", {
            name: "Demo Day", tableSize: 2, appealTimeSec: 5, questionMode: "NONE",
            bufferTimeSec: 3, presenters: ["Team Alpha", "チーム・ベータ"]
        }))
        root = appRoot.createObject(testCase)
    }

    function init() {
        root.Material.theme = Material.Light
        TestSupport.setLanguage("en")
        Router.go("/")
        tryCompare(root.stack, "depth", 1)
    }

    function openTimer(id) {
        Router.push("/timer/" + id)
        tryCompare(root.stack, "busy", false)
        return root.stack.currentItem
    }

    function clickNamed(page, objectName) {
        const button = findChild(page, objectName)
        verify(button, objectName)
        tryCompare(button, "visible", true)
        mouseClick(button)
    }

    function bigTime(page) {
        return findChild(page, "bigTime")
    }

    function sameColor(a, b) {
        return Qt.colorEqual(a, b)
    }

    function test_countsDownWithColoursAndEnds() {
        const page = openTimer("shared")
        compare(findChild(page, "headerTitle").text, "Timer")
        compare(findChild(page, "configName").text, "Shared")
        compare(findChild(page, "readyLabel2").text, "Sets")
        compare(findChild(page, "readyValue2").text, "2\u00d7")

        clickNamed(page, "goToTimerButton")
        tryVerify(() => bigTime(page) !== null)
        compare(bigTime(page).text, "00:20")
        compare(findChild(page, "phaseLabel").text, "Appeal Time")
        compare(findChild(page, "roundLabel").text, "Round 1 / 2")

        clickNamed(page, "startButton")
        TestSupport.tick(1000)
        compare(bigTime(page).text, "00:19")
        // The timer's own flat bar, emptying as the phase runs, its fill in whole pixels.
        const fill = findChild(page, "progressFill")
        verify(fill, "the flat bar")
        compare(fill.parent.height, 12)
        compare(fill.parent.radius, 6)
        fuzzyCompare(fill.parent.value, 19 / 20, 0.01)
        compare(fill.width, Math.round(fill.parent.width * fill.parent.value))

        const body = findChild(page, "timerBody")
        const surface = body.color
        TestSupport.tick(9000)
        compare(bigTime(page).text, "00:10")
        tryVerify(() => sameColor(body.color, "#A5D6A7"), 1000, "green at ten seconds")
        TestSupport.tick(7000)
        compare(bigTime(page).text, "00:03")
        tryVerify(() => sameColor(body.color, "#FFD54F"), 1000, "amber at three seconds")

        // Pause freezes the time, resume carries on from it.
        clickNamed(page, "pauseButton")
        compare(findChild(page, "pauseButton").text, "Resume")
        TestSupport.tick(5000)
        compare(bigTime(page).text, "00:03")
        clickNamed(page, "pauseButton")
        TestSupport.tick(100) // a resumed phase shows itself on the next tick
        compare(findChild(page, "pauseButton").text, "Pause")

        TestSupport.tick(3000)
        compare(findChild(page, "phaseLabel").text, "Question Time")
        compare(bigTime(page).text, "00:14") // 0.1 s into the 15 s phase
        tryVerify(() => sameColor(body.color, surface), 1000, "surface again at the next phase")

        // Skip through the rest; the last skip ends the session.
        clickNamed(page, "skipButton")
        compare(findChild(page, "roundLabel").text, "Round 2 / 2")
        clickNamed(page, "skipButton")
        clickNamed(page, "skipButton")
        tryVerify(() => findChild(page, "finishedTitle") !== null)
        compare(findChild(page, "finishedTitle").text, "Finished!")

        clickNamed(page, "backToListButton")
        tryCompare(Router, "currentLocation", "/")
    }

    // A running order: the summary names who starts, each round its presenter, each pause who
    // is next, in both languages.
    function test_namesPresenters() {
        const page = openTimer("named")
        compare(findChild(page, "readyLabel0").text, "Presenter")
        compare(findChild(page, "readyValue0").text, "Team Alpha \u00b7 1/2")
        clickNamed(page, "goToTimerButton")
        tryVerify(() => bigTime(page) !== null)
        compare(findChild(page, "roundLabel").text, "Team Alpha \u00b7 1/2")
        clickNamed(page, "startButton")
        TestSupport.tick(5000)
        compare(findChild(page, "phaseLabel").text, "Next Speaker")
        compare(findChild(page, "roundLabel").text, "Next: チーム・ベータ")
        TestSupport.setLanguage("ja")
        compare(findChild(page, "roundLabel").text, "次は チーム・ベータ")
        TestSupport.tick(3000)
        compare(findChild(page, "roundLabel").text, "チーム・ベータ \u00b7 2/2")
    }

    function test_darkThemeTurnsTheInkDark() {
        root.Material.theme = Material.Dark
        const page = openTimer("plain")
        clickNamed(page, "goToTimerButton")
        clickNamed(page, "startButton")
        const content = findChild(page, "timerContent")
        const light = content.Material.foreground
        verify(!sameColor(light, "#1D1B20"))

        // The tonal buttons follow the theme: dark container, light text, readable.
        const pause = findChild(page, "pauseButton")
        verify(sameColor(pause.Material.background, "#4F378B"), String(pause.Material.background))
        verify(sameColor(pause.Material.foreground, "#EADDFF"), String(pause.Material.foreground))
        verify(sameColor(findChild(page, "skipButton").Material.background, "#4F378B"))
        verify(!page.screen.prefersDarkInk(pause.Material.foreground, pause.Material.background))

        TestSupport.tick(50000)
        tryVerify(() => sameColor(content.Material.foreground, "#1D1B20"), 1000)
        // On the green background too: the buttons keep their own colours.
        verify(sameColor(pause.Material.foreground, "#EADDFF"))
        compare(bigTime(page).text, "00:10")
        clickNamed(page, "skipButton")
        tryVerify(() => findChild(page, "finishedTitle") !== null)
        tryVerify(() => sameColor(content.Material.foreground, light), 1000)
    }

    function test_keyboardDrivesTheSession() {
        const page = openTimer("shared")
        keyClick(Qt.Key_Space) // means nothing on the summary
        verify(findChild(page, "goToTimerButton") !== null)
        keyClick(Qt.Key_Return)
        tryVerify(() => findChild(page, "startButton") !== null)
        keyClick(Qt.Key_Space)
        tryVerify(() => findChild(page, "pauseButton") !== null)
        keyClick(Qt.Key_Space)
        compare(page.screen.paused, true)
        keyClick(Qt.Key_Space)
        TestSupport.tick(100)
        compare(page.screen.paused, false)
        keyClick(Qt.Key_Right)
        compare(findChild(page, "phaseLabel").text, "Question Time")
        keyClick(Qt.Key_N)
        keyClick(Qt.Key_N)
        keyClick(Qt.Key_N)
        tryVerify(() => findChild(page, "backToListButton") !== null)
        keyClick(Qt.Key_Return)
        tryCompare(Router, "currentLocation", "/")
    }

    function test_unknownConfigurationShowsOnlyTheBusyIndicator() {
        const page = openTimer("no-such-id")
        compare(findChild(page, "busyIndicator").visible, true)
        compare(findChild(page, "goToTimerButton"), null)
        compare(findChild(page, "headerTitle").text, "Timer")
        keyClick(Qt.Key_Return)
        keyClick(Qt.Key_Space)
        compare(findChild(page, "busyIndicator").visible, true)
    }

    function test_emptyTableShowsFinished() {
        const page = openTimer("empty")
        clickNamed(page, "goToTimerButton")
        tryVerify(() => bigTime(page) !== null)
        compare(findChild(page, "phaseLabel").text, "Finished")
        compare(findChild(page, "roundLabel").text, "")
        compare(bigTime(page).text, "00:00")
    }

    function test_japanese() {
        TestSupport.setLanguage("ja")
        const page = openTimer("shared")
        compare(findChild(page, "headerTitle").text, "タイマー")
        compare(findChild(page, "readyLabel0").text, "アピール時間")
        clickNamed(page, "goToTimerButton")
        tryVerify(() => findChild(page, "phaseLabel") !== null)
        compare(findChild(page, "phaseLabel").text, "アピールタイム")
        compare(findChild(page, "roundLabel").text, "ラウンド 1 / 2")
        // A language change redraws the open screen.
        TestSupport.setLanguage("en")
        compare(findChild(page, "phaseLabel").text, "Appeal Time")
    }

    // The digits fill their area but never overflow it, three-digit minutes included.
    function test_bigTimeFits() {
        const page = openTimer("plain")
        clickNamed(page, "goToTimerButton")
        tryVerify(() => bigTime(page) !== null)
        const digits = bigTime(page)
        compare(digits.fontSize, Math.min(Math.max(digits.width / 3.3, 48), 0.9 * digits.height))
        verify(digits.contentWidth <= digits.width + 0.5)
        digits.text = "100:00"
        verify(digits.effectiveFontSize < digits.fontSize)
        verify(digits.contentWidth <= digits.width + 0.5, "three-digit minutes fit")
    }

    // Each view chooses its layout by the space it is given: landscape when that is wider than
    // high, portrait otherwise (a square is portrait). The timer view and the end view alike.
    function test_landscapeLayouts() {
        const page = openTimer("empty")
        clickNamed(page, "goToTimerButton")
        tryVerify(() => bigTime(page) !== null)
        // The display fills the page under its header: [display width, display height].
        const extra = testCase.height - findChild(page, "progressBar").parent.height
        const sizes = [[900, 500, true], [700, 700, false], [480, 860, false]]
        const resize = (w, h) => {
            testCase.width = w
            testCase.height = h + extra
            tryCompare(page, "width", w)
            waitForRendering(page)
        }
        try {
            for (const [w, h, landscape] of sizes) {
                resize(w, h)
                const display = findChild(page, "progressBar").parent
                compare(display.width, w)
                compare(display.height, h)
                const digits = bigTime(page)
                const phase = findChild(page, "phaseLabel")
                if (landscape) {
                    // Labels on the left (3 : 7), the digits beside them.
                    verify(digits.x > 0, "digits beside the labels at " + w + "x" + h)
                    fuzzyCompare(phase.width / (digits.x + digits.width), 0.3, 0.01)
                    compare(phase.font.pixelSize, 30)
                } else {
                    compare(digits.x, 0, "digits under the labels at " + w + "x" + h)
                    compare(phase.width, digits.width)
                    compare(phase.font.pixelSize, 42)
                }
            }

            // The end view: brand and message side by side, or the brand above the message.
            clickNamed(page, "startButton")
            const message = () => findChild(page, "finishedTitle")
            tryVerify(() => message() !== null)
            for (const [w, h, landscape] of sizes) {
                resize(w, h)
                const title = message()
                const centre = title.mapToItem(page, title.width / 2, title.height / 2)
                if (landscape)
                    verify(centre.x > page.width / 2, "message on the right at " + w + "x" + h)
                else
                    fuzzyCompare(centre.x, page.width / 2, 2)
            }
        } finally {
            testCase.width = 480
            testCase.height = 860
        }
    }

    // Runs the plain configuration's appeal for a second.
    function startPlain() {
        const page = openTimer("plain")
        clickNamed(page, "goToTimerButton")
        clickNamed(page, "startButton")
        TestSupport.tick(1000)
        compare(bigTime(page).text, "00:59")
        return page
    }

    // The record a session started after `before` (a list of records) was taken wrote. Records
    // are named by their start time, which the tests' clock can give two sessions alike, so the
    // newest is found by what is new rather than by its name.
    function newRecord(before) {
        const added = TestSupport.sessionRecords().filter(path => before.indexOf(path) < 0)
        return added.length === 1 ? TestSupport.readTextFile(added[0]) : ""
    }

    // Escape, the back arrow and the window's close end a started session (running or paused)
    // only after asking; before the start and after the end, leaving is one key.
    function test_leavingAStartedSessionAsksFirst() {
        let page = openTimer("plain")
        keyClick(Qt.Key_Escape)
        tryCompare(Router, "currentLocation", "/")
        page = openTimer("plain")
        clickNamed(page, "goToTimerButton")
        tryVerify(() => findChild(page, "startButton") !== null)
        keyClick(Qt.Key_Escape)
        tryCompare(Router, "currentLocation", "/")

        const recordsBefore = TestSupport.sessionRecords()
        page = startPlain()
        keyClick(Qt.Key_Escape)
        compare(Router.depth, 2)
        const dialog = findChild(page, "endSessionDialog")
        tryCompare(dialog, "opened", true)
        compare(dialog.title, "End the session?")
        // Escape on the question keeps the session running.
        keyClick(Qt.Key_Escape)
        tryCompare(dialog, "visible", false)
        compare(Router.depth, 2)
        TestSupport.tick(1000)
        compare(bigTime(page).text, "00:58")

        // Paused counts as started; the back arrow asks as Escape does.
        keyClick(Qt.Key_Space)
        compare(page.screen.paused, true)
        clickNamed(page, "backButton")
        tryCompare(dialog, "opened", true)
        mouseClick(findChild(dialog, "keepRunningButton"))
        tryCompare(dialog, "visible", false)
        compare(Router.depth, 2)
        keyClick(Qt.Key_Space)
        TestSupport.tick(100)

        // Closing the window asks too, and its "End" ends the program rather than the screen.
        const quit = createTemporaryObject(signalSpy, testCase, {
            target: Router, signalName: "quitRequested"
        })
        verify(!Router.mayClose())
        tryCompare(dialog, "opened", true)
        mouseClick(findChild(dialog, "endSessionButton"))
        compare(quit.count, 1)
        compare(Router.depth, 2)
        tryCompare(dialog, "visible", false)
        // Qt closes the window once more as the program quits: that close passes.
        verify(Router.mayClose())

        // (Here the program would have ended.) Paused again, End leaves, and the session's
        // record says it was left.
        keyClick(Qt.Key_Space)
        compare(page.screen.paused, true)
        keyClick(Qt.Key_Escape)
        tryCompare(dialog, "opened", true)
        mouseClick(findChild(dialog, "endSessionButton"))
        tryCompare(Router, "currentLocation", "/")
        tryVerify(() => newRecord(recordsBefore).indexOf('"event":"left"') > 0, 2000,
                  newRecord(recordsBefore))
        compare(quit.count, 1)

        // Finished: one key again.
        page = startPlain()
        keyClick(Qt.Key_N)
        tryVerify(() => findChild(page, "finishedTitle") !== null)
        verify(Router.mayClose())
        keyClick(Qt.Key_Escape)
        tryCompare(Router, "currentLocation", "/")
    }

    Component {
        id: signalSpy
        SignalSpy {}
    }

    function test_pausedIsShownAsPaused() {
        const page = startPlain()
        const mark = () => findChild(page, "pausedMark")
        compare(mark().visible, false)
        keyClick(Qt.Key_Space)
        tryCompare(mark(), "visible", true)
        compare(mark().text, "Paused")
        verify(bigTime(page).opacity < 1, "dimmed digits")
        TestSupport.setLanguage("ja")
        compare(mark().text, "一時停止中")
        keyClick(Qt.Key_Space)
        TestSupport.tick(100)
        compare(mark().visible, false)
        compare(bigTime(page).opacity, 1)
    }

    // The time and the phase stand in the window's title while a phase runs.
    function test_windowTitleFollowsTheTime() {
        const window = testCase.Window.window
        const before = window.title
        verify(before.indexOf("\u00b7") < 0, before)
        const page = openTimer("shared")
        clickNamed(page, "goToTimerButton")
        tryVerify(() => findChild(page, "startButton") !== null)
        compare(window.title, before)
        clickNamed(page, "startButton")
        TestSupport.tick(1000)
        compare(window.title, "00:19 \u00b7 Appeal Time \u2014 quorvanta")
        TestSupport.tick(1000)
        compare(window.title, "00:18 \u00b7 Appeal Time \u2014 quorvanta")
        keyClick(Qt.Key_Space)
        compare(window.title, "00:18 \u00b7 Paused \u00b7 Appeal Time \u2014 quorvanta")
        keyClick(Qt.Key_Space)
        TestSupport.tick(100)
        keyClick(Qt.Key_Right)
        compare(window.title, "00:15 \u00b7 Question Time \u2014 quorvanta")
        // Leaving the screen gives the window its own title back.
        keyClick(Qt.Key_Escape)
        mouseClick(findChild(findChild(page, "endSessionDialog"), "endSessionButton"))
        tryCompare(Router, "currentLocation", "/")
        tryCompare(window, "title", before)
    }

    // F11 and the title bar's button toggle full screen; Escape leaves full screen before it
    // would ask to end the session.
    function test_fullScreen() {
        const window = testCase.Window.window
        const page = startPlain()
        const dialog = findChild(page, "endSessionDialog")
        try {
            keyClick(Qt.Key_F11)
            tryCompare(window, "visibility", Window.FullScreen)
            compare(findChild(page, "fullScreenButton").tip, "Leave full screen (F11)")
            keyClick(Qt.Key_Escape)
            tryVerify(() => window.visibility !== Window.FullScreen)
            compare(dialog.visible, false)
            compare(Router.depth, 2)
            compare(findChild(page, "fullScreenButton").tip, "Full screen (F11)")

            mouseClick(findChild(page, "fullScreenButton"))
            tryCompare(window, "visibility", Window.FullScreen)
            keyClick(Qt.Key_F11)
            tryVerify(() => window.visibility !== Window.FullScreen)

            // Ending the session in full screen leaves full screen with the timer.
            keyClick(Qt.Key_F11)
            tryCompare(window, "visibility", Window.FullScreen)
            Router.back()
            tryCompare(dialog, "opened", true)
            mouseClick(findChild(dialog, "endSessionButton"))
            tryCompare(Router, "currentLocation", "/")
            tryVerify(() => window.visibility !== Window.FullScreen)
        } finally {
            FullScreen.leave(window)
        }
    }

    // "View report" on the finished screen opens the session's report in the timer's place.
    function test_finishedScreenOpensItsReport() {
        const page = startPlain()
        compare(page.screen.reportFileName, "")
        keyClick(Qt.Key_N)
        tryVerify(() => findChild(page, "viewReportButton") !== null)
        const name = page.screen.reportFileName
        verify(name.endsWith(".jsonl"), name)
        compare(findChild(page, "viewReportButton").text, "View report")
        clickNamed(page, "viewReportButton")
        tryCompare(Router, "currentLocation", "/report/" + encodeURIComponent(name))
        compare(Router.depth, 2)
        tryCompare(root.stack, "busy", false)
        const report = root.stack.currentItem
        compare(report.screen.found, true)
        compare(findChild(report, "notFoundText").visible, false)
        keyClick(Qt.Key_Escape)
        tryCompare(Router, "currentLocation", "/")
    }
}
