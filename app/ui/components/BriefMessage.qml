import QtQuick
import Quorvanta
import QtQuick.Controls
import QtQuick.Controls.Material

// A short message at the bottom of a screen that goes away by itself. A new message replaces
// the one shown.
Popup {
    id: brief

    property alias text: label.text

    function show(message) {
        label.text = message
        open()
        hideTimer.restart()
    }

    parent: Overlay.overlay
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? parent.height - height - 24 : 0
    width: parent ? Math.min(parent.width - 32, 560) : 560
    modal: false
    focus: false
    closePolicy: Popup.NoAutoClose
    padding: 14
    Material.theme: Material.Dark
    background: Rectangle {
        radius: 4
        color: "#323232"
    }

    contentItem: Label {
        id: label

        objectName: "briefMessageText"
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: "#FFFFFF"
    }

    Timer {
        id: hideTimer
        interval: 4000
        onTriggered: brief.close()
    }
}
