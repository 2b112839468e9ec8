import QtQuick
import Quorvanta
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Controls.impl
import QtQuick.Layouts

// Sends the timer into a meeting as a participant of its own, and takes it out again.
Page {
    id: page

    property int routeId
    property alias screen: screen

    MeetingJoinScreenState {
        id: screen
    }

    readonly property bool editable: !screen.joined && !screen.busy

    function join() {
        screen.join(codeField.text, passcodeField.text, nameField.text)
    }

    header: AppHeader {
        title: Localizations.current.joinMeeting
    }

    // The code field has the keyboard focus whenever the screen is shown.
    StackView.onActivated: codeField.forceActiveFocus()

    // A label above a text field, with a help text under it.
    component Field: ColumnLayout {
        id: field

        property string label
        property string help
        property int helpLines: 2
        property string inputName
        property alias input: input
        property alias text: input.text
        property alias placeholder: input.placeholderText
        property alias maximumLength: input.maximumLength

        signal accepted
        signal edited

        spacing: 2
        Layout.fillWidth: true

        Label {
            text: field.label
            elide: Text.ElideRight
            Layout.fillWidth: true
        }
        TextField {
            id: input

            objectName: field.inputName
            enabled: page.editable
            selectByMouse: true
            onAccepted: field.accepted()
            onTextEdited: field.edited()
            Accessible.name: field.label
            Layout.fillWidth: true
        }
        Label {
            visible: field.help.length > 0
            text: field.help
            font.pixelSize: 12
            opacity: 0.7
            wrapMode: Text.Wrap
            maximumLineCount: field.helpLines
            elide: Text.ElideRight
            Layout.fillWidth: true
        }
    }

    ScrollView {
        id: scroll

        anchors.fill: parent
        contentWidth: availableWidth

        ColumnLayout {
            width: Math.min(scroll.availableWidth - 32, 560)
            x: (scroll.availableWidth - width) / 2
            spacing: 16

            Label {
                objectName: "intro"
                text: Localizations.current.meetingIntro
                wrapMode: Text.Wrap
                Layout.fillWidth: true
                Layout.topMargin: 16
            }

            Field {
                id: code

                objectName: "codeField"
                label: Localizations.current.meetingCodeLabel
                help: Localizations.current.meetingCodeHelp
                inputName: "codeInput"
                placeholder: "abc-defg-hij"
                onAccepted: {
                    if (page.editable)
                        page.join()
                }
            }

            Field {
                id: name

                objectName: "nameField"
                label: Localizations.current.meetingNameLabel
                help: Localizations.current.meetingNameHelp
                helpLines: 3
                inputName: "nameInput"
                placeholder: "quorvanta"
                maximumLength: 30
                onEdited: screen.saveName(text)
                Component.onCompleted: text = screen.storedName

                Label {
                    objectName: "nameCounter"
                    text: name.text.length + " / " + name.maximumLength
                    font.pixelSize: 12
                    opacity: 0.7
                    Layout.alignment: Qt.AlignRight
                }
            }

            Field {
                id: passcode

                objectName: "passcodeField"
                label: Localizations.current.meetingPasscodeLabel
                inputName: "passcodeInput"
            }

            // The last error, until the next try.
            Rectangle {
                id: errorBox

                objectName: "errorBox"
                visible: screen.errorText.length > 0
                radius: 8
                color: Qt.rgba(errorColor.r, errorColor.g, errorColor.b, 0.12)
                implicitHeight: errorRow.implicitHeight + 24
                Layout.fillWidth: true

                readonly property color errorColor: Material.color(Material.Red)

                RowLayout {
                    id: errorRow

                    anchors.fill: parent
                    anchors.margins: 12
                    spacing: 12
                    IconImage {
                        source: "icons/error.svg"
                        sourceSize.width: 24
                        sourceSize.height: 24
                        color: errorBox.errorColor
                        Layout.alignment: Qt.AlignTop
                    }
                    Label {
                        objectName: "errorText"
                        // Addresses and system messages are shown as they are, never as markup.
                        textFormat: Text.PlainText
                        text: screen.errorText
                        wrapMode: Text.Wrap
                        Layout.fillWidth: true
                    }
                }
            }

            Frame {
                objectName: "joinedCard"
                visible: screen.joined
                Layout.fillWidth: true

                RowLayout {
                    anchors.fill: parent
                    spacing: 12
                    IconImage {
                        source: "icons/check.svg"
                        sourceSize.width: 28
                        sourceSize.height: 28
                        color: Material.color(Material.Green)
                        Layout.alignment: Qt.AlignTop
                    }
                    ColumnLayout {
                        spacing: 4
                        Layout.fillWidth: true
                        Label {
                            objectName: "joinedTitle"
                            text: Localizations.current.meetingJoinedTitle
                            font.pixelSize: 16
                            font.bold: true
                            Layout.fillWidth: true
                        }
                        Label {
                            objectName: "joinedAddress"
                            textFormat: Text.PlainText
                            text: screen.joinedAddress
                            wrapMode: Text.WrapAnywhere
                            opacity: 0.8
                            Layout.fillWidth: true
                        }
                    }
                }
            }

            OutlinedButton {
                objectName: "leaveButton"
                visible: screen.joined
                text: Localizations.current.meetingLeave
                icon.source: "icons/leave.svg"
                onClicked: screen.leave()
                Layout.fillWidth: true
            }

            Button {
                objectName: "joinButton"
                visible: !screen.joined
                enabled: !screen.busy
                highlighted: true
                text: Localizations.current.meetingJoin
                icon.source: "../../shell/icons/videocam.svg"
                onClicked: page.join()
                Layout.fillWidth: true
            }

            ColumnLayout {
                objectName: "firstTimeNotes"
                spacing: 4
                Layout.fillWidth: true
                Layout.bottomMargin: 24

                Label {
                    text: Localizations.current.meetingFirstTimeHeading
                    font.pixelSize: 14
                    font.bold: true
                    Layout.fillWidth: true
                }
                Repeater {
                    model: screen.firstTimeNotes
                    delegate: Label {
                        required property string modelData
                        required property int index

                        objectName: "note_" + index
                        text: "・" + modelData
                        textFormat: Text.PlainText
                        font.pixelSize: 12
                        wrapMode: Text.Wrap
                        Layout.fillWidth: true
                    }
                }
            }
        }
    }

    property alias codeField: code.input
    property alias nameField: name.input
    property alias passcodeField: passcode.input
}
