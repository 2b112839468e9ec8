import QtQuick
import QtTest
import Quorvanta
import QuorvantaTest

// Navigation, settings and the language changing under open screens.
TestCase {
    id: testCase

    name: "Shell"
    width: 800
    height: 600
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
        // The user once chose to follow the system: the list comes first.
        TestSupport.setStored("language_code", "")
        root = appRoot.createObject(testCase)
    }

    function init() {
        TestSupport.setLanguage("")
        Router.go("/")
        tryCompare(root.stack, "depth", 1)
    }

    function page() {
        tryCompare(root.stack, "busy", false)
        return root.stack.currentItem
    }

    function test_startsAtTheListWhenTheSystemLanguageWasChosen() {
        compare(QuorvantaApp.initialLocation, "/")
        compare(Localizations.languageCode, "en")
    }

    function test_unknownRouteShowsNotFound() {
        Router.push("/no/such/place")
        const current = page()
        verify(current.toString().indexOf("NotFoundPage") >= 0, current.toString())
        mouseClick(findChild(current, "homeButton"))
        tryCompare(Router, "currentLocation", "/")
        compare(Router.depth, 1)
    }

    function test_settingsShowLanguageAndReturn() {
        mouseClick(findChild(page(), "settingsButton"))
        tryCompare(Router, "currentLocation", "/settings")
        let settings = page()
        compare(findChild(settings, "languageEntry").trailing, "System Default")
        // Back with Escape.
        keyClick(Qt.Key_Escape)
        tryCompare(Router, "currentLocation", "/")
    }

    function test_languageChangeRedrawsScreensBelow() {
        const list = page()
        mouseClick(findChild(list, "settingsButton"))
        tryCompare(Router, "currentLocation", "/settings")
        const settings = page()

        TestSupport.setLanguage("ja")
        compare(findChild(settings, "headerTitle").text, "設定")
        compare(findChild(settings, "languageEntry").trailing, "日本語")
        // The list below the settings screen is in Japanese too.
        compare(findChild(list, "emptyText").text, "設定がありません。右下の + から作成してください。")

        TestSupport.setLanguage("en")
        compare(findChild(settings, "headerTitle").text, "Settings")
        compare(findChild(list, "emptyText").text, "No configs. Tap + to create one.")
    }

    function test_languageScreenFromSettings() {
        TestSupport.setLanguage("")
        mouseClick(findChild(page(), "settingsButton"))
        tryCompare(Router, "currentLocation", "/settings")
        mouseClick(findChild(page(), "languageEntry"))
        tryCompare(Router, "currentLocation", "/language")
        let screen = page()
        // Following the system shows English selected; leaving by back stores nothing.
        verify(findChild(screen, "choice_en").highlighted)
        mouseClick(findChild(screen, "choice_ja"))
        keyClick(Qt.Key_Escape)
        tryCompare(Router, "currentLocation", "/settings")
        compare(TestSupport.stored("language_code"), "")

        // Continue without tapping stores "en" and starts over at a new list.
        mouseClick(findChild(page(), "languageEntry"))
        tryCompare(Router, "currentLocation", "/language")
        mouseClick(findChild(page(), "continueButton"))
        tryCompare(Router, "currentLocation", "/")
        compare(Router.depth, 1)
        compare(TestSupport.stored("language_code"), "en")
    }

    function test_failedLanguageWriteKeepsTheScreen() {
        Router.push("/language")
        const screen = page()
        mouseClick(findChild(screen, "choice_ja"))
        TestSupport.failWrites(true)
        ignoreWarning(new RegExp("could not be stored"))
        const continueButton = findChild(screen, "continueButton")
        mouseClick(continueButton)
        verify(!continueButton.enabled)
        tryCompare(continueButton, "enabled", true)
        TestSupport.failWrites(false)
        compare(Router.currentLocation, "/language")
        compare(Localizations.languageCode, "en")
    }
}
