import QtQuick
import Quorvanta
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Controls.impl
import QtQuick.Layouts

// The notice of a newer version at the top of the home screen; it takes no room while it has
// nothing to show. The version and the notes come from the network, so they are shown as plain
// text and cut to a few lines.
Pane {
    id: banner

    readonly property bool dark: Material.theme === Material.Dark

    objectName: "updateBanner"
    visible: bannerState.shown
    padding: 12
    leftPadding: 16
    Material.elevation: 0
    // The seed colour's secondary container and the text colour that goes on it.
    Material.foreground: dark ? "#E8DEF8" : "#1D192B"
    background: Rectangle {
        color: banner.dark ? "#4A4458" : "#E8DEF8"
    }

    UpdateBannerState {
        id: bannerState
    }

    contentItem: RowLayout {
        spacing: 12

        IconImage {
            source: "icons/update.svg"
            color: banner.Material.foreground
            sourceSize.width: 24
            sourceSize.height: 24
            Layout.alignment: Qt.AlignVCenter
        }
        ColumnLayout {
            spacing: 2
            Layout.fillWidth: true

            Label {
                objectName: "updateTitle"
                text: Localizations.current.updateAvailable(bannerState.version)
                textFormat: Text.PlainText
                font.pixelSize: 16
                font.weight: Font.Medium
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
            Label {
                objectName: "updateNotes"
                visible: bannerState.notes.length > 0
                text: bannerState.notes
                textFormat: Text.PlainText
                font.pixelSize: 13
                opacity: 0.85
                wrapMode: Text.Wrap
                maximumLineCount: 3
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
        }
        Button {
            objectName: "updateOpenButton"
            text: Localizations.current.updateOpen
            highlighted: true
            onClicked: bannerState.open()
            Layout.alignment: Qt.AlignVCenter
        }
        IconButton {
            objectName: "updateCloseButton"
            iconSource: "../../shell/icons/close.svg"
            tip: Localizations.current.updateClose
            onClicked: bannerState.dismiss()
            Layout.alignment: Qt.AlignVCenter
        }
    }

    BriefMessage {
        id: openFailedMessage

        objectName: "openFailedMessage"
    }

    Connections {
        target: bannerState

        function onOpenFailed() {
            openFailedMessage.show(Localizations.current.couldNotOpenBrowser)
        }
    }
}
