import QtQuick

// Stands in for the Material style's elevation effect under the software scene graph, which
// cannot run that effect's shaders and would leave the whole background (the fill of buttons,
// menus, dialogs and popups) undrawn. The source item is drawn where it stands, not through its
// layer's texture: this scene graph grabbed such layers again at every frame of the window, so
// a running timer repainted each raised button once a second. Under it lies a plain shadow of two offset shapes instead of a blurred one: the
// shapes are children of the source stacked beneath it, so they are drawn before its fill. Same
// properties as the style's effect.
Item {
    id: effect

    property var source
    property int elevation: 0
    property bool fullWidth: false
    property bool fullHeight: false

    readonly property Item sourceItem: source ? source.sourceItem : null
    readonly property int level: Math.max(0, Math.min(elevation, 24))
    // qmllint disable type
    // Duck-typed, as in the style's own effect: most backgrounds are rectangles.
    readonly property real cornerRadius: (sourceItem && sourceItem.radius) || 0
    // qmllint enable type

    // The layer hides its source to show the texture instead; this effect shows no texture.
    function showSourceItself() {
        if (source)
            source.hideSource = false
    }
    onSourceChanged: showSourceItself()
    Component.onCompleted: showSourceItself()

    Rectangle {
        readonly property real spread: effect.level / 4

        parent: effect.sourceItem
        z: -1
        visible: effect.level > 0 && parent !== null
        x: effect.fullWidth ? 0 : -spread
        width: (parent ? parent.width : 0) + (effect.fullWidth ? 0 : 2 * spread)
        y: Math.ceil(effect.level / 2) - spread
        height: (parent ? parent.height : 0) + 2 * spread
        radius: effect.cornerRadius + spread
        color: Qt.rgba(0, 0, 0, 0.08)
    }
    Rectangle {
        parent: effect.sourceItem
        z: -1
        visible: effect.level > 0 && parent !== null
        width: parent ? parent.width : 0
        y: Math.ceil(effect.level / 4)
        height: parent ? parent.height : 0
        radius: effect.cornerRadius
        color: Qt.rgba(0, 0, 0, 0.12)
    }
}
