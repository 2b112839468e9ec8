import QtQuick
import QtTest
import Quorvanta
import QuorvantaTest

// The cue output screen reached from the settings, with a plug-in that lists two devices.
TestCase {
    id: testCase

    name: "CueOutputScreen"
    width: 800
    height: 1400
    visible: true
    when: windowShown

    Component {
        id: appRoot
        AppRoot {
            anchors.fill: parent
        }
    }

    property var root
    // A device name is outside text (the sound server's, or a driver's): markup in it must be
    // shown as typed and must not make the screen fetch anything.
    property string markupName

    TextMetrics {
        id: metrics
    }

    function initTestCase() {
        markupName = "<img src=\"http://127.0.0.1:" + TestSupport.startListener()
            + "/cable.png\"><b>CABLE</b> &amp; Co"
        TestSupport.setSystemLanguages(["en-US"])
        TestSupport.setStored("language_code", "en")
        verify(TestSupport.useFakePlugin([
            { id: "{0.0.0.00000000}.speakers", name: "Speakers", isDefault: true },
            { id: "{0.0.0.00000000}.cable", name: "CABLE Input", isDefault: false },
            { id: "{0.0.0.00000000}.unnamed", name: "", isDefault: false },
            { id: "{0.0.0.00000000}.markup", name: markupName, isDefault: false }
        ]))
        root = appRoot.createObject(testCase)
    }

    function init() {
        TestSupport.setLanguage("en")
        Router.go("/")
        tryCompare(root.stack, "depth", 1)
    }

    function page() {
        tryCompare(root.stack, "busy", false)
        return root.stack.currentItem
    }

    // Opens the screen from the settings, as a user does, and waits for the device list.
    function openScreen() {
        Router.push("/settings")
        const settings = page()
        mouseClick(findChild(settings, "cueOutputEntry"))
        tryVerify(() => page() !== settings)
        const screen = page()
        tryCompare(findChild(screen, "loadingIndicator"), "visible", false)
        return screen
    }

    function checked(screen, objectName) {
        const row = findChild(screen, objectName)
        verify(row, objectName)
        return findChild(row, "radio").checked
    }

    function checkedRows(screen) {
        const result = []
        for (const name of ["choice_default", "choice_silent", "device_0", "device_1", "device_2"])
            if (checked(screen, name))
                result.push(name)
        return result
    }

    function test_rowsAndTexts() {
        TestSupport.removeStored("windows_cue_output_mode")
        const screen = openScreen()
        compare(findChild(screen, "headerTitle").text, "Cue sound output")
        compare(findChild(findChild(screen, "choice_default"), "title").text, "My speakers")
        compare(findChild(findChild(screen, "device_0"), "subtitle").text, "Default device")
        verify(!findChild(findChild(screen, "device_1"), "subtitle").visible)
        compare(findChild(findChild(screen, "device_1"), "title").text, "CABLE Input")
        compare(findChild(findChild(screen, "device_2"), "title").text, "")
        compare(checkedRows(screen), ["choice_default"])
        verify(findChild(screen, "note").text.indexOf("(\"Ten seconds left\", \"Time is up\")") > 0)

        TestSupport.setLanguage("ja")
        compare(findChild(screen, "headerTitle").text, "合図音の出力先")
        compare(findChild(findChild(screen, "choice_silent"), "title").text, "鳴らさない")
        compare(findChild(findChild(screen, "device_0"), "subtitle").text, "既定のデバイス")
        compare(findChild(screen, "testButton").text, "テスト再生")
        verify(findChild(findChild(screen, "testButton"), "outline").visible)
        verify(findChild(screen, "note").text.indexOf("「あと10秒です」「時間です」") > 0)
    }

    function test_deviceNamesArePlainText() {
        const screen = openScreen()
        const title = findChild(findChild(screen, "device_3"), "title")
        compare(title.text, markupName)
        metrics.font = title.font
        metrics.text = markupName
        // Every character is drawn: the line is as wide as the typed text.
        verify(title.implicitWidth >= metrics.advanceWidth - 1,
               title.implicitWidth + " < " + metrics.advanceWidth)
        waitForRendering(screen)
        wait(300)
        compare(TestSupport.listenerConnections(), 0)
    }

    function test_storedDevice_data() {
        return [
            { tag: "still listed", id: "{0.0.0.00000000}.cable", rows: ["device_1"] },
            { tag: "vanished", id: "{0.0.0.00000000}.usb", rows: [] },
        ]
    }

    function test_storedDevice(data) {
        TestSupport.setStored("windows_cue_output_mode", "selected")
        TestSupport.setStored("windows_cue_output_device_id", data.id)
        const screen = openScreen()
        compare(checkedRows(screen), data.rows)
        // Nothing is rewritten just by looking.
        compare(TestSupport.stored("windows_cue_output_mode"), "selected")
        compare(TestSupport.stored("windows_cue_output_device_id"), data.id)
    }

    function test_choicesAreStoredAtOnce() {
        TestSupport.setStored("windows_cue_output_mode", "default")
        TestSupport.setStored("windows_cue_output_device_id", "{0.0.0.00000000}.cable")
        const screen = openScreen()
        const test = findChild(screen, "testButton")
        verify(test.enabled)

        mouseClick(findChild(screen, "choice_silent"))
        tryCompare(test, "enabled", false)
        compare(TestSupport.stored("windows_cue_output_mode"), "silent")
        tryVerify(() => checkedRows(screen).join() === "choice_silent")

        mouseClick(findChild(screen, "device_0"))
        tryCompare(test, "enabled", true)
        compare(TestSupport.stored("windows_cue_output_mode"), "selected")
        compare(TestSupport.stored("windows_cue_output_device_id"), "{0.0.0.00000000}.speakers")
        tryVerify(() => checkedRows(screen).join() === "device_0")

        mouseClick(findChild(screen, "choice_default"))
        tryVerify(() => TestSupport.stored("windows_cue_output_mode") === "default")
        // The device stays stored for a later pick.
        compare(TestSupport.stored("windows_cue_output_device_id"), "{0.0.0.00000000}.speakers")
        tryVerify(() => checkedRows(screen).join() === "choice_default")
    }

    function test_testSound() {
        TestSupport.setStored("windows_cue_output_mode", "default")
        const screen = openScreen()
        const before = TestSupport.cueRequests().length
        mouseClick(findChild(screen, "testButton"))
        tryVerify(() => TestSupport.cueRequests().length === before + 1)
        compare(TestSupport.cueRequests()[before],
                { path: TestSupport.assetFile("sounds/tick.wav"), deviceId: "" })

        mouseClick(findChild(screen, "device_1"))
        tryVerify(() => checked(screen, "device_1"))
        mouseClick(findChild(screen, "testButton"))
        tryVerify(() => TestSupport.cueRequests().length === before + 2)
        compare(TestSupport.cueRequests()[before + 1].deviceId, "{0.0.0.00000000}.cable")

        mouseClick(findChild(screen, "choice_silent"))
        tryCompare(findChild(screen, "testButton"), "enabled", false)
        mouseClick(findChild(screen, "testButton"))
        wait(100)
        compare(TestSupport.cueRequests().length, before + 2)
    }
}
