import QtQuick
import Quorvanta
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import QtQuick.Controls.impl

// The recorded sessions, newest first: open one's report, delete one after asking. Names come from
// the records and are shown as plain text; a damaged record is listed and marked.
Page {
    id: page

    property int routeId
    property alias screen: screen

    SessionReportListScreenState {
        id: screen
        onMessage: text => brief.show(text)
    }

    header: AppHeader {
        title: Localizations.current.sessionReports
    }

    // Coming back from a report (which may have been deleted there) shows the list as it is now.
    StackView.onActivated: screen.reload()

    component FolderNote: Label {
        text: Localizations.current.sessionReportsFolderNote(screen.folder)
        textFormat: Text.PlainText
        font.pixelSize: 12
        opacity: 0.6
        wrapMode: Text.WrapAnywhere
    }

    ColumnLayout {
        objectName: "emptyState"
        visible: screen.empty
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 560)
        spacing: 12

        Label {
            objectName: "emptyText"
            text: Localizations.current.noSessionReports
            textFormat: Text.PlainText
            opacity: 0.6
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            Layout.fillWidth: true
        }
        FolderNote {
            horizontalAlignment: Text.AlignHCenter
            Layout.fillWidth: true
        }
    }

    ListView {
        id: list

        objectName: "reportList"
        anchors.fill: parent
        visible: !screen.empty
        model: screen.reports
        clip: true
        bottomMargin: 16
        reuseItems: true

        header: FolderNote {
            width: list.width - 32
            x: 16
            topPadding: 12
            bottomPadding: 4
        }

        delegate: ItemDelegate {
            id: entry

            required property int index
            required property string title
            required property string startText
            required property string detailText
            required property bool damaged
            required property string file

            objectName: "report_" + index
            width: ListView.view.width
            Accessible.name: title
            onClicked: screen.open(entry.file)

            contentItem: RowLayout {
                spacing: 8
                ColumnLayout {
                    spacing: 2
                    Layout.fillWidth: true
                    Label {
                        objectName: "reportTitle"
                        text: entry.title
                        textFormat: Text.PlainText
                        font.pixelSize: 16
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        Layout.fillWidth: true
                    }
                    Label {
                        objectName: "reportStart"
                        text: entry.startText
                        textFormat: Text.PlainText
                        opacity: 0.7
                        Layout.fillWidth: true
                    }
                    Label {
                        objectName: "reportDetail"
                        text: entry.detailText
                        textFormat: Text.PlainText
                        color: entry.damaged ? "#E53935" : entry.Material.foreground
                        opacity: entry.damaged ? 1 : 0.7
                        elide: Text.ElideRight
                        Layout.fillWidth: true
                    }
                }
                IconButton {
                    objectName: "deleteButton"
                    iconSource: "../../shell/icons/delete.svg"
                    tip: Localizations.current.deleteTooltip
                    onClicked: deleteDialog.ask(entry.file, entry.title)
                }
                IconImage {
                    source: "../../shell/icons/chevron.svg"
                    sourceSize.width: 24
                    sourceSize.height: 24
                    color: entry.Material.foreground
                    opacity: 0.7
                }
            }
            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: 1
                color: entry.Material.dividerColor
            }
        }

        ScrollBar.vertical: ScrollBar {}
    }

    ReportDeleteDialog {
        id: deleteDialog
        width: Math.min(page.width - 48, 460)
        onAccepted: screen.deleteReport(file)
    }

    BriefMessage {
        id: brief
        objectName: "briefMessage"
    }
}
