import QtQuick
import Quorvanta
import QtQuick.Controls
import QtQuick.Controls.Material

// The end texts, the way back to the list and the session's report.
Column {
    id: message

    property bool canViewReport
    signal closeRequested()
    signal viewReportRequested()

    spacing: 16

    Label {
        objectName: "finishedTitle"
        anchors.horizontalCenter: parent.horizontalCenter
        text: Localizations.current.finishedTitle
        font.pixelSize: 45
        font.bold: true
    }
    Label {
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(implicitWidth, message.width)
        text: Localizations.current.allSessionsComplete
        font.pixelSize: 16
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
    }
    Button {
        objectName: "backToListButton"
        anchors.horizontalCenter: parent.horizontalCenter
        highlighted: true
        focusPolicy: Qt.NoFocus
        text: Localizations.current.backToList
        font.pixelSize: 16
        ToolTip.text: Localizations.current.shortcutEnter
        ToolTip.visible: hovered
        ToolTip.delay: 500
        onClicked: message.closeRequested()
    }
    Button {
        objectName: "viewReportButton"
        anchors.horizontalCenter: parent.horizontalCenter
        visible: message.canViewReport
        flat: true
        focusPolicy: Qt.NoFocus
        text: Localizations.current.viewReport
        font.pixelSize: 16
        onClicked: message.viewReportRequested()
    }
}
