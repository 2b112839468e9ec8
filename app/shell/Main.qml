import QtQuick
import Quorvanta
import QtQuick.Controls

// The main window. The host places its outer frame (title bar included) at (10, 10), 1280 × 720,
// and shows it once its first frame is drawn; these values hold where there is no frame.
ApplicationWindow {
    id: window

    title: "quorvanta"
    x: 10
    y: 10
    width: 1280
    height: 720
    visible: false

    // Style, theme and colours come from the program's qtquickcontrols2.conf. Texts are shown
    // as written, also on buttons.
    font.capitalization: Font.MixedCase

    AppRoot {
        anchors.fill: parent
    }

    // The compact timer window, made the first time it is asked for and kept from then on (it
    // remembers its place). Closing the main window ends the program, also while the compact
    // window shows (Qt would otherwise keep running for it).
    Loader {
        id: compactTimer

        active: false
        sourceComponent: CompactTimerWindow {}
        Component.onCompleted: active = CompactTimer.shown
        Connections {
            target: CompactTimer
            function onShownChanged() {
                if (CompactTimer.shown)
                    compactTimer.active = true
            }
        }
    }
    // While a session runs, its screen asks first and the program ends only on its "End".
    onClosing: close => {
        if (Router.mayClose())
            Qt.quit()
        else
            close.accepted = false
    }
    Connections {
        target: Router
        function onQuitRequested() {
            Qt.quit()
        }
    }
}
