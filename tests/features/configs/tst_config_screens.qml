import QtQuick
import QtTest
import Quorvanta
import QuorvantaTest

// The configuration list and the edit form, driven as a user drives them.
TestCase {
    id: testCase

    name: "ConfigScreens"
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
        root = appRoot.createObject(testCase)
    }

    function init() {
        TestSupport.setLanguage("en")
        TestSupport.removeStored("configs_json")
        Router.go("/")
        tryCompare(root.stack, "depth", 1)
    }

    function page() {
        tryCompare(root.stack, "busy", false)
        return root.stack.currentItem
    }

    function cards(list) {
        const view = findChild(list, "configList")
        view.forceLayout()
        const result = []
        for (let i = 0; i < view.count; ++i)
            result.push(view.itemAtIndex(i))
        return result
    }

    function fill(form, objectName, text) {
        const field = findChild(form, objectName)
        verify(field, objectName)
        field.input.forceActiveFocus()
        field.input.selectAll()
        field.input.remove(0, field.input.text.length)
        field.input.insert(0, text)
        field.edited(field.input.text)
    }

    function test_newConfigAppearsLast() {
        TestSupport.saveConfig("first", "First", 1, 0)
        Router.go("/")
        let list = page()
        compare(cards(list).length, 1)

        mouseClick(findChild(list, "newButton"))
        tryCompare(Router, "currentLocation", "/edit/new")
        const form = page()
        compare(findChild(form, "headerTitle").text, "New Config")
        fill(form, "nameField", "  Demo \"Day\"  ")
        mouseClick(findChild(form, "saveButton"))
        tryCompare(Router, "currentLocation", "/")

        list = page()
        const shown = cards(list)
        compare(shown.length, 2)
        compare(findChild(shown[1], "cardName").text, "Demo \"Day\"")
        compare(findChild(shown[1], "cardSummary").text,
                "Appeal 60s  Q 3\u00d730s  4 sets  Speaker change 10s")
        compare(findChild(shown[0], "cardSummary").text, "Appeal 60s  Q 90s  4 sets")

        TestSupport.setLanguage("ja")
        compare(findChild(shown[1], "cardSummary").text,
                "アピール 60秒  質問 3人\u00d730秒  4セット  アピール者交代 10秒")
    }

    function test_deleteDialog() {
        TestSupport.saveConfig("a", "Say \"hi\"", 2, 0)
        Router.go("/")
        const list = page()
        const dialog = findChild(list, "deleteDialog")

        // Cancel keeps it.
        mouseClick(findChild(cards(list)[0], "deleteButton"))
        tryCompare(dialog, "opened", true)
        compare(dialog.title, "Delete Config")
        compare(findChild(list, "deleteMessage").text, "Delete \"Say \"hi\"\"?")
        mouseClick(findChild(list, "cancelButton"))
        tryCompare(dialog, "visible", false)
        compare(TestSupport.configCount(), 1)

        // A tap outside closes it without an answer.
        mouseClick(findChild(cards(list)[0], "deleteButton"))
        tryCompare(dialog, "opened", true)
        mouseClick(list, 5, list.height - 5)
        tryCompare(dialog, "visible", false)
        compare(TestSupport.configCount(), 1)

        // Delete removes it, and the list shows its empty text.
        mouseClick(findChild(cards(list)[0], "deleteButton"))
        tryCompare(dialog, "opened", true)
        mouseClick(findChild(list, "confirmDeleteButton"))
        tryCompare(findChild(list, "emptyText"), "visible", true)
        compare(TestSupport.configCount(), 0)
    }

    function test_validation() {
        Router.push("/edit/new")
        const form = page()
        fill(form, "nameField", "   ")
        fill(form, "tablesField", "0")
        fill(form, "betweenSpeakersField", "-1")
        mouseClick(findChild(form, "saveButton"))
        compare(findChild(form, "nameField").errorText, "Name is required")
        compare(findChild(form, "tablesField").errorText, "Enter an integer \u2265 1")
        compare(findChild(form, "betweenSpeakersField").errorText, "Enter an integer \u2265 0")
        compare(findChild(form, "appealField").errorText, "")
        compare(Router.currentLocation, "/edit/new")

        // Editing a field removes its own error, the others stay.
        fill(form, "tablesField", " 7 ")
        compare(findChild(form, "tablesField").errorText, "")
        compare(findChild(form, "nameField").errorText, "Name is required")

        // Errors follow the language.
        TestSupport.setLanguage("ja")
        compare(findChild(form, "nameField").errorText, "名前を入力してください")
        compare(findChild(form, "headerTitle").text, "新規設定")
        TestSupport.setLanguage("en")

        // Shared mode: the questioner fields are hidden, ignored, and keep their text.
        fill(form, "questionersField", "0")
        mouseClick(findChild(form, "chip_shared"))
        verify(!findChild(form, "questionersField").visible)
        verify(findChild(form, "sharedField").visible)
        fill(form, "nameField", "Shared session")
        fill(form, "betweenSpeakersField", "0")
        mouseClick(findChild(form, "chip_individual"))
        compare(findChild(form, "questionersField").text, "0")
        mouseClick(findChild(form, "chip_shared"))

        // The recording switch shows its notice.
        verify(!findChild(form, "recordingNotice").visible)
        mouseClick(findChild(form, "recordingSwitch"))
        verify(findChild(form, "recordingNotice").visible)

        // Enter in the last field saves.
        findChild(form, "betweenSpeakersField").input.forceActiveFocus()
        keyClick(Qt.Key_Return)
        tryCompare(Router, "currentLocation", "/")
        compare(TestSupport.configCount(), 1)
        const saved = JSON.parse(TestSupport.stored("configs_json"))[0]
        compare(saved.name, "Shared session")
        compare(saved.tableSize, 7)
        compare(saved.questionMode, "SHARED")
        compare(saved.questionerCount, 0)
        compare(saved.bufferTimeSec, 0)
        compare(saved.recordingEnabled, true)
    }

    function test_editExisting() {
        TestSupport.saveConfig("kept", "Kept", 2, 20)
        Router.go("/")
        const list = page()
        mouseClick(findChild(cards(list)[0], "editButton"))
        tryCompare(Router, "currentLocation", "/edit/kept")
        const form = page()
        compare(findChild(form, "headerTitle").text, "Edit Config")
        compare(findChild(form, "nameField").text, "Kept")
        compare(findChild(form, "betweenSpeakersField").text, "20")
        verify(!findChild(form, "questionersField").visible)
        fill(form, "nameField", "Renamed")
        mouseClick(findChild(form, "saveButton"))
        tryCompare(Router, "currentLocation", "/")
        const shown = cards(page())
        compare(shown.length, 1)
        compare(findChild(shown[0], "cardName").text, "Renamed")
    }

    function presenterNames(form) {
        const names = []
        for (let i = 0; ; ++i) {
            const row = findChild(form, "presenterRow" + i)
            if (!row)
                return names
            names.push(findChild(row, "presenterField").text)
        }
    }

    // A running order pasted, reordered, edited and saved; the number of tables follows it.
    function test_runningOrder() {
        Router.push("/edit/new")
        let form = page()
        fill(form, "nameField", "Demo Day")
        const paste = findChild(form, "pasteArea")
        paste.insert(0, "  Team Alpha \r\nTeam Beta\n\n   \nTeam Gamma\nTeam Delta\n")
        mouseClick(findChild(form, "addPastedButton"))
        waitForRendering(form) // the new rows are laid out before they are clicked
        compare(paste.text, "")
        compare(presenterNames(form), ["Team Alpha", "Team Beta", "Team Gamma", "Team Delta"])
        const tables = findChild(form, "tablesField")
        compare(tables.text, "4")
        verify(tables.input.readOnly)

        // Gamma up one place, Delta removed, Beta renamed by typing.
        mouseClick(findChild(findChild(form, "presenterRow2"), "moveUpButton"))
        mouseClick(findChild(findChild(form, "presenterRow3"), "removePresenterButton"))
        waitForRendering(form)
        const beta = findChild(findChild(form, "presenterRow2"), "presenterField")
        beta.forceActiveFocus()
        keyClick(Qt.Key_End)
        keyClick(Qt.Key_2)
        compare(presenterNames(form), ["Team Alpha", "Team Gamma", "Team Beta2"])
        compare(tables.text, "3")

        // An empty row added and left empty is not stored.
        mouseClick(findChild(form, "addPresenterButton"))
        compare(presenterNames(form).length, 4)
        compare(tables.text, "3")
        mouseClick(findChild(form, "saveButton"))
        tryCompare(Router, "currentLocation", "/")
        const stored = JSON.parse(TestSupport.stored("configs_json"))
        compare(stored.length, 1)
        compare(stored[0].tableSize, 3)
        compare(stored[0].presenters, ["Team Alpha", "Team Gamma", "Team Beta2"])

        // Opened again, the list is there; emptied, the tables field is free again.
        Router.push("/edit/" + stored[0].id)
        form = page()
        compare(presenterNames(form), ["Team Alpha", "Team Gamma", "Team Beta2"])
        mouseClick(findChild(form, "clearPresentersButton"))
        compare(presenterNames(form), [])
        verify(!findChild(form, "tablesField").input.readOnly)
        fill(form, "tablesField", "5")
        mouseClick(findChild(form, "saveButton"))
        tryCompare(Router, "currentLocation", "/")
        const cleared = JSON.parse(TestSupport.stored("configs_json"))[0]
        compare(cleared.tableSize, 5)
        verify(!("presenters" in cleared))
    }

    // Exported, edited by hand, imported again: the preview says what happens to each record,
    // a clash comes in as a copy unless replacing is ticked and confirmed.
    function test_configurationsOutAndIn() {
        TestSupport.saveConfig("mine", "Mine", 1, 0)
        Router.go("/")
        let list = page()
        const folder = TestSupport.sessionsFolder()
        list.screen.exportConfigs("file://" + folder + "/all.json", "")
        tryCompare(findChild(list, "briefMessage"), "text", "Saved to " + folder + "/all.json")
        const exported = JSON.parse(TestSupport.readTextFile(folder + "/all.json"))
        compare(exported.format, "quorvanta-configurations")
        compare(exported.configurations.length, 1)

        const mine = exported.configurations[0]
        const changed = Object.assign({}, mine, {name: "Mine v2"})
        const refused = Object.assign({}, mine, {id: "bad", name: "Broken", appealTimeSec: 0})
        const fresh = Object.assign({}, mine, {id: "fresh", name: "Fresh"})
        exported.configurations = [changed, refused, fresh, mine]
        verify(TestSupport.writeTextFile(folder + "/edited.json", JSON.stringify(exported)))

        list.screen.prepareImport("file://" + folder + "/edited.json")
        const preview = findChild(list, "importPreview")
        tryCompare(preview, "opened", true)
        const rows = list.screen.importRows.map(row => row.name + " | " + row.status)
        compare(rows, ["Mine v2 | Same id as \"Mine\": added as a copy",
                       "Broken | Not imported: \"appealTimeSec\" is out of range",
                       "Fresh | New", "Mine | Already saved, unchanged"])
        const confirm = findChild(preview, "confirmImportButton")
        compare(confirm.text, "Import 2 configurations")
        verify(findChild(preview, "replaceClashes").visible)
        mouseClick(confirm)
        tryCompare(findChild(list, "briefMessage"), "text", "2 configurations imported")
        compare(TestSupport.configCount(), 3)
        compare(cards(list).map(card => findChild(card, "cardName").text),
                ["Mine", "Mine v2", "Fresh"])

        // Again, replacing: asked first; a "no" goes back to the preview and stores nothing.
        list.screen.prepareImport("file://" + folder + "/edited.json")
        tryCompare(preview, "opened", true)
        mouseClick(findChild(preview, "replaceClashes"))
        compare(list.screen.importRows[0].status, "Replaces \"Mine\"")
        mouseClick(findChild(preview, "confirmImportButton"))
        const question = findChild(list, "replaceDialog")
        tryCompare(question, "opened", true)
        mouseClick(findChild(question, "cancelReplaceButton"))
        tryCompare(preview, "opened", true)
        compare(TestSupport.configCount(), 3)
        mouseClick(findChild(preview, "confirmImportButton"))
        tryCompare(question, "opened", true)
        mouseClick(findChild(question, "confirmReplaceButton"))
        tryCompare(findChild(list, "briefMessage"), "text", "1 configuration imported")
        const stored = JSON.parse(TestSupport.stored("configs_json"))
        compare(stored.map(c => c.name), ["Mine v2", "Mine v2", "Fresh"])
        compare(stored[0].id, "mine")

        // A file that is not one says so and changes nothing.
        verify(TestSupport.writeTextFile(folder + "/names.txt", "Team Alpha\nTeam Beta\n"))
        list.screen.prepareImport("file://" + folder + "/names.txt")
        tryCompare(findChild(list, "briefMessage"), "text",
                   "This is not a configuration file: it does not hold JSON.")
        compare(TestSupport.configCount(), 3)
    }

    function test_runningOrderFromAFile() {
        Router.push("/edit/new")
        const form = page()
        const folder = TestSupport.sessionsFolder()
        verify(TestSupport.writeTextFile(folder + "/order.csv",
                                         "No.,Team,Idea\n1,Team Alpha,x\n2,\"Beta, Inc.\",y\n"))
        form.screen.importPresenters("file://" + folder + "/order.csv")
        compare(presenterNames(form), ["Team Alpha", "Beta, Inc."])
        compare(findChild(form, "namesFileNotice").text, "2 names added from the file (UTF-8).")
        compare(findChild(form, "tablesField").text, "2")
        form.screen.importPresenters("file://" + folder + "/missing.csv")
        compare(findChild(form, "namesFileNotice").text, "Could not read " + folder + "/missing.csv")
        compare(presenterNames(form).length, 2)
    }

    function test_runningOrderLimit() {
        Router.push("/edit/new")
        const form = page()
        const lines = []
        for (let i = 1; i <= 1003; ++i)
            lines.push("Presenter " + i)
        screenOf(form).pastePresenters(lines.join("\n"))
        compare(screenOf(form).presenters.count, 1000)
        compare(findChild(form, "tablesField").text, "1000")
        const notice = findChild(form, "presentersNotice")
        verify(notice.visible)
        compare(notice.text, "At most 1000 names: the rest were not added.")
        TestSupport.setLanguage("ja")
        compare(notice.text, "名前は1000名までです。残りは追加されませんでした。")
        // Shortening the list takes the notice away.
        screenOf(form).presenters.remove(0)
        compare(notice.text, "")
    }

    function screenOf(form) {
        return form.screen
    }

    // A configuration stored without names is written back exactly as it was.
    function test_recordWithoutNamesKeptByteForByte() {
        TestSupport.saveConfig("old", "Old", 1, 10)
        const before = TestSupport.stored("configs_json")
        verify(before.indexOf("presenters") < 0)
        Router.push("/edit/old")
        const form = page()
        compare(presenterNames(form), [])
        mouseClick(findChild(form, "saveButton"))
        tryCompare(Router, "currentLocation", "/")
        compare(TestSupport.stored("configs_json"), before)
    }

    // Typed through the keyboard, as a user does: the text field's own signals reach the form.
    function type(form, objectName, keys) {
        const field = findChild(form, objectName)
        field.input.forceActiveFocus()
        keyClick(Qt.Key_A, Qt.ControlModifier)
        keyClick(Qt.Key_Backspace)
        for (const key of keys)
            keyClick(key)
        return field
    }

    function test_typingAndTheCursorClearOnlyTheirOwnError() {
        Router.push("/edit/new")
        const form = page()
        const name = findChild(form, "nameField")
        const tables = type(form, "tablesField", [Qt.Key_1, Qt.Key_0, Qt.Key_0, Qt.Key_1])
        const speakers = type(form, "betweenSpeakersField", [Qt.Key_Minus, Qt.Key_1])
        mouseClick(findChild(form, "saveButton"))
        compare(name.errorText, "Name is required")
        compare(tables.errorText, "Enter an integer \u2264 1000")
        compare(speakers.errorText, "Enter an integer \u2265 0")

        // Typing a name removes the name's error only.
        type(form, "nameField", [Qt.Key_D, Qt.Key_A, Qt.Key_Y])
        compare(name.text, "day")
        compare(name.errorText, "")
        compare(tables.errorText, "Enter an integer \u2264 1000")
        compare(speakers.errorText, "Enter an integer \u2265 0")

        // Moving the cursor in a field, without typing, removes that field's error only.
        tables.input.forceActiveFocus()
        keyClick(Qt.Key_Home)
        compare(tables.text, "1001")
        compare(tables.errorText, "")
        compare(speakers.errorText, "Enter an integer \u2265 0")

        // Corrected by keys, the form saves what was typed.
        type(form, "tablesField", [Qt.Key_5])
        type(form, "betweenSpeakersField", [Qt.Key_0])
        keyClick(Qt.Key_Return)
        tryCompare(Router, "currentLocation", "/")
        const saved = JSON.parse(TestSupport.stored("configs_json"))[0]
        compare(saved.name, "day")
        compare(saved.tableSize, 5)
        compare(saved.bufferTimeSec, 0)
    }
}
