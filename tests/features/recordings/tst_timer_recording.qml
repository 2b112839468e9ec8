import QtQuick
import QtTest
import Quorvanta
import QuorvantaTest

// The timer screen's recording duties on a fake clock, with a fake plug-in that records: the
// permission question with its spinner, the "REC" mark, and leaving mid-session.
TestCase {
    id: testCase

    name: "TimerRecording"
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

    function initTestCase() {
        TestSupport.setSystemLanguages(["en-US"])
        TestSupport.setStored("language_code", "en")
        TestSupport.setStored("windows_cue_output_mode", "silent")
        TestSupport.useFakeClock()
        verify(TestSupport.useFakeRecorder())
        TestSupport.saveRecord({
            id: "rec", name: "Demo pitch", tableSize: 2, appealTimeSec: 20,
            questionMode: "NONE", questionerCount: 0, timePerQuestionerSec: 0,
            questionerBufferTimeSec: 0, sharedQuestionTimeSec: 0, bufferTimeSec: 0,
            recordingEnabled: true
        })
        root = appRoot.createObject(testCase)
    }

    function init() {
        TestSupport.setLanguage("en")
        Router.go("/")
        tryCompare(root.stack, "depth", 1)
        tryVerify(() => !TestSupport.recordingSessionOpen())
    }

    function openStandby() {
        Router.push("/timer/rec")
        tryCompare(root.stack, "busy", false)
        const page = root.stack.currentItem
        mouseClick(findChild(page, "goToTimerButton"))
        tryVerify(() => findChild(page, "startButton") !== null)
        return page
    }

    // The recorder calls the plug-in received since `since` calls in all.
    function methods(since) {
        return TestSupport.pluginMethods().slice(since).filter(m => m.endsWith("Recording"))
    }

    function test_recMarkFollowsTheSets() {
        const since = TestSupport.pluginMethods().length
        const page = openStandby()
        const mark = findChild(page, "recordingMark")
        const start = findChild(page, "startButton")
        const spinner = findChild(start, "startSpinner")
        verify(!mark.visible)

        // The permission question is pending: the spinner turns inside the disabled button, and
        // a second press does not start twice.
        mouseClick(start)
        tryCompare(spinner, "visible", true)
        verify(!start.enabled)
        const box = spinner.mapToItem(start, 0, 0)
        verify(box.x >= 0 && box.y >= 0, "spinner at " + box.x + ", " + box.y)
        verify(box.x + spinner.width <= start.width && box.y + spinner.height <= start.height,
               "spinner reaches " + (box.x + spinner.width) + " of " + start.width)
        mouseClick(start)
        TestSupport.answerPermission(true)
        // Started once: the running display replaces the standby one.
        tryVerify(() => findChild(page, "pauseButton") !== null)

        tryCompare(mark, "visible", true)
        tryVerify(() => methods(since).join() === "startRecording", 5000, methods(since).join())
        TestSupport.tick(20000) // into the second appeal: the next file
        tryVerify(() => methods(since).join() === "startRecording,stopRecording,startRecording",
                  5000, methods(since).join())
        verify(mark.visible)
        TestSupport.tick(20000) // the end
        tryVerify(() => findChild(page, "finishedTitle") !== null)
        tryCompare(mark, "visible", false)
        compare(methods(since), ["startRecording", "stopRecording", "startRecording", "stopRecording"])
        verify(!TestSupport.recordingSessionOpen())
    }

    function test_leavingMidSessionStopsTheSessionFirst() {
        const calls = TestSupport.pluginMethods().length
        const page = openStandby()
        mouseClick(findChild(page, "startButton"))
        TestSupport.answerPermission(true)
        tryCompare(findChild(page, "recordingMark"), "visible", true)
        TestSupport.tick(5000)

        Router.pop()
        tryCompare(root.stack, "depth", 1)
        // The screen goes once the transition is over; its session goes with it.
        tryVerify(() => !TestSupport.recordingSessionOpen())
        const after = TestSupport.pluginMethods().slice(calls)
        const stop = after.indexOf("stopRecording")
        verify(stop > 0, after.join(", "))
        compare(after.slice(stop).filter(m => m.endsWith("Recording")), ["stopRecording"])
    }

    function test_refusedPermissionRunsWithoutRecording() {
        const calls = TestSupport.pluginMethods().length
        const page = openStandby()
        mouseClick(findChild(page, "startButton"))
        TestSupport.answerPermission(false)
        tryCompare(findChild(page, "briefMessageText"), "text",
                   "Microphone permission denied. Running the timer without recording.")
        tryVerify(() => findChild(page, "pauseButton") !== null)
        TestSupport.tick(25000)
        verify(!findChild(page, "recordingMark").visible)
        compare(TestSupport.pluginMethods().slice(calls).filter(m => m.endsWith("Recording")), [])
    }
}
