import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
// After the controls: ProgressBar is the timer's own flat bar, not the style's.
import Quorvanta

// The timer view: phase and round, the big time with the brand mark, the progress bar and the
// controls. Portrait stacks everything; landscape puts the labels left of the digits (3 : 7).
Item {
    id: display

    property string phaseText
    property string roundText
    property string timeText
    property real progress
    // A paused phase: the digits dim and a "Paused" mark stands over them.
    property bool paused
    property color secondaryColor
    // The opaque colour the display stands on, when there is one (see BigTimeText.backdrop).
    property color backdrop: "transparent"
    property Component controls

    readonly property bool landscape: width > height
    readonly property real baseSize: landscape ? 20 : 22
    readonly property real margin: 24

    Loader {
        id: controlsLoader

        anchors.bottom: parent.bottom
        anchors.bottomMargin: display.margin
        anchors.horizontalCenter: parent.horizontalCenter
        sourceComponent: display.controls
        // Shrinks to fit a narrow window. The loaded item is an Item, typed as an object.
        scale: item ? Math.min(1, (display.width - 2 * display.margin) / Math.max(1, item.implicitWidth)) : 1 // qmllint disable type
    }

    ProgressBar {
        id: bar

        objectName: "progressBar"
        value: display.progress
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: controlsLoader.top
        anchors.margins: display.margin
    }

    Item {
        id: upper

        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: bar.top
        anchors.margins: display.margin

        Column {
            id: labels

            width: display.landscape ? upper.width * 0.3 : upper.width
            y: display.landscape ? (upper.height - height) / 2 : 0
            spacing: 4

            Label {
                objectName: "phaseLabel"
                width: parent.width
                text: display.phaseText
                font.pixelSize: display.landscape ? 30 : 42
                font.bold: true
                horizontalAlignment: Text.AlignHCenter
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 10
                maximumLineCount: 1
            }
            Label {
                objectName: "roundLabel"
                width: parent.width
                text: display.roundText
                font.pixelSize: display.landscape ? 20 : 24
                font.weight: Font.Medium
                color: display.secondaryColor
                horizontalAlignment: Text.AlignHCenter
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 8
                maximumLineCount: 1
            }
        }

        BigTimeText {
            id: digits

            objectName: "bigTime"
            x: display.landscape ? upper.width * 0.3 : 0
            y: display.landscape ? 0 : labels.height
            width: display.landscape ? upper.width * 0.7 : upper.width
            height: display.landscape ? upper.height : upper.height - labels.height
            text: display.timeText
            color: display.Material.foreground
            backdrop: display.backdrop
            opacity: display.paused ? 0.45 : 1
        }

        Label {
            objectName: "pausedMark"
            visible: display.paused
            anchors.horizontalCenter: digits.horizontalCenter
            anchors.verticalCenter: digits.verticalCenter
            text: Localizations.current.timerPaused
            font.pixelSize: Math.max(20, Math.min(48, digits.height / 5))
            font.bold: true
            color: display.Material.primaryHighlightedTextColor
            leftPadding: font.pixelSize * 0.8
            rightPadding: font.pixelSize * 0.8
            topPadding: font.pixelSize * 0.3
            bottomPadding: font.pixelSize * 0.3
            background: Rectangle {
                radius: height / 2
                color: display.Material.accentColor
            }
        }

        BrandMark {
            anchors.right: parent.right
            anchors.bottom: parent.bottom
        }
    }
}
