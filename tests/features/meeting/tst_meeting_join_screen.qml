import QtQuick
import QtTest
import Quorvanta
import QuorvantaTest

// The join screen reached from the list, with a stand-in browser script in place of a browser.
TestCase {
    id: testCase

    name: "MeetingJoinScreen"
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

    function initTestCase() {
        TestSupport.setSystemLanguages(["en-US"])
        TestSupport.setStored("language_code", "en")
        TestSupport.useStandInBrowser()
        TestSupport.captureLog()
        root = appRoot.createObject(testCase)
    }

    function init() {
        TestSupport.setLanguage("en")
        TestSupport.setBrowserInstalled(true)
        TestSupport.setBrowserEnvironment("STAND_IN_EXIT", "")
        TestSupport.clearBrowserArguments()
        Router.go("/")
        tryCompare(root.stack, "depth", 1)
    }

    function cleanup() {
        if (TestSupport.meetingWindowRunning()) {
            TestSupport.closeMeetingWindowByHand()
            tryVerify(() => !TestSupport.meetingWindowRunning())
        }
    }

    function page() {
        tryCompare(root.stack, "busy", false)
        return root.stack.currentItem
    }

    // From the list's title bar, as a user does.
    function openScreen() {
        mouseClick(findChild(page(), "meetingButton"))
        tryCompare(Router, "currentLocation", "/meeting")
        return page()
    }

    function typeInto(field, text) {
        field.forceActiveFocus()
        for (const c of text)
            keyClick(c)
    }

    // Types the meeting in and presses Enter in the code field.
    function joinWith(screen, code, passcode) {
        screen.codeField.text = code
        screen.passcodeField.text = passcode || ""
        screen.codeField.forceActiveFocus()
        keyClick(Qt.Key_Return)
        tryCompare(findChild(screen, "joinedCard"), "visible", true)
    }

    function test_texts() {
        const screen = openScreen()
        compare(findChild(screen, "headerTitle").text, "Join a meeting")
        verify(screen.codeField.activeFocus)
        compare(screen.codeField.placeholderText, "abc-defg-hij")
        compare(findChild(screen, "joinButton").text, "Send the timer in")
        verify(!findChild(screen, "errorBox").visible)
        verify(!findChild(screen, "joinedCard").visible)
        compare(findChild(screen, "note_3").text, "・The display name is filled in from the field "
                + "above (\"quorvanta\" if you leave it empty). You can also change it in the window.")

        TestSupport.setLanguage("ja")
        compare(findChild(screen, "headerTitle").text, "会議に参加")
        compare(findChild(screen, "joinButton").text, "タイマーを参加させる")
        // The marks around the emphasised phrase are not shown.
        compare(findChild(screen, "note_0").text, "・初回だけ、開いた窓が「カメラを使いますか」と聞きます。"
                + "カメラのみ許可して quorvanta を選んでください。2 回目からは自動です。")
    }

    function test_errors_data() {
        return [
            { tag: "empty code", code: "  ", installed: true, executable: true,
              en: "Enter a meeting code or an invitation link.",
              ja: "会議コードか招待 URL を入力してください。" },
            { tag: "not a URL", code: "httpx.example/<b>x</b>", installed: true, executable: true,
              en: "That could not be read as a URL: httpx.example/<b>x</b>",
              ja: "URL として読めませんでした: httpx.example/<b>x</b>" },
            { tag: "not a code", code: "12345678", installed: true, executable: true,
              en: "That could not be read as a meeting code. Meet codes look like abc-defg-hij, "
                  + "and Zoom IDs are 9 to 11 digits. You can also paste the invitation link as it is.",
              ja: "会議コードとして読めませんでした。Google Meet は abc-defg-hij の形、Zoom は 9〜11 桁の"
                  + "数字です。招待 URL をそのまま貼ることもできます。" },
            { tag: "no browser", code: "abc-defg-hij", installed: false, executable: true,
              en: "Neither Chromium, Chrome nor Edge was found. Install one of them and try again.",
              ja: "Chromium も Chrome も Edge も見つかりませんでした。どれかをインストールしてから"
                  + "お試しください。" },
            { tag: "browser cannot start", code: "abc-defg-hij", installed: true, executable: false,
              en: "Could not start the browser: ", ja: "ブラウザを起動できませんでした: " },
        ]
    }

    function test_errors(data) {
        TestSupport.setBrowserInstalled(data.installed, data.executable)
        const screen = openScreen()
        screen.codeField.text = data.code
        mouseClick(findChild(screen, "joinButton"))
        const box = findChild(screen, "errorBox")
        const text = findChild(screen, "errorText")
        tryCompare(box, "visible", true)
        verify(text.text.startsWith(data.en), text.text)
        // Outside text is shown as it is, never as markup.
        compare(text.textFormat, Text.PlainText)
        TestSupport.setLanguage("ja")
        verify(text.text.startsWith(data.ja), text.text)
        // Nothing started; the fields keep their contents for a correction.
        wait(100)
        compare(TestSupport.browserArguments(), [])
        compare(screen.codeField.text, data.code)
        verify(screen.codeField.enabled)
        verify(!findChild(screen, "joinedCard").visible)
    }

    function test_errorStaysUntilTheNextTry() {
        const screen = openScreen()
        mouseClick(findChild(screen, "joinButton"))
        tryCompare(findChild(screen, "errorBox"), "visible", true)
        joinWith(screen, "abc-defg-hij")
        verify(!findChild(screen, "errorBox").visible)
    }

    function test_guestName_data() {
        return [
            { tag: "stored name", stored: "Table 2", shown: "Table 2" },
            { tag: "nothing stored", stored: "", shown: "" },
        ]
    }

    function test_guestName(data) {
        if (data.stored)
            TestSupport.setStored("windows_meeting_guest_name", data.stored)
        else
            TestSupport.removeStored("windows_meeting_guest_name")
        const screen = openScreen()
        compare(screen.nameField.text, data.shown)
        compare(screen.nameField.placeholderText, "quorvanta")
        compare(findChild(screen, "nameCounter").text, data.shown.length + " / 30")
    }

    function test_nameIsStoredAsTyped() {
        TestSupport.setStored("windows_meeting_guest_name", "Old")
        const screen = openScreen()
        screen.nameField.forceActiveFocus()
        screen.nameField.selectAll()
        keyClick(Qt.Key_Backspace)
        tryVerify(() => !TestSupport.hasStored("windows_meeting_guest_name"))
        typeInto(screen.nameField, "Table  9 ")
        tryVerify(() => TestSupport.stored("windows_meeting_guest_name") === "Table 9")

        joinWith(screen, "abc-defg-hij")
        tryVerify(() => TestSupport.browserArguments().indexOf(
                      "opened=https://meet.google.com/abc-defg-hij?quorvantaName=Table%209") >= 0,
                  3000, TestSupport.browserArguments().join(" "))
    }

    function test_joinAndTakeOut() {
        TestSupport.removeStored("windows_meeting_guest_name")
        const screen = openScreen()
        typeInto(screen.nameField, "Table 1")
        joinWith(screen, "123 456 7890", "s3cr+t&x")

        compare(findChild(screen, "joinedTitle").text, "The timer is in")
        // The passcode reaches the browser's page encoded (never its command line), and is
        // masked on screen.
        compare(findChild(screen, "joinedAddress").text, "https://zoom.us/wc/join/1234567890?pwd=***")
        tryVerify(() => TestSupport.browserArguments().length > 0)
        compare(TestSupport.browserArguments().filter(a => a.startsWith("opened=")),
                ["opened=https://zoom.us/wc/join/1234567890?pwd=s3cr%2Bt%26x&quorvantaName=Table%201"])
        compare(TestSupport.browserArguments().filter(a => a.indexOf("s3cr") >= 0).length, 1)
        verify(TestSupport.meetingWindowRunning())
        verify(!screen.codeField.enabled && !screen.nameField.enabled && !screen.passcodeField.enabled)
        verify(!findChild(screen, "joinButton").visible)
        const leave = findChild(screen, "leaveButton")
        compare(leave.text, "Take the timer out")
        // An outlined button with the leave icon, across the column like the card above it.
        verify(findChild(leave, "outline") && findChild(leave, "outline").visible)
        verify(String(leave.icon.source).endsWith("icons/leave.svg"))
        compare(leave.width, findChild(screen, "joinedCard").width)

        mouseClick(findChild(screen, "leaveButton"))
        // At once, without waiting for the browser to end.
        verify(!findChild(screen, "joinedCard").visible)
        verify(findChild(screen, "joinButton").visible)
        verify(screen.codeField.enabled)
        tryVerify(() => !TestSupport.meetingWindowRunning())

        // The passcode was neither stored nor logged; the masked address was.
        verify(!TestSupport.storeContains("s3cr"))
        verify(TestSupport.capturedLog().indexOf("s3cr") < 0, TestSupport.capturedLog())
        verify(TestSupport.capturedLog().indexOf("pwd=***") >= 0, TestSupport.capturedLog())
    }

    function test_windowClosedByHand() {
        const screen = openScreen()
        joinWith(screen, "abc-defg-hij")
        TestSupport.closeMeetingWindowByHand()
        tryCompare(findChild(screen, "joinedCard"), "visible", false)
        verify(findChild(screen, "joinButton").visible)
        verify(screen.codeField.enabled)
    }

    function test_browserThatHandsOverLeavesTheScreenNotJoined() {
        TestSupport.setBrowserEnvironment("STAND_IN_EXIT", "0")
        const screen = openScreen()
        screen.codeField.text = "abc-defg-hij"
        mouseClick(findChild(screen, "joinButton"))
        tryVerify(() => TestSupport.browserArguments().length > 0)
        // It handed the address over and ended at once: nothing to take out.
        tryCompare(findChild(screen, "joinedCard"), "visible", false)
        tryCompare(findChild(screen, "joinButton"), "enabled", true)
        verify(!TestSupport.meetingWindowRunning())
    }

    // The window belongs to the run, not to the screen.
    function test_leavingAndReturningWhileJoined() {
        let screen = openScreen()
        joinWith(screen, "abc-defg-hij")
        Router.pop()
        tryCompare(Router, "currentLocation", "/")
        wait(200)
        verify(TestSupport.meetingWindowRunning())

        screen = openScreen()
        verify(findChild(screen, "joinedCard").visible)
        compare(findChild(screen, "joinedAddress").text, "https://meet.google.com/abc-defg-hij")
        mouseClick(findChild(screen, "leaveButton"))
        tryVerify(() => !TestSupport.meetingWindowRunning())
    }
}
