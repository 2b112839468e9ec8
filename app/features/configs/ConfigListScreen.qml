import QtQuick
import Quorvanta
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// The home screen: the saved configurations, and the way to everything else.
Page {
    id: page

    property int routeId
    property alias screen: screen

    ConfigListScreenState {
        id: screen

        onMessage: text => brief.show(text)
        onImportReady: importPreview.open()
    }

    header: AppHeader {
        title: "quorvanta"

        IconButton {
            objectName: "meetingButton"
            iconSource: "../../shell/icons/videocam.svg"
            tip: Localizations.current.joinMeeting
            onClicked: screen.openMeeting()
        }
        IconButton {
            objectName: "settingsButton"
            iconSource: "icons/gear.svg"
            tip: Localizations.current.settingsTitle
            onClicked: screen.openSettings()
        }
        IconButton {
            id: moreButton

            objectName: "moreButton"
            iconSource: "icons/more.svg"
            tip: Localizations.current.moreActions
            onClicked: moreMenu.open()

            Menu {
                id: moreMenu

                objectName: "moreMenu"
                // Opens leftwards from the button at the window's right edge, wide enough for
                // its longest item.
                width: 320
                x: moreButton.width - width
                y: moreButton.height

                MenuItem {
                    objectName: "importMenuItem"
                    text: Localizations.current.importConfigs
                    onTriggered: fileDialogs.askImport()
                }
                MenuItem {
                    objectName: "exportAllMenuItem"
                    text: Localizations.current.exportAllConfigs
                    enabled: !screen.empty
                    onTriggered: fileDialogs.askExport("")
                }
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // The update notice takes its place here and no room while it has nothing to say.
        UpdateBanner {
            id: updateBanner
            Layout.fillWidth: true
        }

        ListView {
            id: list

            objectName: "configList"
            visible: !screen.empty
            model: screen.model
            spacing: 8
            clip: true
            topMargin: 8
            bottomMargin: 88
            leftMargin: 16
            rightMargin: 16
            Layout.fillWidth: true
            Layout.fillHeight: true

            delegate: ConfigCard {
                width: ListView.view.width - 32
                onOpenRequested: screen.openTimer(configId)
                onEditRequested: screen.edit(configId)
                onDeleteRequested: deleteDialog.ask(configId, name)
                onExportRequested: fileDialogs.askExport(configId)
            }
            ScrollBar.vertical: ScrollBar {}
        }

        Label {
            objectName: "emptyText"
            visible: screen.empty
            text: Localizations.current.noConfigs
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            wrapMode: Text.Wrap
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.margins: 24
        }
    }

    RoundButton {
        objectName: "newButton"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 24
        width: 56
        height: 56
        highlighted: true
        icon.source: "icons/plus.svg"
        display: AbstractButton.IconOnly
        ToolTip.text: Localizations.current.newConfigTooltip
        ToolTip.visible: hovered
        ToolTip.delay: 500
        Accessible.name: Localizations.current.newConfigTooltip
        onClicked: screen.create()
    }

    Dialog {
        id: deleteDialog

        property string configId
        property string configName

        function ask(id, name) {
            configId = id
            configName = name
            open()
        }

        objectName: "deleteDialog"
        anchors.centerIn: Overlay.overlay
        width: Math.min(page.width - 48, 460)
        modal: true
        // Tapping outside closes it without an answer.
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        title: Localizations.current.deleteConfigTitle

        contentItem: Label {
            objectName: "deleteMessage"
            text: Localizations.current.deleteConfigMessage(deleteDialog.configName)
            wrapMode: Text.Wrap
        }

        footer: DialogButtonBox {
            Button {
                objectName: "cancelButton"
                text: Localizations.current.cancel
                flat: true
                // Qt 6.4's type information lacks the button roles, which the controls have.
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole // qmllint disable type
            }
            Button {
                objectName: "confirmDeleteButton"
                text: Localizations.current.deleteAction
                flat: true
                DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole // qmllint disable type
            }
        }

        onAccepted: screen.deleteConfig(configId)
    }

    // The system's file dialogs where the platform has them, loaded when first asked for.
    Loader {
        id: fileDialogs

        function ensure() {
            if (!item)
                setSource(Qt.resolvedUrl("ConfigFileDialogs.qml"), { screen: screen })
            return item
        }
        function askExport(configId) {
            ensure().askExport(configId)
        }
        function askImport() {
            ensure().askImport()
        }
    }

    // What importing the chosen file does, record by record, before anything is stored.
    Dialog {
        id: importPreview

        objectName: "importPreview"
        anchors.centerIn: Overlay.overlay
        width: Math.min(page.width - 48, 560)
        height: Math.min(page.height - 48, implicitHeight)
        modal: true
        closePolicy: Popup.CloseOnEscape
        title: Localizations.current.importTitle

        contentItem: ColumnLayout {
            spacing: 12

            ListView {
                objectName: "importRows"
                model: screen.importRows
                clip: true
                spacing: 6
                implicitHeight: Math.min(contentHeight, 320)
                Layout.fillWidth: true
                Layout.fillHeight: true

                delegate: ColumnLayout {
                    required property var modelData

                    width: ListView.view.width
                    spacing: 0
                    Label {
                        text: modelData.name
                        textFormat: Text.PlainText
                        font.weight: Font.Medium
                        elide: Text.ElideRight
                        Layout.fillWidth: true
                    }
                    Label {
                        visible: text.length > 0
                        text: modelData.status
                        textFormat: Text.PlainText
                        font.pixelSize: 13
                        color: modelData.refused ? Material.color(Material.Red) : Material.foreground
                        opacity: modelData.refused ? 1 : 0.7
                        wrapMode: Text.Wrap
                        Layout.fillWidth: true
                    }
                }
                ScrollBar.vertical: ScrollBar {}
            }
            CheckBox {
                objectName: "replaceClashes"
                visible: screen.importClashes > 0
                checked: screen.importReplaces
                text: Localizations.current.importReplaceClashes(screen.importClashes)
                onToggled: screen.importReplaces = checked
                Layout.fillWidth: true
                contentItem: Label {
                    // The check box's own, which Qt 6.4's type information types as a plain item.
                    leftPadding: parent.indicator.width + parent.spacing // qmllint disable type
                    text: parent.text // qmllint disable type
                    wrapMode: Text.Wrap
                    verticalAlignment: Text.AlignVCenter
                }
            }
            Label {
                objectName: "importNothing"
                visible: screen.importCount === 0
                text: Localizations.current.importNothing
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
        }

        footer: DialogButtonBox {
            Button {
                objectName: "cancelImportButton"
                text: Localizations.current.cancel
                flat: true
                // Qt 6.4's type information lacks the button roles, which the controls have.
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole // qmllint disable type
            }
            Button {
                objectName: "confirmImportButton"
                text: Localizations.current.importAction(screen.importCount)
                enabled: screen.importCount > 0
                flat: true
                onClicked: {
                    importPreview.close()
                    if (screen.importReplaces)
                        replaceDialog.open()
                    else
                        screen.confirmImport()
                }
            }
        }
    }

    // Saved configurations are replaced only after this question.
    Dialog {
        id: replaceDialog

        objectName: "replaceDialog"
        anchors.centerIn: Overlay.overlay
        width: Math.min(page.width - 48, 460)
        modal: true
        closePolicy: Popup.CloseOnEscape
        title: Localizations.current.replaceConfirmTitle

        contentItem: Label {
            text: Localizations.current.replaceConfirmMessage(screen.importClashes)
            wrapMode: Text.Wrap
        }

        footer: DialogButtonBox {
            Button {
                objectName: "cancelReplaceButton"
                text: Localizations.current.cancel
                flat: true
                // Qt 6.4's type information lacks the button roles, which the controls have.
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole // qmllint disable type
            }
            Button {
                objectName: "confirmReplaceButton"
                text: Localizations.current.replaceAction
                flat: true
                DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole // qmllint disable type
            }
        }

        onAccepted: screen.confirmImport()
        onRejected: importPreview.open()
    }

    BriefMessage {
        id: brief

        objectName: "briefMessage"
    }
}
