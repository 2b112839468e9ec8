import QtQuick
import Quorvanta
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// The local control API: on or off, its port, and the token programs must send. Every change
// takes effect at once.
Page {
    id: page

    property int routeId

    RemoteControlScreenState {
        id: screen
        onMessage: text => brief.show(text)
    }

    header: AppHeader {
        title: Localizations.current.remoteControl
    }

    ScrollView {
        objectName: "content"
        anchors.fill: parent
        contentWidth: availableWidth

        ColumnLayout {
            width: Math.min(parent.width - 32, 640)
            x: (parent.width - width) / 2
            spacing: 8

            Label {
                objectName: "unavailable"
                visible: !screen.available
                text: Localizations.current.remoteControlUnavailable
                wrapMode: Text.Wrap
                Layout.fillWidth: true
                Layout.topMargin: 16
            }

            RowLayout {
                visible: screen.available
                spacing: 16
                Layout.fillWidth: true
                Layout.topMargin: 16
                ColumnLayout {
                    spacing: 2
                    Layout.fillWidth: true
                    Label {
                        text: Localizations.current.remoteControlEnable
                        font.pixelSize: 16
                    }
                    Label {
                        text: Localizations.current.remoteControlEnableHint
                        opacity: 0.7
                        wrapMode: Text.Wrap
                        Layout.fillWidth: true
                    }
                }
                Switch {
                    objectName: "enableSwitch"
                    checked: screen.enabled
                    Accessible.name: Localizations.current.remoteControlEnable
                    onToggled: screen.setEnabled(checked)
                }
            }

            Label {
                objectName: "status"
                visible: screen.available
                // The system's reason for a failed start is shown as it is, never as markup.
                textFormat: Text.PlainText
                text: screen.statusText
                color: screen.statusIsError ? Material.color(Material.Red) : Material.foreground
                font.bold: screen.statusIsError
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }

            MenuSeparator {
                visible: screen.available
                Layout.fillWidth: true
            }

            Label {
                visible: screen.available
                text: Localizations.current.remoteControlPort
                font.pixelSize: 14
                font.bold: true
                Layout.topMargin: 8
            }
            RowLayout {
                visible: screen.available
                spacing: 12
                Layout.fillWidth: true
                TextField {
                    id: portField
                    objectName: "portField"
                    text: screen.port
                    placeholderText: Localizations.current.remoteControlPort
                    inputMethodHints: Qt.ImhDigitsOnly
                    validator: IntValidator { bottom: 0; top: 99999 }
                    Accessible.name: Localizations.current.remoteControlPort
                    Layout.preferredWidth: 160
                    onAccepted: screen.applyPort(text)
                    Connections {
                        target: screen
                        // A port the server took shows as the server has it.
                        function onChanged() {
                            if (!portField.activeFocus && screen.portError.length === 0)
                                portField.text = screen.port
                        }
                    }
                }
                OutlinedButton {
                    objectName: "applyPortButton"
                    text: Localizations.current.remoteControlApplyPort
                    onClicked: screen.applyPort(portField.text)
                }
                Item {
                    Layout.fillWidth: true
                }
            }
            Label {
                objectName: "portError"
                visible: screen.available && text.length > 0
                text: screen.portError
                color: Material.color(Material.Red)
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }

            Label {
                visible: screen.available
                text: Localizations.current.remoteControlToken
                font.pixelSize: 14
                font.bold: true
                Layout.topMargin: 8
            }
            TextField {
                objectName: "tokenField"
                visible: screen.available
                readOnly: true
                selectByMouse: true
                text: screen.token
                font.family: "monospace"
                Accessible.name: Localizations.current.remoteControlToken
                Layout.fillWidth: true
            }
            RowLayout {
                visible: screen.available
                spacing: 12
                OutlinedButton {
                    objectName: "copyTokenButton"
                    text: Localizations.current.remoteControlCopyToken
                    onClicked: screen.copyToken()
                }
                OutlinedButton {
                    objectName: "renewTokenButton"
                    text: Localizations.current.remoteControlRenewToken
                    onClicked: screen.renewToken()
                }
            }
            Label {
                objectName: "note"
                visible: screen.available
                text: Localizations.current.remoteControlNote
                textFormat: Text.PlainText
                font.pixelSize: 12
                opacity: 0.7
                wrapMode: Text.Wrap
                Layout.fillWidth: true
                Layout.topMargin: 8
                Layout.bottomMargin: 16
            }
        }
    }

    BriefMessage {
        id: brief
        objectName: "briefMessage"
    }
}
