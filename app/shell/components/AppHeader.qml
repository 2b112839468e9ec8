import QtQuick
import Quorvanta
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// A screen's title bar: an optional back arrow, the title, and actions at the right end.
ToolBar {
    id: header

    property string title
    property bool showBack: Router.depth > 1
    default property alias actions: actionRow.data

    // Flat, on the page's own colour, with a hairline underneath instead of a shadow.
    Material.elevation: 0
    background: Rectangle {
        color: header.Material.backgroundColor
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: header.Material.dividerColor
        }
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: header.showBack ? 4 : 16
        anchors.rightMargin: 4
        spacing: 4

        IconButton {
            visible: header.showBack
            objectName: "backButton"
            iconSource: "../icons/back.svg"
            tip: Localizations.current.back
            onClicked: Router.back()
        }
        Label {
            objectName: "headerTitle"
            text: header.title
            font.pixelSize: 22
            elide: Text.ElideRight
            Layout.fillWidth: true
        }
        Row {
            id: actionRow
            spacing: 4
        }
    }
}
