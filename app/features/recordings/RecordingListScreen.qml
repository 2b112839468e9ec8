import QtQuick
import Quorvanta
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// The recorded sessions, newest first: play a track, show an item's files in the file manager,
// delete an item after asking. Names come from disk and are shown as plain text.
Page {
    id: page

    property int routeId
    property alias screen: screen

    RecordingListScreenState {
        id: screen
        onMessage: text => brief.show(text)
    }

    header: AppHeader {
        title: Localizations.current.recordings
    }

    // One playable track: its button, an optional label in a fixed-width box, its size.
    component TrackLine: RowLayout {
        id: track

        property string label
        property string sizeText
        property string path
        readonly property bool playing: path.length > 0 && screen.playingPath === path

        spacing: 8
        IconButton {
            objectName: "playButton"
            iconSource: track.playing ? "icons/stop.svg" : "../../shell/icons/play.svg"
            icon.color: track.Material.accent
            tip: track.playing ? Localizations.current.recordingStop
                               : Localizations.current.recordingPlay
            onClicked: screen.togglePlay(track.path)
        }
        Label {
            objectName: "trackLabel"
            visible: track.label.length > 0
            text: track.label
            textFormat: Text.PlainText
            font.pixelSize: 12
            elide: Text.ElideRight
            Layout.preferredWidth: 132
        }
        Label {
            objectName: "trackSize"
            text: track.sizeText
            textFormat: Text.PlainText
            font.pixelSize: 12
            opacity: 0.8
        }
    }

    component FolderNote: Label {
        text: Localizations.current.recordingsFolderNote(screen.rootFolder)
        textFormat: Text.PlainText
        font.pixelSize: 12
        opacity: 0.6
        wrapMode: Text.WrapAnywhere
    }

    ColumnLayout {
        objectName: "emptyState"
        visible: screen.empty
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 560)
        spacing: 12

        Label {
            objectName: "emptyText"
            text: Localizations.current.noRecordings
            textFormat: Text.PlainText
            opacity: 0.6
            horizontalAlignment: Text.AlignHCenter
            Layout.fillWidth: true
        }
        FolderNote {
            horizontalAlignment: Text.AlignHCenter
            Layout.fillWidth: true
        }
    }

    ListView {
        id: list

        objectName: "recordingList"
        anchors.fill: parent
        visible: !screen.empty
        model: screen.items
        clip: true
        bottomMargin: 16

        header: FolderNote {
            width: list.width - 32
            x: 16
            topPadding: 12
            bottomPadding: 4
        }

        delegate: ColumnLayout {
            id: entry

            required property int index
            required property string sessionName
            required property int sessionItemCount
            required property bool firstOfSession
            required property string name
            required property string file
            required property string sizeText
            required property string remoteFile
            required property string remoteSizeText
            required property bool twoTrack
            required property string presenter

            objectName: "item_" + index
            width: ListView.view.width
            spacing: 0

            Label {
                objectName: "sessionHeading"
                visible: entry.firstOfSession
                text: Localizations.current.recordingSessionHeading(entry.sessionName,
                                                                      entry.sessionItemCount)
                textFormat: Text.PlainText
                color: entry.Material.accent
                font.bold: true
                elide: Text.ElideRight
                topPadding: 16
                bottomPadding: 4
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
            }
            RowLayout {
                spacing: 4
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 8

                ColumnLayout {
                    spacing: 2
                    Layout.fillWidth: true
                    // The presenter the session's index names, beside the file it was recorded in.
                    Label {
                        objectName: "itemPresenter"
                        visible: entry.presenter.length > 0
                        text: entry.presenter
                        textFormat: Text.PlainText
                        font.pixelSize: 16
                        font.weight: Font.Medium
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        Layout.fillWidth: true
                    }
                    Label {
                        objectName: "itemName"
                        text: entry.name
                        textFormat: Text.PlainText
                        font.pixelSize: 16
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        Layout.fillWidth: true
                    }
                    Label {
                        objectName: "itemSubtitle"
                        visible: entry.twoTrack
                        text: Localizations.current.recordingTwoTracks
                        textFormat: Text.PlainText
                        opacity: 0.7
                        Layout.fillWidth: true
                    }
                }
                IconButton {
                    objectName: "shareButton"
                    iconSource: screen.sharesWithSheet ? "icons/share.svg"
                                                       : "../../shell/icons/folder.svg"
                    tip: screen.sharesWithSheet ? Localizations.current.shareTooltip
                                                : Localizations.current.showInFolder
                    onClicked: screen.share(entry.index)
                }
                IconButton {
                    objectName: "deleteButton"
                    iconSource: "../../shell/icons/delete.svg"
                    tip: Localizations.current.deleteTooltip
                    onClicked: deleteDialog.ask(entry.file, entry.name)
                }
            }
            TrackLine {
                objectName: "mainTrack"
                label: entry.twoTrack ? Localizations.current.recordingYourMic : ""
                sizeText: entry.sizeText
                path: entry.file
                Layout.leftMargin: 8
            }
            TrackLine {
                objectName: "remoteTrack"
                visible: entry.twoTrack
                label: Localizations.current.recordingMeetingAudio
                sizeText: entry.remoteSizeText
                path: entry.remoteFile
                Layout.leftMargin: 8
            }
            Rectangle {
                height: 1
                color: entry.Material.dividerColor
                Layout.fillWidth: true
                Layout.topMargin: 4
            }
        }

        ScrollBar.vertical: ScrollBar {}
    }

    Dialog {
        id: deleteDialog

        property string file
        property string itemName

        function ask(path, name) {
            file = path
            itemName = name
            open()
        }

        objectName: "deleteDialog"
        anchors.centerIn: Overlay.overlay
        width: Math.min(page.width - 48, 460)
        modal: true
        // Tapping outside closes it without an answer.
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        title: Localizations.current.deleteRecordingTitle

        contentItem: Label {
            objectName: "deleteMessage"
            text: Localizations.current.deleteRecordingMessage(deleteDialog.itemName)
            textFormat: Text.PlainText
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

        onAccepted: screen.deleteItem(file)
    }

    BriefMessage {
        id: brief
        objectName: "briefMessage"
    }
}
