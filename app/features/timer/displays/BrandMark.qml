import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

// The small product mark in a corner of the timer.
Label {
    text: "quorvanta"
    font.pixelSize: 12
    font.weight: Font.Medium
    font.letterSpacing: 0.5
    color: Qt.rgba(Material.foreground.r, Material.foreground.g, Material.foreground.b, 0.38)
}
