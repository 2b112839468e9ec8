import QtQuick
import QtTest
import Quorvanta
import QuorvantaTest

// Settings → Remote control: reached from the settings list, switched on with the switch, a port
// held by another program reported in red, a bad port refused, the token renewed.
TestCase {
    id: testCase

    name: "RemoteControlScreen"
    width: 800
    height: 700
    visible: true
    when: windowShown

    Component {
        id: appRoot
        AppRoot {
            anchors.fill: parent
        }
    }

    property var root
    property int busyPort

    function initTestCase() {
        TestSupport.setSystemLanguages(["en-US"])
        TestSupport.setStored("language_code", "en")
        // Another program holds the port the API will first try.
        busyPort = TestSupport.startListener()
        verify(busyPort > 0)
        TestSupport.setStored("control_api_port", String(busyPort))
        root = appRoot.createObject(testCase)
    }

    function page() {
        tryCompare(root.stack, "busy", false)
        return root.stack.currentItem
    }

    function test_switchPortAndToken() {
        Router.push("/settings")
        const entry = findChild(page(), "remoteControlEntry")
        compare(entry.title, "Remote control")
        compare(entry.subtitle, "Drive the timer from a stream deck or show-control software")
        mouseClick(entry)
        tryCompare(Router, "currentLocation", "/remote-control")
        const screen = page()
        const status = findChild(screen, "status")
        compare(status.text, "Off")

        const toggle = findChild(screen, "enableSwitch")
        verify(!toggle.checked)
        mouseClick(toggle)
        tryCompare(toggle, "checked", true)
        compare(status.text, "Port " + busyPort + " is used by another program. Choose another port.")
        tryVerify(() => TestSupport.stored("control_api_enabled") === "true")

        const portField = findChild(screen, "portField")
        const portError = findChild(screen, "portError")
        portField.text = "80"
        mouseClick(findChild(screen, "applyPortButton"))
        tryCompare(portError, "visible", true)
        compare(portError.text, "Enter a port from 1024 to 65535")

        // A port below the system's ephemeral range, which nothing here holds.
        const port = 20000 + Math.floor(Math.random() * 10000)
        portField.text = String(port)
        mouseClick(findChild(screen, "applyPortButton"))
        tryCompare(status, "text", "Listening on http://127.0.0.1:" + port)
        verify(!portError.visible)
        tryVerify(() => TestSupport.stored("control_api_port") === String(port))

        const tokenField = findChild(screen, "tokenField")
        const first = tokenField.text
        compare(first.length, 43)
        verify(TestSupport.storeContains(first))
        mouseClick(findChild(screen, "renewTokenButton"))
        tryVerify(() => tokenField.text !== first)
        compare(tokenField.text.length, 43)
        tryVerify(() => TestSupport.storeContains(tokenField.text))
        tryCompare(findChild(screen, "briefMessage"), "visible", true)

        mouseClick(toggle)
        tryCompare(status, "text", "Off")
        tryVerify(() => TestSupport.stored("control_api_enabled") === "false")

        TestSupport.setLanguage("ja")
        tryCompare(findChild(screen, "headerTitle"), "text", "リモート操作")
        compare(status.text, "オフ")
        TestSupport.setLanguage("en")
        Router.pop()
        tryCompare(Router, "currentLocation", "/settings")
    }
}
