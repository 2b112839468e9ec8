pragma Singleton
import QtQuick

// Colours shared by every screen, taken from the scheme generated from the seed colour; the
// functions give a role's colour in the dark (true) or the light theme.
QtObject {
    readonly property color seed: "#6650A4"

    // Tonal buttons (Pause, Skip): the primary container and the text on it.
    function tonalBackground(dark) {
        return dark ? "#4F378B" : "#EADDFF"
    }
    function tonalForeground(dark) {
        return dark ? "#EADDFF" : "#21005D"
    }
    // Outlined buttons: their border and their text.
    function outline(dark) {
        return dark ? "#938F99" : "#79747E"
    }
    function primaryText(dark) {
        return dark ? "#D0BCFF" : "#6650A4"
    }
}
