import QtQuick
import Quorvanta
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// One saved configuration: its name and summary, with delete and edit at the bottom right.
// A tap anywhere else opens its timer.
ItemDelegate {
    id: card

    required property string configId
    required property string name
    required property string summary

    signal openRequested
    signal editRequested
    signal deleteRequested
    signal exportRequested

    Accessible.name: name
    padding: 16
    background: Rectangle {
        radius: 12
        color: card.down ? Qt.darker(card.Material.dialogColor, 1.05) : card.Material.dialogColor
        border.color: card.Material.dividerColor
    }
    contentItem: ColumnLayout {
        spacing: 4
        Label {
            objectName: "cardName"
            text: card.name
            font.pixelSize: 18
            font.weight: Font.Medium
            elide: Text.ElideRight
            Layout.fillWidth: true
        }
        Label {
            objectName: "cardSummary"
            text: card.summary
            font.pixelSize: 13
            opacity: 0.7
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        RowLayout {
            Layout.fillWidth: true
            Item {
                Layout.fillWidth: true
            }
            IconButton {
                objectName: "exportButton"
                iconSource: "icons/export.svg"
                tip: Localizations.current.exportConfigTooltip
                onClicked: card.exportRequested()
            }
            IconButton {
                objectName: "deleteButton"
                iconSource: "../../shell/icons/delete.svg"
                tip: Localizations.current.deleteTooltip
                onClicked: card.deleteRequested()
            }
            IconButton {
                objectName: "editButton"
                iconSource: "icons/edit.svg"
                tip: Localizations.current.editTooltip
                onClicked: card.editRequested()
            }
        }
    }
    onClicked: openRequested()
}
