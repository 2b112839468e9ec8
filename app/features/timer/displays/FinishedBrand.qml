import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

// The application icon above the product name.
Column {
    spacing: 16

    Image {
        anchors.horizontalCenter: parent.horizontalCenter
        source: "qrc:/assets/icon/icon.png"
        width: 112
        height: 112
        sourceSize.width: 224
        sourceSize.height: 224
        fillMode: Image.PreserveAspectFit
        smooth: true
    }
    Label {
        anchors.horizontalCenter: parent.horizontalCenter
        text: "quorvanta"
        font.pixelSize: 22
        font.bold: true
        font.letterSpacing: 0.5
    }
}
