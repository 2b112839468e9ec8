import QtQuick
import Quorvanta
import QtQuick.Controls
import QtQuick.Controls.Material

// Asks before a session report is deleted; accepted() carries on with `file`.
Dialog {
    id: dialog

    property string file
    property string reportName

    function ask(path, name) {
        file = path
        reportName = name
        open()
    }

    objectName: "deleteDialog"
    anchors.centerIn: Overlay.overlay
    modal: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    title: Localizations.current.deleteReportTitle

    contentItem: Label {
        objectName: "deleteMessage"
        text: Localizations.current.deleteReportMessage(dialog.reportName)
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
}
