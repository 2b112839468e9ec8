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
    }

    header: AppHeader {
        title: "quorvanta"

        IconButton {
            objectName: "meetingButton"
            iconSource: "../icons/videocam.svg"
            tip: Localizations.current.joinMeeting
            onClicked: screen.openMeeting()
        }
        IconButton {
            objectName: "settingsButton"
            iconSource: "../icons/gear.svg"
            tip: Localizations.current.settingsTitle
            onClicked: screen.openSettings()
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
        icon.source: "../icons/plus.svg"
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
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
            }
            Button {
                objectName: "confirmDeleteButton"
                text: Localizations.current.deleteAction
                flat: true
                DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
            }
        }

        onAccepted: screen.deleteConfig(configId)
    }
}
