import QtQuick
import Quorvanta
import QtQuick.Controls
import QtQuick.Controls.Material

// A brief message at the bottom of the window that goes away by itself after a few seconds.
Popup {
    id: message

    property string text
    readonly property bool dark: Material.theme === Material.Dark

    function show(text) {
        message.text = text
        open()
        hideTimer.restart()
    }

    parent: Overlay.overlay
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? parent.height - height - 24 : 0
    width: parent ? Math.min(parent.width - 48, 560) : implicitWidth
    modal: false
    focus: false
    closePolicy: Popup.CloseOnEscape
    padding: 14
    leftPadding: 16
    rightPadding: 16

    background: Rectangle {
        radius: 4
        color: message.dark ? "#E6E1E5" : "#313033"
    }
    contentItem: Label {
        objectName: "briefMessageText"
        text: message.text
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: message.dark ? "#313033" : "#F4EFF4"
    }

    Timer {
        id: hideTimer

        interval: 4000
        onTriggered: message.close()
    }
}
