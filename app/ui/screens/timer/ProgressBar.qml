import QtQuick
import QtQuick.Controls.Material

// A flat bar, full width at 1; the value is clamped to 0 … 1.
Rectangle {
    id: track

    property real value

    implicitHeight: 12
    radius: 6
    color: Material.theme === Material.Dark ? "#36343B" : "#E6E0E9"

    Rectangle {
        objectName: "progressFill"
        width: parent.width * Math.max(0, Math.min(1, track.value))
        height: parent.height
        radius: 6
        color: Material.accentColor
        visible: width > 0
    }
}
