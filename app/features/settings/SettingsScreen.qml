import QtQuick
import Quorvanta
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Controls.impl
import QtQuick.Layouts
import QtQml.Models

// The way to the language choice, the cue sound output, the recordings and the session reports.
Page {
    id: page

    property int routeId

    SettingsScreenState {
        id: screen
    }

    header: AppHeader {
        title: Localizations.current.settingsTitle
    }

    component Entry: ItemDelegate {
        id: entry

        property string title
        property string subtitle
        property string trailing
        property url leadingIcon

        width: ListView.view ? ListView.view.width : implicitWidth
        Accessible.name: title
        contentItem: RowLayout {
            spacing: 16
            IconImage {
                visible: String(entry.leadingIcon).length > 0
                source: entry.leadingIcon
                sourceSize.width: 24
                sourceSize.height: 24
                color: entry.Material.foreground
                Layout.preferredWidth: 24
                Layout.preferredHeight: 24
            }
            ColumnLayout {
                spacing: 2
                Layout.fillWidth: true
                Label {
                    text: entry.title
                    font.pixelSize: 16
                    Layout.fillWidth: true
                }
                Label {
                    visible: entry.subtitle.length > 0
                    text: entry.subtitle
                    opacity: 0.7
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
            }
            Label {
                objectName: "trailing"
                visible: entry.trailing.length > 0
                text: entry.trailing
                opacity: 0.7
            }
            IconImage {
                source: "../../shell/icons/chevron.svg"
                sourceSize.width: 24
                sourceSize.height: 24
                color: entry.Material.foreground
                opacity: 0.7
            }
        }
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: entry.Material.dividerColor
        }
    }

    ListView {
        anchors.fill: parent
        model: ObjectModel {
            Entry {
                objectName: "languageEntry"
                title: Localizations.current.settingsLanguage
                trailing: screen.languageLabel
                onClicked: screen.openLanguage()
            }
            Entry {
                objectName: "cueOutputEntry"
                leadingIcon: "../../shell/icons/speaker.svg"
                title: Localizations.current.cueSoundOutput
                subtitle: Localizations.current.cueSoundOutputHint
                onClicked: screen.openCueOutput()
            }
            Entry {
                objectName: "recordingsEntry"
                title: Localizations.current.recordings
                onClicked: screen.openRecordings()
            }
            Entry {
                objectName: "sessionReportsEntry"
                title: Localizations.current.sessionReports
                subtitle: Localizations.current.sessionReportsHint
                onClicked: screen.openSessionReports()
            }
            Entry {
                objectName: "globalShortcutsEntry"
                title: Localizations.current.globalShortcuts
                subtitle: Localizations.current.globalShortcutsHint
                onClicked: Router.push("/shortcuts")
            }
            Entry {
                objectName: "remoteControlEntry"
                title: Localizations.current.remoteControl
                subtitle: screen.remoteControlHint
                onClicked: screen.openRemoteControl()
            }
        }
    }
}
