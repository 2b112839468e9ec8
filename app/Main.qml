import QtQuick
import Quorvanta
import QtQuick.Controls

// The main window. The host shows it once its first frame is drawn.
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
}
