pragma Singleton
import QtQuick

// Colours shared by every screen.
QtObject {
    readonly property color seed: "#6650A4"
}
