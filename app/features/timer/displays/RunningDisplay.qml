import QtQuick
import Quorvanta
import QtQuick.Controls
import QtQuick.Controls.Material

// A phase counting down (or paused), with Pause/Resume and Skip.
TimerDisplay {
    id: running

    // The tonal buttons follow the theme, not the ink the warning colours may switch to.
    readonly property bool dark: Material.theme === Material.Dark
    signal pauseResumeRequested()
    signal skipRequested()

    controls: Component {
        Row {
            spacing: 16

            Button {
                objectName: "pauseButton"
                focusPolicy: Qt.NoFocus
                Material.background: AppTheme.tonalBackground(running.dark)
                Material.foreground: AppTheme.tonalForeground(running.dark)
                text: running.paused ? Localizations.current.resumeTimer
                                     : Localizations.current.pauseTimer
                icon.source: running.paused ? "../../../shell/icons/play.svg" : "../../../shell/icons/pause.svg"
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
                Material.background: AppTheme.tonalBackground(running.dark)
                Material.foreground: AppTheme.tonalForeground(running.dark)
                text: Localizations.current.skipPhase
                icon.source: "../../../shell/icons/skip.svg"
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
