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
            icon.source: standby.starting ? "" : "../../icons/play.svg"
            icon.width: standby.baseSize * 1.5
            icon.height: standby.baseSize * 1.5
            leftPadding: 32
            rightPadding: 32
            ToolTip.text: Localizations.current.shortcutSpace
            ToolTip.visible: hovered
            ToolTip.delay: 500
            onClicked: standby.startRequested()

            BusyIndicator {
                visible: standby.starting
                running: visible
                width: standby.baseSize * 1.5
                height: width
                anchors.verticalCenter: parent.verticalCenter
                x: parent.leftPadding - width - 4
            }
        }
    }
}
