import QtQuick
import Quorvanta
import QtQuick.Controls
import QtQuick.Controls.Material

// A round icon button of the compact timer, in the timer's tonal colours (flat: only the icon);
// its name is what a screen reader says.
RoundButton {
    id: button

    property real size: 40
    property url iconSource
    property string name
    readonly property bool dark: Material.theme === Material.Dark

    implicitWidth: size
    implicitHeight: size
    topInset: 0
    bottomInset: 0
    leftInset: 0
    rightInset: 0
    padding: 0
    focusPolicy: Qt.NoFocus
    display: AbstractButton.IconOnly
    icon.source: iconSource
    icon.width: size * 0.6
    icon.height: size * 0.6
    Material.elevation: 0
    Material.background: flat ? "transparent" : AppTheme.tonalBackground(dark)
    Material.foreground: AppTheme.tonalForeground(dark)
    Accessible.name: name
}
