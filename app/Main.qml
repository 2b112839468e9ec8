import QtQuick
import Quorvanta
import QtQuick.Controls
import QtQuick.Controls.Material

// The main window. The host shows it once its first frame is drawn.
ApplicationWindow {
    id: window

    title: "quorvanta"
    x: 10
    y: 10
    width: 1280
    height: 720
    visible: false

    Material.theme: Material.System
    Material.primary: AppTheme.seed
    Material.accent: AppTheme.seed

    AppRoot {
        anchors.fill: parent
    }
}
