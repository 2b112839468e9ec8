import QtQuick
import QtTest
import Quorvanta
import QuorvantaTest

// The session reports, reached from the settings, over records on disk: the list (newest first,
// a damaged record marked), a report with its totals and exports, deleting after asking.
TestCase {
    id: testCase

    name: "SessionReports"
    width: 900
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

    readonly property string header: '{"event":"session","version":1,"start":"2026-12-15T19:00:00.000+09:00","config":{"id":"c","name":"Pitch night","tableSize":2,"appealTimeSec":60,"questionMode":"none","questionerCount":0,"timePerQuestionerSec":0,"questionerBufferTimeSec":0,"sharedQuestionTimeSec":0,"bufferTimeSec":0,"recordingEnabled":false,"presenters":["Team <b>Alpha</b>","チーム・ベータ"]}}\n'
    readonly property string body: '{"event":"phase","index":0,"phase":{"kind":"appeal","appealer":0,"tables":2},"planned":60,"t":0}\n'
        + '{"event":"pause","index":0,"t":10000}\n{"event":"resume","index":0,"t":25000}\n'
        + '{"event":"end","index":0,"t":75000,"skipped":false}\n'
        + '{"event":"phase","index":1,"phase":{"kind":"appeal","appealer":1,"tables":2},"planned":60,"t":75000}\n'
        + '{"event":"end","index":1,"t":95000,"skipped":true}\n{"event":"finished","t":95000}\n'

    function initTestCase() {
        TestSupport.setSystemLanguages(["en-US"])
        TestSupport.setStored("language_code", "en")
        root = appRoot.createObject(testCase)
    }

    function init() {
        folder = TestSupport.sessionsFolder()
        verify(folder.length > 0)
        verify(TestSupport.writeTextFile(folder + "/20261215-190000-000-aaaaaa.jsonl", header + body))
        // An older session whose record was cut off mid-write.
        verify(TestSupport.writeTextFile(folder + "/20261214-080000-000-bbbbbb.jsonl",
                                         header.replace("2026-12-15T19", "2026-12-14T08")
                                         + body.slice(0, 150)))
        TestSupport.setLanguage("en")
        Router.go("/")
        tryCompare(root.stack, "depth", 1)
    }

    function page() {
        tryCompare(root.stack, "busy", false)
        return root.stack.currentItem
    }

    function openList() {
        Router.push("/settings")
        const settings = page()
        mouseClick(findChild(settings, "sessionReportsEntry"))
        tryVerify(() => page() !== settings)
        return page()
    }

    function row(list, index) {
        const view = findChild(list, "reportList")
        tryVerify(() => findChild(view, "report_" + index) !== null)
        return findChild(view, "report_" + index)
    }

    function test_listShowsNewestFirstAndMarksTheDamaged() {
        const list = openList()
        compare(findChild(list, "headerTitle").text, "Session reports")
        compare(list.screen.reports.rowCount(), 2)
        const newest = row(list, 0)
        compare(findChild(newest, "reportTitle").text, "Pitch night")
        verify(findChild(newest, "reportStart").text.startsWith("2026-12-1"))
        verify(findChild(newest, "reportDetail").text.endsWith("Finished"))
        verify(findChild(row(list, 1), "reportDetail").text.includes("Damaged"))
    }

    function test_reportShowsTotalsAndExportsBesideTheRecord() {
        const list = openList()
        mouseClick(row(list, 0))
        tryVerify(() => page() !== list)
        const report = page()
        compare(report.screen.found, true)
        compare(findChild(report, "totalValue_0").text, "02:00")
        compare(findChild(report, "totalValue_1").text, "01:35")
        compare(findChild(report, "totalValue_2").text, "1 pause (00:15)")
        compare(findChild(report, "totalValue_3").text, "チーム・ベータ")
        verify(findChild(report, "chart").height > 60)

        mouseClick(findChild(report, "exportCsvButton"))
        tryVerify(() => TestSupport.fileExists(folder + "/20261215-190000-000-aaaaaa.csv"))
        verify(findChild(report, "briefMessage").text.startsWith("Saved "))
        mouseClick(findChild(report, "exportPdfButton"))
        tryVerify(() => TestSupport.fileExists(folder + "/20261215-190000-000-aaaaaa.pdf"))
        verify(findChild(report, "showExportButton").visible)
    }

    function test_deletingAsksFirst() {
        const list = openList()
        mouseClick(findChild(row(list, 1), "deleteButton"))
        const dialog = findChild(list, "deleteDialog")
        tryCompare(dialog, "opened", true)
        verify(findChild(dialog, "deleteMessage").text.includes("Pitch night"))
        mouseClick(findChild(dialog, "cancelButton"))
        tryCompare(dialog, "visible", false)
        verify(TestSupport.fileExists(folder + "/20261214-080000-000-bbbbbb.jsonl"))

        mouseClick(findChild(row(list, 1), "deleteButton"))
        tryCompare(dialog, "opened", true)
        mouseClick(findChild(dialog, "confirmDeleteButton"))
        tryVerify(() => !TestSupport.fileExists(folder + "/20261214-080000-000-bbbbbb.jsonl"))
        tryVerify(() => list.screen.reports.rowCount() === 1)
    }

    function test_japanese() {
        TestSupport.setLanguage("ja")
        const list = openList()
        compare(findChild(list, "headerTitle").text, "セッションレポート")
        mouseClick(row(list, 0))
        tryVerify(() => page() !== list)
        compare(findChild(page(), "totalLabel_0").text, "予定の長さ")
        compare(findChild(page(), "totalValue_2").text, "1回（00:15）")
    }
}
