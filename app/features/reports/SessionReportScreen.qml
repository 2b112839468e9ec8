import QtQuick
import Quorvanta
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// One session's report: the totals, planned against actual per presenter as a timeline chart and
// a table, the exports to CSV and PDF, and deleting the record after asking.
Page {
    id: page

    property int routeId
    property string fileName
    property alias screen: screen
    readonly property bool dark: Material.theme === Material.Dark

    SessionReportScreenState {
        id: screen
        fileName: page.fileName
        onMessage: text => brief.show(text)
    }

    header: AppHeader {
        title: screen.found ? screen.title : Localizations.current.sessionReportTitle

        IconButton {
            objectName: "deleteReportButton"
            visible: screen.found
            iconSource: "../../shell/icons/delete.svg"
            tip: Localizations.current.deleteTooltip
            onClicked: deleteDialog.ask(screen.fileName, screen.title)
        }
    }

    Label {
        objectName: "notFoundText"
        visible: !screen.found
        anchors.centerIn: parent
        text: Localizations.current.reportNotFound
        opacity: 0.6
    }

    Flickable {
        id: flick

        anchors.fill: parent
        visible: screen.found
        contentHeight: body.implicitHeight + 32
        clip: true
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: body

            x: 16
            y: 16
            width: flick.width - 32
            spacing: 12

            Label {
                objectName: "startText"
                text: screen.startText
                textFormat: Text.PlainText
                opacity: 0.7
            }
            Label {
                objectName: "statusText"
                text: screen.statusText
                textFormat: Text.PlainText
                color: screen.damaged ? "#E53935" : page.Material.foreground
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }

            GridLayout {
                objectName: "totals"
                columns: 2
                columnSpacing: 24
                rowSpacing: 4
                Repeater {
                    model: screen.totalLabels.length * 2
                    Label {
                        required property int index
                        readonly property int row: Math.floor(index / 2)
                        objectName: index % 2 === 0 ? "totalLabel_" + row : "totalValue_" + row
                        text: index % 2 === 0 ? screen.totalLabels[row]
                                              : (screen.totalValues[row] ?? "")
                        textFormat: Text.PlainText
                        font.bold: index % 2 === 0
                        wrapMode: Text.Wrap
                        Layout.fillWidth: index % 2 === 1
                    }
                }
            }

            RowLayout {
                spacing: 8
                OutlinedButton {
                    objectName: "exportCsvButton"
                    text: Localizations.current.exportCsv
                    onClicked: screen.exportCsv()
                }
                OutlinedButton {
                    objectName: "exportPdfButton"
                    text: Localizations.current.exportPdf
                    onClicked: screen.exportPdf()
                }
                IconButton {
                    objectName: "showExportButton"
                    visible: screen.lastExport.length > 0
                    iconSource: "../../shell/icons/folder.svg"
                    tip: Localizations.current.showInFolder
                    onClicked: screen.showLastExport()
                }
            }

            SessionReportChart {
                objectName: "chart"
                screen: page.screen
                ink: page.Material.foreground
                grid: page.dark ? "#49454E" : "#CAC4D0"
                Layout.fillWidth: true
                Layout.preferredHeight: 28 + Math.max(1, screen.presenterCount) * rowHeight + 28
            }

            Repeater {
                objectName: "presenterRows"
                model: screen.presenters
                RowLayout {
                    id: row

                    required property int index
                    required property string name
                    required property string plannedText
                    required property string actualText
                    required property bool cutShort

                    objectName: "presenterRow_" + index
                    spacing: 12
                    Layout.fillWidth: true
                    Label {
                        text: (row.index + 1) + ". " + row.name
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        Layout.fillWidth: true
                    }
                    Label {
                        text: Localizations.current.reportPlanned + " " + row.plannedText
                        textFormat: Text.PlainText
                        opacity: 0.7
                    }
                    Label {
                        text: Localizations.current.reportActual + " " + row.actualText
                        textFormat: Text.PlainText
                    }
                    Label {
                        visible: row.cutShort
                        text: Localizations.current.reportSkipped
                        textFormat: Text.PlainText
                        color: "#E53935"
                    }
                }
            }
        }
    }

    ReportDeleteDialog {
        id: deleteDialog
        width: Math.min(page.width - 48, 460)
        onAccepted: screen.deleteReport()
    }

    BriefMessage {
        id: brief
        objectName: "briefMessage"
    }
}
