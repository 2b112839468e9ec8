import QtQuick
import Quorvanta

// The remaining time in big digits. The size is the area's width / 3.3, at least 48, then at
// most 0.9 × its height; it shrinks further when the text would still be too wide (three-digit
// minutes). Every digit sits in a cell of the widest digit's width, so the time never jitters
// whatever the font's own figures are; each is a picture drawn once per character and size.
Item {
    id: root

    property string text
    property color color
    // The one opaque colour behind the digits, if there is one: each is then drawn on it (see
    // TimerGlyph.backdrop).
    property color backdrop: "transparent"
    readonly property real fontSize: Math.min(Math.max(width / 3.3, 48), 0.9 * height)
    readonly property real effectiveFontSize: Math.max(1, Math.min(fontSize,
        width / Math.max(1, root.referenceWidth(text)) * 100))
    readonly property real contentWidth: row.width

    Accessible.role: Accessible.StaticText
    Accessible.name: root.text

    // Widths at a 100 px reference size; everything scales linearly with the size.
    function referenceWidth(value) {
        let total = 0
        for (let i = 0; i < value.length; ++i)
            total += value.charAt(i) === ":" ? colonWidth : digitWidth
        return total
    }

    readonly property real digitWidth: {
        let widest = 0
        for (let d = 0; d <= 9; ++d)
            widest = Math.max(widest, metrics.advanceWidth(String(d)))
        return widest
    }
    readonly property real colonWidth: metrics.advanceWidth(":")

    FontMetrics {
        id: metrics
        font.pixelSize: 100
        font.bold: true
    }

    Row {
        id: row

        anchors.centerIn: parent
        Repeater {
            model: root.text.length
            TimerGlyph {
                required property int index
                readonly property string glyph: root.text.charAt(index)

                width: (glyph === ":" ? root.colonWidth : root.digitWidth)
                       * root.effectiveFontSize / 100
                text: glyph
                color: root.color
                backdrop: root.backdrop
                font.pixelSize: root.effectiveFontSize
                font.bold: true
            }
        }
    }
}
