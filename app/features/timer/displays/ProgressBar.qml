import QtQuick
import QtQuick.Controls.Material

// A flat bar, full width at 1; the value is clamped to 0 … 1. The fill moves in whole device
// pixels, so a long phase redraws the bar only when it visibly moves.
Rectangle {
    id: track

    property real value

    implicitHeight: 12
    radius: 6
    color: Material.theme === Material.Dark ? "#36343B" : "#E6E0E9"

    Item {
        id: fill

        readonly property real pixelRatio: Screen.devicePixelRatio > 0 ? Screen.devicePixelRatio : 1
        // Two rounded ends and the straight part between them: the software scene graph draws a
        // rounded rectangle's corners anew whenever it is resized, so only the straight part,
        // which has none, changes size; the ends keep theirs and move.
        readonly property bool split: width >= 2 * track.radius

        objectName: "progressFill"
        width: Math.round(parent.width * Math.max(0, Math.min(1, track.value)) * pixelRatio) / pixelRatio
        height: parent.height
        visible: width > 0

        Rectangle {
            width: fill.split ? 2 * track.radius : fill.width
            height: fill.height
            radius: track.radius
            color: track.Material.accentColor
        }
        Rectangle {
            visible: fill.split
            x: track.radius
            width: fill.width - 2 * track.radius
            height: fill.height
            color: track.Material.accentColor
        }
        Rectangle {
            visible: fill.split
            x: fill.width - width
            width: 2 * track.radius
            height: fill.height
            radius: track.radius
            color: track.Material.accentColor
        }
    }
}
