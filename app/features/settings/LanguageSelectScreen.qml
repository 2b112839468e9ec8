import QtQuick
import Quorvanta
import QtQuick.Controls
import QtQuick.Layouts

// Chooses the interface language; Continue stores it and starts over at the list.
Page {
    id: page

    property int routeId

    LanguageSelectScreenState {
        id: screen
    }

    ScrollView {
        anchors.fill: parent
        contentWidth: availableWidth

        ColumnLayout {
            width: Math.min(parent.width - 48, 360)
            x: (parent.width - width) / 2
            spacing: 12

            Item {
                implicitHeight: Math.max(24, (page.height - 320) / 2)
            }
            Label {
                objectName: "heading"
                text: Localizations.current.selectLanguage
                font.pixelSize: 28
                horizontalAlignment: Text.AlignHCenter
                Layout.fillWidth: true
                Layout.bottomMargin: 12
            }
            Repeater {
                // The model stays put when the language changes; only the labels follow.
                model: ["en", "ja", ""]
                delegate: OutlinedButton {
                    required property string modelData
                    required property int index

                    objectName: "choice_" + (modelData.length > 0 ? modelData : "system")
                    text: [Localizations.current.languageEnglish,
                        Localizations.current.languageJapanese,
                        Localizations.current.systemDefault][index]
                    highlighted: screen.selectedCode === modelData
                    outlined: !highlighted
                    Layout.fillWidth: true
                    onClicked: screen.choose(modelData)
                }
            }
            Button {
                objectName: "continueButton"
                text: Localizations.current.continueLabel
                highlighted: true
                enabled: !screen.busy
                Layout.fillWidth: true
                Layout.topMargin: 12
                onClicked: screen.confirm()
            }
        }
    }
}
