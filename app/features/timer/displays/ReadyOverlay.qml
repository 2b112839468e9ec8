import QtQuick
import Quorvanta
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// The configuration before the timer: its name, its summary card and "Go to Timer". Portrait is
// one centred scrollable column; landscape puts the button right of the name and card (6 : 4).
Item {
    id: overlay

    property string name
    property var labels: [] // strings; typed string lists need a newer Qt
    property var values: []
    property color secondaryColor
    signal goToTimerRequested()

    readonly property bool landscape: width > height

    component GoButton: Button {
        objectName: "goToTimerButton"
        highlighted: true
        focusPolicy: Qt.NoFocus
        text: Localizations.current.goToTimer
        icon.source: "../../../shell/icons/play.svg"
        font.pixelSize: 18
        ToolTip.text: Localizations.current.shortcutEnter
        ToolTip.visible: hovered
        ToolTip.delay: 500
        onClicked: overlay.goToTimerRequested()
    }

    Flickable {
        id: summary

        width: overlay.landscape ? overlay.width * 0.6 : overlay.width
        height: overlay.height
        contentHeight: column.implicitHeight + 48
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ColumnLayout {
            id: column

            width: Math.min(summary.width - 48, 480)
            x: (summary.width - width) / 2
            y: Math.max(24, (summary.height - implicitHeight) / 2)
            spacing: 24

            Label {
                objectName: "configName"
                text: overlay.name
                font.pixelSize: overlay.landscape ? 28 : 34
                font.bold: true
                wrapMode: Text.Wrap
                horizontalAlignment: overlay.landscape ? Text.AlignLeft : Text.AlignHCenter
                Layout.fillWidth: true
            }
            ReadyInfoCard {
                labels: overlay.labels
                values: overlay.values
                secondaryColor: overlay.secondaryColor
                Layout.fillWidth: true
            }
            Loader {
                active: !overlay.landscape
                visible: active
                Layout.fillWidth: true
                sourceComponent: GoButton {}
            }
        }
        ScrollBar.vertical: ScrollBar {}
    }

    Loader {
        active: overlay.landscape
        visible: active
        x: overlay.width * 0.6
        width: overlay.width * 0.4
        height: overlay.height
        sourceComponent: Item {
            GoButton {
                anchors.centerIn: parent
                width: Math.min(parent.width - 48, 320)
            }
        }
    }
}
