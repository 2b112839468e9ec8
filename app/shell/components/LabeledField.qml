import QtQuick
import Quorvanta
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// A label line above a single-line text field, with the field's error under it.
ColumnLayout {
    id: field

    property string label
    property string errorText
    property bool number: false
    property alias text: input.text
    property alias input: input

    signal edited(string text)
    signal touched
    signal accepted

    spacing: 2

    Label {
        text: field.label
        elide: Text.ElideRight
        Layout.fillWidth: true
    }
    TextField {
        id: input

        Layout.fillWidth: true
        selectByMouse: true
        inputMethodHints: field.number ? Qt.ImhFormattedNumbersOnly : Qt.ImhNone
        Accessible.name: field.label
        Material.accent: field.errorText.length > 0 ? Material.Red : AppTheme.seed
        onTextEdited: field.edited(text)
        onCursorPositionChanged: if (activeFocus) field.touched()
        onAccepted: field.accepted()
    }
    Label {
        objectName: "errorLabel"
        visible: field.errorText.length > 0
        text: field.errorText
        color: Material.color(Material.Red)
        font.pixelSize: 12
        Layout.fillWidth: true
        wrapMode: Text.Wrap
    }
}
