import QtQuick
import Quorvanta
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// Keys that reach the timer while another program has the keyboard: one switch for all of them,
// and per action its combination (recorded from the keyboard, turned off or reset) and whether
// the system gave it to us.
Page {
    id: page

    property int routeId

    GlobalShortcutsScreenState {
        id: screen

        onSaveFailed: message.show(Localizations.current.shortcutSaveFailed)
    }

    header: AppHeader {
        title: Localizations.current.globalShortcuts
    }

    BriefMessage {
        id: message
    }

    ScrollView {
        objectName: "content"
        anchors.fill: parent
        contentWidth: availableWidth

        ColumnLayout {
            width: Math.min(parent.width - 32, 640)
            x: (parent.width - width) / 2
            spacing: 4

            SwitchDelegate {
                objectName: "enableSwitch"
                text: Localizations.current.globalShortcutsSwitch
                checked: screen.enabled
                font.pixelSize: 16
                Layout.fillWidth: true
                Layout.topMargin: 8
                onToggled: screen.setEnabled(checked)
            }
            Label {
                text: Localizations.current.globalShortcutsSwitchHint
                opacity: 0.7
                wrapMode: Text.Wrap
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
            }
            Label {
                objectName: "unavailable"
                visible: text.length > 0
                text: screen.unavailableText
                color: Material.color(Material.Red)
                wrapMode: Text.Wrap
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.topMargin: 8
            }
            MenuSeparator {
                Layout.fillWidth: true
                Layout.topMargin: 8
            }

            Repeater {
                objectName: "actions"
                model: screen.actions
                delegate: ColumnLayout {
                    id: row

                    required property int index
                    required property string title
                    required property string keysText
                    required property bool isDefault
                    required property bool isOff
                    required property string statusText
                    required property bool problem
                    required property bool recording

                    objectName: "action_" + index
                    spacing: 4
                    Layout.fillWidth: true
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16
                    Layout.topMargin: 12

                    Label {
                        text: row.title
                        font.pixelSize: 16
                        wrapMode: Text.Wrap
                        Layout.fillWidth: true
                    }
                    RowLayout {
                        spacing: 8
                        Layout.fillWidth: true

                        // The combination; while recording it takes the next key pressed.
                        Rectangle {
                            id: field

                            objectName: "keys_" + row.index
                            implicitHeight: 40
                            Layout.fillWidth: true
                            Layout.minimumWidth: 200
                            radius: 4
                            color: "transparent"
                            border.width: row.recording || activeFocus ? 2 : 1
                            border.color: row.recording ? page.Material.accentColor
                                                        : page.Material.hintTextColor
                            activeFocusOnTab: true
                            Accessible.role: Accessible.EditableText
                            Accessible.name: row.title
                            Accessible.description: keysLabel.text

                            Label {
                                id: keysLabel

                                objectName: "keysText"
                                anchors.fill: parent
                                anchors.leftMargin: 12
                                anchors.rightMargin: 12
                                verticalAlignment: Text.AlignVCenter
                                elide: Text.ElideRight
                                text: row.recording ? Localizations.current.shortcutRecordPrompt
                                                    : row.keysText
                                opacity: row.recording || row.isOff ? 0.7 : 1
                                font.bold: !row.recording && !row.isOff
                            }
                            TapHandler {
                                onTapped: screen.startRecording(row.index)
                            }
                            // While recording, every key is the field's: Esc must cancel the
                            // recording, not leave the screen, and no other shortcut may act.
                            Keys.onShortcutOverride: event => event.accepted = row.recording
                            Keys.onPressed: event => {
                                if (row.recording) {
                                    event.accepted = screen.recordKey(event.key, event.modifiers)
                                } else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter
                                           || event.key === Qt.Key_Space) {
                                    screen.startRecording(row.index)
                                    event.accepted = true
                                }
                            }
                            onActiveFocusChanged: {
                                if (!activeFocus && row.recording) {
                                    screen.cancelRecording()
                                }
                            }
                            onVisibleChanged: {
                                if (!visible && row.recording) {
                                    screen.cancelRecording()
                                }
                            }
                            Connections {
                                target: row
                                function onRecordingChanged() {
                                    if (row.recording) {
                                        field.forceActiveFocus()
                                    }
                                }
                            }
                        }
                        OutlinedButton {
                            objectName: "change_" + row.index
                            text: row.recording ? Localizations.current.shortcutCancel
                                                : Localizations.current.shortcutChange
                            focusPolicy: Qt.NoFocus
                            onClicked: row.recording ? screen.cancelRecording()
                                                     : screen.startRecording(row.index)
                        }
                        OutlinedButton {
                            objectName: "turnOff_" + row.index
                            text: Localizations.current.shortcutTurnOff
                            enabled: !row.isOff
                            onClicked: screen.turnOff(row.index)
                        }
                        OutlinedButton {
                            objectName: "reset_" + row.index
                            text: Localizations.current.shortcutReset
                            enabled: !row.isDefault
                            onClicked: screen.reset(row.index)
                        }
                    }
                    Label {
                        objectName: "recordingMessage"
                        visible: row.recording && text.length > 0
                        text: screen.recordingMessage
                        color: Material.color(Material.Red)
                        wrapMode: Text.Wrap
                        Layout.fillWidth: true
                    }
                    Label {
                        objectName: "status"
                        // Where nothing can work, the notice under the switch says it once.
                        visible: text.length > 0 && !row.recording
                                 && screen.unavailableText.length === 0
                        // May carry a system's error text: never markup.
                        textFormat: Text.PlainText
                        text: row.statusText
                        color: row.problem ? Material.color(Material.Red) : Material.foreground
                        opacity: row.problem ? 1 : 0.7
                        wrapMode: Text.Wrap
                        Layout.fillWidth: true
                    }
                }
            }
        }
    }
}
