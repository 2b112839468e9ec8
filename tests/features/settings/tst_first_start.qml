import QtQuick
import QtTest
import Quorvanta
import QuorvantaTest

// The very first start on a machine whose system language is Japanese.
TestCase {
    id: testCase

    name: "FirstStart"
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

    function initTestCase() {
        // Before anything reads the store or the system's languages.
        TestSupport.setSystemLanguages(["fr-FR", "ja-JP", "en-US"])
        verify(!TestSupport.hasStored("language_code"))
    }

    function page(root) {
        tryCompare(root.stack, "busy", false)
        return root.stack.currentItem
    }

    function test_choosesTheLanguageFirst() {
        const root = createTemporaryObject(appRoot, testCase)
        let current = page(root)
        compare(Router.currentLocation, "/language")
        compare(findChild(current, "heading").text, "言語を選択")
        // English is preselected; the screen speaks the system's language until confirmed.
        verify(findChild(current, "choice_en").highlighted)
        compare(findChild(current, "choice_system").text, "システムデフォルト")
        compare(findChild(current, "continueButton").text, "決定")

        // Tapping a choice stores nothing yet.
        mouseClick(findChild(current, "choice_ja"))
        verify(findChild(current, "choice_ja").highlighted)
        verify(!findChild(current, "choice_en").highlighted)
        // The choices not selected are outlined buttons; the selected one is filled.
        for (const name of ["choice_en", "choice_system"]) {
            const choice = findChild(current, name)
            verify(choice.outlined, name)
            verify(findChild(choice, "outline").visible, name)
        }
        verify(!findChild(current, "choice_ja").outlined)
        verify(!findChild(findChild(current, "choice_ja"), "outline").visible)
        verify(!TestSupport.hasStored("language_code"))
        mouseClick(findChild(current, "choice_en"))

        mouseClick(findChild(current, "continueButton"))
        tryCompare(Router, "currentLocation", "/")
        compare(TestSupport.stored("language_code"), "en")
        compare(Router.depth, 1)
        current = page(root)
        compare(findChild(current, "emptyText").text, "No configs. Tap + to create one.")
        verify(!findChild(current, "configList").visible)
    }
}
