import QtQuick

// Stands in for the Material style's elevation effect under the software scene graph, which
// cannot run that effect's shaders and would leave the whole background (the fill of buttons,
// menus, dialogs and popups) undrawn. The source is drawn as it is, over a plain shadow of two
// offset shapes instead of a blurred one. Same properties as the style's effect.
Item {
    id: effect

    property var source
    property int elevation: 0
    property bool fullWidth: false
    property bool fullHeight: false

    readonly property Item sourceItem: source ? source.sourceItem : null
    readonly property int level: Math.max(0, Math.min(elevation, 24))
    // qmllint disable missing-property
    // Duck-typed, as in the style's own effect: most backgrounds are rectangles.
    readonly property real cornerRadius: (sourceItem && sourceItem.radius) || 0
    // qmllint enable missing-property

    Repeater {
        model: effect.level > 0 ? 2 : 0
        Rectangle {
            required property int index
            readonly property real spread: index === 0 ? effect.level / 4 : 0

            x: effect.fullWidth ? 0 : -spread
            width: effect.width + (effect.fullWidth ? 0 : 2 * spread)
            y: Math.ceil(effect.level / (index === 0 ? 2 : 4)) - spread
            height: effect.height + 2 * spread
            radius: effect.cornerRadius + spread
            color: index === 0 ? Qt.rgba(0, 0, 0, 0.08) : Qt.rgba(0, 0, 0, 0.12)
        }
    }

    ShaderEffectSource {
        anchors.fill: parent
        sourceItem: effect.sourceItem
    }
}
