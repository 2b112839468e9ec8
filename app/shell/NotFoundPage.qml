import QtQuick
import Quorvanta
import QtQuick.Controls
import QtQuick.Layouts

// Shown for a location that matches no route.
Page {
    id: page

    property int routeId
    property string location

    header: AppHeader {
        title: Localizations.current.notFoundTitle
    }

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 480)
        spacing: 16

        Label {
            text: Localizations.current.notFoundMessage(page.location)
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            Layout.fillWidth: true
        }
        Button {
            objectName: "homeButton"
            text: Localizations.current.notFoundBack
            highlighted: true
            Layout.alignment: Qt.AlignHCenter
            onClicked: Router.go("/")
        }
    }
}
