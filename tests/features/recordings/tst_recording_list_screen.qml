import QtQuick
import QtTest
import Quorvanta
import QuorvantaTest

// The recordings screen, reached from the settings, over a real folder on disk.
TestCase {
    id: testCase

    name: "RecordingListScreen"
    width: 640
    height: 1000
    visible: true
    when: windowShown

    Component {
        id: appRoot
        AppRoot {
            anchors.fill: parent
        }
    }

    property var root
    property string folder
    readonly property var tree: [
        "20261214_193005_Weekly_pitch/Weekly_pitch_set1_1930.wav:1048576",
        "20261214_193005_Weekly_pitch/Weekly_pitch_set2_1935.wav:1048575",
        "20261214_193005_Weekly_pitch/Weekly_pitch_set3_1940.wav:500",
        "20261215_090000_<b>bold/talk.m4a:2048",
        "20261215_090000_<b>bold/talk_remote.wav:3072",
        "20261210_080000_gone/only_set1_0800.wav"
    ]

    function initTestCase() {
        TestSupport.setSystemLanguages(["en-US"])
        TestSupport.setStored("language_code", "en")
        root = appRoot.createObject(testCase)
    }

    function init() {
        folder = TestSupport.makeRecordings(tree)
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
        mouseClick(findChild(settings, "recordingsEntry"))
        tryVerify(() => page() !== settings)
        return page()
    }

    function row(screen, index) {
        const list = findChild(screen, "recordingList")
        list.positionViewAtIndex(index, ListView.Beginning)
        tryVerify(() => findChild(screen, "item_" + index) !== null)
        return findChild(screen, "item_" + index)
    }

    function test_listsSessionsNewestFirst() {
        const screen = openScreen()
        compare(findChild(screen, "headerTitle").text, "Recordings")
        // Newest first; names from disk are plain text, tags and all.
        const twoTrack = row(screen, 0)
        const heading = findChild(twoTrack, "sessionHeading")
        compare(heading.text, "20261215_090000_<b>bold (1 files)")
        compare(heading.textFormat, Text.PlainText)
        compare(findChild(twoTrack, "itemName").text, "talk.m4a")
        compare(findChild(twoTrack, "itemSubtitle").text, "2 tracks (your mic + the meeting audio)")
        compare(findChild(findChild(twoTrack, "mainTrack"), "trackLabel").text, "Your mic")
        compare(findChild(findChild(twoTrack, "mainTrack"), "trackSize").text, "2 KB")
        verify(findChild(twoTrack, "remoteTrack").visible)
        compare(findChild(findChild(twoTrack, "remoteTrack"), "trackLabel").text, "Meeting audio")
        compare(findChild(findChild(twoTrack, "remoteTrack"), "trackSize").text, "3 KB")

        const sizes = ["1.0 MB", "1024 KB", "0 KB"]
        for (let i = 0; i < 3; ++i) {
            const item = row(screen, i + 1)
            compare(findChild(item, "sessionHeading").visible, i === 0)
            if (i === 0)
                compare(findChild(item, "sessionHeading").text,
                        "20261214_193005_Weekly_pitch (3 files)")
            compare(findChild(item, "itemName").text, "Weekly_pitch_set" + (i + 1) + "_19"
                    + ["30", "35", "40"][i] + ".wav")
            verify(!findChild(item, "itemSubtitle").visible)
            verify(!findChild(findChild(item, "mainTrack"), "trackLabel").visible)
            verify(!findChild(item, "remoteTrack").visible)
            compare(findChild(findChild(item, "mainTrack"), "trackSize").text, sizes[i])
        }
        compare(findChild(row(screen, 4), "sessionHeading").text, "20261210_080000_gone (1 files)")
    }

    // The session's index names the presenters beside their files; a damaged one names no one
    // and hides nothing.
    function test_presenterNamesBesideTheFiles() {
        verify(TestSupport.writeTextFile(folder + "/20261214_193005_Weekly_pitch/session.json",
            JSON.stringify({ sets: [
                { file: "Weekly_pitch_set1_1930.wav", presenter: "Team Alpha" },
                { file: "Weekly_pitch_set2_1935.wav", presenter: "<i>チーム・ベータ</i>" },
                { file: "Weekly_pitch_set3_1940.wav" }
            ] })))
        let screen = openScreen()
        const names = ["Team Alpha", "<i>チーム・ベータ</i>", ""]
        for (let i = 0; i < 3; ++i) {
            const item = row(screen, i + 1)
            const presenter = findChild(item, "itemPresenter")
            compare(presenter.visible, names[i] !== "")
            compare(presenter.text, names[i])
            compare(presenter.textFormat, Text.PlainText)
            compare(findChild(item, "itemName").text, "Weekly_pitch_set" + (i + 1) + "_19"
                    + ["30", "35", "40"][i] + ".wav")
        }
        verify(!findChild(row(screen, 0), "itemPresenter").visible)

        Router.go("/")
        tryCompare(root.stack, "depth", 1)
        verify(TestSupport.writeTextFile(folder + "/20261214_193005_Weekly_pitch/session.json",
                                         "{\"sets\":[{\"file\":"))
        screen = openScreen()
        tryCompare(findChild(screen, "recordingList"), "count", 5)
        for (let i = 1; i <= 3; ++i)
            verify(!findChild(row(screen, i), "itemPresenter").visible)
    }

    function test_japaneseTexts() {
        TestSupport.setLanguage("ja")
        const screen = openScreen()
        compare(findChild(screen, "headerTitle").text, "録音データ")
        compare(findChild(row(screen, 1), "sessionHeading").text,
                "20261214_193005_Weekly_pitch（3件）")
        compare(findChild(findChild(row(screen, 0), "remoteTrack"), "trackLabel").text,
                "会議の音（相手）")
    }

    function test_deleteAsksThenRemovesAndTheLastItemTakesItsSession() {
        const screen = openScreen()
        const dialog = findChild(screen, "deleteDialog")
        const last = row(screen, 4)
        compare(findChild(last, "itemName").text, "only_set1_0800.wav")

        // Cancel keeps everything.
        mouseClick(findChild(last, "deleteButton"))
        tryCompare(dialog, "opened", true)
        compare(findChild(screen, "deleteMessage").text, "Delete \"only_set1_0800.wav\"?")
        mouseClick(findChild(screen, "cancelButton"))
        tryCompare(dialog, "visible", false)
        verify(TestSupport.fileExists(folder + "/20261210_080000_gone/only_set1_0800.wav"))

        mouseClick(findChild(row(screen, 4), "deleteButton"))
        tryCompare(dialog, "opened", true)
        mouseClick(findChild(screen, "confirmDeleteButton"))
        tryCompare(dialog, "visible", false)
        verify(!TestSupport.fileExists(folder + "/20261210_080000_gone"))
        tryCompare(findChild(screen, "recordingList"), "count", 4)
    }

    function test_aFailedDeleteReloadsAndSays() {
        const file = folder + "/20261214_193005_Weekly_pitch/Weekly_pitch_set3_1940.wav"
        TestSupport.setRecordingInUse(file)
        const screen = openScreen()
        const dialog = findChild(screen, "deleteDialog")
        mouseClick(findChild(row(screen, 3), "deleteButton"))
        tryCompare(dialog, "opened", true)
        mouseClick(findChild(screen, "confirmDeleteButton"))
        tryCompare(findChild(screen, "briefMessageText"), "text", "Could not delete the recording.")
        verify(TestSupport.fileExists(file))
        compare(findChild(row(screen, 3), "itemName").text, "Weekly_pitch_set3_1940.wav")
        TestSupport.setRecordingInUse("")
    }

    function test_emptyFolderSaysSo() {
        folder = TestSupport.makeRecordings([])
        const screen = openScreen()
        tryCompare(findChild(screen, "emptyText"), "visible", true)
        compare(findChild(screen, "emptyText").text, "No recordings yet.")
        verify(!findChild(screen, "recordingList").visible)
    }
}
