import QtQuick
import QtTest
import QtQuick.Controls.Material
import Quorvanta
import QuorvantaTest

// The compact timer window beside a timer screen, on a fake clock: opened from the screen's
// header, read back from its own picture, driven from its hover buttons, hidden and shown again.
TestCase {
    id: testCase

    name: "CompactTimer"
    width: 480
    height: 700
    visible: true
    when: windowShown

    Component {
        id: appRoot
        AppRoot {
            anchors.fill: parent
        }
    }
    Component {
        id: compactWindow
        CompactTimerWindow {}
    }

    property var root
    property var compact

    function initTestCase() {
        TestSupport.setSystemLanguages(["en-US"])
        TestSupport.setStored("language_code", "en")
        TestSupport.setStored("windows_cue_output_mode", "silent")
        TestSupport.useFakeClock()
        TestSupport.saveRecord({
            id: "shared", name: "Shared", tableSize: 2, appealTimeSec: 20,
            questionMode: "SHARED", questionerCount: 0, timePerQuestionerSec: 0,
            questionerBufferTimeSec: 0, sharedQuestionTimeSec: 15, bufferTimeSec: 0,
            recordingEnabled: false
        })
        root = appRoot.createObject(testCase)
        compact = compactWindow.createObject(testCase)
    }

    function cleanupTestCase() {
        compact.destroy()
    }

    function init() {
        CompactTimer.hide()
        tryCompare(compact, "visible", false)
        // Each case opens the window at the default place.
        TestSupport.removeStored("compact_timer_geometry")
        compact.Material.theme = Material.Light
        TestSupport.setLanguage("en")
        Router.go("/")
        tryCompare(root.stack, "depth", 1)
    }

    function item(name) {
        return findChild(compact.contentItem, name)
    }

    // Opens the timer on its standby view and the compact window from the header button.
    function openBoth() {
        Router.push("/timer/shared")
        tryCompare(root.stack, "busy", false)
        const page = root.stack.currentItem
        const button = findChild(page, "compactTimerButton")
        verify(!button.visible, "no compact window from the summary")
        mouseClick(findChild(page, "goToTimerButton"))
        tryCompare(button, "visible", true)
        mouseClick(button)
        tryCompare(compact, "visible", true)
        return page
    }

    // The window's own picture at a point of its background (inside the border, off the text).
    function backgroundPixel() {
        return grabImage(compact.contentItem).pixel(5, 5)
    }

    function near(a, b, tolerance) {
        return Math.abs(a.r - b.r) * 255 <= tolerance && Math.abs(a.g - b.g) * 255 <= tolerance
            && Math.abs(a.b - b.b) * 255 <= tolerance
    }

    // How many pixels of the digits' area are close to `colour` in the window's picture.
    function inkPixels(colour) {
        const digits = item("compactTime")
        const image = grabImage(compact.contentItem)
        const origin = digits.mapToItem(compact.contentItem, 0, 0)
        let count = 0
        for (let y = Math.ceil(origin.y); y < origin.y + digits.height; y += 2) {
            for (let x = Math.ceil(origin.x); x < origin.x + digits.width; x += 2) {
                if (near(image.pixel(x, y), colour, 12))
                    ++count
            }
        }
        return count
    }

    function test_followsTheTimerThroughGreenAndAmber() {
        const page = openBoth()
        // First opened at the default place: the top-right corner of the screen.
        const place = CompactTimer.placement()
        compare(Qt.rect(compact.x, compact.y, compact.width, compact.height), place)
        compare(compact.width, 320)
        compare(compact.height, 120)

        compare(item("compactPhase").text, "Appeal Time")
        compare(item("compactRound").text, "Round 1 / 2")
        compare(item("compactTime").text, "00:20")
        compare(item("compactProgress").value, 1)
        const surface = compact.Material.backgroundColor
        tryVerify(() => near(backgroundPixel(), surface, 2), 1000, "the surface colour first")

        mouseClick(findChild(page, "startButton"))
        TestSupport.tick(10000)
        compare(item("compactTime").text, "00:10")
        compare(item("compactProgress").value, 0.5)
        tryVerify(() => near(backgroundPixel(), Qt.color("#A5D6A7"), 2), 1000,
                  "green at ten seconds: " + backgroundPixel())
        TestSupport.tick(7000)
        compare(item("compactTime").text, "00:03")
        tryVerify(() => near(backgroundPixel(), Qt.color("#FFD54F"), 2), 1000,
                  "amber at three seconds: " + backgroundPixel())

        // Both windows show the same moment, and the next phase clears the colour.
        compare(findChild(page, "bigTime").text, "00:03")
        TestSupport.tick(3000)
        compare(item("compactPhase").text, "Question Time")
        tryVerify(() => near(backgroundPixel(), surface, 2), 1000, "surface at the next phase")
    }

    // The ink is chosen by contrast, as on the timer screen: light digits on the dark surface,
    // the dark ink on amber.
    function test_darkThemeTurnsTheInkDark() {
        compact.Material.theme = Material.Dark
        const page = openBoth()
        mouseClick(findChild(page, "startButton"))
        TestSupport.tick(1000)
        const light = compact.Material.foreground
        tryVerify(() => inkPixels(light) > 40, 1000, "light digits on the dark surface")
        compare(inkPixels(Qt.color("#1D1B20")), 0)

        TestSupport.tick(16000)
        compare(item("compactTime").text, "00:03")
        tryVerify(() => inkPixels(Qt.color("#1D1B20")) > 40, 1000, "dark digits on amber")
        compare(inkPixels(light), 0)
        compare(item("compactPhase").color, Qt.color("#1D1B20"))
    }

    // The buttons appear under the pointer and act on the session the timer screen runs.
    function test_hoverButtonsDriveTheSession() {
        const page = openBoth()
        const controls = item("compactControls")
        mouseMove(compact.contentItem, 60, 60)
        tryCompare(controls, "opacity", 1)
        const pause = item("compactPauseButton")
        compare(pause.Accessible.name, "Start")

        mouseClick(pause)
        compare(page.screen.view, TimerScreenState.Running)
        TestSupport.tick(2000)
        compare(pause.Accessible.name, "Pause")
        mouseClick(pause)
        compare(page.screen.paused, true)
        compare(findChild(page, "pauseButton").text, "Resume")
        compare(pause.Accessible.name, "Resume")
        TestSupport.tick(5000)
        compare(item("compactTime").text, "00:18")
        mouseClick(pause)
        TestSupport.tick(100)
        compare(page.screen.paused, false)

        // Paused, the phase line says so and the digits dim (the labels show away from the
        // pointer).
        mouseMove(compact.contentItem, -50, -50)
        mouseMove(testCase, 10, 10)
        tryCompare(controls, "opacity", 0)
        page.screen.pauseResume()
        compare(page.screen.paused, true)
        compare(item("compactPhase").text, "Paused \u00b7 Appeal Time")
        verify(item("compactTime").opacity < 1, "dimmed digits")
        TestSupport.setLanguage("ja")
        compare(item("compactPhase").text, "一時停止中 \u00b7 アピールタイム")
        TestSupport.setLanguage("en")
        page.screen.pauseResume()
        TestSupport.tick(100)
        compare(item("compactPhase").text, "Appeal Time")
        compare(item("compactTime").opacity, 1)
        mouseMove(compact.contentItem, 60, 60)
        tryCompare(controls, "opacity", 1)

        mouseClick(item("compactSkipButton"))
        compare(findChild(page, "phaseLabel").text, "Question Time")
        compare(item("compactPhase").text, "Question Time")

        // Away from the window the labels come back.
        mouseMove(compact.contentItem, -50, -50)
        mouseMove(testCase, 10, 10)
        tryCompare(controls, "opacity", 0)
    }

    // Hiding the window (its button, Esc) never stops the session; it opens again where the user
    // left it.
    function test_hidesWithoutStoppingAndRemembersItsPlace() {
        const page = openBoth()
        mouseClick(findChild(page, "startButton"))
        compact.x = 40
        compact.y = 50
        compact.width = 400
        compact.height = 150
        // The platform reports the new place on a later turn of the event loop.
        tryVerify(() => CompactTimer.placement() === Qt.rect(40, 50, 400, 150), 1000,
                  "the moved place counts")

        mouseMove(compact.contentItem, 60, 60)
        const hide = item("compactHideButton")
        tryCompare(hide, "visible", true)
        mouseClick(hide)
        tryCompare(compact, "visible", false)
        compare(TestSupport.stored("compact_timer_geometry"), "40,50,400,150")
        TestSupport.tick(2000)
        compare(page.screen.view, TimerScreenState.Running)
        compare(findChild(page, "bigTime").text, "00:18")

        CompactTimer.toggle()
        tryCompare(compact, "visible", true)
        compare(Qt.rect(compact.x, compact.y, compact.width, compact.height),
                Qt.rect(40, 50, 400, 150))
        compare(item("compactTime").text, "00:18")

        compact.requestActivate()
        tryCompare(compact, "active", true)
        keyClick(Qt.Key_Escape)
        tryCompare(compact, "visible", false)
        compare(page.screen.view, TimerScreenState.Running)
        compare(root.stack.currentItem, page)
    }

    // Dragging anywhere but a button moves the window; dragging the corner grip resizes it, never
    // below the smallest size.
    function test_dragMovesAndGripResizes() {
        openBoth()
        const start = Qt.point(compact.x, compact.y)
        const area = item("compactMoveArea")
        mousePress(area, 150, 70)
        mouseMove(area, 190, 90)
        mouseRelease(area, 190, 90)
        tryCompare(compact, "x", start.x + 40)
        tryCompare(compact, "y", start.y + 20)

        mouseMove(compact.contentItem, 60, 60)
        const grip = item("compactResizeGrip")
        tryCompare(grip, "opacity", 1)
        mousePress(grip, 9, 9)
        mouseMove(grip, 39, 29)
        mouseRelease(grip, 39, 29)
        tryCompare(compact, "width", 350)
        tryCompare(compact, "height", 140)
        mousePress(grip, 9, 9)
        mouseMove(grip, -400, -400)
        mouseRelease(grip, -400, -400)
        tryCompare(compact, "width", 200)
        tryCompare(compact, "height", 80)
        compare(compact.x, start.x + 40)
    }

    // Without a timer screen the window stays and says so, in the interface language.
    function test_idleWithoutATimerScreen() {
        openBoth()
        Router.pop()
        tryCompare(root.stack, "depth", 1)
        tryCompare(CompactTimer, "status", CompactTimer.NoSession)
        compare(compact.visible, true)
        compare(item("compactMessage").text, "No timer open")
        compare(item("compactTime").visible, false)
        // Nothing to act on: the pointer brings no buttons, and the message stays.
        mouseMove(compact.contentItem, 60, 60)
        tryCompare(compact, "showControls", true)
        compare(item("compactControls").visible, false)
        compare(item("compactMessage").parent.opacity, 1)
        TestSupport.setLanguage("ja")
        compare(item("compactMessage").text, "タイマーは開いていません")
        compare(item("compactHideButton").Accessible.name, "隠す（Esc）")
    }
}
