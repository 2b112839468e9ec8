import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

// The configuration's summary rows as a two-column card.
Pane {
    id: card

    property var labels: [] // strings; typed string lists need a newer Qt
    property var values: []
    property color secondaryColor

    Material.elevation: 1
    padding: 16

    // The ids below belong to the repeated rows, which are made later anyway.
    contentItem: Column { // qmllint disable deferred-property-id
        spacing: 8

        // The row count depends on the configuration only, so a language change keeps the rows
        // and redraws their texts.
        Repeater {
            model: card.labels.length
            Item {
                required property int index

                width: card.availableWidth
                height: Math.max(label.implicitHeight, value.implicitHeight)

                Label {
                    id: label
                    objectName: "readyLabel" + parent.index
                    text: card.labels[parent.index] ?? ""
                    color: card.secondaryColor
                    width: parent.width - value.implicitWidth - 16
                    elide: Text.ElideRight
                    font.pixelSize: 16
                }
                Label {
                    id: value
                    objectName: "readyValue" + parent.index
                    anchors.right: parent.right
                    text: card.values[parent.index] ?? ""
                    horizontalAlignment: Text.AlignRight
                    font.weight: Font.Medium
                    font.pixelSize: 16
                }
            }
        }
    }
}
