import QtQuick
import Quorvanta
import QtQuick.Controls
import QtQuick.Controls.Material

// The first phase at its full length, with the Start button.
TimerDisplay {
    id: standby

    property bool starting
    signal startRequested()

    progress: 1
    controls: Component {
        Button {
            objectName: "startButton"
            highlighted: true
            enabled: !standby.starting
            focusPolicy: Qt.NoFocus
            text: Localizations.current.startTimer
            font.pixelSize: standby.baseSize * 1.1
            font.bold: true
            // While starting, the icon keeps its room and the spinner turns in its place.
            icon.source: "../../../shell/icons/play.svg"
            icon.color: standby.starting ? "transparent" : Material.primaryHighlightedTextColor
            icon.width: standby.baseSize * 1.5
            icon.height: standby.baseSize * 1.5
            leftPadding: 32
            rightPadding: 32
            ToolTip.text: Localizations.current.shortcutSpace
            ToolTip.visible: hovered
            ToolTip.delay: 500
            onClicked: standby.startRequested()

            BusyIndicator {
                objectName: "startSpinner"
                visible: standby.starting
                running: visible
                padding: 0
                // The button's own text colour: the accent would vanish on the accent.
                Material.accent: parent.Material.primaryHighlightedTextColor
                width: parent.icon.width
                height: width
                anchors.verticalCenter: parent.verticalCenter
                x: parent.contentItem.x
                   + (parent.contentItem.width - parent.contentItem.implicitWidth) / 2
            }
        }
    }
}
