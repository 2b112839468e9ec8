import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
// After the controls: ProgressBar is the timer's own bar.
import Quorvanta

// The compact timer: a small frameless window above all others that follows the open timer
// screen. Dragging it anywhere moves it, the corner grip resizes it, and under the pointer it
// offers Start/Pause/Resume, Skip and Hide. Hiding it (also with Esc, or the window manager's
// close) never touches the session. Without an open timer screen it says so in plain text and
// stays where the user put it.
Window {
    id: window

    objectName: "compactTimerWindow"
    // A tool window gets no task bar button of its own.
    flags: Qt.Tool | Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint
    title: "quorvanta"
    minimumWidth: CompactTimer.minimumSize.width
    minimumHeight: CompactTimer.minimumSize.height
    color: body.color

    // Everything scales with the window; 1 at the default 320 × 120.
    readonly property real unit: Math.max(0.6, Math.min(width / 320, height / 120))
    readonly property bool timerView: CompactTimer.status === CompactTimer.Standby
                                      || CompactTimer.status === CompactTimer.Running
                                      || CompactTimer.status === CompactTimer.Paused
    readonly property bool hasActions: CompactTimer.canStartPause || CompactTimer.canSkip
    readonly property bool showControls: hover.hovered

    // Opens at the remembered place (or the default one) and hides without closing anything.
    function follow() {
        if (CompactTimer.shown) {
            if (!visible) {
                const place = CompactTimer.placement()
                x = place.x
                y = place.y
                width = place.width
                height = place.height
            }
            show()
        } else {
            visible = false
        }
    }
    function remember() {
        if (visible)
            CompactTimer.rememberGeometry(Qt.rect(x, y, width, height))
    }

    Connections {
        target: CompactTimer
        function onShownChanged() {
            window.follow()
        }
        function onRaiseRequested() {
            window.raise()
        }
    }
    Component.onCompleted: {
        // A window of its own rather than one that belongs to the window it is declared in,
        // so that minimising the main window leaves it showing. Qt 6.4 makes a declared window
        // transient for its parent window whatever the declaration says, so it is undone here,
        // before the window is first shown.
        transientParent = null
        follow()
    }
    // Closed by the window manager, or by the program as it ends: the window is only hidden
    // (it can be shown again); never refused, which would keep the program from ending.
    onClosing: CompactTimer.hide()
    onXChanged: remember()
    onYChanged: remember()
    onWidthChanged: remember()
    onHeightChanged: remember()

    Shortcut {
        sequences: ["Esc"]
        onActivated: CompactTimer.hide()
    }
    Shortcut {
        sequences: ["Space"]
        onActivated: CompactTimer.startPauseResume()
    }
    Shortcut {
        sequences: ["Right", "N"]
        onActivated: CompactTimer.skip()
    }

    WarningBackground {
        id: body

        objectName: "compactBody"
        anchors.fill: parent
        warning: CompactTimer.warning
        surfaceColor: window.Material.backgroundColor
        border.width: 1
        border.color: window.Material.dividerColor

        // Judged against the colour painted now, as on the timer screen.
        readonly property bool darkInk: CompactTimer.prefersDarkInk(window.Material.foreground,
                                                                    color)

        HoverHandler {
            id: hover
        }

        // Anywhere that is not a button moves the window. The window moves itself rather than
        // asking the window manager (startSystemMove): on X11 window managers such as Openbox
        // then kept the window on the pointer after the button was released.
        MouseArea {
            objectName: "compactMoveArea"
            anchors.fill: parent
            cursorShape: pressed ? Qt.ClosedHandCursor : Qt.ArrowCursor
            property point grip

            onPressed: mouse => grip = Qt.point(mouse.x, mouse.y)
            onPositionChanged: mouse => {
                window.x += Math.round(mouse.x - grip.x)
                window.y += Math.round(mouse.y - grip.y)
            }
        }

        Item {
            id: content

            objectName: "compactContent"
            anchors.fill: parent
            anchors.margins: 10 * window.unit
            Material.foreground: body.darkInk ? CompactTimer.darkInk : window.Material.foreground
            readonly property color secondaryInk: body.darkInk ? CompactTimer.darkInkVariant
                                                               : window.Material.secondaryTextColor
            readonly property bool wide: width >= 2 * height
            readonly property real barHeight: Math.max(4, 8 * window.unit)

            // Phase and round, left of the time (or above it in a tall window); the buttons
            // take their place under the pointer.
            Item {
                id: labelsArea

                visible: window.timerView
                width: content.wide ? content.width * 0.42 : content.width
                height: content.wide ? content.height - content.barHeight - 6 * window.unit
                                     : (content.height - content.barHeight) * 0.36

                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width
                    spacing: 2 * window.unit
                    opacity: window.showControls && window.hasActions ? 0 : 1
                    Behavior on opacity {
                        NumberAnimation {
                            duration: 120
                        }
                    }

                    Label {
                        objectName: "compactPhase"
                        width: parent.width
                        // Too small for a mark of its own: the phase line says it, first.
                        text: CompactTimer.paused
                              ? Localizations.current.pausedPhase(CompactTimer.phaseText)
                              : CompactTimer.phaseText
                        textFormat: Text.PlainText
                        font.pixelSize: 18 * window.unit
                        font.bold: true
                        horizontalAlignment: content.wide ? Text.AlignLeft : Text.AlignHCenter
                        fontSizeMode: Text.HorizontalFit
                        minimumPixelSize: 8
                        maximumLineCount: 1
                        elide: Text.ElideRight
                    }
                    Label {
                        objectName: "compactRound"
                        width: parent.width
                        visible: text.length > 0
                        text: CompactTimer.roundText
                        textFormat: Text.PlainText
                        font.pixelSize: 13 * window.unit
                        font.weight: Font.Medium
                        color: content.secondaryInk
                        horizontalAlignment: content.wide ? Text.AlignLeft : Text.AlignHCenter
                        fontSizeMode: Text.HorizontalFit
                        minimumPixelSize: 7
                        maximumLineCount: 1
                        elide: Text.ElideRight
                    }
                }
            }

            BigTimeText {
                objectName: "compactTime"
                visible: window.timerView
                x: content.wide ? labelsArea.width : 0
                y: content.wide ? 0 : labelsArea.height
                width: content.width - x
                height: content.height - content.barHeight - 4 * window.unit - y
                text: CompactTimer.timeText
                color: content.Material.foreground
                opacity: CompactTimer.paused ? 0.45 : 1
            }

            ProgressBar {
                objectName: "compactProgress"
                visible: window.timerView
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: content.barHeight
                radius: height / 2
                value: CompactTimer.progress
            }

            // Before the timer view, at the end and without a timer screen: one or two lines.
            Column {
                anchors.centerIn: parent
                width: parent.width
                visible: !window.timerView
                spacing: 4 * window.unit
                opacity: window.showControls && window.hasActions ? 0 : 1

                Label {
                    objectName: "compactMessage"
                    width: parent.width
                    text: CompactTimer.status === CompactTimer.Ready ? CompactTimer.configName
                        : CompactTimer.status === CompactTimer.Finished
                          ? Localizations.current.finishedTitle
                          : Localizations.current.compactTimerIdle
                    textFormat: Text.PlainText
                    font.pixelSize: 17 * window.unit
                    font.bold: CompactTimer.status !== CompactTimer.NoSession
                    color: CompactTimer.status === CompactTimer.NoSession ? content.secondaryInk
                                                                          : content.Material.foreground
                    horizontalAlignment: Text.AlignHCenter
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: 8
                    maximumLineCount: 1
                    elide: Text.ElideRight
                }
                Label {
                    objectName: "compactSubline"
                    width: parent.width
                    visible: text.length > 0
                    text: CompactTimer.status === CompactTimer.Ready
                          ? Localizations.current.cameraIdleLabel
                          : CompactTimer.status === CompactTimer.Finished ? CompactTimer.configName
                                                                          : ""
                    textFormat: Text.PlainText
                    font.pixelSize: 13 * window.unit
                    color: content.secondaryInk
                    horizontalAlignment: Text.AlignHCenter
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: 7
                    maximumLineCount: 1
                    elide: Text.ElideRight
                }
            }

            // Start/Pause/Resume and Skip, where the labels are (or in the middle).
            Row {
                objectName: "compactControls"
                x: window.timerView ? (labelsArea.width - width) / 2 : (content.width - width) / 2
                y: window.timerView ? (labelsArea.height - height) / 2 : (content.height - height) / 2
                spacing: 6 * window.unit
                visible: opacity > 0
                opacity: window.showControls && window.hasActions ? 1 : 0
                Behavior on opacity {
                    NumberAnimation {
                        duration: 120
                    }
                }

                CompactButton {
                    objectName: "compactPauseButton"
                    size: 40 * window.unit
                    enabled: CompactTimer.canStartPause
                    iconSource: CompactTimer.status === CompactTimer.Running ? "../../shell/icons/pause.svg"
                                                                             : "../../shell/icons/play.svg"
                    name: CompactTimer.status === CompactTimer.Running
                          ? Localizations.current.pauseTimer
                          : CompactTimer.status === CompactTimer.Paused
                            ? Localizations.current.resumeTimer
                            : Localizations.current.startTimer
                    onClicked: CompactTimer.startPauseResume()
                }
                CompactButton {
                    objectName: "compactSkipButton"
                    size: 40 * window.unit
                    visible: window.timerView
                    enabled: CompactTimer.canSkip
                    iconSource: "../../shell/icons/skip.svg"
                    name: Localizations.current.skipPhase
                    onClicked: CompactTimer.skip()
                }
            }
        }

        CompactButton {
            objectName: "compactHideButton"
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.margins: 2
            size: 24 * window.unit
            flat: true
            Material.foreground: content.Material.foreground
            visible: window.showControls
            iconSource: "../../shell/icons/close.svg"
            name: Localizations.current.compactTimerHide
            onClicked: CompactTimer.hide()
        }

        // The corner grip: three dots in a triangle, in the ink of the moment.
        Item {
            objectName: "compactResizeGrip"
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            width: 18 * window.unit
            height: 18 * window.unit
            // Shown under the pointer, but always there: a fast drag leaves the window for a
            // moment, and a grip that went away would lose its press.
            opacity: window.showControls ? 1 : 0
            Accessible.role: Accessible.Grip
            Accessible.name: Localizations.current.compactTimerResize

            Repeater {
                model: [Qt.point(2, 0), Qt.point(1, 1), Qt.point(2, 1), Qt.point(0, 2),
                    Qt.point(1, 2), Qt.point(2, 2)]
                Rectangle {
                    required property point modelData
                    readonly property real step: parent.width / 3.6
                    x: 2 + modelData.x * step
                    y: 2 + modelData.y * step
                    width: Math.max(2, step * 0.55)
                    height: width
                    radius: width / 2
                    color: content.secondaryInk
                }
            }
            // The grip stays under the pointer as the window grows, so each step adds what
            // the pointer moved since the press.
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.SizeFDiagCursor
                preventStealing: true
                property point grip

                onPressed: mouse => grip = Qt.point(mouse.x, mouse.y)
                onPositionChanged: mouse => {
                    window.width = Math.max(window.minimumWidth,
                                            Math.round(window.width + mouse.x - grip.x))
                    window.height = Math.max(window.minimumHeight,
                                             Math.round(window.height + mouse.y - grip.y))
                }
            }
        }
    }
}
