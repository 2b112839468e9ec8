import QtQuick
import Quorvanta
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// Creates or edits one configuration.
Page {
    id: page

    property int routeId
    property string configId
    property alias screen: screen

    ConfigEditScreenState {
        id: screen
        configId: page.configId
    }

    header: AppHeader {
        title: screen.title
    }

    component Field: LabeledField {
        required property int field

        Layout.fillWidth: true
        // Filled from the state once the form is complete (the state has loaded the edited
        // configuration by then), then kept in step through the signals below.
        Component.onCompleted: {
            text = screen.text(field)
            errorText = screen.errorText(field)
        }
        onEdited: (text) => screen.setText(field, text)
        onTouched: screen.touch(field)
        onAccepted: input.nextItemInFocusChain().forceActiveFocus()

        Connections {
            target: screen
            function onTextsChanged() {
                if (input.text !== screen.text(field))
                    input.text = screen.text(field)
            }
            function onErrorsChanged() {
                errorText = screen.errorText(field)
            }
        }
    }

    ScrollView {
        id: scroll

        anchors.fill: parent
        contentWidth: availableWidth

        ColumnLayout {
            width: Math.min(scroll.availableWidth - 48, 640)
            x: (scroll.availableWidth - width) / 2
            spacing: 16

            Item {
                implicitHeight: 8
            }
            Field {
                objectName: "nameField"
                field: ConfigEditScreenState.Name
                label: Localizations.current.configName
                input.focus: true
            }
            Field {
                objectName: "tablesField"
                field: ConfigEditScreenState.Tables
                label: Localizations.current.numberOfTables
                number: true
            }
            Field {
                objectName: "appealField"
                field: ConfigEditScreenState.AppealTime
                label: Localizations.current.appealTime
                number: true
            }
            Label {
                text: Localizations.current.questionModeHeading
                font.pixelSize: 16
                font.weight: Font.Medium
            }
            Flow {
                spacing: 8
                Layout.fillWidth: true
                Repeater {
                    // The model stays put when the language changes; only the labels follow.
                    model: ["individual", "shared", "none"]
                    delegate: Button {
                        required property string modelData
                        required property int index

                        objectName: "chip_" + modelData
                        text: [Localizations.current.modeIndividual,
                            Localizations.current.modeShared,
                            Localizations.current.modeNone][index]
                        highlighted: screen.questionMode === index
                        flat: !highlighted
                        Accessible.checkable: true
                        Accessible.checked: highlighted
                        onClicked: screen.questionMode = index
                    }
                }
            }
            Field {
                objectName: "questionersField"
                visible: screen.questionMode === 0
                field: ConfigEditScreenState.Questioners
                label: Localizations.current.numberOfQuestioners
                number: true
            }
            Field {
                objectName: "perQuestionerField"
                visible: screen.questionMode === 0
                field: ConfigEditScreenState.TimePerQuestioner
                label: Localizations.current.timePerQuestioner
                number: true
            }
            Field {
                objectName: "betweenQuestionersField"
                visible: screen.questionMode === 0
                field: ConfigEditScreenState.BetweenQuestioners
                label: Localizations.current.betweenQuestioners
                number: true
            }
            Field {
                objectName: "sharedField"
                visible: screen.questionMode === 1
                field: ConfigEditScreenState.SharedQuestionTime
                label: Localizations.current.sharedQuestionTime
                number: true
            }
            Field {
                objectName: "betweenSpeakersField"
                field: ConfigEditScreenState.BetweenSpeakers
                label: Localizations.current.betweenSpeakers
                number: true
                // The last field: Enter saves.
                onAccepted: screen.save()
            }
            MenuSeparator {
                Layout.fillWidth: true
            }
            RowLayout {
                spacing: 16
                Layout.fillWidth: true
                ColumnLayout {
                    spacing: 2
                    Layout.fillWidth: true
                    Label {
                        text: Localizations.current.recordAudio
                        font.pixelSize: 16
                    }
                    Label {
                        text: Localizations.current.recordAudioDescription
                        opacity: 0.7
                        wrapMode: Text.Wrap
                        Layout.fillWidth: true
                    }
                }
                Switch {
                    objectName: "recordingSwitch"
                    checked: screen.recordingEnabled
                    Accessible.name: Localizations.current.recordAudio
                    onToggled: screen.recordingEnabled = checked
                }
            }
            Label {
                objectName: "recordingNotice"
                visible: screen.recordingEnabled
                text: Localizations.current.recordingNotice
                color: Material.color(Material.Red)
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            Button {
                objectName: "saveButton"
                text: Localizations.current.save
                highlighted: true
                Layout.fillWidth: true
                onClicked: screen.save()
            }
            Item {
                implicitHeight: 16
            }
        }
    }
}
