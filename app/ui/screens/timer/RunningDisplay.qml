import QtQuick
import Quorvanta
import QtQuick.Controls
import QtQuick.Controls.Material

// A phase counting down (or paused), with Pause/Resume and Skip.
TimerDisplay {
    id: running

    property bool paused
    signal pauseResumeRequested()
    signal skipRequested()

    controls: Component {
        Row {
            spacing: 16

            Button {
                objectName: "pauseButton"
                focusPolicy: Qt.NoFocus
                Material.background: Material.color(Material.DeepPurple, Material.Shade100)
                Material.foreground: "#21005D"
                text: running.paused ? Localizations.current.resumeTimer
                                     : Localizations.current.pauseTimer
                icon.source: running.paused ? "../../icons/play.svg" : "../../icons/pause.svg"
                icon.width: running.baseSize * 1.4
                icon.height: running.baseSize * 1.4
                font.pixelSize: running.baseSize
                font.bold: true
                ToolTip.text: Localizations.current.shortcutSpace
                ToolTip.visible: hovered
                ToolTip.delay: 500
                onClicked: running.pauseResumeRequested()
            }
            Button {
                objectName: "skipButton"
                focusPolicy: Qt.NoFocus
                Material.background: Material.color(Material.DeepPurple, Material.Shade100)
                Material.foreground: "#21005D"
                text: Localizations.current.skipPhase
                icon.source: "../../icons/skip.svg"
                icon.width: running.baseSize * 1.4
                icon.height: running.baseSize * 1.4
                font.pixelSize: running.baseSize
                font.bold: true
                ToolTip.text: Localizations.current.shortcutSkip
                ToolTip.visible: hovered
                ToolTip.delay: 500
                onClicked: running.skipRequested()
            }
        }
    }
}
