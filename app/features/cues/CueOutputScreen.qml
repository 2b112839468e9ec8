import QtQuick
import Quorvanta
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Controls.impl
import QtQuick.Layouts

// Where the cue sounds go: the own speakers, nowhere, or also a chosen device. Every pick is
// stored at once; the next timer screen uses it.
Page {
    id: page

    property int routeId

    CueOutputScreenState {
        id: screen
    }

    header: AppHeader {
        title: Localizations.current.cueSoundOutput
    }

    // One radio row; checked follows the screen's state, a click only reports the pick.
    component ChoiceRow: ItemDelegate {
        id: row

        property string value
        property string title
        property string subtitle
        readonly property bool selected: screen.selectedValue === value

        Layout.fillWidth: true
        Accessible.role: Accessible.RadioButton
        Accessible.name: title
        Accessible.checked: selected
        onClicked: screen.choose(value)
        contentItem: RowLayout {
            spacing: 12
            RadioButton {
                objectName: "radio"
                checkable: false
                checked: row.selected
                focusPolicy: Qt.NoFocus
                onClicked: row.clicked()
                padding: 0
            }
            ColumnLayout {
                spacing: 2
                Layout.fillWidth: true
                // Device names come from the sound server or the driver: shown as they are,
                // never as markup (which could fetch an address or break the layout).
                Label {
                    objectName: "title"
                    textFormat: Text.PlainText
                    text: row.title
                    font.pixelSize: 16
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
                Label {
                    objectName: "subtitle"
                    visible: row.subtitle.length > 0
                    textFormat: Text.PlainText
                    text: row.subtitle
                    opacity: 0.7
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
            }
        }
    }

    // The explanation of what the meeting hears and what it takes.
    component VirtualAudioNote: Label {
        text: Localizations.current.cueOutputNoteSpoken + "\n"
            + Localizations.current.cueOutputNoteVirtualDevice
        font.pixelSize: 12
        opacity: 0.7
        wrapMode: Text.Wrap
    }

    BusyIndicator {
        objectName: "loadingIndicator"
        anchors.centerIn: parent
        visible: screen.loading
        running: visible
    }

    ScrollView {
        objectName: "content"
        anchors.fill: parent
        visible: !screen.loading
        contentWidth: availableWidth

        ColumnLayout {
            width: Math.min(parent.width - 32, 640)
            x: (parent.width - width) / 2
            spacing: 4

            Label {
                objectName: "intro"
                text: Localizations.current.cueOutputIntro
                wrapMode: Text.Wrap
                Layout.fillWidth: true
                Layout.topMargin: 16
                Layout.bottomMargin: 8
            }
            ChoiceRow {
                objectName: "choice_default"
                value: "default"
                title: Localizations.current.cueOutputMySpeakers
                subtitle: Localizations.current.cueOutputMySpeakersSubtitle
            }
            ChoiceRow {
                objectName: "choice_silent"
                value: "silent"
                title: Localizations.current.cueOutputNoSound
                subtitle: Localizations.current.cueOutputNoSoundSubtitle
            }
            MenuSeparator {
                Layout.fillWidth: true
            }
            Label {
                objectName: "deviceHeading"
                text: Localizations.current.cueOutputPickDevice
                font.pixelSize: 14
                font.bold: true
                wrapMode: Text.Wrap
                Layout.fillWidth: true
                Layout.topMargin: 8
            }
            Repeater {
                objectName: "devices"
                model: screen.outputs
                delegate: ChoiceRow {
                    required property string deviceId
                    required property string name
                    required property bool isDefault
                    required property int index

                    objectName: "device_" + index
                    value: deviceId
                    title: name
                    subtitle: isDefault ? Localizations.current.cueOutputDefaultDevice : ""
                }
            }
            Label {
                objectName: "deviceGone"
                visible: screen.chosenDeviceMissing
                text: Localizations.current.cableGone
                color: Material.color(Material.Red)
                wrapMode: Text.Wrap
                Layout.fillWidth: true
                Layout.topMargin: 8
            }
            // On Linux: a virtual cable and a microphone that hears it, made in one step.
            ColumnLayout {
                objectName: "cableSection"
                visible: screen.virtualCableAvailable
                spacing: 4
                Layout.fillWidth: true
                Layout.topMargin: 12

                Label {
                    text: Localizations.current.cableHeading
                    font.pixelSize: 14
                    font.bold: true
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
                Label {
                    objectName: "cableExplanation"
                    text: Localizations.current.cableExplanation
                    font.pixelSize: 12
                    opacity: 0.7
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
                OutlinedButton {
                    objectName: "cableButton"
                    text: screen.chosenDeviceMissing && screen.chosenDeviceIsCable
                          ? Localizations.current.cableCreateAgain
                          : Localizations.current.cableSetUp
                    enabled: !screen.settingUpCable
                    onClicked: screen.setUpVirtualCable()
                }
                Label {
                    objectName: "cableMessage"
                    visible: text.length > 0
                    // The sound server's reason is shown as it is, never as markup.
                    textFormat: Text.PlainText
                    text: screen.cableMessage
                    color: screen.cableFailed ? Material.color(Material.Red) : Material.foreground
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
            }
            OutlinedButton {
                objectName: "testButton"
                text: Localizations.current.cueOutputTestSound
                icon.source: "../../shell/icons/speaker.svg"
                enabled: screen.testEnabled
                onClicked: screen.playTest()
                Layout.topMargin: 12
            }
            VirtualAudioNote {
                objectName: "note"
                Layout.fillWidth: true
                Layout.topMargin: 12
                Layout.bottomMargin: 24
            }
        }
    }
}
