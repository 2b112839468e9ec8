import QtQuick
import Quorvanta
import QtQuick.Controls
import QtQuick.Controls.Material

// Everything inside the main window: the navigation stack driven by the router.
Item {
    id: root

    property alias stack: stack

    // Behind the screens, so seen only while one screen moves over another: drawn only then.
    Rectangle {
        anchors.fill: parent
        visible: stack.busy
        color: root.Material.backgroundColor
        Behavior on color {
            ColorAnimation {
                duration: 200
                easing.type: Easing.Linear
            }
        }
    }

    StackView {
        id: stack

        objectName: "stack"
        font.capitalization: Font.MixedCase
        anchors.fill: parent
        focus: true
    }

    Connections {
        target: Router

        function onPushRequested(page: url, properties: var) {
            stack.push(page, properties)
        }
        function onPopRequested() {
            stack.pop()
        }
        function onReplaceRequested(page: url, properties: var) {
            stack.replace(null, page, properties)
        }
    }

    // Escape or the platform's back key leaves a pushed screen (a screen whose work leaving
    // would end asks first). In full screen, Escape leaves full screen first.
    Shortcut {
        sequences: ["Esc"]
        enabled: Router.depth > 1
        onActivated: {
            if (!FullScreen.leave(root.Window.window))
                Router.back()
        }
    }
    Shortcut {
        sequences: [StandardKey.Back]
        enabled: Router.depth > 1
        onActivated: Router.back()
    }

    Component.onCompleted: Router.go(QuorvantaApp.initialLocation)
}
