import QtQuick
import QtQuick.Controls

// The end of the session. Portrait: brand above the message, centred; landscape: side by side.
Item {
    id: overlay

    property bool canViewReport
    signal closeRequested()
    signal viewReportRequested()

    readonly property bool landscape: width > height

    Loader {
        anchors.fill: parent
        sourceComponent: overlay.landscape ? landscapeLayout : portraitLayout
    }

    Component {
        id: portraitLayout

        Flickable {
            contentHeight: Math.max(column.implicitHeight, overlay.height - 48)
            clip: true
            boundsBehavior: Flickable.StopAtBounds

            Column {
                id: column
                width: parent.width
                y: Math.max(0, (overlay.height - 48 - implicitHeight) / 2)
                spacing: 32
                FinishedBrand {
                    anchors.horizontalCenter: parent.horizontalCenter
                }
                FinishedMessage {
                    width: parent.width - 48
                    anchors.horizontalCenter: parent.horizontalCenter
                    canViewReport: overlay.canViewReport
                    onCloseRequested: overlay.closeRequested()
                    onViewReportRequested: overlay.viewReportRequested()
                }
            }
        }
    }

    Component {
        id: landscapeLayout

        Row {
            spacing: 24

            Flickable {
                width: (overlay.width - 24) / 2
                height: overlay.height
                contentHeight: Math.max(height, brand.implicitHeight)
                clip: true
                FinishedBrand {
                    id: brand
                    anchors.centerIn: parent
                }
            }
            Flickable {
                width: (overlay.width - 24) / 2
                height: overlay.height
                contentHeight: Math.max(height, message.implicitHeight)
                clip: true
                FinishedMessage {
                    id: message
                    width: parent.width - 24
                    anchors.centerIn: parent
                    canViewReport: overlay.canViewReport
                    onCloseRequested: overlay.closeRequested()
                    onViewReportRequested: overlay.viewReportRequested()
                }
            }
        }
    }
}
