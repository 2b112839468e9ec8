import QtQuick
import QtTest
import Quorvanta
import QuorvantaTest

// The global shortcuts screen reached from the settings: recording a combination from the
// keyboard, turning one off, and the notice that this display system (offscreen) has no global
// keys. The X11 grab itself is tested on a private X server (tst_global_shortcuts_x11).
TestCase {
    id: testCase

    name: "GlobalShortcutsScreen"
    width: 1000
    height: 900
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

    function openScreen() {
        Router.push("/settings")
        const settings = page()
        mouseClick(findChild(settings, "globalShortcutsEntry"))
        tryVerify(() => page() !== settings)
        return page()
    }

    function keysText(screen, row) {
        return findChild(findChild(screen, "keys_" + row), "keysText").text
    }

    function test_recordTurnOffAndReset() {
        const screen = openScreen()
        compare(findChild(screen, "enableSwitch").checked, false)
        compare(keysText(screen, 1), "Ctrl+Alt+Right")
        verify(findChild(screen, "unavailable").visible)
        compare(findChild(screen, "unavailable").text, "Unavailable on this display system")

        mouseClick(findChild(screen, "enableSwitch"))
        tryCompare(findChild(screen, "enableSwitch"), "checked", true)
        compare(TestSupport.stored("global_shortcuts_enabled"), "true")

        // A click on the field records; modifiers alone wait for the key.
        mouseClick(findChild(screen, "keys_1"))
        compare(keysText(screen, 1), "Press the new combination (Esc cancels)")
        keyPress(Qt.Key_Control, Qt.ControlModifier)
        compare(keysText(screen, 1), "Press the new combination (Esc cancels)")
        keyRelease(Qt.Key_Control)
        keyClick(Qt.Key_N, Qt.NoModifier)
        const message = findChild(findChild(screen, "action_1"), "recordingMessage")
        tryCompare(message, "visible", true)
        compare(message.text, "Add Ctrl, Alt or the Windows/Super key")
        keyClick(Qt.Key_N, Qt.ControlModifier | Qt.AltModifier)
        tryCompare(findChild(findChild(screen, "action_1"), "keysText"), "text", "Ctrl+Alt+N")
        compare(TestSupport.stored("global_shortcut_skip"), "Ctrl+Alt+N")
        verify(findChild(screen, "reset_1").enabled)

        // Esc leaves the combination as it was, and the screen open.
        mouseClick(findChild(screen, "change_0"))
        keyClick(Qt.Key_Escape)
        compare(keysText(screen, 0), "Ctrl+Alt+Space")
        compare(page(), screen)
        verify(!TestSupport.hasStored("global_shortcut_start_pause_resume"))

        mouseClick(findChild(screen, "turnOff_2"))
        tryCompare(findChild(findChild(screen, "action_2"), "keysText"), "text", "None")
        compare(TestSupport.stored("global_shortcut_compact_timer"), "")
        verify(!findChild(screen, "turnOff_2").enabled)

        mouseClick(findChild(screen, "reset_1"))
        tryCompare(findChild(findChild(screen, "action_1"), "keysText"), "text", "Ctrl+Alt+Right")
        verify(!TestSupport.hasStored("global_shortcut_skip"))
    }

    function test_japanese() {
        TestSupport.setLanguage("ja")
        const screen = openScreen()
        compare(findChild(screen, "unavailable").text, "この表示環境では利用できません")
        compare(findChild(findChild(screen, "action_0"), "keysText").text, "Ctrl+Alt+Space")
    }
}
