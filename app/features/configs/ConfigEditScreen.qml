import QtQuick
import Quorvanta
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Dialogs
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
        id: fieldItem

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
                if (fieldItem.input.text !== screen.text(fieldItem.field))
                    fieldItem.input.text = screen.text(fieldItem.field)
            }
            function onErrorsChanged() {
                fieldItem.errorText = screen.errorText(fieldItem.field)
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
                // With a running order the number of names is the number of tables.
                input.readOnly: screen.presenters.namedCount > 0
                input.opacity: input.readOnly ? 0.6 : 1
            }
            Label {
                objectName: "tablesFollowNames"
                visible: screen.presenters.namedCount > 0
                text: Localizations.current.tablesFollowNames
                opacity: 0.7
                font.pixelSize: 12
                Layout.topMargin: -14
                Layout.fillWidth: true
            }
            Label {
                text: Localizations.current.runningOrderHeading
                font.pixelSize: 16
                font.weight: Font.Medium
            }
            Label {
                text: Localizations.current.runningOrderHint
                opacity: 0.7
                wrapMode: Text.Wrap
                Layout.fillWidth: true
                Layout.topMargin: -12
            }
            Repeater {
                objectName: "presenterRows"
                model: screen.presenters
                delegate: RowLayout {
                    id: row

                    required property int index
                    required property string name

                    objectName: "presenterRow" + index
                    spacing: 4
                    Layout.fillWidth: true

                    Label {
                        text: (row.index + 1) + "."
                        horizontalAlignment: Text.AlignRight
                        Layout.preferredWidth: 36
                    }
                    TextField {
                        objectName: "presenterField"
                        text: row.name
                        selectByMouse: true
                        maximumLength: 60
                        placeholderText: Localizations.current.presenterNameLabel(row.index + 1)
                        Accessible.name: placeholderText
                        Layout.fillWidth: true
                        onTextEdited: screen.presenters.setName(row.index, text)
                    }
                    IconButton {
                        objectName: "moveUpButton"
                        enabled: row.index > 0
                        iconSource: "../../shell/icons/chevron.svg"
                        rotation: -90
                        tip: Localizations.current.movePresenterUp
                        onClicked: screen.presenters.move(row.index, row.index - 1)
                    }
                    IconButton {
                        objectName: "moveDownButton"
                        enabled: row.index < screen.presenters.count - 1
                        iconSource: "../../shell/icons/chevron.svg"
                        rotation: 90
                        tip: Localizations.current.movePresenterDown
                        onClicked: screen.presenters.move(row.index, row.index + 1)
                    }
                    IconButton {
                        objectName: "removePresenterButton"
                        iconSource: "../../shell/icons/delete.svg"
                        tip: Localizations.current.removePresenter
                        onClicked: screen.presenters.remove(row.index)
                    }
                }
            }
            TextArea {
                id: pasteArea

                objectName: "pasteArea"
                placeholderText: Localizations.current.pasteNamesPlaceholder
                Accessible.name: placeholderText
                selectByMouse: true
                wrapMode: TextEdit.Wrap
                Layout.fillWidth: true
                Layout.minimumHeight: 72
            }
            RowLayout {
                spacing: 8
                Layout.fillWidth: true

                Button {
                    objectName: "addPastedButton"
                    text: Localizations.current.addPastedNames
                    enabled: pasteArea.text.trim().length > 0
                    onClicked: {
                        screen.pastePresenters(pasteArea.text)
                        pasteArea.clear()
                    }
                }
                Button {
                    objectName: "importNamesButton"
                    text: Localizations.current.importNamesButton
                    flat: true
                    onClicked: namesFileDialog.open()
                }
                Button {
                    objectName: "addPresenterButton"
                    text: Localizations.current.addPresenter
                    icon.source: "icons/plus.svg"
                    flat: true
                    onClicked: screen.addPresenter()
                }
                Item {
                    Layout.fillWidth: true
                }
                Button {
                    objectName: "clearPresentersButton"
                    visible: screen.presenters.count > 0
                    text: Localizations.current.clearPresenters
                    flat: true
                    onClicked: screen.presenters.clear()
                }
            }
            Label {
                objectName: "namesFileNotice"
                visible: text.length > 0
                text: screen.namesFileNotice
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            Label {
                objectName: "presentersNotice"
                visible: text.length > 0
                text: screen.presentersNotice
                color: Material.color(Material.Red)
                wrapMode: Text.Wrap
                Layout.fillWidth: true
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

    // The system's file dialog where the platform has one.
    FileDialog {
        id: namesFileDialog

        objectName: "namesFileDialog"
        fileMode: FileDialog.OpenFile
        currentFolder: screen.documentsFolder
        nameFilters: [Localizations.current.namesFileFilter, Localizations.current.allFilesFilter]
        onAccepted: screen.importPresenters(selectedFile)
    }
}
