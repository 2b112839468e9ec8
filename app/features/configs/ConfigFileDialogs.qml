import QtQuick
import Quorvanta
import QtQuick.Dialogs

// The system's file dialogs of the home screen, for exporting and importing configurations. Kept
// in a file of its own that the home screen loads when a dialog is first asked for: the dialogs'
// module is not needed for the program's first window.
Item {
    id: dialogs

    // The home screen's state (ConfigListScreen).
    required property var screen

    function askExport(configId) {
        exportFileDialog.configId = configId
        exportFileDialog.currentFolder = screen.documentsFolder
        exportFileDialog.selectedFile = screen.documentsFolder + "/" + screen.exportFileName(configId)
        exportFileDialog.open()
    }
    function askImport() {
        importFileDialog.currentFolder = screen.documentsFolder
        importFileDialog.open()
    }

    FileDialog {
        id: exportFileDialog

        property string configId

        objectName: "exportFileDialog"
        fileMode: FileDialog.SaveFile
        defaultSuffix: "json"
        nameFilters: [Localizations.current.configFileFilter, Localizations.current.allFilesFilter]
        onAccepted: dialogs.screen.exportConfigs(selectedFile, configId)
    }

    FileDialog {
        id: importFileDialog

        objectName: "importFileDialog"
        fileMode: FileDialog.OpenFile
        nameFilters: [Localizations.current.configFileFilter, Localizations.current.allFilesFilter]
        onAccepted: dialogs.screen.prepareImport(selectedFile)
    }
}
