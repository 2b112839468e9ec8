import QtQuick
import Quorvanta
import QtQuick.Controls
import QtQuick.Controls.Material

// Runs one configuration: summary, standby, the count-down, and the end.
Page {
    id: page

    property int routeId
    property string configId
    property alias screen: screen

    // The body paints the whole area under the header itself: no page colour beneath it to
    // draw again at every frame.
    background: null

    TimerScreenState {
        id: screen
        configId: page.configId
        routeId: page.routeId
        onBriefMessage: text => brief.show(text)
    }

    readonly property bool fullScreen: page.Window.window !== null
                                       && page.Window.window.visibility === Window.FullScreen

    // The time and the phase in the main window's title while a phase runs (the task bar shows
    // it); the window's own title again once the session ends or the screen is left.
    Binding {
        target: page.Window.window
        property: "title"
        value: screen.windowTitle
        when: screen.windowTitle.length > 0 && page.StackView.status === StackView.Active
    }

    // Full screen belongs to the timer: leaving the screen leaves it too.
    StackView.onDeactivating: FullScreen.leave(page.Window.window)

    header: AppHeader {
        title: Localizations.current.timerTitle

        IconButton {
            objectName: "fullScreenButton"
            iconSource: page.fullScreen ? "icons/fullscreen_exit.svg" : "icons/fullscreen.svg"
            tip: page.fullScreen ? Localizations.current.fullScreenLeave
                                 : Localizations.current.fullScreenEnter
            onClicked: FullScreen.toggle(page.Window.window)
        }
        IconButton {
            objectName: "compactTimerButton"
            visible: screen.view === TimerScreenState.Standby
                     || screen.view === TimerScreenState.Running
            iconSource: "icons/compact.svg"
            tip: Localizations.current.compactTimerOpen
            onClicked: CompactTimer.show()
        }

        // While a set file is being written.
        Row {
            objectName: "recordingMark"
            visible: screen.recording
            spacing: 6
            rightPadding: 12
            height: 40
            Rectangle {
                width: 12
                height: 12
                radius: 6
                color: "#E53935"
                anchors.verticalCenter: parent.verticalCenter
            }
            Label {
                text: Localizations.current.recordingMark
                color: "#E53935"
                font.bold: true
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }

    BriefMessage {
        id: brief
        objectName: "briefMessage"
    }

    // Shortcuts act only while this screen is on top and no text field has the focus.
    readonly property bool shortcutsEnabled: {
        if (page.StackView.status !== StackView.Active)
            return false
        const item = page.Window.activeFocusItem
        return !item || item.cursorPosition === undefined
    }

    Shortcut {
        sequences: ["Space"]
        enabled: page.shortcutsEnabled
        onActivated: screen.activateShortcut(TimerScreenState.SpaceKey)
    }
    Shortcut {
        sequences: ["Right", "N"]
        enabled: page.shortcutsEnabled
        onActivated: screen.activateShortcut(TimerScreenState.SkipKey)
    }
    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: page.shortcutsEnabled
        onActivated: screen.activateShortcut(TimerScreenState.EnterKey)
    }
    Shortcut {
        sequences: ["F11"]
        enabled: page.StackView.status === StackView.Active
        onActivated: FullScreen.toggle(page.Window.window)
    }

    // Leaving a session that has started (Escape, the back arrow, closing the window) asks
    // first; Escape or a tap outside keeps it running.
    Connections {
        target: Router
        function onLeaveConfirmationRequested(routeId: int) {
            if (routeId === page.routeId)
                endDialog.open()
        }
    }

    Dialog {
        id: endDialog

        objectName: "endSessionDialog"
        anchors.centerIn: Overlay.overlay
        width: Math.min(page.width - 48, 400)
        modal: true
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        title: Localizations.current.endSessionTitle

        footer: DialogButtonBox {
            Button {
                objectName: "keepRunningButton"
                text: Localizations.current.endSessionKeepRunning
                flat: true
                // Qt 6.4's type information lacks the button roles, which the controls have.
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole // qmllint disable type
            }
            Button {
                objectName: "endSessionButton"
                text: Localizations.current.endSessionConfirm
                flat: true
                DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole // qmllint disable type
            }
        }

        onAccepted: Router.leaveConfirmed(page.routeId)
    }

    WarningBackground {
        id: body

        objectName: "timerBody"
        anchors.fill: parent
        warning: screen.warning
        surfaceColor: page.Material.backgroundColor

        // Judged against the colour painted now, so also at every step of the animation.
        readonly property bool darkInk: screen.prefersDarkInk(page.Material.foreground, color)

        Item {
            id: content

            objectName: "timerContent"
            anchors.fill: parent
            Material.foreground: body.darkInk ? "#1D1B20" : page.Material.foreground
            readonly property color secondaryInk: body.darkInk ? "#49454E"
                                                               : page.Material.secondaryTextColor

            BusyIndicator {
                objectName: "busyIndicator"
                anchors.centerIn: parent
                visible: screen.view === TimerScreenState.Busy
                running: visible
            }

            Loader {
                anchors.fill: parent
                sourceComponent: {
                    switch (screen.view) {
                    case TimerScreenState.Ready: return readyView
                    case TimerScreenState.Standby: return standbyView
                    case TimerScreenState.Running: return runningView
                    case TimerScreenState.Finished: return finishedView
                    }
                    return null
                }
            }
        }
    }

    Component {
        id: readyView
        ReadyOverlay {
            name: screen.configName
            labels: screen.readyLabels
            values: screen.readyValues
            secondaryColor: content.secondaryInk
            onGoToTimerRequested: screen.goToTimer()
        }
    }
    Component {
        id: standbyView
        StandbyDisplay {
            backdrop: body.color
            phaseText: screen.phaseText
            roundText: screen.roundText
            timeText: screen.timeText
            secondaryColor: content.secondaryInk
            starting: screen.starting
            onStartRequested: screen.startTimer()
        }
    }
    Component {
        id: runningView
        RunningDisplay {
            backdrop: body.color
            phaseText: screen.phaseText
            roundText: screen.roundText
            timeText: screen.timeText
            progress: screen.progress
            paused: screen.paused
            secondaryColor: content.secondaryInk
            onPauseResumeRequested: screen.pauseResume()
            onSkipRequested: screen.skip()
        }
    }
    Component {
        id: finishedView
        FinishedOverlay {
            canViewReport: screen.reportFileName.length > 0
            onCloseRequested: screen.backToList()
            onViewReportRequested: screen.viewReport()
        }
    }
}
