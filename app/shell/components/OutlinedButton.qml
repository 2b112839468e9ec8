import QtQuick
import Quorvanta
import QtQuick.Controls
import QtQuick.Controls.Material

// An outlined button: no fill, a thin border in the scheme's outline colour and the text in its
// primary colour, in the light and the dark theme alike. With `outlined` false it is an ordinary
// button again (a chosen language shows filled, the others outlined).
Button {
    id: control

    property bool outlined: true
    readonly property bool dark: Material.theme === Material.Dark

    flat: outlined
    Material.foreground: outlined ? AppTheme.primaryText(dark) : undefined

    // Drawn over the style's own background, so the ripple and the hover shade stay.
    Rectangle {
        objectName: "outline"
        parent: control.background
        anchors.fill: parent
        visible: control.outlined
        color: "transparent"
        radius: 4
        border.width: 1
        border.color: control.enabled ? AppTheme.outline(control.dark)
                                      : control.Material.buttonDisabledColor
    }
}
